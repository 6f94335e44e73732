/*
 * Runs the continuous measurement as a loop inside the call that starts it. RunPause prepares the
 * controls and enters SweepLoop, which calls StartRun, then Round until Skonci is set, then
 * EndRun. Each Round reads at most one record, stores and shows it, and may let the host process
 * messages. Through those messages RunPause, Stop and RequestClose can be entered again while the
 * loop is running; they then steer it by flags (MaKoncit, ImmedStop, CloseRequested_) that the
 * Round evaluates afterwards.
 */
#include "device/SweepLoop.h"

#include <chrono>

#include "device/CommandLayer.h"
#include "device/MeasTimeout.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"
#include "shared/Serial232.h"

const char* const kLogCancelledText =
    "For data logging with Rectified or Pulsed sampling mode,\r\n"
    "sending individual samples must be disabled.\r\n"
    "Please unpress \"Show Individual Samples\" toolbar button\r\n"
    "or uncheck Send Sampling in Ruvex Sampling Setup window.\r\n\r\n"
    "Data logging has been cancelled.";

// ---- default host ---------------------------------------------------------------

bool ISweepHost::ReadRecord(int TimeoutMs) {
  // Without a session this reports no record, which Round handles like a timeout.
  return session_ && session_->Link().ReadMeasRecordFlag(TimeoutMs);
}

// A steady clock, so a change of the system time cannot stretch or cut a DDE wait. The value has
// no relation to the time of day and serves only for differences.
int64_t ISweepHost::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ISweepHost::StopAllUnits() {
  if (session_) session_->Link().AllDevicesStartStop(true, rmStop, -1, false);
}

int ISweepHost::StopUnit(bool Wait, bool Store) {
  // With no session there is nothing to stop, and the result is 0, the value that Stop takes as
  // success.
  if (!session_) return 0;
  return ResultCode(session_->Link().DeviceStartStop(Wait, rmStop, -1, Store));
}

void ISweepHost::SendState(int Mode) {
  int m = Mode;
  if (session_) session_->Link().SendHushUnit(m, -1, true);
}

void ISweepHost::RunState(int Mode) {
  if (session_) session_->Link().DeviceStartStop(false, Mode, -1, true);
}

void ISweepHost::ClearLine() {
  if (!session_) return;
  T232ClearError(session_->Port());
  T232Purge(session_->Port());
}

void ISweepHost::PurgeLine() {
  if (session_) T232Purge(session_->Port());
}

void ISweepHost::ReportResult(const std::string& Name, int Result) {
  ReportCommandResult(Name, Result);
}

void ISweepHost::ShowStopOk() { ShowTimedMessage("Ruvex Stop OK", 500); }

TLoopBuildRules TLoopBuildRules::ForRunningBuild() {
  TLoopBuildRules r;
  if (IsDeviceBuild()) {
    r.AddPoints = false;
    r.ShowLastSweep = false;
    r.SmallResults = false;
    r.TunerPicture = false;
  }
  return r;
}

// ---- the loop ---------------------------------------------------------------------

namespace {

// Record kind: the two low bits of the status byte.
constexpr int kAveraged = 0;
// A status of 2 has no name here; Round treats it as a sample inside a burst, since it is neither
// averaged nor the first or last one.
constexpr int kFirstOfBurst = 1;
constexpr int kLastOfBurst = 3;

// The unit sends individual samples of the current waveform.
bool SamplesMode(const TRzWin& rz) {
  if (rz.VarPar.Waveform == wfRectified) return rz.Rectif.Bsamples;
  if (rz.VarPar.Waveform == wfPulsed) return rz.Pulsed.Bsamples;
  return false;
}

// Meaningful only when SamplesMode is true, because any waveform other than rectified falls to the
// pulsed count.
int SampleCount(const TRzWin& rz) {
  return rz.VarPar.Waveform == wfRectified ? rz.Rectif.Nvzoriek : rz.Pulsed.Nvzoriek;
}

}  // namespace

TSweepLoop::TSweepLoop(ISweepHost& Host, TRzWin& Rz)
    : Rules(TLoopBuildRules::ForRunningBuild()), Host_(Host), Rz_(Rz) {}

// A timer that was never armed counts as expired, so the first record is published at once. Armed
// at 1000 ms with a wait of 500, it returns false until the clock reaches 1500.
bool TSweepLoop::DdeTimerExpired() {
  if (!DdeArmed_) return true;
  if (Host_.NowMs() - DdeArmedAt_ < DdeWait_) return false;
  DdeArmed_ = false;
  return true;
}

void TSweepLoop::ArmDdeTimer(int Ms) {
  DdeArmed_ = true;
  DdeArmedAt_ = Host_.NowMs();
  DdeWait_ = Ms;
}

// Acts as a toggle. When idle it starts a run and returns only after that run has ended; during a
// run it just asks for the end. The first request lets a sweep be finished if the host wants that,
// the second one ends it early.
void TSweepLoop::RunPause() {
  if (Sweeping_) {
    // A second request while a sweep is being finished does not wait for it.
    if (Rz_.MaKoncit) Rz_.ImmedStop = true;
    Rz_.MaKoncit = true;
    Host_.SetRunHints(kRunHintStart);
    return;
  }
  if (Rz_.IdFail) {
    // Nothing has started yet, but this puts the button and the controls back into their idle
    // state.
    SweepStopped();
    Host_.ReportResult("Start Measurement", ResultCode(TCmdResult::Disabled));
    return;
  }
  Host_.SetRunHints(kRunHintPause);
  if (Rules.TunerPicture) Host_.EnableTunerWindows(true, false);
  Host_.EnableTunerWindows(false, false);
  Host_.SetRunPressed(true);
  Host_.EnableControls(false);
  SweepLoop();
}

void TSweepLoop::Stop() {
  if (Sweeping_) {
    // Set before RunPause, which adds MaKoncit, so the loop does not wait for the end of the
    // sweep. As Sweeping_ is true, that call can only set flags and cannot start a new run.
    Rz_.ImmedStop = true;
    RunPause();
  }
  // The user's stop is what the unit is to keep: remembered.
  if (Host_.StopUnit(true, true) == 0) Host_.ShowStopOk();
}

void TSweepLoop::RequestClose() {
  Rz_.MozeKoncit = true;
  Rz_.MaKoncit = true;
  Rz_.Skonci = true;
  if (Sweeping_) {
    // Skonci alone would not last: when this is called from within ProcessMessages, the same Round
    // computes Skonci anew afterwards. This flag survives and is applied last.
    CloseRequested_ = true;
    Rz_.ImmedStop = true;
  }
}

void TSweepLoop::SweepStopped() {
  Sweeping_ = false;
  Host_.SetSweeping(false);
  Host_.SetRunPressed(false);
  Host_.ReleaseTest();
  Host_.LogEventOff();
  Host_.EnableControls(true);
  Host_.ClearStatusBar();
  Host_.SetProgressPos(0);
  Host_.SetProgressRed(false);
  if (Rules.TunerPicture) Host_.EnableTunerWindows(true, true);
  Host_.EnableTunerWindows(false, true);
}

void TSweepLoop::SweepLoop() {
  StartRun();
  do {
    Round();
  } while (!Rz_.Skonci);
  EndRun();
}

void TSweepLoop::StartRun() {
  Sweeping_ = true;
  Host_.SetSweeping(true);
  CloseRequested_ = false;
  Host_.ResetTraces(true);
  Host_.ClearGrBufs();
  Host_.ClearRasters(true);

  // Fixed for the whole run, so a change of the sampling settings meanwhile does not alter how
  // records are interpreted.
  Samples_ = SamplesMode(Rz_);
  if (Samples_) Host_.SetProgressMax(SampleCount(Rz_));

  // The unit: in test mode everything stays stopped.
  if (Rz_.Btest) {
    Host_.StopAllUnits();
  } else {
    // The unit is stopped before it gets its new state and run mode. This stop is neither waited
    // for nor stored, unlike the one in Stop.
    Host_.StopUnit(false, false);
    int send = smSend, run = rmStart;
    if (Rz_.IdFail) {
      send = smHush;
      run = rmStop;
    } else if (Samples_ && Host_.OneShot()) {
      // A single shot has its own run mode, used only when individual samples are sent.
      run = rmCode12;
    }
    Host_.SendState(send);
    Host_.RunState(run);
  }

  Rz_.Skonci = false;
  Rz_.MaKoncit = false;
  // Drops what arrived before or during the commands above, so that the first Round does not
  // decode bytes of an earlier run.
  Host_.ClearLine();
  Rz_.LastSwp().Init(Rz_.PlaneExt().GetExtension());
  Rz_.ImmedStop = false;

  if (Samples_) {
    Rz_.MozeKoncit = false;
    if (Host_.LogReady()) Host_.CancelLog(kLogCancelledText);
  } else {
    Rz_.MozeKoncit = true;
    Host_.LogMeasurementStarted();
  }

  Host_.SetStatusText(0, "");
  const int32_t tout = MeasTimeoutMs(Rz_, -1);
  // The field has 16 bits, so the value is limited before the cast; 70000 would otherwise wrap to
  // 4464 instead of becoming 65535.
  Rz_.ContMeaTout = static_cast<uint16_t>(tout < 0 ? 0 : (tout > 65535 ? 65535 : tout));
  Host_.ClearStatusBar();
  Host_.SetStatusText(1, Fmt("Tmout = %d ms", {static_cast<int>(Rz_.ContMeaTout)}));

  Host_.StartSimRecords();

  FirstRecord_ = true;
  FirstSample_ = LastSample_ = false;
  // With individual samples this starts as false, so a run that ends before any complete burst
  // leaves an empty sweep in EndRun.
  Averaged_ = !Samples_;
  ExpIdx_ = 0;
  EndOfSweep_ = false;
  Rounds_ = 0;
  ShownLow_ = ShownCom_ = ShownTrg_ = false;
}

// Writes to the panel only when the condition changes, not on every record. The three messages
// share panel 0, so clearing it marks all of them as not shown.
void TSweepLoop::StatusRule(bool Condition, const char* Text, bool& Shown) {
  if (Condition && !Shown) {
    Host_.SetStatusText(0, Text);
    Shown = true;
  } else if (!Condition && Shown) {
    Host_.SetStatusText(0, "");
    ShownLow_ = ShownCom_ = ShownTrg_ = false;
  }
}

void TSweepLoop::Round() {
  ++Rounds_;
  THresults& res = Rz_.Res;
  // Decoding is tried only after a record was read; a record that cannot be decoded counts as
  // absent.
  const bool present = Host_.ReadRecord(Rz_.ContMeaTout) && Rz_.DekodMerData();

  if (present) {
    if (Host_.DdeOn() && DdeTimerExpired()) {
      Host_.PublishDde();
      ArmDdeTimer(Host_.DdeWaitMs());
    }

    const int kind = Rz_.Mob[0] & MerStat::SampleMask;
    if (kind == kAveraged && res.je_rz) Host_.ShowResults(res, Rules.SmallResults);

    if (res.je_rz) {
      bool ignored = false;
      if (Samples_) {
        FirstSample_ = kind == kFirstOfBurst;
        LastSample_ = kind == kLastOfBurst;
        res.PulsErr = (res.ErrByte & MerErr::PulsErr) != 0;
        // Storing starts with the first sample of a burst.
        ignored = FirstRecord_ && !FirstSample_;
      }
      if (!ignored) {
        // Records before the first burst do not count: a single shot ends
        // after its own burst, not at an averaged record from before it.
        Averaged_ = kind == kAveraged;
        TOneSweep& swp = Rz_.LastSwp();
        if (Samples_) {
          if (FirstSample_) {
            // The increment below turns this into 0 for the first sample. If a burst brings the
            // indices 0, 1, 3, the third is compared with 2, and the progress bar turns red until
            // the next burst begins.
            ExpIdx_ = -1;
            swp.Init(Rz_.PlaneExt().GetExtension());
            Host_.SetProgressRed(false);
          }
          // The averaged record that follows the samples marks the burst as complete.
          EndOfSweep_ = Averaged_;
          if (!Averaged_) ++ExpIdx_;
          if (res.je_jx) {
            Host_.SetProgressPos(res.jx);
            if (res.jx != ExpIdx_) Host_.SetProgressRed(true);
          }
        }
        if (FirstRecord_) {
          // Forces the first status call below to show or clear panel 0.
          ShownLow_ = !res.LowSignal;
          ShownCom_ = !Rz_.PcComErr;
          ShownTrg_ = res.PulsErr;
          FirstRecord_ = false;
        }

        // In samples mode the averaged record only closes the burst and is not stored. Otherwise
        // only averaged records are stored, and those with a low signal are left out if the host
        // asks for that.
        bool store;
        if (Samples_)
          store = !Averaged_;
        else
          store = Averaged_ && !(Host_.SuspOnLow() && res.LowSignal);
        if (store) {
          swp.Add(Rz_.Mob);
          if (Samples_) {
            if (LastSample_) {
              int pre = Host_.PreTrigger();
              // The burst is rotated by the pre-trigger count only when its last sample is in, and
              // pre is then handed back to the host.
              swp.Rotuj(pre);
              Host_.SetPreTrigger(pre);
              Host_.FillAllDisplays(swp);
              Host_.ClearRasters(true);
              if (Rules.ShowLastSweep) Host_.ShowLastSweep();
            }
          } else {
            if (Rules.AddPoints) Host_.AddPointToDisplays(swp, swp.Indx());
            if (Host_.LogWantsRecord()) Host_.LogRecord();
            // Indices start at 0, so a sweep of 201 wanted points ends at index 200.
            EndOfSweep_ = swp.Indx() == swp.Nwanted() - 1;
            if (EndOfSweep_) {
              Host_.FillGrBufs();
              Host_.ResetTraces(false);
            }
          }
        }

        // The signal came back: what piled up on the line meanwhile is old.
        if (!res.LowSignal && ShownLow_ && Host_.SuspOnLow()) Host_.PurgeLine();
        StatusRule(res.LowSignal, kLowSignalText, ShownLow_);
      }
    }
  }

  // A communication error takes precedence over a missing trigger, as only one text fits the
  // panel.
  if (Rz_.PcComErr)
    StatusRule(true, kComTimeoutText, ShownCom_);
  else if (res.PulsErr)
    StatusRule(true, kNoTriggerText, ShownTrg_);

  // Inside a burst the loop goes straight on to the next record, without messages or an end. A
  // missing record, a pulse error or the averaged record opens that gate, and every 5000th round
  // does so in any case, so that an endless stream of samples cannot lock out the user.
  Rz_.MozeKoncit = !Samples_ || !present || Averaged_ || res.PulsErr || Rounds_ % 5000 == 0;

  if (Rz_.MozeKoncit) {
    if (Samples_ && Host_.OneShot()) Rz_.MaKoncit = true;  // a single shot ends after its burst
    // Messages also run while an end waits for the sweep to be finished, so
    // that Stop or closing can still reach the loop.
    const bool waitingForSweepEnd =
        Rz_.MaKoncit && Host_.FinishSweep() && !EndOfSweep_ && !Rz_.ImmedStop;
    if (!Rz_.MaKoncit || waitingForSweepEnd) Host_.ProcessMessages();
  }

  // Computed after the messages, so a request made during them takes effect in this same Round.
  // With FinishSweep on, the end waits for EndOfSweep_ unless ImmedStop is set.
  Rz_.Skonci =
      Rz_.MozeKoncit && Rz_.MaKoncit && (Rz_.ImmedStop || !Host_.FinishSweep() || EndOfSweep_);
  // Closing overrides every condition above, including an unfinished sweep.
  if (CloseRequested_) Rz_.Skonci = true;
}

void TSweepLoop::EndRun() {
  TOneSweep& swp = Rz_.LastSwp();
  // A burst cut off by the end is not kept.
  if (Samples_ && !Averaged_) swp.Init(Rz_.PlaneExt().GetExtension());
  SweepStopped();
  swp.DajCas();
  const int n = swp.Indx();
  // Looks at the slot just after the last stored point. An index of -1 passes and gives slot 0;
  // the test for a negative value must precede the cast to size_t, which would turn it into a huge
  // number.
  if (n < swp.Count() - 1 && n + 1 >= 0 && static_cast<size_t>(n + 1) < swp.Swp.size()) {
    THresults r;
    // Decoded into a local result, separate from the Rz_.Res that Round works with, and drawn only
    // if the slot holds a valid record.
    if (Rz_.DekodMerData(swp.Swp[static_cast<size_t>(n + 1)], r, false) && r.je_rz &&
        Rules.AddPoints)
      Host_.AddPointToDisplays(swp, n + 1);
  }
  Host_.EraseMovingDots();
  Host_.FillAllDisplays(swp);
  if (Rules.ShowLastSweep) Host_.ShowLastSweep();
}
