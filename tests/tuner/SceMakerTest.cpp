#include "tuner/SceMaker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tuner/ScenarioFile.h"

TEST(SceMaker, TrajectoriesOfTheEdgeCases) {
  struct Case {
    const char* name;
    TTrajectory t;
    size_t points;
  } cases[] = {
      {"circle of radius 0", {.Circular = true, .StartMu = 0, .StopMu = 0, .AddMatch = false}, 1},
      {"circle of radius 0 and match", {.Circular = true, .StartMu = 0, .StopMu = 0}, 2},
      {"rect grid", {.StartMu = 0, .StopMu = 100, .StepMu = 50, .AddMatch = false}, 13},
      {"rect grid reversed", {.StartMu = 100, .StopMu = 0, .StepMu = 50, .AddMatch = false}, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeTrajectory(c.t).size(), c.points) << c.name;
  // A circle of 100 mU in steps of 100: Round(2 pi) = 6 points on it.
  const auto ring = MakeTrajectory({.Circular = true, .StartMu = 100, .StopMu = 100, .AddMatch = false});
  ASSERT_EQ(ring.size(), 6u);
  for (const auto& z : ring) EXPECT_NEAR(std::abs(z), 0.1, 1e-12);
}

// Maker -> file -> player: the rows carry stubs 1, 2 and 3 in that order.
TEST(SceMaker, MadePagesReadBackInStubOrder) {
  const auto rhos = MakeTrajectory({.StartMu = 0, .StopMu = 100, .StepMu = 100});
  const TSceTuner tune = [](std::complex<double> g) {
    return std::array<double, 3>{1 + g.real(), 2 + g.imag(), 3.0};
  };
  TSceFile f;
  f.Pages.push_back(MakeScePage("Page1", rhos, tune, 250, 2450, true));
  // The grid's own match and the added one: only the last is kept.
  EXPECT_EQ(f.Pages[0].Rows.size(), rhos.size() - 1);
  const TSceRead r = ReadSceText(WriteSceText(f));
  ASSERT_EQ(r.File.Pages.size(), 1u);
  ASSERT_EQ(r.File.Pages[0].Rows.size(), f.Pages[0].Rows.size());
  for (size_t i = 0; i < f.Pages[0].Rows.size(); ++i) {
    const TSceRow& a = f.Pages[0].Rows[i];
    const TSceRow& b = r.File.Pages[0].Rows[i];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.S[k], b.S[k], 5e-4);
    EXPECT_DOUBLE_EQ(b.S[2], 3.0);
    EXPECT_EQ(b.T, 250);
    EXPECT_EQ(b.Extra, a.Extra);
  }
}
