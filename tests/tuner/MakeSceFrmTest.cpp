#include "tuner/MakeSceFrm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/BilinTransf.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMaker.h"
#include "tuner/ScenarioFile.h"
#include "tuner/TunerTestUtil.h"

// Create List -> Make Sce -> the player's reader: one row per point, every
// stub inside its travel, the autotune parameters put back.
TEST(MakeSceFrm, AMadeScenarioReadsBackInsideTheTravel) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  {
    TRvMdl mdl(CurrentSession());
    mdl.Model.TU_MdlDerivedData();
    TunerState().TravelMm = TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed();
    TMakeSceForm f(CurrentSession());
    f.rbRect->setChecked(true);
    f.edRstart->setText("0");
    f.edRstop->setText("100");
    f.edRstep->setText("50");
    f.edDwell->setText("x");  // bad: back to 500, named in the message
    f.bCreateRhoClick();
    ASSERT_EQ(dlg.MessageTexts().size(), 1u);
    EXPECT_NE(dlg.MessageTexts()[0].find(" - Dwell (x)"), std::string::npos);
    const uint16_t toler = TunerState().AtToler;
    f.bMakeSceClick();
    EXPECT_EQ(TunerState().AtToler, toler);
    const TSceRead r = ReadSceText(f.SceText());
    ASSERT_FALSE(r.Invalid);
    ASSERT_EQ(r.File.Pages.size(), 1u);
    // 13 grid points and the match; with Skip Matches the grid's own match
    // goes, the last one stays.
    EXPECT_EQ(r.File.Pages[0].Rows.size(), 13u);
    const double travel = TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed();
    ASSERT_GT(travel, 0);
    double moved = 0;
    for (const TSceRow& row : r.File.Pages[0].Rows) moved += row.S[0] + row.S[1] + row.S[2];
    EXPECT_GT(moved, 0);
    for (const TSceRow& row : r.File.Pages[0].Rows) {
      EXPECT_EQ(row.T, 500);
      for (double s : row.S) {
        EXPECT_GE(s, 0);
        EXPECT_LE(s, travel + 1e-9);
      }
    }
  }
  ResetTunerGlobals();
}

namespace {

std::string ReadAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// Save List and Load List keep the list as it stands (CR LF line ends);
// Cancel shows "No file", an empty memo or a binary file is refused.
TEST(MakeSceFrm, ListsSaveAndLoadBack) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  TMakeSceForm f(CurrentSession());
  EXPECT_EQ(f.FileLabel(), "No file");
  f.bSaveInClick();
  EXPECT_EQ(dlg.MessageTexts().back(), "No data to save - procedure aborted");
  const std::string list = "# GHz RFL_MAG RFL_DEG\n* INFO = bench\n2.45 0.5 90\nEnd";
  f.SetListText(list);
  const std::string path = home.Root() + "list.txt";
  dlg.QueueSaveFile(path);
  f.bSaveInClick();
  EXPECT_EQ(ReadAll(path), "# GHz RFL_MAG RFL_DEG\r\n* INFO = bench\r\n2.45 0.5 90\r\nEnd\r\n");
  EXPECT_EQ(f.RhoListFile(), path);
  f.bClrAllClick();
  EXPECT_EQ(f.ListText(), "");
  dlg.QueueOpenFile(path);
  f.bLoadClick();
  EXPECT_EQ(f.FileLabel(), path);
  EXPECT_EQ(RhoListLineCount(f.ListText()), 4);
  f.bInpToClipbClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), f.ListText());
  const std::string bin = home.Root() + "bin.txt";
  std::ofstream(bin, std::ios::binary) << std::string("\x01\x00\x02\n", 4);
  dlg.QueueOpenFile(bin);
  f.bLoadClick();
  EXPECT_EQ(dlg.MessageTexts().back(), "Not a text file - procedure aborted\r\n" + bin);
  EXPECT_EQ(f.FileLabel(), path);  // the list loaded before stays
  dlg.QueueOpenFile("");
  f.bLoadClick();
  EXPECT_EQ(f.FileLabel(), "No file");
  ResetTunerGlobals();
}

// A loaded list -> Make Sce -> Save Sce -> the player's reader; Add Sce puts
// the next list's rows on the same page; the list's errors are boxes with OK
// and Abort.
TEST(MakeSceFrm, ListsBecomeScenarioFilesThePlayerReads) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  TunerImage().SetTuIntMdl("TU9");
  TRvMdl mdl(CurrentSession());
  Forms().Set(TFormId::RvMdl, &mdl);
  // The drive as the tuner setup derives it.
  mdl.Model.TU_MdlDerivedData();
  TunerState().TravelMm = TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed();
  {
    TMakeSceForm f(CurrentSession());
    f.SetListText("x");
    f.bMakeSceClick();
    EXPECT_EQ(dlg.MessageTexts().back(),
              "Less than 2 lines in source file: Nlines=1\r\nConsult Help for correct file "
              "structure.\r\n\r\nProcedure aborted.");
    f.SetListText("! nothing\n2450 0 0\n");
    f.bMakeSceClick();
    EXPECT_EQ(dlg.MessageTexts().back(),
              "No valid data found.\r\nConsult Help for correct file structure.");
    const std::string list = home.Root() + "in.txt";
    std::ofstream(list) << "* INFO = ring\n# MHz RFL_MAG RFL_DEG\n2450 0.3 0\n2450 0.3 120\nEND\n";
    dlg.QueueOpenFile(list);
    f.bLoadClick();
    f.edDwell->setText("750");
    f.bMakeSceClick();
    const std::string sce = home.Root() + "made.sce";
    dlg.QueueSaveFile(sce);
    f.bSaveSceClick();
    EXPECT_EQ(f.ScePath(), sce);
    const std::string text = ReadAll(sce);
    EXPECT_EQ(text.rfind("[Scenario Info]\r\nSceInfo = TU9 V", 0), 0u) << text;
    EXPECT_NE(text.find(". Transf=NO. ring.\r\n[Page1]\r\n1\t=\t"), std::string::npos) << text;
    TSceRead r = ReadSceFile(sce);
    ASSERT_FALSE(r.Invalid);
    ASSERT_EQ(r.File.Pages.size(), 1u);
    ASSERT_EQ(r.File.Pages[0].Rows.size(), 2u);
    EXPECT_EQ(r.File.Pages[0].Rows[1].T, 750);
    EXPECT_EQ(r.File.Pages[0].Rows[1].Extra.substr(0, 12), "0.300\t120.00");
    // Two different coefficients need different stubs.
    const TSceRow& a = r.File.Pages[0].Rows[0];
    const TSceRow& b = r.File.Pages[0].Rows[1];
    EXPECT_GT(std::fabs(a.S[0] - b.S[0]) + std::fabs(a.S[1] - b.S[1]) + std::fabs(a.S[2] - b.S[2]), 0.1);

    // Add Sce: a count conflict answered with OK, the good block added.
    f.SetListText("# MHz RFL_RE RFL_IM\n2450 0,1 0\nEND\n# MHz RFL_RE RFL_IM\n2450 0.1 0.1\n");
    dlg.QueueMessage(mrOk);
    f.bMakeSceClick(true);
    dlg.QueueSaveFile(sce);
    f.bSaveSceClick();
    r = ReadSceFile(sce);
    ASSERT_EQ(r.File.Pages.size(), 1u);
    EXPECT_EQ(r.File.Pages[0].Rows.size(), 3u);
    EXPECT_NE(r.File.Info.find("ring. Add"), std::string::npos) << r.File.Info;
    const auto boxes = dlg.CallsOf(ScriptedDialogs::CallKind::Message);
    EXPECT_EQ(boxes.back().buttons, static_cast<unsigned>(mbOK | mbAbort));
    // Abort: nothing made, the scenario as it was.
    const std::string before = f.SceText();
    f.SetListText("# MHz\n# MHz RFL_RE RFL_IM\n2450 0.2 0.2\n");
    dlg.QueueMessage(mrAbort);
    f.bMakeSceClick(true);
    EXPECT_EQ(f.SceText(), before);
  }
  Forms().Set(TFormId::RvMdl, nullptr);
  ResetTunerGlobals();
}

// Section "MakeSce": the inputs, the trajectory and the switches come back;
// the size is limited.
TEST(MakeSceFrm, SetupSectionRoundTrip) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  IniFile ini(home.Root() + "s.ini");
  {
    TMakeSceForm f(CurrentSession());
    f.rbRect->setChecked(true);
    f.edRstop->setText("650");
    f.edDwell->setText("1200");
    f.cbSegment->setChecked(true);
    f.cbAddMatch->setChecked(false);
    f.resize(300, 100);
    f.WriteStp(ini);
  }
  EXPECT_EQ(ini.ReadString("MakeSce", "edRstop", ""), "650");
  EXPECT_EQ(ini.ReadInteger("MakeSce", "rgTrajectory", -1), 0);
  TMakeSceForm g(CurrentSession());
  g.ReadStp(ini);
  EXPECT_TRUE(g.rbRect->isChecked());
  EXPECT_EQ(g.edRstop->text().toStdString(), "650");
  EXPECT_EQ(g.edDwell->text().toStdString(), "1200");
  EXPECT_TRUE(g.cbSegment->isChecked());
  EXPECT_FALSE(g.cbAddMatch->isChecked());
  EXPECT_TRUE(g.edStartAngle->isEnabled());
  EXPECT_GE(g.width(), 640);
  EXPECT_GE(g.height(), 250);
  g.FrmCaption();
  EXPECT_EQ(g.windowTitle().toStdString(), "Create Scenario (Not Transformed)");
  g.setWindowTitle("x");
  emit CurrentSession().Events.BilinTransformChanged();
  EXPECT_EQ(g.windowTitle().toStdString(), "Create Scenario (Not Transformed)");
  ResetTunerGlobals();
}

// With the bilinear transform active the caption says so, the made
// scenario's info names the transform's file, and the stubs present the
// coefficient at the transform's input.
TEST(MakeSceFrm, TheActiveTransformIsNamedInTheCaptionAndTheInfo) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  TRvMdl mdl(CurrentSession());
  mdl.Model.TU_MdlDerivedData();
  TunerState().TravelMm = TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed();
  TMakeSceForm f(CurrentSession());
  f.SetListText("# MHz RFL_RE RFL_IM\n2450 0.1 0.2\n");
  f.bMakeSceClick();
  const TSceRow plain = ReadSceText(f.SceText()).File.Pages.at(0).Rows.at(0);
  TBilinTransf& bt = CurrentSession().Rz.BiTr();
  dlg.QueueOpenFile(std::string(RV_TEST_DATA_DIR) + "/sparam/atten.txt");
  dlg.QueueMessage(mrOk);
  bt.LoadAndConvert(bt.Path, home.Root());
  ASSERT_TRUE(bt.GetActive());
  emit CurrentSession().Events.BilinTransformChanged();
  EXPECT_EQ(f.windowTitle().toStdString(), "Create Scenario (Transformed)");
  f.bMakeSceClick();
  EXPECT_NE(f.SceText().find(". Transf=atten.txt. "), std::string::npos) << f.SceText();
  const TSceRow through = ReadSceText(f.SceText()).File.Pages.at(0).Rows.at(0);
  EXPECT_EQ(through.Extra, plain.Extra);  // the coefficient as listed
  EXPECT_GT(std::fabs(through.S[0] - plain.S[0]) + std::fabs(through.S[1] - plain.S[1]) +
                std::fabs(through.S[2] - plain.S[2]),
            0.01);
  bt.Clear();
  emit CurrentSession().Events.BilinTransformChanged();
  EXPECT_EQ(f.windowTitle().toStdString(), "Create Scenario (Not Transformed)");
  ResetTunerGlobals();
}
