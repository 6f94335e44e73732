/*
 * Runs the main form's StartDevice against a scripted command layer and scripted dialogs, and
 * checks what is asked, what is sent to the unit and how the form's flags end up. The fixture puts
 * a RecordingLink into its own session; an overridden command is noted by name and takes its
 * result from the script. Dialog answers are queued before StartDevice, because the boxes are
 * answered while it runs. The unit's state lives in program-wide objects, so it is reset around
 * each test and again for each table row that starts a new form.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QToolBar>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/CommandLayer.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "mainwin/Program.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "platform/VersionInfo.h"
#include "shared/Format.h"
#include "shared/Serial232.h"

namespace {

using Kind = ScriptedDialogs::CallKind;

// A command layer that records what the start-up sends and answers from a
// script (every command succeeds unless told otherwise).
struct TLinkScript {
  // Call names in the order sent, with the recorded arguments formatted in, for example "StartStop
  // 0 2 0". The keys of results must match that whole string, arguments included.
  std::vector<std::string> calls;
  std::map<std::string, std::deque<int>> results;  // by call name
  bool connected = true;
  // 59 lies within the supported range of 58 to 59, so the default script leads to no version
  // question.
  uint16_t version = 59;
  bool idFail = false;
  std::string srvInfo = "Ulmaro 5.9";
  // Result of SendFile, kept apart from the queues: 0 is a completed transfer, 10 is reported as a
  // full disk, and 7 is shown as a bare number.
  int32_t fileResult = 0;
};

// The script is a base class of its own so that Reset can assign that part anew and leave the
// TUnitLink part, with its tie to the session, untouched. Commands not overridden here keep the
// behaviour of TUnitLink.
class RecordingLink : public TUnitLink, public TLinkScript {
 public:
  explicit RecordingLink(TUnitSession& Session) : TUnitLink(Session) {}
  // Back to an empty record and the default script.
  void Reset() { static_cast<TLinkScript&>(*this) = TLinkScript{}; }

  // Notes the call first, then takes the next scripted result. A queue of {1, 1, 0} gives two
  // failures and a success; once it is empty, or if the name was not scripted, the answer is 0,
  // which stands for success in the commands that return a TCmdResult.
  int Next(const std::string& name) {
    calls.push_back(name);
    auto& q = results[name];
    if (q.empty()) return 0;
    const int r = q.front();
    q.pop_front();
    return r;
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
  bool Has(const std::string& name) const { return Count(name) > 0; }
  // The plain cast lets a script use any error number, which the start-up then shows in its text,
  // such as 3 in "Ruvex Memory Read fail (3)".
  TCmdResult Result(const std::string& name) { return static_cast<TCmdResult>(Next(name)); }

  // Ruled by the connected flag, not by the result queues. On failure Msg becomes the first line
  // of the box that ends the program.
  bool CheckConnectionMsg(std::string& Msg) override {
    calls.push_back("CheckConnection");
    if (connected) return true;
    Msg = "RS232 connection not detected.";
    return false;
  }
  TCmdResult ReadDeviceInfo() override { return Result("ReadDeviceInfo"); }
  TCmdResult SelectDeviceInfo() override { return Result("SelectDeviceInfo"); }
  // True when the scripted number is not 0, so an unscripted call returns false; StopDeviceOrAbort
  // below has the opposite sense and returns true for 0. The unnamed argument is left out of the
  // recorded name, so a test cannot see its value.
  bool AllDevicesStartStop(bool Wait, int Mode, int, bool Store) override {
    return Next(Fmt("StartStop %d %d %d", {Wait, Mode, Store})) != 0;
  }
  bool AllDevicesSendHush(bool Wait, int Mode, int, bool Store) override {
    return Next(Fmt("SendHush %d %d %d", {Wait, Mode, Store})) != 0;
  }
  bool StopDeviceOrAbort() override { return Next("StopDeviceOrAbort") == 0; }
  TCmdResult SendChunkSize(int N) override { return Result(Fmt("SendChunkSize %d", {N})); }
  TCmdResult ReadServerVersion() override {
    const TCmdResult r = Result("ReadServerVersion");
    // The form judges the server by these program-wide values, so a successful read must fill them
    // in. A failed read leaves them as ResetState set them.
    if (r == TCmdResult::Ok) {
      RzWinObj().SrvVerNum = version;
      RzWinObj().IdFail = idFail;
      RzWinObj().SrvInfo = srvInfo;
    }
    return r;
  }
  TCmdResult ReadFixedParams() override { return Result("ReadFixedParams"); }
  // The parameter block is not filled in; the caller's values stay as they were, and a test sees
  // just the call and its result.
  TCmdResult ReadBlock64(TVarPar&) override { return Result("ReadBlock64"); }
  TCmdResult ReadBlock52() override { return Result("ReadBlock52"); }
  TCmdResult ReadBlock59() override { return Result("ReadBlock59"); }
  TCmdResult ReadHro() override { return Result("ReadHro"); }
  TCmdResult ReadMemoryBlock3600() override { return Result("ReadMemoryBlock3600"); }
  TCmdResult ReadAutotuneParams() override { return Result("ReadAutotuneParams"); }
  TCmdResult SendTroCommand() override { return Result("SendTroCommand"); }
  TCmdResult SendMotRefreshMs(int PeriodMs) override {
    return Result(Fmt("SendMotRefreshMs %d", {PeriodMs}));
  }
  // Records the value Flag has on entry and does not write to it.
  TCmdResult QueryFlag98(bool& Flag) override { return Result(Fmt("QueryFlag98 %d", {Flag})); }
  TCmdResult SendSamplingSetup(bool Wait, int TimeoutMs) override {
    return Result(Fmt("SendSamplingSetup %d %d", {Wait, TimeoutMs}));
  }
  // The local path is ignored, so the file chosen in a test need not exist. The destination name
  // alone goes into the record.
  int32_t SendFile(const std::string&, const std::string& DestName) override {
    calls.push_back("SendFile " + DestName);
    return fileResult;
  }
  TCmdResult SendRss(char C) override { return Result(std::string("SendRss ") + C); }
};

class UnitStartupTest : public TempHomeTest {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Device);
    ResetState();
    // SetCommands returns the layer that was set before; it is kept so that TearDown can put it
    // back.
    prevCommands_ = RzWinObj().SetCommands(nullptr);  // the device setup sends nothing
    session_.SetLink(&link_);
  }
  void TearDown() override {
    // RzWinObj() is program-wide and outlives the fixture, so it gets its former command layer
    // back instead of keeping whatever the test left there.
    RzWinObj().SetCommands(prevCommands_);
    SetBuildKind(BuildKind::Simulation);
    ResetState();
    ResetApplicationState();  // a start-up that named or ended the program
  }
  // Also called at the start of a table row, because a start-up changes these objects: the version
  // and the identity flag of one row would otherwise carry over into the next.
  static void ResetState() {
    RzWinObj().LoadDefaults();
    TunerState().Reset();
    TunerImage().LoadDefaults();
    UnitTables().Reset();
  }
  // The message boxes shown, in order.
  std::vector<ScriptedDialogs::Call> Boxes() const { return dlg_.CallsOf(Kind::Message); }

  // The order of these members matters: scope_ and link_ are built on session_, and as members are
  // destroyed in reverse order, both are gone before it.
  TUnitSession session_;
  TSessionScope scope_{session_};
  RecordingLink link_{session_};
  ScopedDialogs dlg_;
  TUnitLink* prevCommands_ = nullptr;
};

// Compared as a whole, spaces and line ends included. "V 60" comes from the table row and "Ulmaro
// 5.9" from the default srvInfo of the script.
const std::string kNewerText =
    "Mismatch detected between Vaxilon and RUVEX unit\r\n"
    "firmware (Server). This Vaxilon is older than optimal\r\n"
    "for controlling the connected RUVEX unit.\r\n"
    "Some commands may not work.\r\n"
    "  -  RUVEX unit Server version:  \r\n"
    "      V 60  Ulmaro 5.9.\r\n"
    "  -  This Vaxilon is compatible with Servers 58 - 59.\r\n"
    "A newer Vaxilon installation is recommended for the control\r\n"
    "of this RUVEX unit.\r\n"
    "\r\n"
    "  -  Press Help for instructions.\r\n"
    "  -  Press Abort to terminate Vaxilon.\r\n"
    "  -  Press Ignore to continue and upload later\r\n"
    "        (ignore possible error messages).\r\n";

// The text for a server below the range, with "V 57" from the table row. It offers an upload,
// which the text for a newer server does not.
const std::string kOlderText =
    "Mismatch detected between Vaxilon and RUVEX unit\r\n"
    "firmware (Server). Some commands may not work.\r\n"
    "  -  This Vaxilon is compatible with Servers 58 - 59.\r\n"
    "  -  Best Server version:  59\r\n"
    "  -  RUVEX unit Server version:  \r\n"
    "      V 57  Ulmaro 5.9.\r\n"
    "\r\n"
    "Upload a new Server now?\r\n"
    "  -  Press Help for instructions.\r\n"
    "  -  Press Yes to upload new Server now.\r\n"
    "  -  Press No to continue and upload later\r\n"
    "        (ignore possible error messages).\r\n"
    "  -  Press Abort to terminate Vaxilon.";

// Shown after the user answers Abort, both to a mismatch question and to a failed version read.
// The end box, kFatalEnd, follows it.
const std::string kUserBreakFatal =
    "Fatal RUVEX initialization fail.\r\nUSER BREAK: Incompatible or unknown RUVEX Server.";
const std::string kFatalEnd =
    "Fatal error in RUVEX initialization process.\r\nVaxilon will now terminate.";

// The server version decides whether and what the start-up asks.
TEST_F(UnitStartupTest, ServerVersionsAndTheirQuestions) {
  struct Row {
    uint16_t version;
    int answer;               // mrNone: no question
    const std::string* text;  // null: only its start is checked
    unsigned buttons;
    int topic;
    bool aborts;
  };
  // The range is 58 to 59 with both ends included. 60 is too new and gives Abort or Ignore with
  // help topic 27; 57 and 0 are too old and give the upload question with topic 91. Version 0 has
  // been read successfully, so it counts as old, not as unreadable.
  const Row rows[] = {
      {58, mrNone, nullptr, 0, 0, false},
      {59, mrNone, nullptr, 0, 0, false},
      {60, mrIgnore, &kNewerText, mbAbort | mbIgnore | mbHelp, 27, false},
      {60, mrAbort, &kNewerText, mbAbort | mbIgnore | mbHelp, 27, true},
      {57, mrNo, &kOlderText, mbYes | mbNo | mbAbort | mbHelp, 91, false},
      {57, mrAbort, &kOlderText, mbYes | mbNo | mbAbort | mbHelp, 91, true},
      {0, mrNo, nullptr, mbYes | mbNo | mbAbort | mbHelp, 91, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Fmt("version %d answer %d", {r.version, r.answer}));
    ResetState();
    link_.Reset();
    link_.version = r.version;
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    if (r.answer != mrNone) dlg_.QueueMessage(r.answer);
    // An abort brings two more boxes after the question, so three in all; without these answers
    // queued the start-up would meet boxes the script does not expect.
    if (r.aborts) {
      dlg_.QueueMessage(mrOk);  // the fatal initialisation box
      dlg_.QueueMessage(mrOk);  // the end
    }

    f.StartDevice();

    const auto boxes = Boxes();
    if (r.answer == mrNone) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_GE(boxes.size(), 1u);
      if (r.text) {
        EXPECT_EQ(boxes[0].text, *r.text);
      }
      // Checked for the rows without a full text as well, so version 0 must also name the
      // supported range.
      EXPECT_NE(boxes[0].text.find("Servers 58 - 59."), std::string::npos);
      if (r.version == 0) {
        EXPECT_NE(boxes[0].text.find("      V 0  Ulmaro 5.9."), std::string::npos);
      }
      EXPECT_EQ(boxes[0].buttons, r.buttons);
      EXPECT_EQ(boxes[0].helpTopic, r.topic);
      EXPECT_EQ(boxes[0].msgKind, MsgKind::Error);
    }
    EXPECT_EQ(f.AbortPgm, r.aborts);
    // An aborted start-up must leave saving of the setup disabled; after Ignore or No the program
    // goes on and may save.
    EXPECT_EQ(f.SaveRzStpEnabled, !r.aborts);
    if (r.aborts) {
      // ASSERT, because the checks below index the second and third box.
      ASSERT_EQ(boxes.size(), 3u);
      EXPECT_EQ(boxes[1].text, kUserBreakFatal);
      // This box also offers Retry. The queued mrOk declines it, and the start-up goes on to the
      // end box.
      EXPECT_EQ(boxes[1].buttons, mbOK | mbRetry);
      EXPECT_EQ(boxes[2].text, kFatalEnd);
      EXPECT_EQ(f.SpravyRz,
                (std::vector<std::string>{"Fatal error in RUVEX initialization process."}));
      // Nothing more is read from the unit.
      EXPECT_EQ(link_.Count("ReadFixedParams"), 0);
    }
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

TEST_F(UnitStartupTest, UnreadableVersionIsAskedAboutUntilTheUserDecides) {
  struct Row {
    std::vector<int> reads;    // results of the version reads
    std::vector<int> answers;  // to the reading box
    bool aborts;
  };
  // In the first row two failed reads and two Retry answers lead to a third read that succeeds. In
  // the others a single failed read is settled by Ignore, which goes on, or by Abort, which ends
  // the program.
  const Row rows[] = {
      {{1, 1, 0}, {mrRetry, mrRetry}, false},  // read again until it works
      {{1}, {mrIgnore}, false},
      {{1}, {mrAbort}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reads.size());
    ResetState();
    link_.Reset();
    link_.results["ReadServerVersion"].assign(r.reads.begin(), r.reads.end());
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    for (int a : r.answers) dlg_.QueueMessage(a);
    if (r.aborts) {
      dlg_.QueueMessage(mrOk);
      dlg_.QueueMessage(mrOk);
    }

    f.StartDevice();

    const auto boxes = Boxes();
    ASSERT_GE(boxes.size(), r.answers.size());
    for (size_t i = 0; i < r.answers.size(); ++i) {
      // rfind with start position 0 can match at the very beginning only, so this tests for a
      // prefix; the rest of the box text is left open.
      EXPECT_EQ(boxes[i].text.rfind("Reading of RUVEX internal firmware version failed.\r\n", 0),
                0u);
      EXPECT_EQ(boxes[i].buttons, mbAbortRetryIgnore);
      EXPECT_EQ(boxes[i].helpTopic, 27);
    }
    // The number of reads must equal the number of scripted results, so a missing read and one too
    // many both show up here.
    EXPECT_EQ(link_.Count("ReadServerVersion"), static_cast<int>(r.reads.size()));
    EXPECT_EQ(f.AbortPgm, r.aborts);
    if (r.aborts) {
      EXPECT_EQ(boxes[r.answers.size()].text, kUserBreakFatal);
    } else {
      // In the Ignore row no version was stored by the script, and still no mismatch question may
      // follow.
      EXPECT_EQ(boxes.size(), r.answers.size());  // version 59: no mismatch question
    }
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

TEST_F(UnitStartupTest, IdentityErrorMarksTheWindowAndRestrictsTheControls) {
  link_.idFail = true;
  // The first memory read fails and the user retries: the warning comes again,
  // the caption mark does not.
  link_.results["ReadBlock64"] = {1};
  TForm1 f(CurrentSession());
  // Taken before the start-up, so the check below can tell that " - ID Error!" was added once and
  // not again on the retry.
  const std::string caption = FromQ(f.windowTitle());
  dlg_.QueueMessage(mrOk);     // identity warning
  dlg_.QueueMessage(mrRetry);  // fatal memory read
  dlg_.QueueMessage(mrOk);     // identity warning again

  f.StartDevice();

  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  const std::string warning =
      "Ruvex Identity Error:\r\nRuv.mem or Tun.mem from another unit have been detected in "
      "RUVEX.\r\nOnly limited set of commands will be enabled.";
  EXPECT_EQ(boxes[0].text, warning);
  EXPECT_EQ(boxes[0].msgKind, MsgKind::Warning);
  EXPECT_EQ(boxes[1].text, "Fatal RUVEX initialization fail.\r\nFATAL: Ruvex Memory Read fail (1)");
  EXPECT_EQ(boxes[2].text, warning);
  EXPECT_EQ(FromQ(f.windowTitle()), caption + " - ID Error!");
  EXPECT_EQ(f.Color(), 0x43B4F3);
  EXPECT_FALSE(f.Action("miAutoT")->isEnabled());
  EXPECT_FALSE(f.ToolBar("tbSignl")->isEnabled());
  // The identity error limits the commands but does not end the program, and the setup may still
  // be saved.
  EXPECT_FALSE(f.AbortPgm);
  EXPECT_TRUE(f.SaveRzStpEnabled);
  // The waveform setup is refused by the identity error, silently.
  EXPECT_EQ(
      std::count_if(link_.calls.begin(), link_.calls.end(),
                    [](const std::string& c) { return c.rfind("SendSamplingSetup", 0) == 0; }),
      0);
  // Retry does not stop the units again.
  EXPECT_EQ(link_.Count("StartStop 1 0 1"), 1);
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(UnitStartupTest, ServerUploadResults) {
  struct Row {
    const char* what;
    std::string file;  // "": the file dialog is cancelled
    int32_t transfer;
    std::string report;  // "": none
    bool uploads;
  };
  const std::string pass =
      "ULMARO.EXE :   PASS\r\n\r\nRuvex will now be restarted.\r\nVaxilon will now terminate.";
  // The name is compared without regard to case and reported in capitals. A file with another name
  // is not sent, although its scripted transfer result is 0, and its report is the bare name.
  const Row rows[] = {
      {"disk full", "Ulmaro.exe", 10, "ULMARO.EXE :   FAIL (DISK FULL)", false},
      {"other failure", "ULMARO.EXE", 7, "ULMARO.EXE :   FAIL (7)", false},
      {"not the server program", "Other.exe", 0, "OTHER.EXE", false},
      {"cancelled", "", 0, "", false},
      {"uploaded", "ulmaro.exe", 0, pass, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetState();
    link_.Reset();
    link_.version = 57;
    link_.fileResult = r.transfer;
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    // The queue follows the course of the dialogs: the upload question, the file dialog, the
    // confirmation, the report and the last box. A cancelled file dialog skips the confirmation,
    // so one answer less is queued and the first mrOk goes to "Operation aborted".
    dlg_.QueueMessage(mrYes);  // upload a new server now
    dlg_.QueueOpenFile(r.file.empty() ? "" : home_.Root() + r.file);
    if (!r.file.empty()) dlg_.QueueMessage(mrYes);  // "Are you sure..."
    dlg_.QueueMessage(mrOk);                        // report / "Operation aborted"
    dlg_.QueueMessage(mrOk);                        // non-fatal box, or the end

    f.StartDevice();

    const auto opens = dlg_.CallsOf(Kind::OpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].text, "Send Server to Ruvex");
    EXPECT_EQ(opens[0].filter, "Server program Ulmaro.exe|Ulmaro.exe|");
    EXPECT_EQ(opens[0].defaultExt, "exe");
    EXPECT_EQ(opens[0].inputText, f.UserDir + "Ulmaro.exe");

    const auto texts = dlg_.MessageTexts();
    // Lists the spellings used in the rows. Whatever the spelling, the file goes to the unit under
    // the same name in capitals.
    const bool sent = r.file == "Ulmaro.exe" || r.file == "ULMARO.EXE" || r.file == "ulmaro.exe";
    EXPECT_EQ(link_.Has("SendFile C:\\SRV\\ULMARO.EXE"), sent);
    if (r.file.empty()) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), "Operation aborted"), texts.end());
    } else {
      // Index 0 is the upload question, so the confirmation is at 1 and the report at 2.
      EXPECT_EQ(texts[1], "Are you sure you wish to continue?");
      EXPECT_EQ(texts[2], "File Transfer Report:\r\n" + r.report);
    }
    EXPECT_EQ(link_.Has("SendRss P"), r.uploads);
    // A successful upload also sets AbortPgm: the unit restarts and the program has to end. A
    // failed one counts as non-fatal, and the start-up goes on with the old server.
    EXPECT_EQ(f.AbortPgm, r.uploads);
    if (r.uploads) {
      EXPECT_EQ(texts.back(), "Server upload successful.\r\nVaxilon will now terminate.");
      // After an upload the run states are not restored, as the unit is about to restart.
      EXPECT_FALSE(link_.Has("StartStop 0 2 0"));
    } else {
      EXPECT_EQ(texts.back(),
                "Non-fatal RUVEX initialization fail.\r\nWARNING: Server Ulmaro.exe upload fail.");
      EXPECT_TRUE(f.SaveRzStpEnabled);
      // The units run again (restore), unless the file dialog was cancelled
      // before anything was stopped.
      if (!r.file.empty()) {
        EXPECT_TRUE(link_.Has("StartStop 0 2 0"));
      }
    }
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

TEST_F(UnitStartupTest, NoConnectionEndsTheProgramAtOnce) {
  link_.connected = false;
  TForm1 f(CurrentSession());
  dlg_.QueueMessage(mrOk);
  f.StartDevice();
  EXPECT_EQ(
      dlg_.MessageTexts(),
      (std::vector<std::string>{"RS232 connection not detected.\r\nVaxilon will now terminate."}));
  EXPECT_EQ(Boxes()[0].msgKind, MsgKind::Information);
  EXPECT_TRUE(f.AbortPgm);
  EXPECT_FALSE(f.SaveRzStpEnabled);
  // The full list is compared, so any command sent after the failed connection check would fail
  // the test.
  EXPECT_EQ(link_.calls, (std::vector<std::string>{"CheckConnection"}));
}

// Failed reads of the unit's memory are reported in both builds.
TEST_F(UnitStartupTest, MemoryReadFailuresAreReported) {
  struct Row {
    const char* what;
    const char* call;
    std::vector<int> results;
    std::vector<int> answers;
    std::vector<std::string> texts;
    bool aborts;
  };
  const std::string fixedFail = "RUVEX Memory Read fail.";
  // In the start-up ReadFixedParams is called once in the initialisation and once afterwards. {1}
  // therefore fails the first call and {0, 1} the second; in {0, 1, 0} the third result answers
  // the retry. A failure in the initialisation shows its number in the box, a later one does not.
  const Row rows[] = {
      {"block 59 in the initialisation",
       "ReadBlock59",
       {3},
       {mrOk, mrOk},
       {"Fatal RUVEX initialization fail.\r\nFATAL: Ruvex Memory Read fail (3)", kFatalEnd},
       true},
      {"fixed parameters in the initialisation",
       "ReadFixedParams",
       {1},
       {mrOk, mrOk},
       {"Fatal RUVEX initialization fail.\r\nFATAL: Ruvex Memory Read fail (1)", kFatalEnd},
       true},
      {"variable parameters in the initialisation",
       "ReadBlock64",
       {2},
       {mrOk, mrOk},
       {"Fatal RUVEX initialization fail.\r\nFATAL: Ruvex Memory Read fail (2)", kFatalEnd},
       true},
      {"fixed parameters afterwards, retried",
       "ReadFixedParams",
       {0, 1, 0},
       {mrRetry},
       {fixedFail},
       false},
      {"fixed parameters afterwards, abort",
       "ReadFixedParams",
       {0, 1},
       {mrAbort, mrOk},
       {fixedFail, "Vaxilon will now terminate."},
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetState();
    link_.Reset();
    // One command per row gets a scripted queue; the others succeed.
    link_.results[r.call].assign(r.results.begin(), r.results.end());
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    for (int a : r.answers) dlg_.QueueMessage(a);

    f.StartDevice();

    // Comparing the whole list also catches a box too many.
    EXPECT_EQ(dlg_.MessageTexts(), r.texts);
    if (r.texts[0] == fixedFail) {
      EXPECT_EQ(Boxes()[0].buttons, mbAbort | mbRetry);
    }
    EXPECT_EQ(f.AbortPgm, r.aborts);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

// The simulation build: the server fits at once, the tuner is read, the
// version decides the extra commands.
TEST_F(UnitStartupTest, SimulationStartupAndVersionDependentCommands) {
  struct Row {
    uint16_t version;
    int hro, tro, refresh;
  };
  // The columns are the expected counts for the whole start-up. Version 35 sends none of the extra
  // commands, 36 sends the HRO read and the TRO command twice each, and 55 also sends the refresh
  // period twice.
  for (const Row& r : {Row{35, 0, 0, 0}, Row{36, 2, 2, 0}, Row{55, 2, 2, 2}}) {
    SCOPED_TRACE(r.version);
    SetBuildKind(BuildKind::Simulation);
    ResetState();
    link_.Reset();
    dlg_.ClearCalls();
    TForm1 f(CurrentSession());
    // Has to come after ResetState, which would set it back. The version in the script plays no
    // part here, since ReadServerVersion is not called.
    RzWinObj().SrvVerNum = r.version;  // the simulated unit's version is not read
    // Written before StartDevice, which reads the stored states from this file. Out-of-range
    // values are limited to 0 or 1, so 7 becomes 1 and -3 becomes 0.
    f.AutoIniFile->WriteInteger("RuvexForm", "RunStatus1", 1);
    f.AutoIniFile->WriteInteger("RuvexForm", "SendStatus1", 7);  // limited to 1
    f.AutoIniFile->WriteInteger("RuvexForm", "RunStatus2", -3);  // limited to 0

    f.StartDevice();

    EXPECT_TRUE(dlg_.Calls().empty());
    EXPECT_FALSE(link_.Has("ReadServerVersion"));
    EXPECT_EQ(link_.Count("ReadHro"), r.hro);
    EXPECT_EQ(link_.Count("SendTroCommand"), r.tro);
    EXPECT_EQ(link_.Count("SendMotRefreshMs 32768"), r.refresh);
    EXPECT_EQ(link_.Count("ReadMemoryBlock3600"), 2);
    EXPECT_EQ(link_.Count("ReadAutotuneParams"), 1);
    EXPECT_EQ(link_.Count("SendChunkSize 1018"), 1);
    EXPECT_TRUE(link_.Has("QueryFlag98 0"));
    EXPECT_EQ(TunerImage().TunerPresent(), 1);
    EXPECT_TRUE(f.Action("miTuner")->isEnabled());
    // The simulated unit's capabilities are known before the pulsed button is set.
    EXPECT_TRUE(RzWinObj().OptPuls);
    EXPECT_TRUE(RzWinObj().OptCAN);
    EXPECT_TRUE(f.Action("sbPuls")->isEnabled());
    // The expected hint is built from the object's own message, so the test checks that the two
    // agree and does not fix the wording.
    EXPECT_EQ(f.Hint("sbPlaneExt"), "Plane extension (" + RzWinObj().PlaneExt().Msg() + ")|");
    EXPECT_TRUE(f.SaveRzStpEnabled);
    // The stored states come from the setup file, send state restored first.
    EXPECT_EQ(UnitTables().StoredRunStatus[1], 1);
    EXPECT_EQ(UnitTables().StoredSendStatus[1], 1);
    EXPECT_EQ(UnitTables().StoredRunStatus[2], 0);
    // Guards the index below: with fewer than two calls, size() - 2 would wrap round to a huge
    // unsigned number.
    ASSERT_GE(link_.calls.size(), 2u);
    EXPECT_EQ(link_.calls[link_.calls.size() - 2], "SendHush 0 2 0");
    EXPECT_EQ(link_.calls.back(), "StartStop 0 2 0");
  }
}

// The simulation build through the real command catalogue: every command is
// answered at once, nothing goes to the line and nothing is asked.
TEST_F(UnitStartupTest, SimulationStartupThroughTheCatalogueAsksNothing) {
  SetBuildKind(BuildKind::Simulation);
  ResetState();
  // Takes the recording link off the session, so the commands run through the session's regular
  // layer instead of the script.
  session_.SetLink(nullptr);
  // Closed beforehand, so that finding the port closed at the end shows that the start-up did not
  // leave it open.
  T232Close(session_.Port());
  TForm1 f(CurrentSession());

  f.StartDevice();

  session_.SetLink(&link_);
  // The text after << is evaluated just when the check fails, so Calls()[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(dlg_.Calls().empty()) << dlg_.Calls()[0].text;
  EXPECT_FALSE(f.AbortPgm);
  EXPECT_TRUE(f.SaveRzStpEnabled);
  EXPECT_FALSE(T232IsOpen(session_.Port()));
  EXPECT_EQ(TunerImage().TunerPresent(), 1);
  EXPECT_TRUE(f.Action("miTuner")->isEnabled());
  EXPECT_TRUE(f.Action("sbPuls")->isEnabled());
  EXPECT_FALSE(RzWinObj().IdFail);
  EXPECT_EQ(FromQ(f.windowTitle()).find(" - ID Error!"), std::string::npos);
}

TEST_F(UnitStartupTest, DeviceBuildSetsItsCaptionAndHidesTheTuner) {
  TForm1 f(CurrentSession());
  // The caption is already in place after construction, before the start-up runs.
  EXPECT_EQ(FromQ(f.windowTitle()),
            "Zentiro for RUVEX Analyzers (RS232) V " + ProgramFileVersion() + " - SERVICE TOOL");
  f.StartDevice();
  EXPECT_FALSE(f.Action("miTuner")->isVisible());
  EXPECT_FALSE(f.Action("miTuner")->isEnabled());
  EXPECT_FALSE(f.Action("sbTun")->isVisible());
  EXPECT_FALSE(f.Action("miReprogMot")->isVisible());
  EXPECT_FALSE(f.Action("miMrefresh")->isVisible());
  // Hiding the menu entries is not enough: the tuner's memory and autotune parameters must not be
  // requested either.
  EXPECT_FALSE(link_.Has("ReadMemoryBlock3600"));
  EXPECT_FALSE(link_.Has("ReadAutotuneParams"));
  EXPECT_TRUE(dlg_.Calls().empty());
}

TEST_F(UnitStartupTest, WaveformSetupWaitNoteAndReport) {
  TForm1 f(CurrentSession());
  // Refused by the identity error, reported only when asked to.
  RzWinObj().IdFail = true;
  // Without a request for a report the refusal shows in the return value, 138, and in no box. Both
  // refused calls must leave the link's record empty.
  EXPECT_EQ(f.RzSendWform_Msg(-1, false, false, "Waveform"), 138);
  EXPECT_TRUE(dlg_.Calls().empty());
  dlg_.QueueMessage(mrOk);
  EXPECT_EQ(f.RzSendWform_Msg(-1, true, true, "Free Run"), 138);
  EXPECT_EQ(
      dlg_.MessageTexts(),
      (std::vector<std::string>{"\"Free Run\" command disabled\r\ndue to RUVEX Identity Error"}));
  EXPECT_TRUE(link_.calls.empty());

  RzWinObj().IdFail = false;
  RzWinObj().VarPar.FsamplCw = 10000;
  dlg_.ClearCalls();
  // The time-out of 6000 ms appears in the caption as 6 s, and the note must be gone by the time
  // the call returns. FsamplCw of 10000 gives the button text 10kHz.
  EXPECT_EQ(f.RzSendWform_Msg(6000, true, false, "Waveform"), 0);
  const auto notes = dlg_.CallsOf(Kind::ShowNote);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].caption, "Wait (Tout=6 s)...");
  EXPECT_EQ(notes[0].text, "\"Waveform\" command running...");
  EXPECT_FALSE(dlg_.NoteShown(NoteKind::Wait));
  EXPECT_EQ(link_.calls, (std::vector<std::string>{"SendSamplingSetup 1 6000"}));
  EXPECT_EQ(FromQ(f.Action("sbFsmpl")->text()), "10kHz");

  // A short time-out gets no caption; a failure is reported.
  link_.results["SendSamplingSetup 1 2000"] = {1};
  dlg_.ClearCalls();
  dlg_.QueueMessage(mrOk);
  EXPECT_EQ(f.RzSendWform_Msg(2000, true, false, "Waveform"), 1);
  EXPECT_EQ(dlg_.CallsOf(Kind::ShowNote)[0].caption, "Wait please...");  // the note's own
  EXPECT_EQ(dlg_.MessageTexts(),
            (std::vector<std::string>{"\"Waveform\" command fail: please retry"}));
}

// Records every top-level window that is shown.
class ShowWatcher : public QObject {
 public:
  // Installed on the application, it sees events on their way to any widget. The isWidgetType test
  // makes the cast valid, and isWindow leaves out child widgets. Returning false lets the event go
  // on to its receiver.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
      shown.push_back(o->objectName().toStdString());
    return false;
  }
  // Holds object names. A window without a name adds an empty string, so the list still shows that
  // something appeared.
  std::vector<std::string> shown;
};

// The whole program block with a start-up that decides to end: no window is
// ever shown, the exit code is 0, and only the serial port setup is written.
TEST_F(UnitStartupTest, ProgramEndingDuringStartupShowsNoWindowAndSavesOnlyThePortSetup) {
  link_.version = 57;
  dlg_.QueueMessage(mrAbort);  // upload question
  dlg_.QueueMessage(mrOk);     // fatal initialisation box
  dlg_.QueueMessage(mrOk);     // the end
  auto* app = static_cast<QApplication*>(QCoreApplication::instance());
  // The program block may change the application name and the command layer, which the other tests
  // in this process share. Both are noted here and put back after the run.
  const QString appName = QCoreApplication::applicationName();
  TUnitLink* commands = RzWinObj().Commands();
  ShowWatcher watcher;
  app->installEventFilter(&watcher);

  const int rc = RunProgramBlock(*app, session_);

  // Taken off as soon as the block returns, so the list covers the windows of the program block
  // alone.
  app->removeEventFilter(&watcher);
  RzWinObj().SetCommands(commands);
  ResetApplicationTitle();
  QCoreApplication::setApplicationName(appName);

  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(watcher.shown.empty()) << watcher.shown.front();
  const auto texts = dlg_.MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], kOlderText);
  EXPECT_EQ(texts[2], kFatalEnd);
  const std::string dir = ProgramSettingsDir();
  EXPECT_FALSE(std::filesystem::exists(dir + "Tool0.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir + "BackupSetups"));
  EXPECT_TRUE(std::filesystem::exists(dir + "Rs232.stp"));
  // The main form must have left the form registry, so no later code finds a pointer to a
  // destroyed form.
  EXPECT_EQ(Forms().Get(TFormId::Form1), nullptr);
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
