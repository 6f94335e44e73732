// The limit line shared between display kinds: one reflection magnitude for
// the reflection kinds, kept in its own unit and converted only for the
// chart that shows it; kinds with their own limit are left alone.

#include <gmock/gmock.h>

#include "DisplayTestUtil.h"
#include "shared/Numeric.h"

namespace {

using ::testing::HasSubstr;

class LimitSharingTest : public DisplayTest {
 protected:
  static double Line(TGDisplForm& w) { return w.Dspl->Grf->LimLine.Value; }
  static double Stored(TGDisplForm& w, TDispInterv k) {
    return w.FormDepot->Ine[static_cast<size_t>(k)].Lim.Va;
  }
  // The window written to a setup file and a new window read from it.
  std::unique_ptr<TGDisplForm> Rebuilt(TGDisplForm& w, const std::string& file) {
    {
      IniFile ini(TempIni(file));
      w.WriteStp(ini, 0);
      EXPECT_TRUE(ini.UpdateFile());
    }
    IniFile ini(::testing::TempDir() + "/" + file);
    auto n = Window(3);  // built first as another kind, as at start-up
    n->ReadStp(ini, "DForm_0");
    return n;
  }
};

TEST_F(LimitSharingTest, ReflectionKindsShowOneMagnitudeInTheirUnits) {
  auto w = Window(0);
  EXPECT_DOUBLE_EQ(Line(*w), 0.12);
  const struct {
    TDispInterv kind;
    double line;
  } cases[] = {
      {1, MagToDb(0.12)}, {2, MagToVswr(0.12)}, {4, 0.12}, {5, 0.12},
      {6, 0.12},          {7, MagToVswr(0.12)}, {0, 0.12},
  };
  for (const auto& c : cases) {
    w->SelectKind(c.kind);
    EXPECT_NEAR(Line(*w), c.line, 1e-12) << "kind " << c.kind;
    EXPECT_NEAR(w->Dspl->LimFdrMag, 0.12, 1e-12) << "kind " << c.kind;
  }
}

TEST_F(LimitSharingTest, MagnitudeInPercentStaysOverRebuilds) {
  auto w = Window(0);
  w->UnitChange(1);  // "%"
  ASSERT_DOUBLE_EQ(w->Dspl->YNasob(), 100);
  EXPECT_NEAR(Line(*w), 12, 1e-9);

  // Each rebuild from a setup file, and each new window that takes the
  // settings of the last one, shows the same limit.
  std::unique_ptr<TGDisplForm> cur = std::move(w);
  for (int round = 0; round < 3; ++round) {
    cur = Rebuilt(*cur, "limit_percent.ini");
    ASSERT_EQ(cur->Dspl->AkeY, 0);
    ASSERT_DOUBLE_EQ(cur->Dspl->YNasob(), 100) << "round " << round;
    EXPECT_NEAR(Line(*cur), 12, 1e-9) << "round " << round;
    EXPECT_NEAR(cur->Dspl->LimFdrMag, 0.12, 1e-12) << "round " << round;
    EXPECT_DOUBLE_EQ(Stored(*cur, 15), 2450) << "round " << round;
    // The file holds the magnitude, not the chart's number.
    IniFile ini(::testing::TempDir() + "/limit_percent.ini");
    EXPECT_EQ(ini.ReadString("DForm_0 DepotY_0", "LimValue", ""), "0.12");

    cur->SaveAllDisplSettings();
    cur = Window(0);
    EXPECT_NEAR(Line(*cur), 12, 1e-9) << "new window, round " << round;
    // A change of kind and back rebuilds the chart as well.
    for (TDispInterv k : {1, 5, 15, 3, 0}) cur->SelectKind(k);
    EXPECT_NEAR(Line(*cur), 12, 1e-9) << "kinds changed, round " << round;
    EXPECT_NEAR(cur->Dspl->LimFdrMag, 0.12, 1e-12) << "kinds changed, round " << round;
  }
  // Back to the unnamed unit: the magnitude again.
  cur->UnitChange(0);
  EXPECT_NEAR(Line(*cur), 0.12, 1e-12);
}

TEST_F(LimitSharingTest, KindsWithTheirOwnLimitKeepIt) {
  auto w = Window(15);
  EXPECT_DOUBLE_EQ(Line(*w), 2450);

  dlg_.QueueInput("0.3");
  w->SelectKind(0);
  w->LimitValueClick();
  EXPECT_DOUBLE_EQ(Line(*w), 0.3);

  // Neither the frequency nor the power limit takes the reflection limit,
  // and the power limit does not become the reflection limit.
  w->SelectKind(15);
  EXPECT_DOUBLE_EQ(Line(*w), 2450);
  w->SelectKind(10);
  EXPECT_DOUBLE_EQ(Line(*w), 1000);
  w->SelectKind(3);
  EXPECT_DOUBLE_EQ(Line(*w), 48);
  w->SelectKind(1);
  EXPECT_NEAR(Line(*w), MagToDb(0.3), 1e-12);
  w->SelectKind(0);
  EXPECT_NEAR(Line(*w), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(Stored(*w, 15), 2450);
  EXPECT_DOUBLE_EQ(Stored(*w, 10), 1000);
}

TEST_F(LimitSharingTest, ValueEnteredOnOneKindShowsOnTheOthers) {
  auto w = Window(1);
  dlg_.QueueInput("-20");
  w->LimitValueClick();
  ASSERT_EQ(dlg_.InputPrompts().size(), 1u);
  EXPECT_THAT(dlg_.InputPrompts()[0], HasSubstr("Limit value - LogMag"));
  EXPECT_DOUBLE_EQ(Line(*w), -20);
  EXPECT_NEAR(w->Dspl->LimFdrMag, 0.1, 1e-12);

  w->SelectKind(0);
  EXPECT_NEAR(Line(*w), 0.1, 1e-12);
  w->UnitChange(2);  // "mU"
  EXPECT_NEAR(Line(*w), 100, 1e-9);

  // Entered in mU, shown in dB.
  dlg_.QueueInput("500");
  w->LimitValueClick();
  EXPECT_NEAR(w->Dspl->LimFdrMag, 0.5, 1e-12);
  EXPECT_NEAR(Stored(*w, 0), 0.5, 1e-12);
  w->SelectKind(1);
  EXPECT_NEAR(Line(*w), MagToDb(0.5), 1e-12);
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
