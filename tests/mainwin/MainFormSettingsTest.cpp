#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "common/WindowFakes.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

namespace {

// A window with its own section, as the forms of the setup order are.
class FakeSetupWindow : public QWidget, public ISetupWindow {
 public:
  explicit FakeSetupWindow(std::string section) : section_(std::move(section)) {}
  void WriteStp(IniFile& Ini) override { Ini.WriteString(section_, "Written", "1"); }
  void ReadStp(IniFile&) override {}

 private:
  std::string section_;
};

class MainFormSettingsTest : public TempHomeTest {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    // Forms left by an earlier test would write sections of their own.
    Forms().FreeAll();
    RzWinObj().LoadDefaults();
    TunerState().Reset();
    UnitTables().Reset();
  }
  void TearDown() override {
    Forms().Set(TFormId::RvMdl, nullptr);
    Forms().Set(TFormId::RzTuStpFrm, nullptr);
    RzWinObj().LoadDefaults();
    TunerState().Reset();
  }
  std::string SettingsDir() const { return home_.Config() + "Orvela/RvSim/"; }

  ScopedDialogs dlg_;
};

}  // namespace

TEST_F(MainFormSettingsTest, MissingFileGivesTheDefaults) {
  TForm1 f(CurrentSession());
  EXPECT_EQ(f.BkgColor, 0xA3F3AD);
  EXPECT_EQ(f.Color(), 0xA3F3AD);
  EXPECT_EQ(f.UserStpPath, SettingsDir() + "1.stp");
  EXPECT_EQ(f.SaveAsTxtPath, SettingsDir() + "1.txt");
  EXPECT_EQ(f.SeparForTxtSave, '.');
  EXPECT_EQ(f.CanSpeed, 5);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 0);
  EXPECT_EQ(UnitTables().StoredSendStatus[1], 0);
}

TEST_F(MainFormSettingsTest, ReadValuesAreLimited) {
  TForm1 f(CurrentSession());
  IniFile ini(SettingsDir() + "x.stp");
  ini.LoadFromText(
      "[RuvexForm]\r\nDdeWait_ms=20000\r\nPreTrig=-5\r\nWidth=100\r\nHeight=10\r\n"
      "SeparForTxtSave=;\r\nPicTyp=7\r\nDdeDelim=9\r\nBkgColor=255\r\nRunStatus1=4\r\n"
      "SendStatus3=1\r\nmiFinishSwp=1\r\nSuspOnLow=1\r\n");
  f.ReadMainSettings(ini);
  EXPECT_EQ(f.DdeWait_ms, 10000);
  EXPECT_EQ(f.n_pretrg, 0);
  EXPECT_EQ(f.geometry().width(), 400);
  EXPECT_EQ(f.geometry().height(), 350);
  EXPECT_EQ(f.SeparForTxtSave, '.');
  EXPECT_EQ(f.PicTyp, 2);
  EXPECT_EQ(f.DdeDelim, 3);
  EXPECT_EQ(f.BkgColor, 255);
  EXPECT_EQ(f.Color(), 255);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 1);
  EXPECT_EQ(UnitTables().StoredSendStatus[3], 1);
  EXPECT_TRUE(f.Action("miFinishSwp")->isChecked());
  EXPECT_TRUE(f.SuspOnLow);

  ini.LoadFromText("[RuvexForm]\r\nSeparForTxtSave=,\r\n");
  f.ReadMainSettings(ini);
  EXPECT_EQ(f.SeparForTxtSave, ',');
}

TEST_F(MainFormSettingsTest, WritingKeepsOnlyTheUnitsDeviceSections) {
  TForm1 f(CurrentSession());
  IniFile ini(SettingsDir() + "x.stp");
  ini.LoadFromText(
      "[RzTuStp1]\r\nOld=1\r\n[RzTuStp2]\r\nOld=1\r\n[LogForm]\r\nOld=1\r\n[DForm_7]\r\nOld=1\r\n");
  f.WriteMainSettings(ini, "note");
  EXPECT_TRUE(ini.SectionExists("RzTuStp1"));
  EXPECT_EQ(ini.ReadString("RzTuStp1", "Old", ""), "1");  // kept, then written over
  EXPECT_EQ(ini.ReadString("RzTuStp1", "SetupInfo", ""), "note");
  EXPECT_FALSE(ini.SectionExists("RzTuStp2"));
  EXPECT_FALSE(ini.SectionExists("LogForm"));
  EXPECT_FALSE(ini.SectionExists("DForm_7"));
  EXPECT_EQ(ini.ReadInteger("RuvexForm", "BkgColor", 0), 0xA3F3AD);
  EXPECT_EQ(ini.ReadString("RuvexForm", "SeparForTxtSave", ""), ".");
  EXPECT_TRUE(ini.ValueExists("RuvexForm", "RunStatus1"));
  EXPECT_FALSE(ini.ValueExists("RuvexForm", "RunStatus2"));
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(MainFormSettingsTest, TheMainSectionKeepsItsKeyOrder) {
  TForm1 f(CurrentSession());
  f.RzSearchCount = 2;
  IniFile ini(SettingsDir() + "x.stp");
  f.WriteMainSettings(ini, "");
  const std::vector<std::string> expected = {
      "Top",       "Left",        "Width",       "Height",     "BkgColor",   "PicTyp",
      "PicArea",   "UserStpPath", "SaveAsTxtPath", "SeparForTxtSave", "PreTrig", "SuspOnLow",
      "miDdeOn",   "DdeDelim",    "DdeWait_ms",  "sbOneShot",  "miFinishSwp", "CanHW",
      "CanSpeed",  "RunStatus1",  "SendStatus1", "RunStatus2", "SendStatus2"};
  EXPECT_EQ(ini.ReadSection("RuvexForm"), expected);
}

TEST_F(MainFormSettingsTest, EveryWindowWritesItsSectionInOrder) {
  TForm1 f(CurrentSession());
  FakeSetupWindow model("Model"), tuner("TuStpFrm");
  Forms().Set(TFormId::RvMdl, &model);
  Forms().Set(TFormId::RzTuStpFrm, &tuner);
  for (int i = 0; i < 2; ++i) f.MdiArea()->addSubWindow(new FakeDisplayWindow)->show();

  IniFile ini(SettingsDir() + "x.stp");
  f.WriteMainSettings(ini, "");
  const std::vector<std::string> expected = {"RuvexForm", "RzTuStp1", "TuStpFrm",
                                             "Model",     "DForm_0",  "DForm_1"};
  EXPECT_EQ(ini.ReadSections(), expected);
}

TEST_F(MainFormSettingsTest, SettingsSurviveAWriteAndARead) {
  IniFile ini(SettingsDir() + "x.stp");
  {
    TForm1 f(CurrentSession());
    f.BkgColor = 0x123456;
    f.DdeWait_ms = 250;
    f.n_pretrg = 17;
    f.SeparForTxtSave = ',';
    f.UserStpPath = "/data/a.stp";
    UnitTables().StoredSendStatus[1] = 1;
    f.WriteMainSettings(ini, "");
  }
  UnitTables().Reset();
  TForm1 g(CurrentSession());
  g.ReadMainSettings(ini);
  EXPECT_EQ(g.BkgColor, 0x123456);
  EXPECT_EQ(g.DdeWait_ms, 250);
  EXPECT_EQ(g.n_pretrg, 17);
  EXPECT_EQ(g.SeparForTxtSave, ',');
  EXPECT_EQ(g.UserStpPath, "/data/a.stp");
  EXPECT_EQ(UnitTables().StoredSendStatus[1], 1);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 0);
}

TEST_F(MainFormSettingsTest, NewDisplayAndCloseAll) {
  TForm1 f(CurrentSession());
  int created = 0;
  ScopedDisplayMaker maker([&](IMainWindow& m, IniFile* ini, const std::string&) -> QWidget* {
    EXPECT_EQ(ini, nullptr);
    ++created;
    auto* d = new FakeDisplayWindow;
    m.MdiArea()->addSubWindow(d)->show();
    return d;
  });
  f.miNewDispClick();
  f.miNewDispClick();
  EXPECT_EQ(created, 2);
  EXPECT_EQ(f.DisplayWindows().size(), 2u);
  f.miCloseAllClick();
  for (QMdiSubWindow* s : f.MdiArea()->subWindowList()) EXPECT_FALSE(s->isVisible());
}

TEST_F(MainFormSettingsTest, AutotuneOnOffInTheSimulation) {
  TForm1 f(CurrentSession());
  ASSERT_EQ(TunerState().AtActive, 0);
  f.miAtActiveClick();
  EXPECT_EQ(TunerState().AtActive, 1);
  f.miTunerClick();
  EXPECT_EQ(f.Action("miAutoT")->text().toStdString(), "&Autotune  (ON)");
  EXPECT_TRUE(f.Action("miAtActive")->isChecked());
  f.miAtActiveClick();
  EXPECT_EQ(TunerState().AtActive, 0);

}
