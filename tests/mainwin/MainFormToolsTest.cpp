#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "forms/MaintenanceLink.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"

namespace {

// Records what the form asks of the maintenance commands.
class FakeMaintenance : public IMaintenance {
 public:
  bool Reinstall(IMaintenanceHost&) override {
    calls.push_back("reinstall");
    return endProgram;
  }
  bool Reset(IMaintenanceHost& h, int Tag) override {
    calls.push_back("reset " + std::to_string(Tag));
    folder = h.MaintUserFolder();
    return endProgram;
  }
  void MakeFileList(IMaintenanceHost&) override { calls.push_back("filelist"); }
  void ListOrPurgeServerDirs(IMaintenanceHost&, bool Purge, bool Ctrl) override {
    calls.push_back(std::string(Purge ? "purge" : "list") + (Ctrl ? " root" : ""));
  }
  std::vector<std::string> calls;
  std::string folder;
  bool endProgram = false;
};

class MainFormToolsTest : public TempHomeTest {
 protected:
  void SetUp() override {
    RzWinObj().LoadDefaults();
    previous_ = Forms().SetLink<IMaintenance>(&fake_);
  }
  void TearDown() override {
    Forms().SetLink<IMaintenance>(previous_);
    SetBuildKind(BuildKind::Simulation);
  }
  FakeMaintenance fake_;
  IMaintenance* previous_ = nullptr;
  ScopedDialogs dlg_;
};

const char* const kUnitCommands[] = {"miUpdSrv",     "miReinstall", "sbReinst",  "miFactoryRst",
                                     "miUsrReset",   "miMakeUsrStp", "miMakeCfg", "miCreateFact"};

// The simulation build has no unit to update, reinstall or reset: each
// command says so and does nothing else; the file list is made in both builds.
TEST_F(MainFormToolsTest, SimulationAnswersNotApplicable) {
  SetBuildKind(BuildKind::Simulation);
  TForm1 f(CurrentSession());
  for (const char* name : kUnitCommands) {
    QAction* a = f.Action(name);
    ASSERT_NE(a, nullptr) << name;
    dlg_.QueueMessage(mrOk);
    a->trigger();
    ASSERT_FALSE(dlg_.MessageTexts().empty()) << name;
    EXPECT_EQ(dlg_.MessageTexts().back(), "Function is not applicable in simulation.") << name;
  }
  EXPECT_EQ(dlg_.MessageTexts().size(), std::size(kUnitCommands));
  EXPECT_TRUE(fake_.calls.empty());
  f.Action("miMakeFileList")->trigger();
  f.Action("sbPurgeSrvDir")->trigger();
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"filelist"});
  EXPECT_FALSE(f.MustTerminate);
  EXPECT_FALSE(dlg_.Unexpected());
}

// The device build hands the commands on, each reset with its item's tag
// ("Create CFG" is disabled there).
TEST_F(MainFormToolsTest, DeviceBuildRunsTheMaintenanceCommands) {
  SetBuildKind(BuildKind::Device);
  TForm1 f(CurrentSession());
  for (const char* name : {"miReinstall", "sbReinst", "miFactoryRst", "miUsrReset", "miMakeUsrStp",
                           "miMakeCfg", "miCreateFact", "miMakeFileList", "sbListSrvDir",
                           "sbPurgeSrvDir"})
    f.Action(name)->trigger();
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"reinstall", "reinstall", "reset 1", "reset 100",
                                                   "reset 101", "reset 103", "filelist",
                                                   "list", "purge"}));
  EXPECT_EQ(fake_.folder, f.UserDir);
  EXPECT_FALSE(f.MustTerminate);
  EXPECT_TRUE(dlg_.MessageTexts().empty());

  // A reset the unit executed ends the program with the forced question.
  fake_.endProgram = true;
  f.show();
  dlg_.QueueMessage(mrAbort);
  f.Action("miFactoryRst")->trigger();
  EXPECT_TRUE(f.MustTerminate);
  EXPECT_FALSE(f.isVisible());
  ASSERT_FALSE(dlg_.MessageTexts().empty());
  EXPECT_EQ(dlg_.MessageTexts().back().rfind("Terminating ", 0), 0u);
  EXPECT_FALSE(dlg_.Unexpected());
}

// The maintenance rows sit in the Tools menu in both builds (the resets in
// its Reset submenu), none in the Communication menu; each build shows those
// its start-up table gives it.
TEST_F(MainFormToolsTest, ToolsMenuCarriesTheMaintenanceRows) {
  const struct {
    const char* name;
    const char* menu;
    bool simShown, devShown;
  } rows[] = {
      {"miSendToRuvex", "miTools", true, true},  {"miLoadFromRuvex", "miTools", true, true},
      {"miUpdSrv", "miTools", true, true},       {"miReinstall", "miTools", false, true},
      {"miMakeFileList", "miTools", true, false}, {"miReset", "miTools", true, true},
      {"miFactoryRst", "miReset", true, true},   {"miUsrReset", "miReset", true, true},
      {"miMakeUsrStp", "miReset", true, true},   {"miMakeCfg", "miReset", true, true},
      {"miCreateFact", "miReset", true, false},  {"miReprogMot", "miTools", false, false},
  };
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    TForm1 f(CurrentSession());
    const bool sim = b == BuildKind::Simulation;
    QMenu* tools = f.findChild<QMenu*>("miTools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(FromQ(tools->title()), "T&ools");
    EXPECT_TRUE(f.menuBar()->actions().contains(tools->menuAction()));
    QMenu* commun = f.findChild<QMenu*>("miCommun");
    ASSERT_NE(commun, nullptr);
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (sim ? " sim" : " dev"));
      QAction* a = f.Action(r.name);
      ASSERT_NE(a, nullptr);
      QMenu* menu = f.findChild<QMenu*>(r.menu);
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(menu->actions().contains(a));
      EXPECT_FALSE(commun->actions().contains(a));
      EXPECT_EQ(a->isVisible(), sim ? r.simShown : r.devShown);
    }
    // The menu is a main menu: a running measurement disables it.
    f.EnableMainMenus(false);
    EXPECT_FALSE(tools->menuAction()->isEnabled());
    f.EnableMainMenus(true);
    EXPECT_TRUE(tools->menuAction()->isEnabled());
  }
  EXPECT_FALSE(dlg_.Unexpected());
}

// Cascade in the device build: the main window 700 by 680, the result panel
// at the right edge of its client area 108 below its top, the tuner setup
// window 440 below its top and left-aligned with the result panel.
TEST_F(MainFormToolsTest, DeviceCascadePlacesTheWindows) {
  SetBuildKind(BuildKind::Device);
  TForm1 f(CurrentSession());
  f.setGeometry(40, 30, 900, 800);
  f.show();
  auto res = std::make_unique<QWidget>();
  auto tuner = std::make_unique<QWidget>();
  res->resize(250, 300);
  tuner->resize(300, 200);
  res->show();
  tuner->show();
  Forms().Set(TFormId::RvResForm, res.get());
  Forms().Set(TFormId::RzTuStpFrm, tuner.get());
  f.Action("Cascade1")->trigger();
  EXPECT_EQ(f.width(), 700);
  EXPECT_EQ(f.height(), 680);
  const int clientRight = f.mapToGlobal(QPoint(0, 0)).x() + f.width() - 1;
  EXPECT_EQ(res->frameGeometry().right(), clientRight);
  EXPECT_EQ(res->frameGeometry().top(), f.frameGeometry().top() + 108);
  EXPECT_EQ(tuner->frameGeometry().left(), res->frameGeometry().left());
  EXPECT_EQ(tuner->frameGeometry().top(), f.frameGeometry().top() + 440);
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
