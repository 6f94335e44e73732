#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "mainwin/LoopFormTestUtil.h"
#include "device/CommandLayer.h"
#include "mainwin/MainForm.h"
#include "device/MeasRecordEncode.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/RzWin.h"
#include "device/SweepLoop.h"
#include "device/UnitEvents.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"

namespace {

class MainFormLoopTest : public SimLoopFormTest {};

TEST_F(MainFormLoopTest, EnableListsKeepRunStopAndFinishUsable) {
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    TForm1 f(CurrentSession());
    const bool sim = b == BuildKind::Simulation;
    if (!sim) f.Action("miTuner")->setEnabled(false);  // as the start-up leaves it
    f.EnableMainMenus(false);
    f.EnableToolButtons(false);
    for (QAction* top : f.menuBar()->actions()) {
      if (top->objectName() == "miRuvex") continue;
      EXPECT_FALSE(top->isEnabled()) << FromQ(top->objectName());
    }
    const QList<QAction*> ruvex = f.Action("miRuvex")->menu()->actions();
    ASSERT_GE(ruvex.size(), 4);
    EXPECT_EQ(ruvex[0]->objectName(), "miSweep");
    EXPECT_EQ(ruvex[1]->objectName(), "RzStop1");
    EXPECT_EQ(ruvex[2]->objectName(), "miFinishSwp");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ruvex[i]->isEnabled());
    for (qsizetype i = 3; i < ruvex.size(); ++i) EXPECT_FALSE(ruvex[i]->isEnabled());
    EXPECT_TRUE(f.Action("sbRun1")->isEnabled());
    EXPECT_TRUE(f.Action("sbRzStop")->isEnabled());
    EXPECT_FALSE(f.Action("sbTun")->isEnabled());
    EXPECT_FALSE(f.ToolBar("tbSignl")->isEnabled());

    f.EnableMainMenus(true);
    f.EnableToolButtons(true);
    EXPECT_TRUE(f.Action("miCommun")->isEnabled());
    EXPECT_TRUE(f.Action("More1")->isEnabled());
    // The device build hides the tuner button (a hidden action is not usable).
    EXPECT_EQ(f.Action("sbTun")->isEnabled(), sim);
    EXPECT_TRUE(f.ToolBar("tbSignl")->isEnabled());
    // The device build has no tuner: enabling the menus leaves its menu off.
    EXPECT_EQ(f.Action("miTuner")->isEnabled(), sim);
  }
}

// Run/Pause through the form: the loop runs inside the click, the timer
// that presses Run/Pause again runs inside the loop's message processing.
TEST_F(MainFormLoopTest, RunAndPauseThroughTheForm) {
  CurrentSession().Link().SetSimMeasRecordSource([](int, TMerObjekt& m) { m = CwRecord(); });
  int simStarts = 0;
  TForm1 f(CurrentSession());
  QObject::connect(&UnitEvents(), &TUnitEvents::SweepStarted, &f, [&] { ++simStarts; });
  RzWinObj().LastSwp().SetNwanted(50);
  bool sawRunning = false;
  QTimer::singleShot(30, &f, [&] {
    sawRunning = f.IsSweeping() && f.Action("sbRun1")->isChecked() &&
                 !f.Action("miCommun")->isEnabled() &&
                 f.Hint("sbRun1") == std::string(kRunHintPause) + "|" &&
                 f.StatusText(1).rfind("Tmout = ", 0) == 0;
    f.miSweepClick();
  });

  f.miSweepClick();

  EXPECT_TRUE(sawRunning);
  EXPECT_FALSE(f.IsSweeping());
  EXPECT_FALSE(f.Action("sbRun1")->isChecked());
  EXPECT_TRUE(f.Action("miCommun")->isEnabled());
  EXPECT_EQ(f.Hint("miSweep"), kRunHintStart);
  EXPECT_EQ(f.StatusText(0), "");
  EXPECT_EQ(simStarts, 1);
  EXPECT_GT(f.SweepLoopObj().Rounds(), 1);
  EXPECT_EQ(RzWinObj().LastSwp().Count(), std::min<int64_t>(50, f.SweepLoopObj().Rounds()));
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(MainFormLoopTest, DeviceBuildRefusesToStartWithAnIdentityError) {
  SetBuildKind(BuildKind::Device);
  TForm1 f(CurrentSession());
  RzWinObj().IdFail = true;
  f.ToolBar("tbSignl")->setEnabled(false);  // as the start-up leaves it
  dlg_.QueueMessage(mrOk);
  f.miSweepClick();
  // The refusal gives the controls back, but not the signal tool bar.
  EXPECT_TRUE(f.Action("miCommun")->isEnabled());
  EXPECT_FALSE(f.ToolBar("tbSignl")->isEnabled());
  EXPECT_EQ(dlg_.MessageTexts(),
            (std::vector<std::string>{
                "\"Start Measurement\" command disabled\r\ndue to RUVEX Identity Error"}));
  EXPECT_EQ(f.SweepLoopObj().Rounds(), 0);
  EXPECT_FALSE(f.IsSweeping());
}

// While another window holds the loop (a measured scenario run), Run/Pause
// is disabled and starts nothing, so the points of that run stay in the last
// sweep; released, Run works again.
TEST_F(MainFormLoopTest, AHeldLoopDoesNotStartAndKeepsTheLastSweep) {
  CurrentSession().Link().SetSimMeasRecordSource([](int, TMerObjekt& m) { m = CwRecord(); });
  TForm1 f(CurrentSession());
  int starts = 0;
  QObject::connect(&UnitEvents(), &TUnitEvents::SweepStarted, &f, [&] { ++starts; });
  TRzWin& rz = RzWinObj();
  rz.LastSwp().Init(rz.PlaneExt().GetExtension());
  rz.LastSwp().SetNwanted(10);
  for (int i = 0; i < 3; ++i) rz.LastSwp().Add(CwRecord());
  ASSERT_EQ(rz.LastSwp().Count(), 3);

  f.HoldRun(true);
  EXPECT_TRUE(f.RunHeld());
  EXPECT_FALSE(f.Action("miSweep")->isEnabled());
  EXPECT_FALSE(f.Action("sbRun1")->isEnabled());
  EXPECT_TRUE(f.Action("RzStop1")->isEnabled());
  // Every way in: the menu, the tool button, and the callers' Run/Pause (a
  // loop that starts all the same is paused again, so the test ends).
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &f, [&] {
    if (f.IsSweeping()) f.miSweepClick();
  });
  guard.start(30);
  f.miSweepClick();
  f.Action("sbRun1")->trigger();
  f.RunPause();
  guard.stop();
  EXPECT_FALSE(f.IsSweeping());
  EXPECT_EQ(f.SweepLoopObj().Rounds(), 0);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(rz.LastSwp().Count(), 3);
  EXPECT_FALSE(f.Action("sbRun1")->isChecked());

  f.HoldRun(false);
  EXPECT_TRUE(f.Action("miSweep")->isEnabled());
  EXPECT_TRUE(f.Action("sbRun1")->isEnabled());
  QTimer::singleShot(30, &f, [&] { f.miSweepClick(); });
  f.miSweepClick();
  EXPECT_EQ(starts, 1);
  EXPECT_GT(f.SweepLoopObj().Rounds(), 0);
  EXPECT_FALSE(f.IsSweeping());
  EXPECT_FALSE(dlg_.Unexpected());
}

// A host whose message processing closes the main window.
class ClosingHost : public ISweepHost {
 public:
  explicit ClosingHost(TForm1& f) : f_(f) {}
  bool ReadRecord(int) override {
    RzWinObj().Mob = CwRecord();
    RzWinObj().PcComErr = false;
    return true;
  }
  void ProcessMessages() override {
    ++rounds;
    if (rounds == 3) {
      closeResult = f_.close();
      visibleAfterClose = f_.isVisible();
      questionsDuringLoop = questions();
    }
    if (rounds == 101) f_.RzStop1Click();  // the user stops a loop the close left running
  }
  void StopAllUnits() override {}
  int StopUnit(bool, bool) override { return 0; }
  void SendState(int) override {}
  void RunState(int) override {}
  void ClearLine() override {}
  void PurgeLine() override {}
  bool FinishSweep() const override { return true; }  // the close must not wait for the sweep

  std::function<size_t()> questions;
  int rounds = 0;
  bool closeResult = true, visibleAfterClose = false;
  size_t questionsDuringLoop = 99;

 private:
  TForm1& f_;
};

// Closing while the loop runs asks at once; the loop ends after its round
// and the closing is done afterwards. No keeps the loop and the program
// running.
TEST_F(MainFormLoopTest, ClosingWhileTheLoopRunsAsksThenEndsTheLoopAndCloses) {
  const std::vector<std::string> question = {
      "Terminate RvSim?\r\n(Press Abort to terminate without saving setup)"};
  struct Row {
    int answer;
    bool closes;
  };
  for (const Row& r : {Row{mrYes, true}, Row{mrAbort, true}, Row{mrNo, false}}) {
    SCOPED_TRACE(r.answer);
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    f.show();
    RzWinObj().LastSwp().SetNwanted(1000);
    ClosingHost host(f);
    host.questions = [&] { return dlg_.MessageTexts().size(); };
    f.SetSweepHost(&host);
    dlg_.QueueMessage(r.answer);

    f.miSweepClick();

    // The close inside the loop asked its question but did not take the form
    // away under the loop.
    EXPECT_FALSE(host.closeResult);
    EXPECT_TRUE(host.visibleAfterClose);
    EXPECT_EQ(host.questionsDuringLoop, 1u);
    EXPECT_EQ(dlg_.MessageTexts(), question);  // asked once only
    EXPECT_FALSE(f.IsSweeping());
    if (r.closes) {
      EXPECT_EQ(host.rounds, 3);  // the loop ended after that round
      EXPECT_FALSE(f.isVisible());
      EXPECT_EQ(f.AutoIniFile, nullptr);
    } else {
      EXPECT_GT(host.rounds, 100);  // measured on until stopped
      EXPECT_TRUE(f.isVisible());
      EXPECT_NE(f.AutoIniFile, nullptr);
    }
    f.SetSweepHost(nullptr);
  }
}

}  // namespace
