#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/UnitLine.h"

class TUnitSession;

// The unit link: every command the control program sends to its unit, each
// declared once (device/Catalogue.h) and sent through the line behind it,
// the serial line in the device build and the simulated unit in the
// simulation build (device/UnitLine.h). It works on its session's device
// object, tuner state, tuner image and unit tables. Tests derive from it to
// record or script what a caller sends.
//
//  - The identity gate: while the device object's IdFail is set only the
//    codes of AllowedOnIdError go out; a refused command gives Disabled and
//    nothing reaches the line (not even the stop and hush of a paused one).
//  - Paused commands run with the unit stopped and hushed and then put back
//    into its remembered run and send states.
//  - Every reply comes back to the routine that asked for it; a missing,
//    short or overlong reply is a failure and the device object keeps its
//    old data.
//  - The simulated unit answers at once, as noted at each command (mostly
//    success with the local effect only); start/stop and send/hush run their
//    logic (remembered states, wait notes) without traffic.
//  - The tuner commands exist for the simulation build; run in the device
//    build kind they send the command as described (this is how the stand-in
//    unit exercises them). Commands marked "device build only" fail in the
//    simulation build.
//
// All routines run in the GUI thread and block it for at most their
// time-outs.
class TUnitLink {
 public:
  explicit TUnitLink(TUnitSession& Session);
  virtual ~TUnitLink();
  TUnitLink(const TUnitLink&) = delete;
  TUnitLink& operator=(const TUnitLink&) = delete;

  TUnitSession& Session() const { return session_; }
  // The line in use: the serial line in the device build, else the
  // simulated unit.
  IUnitLine& Line();

  // ---- command layer ------------------------------------------------------------

  // True when IdFail is set and Code is not in AllowedOnIdError.
  bool CommandDisabled(uint8_t Code) const;
  // The gate, then the command through the line.
  TCmdResult Run(const TCommandCall& Call);

  // Start/stop of unit 1's sampling. Mode 2 is replaced by the remembered run
  // state; mode 1 always stores. While IdFail is set the unit can only be
  // stopped (code 18 whatever the mode). With Store the remembered run state
  // becomes the mode (also after a failure). Result the failure flag of the
  // acknowledgement. TimeoutMs goes through MeasTimeoutMs.
  virtual int StartStopUnit(int& Mode, int TimeoutMs, bool Store);
  // Send/hush of unit 1's data stream: the same with the send modes. Servers
  // of version 1..34 have no send/hush: nothing is sent, result 0.
  int SendHushUnit(int& Mode, int TimeoutMs, bool Store);
  // "SRS <run> <send>" (LF CR), framed with code 17, acknowledged: 2 leaves a
  // state unchanged; the run and send values below 2 are stored as the
  // remembered states of unit 1 first.
  TCmdResult SendSrsCommand(int Run, int Send, int TimeoutMs);

  // Reads measurement records until one decodes (ValidRecord: with a valid
  // measurement) or TimeoutMs passed. The device object's Btest is cleared
  // meanwhile and restored afterwards. Simulated: success at once, the motor
  // wait failure mark cleared.
  TCmdResult WaitMeasRecord(TReplyMode Mode, int TimeoutMs);
  // One measurement record frame into the device object's Mob; PcComErr :=
  // whether the port reported an error. True when a record came. Simulated:
  // the record of the measurement record source (none: false).
  bool ReadMeasRecordFlag(int TimeoutMs);

  // Sends command Code and waits for its reply: without Data the code goes
  // out bare, else a frame of the data with Code as its end code; a data
  // reply of at most ReplyLen bytes (0: up to the buffer). TimeoutMs -1: the
  // time-out computed from the waveform setup; every time-out goes through
  // MeasTimeoutMs. Refused by the gate: Disabled, nothing sent. Simulated:
  // success, no data.
  TReply ExchangeCommand(uint8_t Code, const TBytes& Data, TReplyMode Mode, int ReplyLen,
                         int TimeoutMs);
  // The same with the unit stopped (with the wait note while Wait) and
  // hushed, then the remembered send and run states back. A failed stop or
  // hush is returned and the command is not sent.
  TReply ExecCommandPaused(uint8_t Code, const TBytes& Data, TReplyMode Mode, int ReplyLen,
                           int TimeoutMs, bool Wait);

  // Start/stop of the current unit with the wait note (Wait, while the unit
  // samples in blocks) and a failure box with Abort, Retry and Ignore. Ok,
  // Aborted, else Fail (Ignore).
  TCmdResult DeviceStartStop(bool Wait, int Mode, int TimeoutMs, bool Store);
  // Start/stop (send/hush) of every unit (unit 1): failed units go into
  // Failed, with the mode's word ("Stop"/"Start", "Hush"/"Send") in their
  // text entry. True when a unit failed.
  bool AllUnitsStartStop(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts,
                         TUnitSet& Failed);
  bool AllUnitsSendHush(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts,
                        TUnitSet& Failed);
  // All units with the wait note and a failure box with Retry and Ignore;
  // after a failure box a later success is confirmed for a second. True when
  // the last attempt failed.
  virtual bool AllDevicesStartStop(bool Wait, int Mode, int TimeoutMs, bool Store);
  virtual bool AllDevicesSendHush(bool Wait, int Mode, int TimeoutMs, bool Store);
  // Stops all units; when that fails, says that the operation is aborted.
  // True on success.
  virtual bool StopDeviceOrAbort();

  // The start-up's way out of a unit that stopped answering. While a
  // start-up runs (SetStartup(true)) the failure box of the start/stop and
  // send/hush of all units also offers Abort: the start-up is then to end
  // (StartupAborted, the caller ends it), as after an Abort in the box of a
  // single start/stop. Their Ignore makes every later failure of the start-up
  // quiet: the failure's text goes into StartupReport and no box is shown.
  // After an Abort every failure is quiet as well. SetStartup(true) clears
  // the report and both states.
  void SetStartup(bool On);
  bool StartupAborted() const { return startupAborted_; }
  bool StartupQuiet() const { return startup_ && (startupQuiet_ || startupAborted_); }
  void AddStartupReport(const std::string& Text);
  const std::vector<std::string>& StartupReport() const { return startupReport_; }

  // Where the simulated unit takes its measurement records from (the tuner
  // model registers it): fills Mob from one simulated measurement averaged
  // Avg times. Without a source the simulated unit has no records.
  void SetSimMeasRecordSource(SimMeasRecordSource Source);

  // ---- connection and line -------------------------------------------------------

  // Stops the unit (with the wait note, stored), purges the line and runs the
  // connection test. 1 when the unit answered. When it did not, the port is
  // reopened with its own settings and the COM port dialog is shown modally
  // with its continue button captioned "C&ontinue" and the message of the
  // failed attempt; the dialog's modal result is returned (1 when it ended
  // connected). Abort in the stop failure box gives 3. Simulated: 1.
  int CheckConnection();
  // CheckConnection; false with Msg := "RS232 connection not detected." when
  // it did not return 1 (Msg is left alone otherwise).
  virtual bool CheckConnectionMsg(std::string& Msg);
  // The COM port dialog CheckConnection shows: it gets the result of the
  // failed connection test and returns the modal result. Tests replace it;
  // nullptr restores the window.
  void SetComPortDialogRunner(ComPortDialogRunner Runner);
  // The local file to DestName on the unit (line file transfer result).
  virtual int32_t SendFile(const std::string& LocalName, const std::string& DestName);
  // DeviceName on the unit to the local file LocalName (line file transfer
  // result).
  virtual int32_t ReceiveFile(const std::string& DeviceName, const std::string& LocalName);

  // Paused: the block size N of the line file transfer, limited to 1..16368,
  // as two bytes (low byte first); the unit echoes it as a big-endian 16-bit
  // number within 1000 ms. Success when the echo equals N. Simulated: Ok.
  virtual TCmdResult SendChunkSize(int N);
  // Paused: "PNG <B>", a one-byte reply (time-out -1). Ok when the reply
  // equals B, Differs when it does not (B := the reply), Fail when none came.
  // Simulated: Ok.
  TCmdResult SendPing(uint8_t& B);
  // Paused: bare code 42, answered by a big-endian 16-bit word within 5000 ms
  // (low 15 bits: SrvVerNum, top bit: IdFail); then bare code 43, answered by
  // the server information text of any length within 3000 ms (SrvInfo). The
  // version is stored once its word came, the text once it came. Simulated:
  // Ok, nothing changes.
  virtual TCmdResult ReadServerVersion();
  // Paused: bare code 5, a reply of 351 bytes (time-out -1): the device
  // information block (DevInfo). On failure its name becomes "Unknown -
  // system info transfer fail". Simulated: fixed values (the simulated
  // acquisition) with the name "\tSimulated".
  virtual TCmdResult ReadDeviceInfo();
  // Paused: bare code 50, answered by 18 bytes (time-out -1): the range
  // record of the last entry of the unit's range table, which the unit now
  // uses. The device information is marked as read (DeviceInfoRead()), put
  // into the data-acquisition record Dq, whose range becomes the reply with
  // the last entry selected. Simulated: the same from DevInfo.
  virtual TCmdResult SelectDeviceInfo();
  // True once SelectDeviceInfo succeeded.
  bool DeviceInfoRead() const;
  // Paused: bare code 61, answered by 4 bytes (time-out -1): two big-endian
  // 16-bit numbers (the unit's reply and motor time-outs, ms). Simulated:
  // 237 and 628.
  TCmdResult ReadVersionWords(uint16_t& W1, uint16_t& W2);
  // One of the single-shot commands (Cmd::Measure ... Cmd::MeasTuneMeas):
  // sent as declared; on the line a record reply is decoded into the device
  // object as it arrives. Simulated: with Record, one measurement record of
  // the measurement record source is decoded (its outcome is the result: no
  // source or a record that does not decode fails); without, success.
  TCmdResult SingleShot(const TCommand& Cmd, bool Record);
  // Paused: code 98 framed with one byte (Flag), a one-byte reply (time-out
  // -1); Flag := bit 0 of the reply. Simulated: Ok, Flag unchanged.
  virtual TCmdResult QueryFlag98(bool& Flag);
  // The server command: 'P' sends the bare code 80 (the unit restarts its
  // server); '_', '`', 'a', 'b' send "RSS <decimal code of the character>"
  // framed with code 80; any other character sends the bare code 34 (stop
  // the server). No reply is awaited. Simulated: nothing sent, Ok.
  virtual TCmdResult SendRss(char C);
  // Device build only. Paused: bare code 10 when Flag is set, else 11,
  // acknowledged within 3000 ms.
  TCmdResult SendCode10or11(bool Flag);
  // Device build only. "RST <Kind> <Second and 3> <Value>" framed with code
  // 8, answered by 5 bytes within 15000 ms: Status := byte 5, OutValue :=
  // bytes 1..4 as a big-endian 32-bit number. On failure Status 255 and
  // OutValue -2147483648.
  TCmdResult SendReset(int Kind, int Second, int32_t Value, uint8_t& Status, int32_t& OutValue);
  // Device build only. Code 47 framed with two bytes, Purge (0 list, 1
  // purge) and Root (1: the unit's root folder, else its purge folder),
  // answered by 5 bytes (their arrival is the success).
  virtual TCmdResult SendServerDirs(uint8_t Purge, uint8_t Root);
  // "SRS 2 2" (LF CR) framed with code 17, answered by 2 bytes (time-out
  // -1): Run := byte 1, Send := byte 2. Simulated: Ok, nothing changes.
  TCmdResult ReadSrsState(uint8_t& Run, uint8_t& Send);

  // ---- memory reads (paused, bare code, fixed-length reply within 5000 ms) ------
  // Simulated: Ok, nothing changes.

  // Code 63, 195 bytes: FixPar (and the cut-off frequency f_cutoff that
  // follows from its waveguide).
  virtual TCmdResult ReadFixedParams();
  // Code 64, 24 bytes: the variable parameters into Out.
  virtual TCmdResult ReadBlock64(TVarPar& Out);
  // Code 52, 19 bytes: the rectified sampling record Rectif.
  virtual TCmdResult ReadBlock52();
  // Code 59, 17 bytes: the pulsed sampling record Pulsed.
  virtual TCmdResult ReadBlock59();
  // Tuner. Code 65, 3601 bytes: the 3600 bytes of the tuner memory image and
  // a status byte (0 good); then the tuner's derived data are recomputed. A
  // non-zero status is a failure and the image keeps its bytes.
  virtual TCmdResult ReadMemoryBlock3600();
  // Tuner. Code 45, 54 bytes copied to Out.
  TCmdResult ReadCode45Reply(std::array<uint8_t, kCode45ReplyLen>& Out);

  // ---- sampling and measurement setup ---------------------------------------------

  // Gate 53. Stops (Wait, TimeoutMs) and hushes the unit, makes the sampling
  // plan and sets the wanted points, sends the full "SIG" text (acknowledged
  // within 3000 ms), reads the variable parameters back into a copy whose
  // waveform becomes the device's, then reads the rectified (waveform 1) or
  // pulsed (waveform 2) record back; restores the send state only (the unit
  // stays stopped). Simulated: the sampling plan and wanted points only.
  virtual TCmdResult SendSamplingSetup(bool Wait, int TimeoutMs);
  // Gate 53. Paused (Wait): sets the wanted points, "SIG <wf>" acknowledged
  // within 3000 ms. Simulated: the wanted points only.
  TCmdResult SendVarParams(bool Wait);
  // Gate 57. Paused (Wait): "AVR <Vrpt> <Trpt>" (LF CR), acknowledged within
  // 3000 ms, then ReadBlock64: VarPar.Vrpt and Trpt := the values read back.
  // Simulated: stores both.
  virtual TCmdResult SendAveraging(uint16_t Vrpt, uint16_t Trpt, bool Wait);
  // Gate 56. Paused (Wait): "XXX <TcountUs> <On and 1>", acknowledged within
  // 3000 ms, then ReadBlock64: VarPar.TcountCw and IsCntOn := the values read
  // back; the counter lamp then follows IsCntOn. Simulated: stores both,
  // lamp.
  virtual TCmdResult SendCounterSetup(int32_t TcountUs, bool On, bool Wait);
  // Code 6 (FdeltaMHz), 7 (FsubstKHz, limited to FnominKHz +- FdeltaMHz x
  // 1000) or 75 (FsamplCw): the VarPar field is set first, then the gate of
  // the code; paused (Wait): "FRE <field>" framed with the code, acknowledged
  // within 3000 ms, then ReadBlock64: the field := the value read back.
  // Another code fails and sends nothing. Simulated: stores the field.
  virtual TCmdResult SendFrequencyParam(int Code, int32_t Value, bool Wait);
  // Gate 55. Paused: "PCR <UserPowCorr, at most 5 decimals, trailing zeros
  // cut> <Channel>", answered by a 4-byte IEEE float (most significant byte
  // first) within 3000 ms, which becomes UserPowCorr. Simulated: Ok.
  TCmdResult SendPowerCal(int Channel = 1);
  // Gate 94. Paused (Wait): "HSO <Kind> <fields>" acknowledged (time-out
  // -1); see TxTimingText. A kind outside 0..4 fails and sends nothing.
  // Simulated: MstpCW := Timing.
  virtual TCmdResult SendTxTiming(int Kind, const TMeaStp& Timing, bool Wait);
  // Paused: "HRO 4", answered by the 15-byte measurement setup (time-out
  // -1): MstpCW. Simulated: Ok.
  virtual TCmdResult ReadHro();

  // ---- tuner ------------------------------------------------------------------------

  // Paused: "ATP <Target> <Toler> <Skip> <T|F wait for RF> <Smooth> <Delay>",
  // acknowledged within 3000 ms. The values are limited to 0..1000, 0..1000,
  // 0..255, 1..255 and 0..31. Simulated: Ok.
  virtual TCmdResult SendAutotuneParams(int Target, int Toler, int Skip, bool WaitRF, int Smooth,
                                        int Delay);
  // Paused: "ATP READ", answered by 9 bytes within 3000 ms: target and
  // tolerance (big-endian 16-bit), skip, wait for RF (0/1), smoothing, delay
  // and hysteresis; each limited to its range into the tuner state.
  // Simulated: Ok.
  virtual TCmdResult ReadAutotuneParams();
  // Paused: "ATC <Mode>", acknowledged within 3000 ms; modes 0 and 1 are
  // remembered (AtMode of unit 1) when acknowledged. Simulated: remembers
  // mode 0 or 1.
  virtual TCmdResult SendAutotuneMode(int Mode);
  // Paused: "ATC T" or "ATC F", acknowledged within 3000 ms. Simulated: Ok.
  virtual TCmdResult SendAutotuneOnOff(bool On);
  // Gate 72. Marks a single tune in the tuner model (SingleTuneRequested),
  // then, paused with the wait note, "ATC S"; no reply. Simulated: the mark
  // only.
  TCmdResult SendSingleTune();
  // Paused (ShowWait): "MPO <t1> <t2> <t3>" with the three target positions;
  // no reply. Simulated: the current positions := the targets.
  TCmdResult SendMotorPositions(bool ShowWait = false);
  // Gate 69. Bare code 69, acknowledged within the motor time-out.
  // Simulated: the three current and target positions := 0.
  TCmdResult SendMotorsHome();
  // Code 74, answered by a measurement record within the motor time-out (the
  // record's tuner block goes into the tuner state). Simulated: motor status
  // bytes 119 and 0.
  TCmdResult ReadTunerStatus74();
  // Stopped and hushed (hush time-out 10000 ms): bare code 66, acknowledged,
  // then 3 bytes within 5000 ms into Out. Simulated: three zeros.
  TCmdResult ReadTunerInfo(std::array<uint8_t, kTunerInfoReplyLen>& Out);
  // Paused: "TSO 1 <Value>", acknowledged (time-out -1). Simulated: Ok.
  virtual TCmdResult SendTsoCommand(int Value);
  // Paused: "TRO 1", a one-byte reply (time-out -1), kept (TroState())
  // unless it is 255. Simulated: Ok.
  virtual TCmdResult SendTroCommand();
  // The byte the last "TRO 1" brought (0 before any).
  uint8_t TroState() const;
  // Gate 76. Paused: "XXX <PeriodMs>", answered by a big-endian 16-bit number
  // within 3000 ms: MotRefreshMs. Simulated: MotRefreshMs := PeriodMs.
  virtual TCmdResult SendMotRefreshMs(int PeriodMs);

  // The time-out of a motor move: the full travel of the tuner at its
  // pull-in rate plus one second, 1000..65535 ms (10000 ms while the rate is
  // unknown).
  int32_t MotorTimeoutMs() const;

  // The sampling plan of the current waveform and the wanted points of the
  // last sweep (device/Catalogue.h).
  void PrepareSamplingPlan();
  void SetWantedPoints();

 private:
  class TSerial;
  class TSimulated;
  bool OldServer() const;
  bool WaitNoteApplies(bool Wait) const;
  TReply SrsExchange(int Run, int Send, int TimeoutMs);
  bool AllDevicesLoop(bool Wait, const std::string& Note, const std::string& Header,
                      const std::string& OkText,
                      bool (TUnitLink::*AllUnits)(int, int, bool, TUnitTexts&, TUnitSet&),
                      int Mode, int TimeoutMs, bool Store);
  using TKeepFields = void (*)(TVarPar& To, const TVarPar& From);
  TCmdResult SendConfirmed(const TCommand& Cmd, const std::string& Text, bool Wait,
                           const TVarPar& Sent, TKeepFields Keep);
  bool AllUnits(int (TUnitLink::*One)(int&, int, bool), const char* StopWord,
                const char* StartWord, int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts,
                TUnitSet& Failed);

  TUnitSession& session_;
  std::unique_ptr<TSerial> serial_;
  std::unique_ptr<TSimulated> simulated_;
  ComPortDialogRunner dialogRunner_;
  bool startup_ = false;
  bool startupQuiet_ = false;
  bool startupAborted_ = false;
  std::vector<std::string> startupReport_;
};
