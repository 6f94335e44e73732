// The device build as a new user meets it: no settings of any kind but a
// port-map line that makes the stand-in unit's pseudo-terminal a COM port.
// The program's own start-up opens the port, checks the server and starts
// the unit; Run fills the sweep with the stand-in's records, and when the
// stand-in goes silent the status bar says "COM Timeout".

#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/SessionAccess.h"
#include "common/DdePeer.h"
#include "common/TempHome.h"
#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "mainwin/MainForm.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/AppState.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "platform/AtomicFile.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/FileTransfer.h"
#include "shared/Format.h"
#include "shared/Framing.h"
#include "shared/Serial232.h"
#include "unitsim/UnitModel.h"
#include "unitsim/UnitSim.h"

namespace {

class RvEndToEndTest : public TempHomeTest {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Device);
    Reset();
    prevCommands_ = RzWinObj().Commands();
    unit_.SetRoot(home_.Root() + "unit");
    ASSERT_TRUE(unit_.Start()) << unit_.ErrorText();
    ASSERT_TRUE(UnitSim::WriteComPortsCfg(ProgramSettingsDir() + "ComPorts.cfg", "COM3",
                                          unit_.SlavePath(), "Ruvex stand-in"));
    RefreshComPortList();
    // What the program block does before it creates the main form.
    RzWinObj().SetCommands(&CurrentSession().Link());
  }
  void TearDown() override {
    form_.reset();
    T232Close(CurrentSession().Port());
    unit_.Stop();
    RzWinObj().SetCommands(prevCommands_);
    SetBuildKind(BuildKind::Simulation);
    RefreshComPortList();
    Reset();
    ResetApplicationState();  // a start-up that named or ended the program
  }
  static void Reset() {
    RzWinObj().LoadDefaults();
    RzWinObj().Skonci = RzWinObj().MaKoncit = RzWinObj().MozeKoncit = false;
    TunerState().Reset();
    TunerImage().LoadDefaults();
    UnitTables().Reset();
  }
  // Back to before the start-up: no form, the port closed, the stand-in
  // without faults in its first state.
  void StartAgain() {
    form_.reset();
    T232Close(CurrentSession().Port());
    Reset();
    unit_.ClearFaults();
    unit_.Model().Reset();
  }
  bool Received(uint8_t code, bool framed) const {
    const auto frames = unit_.Frames();
    return std::any_of(frames.begin(), frames.end(),
                       [&](const UnitFrame& f) { return f.Code == code && f.Framed == framed; });
  }

  UnitSim unit_;
  ScopedDialogs dlg_;
  std::unique_ptr<TForm1> form_;
  TUnitLink* prevCommands_ = nullptr;
};

TEST_F(RvEndToEndTest, NewUserStartsTheUnitMeasuresAndSeesTheLineGoSilent) {
  form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
  TForm1& f = *form_;

  // Started without a question: the port opened, the server fits.
  EXPECT_TRUE(dlg_.CallsOf(ScriptedDialogs::CallKind::Message).empty()) << dlg_.MessageTexts()[0];
  ASSERT_FALSE(f.AbortPgm);
  EXPECT_TRUE(f.SaveRzStpEnabled);
  EXPECT_TRUE(T232IsOpen(CurrentSession().Port()));
  EXPECT_EQ(T232PortName(CurrentSession().Port()), "COM3");
  EXPECT_EQ(FromQ(f.windowTitle()).rfind("Zentiro for RUVEX Analyzers (RS232) V ", 0), 0u);
  EXPECT_EQ(RzWinObj().SrvVerNum, unit_.Model().ServerVersion());
  EXPECT_EQ(unit_.Model().ChunkSize(), 1018);
  for (uint8_t code : {kCodeVersionWord, kCodeVersionText, kCodeFixPar, kCodeVarPar, kCodeRectif,
                       kCodePulsed, kCodeDevInfo})
    EXPECT_TRUE(Received(code, false)) << int(code);
  EXPECT_TRUE(Received(kCodeSig, true));
  // A new user's setup has the unit stopped and silent after the start-up.
  EXPECT_FALSE(unit_.Model().Running());
  EXPECT_FALSE(unit_.Model().Sending());

  if (f.AutoIniFile) f.LoadDisplStp(*f.AutoIniFile);
  f.show();

  // Run: the timer acts inside the loop's message processing.
  int phase = 0;
  int stored = 0;
  bool sawTimeout = false, unitRan = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (phase == 0 && RzWinObj().LastSwp().Count() >= 20) {
      unitRan = unit_.Model().Running() && unit_.Model().Sending();
      stored = RzWinObj().LastSwp().Count();
      unit_.Model().StopStream();  // the stand-in goes silent
      phase = 1;
    } else if (phase == 1 && f.StatusText(0) == "COM Timeout") {
      sawTimeout = true;
      phase = 2;
      f.miSweepClick();  // pause
    }
  });
  watch.start();
  QTimer::singleShot(30000, &f, [&] { f.RzStop1Click(); });  // never needed when all is well

  f.miSweepClick();
  watch.stop();

  EXPECT_TRUE(unitRan);
  EXPECT_GE(stored, 20);
  EXPECT_TRUE(RzWinObj().Res.je_rz);
  EXPECT_NEAR(RzWinObj().Res.FreD, unit_.Model().Load().FreqHz, 10);
  EXPECT_TRUE(sawTimeout);
  EXPECT_EQ(phase, 2);
  EXPECT_FALSE(f.IsSweeping());
  EXPECT_EQ(f.StatusText(0), "");  // cleared when the loop stopped
  // Pausing leaves the unit measuring.
  EXPECT_TRUE(unit_.Model().Running());

  // Closing saves the setup and the serial port setup.
  dlg_.QueueMessage(mrYes);
  EXPECT_TRUE(f.close());
  IniFile rs(ProgramSettingsDir() + "Rs232.stp");
  EXPECT_EQ(rs.ReadInteger("RS232 setup", "PortNum", -1), 2);
  EXPECT_EQ(rs.ReadInteger("RS232 setup", "BaudRate", -1), 115200);
}

// The start-up's decisions against the stand-in: the server version read
// from the line, the upload through the line file transfer and the restart,
// a full disk on the unit, and the identity error.
TEST_F(RvEndToEndTest, StartupDecisionsAgainstTheStandIn) {
  struct Row {
    const char* what;
    uint16_t version;
    bool idFail;
    bool diskFull;
    std::vector<int> answers;    // message boxes, in order
    bool upload;                 // a server file is chosen and confirmed
    std::string report;          // "": no transfer report
    std::string last;            // the last box
    bool ends;
  };
  const std::string pass =
      "ULMARO.EXE :   PASS\r\n\r\nRuvex will now be restarted.\r\nVaxilon will now terminate.";
  const Row rows[] = {
      {"older server, uploaded", 57, false, false, {mrYes, mrYes, mrOk, mrOk}, true, pass,
       "Server upload successful.\r\nVaxilon will now terminate.", true},
      {"older server, disk full", 57, false, true, {mrYes, mrYes, mrOk, mrOk}, true,
       "ULMARO.EXE :   FAIL (DISK FULL)",
       "Non-fatal RUVEX initialization fail.\r\nWARNING: Server Ulmaro.exe upload fail.", false},
      {"newer server, abort", 60, false, false, {mrAbort, mrOk, mrOk}, false, "",
       "Fatal error in RUVEX initialization process.\r\nVaxilon will now terminate.", true},
      {"identity error", 59, true, false, {mrOk}, false, "",
       "Ruvex Identity Error:\r\nRuv.mem or Tun.mem from another unit have been detected in "
       "RUVEX.\r\nOnly limited set of commands will be enabled.",
       false},
  };
  const std::string server(5000, 'S');
  const std::string serverPath = home_.Root() + "Ulmaro.exe";
  ASSERT_TRUE(WriteFile(serverPath, server));
  const std::string onUnit = home_.Root() + "unit/SRV/ULMARO.EXE";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    form_.reset();
    T232Close(CurrentSession().Port());
    Reset();
    std::filesystem::remove(onUnit);
    unit_.ClearFaults();
    unit_.Model().Reset();
    unit_.ClearReceived();
    unit_.Model().SetServerVersion(r.version);
    unit_.Model().SetIdFail(r.idFail);
    if (r.diskFull) unit_.AddFault(UnitFaultSpec(UnitFaultKind::DiskFull, kCodeBlockEnd));
    dlg_.ClearCalls();
    for (size_t i = 0; i < r.answers.size(); ++i) {
      dlg_.QueueMessage(r.answers[i]);
      if (i == 0 && r.upload) dlg_.QueueOpenFile(serverPath);
    }

    form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
    TForm1& f = *form_;

    const auto texts = dlg_.MessageTexts();
    ASSERT_EQ(texts.size(), r.answers.size());
    EXPECT_EQ(texts.back(), r.last);
    if (!r.report.empty()) {
      EXPECT_EQ(texts[2], "File Transfer Report:\r\n" + r.report);
    }
    EXPECT_EQ(f.AbortPgm, r.ends);
    EXPECT_EQ(f.SaveRzStpEnabled, !r.ends);
    const bool uploaded = r.upload && !r.diskFull;
    // The restart code is not answered: the stand-in counts it when it reads it.
    if (uploaded) {
      for (int i = 0; i < 100 && unit_.Model().ServerRestarts() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(unit_.Model().ServerRestarts(), uploaded ? 1 : 0);
    if (uploaded) {
      EXPECT_EQ(ReadFile(onUnit), server);
    }
    if (r.idFail) {
      const std::string caption = FromQ(f.windowTitle());
      const std::string mark = " - ID Error!";
      ASSERT_GT(caption.size(), mark.size());
      EXPECT_EQ(caption.substr(caption.size() - mark.size()), mark);
      EXPECT_EQ(f.Color(), 0x43B4F3);
      EXPECT_FALSE(f.Action("miAutoT")->isEnabled());
    }
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

// The serial port setup is written only when the setup is saved, through
// the atomic writer; a write that breaks off leaves the file as it was and
// says so.
TEST_F(RvEndToEndTest, SerialSetupIsWrittenOnlyWhenTheSetupIsSaved) {
  struct Row {
    const char* what;
    std::vector<int> answers;  // to the closing questions, in order
    bool interrupted;          // the write breaks off
    bool rewritten;
  };
  const Row rows[] = {
      {"No, then Abort", {mrNo, mrAbort}, false, false},
      {"Abort", {mrAbort}, false, false},
      {"Yes", {mrYes}, false, true},
      {"Yes, the write breaks off", {mrYes}, true, false},
  };
  const std::string stp = ProgramSettingsDir() + "Rs232.stp";
  const std::string old =
      "[RS232 setup]\r\nPortNum=2\r\nBaudRate=115200\r\n; the user's own line\r\n";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    form_.reset();
    T232Close(CurrentSession().Port());
    Reset();
    ASSERT_TRUE(WriteFile(stp, old));
    dlg_.ClearCalls();
    form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
    TForm1& f = *form_;
    ASSERT_FALSE(f.AbortPgm);
    ASSERT_TRUE(dlg_.MessageTexts().empty()) << dlg_.MessageTexts()[0];
    f.show();
    for (int a : r.answers) dlg_.QueueMessage(a);
    if (r.interrupted) {
      // The reports of the failed writes: the port setup and the setup file.
      dlg_.QueueMessage(mrOk);
      dlg_.QueueMessage(mrOk);
    }
    {
      std::optional<ScopedWriteInterruption> stop;
      if (r.interrupted) stop.emplace(12);
      if (r.answers.front() == mrNo) {
        EXPECT_FALSE(f.close());
        EXPECT_EQ(ReadFile(stp), old);  // not on a question that keeps the program
      }
      EXPECT_TRUE(f.close());
    }
    const std::string now = ReadFile(stp);
    if (r.rewritten) {
      EXPECT_EQ(now, T232SetupText(CurrentSession().Port()));
    } else {
      EXPECT_EQ(now, old);
    }
    const auto texts = dlg_.MessageTexts();
    const bool reported = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
      return t.rfind("The serial port setup could not be saved to\r\n", 0) == 0;
    });
    EXPECT_EQ(reported, r.interrupted);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

// A unit that stops answering its start and stop commands during the
// start-up: the user leaves in two answers, with Abort (the start-up ends) or
// with Ignore (the rest of the start-up fails quietly into one report).
TEST_F(RvEndToEndTest, SilentUnitAtStartupIsLeftInTwoAnswers) {
  struct Row {
    const char* what;
    int first;          // the answer to the first box
    const char* second;  // what the second box says (its start)
  };
  const Row rows[] = {
      {"Abort", mrAbort, "RS232 connection not detected.\r\nVaxilon will now terminate."},
      // The rest of the start-up fails without a box; the program ends with
      // what failed listed in one box.
      {"Ignore", mrIgnore, "Fatal error in RUVEX initialization process.\r\n"
                           "RUVEX Start/Stop command fail.\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    StartAgain();
    unit_.AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeRunStop, 100000));
    unit_.AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeRunStart, 100000));
    dlg_.ClearCalls();
    dlg_.QueueMessage(r.first);
    dlg_.QueueMessage(mrOk);

    form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
    TForm1& f = *form_;

    const auto boxes = dlg_.CallsOf(ScriptedDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.rfind("RUVEX Start/Stop command fail.", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].buttons & mbAbort, 0u);
    EXPECT_EQ(boxes[1].text.rfind(r.second, 0), 0u) << boxes[1].text;
    EXPECT_TRUE(f.AbortPgm);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

// A unit that passes the connection check and then stops answering its
// start and stop commands, either at once (the first box is that of one
// start/stop, while the unit's information is read) or from the stop of all
// units on (the box for all units): Abort in either box ends the start-up
// with what failed in its last box; after Ignore the rest of the start-up
// goes on without a box, and what failed comes in one box at its end.
TEST_F(RvEndToEndTest, UnitSilentAfterTheConnectionCheckIsLeftInTwoAnswers) {
  struct Row {
    const char* what;
    int after;           // the code after which the unit is silent
    int skip;            // start and stop commands still answered after it
    int answer;          // to the first box
    const char* second;  // what the second box says (its start)
  };
  const char* kTerminate = "RUVEX Start/Stop command fail.\r\nVaxilon will now terminate.";
  const char* kFatal = "Fatal error in RUVEX initialization process.\r\nRUVEX Start/Stop command fail.\r\n";
  // After the selection of the unit's information its start and stop are
  // put back; the stop of all units comes next.
  const Row rows[] = {
      {"one unit, Abort", EchoCode, 0, mrAbort, kTerminate},
      {"one unit, Ignore", EchoCode, 0, mrIgnore, kFatal},
      {"all units, Abort", kCodeDevInfoSelect, 1, mrAbort, kTerminate},
      {"all units, Ignore", kCodeDevInfoSelect, 1, mrIgnore, kFatal},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    StartAgain();
    for (uint8_t code : {kCodeRunStop, kCodeRunStart}) {
      UnitFaultSpec silent(UnitFaultKind::Silence, code, 100000, r.skip);
      silent.After = r.after;
      unit_.AddFault(silent);
    }
    dlg_.ClearCalls();
    dlg_.QueueMessage(r.answer);
    dlg_.QueueMessage(mrOk);

    form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
    const auto boxes = dlg_.CallsOf(ScriptedDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 2u) << boxes.back().text;
    const bool allUnits = r.after == kCodeDevInfoSelect;
    EXPECT_EQ(boxes[0].text, allUnits ? AllDevicesFailText("RUVEX Start/Stop command fail.")
                                       : DeviceStartStopFailText());
    EXPECT_EQ(boxes[0].buttons, mbAbortRetryIgnore);
    EXPECT_EQ(boxes[1].text.rfind(r.second, 0), 0u) << boxes[1].text;
    EXPECT_TRUE(form_->AbortPgm);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

// The device build hides the DDE switch, but a setup that has it on is kept:
// a client sees the stand-in's records as ten fields.
TEST_F(RvEndToEndTest, SetupSwitchesTheLiveValuesOnAndTheyCarryTenFields) {
  ASSERT_TRUE(WriteFile(ProgramSettingsDir() + TForm1::AutoIniFileName(),
                        "[RuvexForm]\r\nmiDdeOn=1\r\nDdeDelim=3\r\n"));
  form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
  TForm1& f = *form_;
  ASSERT_FALSE(f.AbortPgm);
  EXPECT_FALSE(f.Action("miDdeOn")->isVisible());
  EXPECT_TRUE(f.Action("miDdeOn")->isChecked());
  DdePeer client;
  ASSERT_TRUE(client.Connect(f.DdeSocketPath()));
  ASSERT_EQ(client.Ask("ADVISE RuvexDdeItem"), "ACK ADVISE");

  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (RzWinObj().LastSwp().Count() >= 10 && f.IsSweeping()) f.miSweepClick();
  });
  watch.start();
  QTimer::singleShot(30000, &f, [&] { f.RzStop1Click(); });  // never needed when all is well
  f.miSweepClick();
  watch.stop();

  std::optional<std::string> m, last;
  int updates = 0;
  while ((m = client.Receive(300))) {
    last = m;
    ++updates;
    const std::string text = m->substr(m->find('\n') + 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 10) << text;
  }
  EXPECT_GE(updates, 10);
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, "DATA RuvexDdeItem\n" + f.DdeStr);
  const std::string mhz = Fmt("%.3f", {unit_.Model().Load().FreqHz / 1e6});
  EXPECT_NE(f.DdeStr.find(";" + mhz + ";"), std::string::npos) << f.DdeStr << " " << mhz;
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
