#include "tuner/ScenarioFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempHome.h"

namespace {

TSceFile Sample() {
  TSceFile f;
  f.Info = "Two pages";
  f.Pages.push_back({"Page1", {{{0, 1.25, 24.999}, 500, ""}, {{3, 2, 1}, 0, ""}}});
  f.Pages.push_back({"Sweep (1)", {{{10, 0, 5}, 60000, "0.5\t30.0\t2450\t0.43\t0.25"}}});
  return f;
}

}  // namespace

TEST(ScenarioFile, WrittenAndReadBackUnchanged) {
  TempHome home;
  const std::string path = home.Root() + "a.sce";
  ASSERT_TRUE(WriteSceFile(path, Sample()));
  const TSceRead r = ReadSceFile(path);
  ASSERT_FALSE(r.Invalid);
  EXPECT_TRUE(r.Errors.empty());
  EXPECT_EQ(r.File.Info, "Two pages");
  ASSERT_EQ(r.File.Pages.size(), 2u);
  EXPECT_EQ(r.File.Pages[1].Name, "Sweep (1)");
  const TSceRow& a = r.File.Pages[0].Rows[0];
  EXPECT_DOUBLE_EQ(a.S[0], 0);
  EXPECT_DOUBLE_EQ(a.S[1], 1.25);
  EXPECT_DOUBLE_EQ(a.S[2], 24.999);
  EXPECT_EQ(a.T, 500);
  // Stubs 1, 2, 3 in that order, extra columns kept.
  const TSceRow& c = r.File.Pages[1].Rows[0];
  EXPECT_DOUBLE_EQ(c.S[0], 10);
  EXPECT_DOUBLE_EQ(c.S[2], 5);
  EXPECT_EQ(c.Extra, "0.5\t30.0\t2450\t0.43\t0.25");
  EXPECT_EQ(WriteSceText(r.File), WriteSceText(Sample()));
  EXPECT_NE(WriteSceText(Sample()).find("[Page1]\r\n1\t=\t0.000\t1.250\t24.999\t500\r\n"),
            std::string::npos);
}

TEST(ScenarioFile, HugeInsertionsAreWrittenWholeAndReadBack) {
  // A hand-edited row far outside any tuner's travel still reads, so the
  // file written from it must read back too (it was cut off at 160 bytes).
  const TSceRead r = ReadSceText("[Big]\r\n1=1e200 -2.5e150 0.5 30 extra\r\n");
  ASSERT_TRUE(r.Errors.empty());
  const std::string text = WriteSceText(r.File);
  const TSceRead back = ReadSceText(text);
  ASSERT_TRUE(back.Errors.empty()) << back.Errors.front();
  ASSERT_EQ(back.File.Pages.size(), 1u);
  ASSERT_EQ(back.File.Pages[0].Rows.size(), 1u);
  const TSceRow& row = back.File.Pages[0].Rows[0];
  EXPECT_DOUBLE_EQ(row.S[0], 1e200);
  EXPECT_DOUBLE_EQ(row.S[1], -2.5e150);
  EXPECT_DOUBLE_EQ(row.S[2], 0.5);
  EXPECT_EQ(row.T, 30);
  EXPECT_EQ(row.Extra, "extra");
  EXPECT_EQ(WriteSceText(back.File), text);
}

TEST(ScenarioFile, BadFilesAndRowsAreRefusedNamingTheRow) {
  const std::string ok = "[Scenario Info]\nSceInfo=x\n[Good]\n1\t=\t1\t2\t3\t100\n";
  struct Case {
    const char* name;
    std::string text;
    bool invalid;
    std::vector<std::string> pages;  // pages read
    std::string error;               // part of the first message, "" none
  } cases[] = {
      {"empty", "", true, {}, "Scenario file invalid"},
      {"binary", std::string("\x01\x00\xff[a]", 6), true, {}, "Scenario file invalid"},
      {"no sections", "1 = 1 2 3 4\n", true, {}, "Scenario file invalid"},
      {"info only", "[Scenario Info]\nSceInfo=\n", false, {}, ""},
      {"too few", ok + "[P]\n1\t=\t1\t2\t3\n", false, {"Good"},
       "Section \"P\", Row 1.\r\nError line: \"1 = 1 2 3\""},
      {"letters", ok + "[P]\n1\t=\t1\t2\t3\t100\n2\t=\t1\tx2\t3\t100\n", false, {"Good"},
       "Section \"P\", Row 2."},
      {"real dwell", ok + "[P]\n1\t=\t1\t2\t3\t1.5\n", false, {"Good"}, "Row 1."},
      {"no key", ok + "[P]\n=\t1\t2\t3\t100\n", false, {"Good"}, "Row 1."},
      {"bracket name", ok + "[P[2]]\n1\t=\t1\t2\t3\t100\n", false, {"Good"}, "cannot hold"},
      {"twice", ok + "[Good]\n1\t=\t1\t2\t3\t100\n", false, {"Good"}, "used twice"},
      {"comment and extra", ok + "[P]\n1\t=\t1 2 3 4 ; note\n", false, {"Good", "P"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TSceRead r = ReadSceText(c.text);
    EXPECT_EQ(r.Invalid, c.invalid);
    std::vector<std::string> names;
    for (const TScePage& p : r.File.Pages) names.push_back(p.Name);
    EXPECT_EQ(names, c.pages);
    if (c.error.empty()) {
      EXPECT_TRUE(r.Errors.empty());
    } else {
      ASSERT_FALSE(r.Errors.empty());
      EXPECT_NE(r.Errors[0].find(c.error), std::string::npos) << r.Errors[0];
    }
  }
}

TEST(ScenarioFile, DwellsPositionsAndRowCountsAreLimited) {
  const TSceRead r = ReadSceText("[P]\n1\t=\t-5\t999\t3\t-20\n2\t=\t1\t2\t3\t999999999999\n");
  ASSERT_EQ(r.File.Pages.size(), 1u);
  EXPECT_EQ(r.File.Pages[0].Rows[0].T, 0);
  EXPECT_EQ(r.File.Pages[0].Rows[1].T, kSceMaxDwellMs);
  // Positions beyond the travel never drive a stub beyond it.
  EXPECT_EQ(SceMmToSteps(-5, 0.005, 5000), 0);
  EXPECT_EQ(SceMmToSteps(999, 0.005, 5000), 5000);
  EXPECT_EQ(SceMmToSteps(12.5, 0.005, 5000), 2500);
  EXPECT_EQ(SceMmToSteps(1, 0, 5000), 0);
  // A million rows: the page is refused at the row beyond the limit.
  std::string big = "[Big]\n";
  for (int i = 1; i <= 1000000; ++i) big += std::to_string(i) + "\t=\t1\t2\t3\t0\n";
  big += "[Small]\n1\t=\t1\t2\t3\t0\n";
  const TSceRead b = ReadSceText(big);
  ASSERT_EQ(b.File.Pages.size(), 1u);
  EXPECT_EQ(b.File.Pages[0].Name, "Small");
  ASSERT_EQ(b.Errors.size(), 1u);
  EXPECT_NE(b.Errors[0].find("Row 2049."), std::string::npos);
}

TEST(ScenarioFile, PageNamesTheFormatCannotHoldAreRefused) {
  for (const char* bad : {"", "  ", "a[b", "a]", "x=y", "two\nlines", "cr\r", "scenario info"})
    EXPECT_FALSE(ScePageNameError(bad).empty()) << bad;
  for (const char* good : {"Page1", "Sweep (2)", "a;b"}) EXPECT_EQ(ScePageNameError(good), "");
}

TEST(ScenarioPlayer, StepsThroughTheRowsInTime) {
  const std::vector<int32_t> dwell = {100, 0, 250};
  struct Step {
    int64_t at;
    int row;  // -1: nothing due
  };
  struct Case {
    const char* name;
    int first;
    bool cyclic;
    std::vector<Step> steps;
    bool playingAtEnd;
  } cases[] = {
      {"once", 0, false, {{0, 0}, {50, -1}, {100, 1}, {100, 2}, {349, -1}, {350, -1}}, false},
      {"from row 2", 1, false, {{0, 1}, {0, 2}, {250, -1}}, false},
      {"cyclic", 0, true, {{0, 0}, {100, 1}, {100, 2}, {350, 0}, {449, -1}, {450, 1}}, true},
      {"late poll", 0, false, {{5000, 0}, {5099, -1}, {5100, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScePlayer p;
    ASSERT_TRUE(p.Start(3, c.first, c.cyclic, 0));
    for (const Step& s : c.steps) EXPECT_EQ(p.Poll(s.at, dwell), s.row) << s.at;
    EXPECT_EQ(p.Playing(), c.playingAtEnd);
  }
  TScePlayer p;
  EXPECT_FALSE(p.Start(0, 0, false, 0));
  EXPECT_FALSE(p.Start(3, 3, false, 0));
  ASSERT_TRUE(p.Start(2, 0, true, 0));
  EXPECT_EQ(p.Poll(0, dwell), 0);
  p.Stop();
  EXPECT_EQ(p.Poll(1000, dwell), -1);
}
