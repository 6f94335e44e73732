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
    IniFile ini(TempPath(file));
    auto n = Window(K::Phase);  // built first as another kind, as at start-up
    n->ReadStp(ini, "DForm_0");
    return n;
  }
};

TEST_F(LimitSharingTest, ReflectionKindsShowOneMagnitudeInTheirUnits) {
  auto w = Window(K::Mag);
  EXPECT_DOUBLE_EQ(Line(*w), 0.12);
  const struct {
    TDispInterv kind;
    double line;
  } cases[] = {
      {K::LogMag, MagToDb(0.12)}, {K::Vswr, MagToVswr(0.12)}, {K::Polar, 0.12}, {K::ZSmith, 0.12},
      {K::YSmith, 0.12},          {K::Oven, MagToVswr(0.12)}, {K::Mag, 0.12},
  };
  for (const auto& c : cases) {
    w->SelectKind(c.kind);
    EXPECT_NEAR(Line(*w), c.line, 1e-12) << "kind " << c.kind;
    EXPECT_NEAR(w->Dspl->LimFdrMag, 0.12, 1e-12) << "kind " << c.kind;
  }
  // Kinds without a chart in this build share the magnitude too: the depot
  // holds it in their units, for a window that shows them.
  const struct {
    TDispInterv kind;
    double stored;
  } unshown[] = {{K::LogPolar, MagToDb(0.12)},
                 {K::SwrPolar, MagToVswr(0.12)},
                 {K::LogMag, MagToDb(0.12)},
                 {K::Oven, MagToVswr(0.12)}};
  for (const auto& c : unshown)
    EXPECT_NEAR(Stored(*w, c.kind), c.stored, 1e-12) << "kind " << c.kind;
}

TEST_F(LimitSharingTest, MagnitudeInPercentStaysOverRebuilds) {
  auto w = Window(K::Mag);
  w->UnitChange(1);  // "%"
  ASSERT_DOUBLE_EQ(w->Dspl->YNasob(), 100);
  EXPECT_NEAR(Line(*w), 12, 1e-9);

  // Each rebuild from a setup file, and each new window that takes the
  // settings of the last one, shows the same limit.
  std::unique_ptr<TGDisplForm> cur = std::move(w);
  for (int round = 0; round < 3; ++round) {
    cur = Rebuilt(*cur, "limit_percent.ini");
    ASSERT_EQ(cur->Dspl->AkeY, K::Mag);
    ASSERT_DOUBLE_EQ(cur->Dspl->YNasob(), 100) << "round " << round;
    EXPECT_NEAR(Line(*cur), 12, 1e-9) << "round " << round;
    EXPECT_NEAR(cur->Dspl->LimFdrMag, 0.12, 1e-12) << "round " << round;
    EXPECT_DOUBLE_EQ(Stored(*cur, K::Freq), 2450) << "round " << round;
    // The file holds the magnitude, not the chart's number.
    IniFile ini(TempPath("limit_percent.ini"));
    EXPECT_EQ(ini.ReadString("DForm_0 DepotY_0", "LimValue", ""), "0.12");

    cur->SaveAllDisplSettings();
    cur = Window(K::Mag);
    EXPECT_NEAR(Line(*cur), 12, 1e-9) << "new window, round " << round;
    // A change of kind and back rebuilds the chart as well.
    for (TDispInterv k : {K::LogMag, K::ZSmith, K::Freq, K::Phase, K::Mag}) cur->SelectKind(k);
    EXPECT_NEAR(Line(*cur), 12, 1e-9) << "kinds changed, round " << round;
    EXPECT_NEAR(cur->Dspl->LimFdrMag, 0.12, 1e-12) << "kinds changed, round " << round;
  }
  // Back to the unnamed unit: the magnitude again.
  cur->UnitChange(0);
  EXPECT_NEAR(Line(*cur), 0.12, 1e-12);
}

TEST_F(LimitSharingTest, KindsWithTheirOwnLimitKeepIt) {
  auto w = Window(K::Freq);
  EXPECT_DOUBLE_EQ(Line(*w), 2450);

  dlg_.QueueInput("0.3");
  w->SelectKind(K::Mag);
  w->LimitValueClick();
  EXPECT_DOUBLE_EQ(Line(*w), 0.3);

  // Neither the frequency nor the power limit takes the reflection limit,
  // and the power limit does not become the reflection limit.
  w->SelectKind(K::Freq);
  EXPECT_DOUBLE_EQ(Line(*w), 2450);
  w->SelectKind(K::Power);
  EXPECT_DOUBLE_EQ(Line(*w), 1000);
  w->SelectKind(K::Phase);
  EXPECT_DOUBLE_EQ(Line(*w), 48);
  w->SelectKind(K::LogMag);
  EXPECT_NEAR(Line(*w), MagToDb(0.3), 1e-12);
  w->SelectKind(K::Mag);
  EXPECT_NEAR(Line(*w), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(Stored(*w, K::Freq), 2450);
  EXPECT_DOUBLE_EQ(Stored(*w, K::Power), 1000);
}

TEST_F(LimitSharingTest, ValueEnteredOnOneKindShowsOnTheOthers) {
  auto w = Window(K::LogMag);
  dlg_.QueueInput("-20");
  w->LimitValueClick();
  ASSERT_EQ(dlg_.InputPrompts().size(), 1u);
  EXPECT_THAT(dlg_.InputPrompts()[0], HasSubstr("Limit value - LogMag"));
  EXPECT_DOUBLE_EQ(Line(*w), -20);
  EXPECT_NEAR(w->Dspl->LimFdrMag, 0.1, 1e-12);

  w->SelectKind(K::Mag);
  EXPECT_NEAR(Line(*w), 0.1, 1e-12);
  w->UnitChange(2);  // "mU"
  EXPECT_NEAR(Line(*w), 100, 1e-9);

  // Entered in mU, shown in dB.
  dlg_.QueueInput("500");
  w->LimitValueClick();
  EXPECT_NEAR(w->Dspl->LimFdrMag, 0.5, 1e-12);
  EXPECT_NEAR(Stored(*w, K::Mag), 0.5, 1e-12);
  w->SelectKind(K::LogMag);
  EXPECT_NEAR(Line(*w), MagToDb(0.5), 1e-12);
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
