// The transfer tool's buttons, file list and guided reinstallation against
// the stand-in's download server, the questions answered by the scripted
// dialogs service.
#include "DloadTestUtil.h"
#include "transfer/ErrTexts.h"

using namespace xf;
using Fault = DownloadSim::Fault;
using FK = DownloadSim::FaultKind;
using Mode = DownloadSim::Mode;

namespace {

class DloadCtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link_.Ok()) << link_.Error();
    StoreResultTexts();
    ctl_.Connected = true;
  }
  DownloadSim& Unit() { return link_.Unit(); }
  std::vector<std::string> Texts() const { return dlg_.MessageTexts(); }
  std::string Unit(const std::string& rel) { return ReadFile(link_.UnitRoot() + rel); }
  void List(const std::string& text) { link_.Plenmo("FILELIST.TXT", text); }

  DloadLink link_;
  RecordingUi ui_;
  HookedDialogs dlg_;
  TDloadCtl ctl_{link_.Port(), ui_};
};

const char* const kTail = "You can terminate this program if you wish.";

}  // namespace

TEST(DloadFileList, LinesAndEntries) {
  const TFileList l = ParseFileList(
      "[Ruvex Reinstallation Filelist]\r\n"
      "; comment\r\n"
      "\r\n"
      "  ULMARO.EXE = C:\\SRV\\ULMARO.EXE  \r\n"
      "tun.mem=C:\\SRV\\TUN.MEM+Motors\n"
      "..=C:\\SRV\\X\r\n"
      "..\\..\\secret=C:\\SRV\\S\r\n"
      "/etc/passwd=C:\\SRV\\P\r\n"
      "C:x.cfg=C:\\SRV\\X\r\n"
      "noequals\r\n"
      "EMPTY.CFG=\r\n"
      "A+B.CFG=C:\\SRV\\A+B.CFG");
  struct Want {
    const char *src, *target;
    bool valid;
  };
  const Want want[] = {
      {"ULMARO.EXE", "C:\\SRV\\ULMARO.EXE", true}, {"tun.mem", "C:\\SRV\\TUN.MEM", true},
      {"..", "C:\\SRV\\X", false},                  {"..\\..\\secret", "C:\\SRV\\S", false},
      {"/etc/passwd", "C:\\SRV\\P", false},         {"C:x.cfg", "C:\\SRV\\X", false},
      {"noequals", "", false},                      {"EMPTY.CFG", "", false},
      {"A+B.CFG", "C:\\SRV\\A+B.CFG", true},
  };
  ASSERT_EQ(l.Entries.size(), std::size(want));
  for (size_t i = 0; i < l.Entries.size(); ++i) {
    EXPECT_EQ(l.Entries[i].Source, want[i].src) << i;
    EXPECT_EQ(l.Entries[i].Target, want[i].target) << i;
    EXPECT_EQ(l.Entries[i].Valid, want[i].valid) << i;
  }
  EXPECT_TRUE(l.Motors);
  EXPECT_FALSE(ParseFileList("TUN.MEM=C:\\SRV\\TUN.MEM+keep\r\n").Motors);
  EXPECT_FALSE(ParseFileList("X.CFG=C:\\SRV\\X+MOTORS\r\n").Motors);  // only on a TUN.MEM line
  EXPECT_TRUE(ParseFileList("").Entries.empty());
}

TEST_F(DloadCtlTest, SendChosenFilesWithTheirTargetsAndReport) {
  const std::string a = link_.Plenmo("a.cfg", "alpha");
  const std::string auto_ = link_.Plenmo("autoexec.bat", "@echo off\r\n");
  const std::string cfg = link_.Plenmo("CONFIG.SYS", "FILES=20\r\n");
  dlg_.QueueOpenFiles({a, auto_, cfg});
  dlg_.QueueMessage(mrYes);  // sure to send autoexec.bat?
  dlg_.QueueMessage(mrOk);
  ctl_.bRunDloadClick();
  const std::vector<std::string> want = {
      "Are you sure you wish to send  autoexec.bat?",
      "File Transfer Report:\r\nC:\\SRV\\a.cfg :   PASS\r\nC:\\AUTOEXEC.BAT :   PASS\r\n"
      "C:\\CONFIG.SYS :   PASS"};
  EXPECT_EQ(Texts(), want);
  EXPECT_EQ(Unit("SRV/a.cfg"), "alpha");
  EXPECT_EQ(Unit("AUTOEXEC.BAT"), "@echo off\r\n");
  EXPECT_EQ(Unit("CONFIG.SYS"), "FILES=20\r\n");
  const auto calls = dlg_.CallsOf(ScriptedDialogs::CallKind::OpenFile);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Send Files Down: Select all source files");
  EXPECT_EQ(calls[0].inputText, XfermatDir());
  ASSERT_GE(ui_.Panels.size(), 3u);
  EXPECT_EQ(ui_.Panels[1], std::make_pair(std::string("WAIT"),
                                          std::string("Sending (2 of 3) : C:\\AUTOEXEC.BAT")));
  EXPECT_EQ(ui_.Panels.back(), std::make_pair(std::string(), std::string()));
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(DloadCtlTest, SendStopsOnRefusalsAndDiskFull) {
  const std::string a = link_.Plenmo("A.CFG", std::string(300, 'a'));
  const std::string b = link_.Plenmo("B.CFG", "b");
  const std::string c = link_.Plenmo("C.CFG", "c");
  // Nothing chosen.
  dlg_.QueueOpenFiles({});
  ctl_.bRunDloadClick();
  // No to autoexec.bat ends before anything is sent.
  dlg_.QueueOpenFiles({b, link_.Plenmo("AUTOEXEC.BAT", "x")});
  dlg_.QueueMessage(mrNo);
  ctl_.bRunDloadClick();
  EXPECT_TRUE(Unit().Events().empty());
  // The disk fills up with the second file: the third is not sent.
  Unit().SetDiskCapacity(300);
  dlg_.QueueOpenFiles({a, b, c});
  ctl_.bRunDloadClick();
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "No files selected");
  EXPECT_EQ(texts[1], "Are you sure you wish to send  AUTOEXEC.BAT?");
  EXPECT_EQ(texts[2], "File Transfer Report:\r\nC:\\SRV\\A.CFG :   PASS\r\nC:\\SRV\\B.CFG :   FAIL (DISK FULL)");
  EXPECT_EQ(CountOf(Unit().Events(), "22 C:\\SRV\\C.CFG"), 0);
  EXPECT_EQ(ctl_.LastResult, trDiskFull);
}

TEST_F(DloadCtlTest, NotConnectedSendAsksForThePortFirst) {
  ctl_.Connected = false;
  ui_.ComAnswer = false;
  ctl_.bRunDloadClick();
  EXPECT_EQ(ui_.ComDialogs, 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Communication test failed!"});
  EXPECT_TRUE(dlg_.CallsOf(ScriptedDialogs::CallKind::OpenFile).empty());
}

TEST_F(DloadCtlTest, MotorsReprogrammedAfterTheSendWhenAsked) {
  const std::string tun = link_.Plenmo("TUN.MEM", std::string(3600, '\x80'));
  Unit().SetMotorResults({0, 1, 0});
  ctl_.MotorsChecked = true;
  dlg_.QueueOpenFiles({tun});
  dlg_.QueueMessage(mrYes);
  ctl_.bRunDloadClick();
  const std::vector<std::string> want = {
      "Are you sure you wish to reprogram motors?",
      "File Transfer Report:\r\nC:\\SRV\\TUN.MEM :   PASS",
      "Reprogram Motors Results:\r\n   Parameters: OK\r\n   Zero Steps: Fail\r\n   Init Data : OK"};
  EXPECT_EQ(Texts(), want);
  EXPECT_FALSE(ctl_.MotorsChecked);
  EXPECT_EQ(Unit("SRV/TUN.MEM"), std::string(3600, '\x80'));

  // A unit that does not answer the command.
  dlg_.ClearCalls();
  Unit().AddFault(Fault{FK::Silent, 66, 1, 0, 0, {}});
  EXPECT_FALSE(ctl_.ReprogramMotors());
  EXPECT_EQ(Texts(), std::vector<std::string>{"Reprogram Motors command fail !"});
}

TEST_F(DloadCtlTest, StopRestartAndChunkSizeButtons) {
  Unit().SetMode(Mode::Measuring);
  dlg_.QueueMessage(mrYes);  // new server
  ctl_.bStopRzSrvClick();
  EXPECT_TRUE(ctl_.NewServer);
  ASSERT_TRUE(Unit().WaitEvents(11, 2000));
  EXPECT_EQ(Unit().CurrentMode(), Mode::Download);
  EXPECT_EQ(CountOf(Unit().Events(), "34"), 10);
  // The first switched; the repeats came while the unit was restarting.
  EXPECT_EQ(CountOf(Unit().Events(), "STOP->Download"), 1);
  EXPECT_EQ(CountOf(Unit().Events(), "34->Measuring"), 0);
  EXPECT_EQ(ui_.Pauses, std::vector<int>(10, 200));
  Unit().SetSwitchMs(0);

  dlg_.QueueMessage(mrNo);
  ctl_.bRestartClick();
  dlg_.QueueMessage(mrYes);
  ctl_.bRestartClick();
  ASSERT_TRUE(Unit().WaitEvents(1, 2000));
  Unit().WaitEvents(100, 100);
  EXPECT_EQ(Unit().Restarts(), 1);

  Unit().SetMode(Mode::Download);
  dlg_.QueueInput("abc");  // not a number: beep, asked again
  dlg_.QueueInput("99999");
  ctl_.bChunkSizeClick();
  EXPECT_EQ(ctl_.Sender().ChunkSize(), kMaxChunkSize);
  EXPECT_EQ(Unit().ChunkSize(), kMaxChunkSize);
  EXPECT_EQ(ctl_.LastResult, trOk);
  const std::vector<std::string> prompts = dlg_.InputPrompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Chunk size (1 to 16368) :");
  EXPECT_EQ(dlg_.BeepCount(), 1);
  const std::vector<std::string> want = {
      "Is this NEW Ruvex version:\r\n   -  Server V 31 and more \r\n   -  Windows program V "
      "3.x.y.z\r\n\r\n(In case of doubt try New, then Old)?",
      "Terminate Download server and restart Ruvex server?",
      "Terminate Download server and restart Ruvex server?"};
  EXPECT_EQ(Texts(), want);
}

TEST_F(DloadCtlTest, OldServerStopFindsTheDownloadServerOrGivesUp) {
  Unit().SetServer(DownloadSim::Server::Old);
  Unit().SetMode(Mode::Measuring);
  ctl_.NewServer = false;
  EXPECT_TRUE(ctl_.StopDevice());
  ASSERT_TRUE(Unit().WaitEvents(1, 1000));
  Unit().WaitEvents(1000, 100);
  const std::vector<std::string> ev = Unit().Events();
  EXPECT_EQ(CountOf(ev, "34"), 10);        // an old server does not stop on 34
  EXPECT_EQ(CountOf(ev, "18"), 10);
  EXPECT_EQ(CountOf(ev, "STOP->Download"), 1);
  EXPECT_EQ(CountOf(ev, "SET !STOP"), 1);
  EXPECT_EQ(ev.back(), "END");
  EXPECT_TRUE(std::find(ui_.Panels.begin(), ui_.Panels.end(),
                        std::make_pair(std::string("WAIT"), std::string("Communication established..."))) !=
              ui_.Panels.end());
  EXPECT_FALSE(dlg_.NoteShown(NoteKind::Wait));
  EXPECT_EQ(ui_.Panels.back(), std::make_pair(std::string(), std::string()));
  EXPECT_TRUE(Texts().empty());

  // The download server never answers: the user is asked, and gives up.
  Unit().SetMode(Mode::Measuring);
  Unit().SetHandshakeIgnores(1000);
  Unit().SetSwitchMs(0);
  ui_.CancelAfter = 0;  // the search is cancelled at once
  dlg_.QueueMessage(mrRetry);
  dlg_.QueueMessage(mrCancel);
  EXPECT_FALSE(ctl_.StopDevice());
  EXPECT_EQ(Texts(), std::vector<std::string>(
                         2, "RS232 connection with Ruvex could not be established.\r\nRetry?"));
  EXPECT_TRUE(IsOpen(link_.Port()));
  EXPECT_EQ(PortName(link_.Port()), "COM7");
}

TEST_F(DloadCtlTest, FileListRoundsWithAFailingEntry) {
  link_.Plenmo("A.CFG", "a");
  link_.Plenmo("b.cfg", "b");
  List("[Ruvex Reinstallation Filelist]\r\n"
       "A.CFG=C:\\SRV\\A.CFG\r\n"
       "B.CFG=C:\\SRV\\B.CFG\r\n"
       "GONE.CFG=C:\\SRV\\GONE.CFG\r\n"
       "..\\..\\..\\etc\\passwd=C:\\SRV\\P\r\n");
  // The unit refuses B's path once: the second round sends B alone.
  Unit().AddFault(Fault{FK::Reply, 22, 1, 1, 13, {}});
  dlg_.QueueMessage(mrOk);
  dlg_.QueueMessage(mrYes);
  bool motors = true;
  EXPECT_FALSE(ctl_.TransferFileList(motors));  // the missing and the invalid entry
  EXPECT_FALSE(motors);
  const std::vector<std::string> want = {
      "File Transfer Report:\r\n..\\..\\..\\etc\\passwd :   Invalid file list entry\r\n"
      "A.CFG :   PASS\r\nB.CFG :   FAIL (Target path not found)\r\nGONE.CFG :   Source file not found",
      "Transfer of some files failed.\r\nRetry?",
      "File Transfer Report:\r\nB.CFG :   PASS"};
  EXPECT_EQ(Texts(), want);
  EXPECT_EQ(Unit("SRV/B.CFG"), "b");
  EXPECT_EQ(ui_.Panels[0].second, "Sending files down: (1 of 3) : A.CFG");
  EXPECT_EQ(CountOf(Unit().Events(), "22 C:\\SRV\\P"), 0);
  EXPECT_EQ(CountOf(Unit().Events(), "40 256"), 1);  // once for the run
}

TEST_F(DloadCtlTest, FileListEndsWhenTheServerDiskIsFull) {
  link_.Plenmo("A.CFG", std::string(100, 'a'));
  link_.Plenmo("B.CFG", "b");
  List("A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\NOPE\\B.CFG\r\n");
  Unit().SetDiskCapacity(10);
  dlg_.QueueMessage(mrOk);
  dlg_.QueueMessage(mrOk);
  bool motors = false;
  EXPECT_FALSE(ctl_.TransferFileList(motors));
  const std::vector<std::string> want = {"File Transfer Report:\r\nA.CFG :   FAIL (Server disk full)",
                                         "Server flash memory full - transfer aborted"};
  EXPECT_EQ(Texts(), want);
  EXPECT_EQ(CountOf(Unit().Events(), "22 C:\\NOPE\\B.CFG"), 0);
}

TEST_F(DloadCtlTest, FileListBadInput) {
  struct Case {
    const char* name;
    std::string list;  // "" with create false: no list at all
    bool create;
    std::string firstText;
  };
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "F" + std::to_string(i) + ".CFG=C:\\SRV\\F.CFG\r\n";
  const Case cases[] = {
      {"missing", "", false, "File list not found:\r\n"},
      {"empty", "", true, "No file to transfer found in file list:\r\n"},
      {"comments only", "[x]\r\n;y\r\n\r\n", true, "No file to transfer found in file list:\r\n"},
      {"binary", std::string("\x00\x01\x80\xff=\x80\r\n\x1b[2J\n", 12), true,
       "File Transfer Report:\r\n"},
      {"1e5 missing sources", big, true, "File Transfer Report:\r\nF0.CFG :   Source file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink((PlenmoDir() + "FILELIST.TXT").c_str());
    if (c.create) List(c.list);
    dlg_.ClearCalls();
    bool motors = false;
    EXPECT_FALSE(ctl_.TransferFileList(motors));
    const std::vector<std::string> t = Texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].substr(0, c.firstText.size()), c.firstText);
    EXPECT_TRUE(IsOpen(link_.Port()));
  }
  // The long report is cut to what a box can show.
  const std::string last = Texts()[0];
  EXPECT_NE(last.find("\r\n... 99800 more"), std::string::npos);
}

TEST_F(DloadCtlTest, ReinstallOverRs232WithMotors) {
  link_.Plenmo("ULMARO.EXE", std::string(2000, 'u'));
  link_.Plenmo("TUN.MEM", std::string(3600, 't'));
  List("ULMARO.EXE=C:\\SRV\\ULMARO.EXE\r\nTUN.MEM=C:\\SRV\\TUN.MEM+MOTORS\r\n");
  Unit().SetMode(Mode::Measuring);
  ctl_.Connected = false;
  // The person reboots the unit before answering the motor message.
  dlg_.OnMessage("Next, motors must be reprogrammed", [this] { Unit().Reboot(); });
  for (int r : {mrNo, mrOk, mrOk, mrYes, mrOk, mrOk, mrOk, mrOk, mrOk}) dlg_.QueueMessage(r);
  ctl_.bInstallClick();
  const std::vector<std::string> t = Texts();
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0], "Is Ruvex now equipped with CAN bus server?");
  EXPECT_EQ(t[1].substr(0, 40), "Click OK when Ruvex is running, otherwis");
  EXPECT_EQ(t[2].substr(0, 30), "Ruvex stopped - wait for start");
  EXPECT_EQ(t[3], "Transfer of files is about to start - continue?");
  EXPECT_EQ(t[4], "File Transfer Report:\r\nULMARO.EXE :   PASS\r\nTUN.MEM :   PASS");
  EXPECT_EQ(t[5].substr(0, 40), "Files have been transferred successfully");
  EXPECT_EQ(t[6], "Ruvex stopped - wait for start of download server Okavar\r\n(indicated by one "
                  "long beep), then click OK.");
  EXPECT_EQ(t[7], "Reprogram Motors Results:\r\n   Parameters: OK\r\n   Zero Steps: OK\r\n   Init "
                  "Data : OK");
  EXPECT_EQ(t[8], std::string("Server reinstallation completed.\r\n\r\nNow Ruvex must be rebooted (to do "
                              "that, switch power off and on).\r\n") + kTail);
  EXPECT_EQ(ui_.ComDialogs, 1);
  EXPECT_EQ(Unit("SRV/ULMARO.EXE"), std::string(2000, 'u'));
  EXPECT_EQ(CountOf(Unit().Events(), "66"), 1);
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(DloadCtlTest, ReinstallEndings) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool connects;
    std::string closing;
    int restarts;
    Mode start = Mode::Download;  // CAN servers are stopped by hand
    const char* list = "A.CFG=C:\\SRV\\A.CFG\r\n";
  };
  const std::string reboot = "Now Ruvex must be rebooted (to do that, switch power off and on).\r\n";
  const Case cases[] = {
      {"CAN server of an old version", {mrYes, mrYes, mrOk, mrOk}, true,
       "Server reinstallation aborted. Reason: \r\nRS232 server required, CAN server active.\r\n\r\n" +
           std::string(kTail),
       0},
      {"CAN server, user break with restart", {mrYes, mrNo, mrOk, mrNo, mrYes, mrOk}, true,
       "Server reinstallation aborted. Reason: \r\nUser break.\r\n\r\n" + std::string(kTail), 1},
      {"CAN server, no connection", {mrYes, mrNo, mrOk, mrOk}, false,
       "Server reinstallation aborted. Reason: \r\nCommunication fail.\r\n\r\n" + std::string(kTail), 0},
      {"CAN server, completed", {mrYes, mrNo, mrOk, mrYes, mrOk, mrOk}, true,
       "Server reinstallation completed.\r\n\r\nRS232 Ulmaro server has been installed. To reinstall "
       "CAN bus\r\nserver, send down Ulmaro.exe file from c:\\...\\Ruvex\\ExeCan folder.\r\nThen Ruvex "
       "must be rebooted (to do that, switch power off and on).\r\n" + std::string(kTail),
       0},
      {"RS232 server, transfer fails", {mrNo, mrOk, mrOk, mrYes, mrOk, mrOk}, true,
       "Server reinstallation aborted. Reason: \r\nSome system files could not be transferred to "
       "Server.\r\n\r\n" + reboot + kTail,
       0, Mode::Measuring, "MISSING.CFG=C:\\SRV\\M.CFG\r\n"},
  };
  link_.Plenmo("A.CFG", "a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List(c.list);
    Unit().SetMode(c.start);
    const int restartsBefore = Unit().Restarts();
    ctl_.Connected = false;
    ui_.ComAnswer = c.connects;
    dlg_.ClearCalls();
    for (int r : c.answers) dlg_.QueueMessage(r);
    ctl_.bInstallClick();
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), c.closing);
    Unit().WaitEvents(1000, 50);
    EXPECT_EQ(Unit().Restarts() - restartsBefore, c.restarts);
    EXPECT_EQ(dlg_.PendingAnswers(), 0u);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

TEST(DloadTexts, ResultSlotsAndQuestions) {
  ClearErrTexts();
  StoreResultTexts();
  EXPECT_EQ(ResultText(trOk), "OK");
  EXPECT_EQ(ResultText(trCommError), "Communication error while transfering file");
  EXPECT_EQ(ResultText(trRenameError), "File renaming eror");
  EXPECT_EQ(ResultText(trSourceNotFound), "File not found in master PC");
  EXPECT_EQ(ResultText(trNoResponse), "Server does not respond");
  EXPECT_EQ(ResultText(77), "Unspecified error");
  EXPECT_EQ(GetErrText(1), "");  // slot 1 stays the configuration reader's

  ScopedDialogs d;
  d.QueueMessage(mrYes);
  d.QueueMessage(mrNo);
  EXPECT_TRUE(AskYesNo("Stop now"));
  EXPECT_FALSE(AskYesNo("Two lines\r\n"));
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Stop now?", "Two lines\r?"}));
}
