// The single-shot commands window: its report line and counter, the
// position texts, its setup section, the commands in the simulation build
// (a record that does not decode is a failure) and in the device build
// against the stand-in unit (what goes on the line, a silent state query).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/UnitLink.h"
#include "mainwin/DialogTestUtil.h"
#include "device/Catalogue.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "mainwin/TrgForm.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "unitsim/UnitSim.h"

namespace {

std::string Label(QWidget& w, const char* name) { return TextOf(w, name); }

// Goes through the real encoder instead of a literal byte array, so the record passes the
// decoder's checks as it stands; a test that wants a bad one changes a byte afterwards. Values not
// set here keep the defaults of TMerValues.
TMerObjekt GoodRecord() {
  TMerValues v;
  v.Status = MerStat::DevData;
  v.PincMant = 500;
  v.Fre = 245000000;
  TMerObjekt m{};
  EncodeMerData(v, m);
  return m;
}

using SimTrgForm = SimSessionTest;
using DeviceTrgForm = DeviceSessionTest;

}  // namespace

TEST(TrgFormTexts, ReportCountAndPositions) {
  EXPECT_EQ(TrgReportText("Fetch", true), "\"Fetch\" OK");
  EXPECT_EQ(TrgReportText("Fetch", false), "\"Fetch\" FAIL");
  EXPECT_EQ(TrgReportText("", true), "\"(n.a.)\" OK");
  // The counter text is padded with zeros to three digits, enough for the largest one-byte value,
  // 255.
  EXPECT_EQ(TrgCountText(7), "007");
  EXPECT_EQ(TrgCountText(255), "255");
  // The unit code picks how a step count is shown: 0 is mm with two decimals, 1 inch with three, 2
  // the bare steps. 100 steps of 0.5 mm are 50 mm, shown as 50.00, or 50 / 25.4 = 1.9685 inch,
  // shown as 1.969. Minus 3 steps of 0.125 mm are -0.375 mm, shown as -0.38.
  const struct {
    int32_t pos;
    int indic;
    double mm;
    const char* text;
  } rows[] = {{100, 1, 0.5, "1.969"}, {100, 0, 0.5, "50.00"}, {100, 2, 0.5, "100"},
              {-3, 0, 0.125, "-0.38"}, {0, 1, 0.5, "0.000"}};
  for (const auto& r : rows) EXPECT_EQ(TrgPositionText(r.pos, r.indic, r.mm), r.text);
}

TEST_F(SimTrgForm, TheCounterIsOneByteAndWraps) {
  TTrgForm f(session_);
  // 255 reports bring the byte to its maximum; one more takes it to 0, and the panel and
  // CmdCount() must agree on that.
  for (int i = 1; i <= 255; ++i) f.ReportCommand("Fetch", true);
  EXPECT_EQ(FromQ(f.CountPanel()), "255");
  f.ReportCommand("Fetch", true);
  EXPECT_EQ(FromQ(f.CountPanel()), "000");
  EXPECT_EQ(f.CmdCount(), 0);
}

TEST_F(SimTrgForm, ShowingQueriesAndTheSimulatedTimeouts) {
  TTrgForm f(session_);
  EXPECT_EQ(FromQ(f.windowTitle()), "Single-Shots Commands");
  // isVisibleTo asks whether the child would show along with the form. isVisible would be false
  // here for both children, as the form itself is not shown yet.
  EXPECT_TRUE(f.findChild<QGroupBox*>("gbTuner")->isVisibleTo(&f));
  EXPECT_FALSE(f.findChild<QPushButton*>("bPing")->isVisibleTo(&f));
  // Set before show(), because showing the form runs two commands and the box cbSendTune must come
  // up checked from this value.
  session_.Tables.AtOnOff[1] = 1;
  f.show();
  EXPECT_EQ(FromQ(f.CountPanel()), "002");
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Query Timeouts\" OK");
  EXPECT_EQ(Label(f, "lbRzTmout"), "237");
  EXPECT_EQ(Label(f, "lbMotTmout"), "628");
  EXPECT_TRUE(f.findChild<QCheckBox*>("cbSendTune")->isChecked());
  EXPECT_EQ(Label(f, "lbIndic"), "Steps");
}

TEST_F(SimTrgForm, AMeasurementThatDoesNotDecodeIsReportedAsFailure) {
  TTrgForm f(session_);
  // No record source: nothing to decode.
  Click(f, "bMeas");
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Measure\" FAIL");
  // A record with a bad checksum.
  session_.Link().SetSimMeasRecordSource([](int, TMerObjekt& m) {
    m = GoodRecord();
    // Flipping bits in one byte leaves the checksum stored in the record out of step with its
    // contents.
    m[1] ^= 0x55;
  });
  Click(f, "bMeas");
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Measure\" FAIL");
  // A good record decodes into the device object.
  session_.Link().SetSimMeasRecordSource([](int, TMerObjekt& m) { m = GoodRecord(); });
  Click(f, "bMeas");
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Measure\" OK");
  EXPECT_TRUE(session_.Rz.Res.je_rz);
  session_.Link().SetSimMeasRecordSource(nullptr);
}

TEST_F(SimTrgForm, TunerCommandsMoveTheTunePositions) {
  TTrgForm f(session_);
  int singleTunes = 0;
  QObject::connect(&session_.Events, &TUnitEvents::SingleTuneRequested, &f,
                   [&] { ++singleTunes; });
  session_.Link().SetSimMeasRecordSource([](int, TMerObjekt& m) { m = GoodRecord(); });
  TTunerState& ts = session_.Tuner;
  ts.StubPos = {10, 20, 30};
  Click(f, "bMeaTun");
  EXPECT_EQ(singleTunes, 1);
  EXPECT_EQ(ts.PrevPos, (TMotPos{10, 20, 30}));
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Measure & Tune\" OK");
  EXPECT_EQ(Label(f, "lbCmpPos2"), "20");

  // Different numbers from StubPos, so the checks can tell that the command takes PrevPos as its
  // target and that the simulated stubs arrive there at once.
  ts.PrevPos = {1, 2, 3};
  Click(f, "bSetStubs");
  EXPECT_EQ(ts.TargetPos, (TMotPos{1, 2, 3}));
  EXPECT_EQ(ts.StubPos, (TMotPos{1, 2, 3}));
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Move Stubs\" OK");

  auto* sendTune = f.findChild<QCheckBox*>("cbSendTune");
  // click() toggles the box and raises the clicked signal, as a user's click does. setChecked(),
  // used for the autotune box below, does not raise it; there the button carries out the command.
  sendTune->click();
  EXPECT_EQ(session_.Tables.AtOnOff[1], 1);
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Send Tune Posit ON\" OK");

  f.findChild<QCheckBox*>("cbAutotune")->setChecked(true);
  Click(f, "bSetAutotune");
  EXPECT_EQ(session_.Tables.AtMode[1], 1);
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Autotune ON/OFF\" OK");

  // The unit label cycles mm, inch, steps.
  session_.Image.SetMmPerStepUsed(0.5);
  // The form starts at steps, so the first click wraps to mm: the third stub stands at 3 steps of
  // 0.5 mm, which is 1.50. Two more clicks pass inch and return to steps, code 2.
  f.lbIndicClick();
  EXPECT_EQ(Label(f, "lbIndic"), "mm");
  EXPECT_EQ(Label(f, "lbActPos3"), "1.50");
  f.lbIndicClick();
  f.lbIndicClick();
  EXPECT_EQ(f.Indic(), 2);
  session_.Link().SetSimMeasRecordSource(nullptr);
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(SimTrgForm, SetupSectionKeepsPlaceAndUnitWithinLimits) {
  TTrgForm f(session_);
  IniFile ini(home_.Tmp() + "trg.ini");
  // Top is negative and Indic is above the last unit code; reading limits them to 0 and 2, while
  // Left is taken as it is.
  ini.WriteInteger("TrgForm", "Top", -500);
  ini.WriteInteger("TrgForm", "Left", 40);
  ini.WriteInteger("TrgForm", "Indic", 7);
  ini.WriteBool("TrgForm", "Visible", false);
  f.ReadStp(ini);
  EXPECT_EQ(f.y(), 0);
  EXPECT_EQ(f.x(), 40);
  EXPECT_EQ(f.Indic(), 2);
  EXPECT_FALSE(f.isVisible());

  f.lbIndicClick();  // mm
  IniFile out(home_.Tmp() + "out.ini");
  f.WriteStp(out);
  EXPECT_EQ(out.ReadSection("TrgForm"), (std::vector<std::string>{"Visible", "Top", "Left", "Indic"}));
  // After the wrap from 2 the saved unit is 0. The default of -1 keeps a missing key from passing
  // as that 0.
  EXPECT_EQ(out.ReadInteger("TrgForm", "Indic", -1), 0);
}

TEST_F(DeviceTrgForm, TheDeviceBuildHasNoTunerGroupAndStartsHidden) {
  TTrgForm f(session_);
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.findChild<QGroupBox*>("gbTuner")->isVisibleTo(&f));
  IniFile out(link_.Home().Tmp() + "out.ini");
  f.WriteStp(out);
  EXPECT_EQ(out.ReadSection("TrgForm"), (std::vector<std::string>{"Visible", "Top", "Left"}));
  // The tuner commands do nothing.
  link_.Reset();
  f.bReadStubsClick();
  f.bMeaTunClick();
  f.lbIndicClick();
  EXPECT_TRUE(Unit().Frames().empty());
  EXPECT_EQ(f.CmdCount(), 0);
}

TEST_F(DeviceTrgForm, QueriesGoToTheUnit) {
  TTrgForm f(session_);
  session_.Tables.StoredRunStatus[1] = 0;
  session_.Tables.StoredSendStatus[1] = 0;
  Click(f, "bGetTmouts");
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Query Timeouts\" OK");
  EXPECT_FALSE(Label(f, "lbRzTmout").empty());

  link_.Reset();
  // The two numbers after SRS are the run and send states, here 0 and 1. With 2 in both places, as
  // in the query further down, the unit reports its states and changes neither.
  f.findChild<QCheckBox*>("cbRunning")->setChecked(false);
  f.findChild<QCheckBox*>("cbSending")->setChecked(true);
  Click(f, "bSetRun");
  EXPECT_EQ(Sent(), std::vector<std::string>{"17 SRS 0 1\n\r"});
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Set Run/Send\" OK");

  link_.Reset();
  Click(f, "bQueryRun");
  EXPECT_EQ(Sent(), std::vector<std::string>{"17 SRS 2 2\n\r"});
  EXPECT_FALSE(f.findChild<QCheckBox*>("cbRunning")->isChecked());
  EXPECT_TRUE(f.findChild<QCheckBox*>("cbSending")->isChecked());
}

TEST_F(DeviceTrgForm, RunStopWithASilentStateQueryStopsTheUnit) {
  TTrgForm f(session_);
  // The unit keeps silent on the SRS command, so the form cannot learn whether it runs. It then
  // sends 18 to stop the unit, asks again, stores the run state as 0 and reports a failure under a
  // different command name.
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeSrs));
  Click(f, "bRunStop");
  const std::vector<std::string> sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], "17 SRS 2 2\n\r");
  EXPECT_EQ(sent[1], "18");
  EXPECT_EQ(sent[2], "17 SRS 2 2\n\r");
  EXPECT_EQ(session_.Tables.StoredRunStatus[1], 0);
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"G Run/Stop\" FAIL");

  // Answered: a stopped unit is started.
  link_.Reset();
  Click(f, "bRunStop");
  // Index 0 is the state query, answered this time; the command that follows it is the start, 17.
  EXPECT_EQ(Sent()[1], "17");
  EXPECT_EQ(FromQ(f.ReportPanel()), "\"Run/Stop\" OK");
  EXPECT_TRUE(f.findChild<QCheckBox*>("cbRunning")->isChecked());
}

TEST_F(SimTrgForm, F1ShowsTheWindowsHelpPageByKeywordAndMinimisesTheProgram) {
  QWidget main;
  main.show();
  TTrgForm f(session_);
  f.show();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers the key at once and does not take ownership, so the event can live on the
  // stack and the results can be checked right after.
  QApplication::sendEvent(&f, &f1);
  const auto help = dlg_.CallsOf(ScriptedDialogs::CallKind::Help);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].text, "single-shot commands window");
  EXPECT_TRUE(main.isMinimized());
  // The page ships with the programs.
  EXPECT_TRUE(QFile::exists(QStringLiteral(RV_SOURCE_DIR "/help/single_shot_commands_window.html")));
}
