/*
 * Runs the sweep loop against a scripted host instead of a real unit. A test queues records,
 * schedules clicks with At and calls RunPause, which returns only when the run has ended; the loop
 * meanwhile pulls records through ReadRecord and yields through ProcessMessages, where the clicks
 * happen. The host notes what the loop asked for, often with the round number, and the test
 * compares these notes afterwards. Loop, host and tests share one TRzWin object, so it has to be
 * reset between runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "device/CommandLayer.h"
#include "device/MeasRecordEncode.h"
#include "device/MeasTimeout.h"
#include "device/RzWin.h"
#include "device/SweepLoop.h"
#include "platform/BuildKind.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Format.h"

namespace {

constexpr uint8_t kLow = MerErr::LowSignal;
constexpr uint8_t kTrg = MerErr::PulsErr;

// One record of the unit: kind 0 averaged, 1 first sample, 2 inner, 3 last.
TMerObjekt Rec(int kind, int jx = 0, uint8_t err = 0) {
  // The kind goes into the low two bits of Status, and tests recover it from a stored point with &
  // 3. The measured values are arbitrary constants; only kind, sample index and error byte vary.
  TMerValues v;
  v.Status = static_cast<uint8_t>(MerStat::DevData | kind);
  v.ErrByte = err;
  v.PincMant = 1000;
  v.Fre = 245000000;
  v.RhoMRe = 800;
  v.SampleIndex = static_cast<uint16_t>(jx);
  TMerObjekt m{};
  EncodeMerData(v, m);
  return m;
}

using Script = std::vector<std::optional<TMerObjekt>>;  // nullopt: nothing came

// A host that plays the records of a script, keeps a fake clock (each read
// takes StepMs) and records what the loop does.
class ScriptHost : public ISweepHost {
 public:
  explicit ScriptHost(TRzWin& rz) : rz_(&rz) {}

  // The front is read next. A nullopt is one silent read, while an empty queue stays silent for
  // good.
  std::deque<std::optional<TMerObjekt>> records;
  std::function<void(int64_t round)> onMessages;  // the user's clicks
  // Not owned. It has to be set again after each assignment of a new ScriptHost, otherwise Round()
  // gives 0 and actions tied to a round do not run.
  TSweepLoop* loop = nullptr;
  int64_t now = 0;
  int stepMs = 100;
  int reads = 0;
  // Set when the read limit was hit, which means the loop missed its end.
  bool runaway = false;

  // Settings the loop asks for through the getters below; a test sets them before the run.
  bool oneShot = false, finish = false, susp = false, ddeOn = false;
  int ddeWait = 0, pretrig = 0;
  bool logReady = false, logWants = false;

  std::vector<std::string> unit;                         // commands to the unit
  std::vector<std::pair<int64_t, std::string>> status0;  // (round, text) once running
  std::string status1;
  std::vector<int64_t> messageRounds, purgeRounds, publishRounds;
  std::vector<int> addedPoints, progress;
  bool everRed = false;
  int fills = 0, grFills = 0, showLast = 0, erase = 0, logRecords = 0, logStarts = 0;
  std::vector<std::string> cancelled;
  std::vector<std::pair<std::string, int>> reports;
  std::vector<bool> enabled, smallResults;
  std::vector<bool> clearRasters;

  int64_t Round() const { return loop ? loop->Rounds() : 0; }

  // The clock advances on silent reads too, so time passes at the same pace whether or not the
  // unit answers.
  bool ReadRecord(int) override {
    ++reads;
    now += stepMs;
    // The limit must stay above the longest script, which is 250 records in the DDE test.
    if (reads > 300) {  // the loop would never end by itself
      runaway = true;
      rz_->MaKoncit = rz_->ImmedStop = true;
      rz_->PcComErr = true;
      return false;
    }
    // Silence is reported like a failed read: PcComErr is set and Mob keeps the previous record.
    if (records.empty() || !records.front()) {
      if (!records.empty()) records.pop_front();
      rz_->PcComErr = true;
      return false;
    }
    rz_->Mob = *records.front();
    records.pop_front();
    rz_->PcComErr = false;
    return true;
  }
  // The round is noted before the action runs. The action may call RunPause again from inside the
  // running loop, which then counts as a request to end and not as a new start.
  void ProcessMessages() override {
    messageRounds.push_back(Round());
    if (onMessages) onMessages(Round());
  }
  int64_t NowMs() override { return now; }
  void StopAllUnits() override { unit.push_back("stop all"); }
  int StopUnit(bool Wait, bool Store) override {
    unit.push_back(Fmt("stop %d %d", {Wait, Store}));
    return 0;
  }
  void SendState(int Mode) override { unit.push_back(Fmt("send %d", {Mode})); }
  void RunState(int Mode) override { unit.push_back(Fmt("run %d", {Mode})); }
  void ClearLine() override { unit.push_back("clear line"); }
  void PurgeLine() override { purgeRounds.push_back(Round()); }
  void ReportResult(const std::string& Name, int Result) override {
    reports.emplace_back(Name, Result);
  }
  void ShowStopOk() override { unit.push_back("stop ok"); }

  bool OneShot() const override { return oneShot; }
  bool FinishSweep() const override { return finish; }
  bool SuspOnLow() const override { return susp; }
  int PreTrigger() const override { return pretrig; }
  void SetPreTrigger(int n) override { pretrig = n; }
  bool DdeOn() const override { return ddeOn; }
  int DdeWaitMs() const override { return ddeWait; }
  void PublishDde() override { publishRounds.push_back(Round()); }

  // Texts for panel 0 set before the first read belong to the preparation and are dropped, so
  // status0 starts with round 1.
  void SetStatusText(int Panel, const std::string& Text) override {
    if (Panel == 1)
      status1 = Text;
    else if (reads > 0)
      status0.emplace_back(Round(), Text);
  }
  void SetProgressPos(int v) override {
    if (reads > 0) progress.push_back(v);
  }
  // Latched: once red, it stays noted even if the loop changes the colour back.
  void SetProgressRed(bool red) override { everRed = everRed || red; }
  void ClearRasters(bool OnlyClearAndGo) override { clearRasters.push_back(OnlyClearAndGo); }
  void FillGrBufs() override { ++grFills; }
  void FillAllDisplays(TOneSweep&) override { ++fills; }
  void AddPointToDisplays(TOneSweep&, int i) override { addedPoints.push_back(i); }
  void EraseMovingDots() override { ++erase; }
  void ShowLastSweep() override { ++showLast; }
  void ShowResults(const THresults&, bool Small) override { smallResults.push_back(Small); }
  bool LogReady() const override { return logReady; }
  void CancelLog(const std::string& Text) override { cancelled.push_back(Text); }
  void LogMeasurementStarted() override { ++logStarts; }
  bool LogWantsRecord() const override { return logWants; }
  void LogRecord() override { ++logRecords; }
  void EnableControls(bool Value) override { enabled.push_back(Value); }

 private:
  // A pointer and not a reference, so that a ScriptHost can be assigned and a test can start over
  // with a new one.
  TRzWin* rz_;
};

class SweepLoopTest : public ::testing::Test {
 protected:
  // loop_ is tied to the host_ object itself, so host_ may be assigned new contents but must
  // outlive the loop. The explicit Rules keep the tests independent of the build they run in.
  SweepLoopTest() : rz_(RzWinObj()), host_(rz_), loop_(host_, rz_) {
    loop_.Rules = TLoopBuildRules{};
    host_.loop = &loop_;
  }
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    Reset();
  }
  void TearDown() override { Reset(); }
  // Clears only the shared object. The notes and settings of host_ and the state inside loop_
  // remain, so tests with several runs also replace host_.
  void Reset() {
    rz_.LoadDefaults();
    rz_.Skonci = rz_.MaKoncit = rz_.MozeKoncit = rz_.ImmedStop = false;
    rz_.Btest = rz_.PcComErr = false;
    rz_.Res = THresults{};
  }
  void Play(const Script& s) { host_.records.assign(s.begin(), s.end()); }
  void CwRecords(int n, uint8_t err = 0) {
    for (int i = 0; i < n; ++i) host_.records.push_back(Rec(0, 0, err));
  }
  // The wanted count equals the burst length, so one burst fills the sweep exactly.
  void Rectified(int samples) {
    rz_.VarPar.Waveform = wfRectified;
    rz_.Rectif.Bsamples = true;
    rz_.Rectif.Nvzoriek = static_cast<uint16_t>(samples);
    rz_.LastSwp().SetNwanted(samples);
  }
  // The user presses Run/Pause (or another command) at the given round.
  void At(int64_t round, std::function<void()> action) {
    // Wraps the earlier callback, so several calls add up and the earlier actions run first. An
    // action runs only if the loop yields in exactly that round; a round inside a burst passes it
    // by.
    auto previous = host_.onMessages;
    host_.onMessages = [=](int64_t r) {
      if (previous) previous(r);
      if (r == round) action();
    };
  }

  TRzWin& rz_;
  ScriptHost host_;
  TSweepLoop loop_;
  ScopedDialogs dlg_;
};

TEST_F(SweepLoopTest, CwRunStartsTheUnitStoresEveryPointAndEndsAtPause) {
  rz_.LastSwp().SetNwanted(3);
  host_.logWants = true;
  CwRecords(10);
  // Six of the ten records stay unread, so the end comes from the pause and not from silence.
  At(4, [&] { loop_.RunPause(); });

  loop_.RunPause();

  EXPECT_FALSE(loop_.IsSweeping());
  EXPECT_EQ(loop_.Rounds(), 4);
  // The order matters: stop without waiting or storing, send the state, run, then clear the line.
  // Ending by pause adds no further command.
  EXPECT_EQ(host_.unit, (std::vector<std::string>{"stop 0 0", "send 1", "run 1", "clear line"}));
  EXPECT_EQ(host_.status1, Fmt("Tmout = %d ms", {static_cast<int>(MeasTimeoutMs(rz_, -1))}));
  EXPECT_EQ(rz_.ContMeaTout, MeasTimeoutMs(rz_, -1));
  // Four points in a ring of three; the sweep ended once, at its third point.
  // At the end the point after the newest one (the oldest kept) is put back.
  EXPECT_EQ(host_.addedPoints, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(rz_.LastSwp().Count(), 3);
  // The ring of three is full at the third point; the fourth only begins the next sweep.
  EXPECT_EQ(host_.grFills, 1);
  EXPECT_EQ(host_.logStarts, 1);
  EXPECT_EQ(host_.logRecords, 4);
  EXPECT_EQ(host_.smallResults.size(), 4u);
  // Every CW round yields; none after the end was asked for.
  EXPECT_EQ(host_.messageRounds, (std::vector<int64_t>{1, 2, 3, 4}));
  // Controls off for the run, on again at its end; the end refills the displays.
  EXPECT_EQ(host_.enabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(host_.erase, 1);
  EXPECT_EQ(host_.fills, 1);
  EXPECT_EQ(host_.showLast, 1);
  EXPECT_GT(rz_.LastSwp().Kedy, 0);
}

// When an end request ends the loop, with and without "Finish sweep before
// stopping", for each way of asking.
TEST_F(SweepLoopTest, EndRequestsWithAndWithoutFinishSweep) {
  enum Act { Pause, Stop, Close };
  struct Row {
    const char* what;
    bool finish;
    int records;  // CW records available, then silence
    int64_t firstRound;
    Act first;
    int64_t secondRound;  // 0: none
    Act second;
    int64_t endRound;
  };
  // With five points wanted, a pause in round 2 under "finish" lasts until the fifth record. Stop
  // and close do not wait, nor does a second pause. A unit that falls silent after one record can
  // never complete the sweep, so the second request has to end the loop.
  const Row rows[] = {
      {"pause, finish off", false, 20, 2, Pause, 0, Pause, 2},
      {"pause, finish on: the sweep is completed", true, 20, 2, Pause, 0, Pause, 5},
      {"stop, finish on", true, 20, 2, Stop, 0, Pause, 2},
      {"close, finish on", true, 20, 2, Close, 0, Pause, 2},
      {"pause twice, finish on", true, 20, 2, Pause, 3, Pause, 3},
      {"finish on, silent unit, pause twice", true, 1, 2, Pause, 4, Pause, 4},
      {"finish on, silent unit, then stop", true, 1, 2, Pause, 4, Stop, 4},
      {"finish on, silent unit, then close", true, 1, 2, Pause, 4, Close, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Reset();
    // Drops the script, notes and clicks of the row before. The object stays in place, so loop_
    // still refers to it.
    host_ = ScriptHost(rz_);
    host_.loop = &loop_;
    host_.finish = r.finish;
    rz_.LastSwp().SetNwanted(5);
    CwRecords(r.records);
    auto act = [&](Act a) {
      if (a == Pause)
        loop_.RunPause();
      else if (a == Stop)
        loop_.Stop();
      else
        loop_.RequestClose();
    };
    At(r.firstRound, [&] { act(r.first); });
    if (r.secondRound) At(r.secondRound, [&] { act(r.second); });

    loop_.RunPause();

    EXPECT_FALSE(host_.runaway);
    // loop_ is the same for all rows, so this also shows that the round count starts anew with
    // each run.
    EXPECT_EQ(loop_.Rounds(), r.endRound);
    EXPECT_FALSE(loop_.IsSweeping());
    // second has a meaning only when secondRound is not 0.
    const bool stopped = r.first == Stop || (r.secondRound && r.second == Stop);
    EXPECT_EQ(std::count(host_.unit.begin(), host_.unit.end(), "stop 1 1"), stopped ? 1 : 0);
    EXPECT_EQ(std::count(host_.unit.begin(), host_.unit.end(), "stop ok"), stopped ? 1 : 0);
  }
}

TEST_F(SweepLoopTest, SamplesStartWithABurstAndAreRotatedByThePreTrigger) {
  Rectified(4);
  host_.pretrig = 1;
  // Samples 5 and 6 are the tail of a burst whose start was missed, so they must not end up in the
  // sweep.
  Play({Rec(0), Rec(2, 5), Rec(3, 6),                // before the first burst: ignored
        Rec(1, 0), Rec(2, 1), Rec(2, 2), Rec(3, 3),  // a burst
        Rec(0)});                                    // its averaged result
  At(8, [&] { loop_.RunPause(); });

  loop_.RunPause();

  EXPECT_EQ(loop_.Rounds(), 8);
  // No yielding inside a burst: only at the averaged record after it.
  EXPECT_EQ(host_.messageRounds, (std::vector<int64_t>{8}));
  TOneSweep& swp = rz_.LastSwp();
  ASSERT_EQ(swp.Count(), 4);
  // Rotated by one: the burst's last sample comes first.
  EXPECT_EQ(swp.Swp[0][0] & 3, 3);
  EXPECT_EQ(swp.Swp[1][0] & 3, 1);
  EXPECT_EQ(host_.progress, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_FALSE(host_.everRed);
  // The burst is shown when it is complete (and once more at the end).
  EXPECT_EQ(host_.fills, 2);
  EXPECT_EQ(host_.showLast, 2);
  EXPECT_TRUE(host_.addedPoints.empty());
  // Results panels only from averaged records.
  EXPECT_EQ(host_.smallResults.size(), 2u);
}

TEST_F(SweepLoopTest, CutOffBurstIsDiscardedAndALostSampleTurnsTheBarRed) {
  Rectified(4);
  // The index jumps from 0 to 2, which reveals the loss. The silence then leaves the burst without
  // its last sample, and the two that came are dropped.
  Play({Rec(1, 0), Rec(2, 2), std::nullopt});  // sample 1 lost, then silence
  // A silent round yields even in the middle of a burst, so the pause gets through.
  At(3, [&] { loop_.RunPause(); });

  loop_.RunPause();

  EXPECT_EQ(loop_.Rounds(), 3);
  EXPECT_TRUE(host_.everRed);
  EXPECT_EQ(rz_.LastSwp().Count(), 0);
}

TEST_F(SweepLoopTest, SingleShotStartsWithCode12AndEndsAfterItsBurst) {
  struct Row {
    bool samples, oneShot;
    const char* run;
  };
  for (const Row& r :
       {Row{true, true, "run 3"}, Row{true, false, "run 1"}, Row{false, true, "run 1"}}) {
    SCOPED_TRACE(std::string(r.run) + (r.samples ? " samples" : " cw"));
    Reset();
    host_ = ScriptHost(rz_);
    host_.loop = &loop_;
    host_.oneShot = r.oneShot;
    if (r.samples)
      Rectified(3);
    else
      rz_.LastSwp().SetNwanted(3);
    Play({Rec(1, 0), Rec(2, 1), Rec(3, 2), Rec(0), Rec(1, 0), Rec(2, 1)});
    if (!r.oneShot || !r.samples) At(2, [&] { loop_.RunPause(); });

    loop_.RunPause();

    // Entry 2 is the run command, after the stop and the sent state. Mode 3 needs both individual
    // samples and one-shot.
    EXPECT_EQ(host_.unit[2], r.run);
    // No click is scheduled here, so the loop ends by itself: three rounds of samples, then the
    // averaged record in round 4. It never yields, and the second burst stays unread.
    if (r.samples && r.oneShot) {
      EXPECT_EQ(loop_.Rounds(), 4);
      EXPECT_TRUE(host_.messageRounds.empty());
      EXPECT_EQ(rz_.LastSwp().Count(), 3);
    }
  }
}

TEST_F(SweepLoopTest, SuspendOnLowSignalKeepsLowRecordsOutAndPurgesWhenItReturns) {
  for (bool susp : {true, false}) {
    SCOPED_TRACE(susp ? "suspend" : "store");
    Reset();
    host_ = ScriptHost(rz_);
    host_.loop = &loop_;
    host_.susp = susp;
    rz_.LastSwp().SetNwanted(10);
    Play({Rec(0), Rec(0, 0, kLow), Rec(0, 0, kLow), Rec(0), Rec(0)});
    At(5, [&] { loop_.RunPause(); });

    loop_.RunPause();

    // Five records come, two of them low: suspending stores 5 - 2 = 3.
    EXPECT_EQ(rz_.LastSwp().Count(), susp ? 3 : 5);
    using S = std::pair<int64_t, std::string>;
    // Panel 0: cleared by the first record, "Low Signal" while it lasts.
    EXPECT_EQ(host_.status0, (std::vector<S>{{1, ""}, {2, "Low Signal"}, {4, ""}}));
    auto purgedAt = [&](int64_t round) {
      return std::count(host_.purgeRounds.begin(), host_.purgeRounds.end(), round) > 0;
    };
    // Round 4 brings the first good record after the low ones. Without suspending, nothing was
    // held back and the line is not purged.
    EXPECT_EQ(purgedAt(4), susp);
    EXPECT_FALSE(purgedAt(2) || purgedAt(3) || purgedAt(5));
  }
}

TEST_F(SweepLoopTest, ComTimeoutAndNoTriggerInPanelZero) {
  rz_.LastSwp().SetNwanted(10);
  Play({std::nullopt, Rec(0), Rec(0, 0, kTrg), std::nullopt});
  At(4, [&] { loop_.RunPause(); });

  loop_.RunPause();

  using S = std::pair<int64_t, std::string>;
  // One good record is enough to clear the timeout text, and an error in the next one sets its own
  // text.
  EXPECT_EQ(host_.status0,
            (std::vector<S>{{1, "COM Timeout"}, {2, ""}, {3, "No Trigger"}, {4, "COM Timeout"}}));
}

TEST_F(SweepLoopTest, IdentityErrorRefusesTheStartAndTestModeStartsNothing) {
  rz_.IdFail = true;
  loop_.RunPause();
  // The refusal comes before any read or command, and the controls are enabled again so the user
  // is not locked out.
  EXPECT_EQ(host_.reads, 0);
  EXPECT_EQ(host_.reports, (std::vector<std::pair<std::string, int>>{{"Start Measurement", 138}}));
  EXPECT_TRUE(host_.unit.empty());
  EXPECT_EQ(host_.enabled, (std::vector<bool>{true}));
  EXPECT_FALSE(loop_.IsSweeping());

  Reset();
  host_ = ScriptHost(rz_);
  host_.loop = &loop_;
  rz_.Btest = true;
  CwRecords(3);
  At(1, [&] { loop_.RunPause(); });
  loop_.RunPause();
  // In test mode neither the state nor a run command goes out, but the loop still reads and can be
  // paused.
  EXPECT_EQ(host_.unit, (std::vector<std::string>{"stop all", "clear line"}));
  EXPECT_EQ(loop_.Rounds(), 1);
}

TEST_F(SweepLoopTest, DdeIsPublishedAtMostOncePerInterval) {
  struct Row {
    bool on;
    int waitMs, records;
    std::vector<int64_t> published;
  };
  const Row rows[] = {
      {true, 0, 5, {1, 2, 3, 4, 5}},
      {true, 1000, 25, {1, 11, 21}},  // a record every 100 ms
      {true, 10000, 250, {1, 101, 201}},  // one update per 10 s
      {false, 0, 5, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.waitMs);
    Reset();
    host_ = ScriptHost(rz_);
    host_.loop = &loop_;
    // The clock of the new host starts at 0 again, so a publishing time carried over from the row
    // before would lie in its future.
    TSweepLoop loop(host_, rz_);  // a fresh DDE timer
    loop.Rules = TLoopBuildRules{};
    host_.loop = &loop;
    host_.ddeOn = r.on;
    host_.ddeWait = r.waitMs;
    rz_.LastSwp().SetNwanted(100);
    CwRecords(r.records);
    const int64_t last = r.records;
    // The run is paused at its last record, so no silent round follows.
    host_.onMessages = [&](int64_t round) {
      if (round == last) loop.RunPause();
    };
    loop.RunPause();
    EXPECT_EQ(host_.publishRounds, r.published);
  }
}

TEST_F(SweepLoopTest, DataLogIsCancelledForIndividualSamples) {
  Rectified(4);
  host_.logReady = true;
  Play({std::nullopt});
  At(1, [&] { loop_.RunPause(); });
  loop_.RunPause();
  EXPECT_EQ(host_.cancelled, (std::vector<std::string>{kLogCancelledText}));
  // A run with individual samples cancels the waiting log instead of starting it, and the user
  // gets the reason as text.
  EXPECT_EQ(host_.logStarts, 0);
}

TEST_F(SweepLoopTest, DeviceBuildAddsNoPointsAndShowsNoSmallResults) {
  SetBuildKind(BuildKind::Device);
  // The rules are read from the build kind at this moment and then kept. The kind is put back
  // right away, so the run differs from the other tests only in its Rules.
  loop_.Rules = TLoopBuildRules::ForRunningBuild();
  SetBuildKind(BuildKind::Simulation);
  rz_.LastSwp().SetNwanted(10);
  CwRecords(3);
  At(3, [&] { loop_.RunPause(); });
  loop_.RunPause();
  EXPECT_TRUE(host_.addedPoints.empty());
  EXPECT_EQ(host_.showLast, 0);
  EXPECT_EQ(host_.fills, 1);  // the traces are still filled at the end
  // Results are still shown for each record, only not in the small form.
  EXPECT_EQ(host_.smallResults, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(rz_.LastSwp().Count(), 3);
}

}  // namespace
