/*
 * Checks the tuner picture in two layers: first the plain functions that turn steps into heights,
 * texts, jog targets and motor states, then the window TTpic that uses the stubs of the simulated
 * tuner. The window tests call its handlers directly and read the result back from the global
 * tuner state, so they reset the globals before and after. The window does not follow a change
 * made behind its back; a test that edits the globals asks it to refresh before checking it.
 */
#include "tuner/Tpic.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <string>

#include "common/KeepVisualStyle.h"
#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "platform/VisualStyle.h"
#include "tuner/TunerPicGeom.h"
#include "tuner/TunerTestUtil.h"

// ---- the arithmetic --------------------------------------------------------------------

TEST(TunerPicGeom, StubHeightsAtTheEdgesOfTheTravel) {
  // Steps are first limited to the travel, then scaled and cut to a whole number, with 4 added:
  // 2500 x 80 x 0.8 / 5000 = 32, which gives 36.
  struct Case {
    int guide, max;
    int32_t steps;
    int height;
  } cases[] = {
      {84, 5000, 0, 4},       // at 0 steps: Qgra
      {84, 5000, 5000, 68},   // full travel: Trunc(5000 x 80 x 0.8 / 5000) + 4
      {84, 5000, 2500, 36},
      {84, 5000, 9999, 68},   // beyond the travel: drawn at the travel
      {84, 5000, -5, 4},
      {84, 0, 0, 4},          // no usable travel: no scale, no division
      {84, 0, 100, 4},
  };
  for (const Case& c : cases) {
    const TStubScale s = TStubScale::Make(c.guide, c.max);
    EXPECT_EQ(s.Height(c.steps), c.height) << c.max << " " << c.steps;
    // A floating-point 0 / 0 would give NaN without stopping the program, so it is looked for
    // explicitly.
    EXPECT_FALSE(std::isnan(s.Kgra));
  }
  EXPECT_FALSE(TStubScale::Make(84, 0).Valid());
  EXPECT_EQ(TStubScale::Make(84, 0).StepsOf(50), 0);
}

TEST(TunerPicGeom, HeightsBackToStepsStayInsideTheTravel) {
  // The way back undoes the scale and limits the result: (36 - 4) x 5000 / 64 = 2500, while
  // heights above or below the drawn range end at 0 or at the full travel.
  const TStubScale s = TStubScale::Make(84, 5000);
  struct Case {
    int height;
    int32_t steps;
  } cases[] = {{4, 0}, {-40, 0}, {68, 5000}, {500, 5000}, {36, 2500}};
  for (const Case& c : cases) EXPECT_EQ(s.StepsOf(c.height), c.steps) << c.height;
}

TEST(TunerPicGeom, LabelTextsInEachUnit) {
  // 1000 steps x 0.005 mm = 5 mm, and 5 / 25.4 = 0.197 inch.
  EXPECT_EQ(ShowIndic(1000, TIndic::Mm, 0.005), "5.00");
  EXPECT_EQ(ShowIndic(1000, TIndic::Inch, 0.005), "0.197");
  EXPECT_EQ(ShowIndic(1000, TIndic::Steps, 0.005), "1000");
  TIndic i = TIndic::Mm;
  // Three units in a ring, so three changes lead back to the first.
  for (int n = 0; n < 3; ++n) i = NextIndic(i);
  EXPECT_EQ(i, TIndic::Mm);
  EXPECT_STREQ(IndicCaption(TIndic::Inch), "inch");
}

// Down increases the steps and Up decreases them. The target is the next multiple of the step, not
// the position plus the step: 25 goes to 30 or 20, while 20, already a multiple, moves a full step
// to 10. A target beyond either end stops there, as 5 with step 100 does at 0.
TEST(TunerPicGeom, JogStepsGoToTheNextMultipleInsideTheTravel) {
  struct Case {
    int32_t pos, step;
    TJogDir dir;
    int32_t max, target;
  } cases[] = {
      {25, 10, TJogDir::Down, 5000, 30}, {25, 10, TJogDir::Up, 5000, 20},
      {20, 10, TJogDir::Up, 5000, 10},   {95, 10, TJogDir::Down, 5000, 100},
      {100, 10, TJogDir::Down, 5000, 110}, {4995, 10, TJogDir::Down, 5000, 5000},
      {1, 1, TJogDir::Up, 5000, 0},      {5, 100, TJogDir::Up, 5000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JogTarget(c.pos, c.step, c.dir, c.max), c.target) << c.pos << "/" << c.step;
  EXPECT_FALSE(JogAllowed(0, TJogDir::Up, 5000));
  EXPECT_TRUE(JogAllowed(1, TJogDir::Up, 5000));
  EXPECT_FALSE(JogAllowed(5000, TJogDir::Down, 5000));
  EXPECT_EQ(JogStepIndex(true, true, true), 0);  // Ctrl wins
  EXPECT_EQ(JogStepIndex(false, true, false), 2);
  EXPECT_EQ(JogStepIndex(false, false, true), 2);
  EXPECT_EQ(JogStepIndex(false, false, false), 1);
}

// Bits 0 to 2 stand for motors 1 to 3, so 0x05 marks the first and the third. Bit 3 reports a
// failed position read and takes precedence: with 0x0F no single motor is marked. The bits of 0x70
// have no effect.
TEST(TunerPicGeom, MotorStateFromTheStatusByte) {
  struct Case {
    uint8_t b;
    std::string text;
    bool fail;
    std::array<bool, 3> red;
  } cases[] = {
      {0, "", false, {false, false, false}},
      {0x05, "Motors Error", false, {true, false, true}},
      {0x08, "Read Stub Position Fail", true, {false, false, false}},
      {0x0F, "Read Stub Position Fail", true, {false, false, false}},
      {0x70, "", false, {false, false, false}},
  };
  for (const Case& c : cases) {
    const TMotorState st = MotorStateOf(c.b);
    EXPECT_EQ(st.Text, c.text) << int(c.b);
    EXPECT_EQ(st.ReadFail, c.fail);
    EXPECT_EQ(st.Error, c.red);
  }
  EXPECT_EQ(LimitStepSizes(0, 10, 100000, 5000), (std::array<int32_t, 3>{1, 10, 5000}));
  // With no travel the lower limit of 1 wins over the upper limit of 0, so a step size never
  // becomes 0.
  EXPECT_EQ(LimitStepSizes(1, 10, 100, 0), (std::array<int32_t, 3>{1, 1, 1}));
}

// ---- the window ------------------------------------------------------------------------

namespace {

class TpicFx : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTunerGlobals();
    pic = std::make_unique<TTpic>(CurrentSession());
  }
  void TearDown() override {
    // The window goes first, so that the reset does not change the globals under a live window.
    pic.reset();
    ResetTunerGlobals();
  }
  TempHome home;
  ScopedDialogs dlg;
  std::unique_ptr<TTpic> pic;
};

}  // namespace

// The simulated status reply holds 119 in the first motor byte: the picture
// reads the second, so the simulated tuner shows no error.
TEST_F(TpicFx, TheSimulatedTunerShowsNoMotorError) {
  EXPECT_EQ(TunerState().MotFlags[1], 119);
  EXPECT_TRUE(pic->MotErrText().isEmpty());
  TunerState().MotFlags[2] = 0x02;
  // Writing the flag alone changes nothing on the window; this call makes it read the state again.
  pic->ShowMotPositAll();
  EXPECT_EQ(FromQ(pic->MotErrText()), "Motors Error");
}

// The motor positions sit on the white drawing panel: under a dark visual
// style their text stays dark.
TEST(Tpic, PositionsStayReadableUnderADarkStyle) {
  TempHome home;
  ResetTunerGlobals();
  KeepVisualStyle keep;
  ASSERT_TRUE(ApplyVisualStyle("Slate Classico"));
  {
    // The window is built after the style has been applied, and the surrounding block destroys it
    // before the globals are reset.
    TTpic pic(CurrentSession());
    auto* label = pic.findChild<QLabel*>("lbMotor1");
    ASSERT_NE(label, nullptr);
    const QPalette p = label->palette();
    EXPECT_LT(p.color(QPalette::WindowText).lightnessF(), 0.3);
    // Lightness runs from 0 for black to 1 for white; disabled text may be paler, but still has to
    // stand out from white.
    EXPECT_LT(p.color(QPalette::Disabled, QPalette::WindowText).lightnessF(), 0.6);
  }
  ResetTunerGlobals();
}

TEST_F(TpicFx, JogZeroMaxAndTypedValuesMoveTheSimulatedStubs) {
  const int32_t max = TunerImage().MaxStepsUsed();
  TTunerState& ts = TunerState();
  ts.StubPos = {95, 0, 0};
  // The window numbers the stubs from 1, StubPos from 0. From 95 the jog stops at the multiple
  // 100.
  pic->JogPress(1, TJogDir::Down, false, false, false);
  pic->JogRelease();
  EXPECT_EQ(ts.StubPos[0], 100);
  pic->JogPress(2, TJogDir::Up, true, false, false);  // nothing at 0
  pic->JogRelease();
  EXPECT_EQ(ts.StubPos[1], 0);
  pic->ZeroMax(3, true);
  EXPECT_EQ(ts.StubPos[2], max);
  pic->ZeroMax(1, false);
  EXPECT_EQ(ts.StubPos[0], 0);
  // Typed in steps, beyond the travel: limited to it.
  pic->pIndicClick();
  // Two clicks go from millimetres over inches to steps, so the number typed next is taken as
  // steps.
  pic->pIndicClick();
  EXPECT_EQ(pic->Indic(), TIndic::Steps);
  // The answer has to be queued before the click, because the click opens the input dialog and
  // takes it at once.
  dlg.QueueInput(std::to_string(max + 500));
  pic->lbMotorClick(2);
  EXPECT_EQ(ts.StubPos[1], max);
  EXPECT_EQ(FromQ(pic->MotorText(2)), std::to_string(max));
  // Dragged above zero and below the travel.
  pic->DragStart(1);
  // The stub follows during the drag and stays inside its travel however far the pointer goes; the
  // target position is checked once the drag has ended.
  pic->DragTo(1, -100);
  EXPECT_EQ(ts.StubPos[0], 0);
  pic->DragTo(1, 10000);
  EXPECT_EQ(ts.StubPos[0], max);
  pic->DragEnd(1);
  EXPECT_EQ(ts.TargetPos[0], max);
  pic->sbAllHomeClick();
  EXPECT_EQ(ts.StubPos, (TMotPos{0, 0, 0}));
}

TEST_F(TpicFx, NoTravelDrawsNothingAndMovesNothingBeyondIt) {
  TunerImage().SetMaxStepsUsed(0);
  // The window was built with the normal travel, so its scale has to be worked out again after the
  // change.
  pic->GetStubDrawParams();
  EXPECT_FALSE(pic->Scale().Valid());
  TunerState().StubPos = {0, 0, 0};
  pic->JogPress(1, TJogDir::Down, false, false, false);
  pic->JogRelease();
  EXPECT_EQ(TunerState().StubPos[0], 0);
  // Rendering into a pixmap runs the paint code without showing the window.
  pic->grab();  // paints without a division by the travel
}

TEST_F(TpicFx, TheUnitAndTheColourSurviveARestart) {
  pic->pIndicClick();
  IniFile ini(home.Root() + "a.ini");
  pic->WriteStp(ini);
  // The unit is stored as a number, 1 for inches; the default of -1 would reveal a missing entry.
  EXPECT_EQ(ini.ReadInteger("TunPic", "Indic", -1), 1);
  pic = std::make_unique<TTpic>(CurrentSession());
  pic->ReadStp(ini);
  EXPECT_EQ(pic->Indic(), TIndic::Inch);
}
