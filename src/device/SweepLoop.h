#pragma once

#include <cstdint>
#include <string>

#include "device/MeasRecord.h"

class TOneSweep;
class TRzWin;
class TUnitSession;

// The measurement loop: a polling loop in the GUI thread, started and paused
// by Run/Pause. Each round reads one measurement record of the current unit,
// decodes it in the device object, stores it in the last sweep, refills the
// display windows and result panels, publishes the DDE text, lets the data
// log write a record and shows the status texts. Between rounds the loop
// yields to the message queue (through its host), so menus and windows stay
// usable. There is no worker thread and no timer behind it.
//
// The loop makes every decision itself; what it does to the unit, the line,
// the windows and the controls goes through ISweepHost. The main form is the
// host of the running program; tests drive the loop with a host that scripts
// the records, the clock and the message processing.

// What the loop asks of its surroundings. Every method has a default: the
// unit and the line through the link of the session the host is given (none:
// no records, every command succeeds without traffic) and the serial port,
// the clock from a monotonic source, everything shown does nothing.
class ISweepHost {
 public:
  explicit ISweepHost(TUnitSession* Session = nullptr) : session_(Session) {}
  virtual ~ISweepHost() = default;

  // ---- the unit and the line ----
  // One measurement record into the device object's Mob; PcComErr set as the
  // read found the line. True when a record came.
  virtual bool ReadRecord(int TimeoutMs);
  // Lets the pending window messages run (clicks, repaints, closing).
  virtual void ProcessMessages() {}
  // Milliseconds of a monotonic clock.
  virtual int64_t NowMs();
  // Test mode: stops all units, with the wait note.
  virtual void StopAllUnits();
  // Stops the current unit (Wait: with the wait note; Store: remembered as
  // its stored run state). 0 on success.
  virtual int StopUnit(bool Wait, bool Store);
  // Send state (0 hush, 1 send) and run state (0 stop, 1 start, 3 single
  // shot) of the current unit, remembered as its stored states.
  virtual void SendState(int Mode);
  virtual void RunState(int Mode);
  // Clears the line's error state and purges its buffers.
  virtual void ClearLine();
  // Purges the line's buffers.
  virtual void PurgeLine();
  // The simulation build's model of the unit starts producing records.
  virtual void StartSimRecords() {}
  // The command result report ("Start Measurement" refused, ...).
  virtual void ReportResult(const std::string& Name, int Result);
  // The timed "Ruvex Stop OK".
  virtual void ShowStopOk();

  // ---- settings the loop reads ----
  // sbOneShot enabled and pressed.
  virtual bool OneShot() const { return false; }
  // "Finish sweep before stopping" checked.
  virtual bool FinishSweep() const { return false; }
  virtual bool SuspOnLow() const { return false; }
  // The pre-trigger count (the rotation may limit it and writes it back).
  virtual int PreTrigger() const { return 0; }
  virtual void SetPreTrigger(int) {}
  // DDE publishing on, and its minimum interval.
  virtual bool DdeOn() const { return false; }
  virtual int DdeWaitMs() const { return 0; }
  // Builds and publishes the DDE text of the current record.
  virtual void PublishDde() {}

  // ---- status bar and progress bar ----
  virtual void ClearStatusBar() {}
  virtual void SetStatusText(int Panel, const std::string& Text) {
    (void)Panel;
    (void)Text;
  }
  virtual void SetProgressMax(int) {}
  virtual void SetProgressPos(int) {}
  // Red after a lost sample, else the button-face colour.
  virtual void SetProgressRed(bool) {}

  // ---- display windows ----
  virtual void ResetTraces(bool ClrLast) { (void)ClrLast; }
  virtual void ClearGrBufs() {}
  virtual void ClearRasters(bool OnlyClearAndGo) { (void)OnlyClearAndGo; }
  virtual void FillGrBufs() {}
  virtual void FillAllDisplays(TOneSweep& Sweep) { (void)Sweep; }
  virtual void AddPointToDisplays(TOneSweep& Sweep, int i) {
    (void)Sweep;
    (void)i;
  }
  virtual void EraseMovingDots() {}
  virtual void ShowLastSweep() {}

  // ---- result panels: the result panel, and also the small results window
  // when Small (each only when visible) ----
  virtual void ShowResults(const THresults& Res, bool Small) {
    (void)Res;
    (void)Small;
  }

  // ---- data log ----
  virtual bool LogReady() const { return false; }
  // Shows Text and sets the log state to Not ready.
  virtual void CancelLog(const std::string& Text) { (void)Text; }
  virtual void LogMeasurementStarted() {}
  // LogEventOn or ContSampling.
  virtual bool LogWantsRecord() const { return false; }
  virtual void LogRecord() {}
  virtual void LogEventOff() {}

  // ---- controls ----
  // The hints of miSweep and sbRun1 (sbRun1 gets the text + "|").
  virtual void SetRunHints(const std::string& Hint) { (void)Hint; }
  virtual void SetRunPressed(bool) {}
  virtual void ReleaseTest() {}
  // EnableMainMenus, EnableToolButtons, EnableDisplControls, EnableLogGroups.
  virtual void EnableControls(bool Value) { (void)Value; }
  // The tuner picture's timers and controls (Tpic) and the tuner setup
  // window's page control (Setup).
  virtual void EnableTunerWindows(bool Tpic, bool Value) {
    (void)Tpic;
    (void)Value;
  }
  virtual void SetSweeping(bool) {}

 private:
  TUnitSession* session_;
};

// What the two builds do differently in the loop (the device build reads
// its results from the unit and has no tuner picture).
struct TLoopBuildRules {
  bool AddPoints = true;      // points are added to the displays during a sweep
  bool ShowLastSweep = true;  // showing the last sweep draws it
  bool SmallResults = true;   // the small results window is refilled
  bool TunerPicture = true;   // the tuner picture is stopped and enabled again
  static TLoopBuildRules ForRunningBuild();
};

class TSweepLoop {
 public:
  TSweepLoop(ISweepHost& Host, TRzWin& Rz);

  // Run/Pause: starts the loop (and returns when it has ended), or, while it
  // runs, asks it to end. While an end is already pending (a sweep being
  // finished), a second press ends the loop at once.
  void RunPause();
  // Stop: ends a running loop at once and stops the unit; "Ruvex Stop OK" on
  // success.
  void Stop();
  // The program is closing: the loop ends after its current round whatever
  // the settings.
  void RequestClose();

  bool IsSweeping() const { return Sweeping_; }
  // The end state (also used when the start is refused).
  void SweepStopped();

  // Rounds of the current or last run.
  int64_t Rounds() const { return Rounds_; }
  // Build differences (tests set them; default the running build's).
  TLoopBuildRules Rules;

  // The minimum-interval timer of DDE publishing: run out when never armed or
  // when its interval has passed since it was armed; checking a run-out
  // timer stops it.
  bool DdeTimerExpired();
  void ArmDdeTimer(int Ms);

 private:
  void SweepLoop();
  void StartRun();
  void Round();
  void EndRun();
  void StatusRule(bool Condition, const char* Text, bool& Shown);

  ISweepHost& Host_;
  TRzWin& Rz_;
  bool Sweeping_ = false;

  // State of one run.
  bool Samples_ = false;      // the unit sends individual samples
  bool FirstRecord_ = true;   // no record accepted yet
  bool FirstSample_ = false;  // the current record opens a burst
  bool LastSample_ = false;   // the current record closes a burst
  bool Averaged_ = false;     // the last record was an averaged result
  int32_t ExpIdx_ = 0;        // expected sample index
  bool EndOfSweep_ = false;
  int64_t Rounds_ = 0;
  bool ShownLow_ = false, ShownCom_ = false, ShownTrg_ = false;
  bool CloseRequested_ = false;

  bool DdeArmed_ = false;
  int64_t DdeArmedAt_ = 0;
  int DdeWait_ = 0;
};

// The texts the loop shows.
inline constexpr const char* kLowSignalText = "Low Signal";
inline constexpr const char* kComTimeoutText = "COM Timeout";
inline constexpr const char* kNoTriggerText = "No Trigger";
inline constexpr const char* kRunHintStart = "Start Ruvex";
inline constexpr const char* kRunHintPause = "Pause monitoring (Ruvex remains running)";
extern const char* const kLogCancelledText;
