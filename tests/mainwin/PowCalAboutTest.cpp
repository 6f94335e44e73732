// The power calibration dialog and the about box: the multiplier's limits
// and its dB conversion, the dialog driven through its buttons with
// scripted boxes, the "PCR" command and its float reply against the
// stand-in unit, and a unit that does not take the factor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/UnitLink.h"
#include "mainwin/DialogTestUtil.h"
#include "device/Catalogue.h"
#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "mainwin/DlgPcal.h"
#include "mainwin/RvAbout.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/TextFormat.h"
#include "unitsim/UnitSim.h"

namespace {

using Kind = ScriptedDialogs::CallKind;

std::string Label(QWidget& w, const char* name) { return TextOf(w, name); }

using SimPowCal = SimSessionTest;

class DevicePowCal : public DeviceSessionTest {
 protected:
  // Picks the texts by command code, so other traffic does not disturb the counts.
  std::vector<std::string> PcrTexts() { return TextsOf(kCodePowerCal); }
};

}  // namespace

// The limits are those that keep factor times multiplier between 0.1 and 10, while the multiplier
// itself would have 0.1 to 10 at factor 1. The limit that moves inwards is drawn in a little
// further: for factor 2 the upper one is 10 / 2 * 0.999 = 4.995, for factor 0.5 the lower one is
// 0.1 / 0.5 * 1.001 = 0.2002. In dB the shift is 10 * log10(2), about 3.01, and the extra step is
// 0.001 dB, so factor 2 allows about -13.01 to 6.989.
TEST(PowCalModel, TheMultiplierKeepsTheNewFactorWithinTenfold) {
  const struct {
    double factor;
    bool log;
    double lo, hi;
  } rows[] = {
      {1, false, 0.1, 10},        // the outer bounds are not moved
      {2, false, 0.05, 4.995},    // the upper limit moved in
      {0.5, false, 0.2002, 20},   // the lower limit moved in
      {1, true, -10, 10},
      {2, true, -10 - 10 * std::log10(2.0), 10 - 10 * std::log10(2.0) - 0.001},
      {0.5, true, -10 + 10 * std::log10(2.0) + 0.001, 10 + 10 * std::log10(2.0)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.factor) + (r.log ? " dB" : " lin"));
    TPowCalModel m;
    m.Activate(r.factor);
    EXPECT_EQ(m.OriPowCorr, r.factor);
    EXPECT_EQ(m.LinMult, 1);
    EXPECT_EQ(m.LogMult, 0);
    double lo = 0, hi = 0;
    m.InputRange(r.log, lo, hi);
    // Compared with a tolerance because the limits come out of floating-point divisions and
    // logarithms.
    EXPECT_NEAR(lo, r.lo, 1e-9);
    EXPECT_NEAR(hi, r.hi, 1e-9);
  }
  TPowCalModel m;
  m.Activate(2);
  // 3 dB is 10^0.3 = 1.99526, shown as 1.995. The new factor is computed from the unrounded
  // multiplier: 2 * 1.99526 = 3.99052, shown as 3.991, where the rounded one would give 3.99.
  m.SetMultiplier(true, 3);
  EXPECT_EQ(RealToStr3(m.LinMult), "1.995");
  EXPECT_EQ(RealToStr3(m.NewFactor()), "3.991");
  // Setting one form updates the other: 10 * log10(0.5) = -3.0103, shown without its trailing
  // zero.
  m.SetMultiplier(false, 0.5);
  EXPECT_EQ(RealToStr3(m.LogMult), "-3.01");
}

// Drives the dialog's input loop. The factor is set before the dialog is shown, as the labels are
// checked against it right after.
TEST_F(SimPowCal, ModifyAsksUntilValidAndCancelKeepsTheFactor) {
  session_.Rz.UserPowCorr = 2;
  TPowCal d(session_);
  d.show();
  EXPECT_EQ(Label(d, "lbCurrCal"), "2");
  EXPECT_EQ(Label(d, "lbNewCal"), "2");
  EXPECT_EQ(Label(d, "lbMult"), "1");

  // Out of range, then text, then a good dB value.
  d.SetLogChecked(true);
  // The neutral multiplier is 1 in linear form and 0 in dB.
  EXPECT_EQ(Label(d, "lbMult"), "0");
  // All answers are queued before the click, which runs the whole loop. For factor 2 the dB limit
  // is about 6.989, so 20 is refused with a box; "abc" brings the prompt back without one, hence a
  // single queued message.
  dlg_.QueueInput("20");
  dlg_.QueueMessage(mrOk);
  dlg_.QueueInput("abc");
  dlg_.QueueInput("3");
  Click(d, "bModify");
  ASSERT_EQ(dlg_.CallsOf(Kind::Message).size(), 1u);
  EXPECT_EQ(dlg_.MessageTexts()[0], "Error: Bad input or out of bounds.\r\nPlease re-enter.");
  EXPECT_NE(dlg_.InputPrompts()[0].find("Calibration Factor Multiplier (dB) "), std::string::npos);
  EXPECT_EQ(Label(d, "lbMult"), "3");
  EXPECT_EQ(Label(d, "lbNewCal"), "3.991");
  EXPECT_EQ(Label(d, "lbCurrCal"), "2");
  // Changing the display converts the prepared 3 dB and does not reset it.
  d.SetLogChecked(false);
  EXPECT_EQ(Label(d, "lbMult"), "1.995");

  // Cancel in the input box leaves the prepared multiplier; Cancel of the
  // dialog leaves the factor.
  dlg_.QueueInputCancel();
  Click(d, "bModify");
  EXPECT_EQ(Label(d, "lbMult"), "1.995");
  Click(d, "bCancel");
  EXPECT_EQ(session_.Rz.UserPowCorr, 2);
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(dlg_.Unexpected());
  EXPECT_EQ(dlg_.PendingAnswers(), 0u);
}

// The factor changes only after a confirmed question. Start is factor 1 with multiplier 2, so the
// expected result is 2.
TEST_F(SimPowCal, WriteAndRestoreAskFirst) {
  session_.Rz.UserPowCorr = 1;
  TPowCal d(session_);
  d.show();
  dlg_.QueueInput("2");
  Click(d, "bModify");
  // After No the dialog stays open with its multiplier, and the second click on bOK below needs no
  // new input.
  dlg_.QueueMessage(mrNo);
  Click(d, "bOK");
  EXPECT_EQ(session_.Rz.UserPowCorr, 1);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(dlg_.MessageTexts().back(), "Confirm: Write CAL factor multiplier 2 = 3.01 dB?");

  // Two boxes follow each other: the confirmation, then the report of success.
  dlg_.QueueMessage(mrYes);
  dlg_.QueueMessage(mrOk);
  Click(d, "bOK");
  EXPECT_EQ(session_.Rz.UserPowCorr, 2);
  EXPECT_EQ(dlg_.MessageTexts().back(), "CAL factor written successfully");
  EXPECT_FALSE(d.isVisible());

  d.show();
  // Showing the same dialog again has to take up the factor just written.
  EXPECT_EQ(Label(d, "lbCurrCal"), "2");
  dlg_.QueueMessage(mrYes);
  dlg_.QueueMessage(mrOk);
  Click(d, "bRestore");
  EXPECT_EQ(session_.Rz.UserPowCorr, 1);
  EXPECT_EQ(dlg_.MessageTexts().back(), "CAL factor restored successfully");

  d.show();
  Click(d, "bHelp");
  EXPECT_EQ(dlg_.HelpTopics(), std::vector<int>{180});
  // F1 asks the same help; Escape leaves the dialog and the factor alone.
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the result can be checked at once.
  QApplication::sendEvent(&d, &f1);
  EXPECT_EQ(dlg_.HelpTopics(), (std::vector<int>{180, 180}));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&d, &esc);
  // A plain QDialog would close on Escape.
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(dlg_.Unexpected());
}

// The 3 dB multiplier on factor 1 gives 1.9952623, which goes out with six significant digits as
// 1.99526. The program then has to keep the value from the reply, not its own more exact one.
TEST_F(DevicePowCal, WriteSendsPcrAndTakesTheUnitsFloat) {
  session_.Rz.UserPowCorr = 1;
  TPowCal d(session_);
  d.show();
  d.SetLogChecked(true);
  dlg_.QueueInput("3");
  Click(d, "bModify");
  dlg_.QueueMessage(mrYes);
  dlg_.QueueMessage(mrOk);
  Click(d, "bOK");
  ASSERT_EQ(PcrTexts(), std::vector<std::string>{"PCR 1.99526 1\r\n"});
  // The unit answers the factor it keeps as a float.
  EXPECT_EQ(session_.Rz.UserPowCorr, static_cast<double>(1.99526f));
  EXPECT_EQ(dlg_.MessageTexts().back(), "CAL factor written successfully");
}

// Both buttons that write to the unit, each with a new dialog. Multiplier 4 on factor 0.5 gives 2,
// inside the limits, so the failure comes from the missing answer and not from the input.
TEST_F(DevicePowCal, AFactorTheUnitDidNotTakeIsPutBack) {
  for (const char* button : {"bOK", "bRestore"}) {
    SCOPED_TRACE(button);
    session_.Rz.UserPowCorr = 0.5;
    TPowCal d(session_);
    d.show();
    dlg_.QueueInput("4");
    Click(d, "bModify");
    link_.Reset();
    Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodePowerCal));
    dlg_.ClearCalls();
    dlg_.QueueMessage(mrYes);
    dlg_.QueueMessage(mrOk);
    Click(d, button);
    // The command did go out, and it was not repeated.
    EXPECT_EQ(PcrTexts().size(), 1u);
    EXPECT_EQ(session_.Rz.UserPowCorr, 0.5);
    EXPECT_EQ(dlg_.MessageTexts().back(), std::string(button) == "bOK"
                                              ? "ERROR while writing CAL factor"
                                              : "ERROR while restoring CAL factor");
    // The dialog closes after a failed write too, unlike after a declined confirmation.
    EXPECT_FALSE(d.isVisible());
    Unit().ClearFaults();
  }
}

// The expected texts are taken from the device object itself, so the test checks that the box
// passes them on, not their wording.
TEST_F(SimPowCal, AboutBoxShowsTheDeviceObjectsTexts) {
  session_.Rz.SrvVerNum = 41;
  session_.Rz.SrvInfo = "Test server";
  TRvAbt a(session_);
  a.show();
  std::string exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv;
  uint16_t best = 0;
  session_.Rz.GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  EXPECT_EQ(FromQ(a.windowTitle()), title);
  EXPECT_EQ(Label(a, "lbPgmName"), pgmName);
  EXPECT_EQ(Label(a, "lbPgmInfo"), pgmInfo);
  EXPECT_EQ(Label(a, "lbExeInfo"), "(" + exeInfo + ")");
  EXPECT_NE(Label(a, "lbSrvInfo").find("SW : V41 Test server"), std::string::npos);
  EXPECT_EQ(Label(a, "lbServer"), "RUVEX");
  // The simulation build names no better server.
  EXPECT_EQ(Label(a, "lbBestSrv"), "");
  Click(a, "bOk");
  EXPECT_FALSE(a.isVisible());

  // The arguments are the best known version and the present one. A text comes when the best is
  // higher; an equal version, or 0 as the best, gives none.
  EXPECT_EQ(TRvAbt::BestServerText(59, 41), "(Best SW: V59)");
  EXPECT_EQ(TRvAbt::BestServerText(59, 59), "");
  EXPECT_EQ(TRvAbt::BestServerText(0, 41), "");

  // The build kind applies to the whole process. The same box shown again must follow it, and it
  // is set back so that later tests find the simulation build.
  SetBuildKind(BuildKind::Device);
  a.show();
  EXPECT_EQ(Label(a, "lbBestSrv"), "(Best SW: V59)");
  SetBuildKind(BuildKind::Simulation);
}
