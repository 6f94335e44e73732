// The results file and the data log: their texts against golden files, the
// log's state machine, its end block and its writes to a file that goes away.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "device/DataLog.h"
#include "device/MeasRecordEncode.h"
#include "device/ResultsFile.h"
#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"

namespace {

// RV_UPDATE_GOLDEN=1 writes the texts of the run as the new golden files.
std::string Golden(const std::string& name, const std::string& actual) {
  // With the variable set, the actual text is written first and then read back, so every
  // comparison in that run passes. Binary mode keeps the CR LF line ends as they are on disk. A
  // golden file that cannot be opened gives an empty string, so the caller's comparison fails and
  // shows the whole actual text.
  const std::string path = std::string(RV_TEST_DATA_DIR) + "/results/" + name;
  if (std::getenv("RV_UPDATE_GOLDEN")) WriteFile(path, actual);
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The program's identity lines differ from build to build: they are replaced
// by a mark before texts are compared.
std::string Masked(std::string text, const TRzWin& rz) {
  const std::string info = rz.GetSaveTxtInfo();
  // Ends because each pass removes one occurrence of info and the mark does not contain it. This
  // needs a non-empty info: an empty string would be found at position 0 again and again.
  for (size_t p; (p = text.find(info)) != std::string::npos;) text.replace(p, info.size(), "<info>");
  return text;
}

// A device record of frequency f (10 Hz units), 0.5 reflection, Pinc W.
TMerObjekt DeviceRecord(int32_t fre, double pinc, uint8_t err = 0) {
  // Builds the record through the encoder instead of from raw bytes, so its checksum is valid
  // until a test spoils it. A fre of 245000000 stands for 2.45 GHz.
  TMerValues v;
  v.Status = 0x04;
  v.ErrByte = err;
  EncodeMerPower(pinc, v.PincMant, v.PincExp);
  v.Temp10 = 253;
  v.RhoMRe = ReflToWord(0.5);
  v.RhoMIm = ReflToWord(-0.125);
  v.Fre = fre;
  v.RhoZRe = ReflToWord(0.25);
  TMerObjekt m{};
  EncodeMerData(v, m);
  return m;
}

// Gives each test its own session with simulation defaults. The build kind is global and not part
// of the session, so it is set before the test and put back after it. It must come before
// LoadDefaults, whose values depend on it.
class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    s.Rz.LoadDefaults();
    s.Image.SetMmPerStepUsed(0.01);
    // Recognisable stub positions, so that a test can tell whether handling stored records has
    // moved the live tuner state.
    s.Tuner.StubPos = {100, 200, 300};
    s.Tuner.MotFlags = {0, 3, 4, 0};
  }
  void TearDown() override { SetBuildKind(BuildKind::Simulation); }

  TUnitSession s;
};

// One sweep holds the three kinds of row: a valid record, one with a spoilt checksum and one with
// an error byte set. The same sweep is printed once per separator, so the two golden files cover
// the same data.
TEST_F(ResultsFileTest, GoldenFileWithBothSeparators) {
  TOneSweep sw;
  sw.SetNwanted(3);
  sw.Add(DeviceRecord(245000000, 1234.5));
  TMerObjekt bad = DeviceRecord(245100000, 10);
  bad[20] ^= 0xFF;  // checksum spoilt: an empty row, the numbering goes on
  sw.Add(bad);
  sw.Add(DeviceRecord(245200000, 0.5, 0x10));
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    TResultsFileParts p;
    p.Comment = "Load A";
    p.Sep = sep;
    p.SaveTime = 46000.5;
    p.SavedText = "08-Dec-2025 12:00:00";
    p.PreTrigger = 4;
    const std::string text = ResultsFileText(s.Rz, sw, p);
    const std::string masked = Masked(text, s.Rz);
    // The masked text is also what Golden stores in update mode, so the golden files hold the mark
    // and stay valid for other builds.
    EXPECT_EQ(masked, Golden(sep == '.' ? "results-point.txt" : "results-comma.txt", masked));
  }
}

// Formatting has to decode the stored records, and the decoder can also write into the live
// object. The record therefore carries stub positions 7, 8, 9 while the session holds 100, 200,
// 300, and the live results get marker values that any leak would overwrite.
TEST_F(ResultsFileTest, StoredRecordsLeaveLiveResultsAndTunerAlone) {
  TOneSweep sw;
  sw.SetNwanted(1);
  TMerValues v;
  v.Status = 0x14;
  v.Fre = 100;
  v.StubPos = {7, 8, 9};
  TMerObjekt m{};
  EncodeMerData(v, m);
  sw.Add(m);
  s.Rz.Res.Pinc = 42;
  s.Rz.Res.je_rz = false;
  s.Rz.Nmo = 5;
  // The returned text is dropped on purpose: only the side effects on the session count here.
  ResultsFileText(s.Rz, sw, {});
  EXPECT_EQ(s.Rz.Res.Pinc, 42);
  EXPECT_FALSE(s.Rz.Res.je_rz);
  EXPECT_EQ(s.Rz.Nmo, 5);
  EXPECT_EQ(s.Tuner.StubPos, (TMotPos{100, 200, 300}));
}

// ---- the data log ----------------------------------------------------------------

class FakeLogHost : public ILogHost {
 public:
  void StartTimer(int ms) override { timer = ms; }
  void StopTimer() override { timer = -1; }
  void StatusChanged(TLogStatus st) override { statuses.push_back(st); }
  // Keeps just the latest call; earlier progress values are overwritten.
  void ShowProgress(int r, double e) override {
    records = r;
    elapsed = e;
  }
  double Now() const override { return now; }

  // -1 means that no timer runs. The fake never fires by itself: a test calls TimerTick where the
  // real timer would.
  int timer = -1;
  std::vector<TLogStatus> statuses;
  int records = 0;
  double elapsed = 0;
  // Clock in days, so 0.25 is six hours. It stands still unless a test moves it, which makes the
  // times in the log repeatable.
  double now = 46000.25;
};

class DataLogTest : public ResultsFileTest {
 protected:
  void SetUp() override {
    ResultsFileTest::SetUp();
    // ZapisData takes no record as an argument, so the live result is filled here before any log
    // runs. A failed assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(s.Rz.DekodMerData(DeviceRecord(245000000, 100), s.Rz.Res, false));
    path = home.Root() + "log.txt";
  }
  // Advances the clock by seconds.
  void Pass(double seconds) { host.now += seconds / 86400.0; }
  std::string File() const { return ReadFile(path); }

  TempHome home;
  FakeLogHost host;
  // Declared after host because the log holds on to the host given here: members are destroyed in
  // reverse order, so the host outlives the log.
  TDataLog log{s.Rz, host};
  std::string path;
};

// Runs a periodic log from start to completion, once per separator, with the same log object
// prepared again for the second run.
TEST_F(DataLogTest, GoldenLogWithBothSeparators) {
  for (bool comma : {false, true}) {
    SCOPED_TRACE(comma);
    TLogSettings set;
    set.IntS = 10;
    set.Samples = "2";
    set.MaxN = "2";
    set.Comma = comma;
    set.Info = "Oven 3";
    ASSERT_TRUE(log.Prepare(path, set));
    log.PoSpusteniMer(set);
    // IntS is in seconds and the timer in milliseconds: 10 becomes 10000.
    EXPECT_EQ(host.timer, 10000);
    EXPECT_EQ(log.Separator(), comma ? ',' : '.');
    for (int event = 0; event < 2; ++event) {
      for (int i = 0; i < 3; ++i) {  // the third measurement of an event is not logged
        if (log.WantsRecord()) log.ZapisData();
        Pass(0.25);
      }
      // Three steps of 0.25 s and this one of 9.25 s add up to 10 s, so the tick comes exactly one
      // interval after the event began.
      Pass(9.25);
      log.TimerTick();
    }
    EXPECT_EQ(log.Status(), TLogStatus::Completed);
    // The comma holds only while the log runs; after completion the separator is the point again,
    // also in the comma run.
    EXPECT_EQ(log.Separator(), '.');
    EXPECT_EQ(host.timer, -1);
    const std::string masked = Masked(File(), s.Rz);
    EXPECT_EQ(masked, Golden(comma ? "log-comma.txt" : "log-point.txt", masked));
    // Back to the first start time, so that the second log gets the same time stamps as the first.
    host.now = 46000.25;
  }
}

// The state machine: each row a sequence of steps and the state after it.
TEST_F(DataLogTest, States) {
  enum Step { Prepare, PrepareFails, Cancel, Start, Record, Stop, Close, Tick, Pause };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    TLogStatus end;
    // The end block and the illegal mark are separate expectations. Stop while logging ends as
    // Aborted with a plain end block; Close while logging ends as IllegalEnd and adds the mark.
    // Neither writes an end block when logging has not started.
    bool endBlock;
    bool illegal;
  } cases[] = {
      {"prepared", {Prepare}, TLogStatus::Ready, false, false},
      {"logging", {Prepare, Start, Record}, TLogStatus::Logging, false, false},
      {"stopped", {Prepare, Start, Record, Stop}, TLogStatus::Aborted, true, false},
      {"stop before start does nothing", {Prepare, Stop}, TLogStatus::Ready, false, false},
      {"closed while logging", {Prepare, Start, Record, Close}, TLogStatus::IllegalEnd, true, true},
      {"closed when ready", {Prepare, Close}, TLogStatus::Ready, false, false},
      {"cancelled prepare", {Prepare, Cancel}, TLogStatus::NotReady, false, false},
      {"cancel again, then measure", {Prepare, Cancel, Start, Record}, TLogStatus::NotReady, false, false},
      {"prepare refused while logging", {Prepare, Start, Record, Pause, Prepare}, TLogStatus::Logging, false, false},
      {"failed prepare", {PrepareFails}, TLogStatus::NotReady, false, false},
      {"pause keeps logging", {Prepare, Start, Record, Pause, Start, Record}, TLogStatus::Logging, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log for each row, so no state carries over. The file is removed at the end of the row
    // for the same reason.
    TDataLog lg(s.Rz, host);
    TLogSettings set;  // continuous, unlimited
    for (Step st : c.steps) {
      switch (st) {
        // The result is not checked here, because one row prepares a second time while logging and
        // expects to be refused; the final status shows that.
        case Prepare: lg.Prepare(path, set); break;
        case PrepareFails: EXPECT_FALSE(lg.Prepare(home.Root() + "no/such/dir/x.log", set)); break;
        case Cancel: lg.CancelPrepare(); break;
        case Start: lg.PoSpusteniMer(set); break;
        // Asks WantsRecord first, as a caller has to. In the row that is cancelled and then
        // measured, this keeps ZapisData from being called.
        case Record: if (lg.WantsRecord()) lg.ZapisData(); break;
        case Stop: lg.Stop(); break;
        case Close: lg.Close(); break;
        case Tick: lg.TimerTick(); break;
        case Pause: lg.SetLogEventOn(false); break;
      }
    }
    EXPECT_EQ(lg.Status(), c.end);
    const std::string f = File();
    EXPECT_EQ(f.find("End of logging.") != std::string::npos, c.endBlock) << f;
    EXPECT_EQ(f.find("(ended illegally)") != std::string::npos, c.illegal);
    if (c.end == TLogStatus::NotReady) {
      EXPECT_FALSE(lg.WantsRecord());
    }
    ::unlink(path.c_str());
  }
}

TEST_F(DataLogTest, FileDeletedWhileLoggingEndsIllegallyAndKeepsTheRest) {
  TLogSettings set;
  ASSERT_TRUE(log.Prepare(path, set));
  log.PoSpusteniMer(set);
  log.ZapisData();
  log.ZapisData();
  EXPECT_EQ(log.Records(), 2);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  // The file is gone by now, so this write fails. The log must end itself and not create a new
  // file holding only the tail of the data.
  log.ZapisData();
  EXPECT_EQ(log.Status(), TLogStatus::IllegalEnd);
  EXPECT_FALSE(log.WantsRecord());
  // The failed record is not counted: the count stays at the two that were written.
  EXPECT_EQ(log.Records(), 2);
  EXPECT_FALSE(::access(path.c_str(), F_OK) == 0);  // not created again
}

// Both edits are free text. Text that is no whole number, such as "abc" or "2.5", gives the
// defaults 100 and 1. Too many records are cut to 10000000, but too many samples fall back to 1:
// "10001" gives 1, not 10000.
TEST_F(DataLogTest, LimitsAndBadEdits) {
  struct Case {
    const char* maxN;
    const char* samples;
    int records, perEvent;
  } cases[] = {
      {"abc", "abc", 100, 1},
      {"", "", 100, 1},
      {"-5", "0", 0, 1},
      {"99999999999999999999", "99999999999", 10000000, 1},
      {"10000001", "10001", 10000000, 1},
      {" 25 ", "10000", 25, 10000},
      {"2.5", "3", 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxN);
    TLogSettings set;
    set.MaxN = c.maxN;
    set.Samples = c.samples;
    // Every part is limited by itself: 1000 days become 99, -3 hours become 0 and 75 minutes
    // become 59, with no carry into hours. The interval is therefore 59 * 60000 = 3540000 ms.
    set.DurD = 1000;
    set.IntH = -3;
    set.IntM = 75;
    ASSERT_TRUE(log.Prepare(path, set));
    EXPECT_EQ(log.MaxRecords(), c.records);
    EXPECT_EQ(log.SamplesPerEvent(), c.perEvent);
    EXPECT_EQ(log.IntervalMs(), 59 * 60000);
    EXPECT_DOUBLE_EQ(log.MaxDuration(), 99);
  }
}

// No TimerTick is called, so the limit has to be noticed while a record is handled. At 59.5 s the
// log goes on; at 60.5 s ZapisData completes it.
TEST_F(DataLogTest, DurationEndsTheLogAsCompleted) {
  TLogSettings set;
  set.DurM = 1;
  ASSERT_TRUE(log.Prepare(path, set));
  log.PoSpusteniMer(set);
  log.ZapisData();
  Pass(59.5);
  log.ZapisData();
  EXPECT_EQ(log.Status(), TLogStatus::Logging);  // not yet beyond one minute
  Pass(1);
  log.ZapisData();
  EXPECT_EQ(log.Status(), TLogStatus::Completed);
  EXPECT_NE(File().find("Max Sampling Duration = 00d 00h 01m 00s\r\n"), std::string::npos);
  EXPECT_NE(File().find("Samples per Event = 1 (ignored)\r\n"), std::string::npos);
  EXPECT_NE(File().find("Max Number of Records = 0 (unlimited)\r\n"), std::string::npos);
}

// The input is in days. 1 day plus 2 * 3600 + 3 * 60 + 4.5 = 7384.5 s gives "1d+02:03:04.50". The
// day part appears only from one whole day on, the separator replaces just the decimal sign, and a
// negative duration is shown as zero.
TEST(DataLogText, DurationStr) {
  struct Case {
    double days;
    char sep;
    const char* text;
  } cases[] = {
      {0, '.', "00:00:00.00"},
      {(3600 * 2 + 3 * 60 + 4.5) / 86400.0 + 1, '.', "1d+02:03:04.50"},
      {59.99 / 86400.0, ',', "00:00:59,99"},
      {12.0, '.', "12d+00:00:00.00"},
      {-1, '.', "00:00:00.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TDataLog::DurationStr(c.days, c.sep), c.text);
}

}  // namespace
