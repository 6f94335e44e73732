/*
 * Runs the maintenance commands (reinstallation, reset, purging or listing folders, writing a file
 * list) against a simulated unit and checks the dialogs shown, the codes that reached the unit and
 * the files left behind. A command runs to its end within one call, so the answers to its dialogs
 * have to be queued beforehand, in the order they are asked. TestHost gives the commands their
 * session, and the fixture's link supplies both the port and the unit. Tests that loop over cases
 * reset the link before each pass, because recorded frames would otherwise carry over.
 */
#include "maintenance/Maintenance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/SessionAccess.h"
#include "common/UnitLink.h"
#include "device/UnitSession.h"
#include "platform/Folders.h"
#include "platform/ScriptedDialogs.h"
#include "shared/FileTransfer.h"
#include "unitsim/UnitMaint.h"
#include "unitsim/UnitModel.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Hands the commands the fixture's session and user folder and records what they ask of their
// host. The session is held by reference and must outlive this object. The count in stops lets a
// test tell one stop of the measurement from none or several.
class TestHost : public IMaintenanceHost {
 public:
  TestHost(TUnitSession& s, std::string user) : s_(s), user_(std::move(user)) {}
  TUnitSession& MaintSession() override { return s_; }
  void StopMeasurement() override { ++stops; }
  void SetMaintStatus(int Panel, const std::string& Text) override {
    status.push_back(std::to_string(Panel) + ":" + Text);
  }
  void ClearStatusBar() override { status.push_back("clear"); }
  std::string MaintUserFolder() const override { return user_; }
  int stops = 0;
  std::vector<std::string> status;

 private:
  TUnitSession& s_;
  std::string user_;
};

// A file that cannot be opened reads as an empty text, so a match with a non-empty text also
// proves that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces an existing file and creates the folders above it. Binary mode keeps the line ends
// exactly as given, and the temporary stream is closed at the end of the statement, so a command
// called next finds the whole file.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The maintenance commands against the stand-in unit on a pseudo-terminal.
class MaintenanceTest : public ::testing::Test {
 protected:
  MaintenanceTest()
      : session_(link_.Port()), scope_(session_), maint_(link_.Unit()),
        host_(session_, link_.SettingsDir()) {}
  void SetUp() override {
    ASSERT_TRUE(link_.Ok()) << link_.Error();
    link_.Port().TransferTimes.StatusMs = 300;
    // The target folders must exist beforehand: a transfer into a missing one ends with "Target
    // path not found", as the C:\NOPE case below shows.
    for (const char* d : {"SRV/FACT", "SRV/USER", "SRV/PURGE"}) fs::create_directories(UnitDir() + d);
  }
  std::string UnitDir() const { return link_.UnitRoot() + "/"; }
  // SettingsDir is joined without a separator and so has to end in one, unlike UnitRoot, to which
  // UnitDir adds it.
  std::string ListDir() const { return link_.SettingsDir() + "Reinstall/"; }
  UnitSim& Unit() { return link_.Unit(); }

  // Codes that reached the unit, in order.
  std::vector<int> Codes() {
    // Takes every recorded code, framed or not, so the bare restart code 80 is seen here although
    // Frame would pass over it.
    std::vector<int> c;
    for (const UnitFrame& f : Unit().Frames()) c.push_back(f.Code);
    return c;
  }
  // Finds the first framed message with this code, or nullptr. The result points to a single
  // static copy that the next successful call overwrites, so read it before searching again. As
  // the first match wins, a test that sends the same code twice has to reset the link in between.
  const UnitFrame* Frame(uint8_t code) {
    static UnitFrame found;
    for (const UnitFrame& f : Unit().Frames())
      if (f.Code == code && f.Framed) return &(found = f);
    return nullptr;
  }

  // The order of these members matters, since they are built from top to bottom: the session needs
  // the link's port, the scope and the host need the session, and maint_ needs the link's unit.
  // Destruction runs the other way round, so the link goes after everything that refers to it.
  UnitLink link_;
  TUnitSession session_;
  TSessionScope scope_;
  UnitMaint maint_;
  TestHost host_;
  ScopedDialogs dlg_;
  TMaintenance m_;
};

// A table of file lists: the report, the cause, whether the restart is asked
// and what the unit holds afterwards.
TEST_F(MaintenanceTest, ReinstallFromFileLists) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<UnitFaultSpec> faults;
    std::vector<int> retryAnswers;  // Yes/No to "Retry?"
    // One report that must appear among the boxes, from whichever pass. A retry's report names
    // only the entries sent again: with C:\NOPE\B.CFG the second report lists B.CFG alone, while
    // the case of the restart mid-file expects the first report, with B.CFG failed.
    std::string report;             // "" when no report is shown
    // Empty stands for success; otherwise this is the start of the text after "Cause:" in the
    // final box. It is independent of restartAsked, as a full disk gives a cause and still asks
    // for the restart.
    std::string cause;
    bool restartAsked;
    std::vector<std::string> unitFiles;    // below the unit's root
    std::vector<std::string> absentFiles;  // not on the unit
    // Tells a whole file from a cut one: B.CFG holds 3000 + 5 = 3005 bytes at its source, so 1018
    // on the unit means that the transfer broke off part-way.
    std::vector<std::pair<std::string, uintmax_t>> sizes = {};  // files and their sizes
    int unaskedRestarts = 0;
  } cases[] = {
      {"every file sent",
       "[Ruvex Reinstallation Filelist]\r\na.cfg=c:\\srv\\a.cfg\r\nA.CFG=C:\\SRV\\FACT\\A.CFG\r\n"
       "tun.mem=c:\\srv\\tun.mem + motors\r\n",
       {}, {},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nA.CFG :  PASS\r\nTUN.MEM :  PASS", "", true,
       {"SRV/A.CFG", "SRV/FACT/A.CFG", "SRV/TUN.MEM"}, {}},
      {"a missing source alone still completes",
       "A.CFG=C:\\SRV\\A.CFG\r\nGONE.CFG=C:\\SRV\\GONE.CFG\r\n", {}, {},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nGONE.CFG :  Source file not found", "", true,
       {"SRV/A.CFG"}, {"SRV/GONE.CFG"}},
      {"sources outside the list's folder and entries without = are not sent",
       "..\\SECRET.TXT=C:\\SRV\\S.TXT\r\nA.CFG\r\nA.CFG=C:\\SRV\\A.CFG\r\n", {}, {},
       "File Transfer Report:\r\n\r\n..\\SECRET.TXT=C:\\SRV\\S.TXT :  Invalid entry - not sent\r\n"
       "A.CFG :  Invalid entry - not sent\r\nA.CFG :  PASS",
       "", true, {"SRV/A.CFG"}, {"SRV/S.TXT"}},
      {"disk full stops the pass without a retry question",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\SRV\\B.CFG\r\nC.CFG=C:\\SRV\\C.CFG\r\n",
       {UnitFaultSpec(UnitFaultKind::DiskFull, 23, 1, 3)}, {},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nB.CFG :  FAIL (Ruvex disk full)",
       "Ruvex disk full - file transfer aborted.", true, {"SRV/A.CFG"}, {"SRV/C.CFG"}},
      {"a missing target folder fails; the retry sends only the failed entry",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\NOPE\\B.CFG\r\n", {}, {mrYes, mrNo},
       "File Transfer Report:\r\n\r\nB.CFG :  FAIL (Target path not found)",
       "Some FileList files could not be transferred to Ruvex.", true, {"SRV/A.CFG"}, {}},
      {"a unit that goes silent mid-transfer: communication error, retried once with success",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\SRV\\B.CFG\r\n",
       {UnitFaultSpec(UnitFaultKind::Silence, 24, 1, 1)}, {mrYes},
       "File Transfer Report:\r\n\r\nB.CFG :  PASS", "", true, {"SRV/A.CFG", "SRV/B.CFG"}, {}},
      {"a unit that asks for a block again twice: the third send passes",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\SRV\\B.CFG\r\n",
       {UnitFaultSpec(UnitFaultKind::Resend, 23, 2, 1)}, {},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nB.CFG :  PASS", "", true,
       {"SRV/A.CFG", "SRV/B.CFG"}, {}},
      {"a unit that asks for a block again three times: communication error, not retried",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\SRV\\B.CFG\r\n",
       {UnitFaultSpec(UnitFaultKind::Resend, 23, 3, 4)}, {mrNo},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nB.CFG :  FAIL (Communication error)",
       "Some FileList files could not be transferred to Ruvex.", true, {"SRV/A.CFG"}, {},
       {{"SRV/B.CFG", 1018}}},
      {"a unit that restarts unasked mid-file: communication error, the retry sends it whole",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\SRV\\B.CFG\r\nC.CFG=C:\\SRV\\C.CFG\r\n",
       {UnitFaultSpec(UnitFaultKind::Restart, 23, 1, 4)}, {mrYes},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nB.CFG :  FAIL (Communication error)\r\n"
       "C.CFG :  PASS",
       "", true, {"SRV/A.CFG", "SRV/C.CFG"}, {}, {{"SRV/B.CFG", 3005}}, 1},
      {"a unit that restarts unasked, retry refused: the partial file stays",
       "A.CFG=C:\\SRV\\A.CFG\r\nB.CFG=C:\\SRV\\B.CFG\r\n",
       {UnitFaultSpec(UnitFaultKind::Restart, 23, 1, 4)}, {mrNo},
       "File Transfer Report:\r\n\r\nA.CFG :  PASS\r\nB.CFG :  FAIL (Communication error)",
       "Some FileList files could not be transferred to Ruvex.", true, {"SRV/A.CFG"}, {},
       {{"SRV/B.CFG", 1018}}, 1},
      {"only heading and comments", "[Ruvex Reinstallation Filelist]\r\n; nothing\r\n\r\n", {}, {},
       "", "No valid file for Reinstall found in FileList file.", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files sent in an earlier case would make the checks for present and absent files
    // meaningless, so the unit's folder starts empty each time.
    fs::remove_all(UnitDir() + "SRV");
    for (const char* d : {"SRV/FACT", "SRV/USER"}) fs::create_directories(UnitDir() + d);
    fs::remove_all(ListDir());
    // The list's name in the case its users write it.
    Write(ListDir() + "FILELIST.TXT", c.list);
    // The content is 3000 times the name's first letter followed by the name. The source a.cfg is
    // in lower case on purpose: the lists name A.CFG, so it has to be found without regard to
    // case.
    for (const char* f : {"a.cfg", "B.CFG", "C.CFG", "TUN.MEM"})
      Write(ListDir() + f, std::string(3000, f[0]) + f);
    // This file really exists one folder above the list. The entry ..\SECRET.TXT is therefore
    // refused for its path and not because its source is missing.
    Write(link_.SettingsDir() + "SECRET.TXT", "secret");
    link_.Reset();
    for (const UnitFaultSpec& f : c.faults) Unit().AddFault(f);
    // The counter is compared as a difference, so it need not start at zero for each case.
    const int restartsBefore = Unit().Model().UnaskedRestarts();

    ScopedDialogs dlg;
    dlg.QueueMessage(mrOk);  // "about to start"
    std::string chosen;
    dlg.QueueOpenFile(ListDir() + "FILELIST.TXT");
    if (!c.report.empty()) dlg.QueueMessage(mrOk);
    // A Yes starts another pass, which shows its own report, while a No leads straight to the
    // final box. For {mrYes, mrNo} the queue is: OK to start, OK for the report, Yes, OK for the
    // second report, No, OK for the final box.
    for (int a : c.retryAnswers) {
      dlg.QueueMessage(a);
      if (a == mrYes) dlg.QueueMessage(mrOk);  // the report of the next pass
    }
    dlg.QueueMessage(c.restartAsked ? mrOk : mrOk);  // the final box
    const bool end = m_.Reinstall(host_);
    EXPECT_EQ(end, c.restartAsked);

    const std::vector<std::string> texts = dlg.MessageTexts();
    ASSERT_FALSE(texts.empty());
    const auto opens = dlg.CallsOf(ScriptedDialogs::CallKind::OpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].inputText, ListDir() + "FILELIST.TXT");  // found without regard to case
    if (!c.report.empty()) {
      bool found = false;
      for (const std::string& t : texts) found = found || t == c.report;
      EXPECT_TRUE(found) << "report:\n" << c.report << "\nshown:\n" << texts[texts.size() - 2];
    }
    const std::string& last = texts.back();
    const bool ok = c.cause.empty();
    // rfind with position 0 returns 0 only when the text begins with the given words, so the box
    // may continue after them, for instance with the paragraph about the restart.
    EXPECT_EQ(last.rfind(ok ? "Ruvex reinstallation completed successfully."
                            : "Ruvex reinstallation cancelled, incomplete or failed.\r\nCause:\r\n" + c.cause,
                         0),
              0u)
        << last;
    EXPECT_EQ(last.find("Now, for the complete or partial Reinstall") != std::string::npos, c.restartAsked);
    for (const std::string& f : c.unitFiles) EXPECT_TRUE(fs::exists(UnitDir() + f)) << f;
    for (const std::string& f : c.absentFiles) EXPECT_FALSE(fs::exists(UnitDir() + f)) << f;
    for (const auto& [f, size] : c.sizes) {
      // With an error code, a missing file gives a size that matches no expected one, so the check
      // fails and the remaining cases still run instead of ending in an exception.
      std::error_code ec;
      EXPECT_EQ(fs::file_size(UnitDir() + f, ec), size) << f;
    }
    EXPECT_EQ(Unit().Model().UnaskedRestarts() - restartsBefore, c.unaskedRestarts);
    if (fs::exists(UnitDir() + "SRV/A.CFG")) {
      EXPECT_EQ(ReadAll(UnitDir() + "SRV/A.CFG"), std::string(3000, 'a') + "a.cfg");
    }
    // The restart goes out as the bare code 80 after OK.
    for (int k = 0; c.restartAsked && k < 100 && (Codes().empty() || Codes().back() != 80); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above ends as soon as 80 is the last code or after 100 pauses of 5 ms, because the
    // unit may record the code only after Reinstall has returned. The codes are read afresh here.
    const std::vector<int> codes = Codes();
    // Code 80 must come last when the restart was asked for, and must not be last otherwise. The
    // lambda lists all codes for the failure message.
    EXPECT_EQ(!codes.empty() && codes.back() == 80, c.restartAsked) << [&] {
      std::string t;
      for (int k : codes) t += std::to_string(k) + " ";
      return t;
    }();
    EXPECT_FALSE(dlg.Unexpected());
  }
}

// A tuner memory entry with "+ MOTORS" sends the file to its destination and
// tells the caller that the list asks for the motors; the reinstallation
// itself never sends the motor reprogramming (66).
TEST_F(MaintenanceTest, MotorsEntryIsSentAndOnlyReported) {
  for (const auto& [line, motors] : {std::pair{"tun.mem=c:\\srv\\tun.mem + motors", true},
                                     std::pair{"TUN.MEM=C:\\SRV\\TUN.MEM", false}}) {
    SCOPED_TRACE(line);
    // Without this, the second pass could find the file sent by the first one and pass its content
    // check without any transfer.
    fs::remove_all(UnitDir() + "SRV/TUN.MEM");
    Write(ListDir() + "FileList.txt", std::string(line) + "\r\n");
    Write(ListDir() + "TUN.MEM", std::string(3600, 't'));
    link_.Reset();
    ScopedDialogs dlg;
    dlg.QueueOpenFile(ListDir() + "FileList.txt");
    dlg.QueueMessage(mrOk);  // the report
    // Starts with the opposite of the expected answer, so the check holds only if ReinstallFiles
    // sets the flag in both directions, to false as well as to true.
    bool asked = !motors;
    EXPECT_EQ(m_.ReinstallFiles(host_, asked), TReinstallResult::Ok);
    EXPECT_EQ(asked, motors);
    // The report is the last box here: the question at the start and the final box belong to
    // Reinstall, not to ReinstallFiles.
    EXPECT_EQ(dlg.MessageTexts().back(), "File Transfer Report:\r\n\r\nTUN.MEM :  PASS");
    EXPECT_EQ(ReadAll(UnitDir() + "SRV/TUN.MEM"), std::string(3600, 't'));
    for (int code : Codes()) EXPECT_NE(code, 66);
    EXPECT_FALSE(dlg.Unexpected());
  }
}

// Cancel at the final question keeps the program and the unit as they are.
TEST_F(MaintenanceTest, ReinstallAbortedOrRestartSkipped) {
  dlg_.QueueMessage(mrAbort);
  dlg_.QueueMessage(mrOk);
  EXPECT_FALSE(m_.Reinstall(host_));
  EXPECT_EQ(dlg_.MessageTexts().back(),
            "Ruvex reinstallation cancelled, incomplete or failed.\r\nCause:\r\nUser abort.");
  // The measurement is stopped once even though the user aborts at the first question.
  EXPECT_EQ(host_.stops, 1);
  // Escape at the question cancels as Abort does.
  const auto asked = dlg_.CallsOf(ScriptedDialogs::CallKind::Message);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front().text.rfind("Ruvex firmware reinstallation is about to start.", 0), 0u);
  EXPECT_EQ(asked.front().escapeResult, mrAbort);

  // In the second run the question is accepted and the choice of the list is cancelled, so the
  // cause names that step. The same dialog object serves both runs, hence back() to reach the
  // newest box.
  dlg_.QueueMessage(mrOk);
  dlg_.QueueOpenFile("");
  dlg_.QueueMessage(mrOk);
  EXPECT_FALSE(m_.Reinstall(host_));
  EXPECT_EQ(dlg_.MessageTexts().back(),
            "Ruvex reinstallation cancelled, incomplete or failed.\r\nCause:\r\nOpen FileList operation cancelled.");
  EXPECT_FALSE(dlg_.Unexpected());
}

// A true result from Reset means that the program has to end, and the box then carries the text
// about terminating. In these cases status 0 ends the program, while 1 (executed) and 2 (refused)
// let it go on.
TEST_F(MaintenanceTest, ResetTypesTheirBytesAndResultBoxes) {
  const std::string end =
      "\r\nNow this program will terminate.\r\nPlease, cycle DC power supply of RUVEX device, too.";
  struct Case {
    int type;
    const char* autorunAnswer;  // nullptr: not asked
    int status;                 // -1: the stand-in's own answer
    // Bits of the files that were missing or not copied. Bits 0, 14 and 20 give 1 + 16384 +
    // 1048576 = 1064961, shown as 24 binary digits. Only two names follow, so a set bit without a
    // file of its own adds no line. A mask other than 0 does not turn the reset into a failure.
    int32_t mask;
    // The second number is the autorun value, 0 when it is not asked for. An answer of 9 goes out
    // as 3; keeping just its two lowest bits would have given 1.
    std::string sent;
    std::string box;
    bool ends;
  } cases[] = {
      {1, nullptr, 0, 0, "RST 1 0 2147483647\r\n", "Reset executed successfully." + end, true},
      {100, nullptr, 0, 0, "RST 100 0 2147483647\r\n", "Reset executed successfully." + end, true},
      {101, nullptr, 1, 0, "RST 101 0 2147483647\r\n", "Reset executed successfully.", false},
      {102, "3", 0, 0, "RST 102 3 2147483647\r\n", "Reset executed successfully." + end, true},
      {102, "9", 0, 0, "RST 102 3 2147483647\r\n", "Reset executed successfully." + end, true},
      {103, nullptr, 2, 0, "RST 103 0 2147483647\r\n",
       "Command result = 2:\r\nIncorrect input parameters - reset not executed", false},
      {1, nullptr, 0, (1 << 0) | (1 << 14) | (1 << 20), "RST 1 0 2147483647\r\n",
       "Operation result = 1064961 = 000100000100000000000001:\r\n"
       "Some files were not present or could not be copied.\r\nThis may not necessarily mean error.\r\n"
       "  RUV.CFG\r\n  TUN.MEM\r\n" + end,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent + " status " + std::to_string(c.status));
    link_.Reset();
    // The reply must be set before Reset is called, since the unit answers while that call is
    // running.
    if (c.status >= 0) maint_.SetResetReply(static_cast<uint8_t>(c.status), c.mask);
    else maint_.ClearResetReply();
    ScopedDialogs dlg;
    dlg.QueueMessage(mrOk);
    if (c.autorunAnswer) dlg.QueueInput(c.autorunAnswer);
    dlg.QueueMessage(mrOk);
    EXPECT_EQ(m_.Reset(host_, c.type), c.ends);
    const UnitFrame* f = Frame(8);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f->Data.begin(), f->Data.end()), c.sent);
    const auto texts = dlg.MessageTexts();
    // Exactly two boxes: the confirmation and the result. The autorun value is asked through an
    // input prompt, which is not counted here.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], ResetConfirmText(c.type) + "\r\nPress OK to continue or Cancel to abort the operation.");
    EXPECT_EQ(texts[1], c.box);
    if (c.autorunAnswer) {
      ASSERT_EQ(dlg.InputPrompts().size(), 1u);
      EXPECT_EQ(dlg.InputPrompts()[0].rfind("Desired Autorun: Bit0=Run Bit1=Send", 0), 0u);
    }
    EXPECT_FALSE(dlg.Unexpected());
  }
}

// The factory reset copies the factory state's files back into the server
// folder of the unit.
TEST_F(MaintenanceTest, FactoryResetRestoresTheUnitsFiles) {
  Write(UnitDir() + "SRV/FACT/RUV.CFG", "factory");
  Write(UnitDir() + "SRV/RUV.CFG", "changed");
  // Lets the simulated unit work out its own result from the files it finds, instead of giving a
  // prepared status and mask.
  maint_.ClearResetReply();
  dlg_.QueueMessage(mrOk);
  dlg_.QueueMessage(mrOk);
  EXPECT_TRUE(m_.Reset(host_, 1));
  EXPECT_EQ(ReadAll(UnitDir() + "SRV/RUV.CFG"), "factory");
  // Every other named file was missing from the factory folder.
  const std::string box = dlg_.MessageTexts().back();
  // RUV.CFG is the one file in the factory folder and its bit 0 stays clear, while bits 1 to 17
  // are set: 2^18 - 2 = 262142.
  EXPECT_EQ(box.rfind("Operation result = 262142 = ", 0), 0u) << box;
  EXPECT_NE(box.find("  CONFIG.SYS\r\n"), std::string::npos);
  EXPECT_EQ(box.find("  RUV.CFG\r\n"), std::string::npos);
}

TEST_F(MaintenanceTest, ResetRefusedOrUnanswered) {
  // Cancel: nothing sent.
  dlg_.QueueMessage(mrCancel);
  // The checks for no frame with code 8 rely on the order of these steps: the only reset that is
  // sent comes last, so the link needs no reset in between.
  EXPECT_FALSE(m_.Reset(host_, 100));
  EXPECT_EQ(Frame(8), nullptr);
  // An unknown type: its box, nothing sent.
  dlg_.QueueMessage(mrOk);
  EXPECT_FALSE(m_.Reset(host_, 7));
  EXPECT_EQ(dlg_.MessageTexts().back(), "Unknown Reset type requested (7): operation aborted");
  EXPECT_EQ(Frame(8), nullptr);
  // A unit that does not answer: the command's failure report; the program goes on.
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 8));
  dlg_.QueueMessage(mrOk);
  dlg_.QueueMessage(mrOk);
  EXPECT_FALSE(m_.Reset(host_, 1));
  // The command did reach the unit and only the answer is missing, which sets this failure apart
  // from the two refusals above.
  EXPECT_NE(Frame(8), nullptr);
  EXPECT_NE(dlg_.MessageTexts().back().find("\"Reset\" command fail"), std::string::npos)
      << dlg_.MessageTexts().back();
  EXPECT_FALSE(dlg_.Unexpected());
}

// Purging the unit's folders asks first, naming what goes.
TEST_F(MaintenanceTest, PurgeAsksFirstListDoesNot) {
  Write(UnitDir() + "SRV/PURGE/OLD.CFG", "x");
  Write(UnitDir() + "SRV/KEEP.CFG", "x");
  dlg_.QueueMessage(mrNo);
  m_.ListOrPurgeServerDirs(host_, true, false);
  EXPECT_EQ(Frame(47), nullptr);
  EXPECT_TRUE(fs::exists(UnitDir() + "SRV/PURGE/OLD.CFG"));
  EXPECT_NE(dlg_.MessageTexts().back().find("C:\\SRV\\PURGE\\"), std::string::npos);

  dlg_.QueueMessage(mrYes);
  m_.ListOrPurgeServerDirs(host_, true, false);
  ASSERT_NE(Frame(47), nullptr);
  // The two data bytes follow the two flags of the call: purge on, second flag off. The plain
  // listing further down sends 0 and 0.
  EXPECT_EQ(Frame(47)->Data, (Bytes{1, 0}));
  EXPECT_FALSE(fs::exists(UnitDir() + "SRV/PURGE/OLD.CFG"));
  EXPECT_TRUE(fs::exists(UnitDir() + "SRV/KEEP.CFG"));

  // Clears the recorded frames. Otherwise the purge sent above would still be found and the check
  // that the refused one sends nothing would fail.
  link_.Reset();
  dlg_.QueueMessage(mrNo);
  m_.ListOrPurgeServerDirs(host_, true, true);
  EXPECT_NE(dlg_.MessageTexts().back().find("C:\\"), std::string::npos);
  EXPECT_EQ(Frame(47), nullptr);
  EXPECT_TRUE(fs::exists(UnitDir() + "SRV/KEEP.CFG"));

  // The count is taken before the listing and compared after it, because the texts of the earlier
  // questions are still in the same dialog object.
  const size_t asked = dlg_.MessageTexts().size();
  m_.ListOrPurgeServerDirs(host_, false, false);
  ASSERT_NE(Frame(47), nullptr);
  EXPECT_EQ(Frame(47)->Data, (Bytes{0, 0}));
  EXPECT_EQ(dlg_.MessageTexts().size(), asked);  // no question for a list
  EXPECT_TRUE(fs::exists(UnitDir() + "SRV/KEEP.CFG"));
  EXPECT_FALSE(dlg_.Unexpected());
}

// Make FileList writes into the reinstallation folder, created when missing.
TEST_F(MaintenanceTest, MakeFileListWritesTheCompleteList) {
  // With the folder gone, the list can be saved only if MakeFileList creates the folder itself.
  fs::remove_all(ListDir());
  dlg_.QueueSaveFile(ListDir() + "FileList.txt");
  m_.MakeFileList(host_);
  const auto saves = dlg_.CallsOf(ScriptedDialogs::CallKind::SaveFile);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].text, "Save FileList");
  EXPECT_EQ(saves[0].inputText, ListDir() + "FileList.txt");
  // Reading the saved file back gives the 45 entries of the complete list: 13 files with three
  // destinations each, and 6 more entries.
  EXPECT_EQ(ReadFileList(ListDir() + "FileList.txt").Entries.size(), 45u);
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
