// The communication, server, view and help commands of the main form in the
// device build against the stand-in unit: files sent to and fetched from the
// unit with their reports, the server switches that end the program, the
// main window colour, the visual styles and help.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPalette>
#include <QStyle>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/KeepVisualStyle.h"
#include "common/SessionAccess.h"
#include "device/Catalogue.h"
#include "device/RzWin.h"
#include "mainwin/MainForm.h"
#include "mainwin/StandInFormTest.h"
#include "platform/BuildKind.h"
#include "platform/ScriptedDialogs.h"
#include "shared/FileTransfer.h"
#include "unitsim/UnitModel.h"

namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::CallKind;
using MenuCommandTest = StandInFormTest;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SendReportLine, EachResultHasItsText) {
  const struct {
    int32_t result;
    const char* line;
  } rows[] = {{0, "A.CFG :   PASS"},
              {kStatusDiskFull, "A.CFG :   FAIL (DISK FULL)"},
              {139, "A.CFG :   Upload forbidden - use Zentiro"},
              {138, "A.CFG :   File rejected - Ruvex Identity Error"},
              {7, "A.CFG :   FAIL (7)"}};
  for (const auto& r : rows) EXPECT_EQ(SendReportLine("A.CFG", r.result), r.line);
}

// The device build sends a tuner memory file like any other; the simulation
// build refuses it and passes the others to its line, which carries nothing.
TEST_F(MenuCommandTest, SendToRuvexTunMemPerBuild) {
  const std::string dir = home_.Root() + "src files/";
  WriteAll(dir + "Ruv.cfg", "cfg bytes\r\n");
  WriteAll(dir + "TunA.mem", std::string(300, 'm'));
  WriteAll(dir + "Tun.mem", std::string(3600, 't'));
  const std::string root = home_.Root() + "unit";
  const struct {
    BuildKind build;
    const char* tunMemLine;
  } rows[] = {
      {BuildKind::Device, "TUN.MEM :   PASS"},
      {BuildKind::Simulation, "TUN.MEM :   Upload forbidden - use Zentiro"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tunMemLine);
    const bool device = r.build == BuildKind::Device;
    fs::remove_all(root + "/SRV");
    fs::create_directories(root + "/SRV");
    SetBuildKind(r.build);
    dlg_.ClearCalls();
    unit_.ClearReceived();
    dlg_.QueueOpenFiles({dir + "Ruv.cfg", dir + "Tun.mem", dir + "TunA.mem"});
    dlg_.QueueMessage(mrOk);  // the report
    form_->miSendToRuvexClick();
    const auto texts = dlg_.MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), std::string("File Transfer Report:\r\nRUV.CFG :   PASS\r\n") + r.tunMemLine +
                                "\r\nTUNA.MEM :   PASS");
    auto onUnit = [&](const char* path) { return ReadAll(UnitSim::MapUnitPath(root, path)); };
    EXPECT_EQ(onUnit("C:\\SRV\\RUV.CFG"), device ? "cfg bytes\r\n" : "");
    EXPECT_EQ(onUnit("C:\\SRV\\TUNA.MEM"), device ? std::string(300, 'm') : "");
    EXPECT_EQ(onUnit("C:\\SRV\\TUN.MEM"), device ? std::string(3600, 't') : "");
    if (!device) {
      EXPECT_TRUE(unit_.Frames().empty());
    }
    EXPECT_EQ(form_->StatusText(0), "");
    EXPECT_FALSE(dlg_.Unexpected());
  }
  SetBuildKind(BuildKind::Device);
}

// A unit that fails during a send: each file's report line, the files the
// unit holds afterwards, and the unit back in the run state it had before.
TEST_F(MenuCommandTest, SendToRuvexAgainstAFailingUnit) {
  TFileTransferTimes& times = form_->Session().Port().TransferTimes;
  const TFileTransferTimes saved = times;
  times.StatusMs = 300;
  const std::string dir = home_.Root() + "src files/";
  for (const char* f : {"A.CFG", "B.CFG", "C.CFG"}) WriteAll(dir + f, std::string(3000, f[0]));
  const std::string root = home_.Root() + "unit";
  // The unit is stopped; one that restarts by itself comes up running.
  TVarPar var = unit_.Model().VarPar();
  var.AutoRun = 1;
  unit_.Model().SetVarPar(var);
  ASSERT_FALSE(unit_.Model().Running());
  // Blocks of 1018 bytes: three per file, A's are the first three.
  const struct {
    const char* name;
    UnitFaultSpec fault;
    const char* lines;
    uintmax_t sizeA, sizeB, sizeC;  // on the unit; 0: absent or empty
  } rows[] = {
      {"disk full in B: C is not sent", UnitFaultSpec(UnitFaultKind::DiskFull, 23, 1, 3),
       "A.CFG :   PASS\r\nB.CFG :   FAIL (DISK FULL)\r\nC.CFG :   FAIL (DISK FULL)", 3000, 0, 0},
      {"a block of B asked for three times", UnitFaultSpec(UnitFaultKind::Resend, 23, 3, 4),
       "A.CFG :   PASS\r\nB.CFG :   FAIL (8)\r\nC.CFG :   PASS", 3000, 1018, 3000},
      {"silent at the end of B", UnitFaultSpec(UnitFaultKind::Silence, 24, 1, 1),
       "A.CFG :   PASS\r\nB.CFG :   FAIL (7)\r\nC.CFG :   PASS", 3000, 3000, 3000},
      {"restarts unasked in B", UnitFaultSpec(UnitFaultKind::Restart, 23, 1, 4),
       "A.CFG :   PASS\r\nB.CFG :   FAIL (8)\r\nC.CFG :   PASS", 3000, 1018, 3000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove_all(root + "/SRV");
    fs::create_directories(root + "/SRV");
    unit_.ClearFaults();
    unit_.AddFault(r.fault);
    dlg_.ClearCalls();
    dlg_.QueueOpenFiles({dir + "A.CFG", dir + "B.CFG", dir + "C.CFG"});
    dlg_.QueueMessage(mrOk);  // the report
    form_->miSendToRuvexClick();
    ASSERT_FALSE(dlg_.MessageTexts().empty());
    EXPECT_EQ(dlg_.MessageTexts().back(), std::string("File Transfer Report:\r\n") + r.lines);
    auto size = [&](const char* name) {
      std::error_code ec;
      const uintmax_t n = fs::file_size(UnitSim::MapUnitPath(root, std::string("C:\\SRV\\") + name), ec);
      return ec ? 0 : n;
    };
    EXPECT_EQ(size("A.CFG"), r.sizeA);
    EXPECT_EQ(size("B.CFG"), r.sizeB);
    EXPECT_EQ(size("C.CFG"), r.sizeC);
    EXPECT_FALSE(unit_.Model().Running());
    EXPECT_EQ(form_->StatusText(0), "");
    EXPECT_FALSE(dlg_.Unexpected());
  }
  unit_.ClearFaults();
  times = saved;
}

// A unit that fails while the program loads a file from it: the message,
// the local file as it was unless the transfer completed, and the unit back
// in its run state.
TEST_F(MenuCommandTest, LoadFromRuvexAgainstAFailingUnit) {
  TFileTransferTimes& times = form_->Session().Port().TransferTimes;
  const TFileTransferTimes saved = times;
  times.StatusMs = 300;
  times.SilenceMs = 400;
  const std::string root = home_.Root() + "unit";
  const std::string onUnit(2500, 'u');  // three blocks
  WriteAll(UnitSim::MapUnitPath(root, "c:\\srv\\Ruv.cfg"), onUnit);
  const std::string target = form_->UserDir + "Ruv.cfg";
  TVarPar var = unit_.Model().VarPar();
  var.AutoRun = 1;  // a unit that restarts by itself comes up running
  unit_.Model().SetVarPar(var);
  ASSERT_FALSE(unit_.Model().Running());
  const struct {
    const char* name;
    UnitFaultSpec fault;
    bool ok;
  } rows[] = {
      {"a block with a bad sum three times, the fourth good",
       UnitFaultSpec(UnitFaultKind::BadChecksum, 27, 3, 1), true},
      {"a block with a bad sum four times", UnitFaultSpec(UnitFaultKind::BadChecksum, 27, 4, 1), false},
      {"the unit restarts instead of sending", UnitFaultSpec(UnitFaultKind::Restart, 27), false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    WriteAll(target, "the local file");
    unit_.ClearFaults();
    unit_.AddFault(r.fault);
    dlg_.ClearCalls();
    dlg_.QueueSaveFile(target);
    dlg_.QueueMessage(mrOk);
    form_->miLoadFromRuvexClick();
    ASSERT_FALSE(dlg_.MessageTexts().empty());
    const std::string shown = dlg_.MessageTexts().back();
    if (r.ok) {
      EXPECT_EQ(shown, "Ruv.cfg transfer OK");
      EXPECT_EQ(ReadAll(target), onUnit);
    } else {
      EXPECT_EQ(shown.rfind("Ruv.cfg transfer FAIL:  RS232 error ", 0), 0u) << shown;
      EXPECT_EQ(ReadAll(target), "the local file");
    }
    EXPECT_FALSE(unit_.Model().Running());
    EXPECT_FALSE(dlg_.Unexpected());
  }
  unit_.ClearFaults();
  times = saved;
}

TEST_F(MenuCommandTest, SendToRuvexCancelAndAutoexecQuestion) {
  dlg_.QueueOpenFiles({});
  dlg_.QueueMessage(mrOk);
  form_->miSendToRuvexClick();
  EXPECT_EQ(dlg_.MessageTexts().back(), "No files selected - operation cancelled");

  const std::string path = home_.Root() + "autoexec.bat";
  WriteAll(path, "rem");
  dlg_.ClearCalls();
  dlg_.QueueOpenFiles({path});
  dlg_.QueueMessage(mrNo);
  form_->miSendToRuvexClick();
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_NE(dlg_.MessageTexts()[0].find("Are you sure you wish to send  "), std::string::npos);
  EXPECT_TRUE(unit_.Frames().empty());

  // A file in a folder whose name holds "CONFIG.SYS": the device build asks
  // by the path, the simulation build by the file's name only.
  const std::string inFolder = home_.Root() + "config.sys.old/Ruv.cfg";
  WriteAll(inFolder, "cfg");
  for (BuildKind b : {BuildKind::Device, BuildKind::Simulation}) {
    SetBuildKind(b);
    dlg_.ClearCalls();
    dlg_.QueueOpenFiles({inFolder});
    if (b == BuildKind::Device) {
      dlg_.QueueMessage(mrNo);
    } else {
      dlg_.QueueMessage(mrOk);  // the report
    }
    form_->miSendToRuvexClick();
    ASSERT_FALSE(dlg_.MessageTexts().empty());
    EXPECT_EQ(dlg_.MessageTexts()[0].rfind("Are you sure you wish to send  ", 0) == 0,
              b == BuildKind::Device);
    EXPECT_FALSE(dlg_.Unexpected());
  }
  SetBuildKind(BuildKind::Device);
}

TEST_F(MenuCommandTest, LoadFromRuvexFetchesTheChosenFile) {
  const std::string root = home_.Root() + "unit";
  WriteAll(UnitSim::MapUnitPath(root, "c:\\srv\\Ruv.cfg"), "unit config\r\n");
  const std::string target = form_->UserDir + "Ruv.cfg";
  dlg_.QueueSaveFile(target);
  dlg_.QueueMessage(mrOk);
  form_->miLoadFromRuvexClick();
  EXPECT_EQ(dlg_.MessageTexts().back(), "Ruv.cfg transfer OK");
  EXPECT_EQ(ReadAll(target), "unit config\r\n");

  // A file the unit does not have.
  dlg_.ClearCalls();
  dlg_.QueueSaveFile(form_->UserDir + "Can.cfg");
  dlg_.QueueMessage(mrOk);
  form_->miLoadFromRuvexClick();
  EXPECT_EQ(dlg_.MessageTexts().back().rfind("Can.cfg transfer FAIL:  RS232 error ", 0), 0u)
      << dlg_.MessageTexts().back();

  // Cancel asks nothing more.
  dlg_.ClearCalls();
  dlg_.QueueSaveFile("");
  form_->miLoadFromRuvexClick();
  EXPECT_TRUE(dlg_.MessageTexts().empty());
}

TEST_F(MenuCommandTest, ServerCommandsSendTheirCodeAndEndTheProgram) {
  struct Row {
    void (TForm1::*handler)();
    int answer;
    bool framed;
    uint8_t code;
    const char* text;  // framed text
    bool terminates;
  };
  const Row rows[] = {
      {&TForm1::miStopSrvClick, mrNo, false, 0, "", false},
      {&TForm1::miStopSrvClick, mrYes, false, kCodeServerStop, "", false},
      {&TForm1::miRstSrvClick, mrYes, false, kCodeServer, "", false},
  };
  for (const Row& r : rows) {
    unit_.ClearReceived();
    dlg_.ClearCalls();
    dlg_.QueueMessage(r.answer);
    (form_.get()->*r.handler)();
    if (r.code == 0) {
      EXPECT_TRUE(unit_.Frames().empty());
      continue;
    }
    ASSERT_TRUE(unit_.WaitFrames(1, 3000));
    EXPECT_EQ(unit_.Frames().back().Code, r.code);
    EXPECT_EQ(unit_.Frames().back().Framed, r.framed);
  }
  // Cancel leaves everything; OK restarts in the chosen mode and ends.
  unit_.ClearReceived();
  dlg_.QueueMessage(mrCancel);
  form_->miStartServerClick("RS232", 'a');
  EXPECT_TRUE(unit_.Frames().empty());
  EXPECT_FALSE(form_->MustTerminate);

  form_->show();
  unit_.ClearReceived();
  dlg_.ClearCalls();
  dlg_.QueueMessage(mrOk);  // the restart confirmation
  dlg_.QueueMessage(mrAbort);  // the closing note: without saving
  form_->miStartServerClick("CAN Bus", 'b');
  EXPECT_TRUE(form_->MustTerminate);
  ASSERT_TRUE(unit_.WaitFrames(1, 3000));
  const UnitFrame f = unit_.Frames().back();
  EXPECT_TRUE(f.Framed);
  EXPECT_EQ(f.Code, kCodeServer);
  EXPECT_EQ(std::string(f.Data.begin(), f.Data.end()), "RSS 98\r\n");
  const auto texts = dlg_.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("restarted in CAN Bus mode."), std::string::npos);
  EXPECT_EQ(texts[1].rfind("Terminating ", 0), 0u);
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(MenuCommandTest, ComPortAndCanBusRows) {
  EXPECT_TRUE(form_->Action("miComPort")->isEnabled());
  EXPECT_FALSE(form_->Action("miCanBus")->isEnabled());
}

TEST_F(MenuCommandTest, HelpOpensItsContents) {
  form_->Action("miHelp")->trigger();
  EXPECT_EQ(dlg_.HelpTopics(), std::vector<int>{0});
}

class SimMenuTest : public TempHomeTest {
 protected:
  ScopedDialogs dlg_;
};

TEST_F(SimMenuTest, FormColourTakesTheChosenColourAndCancelKeepsIt) {
  TForm1 f(CurrentSession());
  const TColor before = f.Color();
  dlg_.QueueColorCancel();
  f.miFormColorClick();
  EXPECT_EQ(f.Color(), before);
  dlg_.QueueColor(0x123456);  // RGB
  f.miFormColorClick();
  EXPECT_EQ(f.Color(), 0x563412);  // BGR as the setup keeps it
  EXPECT_EQ(f.BkgColor, 0x563412);
  EXPECT_EQ(dlg_.PendingAnswers(), 0u);
  // Not under the identity error.
  RzWinObj().IdFail = true;
  dlg_.ClearCalls();
  f.miFormColorClick();
  EXPECT_TRUE(dlg_.Calls().empty());
  RzWinObj().IdFail = false;
}

// Each style item gives the program its look and carries the only check
// mark; the main window's own colour stays.
TEST_F(SimMenuTest, StyleItemsApplyTheirStyle) {
  KeepVisualStyle keep;
  TForm1 f(CurrentSession());
  const QBrush workspace = f.findChild<QMdiArea*>()->background();
  const struct {
    const char* item;
    const char* qtStyle;
    bool dark;
  } rows[] = {{"miStyleSlate", "fusion", true},
              {"miStyleIceberg", "fusion", false},
              {"miStyleDflt", "windows", false},
              {"miStyleWin10", "fusion", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    QAction* a = f.Action(r.item);
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), r.qtStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5, r.dark);
    for (const auto& other : rows) EXPECT_EQ(f.Action(other.item)->isChecked(), other.item == r.item);
    EXPECT_EQ(f.findChild<QMdiArea*>()->background(), workspace);
  }
}

TEST_F(MenuCommandTest, FormColourDoesNothingInTheDeviceBuild) {
  form_->miFormColorClick();
  EXPECT_TRUE(dlg_.Calls().empty());
}

}  // namespace
