#include "mainwin/MainForm.h"

#include <QAction>
#include <QMdiArea>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "common/WindowFakes.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/First.h"
#include "forms/Forms.h"
#include "mainwin/Program.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "device/UnitSession.h"
#include "platform/AtomicFile.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SingleInstance.h"
#include "platform/VersionInfo.h"
#include "shared/WrapToolBar.h"

namespace fs = std::filesystem;

namespace {

class MainFormTest : public TempHomeTest {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    RzWinObj().LoadDefaults();
    TunerState().Reset();
  }
  void TearDown() override {
    SetBuildKind(BuildKind::Simulation);
    RzWinObj().LoadDefaults();
  }
  std::string SettingsDir() const {
    return home_.Config() + (IsSimBuild() ? "Orvela/RvSim/" : "Orvela/Vaxilon/");
  }
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(SettingsDir() + "BackupSetups", ec))
      names.push_back(e.path().filename().string());
    return names;
  }

  ScopedDialogs dlg_;
};

TEST_F(MainFormTest, CreatedWithCaptionColourFoldersAndSettingsFile) {
  TForm1 f(CurrentSession());
  EXPECT_EQ(FromQ(f.windowTitle()), "Vaxilon - Simulation V " + ProgramFileVersion());
  EXPECT_EQ(f.Color(), 0xA3F3AD);
  EXPECT_EQ(f.MdiArea()->background().color(), QColor(0xAD, 0xF3, 0xA3));
  EXPECT_EQ(f.UserDir, SettingsDir());
  EXPECT_TRUE(fs::is_directory(SettingsDir() + "TunMem"));
  EXPECT_EQ(f.GetAutoIniFilepath(), SettingsDir() + "RvSim0.ini");
  ASSERT_TRUE(f.AutoIniFile);
  EXPECT_EQ(f.AutoIniFile->FileName(), SettingsDir() + "RvSim0.ini");
  EXPECT_TRUE(f.WriteIni);
  EXPECT_FALSE(f.AbortPgm);
  EXPECT_FALSE(f.CfgExists);
  EXPECT_EQ(f.RzSearchCount, 1);
  EXPECT_EQ(f.RzSearchList[1], 1);
  EXPECT_EQ(f.DispSet.to_ulong(), 0x8CFFul);  // kinds 0..7, 10, 11, 15
  EXPECT_EQ(f.SetOsiX.to_ulong(), 0x18ul);    // kinds 3, 4
  EXPECT_EQ(f.Action("miUpdSrv")->property("helpContext").toInt(), 91);
  EXPECT_EQ(f.Action("miCreateFact")->property("tag").toInt(), 103);
  EXPECT_EQ(f.Action("miUsrReset")->property("tag").toInt(), 100);
  EXPECT_FALSE(dlg_.Unexpected());

  f.AppHintToStatus("A hint");
  EXPECT_EQ(f.StatusText(1), "A hint");
}

TEST_F(MainFormTest, DeviceBuildTakesItsOwnFoldersFileAndCaption) {
  SetBuildKind(BuildKind::Device);
  {
    WriteFile(home_.Config() + "Orvela/Vaxilon/RUVEX.CFG", "x");
  }
  TForm1 f(CurrentSession());
  EXPECT_EQ(FromQ(f.windowTitle()),
            "Zentiro for RUVEX Analyzers (RS232) V " + ProgramFileVersion() + " - SERVICE TOOL");
  EXPECT_EQ(f.UserDir, home_.Config() + "Orvela/Vaxilon/");
  EXPECT_EQ(f.GetAutoIniFilepath(), f.UserDir + "Tool0.ini");
  EXPECT_TRUE(f.CfgExists);  // the name is matched without regard to case
}

TEST_F(MainFormTest, StartStatesOfControlsPerBuild) {
  struct Row {
    const char* name;
    bool simVisible, devVisible;
  };
  const Row rows[] = {
      {"miCreateFact", true, false}, {"miMakeFileList", true, false}, {"miVyroba", false, false},
      {"miViewDbg", false, false},   {"sbReinst", false, false},      {"miBrCastDbg", false, false},
      {"miStyle", false, false},     {"Show1", false, false},         {"miShowAllRz", false, false},
      {"miReinstall", false, true},  {"Model1", true, false},         {"miComPort", true, true},
  };
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    TForm1 f(CurrentSession());
    const bool sim = b == BuildKind::Simulation;
    for (const Row& r : rows) {
      QAction* a = f.Action(r.name);
      ASSERT_NE(a, nullptr) << r.name;
      EXPECT_EQ(a->isVisible(), sim ? r.simVisible : r.devVisible) << r.name << " sim=" << sim;
    }
    EXPECT_FALSE(f.Action("miCanBus")->isEnabled());
    EXPECT_TRUE(f.Action("miComPort")->isEnabled());
    EXPECT_EQ(f.Action("miMakeCfg")->isEnabled(), sim);
    ASSERT_NE(f.ToolBar("ToolBar2"), nullptr);
    EXPECT_TRUE(f.ToolBar("ToolBar2")->isHidden());
    EXPECT_FALSE(f.ToolBar("ToolBar1")->isHidden());
    EXPECT_NE(f.ToolBar("tbSignl"), nullptr);
  }
}

// Every button of the standard and the signal tool bar shows inside the
// window, clear of the others, on a 1280-pixel screen and in a 700-pixel
// window: a narrow window wraps the bars onto further rows.
TEST_F(MainFormTest, ToolBarButtonsAllShowInsideTheWindow) {
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    TForm1 f(CurrentSession());
    f.show();
    for (int width : {1280, 700}) {
      SCOPED_TRACE(std::to_string(width) + (IsSimBuild() ? " sim" : " dev"));
      f.resize(width, 600);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      std::vector<QRect> placed;
      for (const char* bar : {"ToolBar1", "tbSignl"}) {
        auto* tb = dynamic_cast<TWrapToolBar*>(f.ToolBar(bar));
        ASSERT_NE(tb, nullptr) << bar;
        int shown = 0;
        for (QAction* a : tb->actions()) {
          if (!a->isVisible()) continue;
          QToolButton* button = tb->ButtonOf(a);
          ASSERT_NE(button, nullptr) << FromQ(a->objectName());
          EXPECT_TRUE(button->isVisible()) << FromQ(a->objectName());
          const QRect r(button->mapTo(&f, QPoint(0, 0)), button->size());
          EXPECT_TRUE(f.rect().contains(r)) << FromQ(a->objectName());
          EXPECT_TRUE(tb->rect().contains(button->geometry())) << FromQ(a->objectName());
          for (const QRect& o : placed) EXPECT_FALSE(o.intersects(r)) << FromQ(a->objectName());
          placed.push_back(r);
          ++shown;
        }
        EXPECT_GT(shown, 5) << bar;
      }
    }
  }
}

TEST_F(MainFormTest, UnwritableSettingsFolderIsReportedAndTheProgramStarts) {
  // A file where the maker's folder should be: the settings folder cannot be made.
  ASSERT_TRUE(WriteFile(home_.Config() + "Orvela", "not a folder"));
  dlg_.QueueMessage(mrOk);
  TForm1 f(CurrentSession());
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_NE(dlg_.MessageTexts()[0].find("cannot be created or written"), std::string::npos);
  EXPECT_TRUE(f.AutoIniFile != nullptr);
  EXPECT_EQ(f.Color(), 0xA3F3AD);
}

// The closing decision: the question, the answer, and what follows.
TEST_F(MainFormTest, CloseDecisionTable) {
  struct Row {
    const char* what;
    bool abortPgm, mustTerminate, writeIni;
    int answer;  // mrNone: no question expected
    bool closes, savesAuto, writesBackup;
    const char* question;
  };
  const char* kTerminate = "Terminate RvSim?\r\n(Press Abort to terminate without saving setup)";
  const char* kTerminating =
      "Terminating RvSim\r\n(Press Abort or Escape to terminate without saving setup)";
  const Row rows[] = {
      {"start-up failed", true, true, true, mrNone, true, false, false, ""},
      {"restart: OK", false, true, true, mrOk, true, true, false, kTerminating},
      {"restart: Abort", false, true, true, mrAbort, true, false, true, kTerminating},
      {"Yes", false, false, true, mrYes, true, true, false, kTerminate},
      {"No", false, false, true, mrNo, false, false, false, kTerminate},
      {"Abort", false, false, true, mrAbort, true, false, true, kTerminate},
      {"Exit (no setup)", false, false, false, mrNone, true, false, true, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove_all(SettingsDir());
    RzWinObj().LoadDefaults();
    RzWinObj().Skonci = RzWinObj().MaKoncit = RzWinObj().MozeKoncit = false;
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    f.AbortPgm = r.abortPgm;
    f.MustTerminate = r.mustTerminate;
    f.WriteIni = r.writeIni;
    if (r.answer != mrNone) dlg_.QueueMessage(r.answer);

    EXPECT_EQ(f.FormClose(), r.closes);

    const auto texts = dlg_.MessageTexts();
    if (r.answer == mrNone) {
      EXPECT_TRUE(texts.empty());
    } else {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], r.question);
      // Escape: "Terminating" says Abort; "Terminate ...?" keeps running (No),
      // so Escape never ends the program without saving its setup.
      const auto calls = dlg_.CallsOf(ScriptedDialogs::CallKind::Message);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].escapeResult, r.question == std::string(kTerminating) ? mrAbort : mrNo);
    }
    IniFile saved(SettingsDir() + "RvSim0.ini");
    EXPECT_EQ(saved.ReadString("RzTuStp1", "SetupInfo", "") == "AutoSetup", r.savesAuto);
    const auto backups = Backups();
    EXPECT_EQ(backups.size(), r.writesBackup ? 1u : 0u);
    if (r.writesBackup && backups.size() == 1) {
      const std::string& name = backups[0];
      // "RvSim0_yymmdd_hhmmss.stp"
      EXPECT_EQ(name.size(), 24u) << name;
      EXPECT_EQ(name.rfind("RvSim0_", 0), 0u) << name;
      IniFile backup(SettingsDir() + "BackupSetups/" + name);
      EXPECT_EQ(backup.ReadString("RzTuStp1", "SetupInfo", ""), "BackupSetup");
    }
    // The measurement loop is asked to end whenever the form closes after
    // the questions.
    const bool asked = r.closes && !r.abortPgm;
    EXPECT_EQ(RzWinObj().Skonci, asked);
    EXPECT_EQ(RzWinObj().MaKoncit, asked);
    EXPECT_EQ(RzWinObj().MozeKoncit, asked);
    EXPECT_EQ(f.AutoIniFile == nullptr, asked);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

TEST_F(MainFormTest, NoKeepsTheWindowOpen) {
  TForm1 f(CurrentSession());
  f.show();
  dlg_.QueueMessage(mrNo);
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  dlg_.QueueMessage(mrYes);
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(f.isVisible());
}

TEST_F(MainFormTest, DisplayWindowsFromTheSetupFile) {
  std::vector<std::string> created;
  int refreshed = 0;
  std::optional<ScopedDisplayMaker> maker;
  maker.emplace([&](IMainWindow&, IniFile* ini, const std::string& section) -> QWidget* {
    created.push_back(ini ? section : "<default>");
    return new FakeDisplayWindow(&refreshed);
  });

  IniFile ini(home_.Root() + "displays.ini");
  ini.LoadFromText(
      "[RuvexForm]\r\nTop=1\r\n[DForm_12]\r\nA=1\r\n[DForm_1_Trc]\r\nB=1\r\n[XDForm_]\r\n"
      "[DForm_3]\r\nC=1\r\n");
  {
    TForm1 f(CurrentSession());
    f.LoadDisplStp(ini);
    EXPECT_EQ(created, (std::vector<std::string>{"DForm_12", "XDForm_", "DForm_3"}));
    EXPECT_EQ(f.MdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(refreshed, 3);  // every window once
  }

  created.clear();
  {
    IniFile empty(home_.Root() + "empty.ini");
    TForm1 f(CurrentSession());
    f.LoadDisplStp(empty);
    EXPECT_EQ(created, (std::vector<std::string>{"<default>"}));
  }

  // The device build always starts with one default window.
  created.clear();
  SetBuildKind(BuildKind::Device);
  {
    TForm1 f(CurrentSession());
    f.LoadDisplStp(ini);
    EXPECT_EQ(created, (std::vector<std::string>{"<default>"}));
  }

  // Without a display factory nothing is created.
  maker.reset();
  {
    TForm1 f(CurrentSession());
    f.LoadDisplStp(ini);
    EXPECT_TRUE(f.MdiArea()->subWindowList().isEmpty());
  }
}

TEST_F(MainFormTest, FirstRunCopiesDefaultFilesWithoutOverwriting) {
  const std::string exe = home_.Root() + "exe/";
  const std::string user = home_.Root() + "user/";
  ASSERT_TRUE(WriteFile(exe + "RvSim1.ini", "new1"));
  ASSERT_TRUE(WriteFile(exe + "rvsim2.INI", "new2"));
  ASSERT_TRUE(WriteFile(exe + "RvSim.ini", "new0"));
  ASSERT_TRUE(WriteFile(exe + "Other.ini", "x"));
  ASSERT_TRUE(WriteFile(exe + "RvSim3.txt", "x"));
  ASSERT_TRUE(WriteFile(exe + "TuA.mem", "mem"));
  ASSERT_TRUE(WriteFile(exe + "Xu.mem", "x"));
  ASSERT_TRUE(WriteFile(user + "RVSIM1.INI", "mine"));

  CopyDefaultFiles(exe, user);

  EXPECT_EQ(ReadFile(user + "RVSIM1.INI"), "mine");
  EXPECT_FALSE(fs::exists(user + "RvSim1.ini"));
  EXPECT_EQ(ReadFile(user + "rvsim2.INI"), "new2");
  EXPECT_EQ(ReadFile(user + "RvSim.ini"), "new0");
  EXPECT_FALSE(fs::exists(user + "Other.ini"));
  EXPECT_FALSE(fs::exists(user + "RvSim3.txt"));
  EXPECT_EQ(ReadFile(user + "TunMem/TuA.mem"), "mem");
  EXPECT_FALSE(fs::exists(user + "TunMem/Xu.mem"));
  EXPECT_FALSE(fs::exists(user + "TuA.mem"));

  // A missing program folder is no failure.
  CopyDefaultFiles(home_.Root() + "missing/", user);
}

TEST_F(MainFormTest, ASaveBrokenOffLeavesTheSetupWholeAndItsTemporaryGoesAtTheNextStart) {
  const std::string setup = SettingsDir() + "RvSim0.ini";
  ASSERT_TRUE(WriteFile(setup, "[RuvexForm]\r\nPoints=201\r\n"));
  ASSERT_TRUE(WriteFile(SettingsDir() + "BackupSetups/RvSim0_1.stp.tmpQ1w2E3", "[Ruvex"));
  {
    IniFile ini(setup);
    ini.WriteString("RuvexForm", "Points", "401");
    ScopedWriteInterruption killed(12, true);  // the process dies in mid-write
    EXPECT_FALSE(ini.UpdateFile());
    ini.Reload();  // a killed process writes nothing more
  }
  EXPECT_EQ(ReadFile(setup), "[RuvexForm]\r\nPoints=201\r\n");
  auto names = [](const std::string& dir) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  };
  ASSERT_EQ(names(SettingsDir()).size(), 3u);  // the setup, its temporary, BackupSetups

  TForm1 f(CurrentSession());
  EXPECT_EQ(names(SettingsDir()), (std::vector<std::string>{"BackupSetups", "RvSim0.ini"}));
  EXPECT_TRUE(names(SettingsDir() + "BackupSetups").empty());
  EXPECT_EQ(f.AutoIniFile->ReadInteger("RuvexForm", "Points", 0), 201);
}

TEST_F(MainFormTest, SecondInstanceReportsTheFirst) {
  SingleInstance first;
  EXPECT_FALSE(AlreadyRunning(first, "RvSim", "RvSim"));
  EXPECT_TRUE(dlg_.MessageTexts().empty());

  // The first copy has no window to bring up yet.
  {
    SingleInstance second;
    EXPECT_TRUE(AlreadyRunning(second, "RvSim", "RvSim"));
    EXPECT_EQ(dlg_.MessageTexts(), (std::vector<std::string>{"Application RvSim not found"}));
  }

  int fronted = 0;
  first.SetActivateHandler([&] { ++fronted; });
  dlg_.ClearCalls();
  {
    SingleInstance second;
    EXPECT_TRUE(AlreadyRunning(second, "RvSim", "Ruvex"));
    ASSERT_EQ(dlg_.MessageTexts(), (std::vector<std::string>{"Ruvex is already running!!!"}));
    EXPECT_EQ(dlg_.Calls()[0].msgKind, MsgKind::Warning);
  }
  EXPECT_EQ(fronted, 1);
}

}  // namespace

namespace {

class BuildDiffsTest : public TempHomeTest {
 protected:
  void TearDown() override { SetBuildKind(BuildKind::Simulation); }
  ScopedDialogs dlg_;
};

bool Shown(TForm1& f, const char* name, bool& found) {
  found = true;
  if (QAction* a = f.Action(name)) return a->isVisible();
  if (QToolBar* tb = f.ToolBar(name)) return !tb->isHidden();
  found = false;
  return false;
}

bool Usable(TForm1& f, const char* name) {
  if (QAction* a = f.Action(name)) return a->isEnabled();
  if (QToolBar* tb = f.ToolBar(name)) return tb->isEnabled();
  return false;
}

// Both builds' main forms start with the controls of the one table in their
// states; a control the table leaves alone keeps what the form gave it.
TEST_F(BuildDiffsTest, BothBuildsApplyTheOneTableAtStartUp) {
  int checked = 0;
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    RzWinObj().LoadDefaults();
    TForm1 f(CurrentSession());
    const bool sim = b == BuildKind::Simulation;
    for (const TStartState& s : StartStates()) {
      bool found = false;
      const bool shown = Shown(f, s.name, found);
      EXPECT_TRUE(found) << s.name << " is not on the form";
      if (!found) continue;
      if (s.caption) {
        ASSERT_NE(f.Action(s.name), nullptr) << s.name;
        EXPECT_EQ(FromQ(f.Action(s.name)->text()), s.caption) << s.name;
      }
      const TCtl v = sim ? s.simVisible : s.devVisible;
      const TCtl e = sim ? s.simEnabled : s.devEnabled;
      if (v != TCtl::Keep) {
        EXPECT_EQ(shown, v == TCtl::On) << s.name << " sim=" << sim;
        ++checked;
      }
      if (e != TCtl::Keep) {
        EXPECT_EQ(Usable(f, s.name), e == TCtl::On) << s.name << " sim=" << sim;
        ++checked;
      }
    }
    if (!sim) {
      EXPECT_EQ(f.width(), 700);
      EXPECT_EQ(f.height(), 680);
      // Enabling the main menus after a sweep never brings the tuner menu back.
      f.EnableMainMenus(false);
      f.EnableMainMenus(true);
      EXPECT_FALSE(f.Action("miTuner")->isEnabled());
    }
  }
  EXPECT_GT(checked, 25);
  EXPECT_FALSE(dlg_.Unexpected());
}

// The steps of shared routines that one build takes: each build takes those
// the table gives it.
TEST_F(BuildDiffsTest, RoutineStepsPerBuild) {
  ASSERT_FALSE(BuildSteps().empty());
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    for (const TBuildStepRow& r : BuildSteps())
      EXPECT_EQ(TakesStep(r.step), b == BuildKind::Device ? r.dev : r.sim) << r.routine;
  }
  SetBuildKind(BuildKind::Simulation);
  EXPECT_TRUE(TakesStep(TBuildStep::RefuseTunerMemoryUpload));
  SetBuildKind(BuildKind::Device);
  EXPECT_FALSE(TakesStep(TBuildStep::RefuseTunerMemoryUpload));
}

// The listed handlers do nothing in the device build only; their controls stay.
TEST_F(BuildDiffsTest, NoOpHandlersOnlyInTheDeviceBuild) {
  for (BuildKind b : {BuildKind::Simulation, BuildKind::Device}) {
    SetBuildKind(b);
    for (const TNoOpHandler& h : DeviceNoOpHandlers())
      EXPECT_EQ(NoOpInThisBuild(h.handler), b == BuildKind::Device) << h.handler;
  }
  EXPECT_FALSE(NoOpInThisBuild("miExitClick"));
  SetBuildKind(BuildKind::Device);
  EXPECT_FALSE(NoOpInThisBuild("miExitClick"));

  // Autotune on the device build sends nothing and changes nothing.
  RzWinObj().LoadDefaults();
  TunerState().Reset();
  TForm1 f(CurrentSession());
  // Every control of a listed handler is on the form and, in the device
  // build, asks nothing, opens no tuner window and leaves the tuner state.
  auto tunerState = [] {
    const TTunerState& t = TunerState();
    return std::tuple(t.StubPos, t.TargetPos, t.AtActive, t.AtToler, t.AtSkip, t.AtDelay,
                      t.AtSmooth, t.AtWaitRF, t.AtTarget, t.AtHyst);
  };
  const auto state = tunerState();
  for (const TNoOpHandler& h : DeviceNoOpHandlers()) {
    for (const char* name : h.controls) {
      SCOPED_TRACE(std::string(h.handler) + " " + name);
      QAction* a = f.Action(name);
      ASSERT_NE(a, nullptr);
      a->setEnabled(true);
      a->trigger();
      EXPECT_TRUE(dlg_.Calls().empty());
    }
  }
  EXPECT_TRUE(tunerState() == state);
  // The procedures without a control of their own: the results file and the
  // motor reprogramming ask nothing (the simulation build would ask).
  EXPECT_FALSE(f.SaveAsTxt());
  f.miReprogMotClick();
  EXPECT_TRUE(dlg_.Calls().empty());
  for (TFormId id : {TFormId::Tpic, TFormId::Scenario, TFormId::RvMdl})
    EXPECT_EQ(Forms().Get(id), nullptr);
  const uint8_t before = TunerState().AtActive;
  f.Action("miAtActive")->trigger();
  f.Action("miAutoT")->trigger();
  EXPECT_EQ(TunerState().AtActive, before);
  EXPECT_EQ(FromQ(f.Action("miAutoT")->text()), "&Autotune  (OFF)");
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
