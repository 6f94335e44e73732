// The device menu's setup dialogs and bilinear transform items as a user
// meets them on the main form.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "common/UnitLink.h"
#include "device/Catalogue.h"
#include "device/RzWin.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "mainwin/SetupDialogs.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "unitsim/UnitSim.h"

namespace {

// Drives the main form's menu actions through Qt and checks what they leave in the dialogs, the
// session's parameters and the action captions. A modal dialog blocks the test inside trigger(),
// so its input is arranged beforehand: a zero timer that clicks a button in the form held by
// Forms(), or an answer queued in ScopedDialogs. Forms() outlives a single test, so the forms and
// factories put there are removed after use. The last test runs over a UnitLink instead of the
// fixture and compares the frames that arrived there.
const std::string kData = std::string(RV_TEST_DATA_DIR) + "/sparam/";

// A main form closed by an earlier test inside a local event loop ends the
// application's loop, and every later local loop (a modal dialog) would then
// return at once: one short run of the application's loop clears that (and a
// queued request to end the program with it).
void ClearEndedLoops() {
  // The quit is posted before exec() starts, so the loop runs it on its first pass and returns;
  // without it exec() would block the test.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

class SetupMenus : public TempHomeTest {
 protected:
  SetupMenus() : scope_(session_) {
    SetBuildKind(BuildKind::Simulation);
    ClearEndedLoops();
  }
  ~SetupMenus() override {
    // The form goes first, then the dialogs and their factories, all while session_, to which they
    // were given a reference, still exists.
    form_.reset();
    Forms().FreeAll();
    Forms().ClearFactories();
    SetBuildKind(BuildKind::Simulation);
  }
  // The main form with the dialogs' factories, as the program makes it.
  TForm1& Form() {
    // Made on first use, so a test can choose the build kind before the form's constructor runs.
    if (!form_) {
      form_ = std::make_unique<TForm1>(session_);
      InstallSetupDialogs(Forms(), session_);
    }
    return *form_;
  }
  std::string Caption(const char* name) { return FromQ(Form().Action(name)->text()); }

  // Declaration order matters: scope_ is built from session_, and members are destroyed in
  // reverse, so the session outlasts the scope.
  TUnitSession session_;
  TSessionScope scope_;
  ScopedDialogs dlg_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace

TEST_F(SetupMenus, DialogsOpenFromTheDeviceMenu) {
  TForm1& f = Form();
  ASSERT_NE(f.Action("miSamplSetup"), nullptr);
  EXPECT_EQ(f.Action("miSamplSetup")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_TRUE(f.Action("miMeasSetup")->isVisible());
  // Created ahead of the click so that the same hidden window can be seen to appear.
  QWidget* mstp = Forms().Create(TFormId::MstpForm);
  ASSERT_NE(mstp, nullptr);
  EXPECT_FALSE(mstp->isVisible());
  f.Action("miMeasSetup")->trigger();
  EXPECT_TRUE(mstp->isVisible());

  // the transmission timing dialog is modal: Cancel it as soon as it shows
  Forms().Create(TFormId::TxTimingForm);
  QTimer::singleShot(0, [] {
    QWidget* t = Forms().Get(TFormId::TxTimingForm);
    if (t) t->findChild<QPushButton*>("bCancel")->click();
  });
  f.Action("miTxTiming")->trigger();
  EXPECT_EQ(dynamic_cast<QDialog*>(Forms().Get(TFormId::TxTimingForm))->result(), mrCancel);
}

TEST_F(SetupMenus, TheDeviceBuildHidesTheMeasurementSetup) {
  SetBuildKind(BuildKind::Device);
  EXPECT_FALSE(Form().Action("miMeasSetup")->isVisible());
}

TEST_F(SetupMenus, SamplingSetupAppliedGoesToTheUnit) {
  TForm1& f = Form();
  TRzWin& rz = session_.Rz;
  auto* dlg = dynamic_cast<ISamplingSetupDialog*>(Forms().Create(TFormId::RvSamplForm));
  ASSERT_NE(dlg, nullptr);
  int pretrg = 0;
  // The dialog gets addresses, so Apply writes straight into rz; that is how the typed 333 is
  // found in rz.VarPar.Vrpt below.
  dlg->AssignPointers(&rz.FixPar, &rz.VarPar, &rz.Rectif, &rz.Pulsed, &pretrg, nullptr,
                      &rz.TrgMethod, &rz.OptPuls);
  // A sweep is added first so that the zero count after Apply shows a real restart.
  rz.LastSwp().SetNwanted(5);
  rz.LastSwp().Add(rz.Mob);
  QTimer::singleShot(0, [] {
    QWidget* s = Forms().Get(TFormId::RvSamplForm);
    s->findChild<QLineEdit*>("edNsCW")->setText("333");
    s->findChild<QPushButton*>("bApply")->click();
  });
  f.Action("miSamplSetup")->trigger();
  EXPECT_EQ(rz.VarPar.Vrpt, 333);
  EXPECT_EQ(rz.LastSwp().Count(), 0);  // the last sweep starts again
  EXPECT_EQ(f.Action("sbFreeRun")->isChecked(), rz.TrgMethod == 0);
}

TEST_F(SetupMenus, TransformLoadActiveAndClear) {
  TForm1& f = Form();
  int changes = 0, watermarks = 0;
  QObject::connect(&session_.Events, &TUnitEvents::BilinTransformChanged, &f, [&] { ++changes; });
  QObject::connect(&session_.Events, &TUnitEvents::WatermarkChanged, &f, [&] { ++watermarks; });
  f.miBilinTransfClick();
  EXPECT_EQ(Caption("miLoadBilin"), "Load");
  EXPECT_EQ(Caption("miBilinActive"), "Active (NO)");
  EXPECT_FALSE(f.Action("miBilinActive")->isEnabled());
  EXPECT_FALSE(f.Action("miBilinClr")->isEnabled());

  // Answers are queued in the order they are needed: the file choice, then the message box that
  // follows the load.
  dlg_.QueueOpenFile(kData + "atten.txt");
  dlg_.QueueMessage(mrOk);
  f.Action("miLoadBilin")->trigger();
  // Held by reference, so the later checks read the live state after each click.
  const TBilinTransf& bt = session_.Rz.BiTr();
  EXPECT_TRUE(bt.GetActive());
  EXPECT_EQ(bt.Path, kData + "atten.txt");
  EXPECT_EQ(Caption("miLoadBilin"), "Load (atten.txt)");
  EXPECT_EQ(Caption("miBilinActive"), "Active");
  EXPECT_TRUE(f.Action("miBilinActive")->isChecked());
  EXPECT_TRUE(f.Action("miBilinTransf")->isChecked());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(watermarks, 1);

  // Switching off keeps the transform loaded: active becomes false while enabled stays true, so
  // the next click can switch it back on.
  f.Action("miBilinActive")->trigger();
  EXPECT_FALSE(bt.GetActive());
  EXPECT_TRUE(bt.GetEnabled());
  EXPECT_EQ(Caption("miBilinActive"), "Active (NO)");
  f.Action("miBilinActive")->trigger();
  EXPECT_TRUE(bt.GetActive());

  // Answering No must leave the transform active; only the Yes below clears it.
  dlg_.QueueMessage(mrNo);
  f.Action("miBilinClr")->trigger();
  EXPECT_TRUE(bt.GetActive());
  EXPECT_EQ(dlg_.MessageTexts().back(), "Clear the transform of input reflection coefficient?");
  dlg_.QueueMessage(mrYes);
  f.Action("miBilinClr")->trigger();
  EXPECT_FALSE(bt.GetActive());
  EXPECT_FALSE(f.Action("miBilinClr")->isEnabled());
  EXPECT_EQ(Caption("miLoadBilin"), "Load");
  // One change from the load, then three more: off, on and the confirmed clear. The refused clear
  // adds none.
  EXPECT_EQ(changes, 4);
  EXPECT_FALSE(dlg_.Unexpected());
}

// The device build: after OK the CW setup goes to the unit, averaging, rate
// and counter first, then the whole sampling setup.
TEST(SetupMenusDevice, SamplingSetupAppliedGoesToTheStandIn) {
  UnitLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  TUnitSession session(link.Port());
  TSessionScope scope(session);
  ScopedDialogs dlg;
  TRzWin& rz = session.Rz;
  rz.LoadDefaults();
  rz.SrvVerNum = 59;
  session.Tables.StoredRunStatus[1] = 0;
  session.Tables.StoredSendStatus[1] = 0;
  {
    // The inner block ends the form's life before the dialogs are freed and before the session
    // closes.
    TForm1 f(session);
    InstallSetupDialogs(Forms(), session);
    auto* dlgForm = dynamic_cast<ISamplingSetupDialog*>(Forms().Create(TFormId::RvSamplForm));
    ASSERT_NE(dlgForm, nullptr);
    int pretrg = 0;
    dlgForm->AssignPointers(&rz.FixPar, &rz.VarPar, &rz.Rectif, &rz.Pulsed, &pretrg, nullptr,
                            &rz.TrgMethod, &rz.OptPuls);
    ClearEndedLoops();
    // Reset comes last before the dialog, so what the form's start-up sent is not mixed with the
    // frames checked below.
    link.Reset();
    QTimer::singleShot(0, [] {
      QWidget* s = Forms().Get(TFormId::RvSamplForm);
      s->findChild<QLineEdit*>("edNsCW")->setText("300");
      s->findChild<QLineEdit*>("edFsCW")->setText("20000");
      s->findChild<QLineEdit*>("edTcntCW")->setText("1010");
      s->findChild<QPushButton*>("bApply")->click();
    });
    f.Action("miSamplSetup")->trigger();
    std::vector<std::string> sent;
    // Each framed message becomes its code, a space and its raw data, such as "75 FRE 20000\r\n";
    // line endings are part of the match.
    for (const UnitFrame& fr : link.Unit().Frames())
      if (fr.Framed)
        sent.push_back(std::to_string(fr.Code) + " " + std::string(fr.Data.begin(), fr.Data.end()));
    auto has = [&](const std::string& t) {
      return std::find(sent.begin(), sent.end(), t) != sent.end();
    };
    EXPECT_TRUE(has("57 AVR 300 8\n\r")) << ::testing::PrintToString(sent);
    EXPECT_TRUE(has("75 FRE 20000\r\n")) << ::testing::PrintToString(sent);
    // The typed 1010 reaches the unit as 1008, so the adjusted count is expected here, not the
    // text entered.
    EXPECT_TRUE(has("56 XXX 1008 1\r\n")) << ::testing::PrintToString(sent);
    const auto sig = std::find_if(sent.begin(), sent.end(),
                                  [](const std::string& t) { return t.rfind("53 SIG", 0) == 0; });
    EXPECT_NE(sig, sent.end()) << ::testing::PrintToString(sent);
    // Compares positions: the first SIG frame must come after the counter frame. A missing counter
    // frame would give the position past the end, and the check would fail.
    EXPECT_GT(sig - sent.begin(),
              std::find(sent.begin(), sent.end(), "56 XXX 1008 1\r\n") - sent.begin());
    EXPECT_EQ(rz.VarPar.Vrpt, 300);
  }
  // No fixture cleans up here, so the shared forms and factories are removed by hand while the
  // session is still alive.
  Forms().FreeAll();
  Forms().ClearFactories();
}
