#pragma once

// The device command catalogue: one routine per device command of the
// control programs, with its request bytes, its reply, its time-out and what
// the reply changes in the device object (RzWinObj()), the tuner image or the
// tuner state.
//
// Conventions of every routine:
//  - Result 0 success, 138 (CmdResultDisabled) when the identity-error gate
//    refused the command (nothing goes to the line), otherwise a failure
//    value: 1, or the failure flag of the acknowledgement, or the result of a
//    stop or hush that failed before the command was sent (3: the user chose
//    Abort in the start/stop failure box).
//  - "Paused" commands run with the unit stopped and hushed and then put
//    back into its remembered run and send states (ExecCommandPaused).
//  - Text commands go out as 8-bit ASCII in a frame whose end code is the
//    command code; "SRS" and "AVR" end with LF CR, every other text with
//    CR LF. Numbers in the texts are decimal.
//  - Multi-byte numbers in replies are big-endian; the records the unit sends
//    whole (fixed and variable parameters, sampling records, measurement
//    setup, device information) keep their little-endian layout and are
//    decoded field by field (device/RzRecords.h).
//  - A missing, short or overlong reply is a failure and the device object
//    keeps its old data. Every reply is read from RxBuf and never beyond
//    RxLen.
//  - A time-out of -1 stands for the time-out computed from the waveform
//    setup (MeasTimeoutMs).
//  - Simulation build: no routine touches the line; each answers as noted
//    below (mostly 0 with the local effect only). The identity-error gate is
//    applied in both builds.
//  - The tuner commands exist for the simulation build; the device build has
//    no tuner and its programs never call them. Run in the device build
//    kind, they send the command as described (this is how the stand-in
//    unit exercises them).
//  - The commands marked "device build only" do nothing in the simulation
//    build and return 1.
//
// Start/stop (StartStopUnit), the data stream (SendSrsCommand) and the
// measurement record read (ReadMeasRecordFlag) are those of the command
// layer; this header makes them available with the rest.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "device/CommandLayer.h"
#include "device/RzRecords.h"

// ---- command codes --------------------------------------------------------------

inline constexpr uint8_t kCodeDevInfo = 5;
inline constexpr uint8_t kCodeFreqSpan = 6;      // "FRE": frequency span FdeltaMHz
inline constexpr uint8_t kCodeFreqSubst = 7;     // "FRE": substitute frequency FsubstKHz
inline constexpr uint8_t kCodeReset = 8;         // "RST"
inline constexpr uint8_t kCode10 = 10;
inline constexpr uint8_t kCode11 = 11;
inline constexpr uint8_t kCodePing = 20;         // "PNG"
inline constexpr uint8_t kCodeServerStop = 34;
inline constexpr uint8_t kCodeChunkSize = 40;
inline constexpr uint8_t kCodeVersionWord = 42;
inline constexpr uint8_t kCodeVersionText = 43;
inline constexpr uint8_t kCode45 = 45;
inline constexpr uint8_t kCodeDevInfoSelect = 50;
inline constexpr uint8_t kCodeRectif = 52;
inline constexpr uint8_t kCodeSig = 53;          // "SIG"
inline constexpr uint8_t kCodePowerCal = 55;     // "PCR"
inline constexpr uint8_t kCodeCounter = 56;      // "XXX" count time
inline constexpr uint8_t kCodeAveraging = 57;    // "AVR"
inline constexpr uint8_t kCodePulsed = 59;
inline constexpr uint8_t kCodeVersionWords = 61;
inline constexpr uint8_t kCodeFixPar = 63;
inline constexpr uint8_t kCodeVarPar = 64;
inline constexpr uint8_t kCodeTunerMemory = 65;
inline constexpr uint8_t kCodeTunerInfo = 66;
inline constexpr uint8_t kCodeMotorsHome = 69;
inline constexpr uint8_t kCodeMotorPositions = 71;  // "MPO"
inline constexpr uint8_t kCodeAutotune = 72;     // "ATC"
inline constexpr uint8_t kCodeAutotuneParams = 73;  // "ATP"
inline constexpr uint8_t kCodeTunerStatus = 74;
inline constexpr uint8_t kCodeFreqSampl = 75;    // "FRE": CW sampling rate FsamplCw
inline constexpr uint8_t kCodeMotRefresh = 76;   // "XXX" motor refresh period
inline constexpr uint8_t kCodeServer = 80;       // "RSS" / restart
inline constexpr uint8_t kCodeTxTiming = 94;     // "HSO"
inline constexpr uint8_t kCodeHro = 95;          // "HRO"
inline constexpr uint8_t kCodeTso = 96;          // "TSO"
inline constexpr uint8_t kCodeTro = 97;          // "TRO"
inline constexpr uint8_t kCodeFlag98 = 98;

// Reply lengths.
inline constexpr int kChunkSizeReplyLen = 2;
inline constexpr int kVersionWordReplyLen = 2;
inline constexpr int kDevInfoSelectReplyLen = 18;
inline constexpr int kVersionWordsReplyLen = 4;
inline constexpr int kResetReplyLen = 5;
inline constexpr int kTunerMemoryReplyLen = 3601;  // the image and one status byte
inline constexpr int kCode45ReplyLen = 54;
inline constexpr int kPowerCalReplyLen = 4;
inline constexpr int kHroReplyLen = 15;
inline constexpr int kAutotuneParamsReplyLen = 9;
inline constexpr int kTunerInfoReplyLen = 3;
inline constexpr int kMotRefreshReplyLen = 2;

// Largest block of the line file transfer the unit accepts.
inline constexpr int kMaxChunkSize = 16368;

// What the reset answers when it fails.
inline constexpr uint8_t kResetFailStatus = 255;
inline constexpr int32_t kResetFailValue = INT32_MIN;

// The device information block's name after a failed read.
inline constexpr char kDevInfoFailName[] = "Unknown - system info transfer fail";

// ---- connection and line -------------------------------------------------------

// Stops the unit (with the wait note, stored), purges the line and runs the
// connection test. Result 1 when the unit answered. When it did not, the port
// is reopened with its own settings and the COM port dialog is shown modally
// with its continue button captioned "C&ontinue" and the message of the
// failed attempt; the dialog's modal result is returned (1 when it ended
// connected). Abort in the stop failure box gives 3. Simulation build: 1.
int CheckConnection();
// CheckConnection; false with Msg := "RS232 connection not detected." when
// it did not return 1 (Msg is left alone otherwise). Simulation build: true.
bool CheckConnectionMsg(std::string& Msg);

// The COM port dialog CheckConnection shows: it gets the result of the
// failed connection test and returns the modal result. Tests replace it;
// nullptr restores the window.
using ComPortDialogRunner = std::function<int(int TestResult)>;
void SetComPortDialogRunner(ComPortDialogRunner Runner);

// Paused: the block size N of the line file transfer, limited to 1..16368,
// as two bytes (low byte first), code 40; the unit echoes it as a big-endian
// 16-bit number within 1000 ms. Success when the echo equals N.
// Simulation build: 0.
int SendChunkSize(int N);

// Paused: "PNG <B>", code 20, a one-byte reply (time-out -1). Result 0 when
// the reply equals B, 2 when it differs (B := the reply), 1 when none came.
// Simulation build: 0.
int SendPing(uint8_t& B);

// Paused: bare code 42, answered by a big-endian 16-bit word within 5000 ms
// (low 15 bits: SrvVerNum, top bit: IdFail); then bare code 43, answered by
// the server information text of any length (at most RxBuf) within 3000 ms
// (SrvInfo). The version is stored once its word came, the text once it came.
// Simulation build: 0, nothing changes.
int ReadServerVersion();

// Paused: bare code 5, a reply of 351 bytes (time-out -1): the device
// object's device information block (DevInfo). On failure its name becomes
// "Unknown - system info transfer fail". Simulation build: fixed values (the
// simulated acquisition) with the name "\tSimulated".
int ReadDeviceInfo();

// Paused: bare code 50, answered by 18 bytes (time-out -1): the range record
// of the last entry of the unit's range table, which the unit now uses. The
// device information is marked as read (DeviceInfoRead()), put into the
// data-acquisition record Dq, whose range becomes the reply with the last
// entry selected. Simulation build: the same from DevInfo without traffic.
int SelectDeviceInfo();
// True once SelectDeviceInfo succeeded.
bool DeviceInfoRead();

// Device build only. Paused: bare code 61, answered by 4 bytes (time-out
// -1): two big-endian 16-bit numbers (the unit's reply and motor time-outs).
int ReadVersionWords(uint16_t& W1, uint16_t& W2);

// Paused: code 98 framed with one byte (Flag), a one-byte reply (time-out
// -1); Flag := bit 0 of the reply. Simulation build: 0, Flag unchanged.
int QueryFlag98(bool& Flag);

// The server command: 'P' sends the bare code 80 (the unit restarts its
// server); '_', '`', 'a', 'b' send "RSS <decimal code of the character>"
// framed with code 80; any other character sends the bare code 34 (stop the
// server). No reply is awaited. Simulation build: nothing sent, 0.
int SendRss(char C);

// Device build only. Paused: bare code 10 when Flag is set, else 11,
// acknowledged within 3000 ms.
int SendCode10or11(bool Flag);

// Device build only. "RST <Kind> <Second and 3> <Value>" framed with code 8,
// answered by 5 bytes within 15000 ms: Status := byte 5, OutValue := bytes
// 1..4 as a big-endian 32-bit number. On failure Status 255 and OutValue
// -2147483648.
int SendReset(int Kind, int Second, int32_t Value, uint8_t& Status, int32_t& OutValue);

// ---- start/stop and data stream ------------------------------------------------
// StartStopUnit, SendSrsCommand and ReadMeasRecordFlag: device/CommandLayer.h.

// "SRS 2 2" (LF CR) framed with code 17, answered by 2 bytes (time-out -1):
// Run := byte 1, Send := byte 2. Simulation build: 0, nothing changes.
int ReadSrsState(uint8_t& Run, uint8_t& Send);

// ---- memory reads (paused, bare code, fixed-length reply within 5000 ms) --------

// Code 63, 195 bytes: FixPar (and the cut-off frequency f_cutoff that follows
// from its waveguide). Simulation build: 0.
int ReadFixedParams();
// Code 64, 24 bytes: the variable parameters into Out. Simulation build: 0.
int ReadBlock64(TVarPar& Out);
// Code 52, 19 bytes: the rectified sampling record Rectif. Simulation build: 0.
int ReadBlock52();
// Code 59, 17 bytes: the pulsed sampling record Pulsed. Simulation build: 0.
int ReadBlock59();
// Tuner. Code 65, 3601 bytes: the 3600 bytes of the tuner memory image and a
// status byte (0 good); then the tuner's derived data are recomputed
// (UpdateTunerDerived). A non-zero status is a failure and the image keeps
// its bytes. Simulation build: 0.
int ReadMemoryBlock3600();
// Tuner. Code 45, 54 bytes copied to Out. Simulation build: 0.
int ReadCode45Reply(std::array<uint8_t, kCode45ReplyLen>& Out);

// ---- sampling and measurement setup -----------------------------------------------

// The full "SIG" text of the device object's waveform setup (CR LF at the
// end): "SIG <wf>"; rectified: " RippleFreq Periods Nvzoriek TcntUs 1|0";
// pulsed: " TsamplUs TmaxMs Nvzoriek TcntUs 1|0"; every waveform but CW then
// " MinMaxTrgLvl <TrgMeth_AccLvl and 127> <(TrgMeth_AccLvl shr 7) and 127>
// TrgMethod".
std::string SigText();

// The sampling plan of the current waveform: the sampling rate Fvzork its
// samples need over the block (limited by the unit's highest sampling rate,
// the sampling-timing fit) and, for the rectified waveform, the ripple
// period; the counts and times of the setup are left as they are. And the
// wanted points of the last sweep: PtsPerSwp, or the block's sample count
// while a rectified or pulsed waveform samples in blocks.
void PrepareSamplingPlan();
void SetWantedPoints();

// Gate 53. Stops (Wait, TimeoutMs) and hushes the unit, makes the sampling
// plan and sets the wanted points, sends the full "SIG" text (acknowledged
// within 3000 ms), reads the variable parameters back into a copy whose
// waveform becomes the device's, then reads the rectified (waveform 1) or
// pulsed (waveform 2) record back; restores the send state only (the unit
// stays stopped). Simulation build: the sampling plan and wanted points only.
int SendSamplingSetup(bool Wait, int TimeoutMs);

// Gate 53. Paused (Wait): sets the wanted points, "SIG <wf>" acknowledged
// within 3000 ms; the unit returns to its run and send states. Simulation
// build: the wanted points only.
int SendVarParams(bool Wait);

// Gate 57. Paused (Wait): "AVR <Vrpt> <Trpt>" (LF CR), acknowledged within
// 3000 ms, then ReadBlock64: VarPar.Vrpt and Trpt := the values read back.
// Simulation build: stores both.
int SendAveraging(uint16_t Vrpt, uint16_t Trpt, bool Wait);

// Gate 56. Paused (Wait): "XXX <TcountUs> <On and 1>", acknowledged within
// 3000 ms, then ReadBlock64: VarPar.TcountCw and IsCntOn := the values read
// back; the counter lamp then follows IsCntOn. Simulation build: stores both,
// lamp.
int SendCounterSetup(int32_t TcountUs, bool On, bool Wait);

// Code 6 (FdeltaMHz), 7 (FsubstKHz, limited to FnominKHz +- FdeltaMHz x 1000)
// or 75 (FsamplCw): the VarPar field is set first, then the gate of the code;
// paused (Wait): "FRE <field>" framed with the code, acknowledged within
// 3000 ms, then ReadBlock64: the field := the value read back. Another code
// gives 1 and sends nothing. Simulation build: stores the field.
int SendFrequencyParam(int Code, int32_t Value, bool Wait);

// Gate 55. Paused: "PCR <UserPowCorr, at most 5 decimals, trailing zeros
// cut> <Channel>", answered by a 4-byte IEEE float (most significant byte
// first) within 3000 ms, which becomes UserPowCorr. Simulation build: 0.
int SendPowerCal(int Channel = 1);
// The correction factor as the "PCR" text writes it.
std::string PowerCalText(double X);

// Gate 94. Paused (Wait): "HSO <Kind> <fields>" acknowledged (time-out -1):
// kind 0 OnPeriod_ms OfsPeriod_s; 1 FPeriod_ms TPeriod_s; 2 TxPeriod_ms
// TxMask; 3 OnRnge OfsRnge OfsEqualOn(0|1) AkoOnOff; 4 all ten fields in
// record order with T|F for OfsEqualOn. A kind outside 0..4 gives 1 and sends
// nothing. Simulation build: MstpCW := Timing.
int SendTxTiming(int Kind, const TMeaStp& Timing, bool Wait);
// The "HSO" text.
std::string TxTimingText(int Kind, const TMeaStp& Timing);

// Paused: "HRO 4", code 95, answered by the 15-byte measurement setup
// (time-out -1): MstpCW. Simulation build: 0.
int ReadHro();

// ---- tuner ---------------------------------------------------------------------------

// Paused: "ATP <Target> <Toler> <Skip> <T|F wait for RF> <Smooth> <Delay>",
// code 73, acknowledged within 3000 ms. The values are limited to 0..1000,
// 0..1000, 0..255, 1..255 and 0..31. Simulation build: 0.
int SendAutotuneParams(int Target, int Toler, int Skip, bool WaitRF, int Smooth, int Delay);
// Paused: "ATP READ", code 73, answered by 9 bytes within 3000 ms: target and
// tolerance (big-endian 16-bit), skip, wait for RF (0/1), smoothing, delay
// and hysteresis; each limited to its range into the tuner state.
// Simulation build: 0.
int ReadAutotuneParams();
// Paused: "ATC <Mode>", code 72, acknowledged within 3000 ms; modes 0 and 1
// are remembered (UnitTables().AtMode) when acknowledged. Simulation build:
// remembers mode 0 or 1.
int SendAutotuneMode(int Mode);
// Paused: "ATC T" or "ATC F", code 72, acknowledged within 3000 ms.
// Simulation build: 0.
int SendAutotuneOnOff(bool On);
// Gate 72. Marks a single tune in the tuner model, then, paused with the
// wait note, "ATC S" with code 72; no reply. Simulation build: the mark only.
int SendSingleTune();
// Paused (ShowWait): "MPO <t1> <t2> <t3>" with the three target positions,
// code 71; no reply. Simulation build: the current positions := the targets.
int SendMotorPositions(bool ShowWait = false);
// Gate 69. Bare code 69, acknowledged within the motor time-out.
// Simulation build: the three current and target positions := 0.
int SendMotorsHome();
// Code 74, answered by a measurement record within the motor time-out (the
// record's tuner block goes into the tuner state). Simulation build: motor
// status bytes 119 and 0.
int ReadTunerStatus74();
// Stopped and hushed (hush time-out 10000 ms): bare code 66, acknowledged,
// then 3 bytes within 5000 ms into Out. Simulation build: three zeros.
int ReadTunerInfo(std::array<uint8_t, kTunerInfoReplyLen>& Out);
// Paused: "TSO 1 <Value>", code 96, acknowledged (time-out -1).
// Simulation build: 0.
int SendTsoCommand(int Value);
// Paused: "TRO 1", code 97, a one-byte reply (time-out -1), kept (TroState())
// unless it is 255. Simulation build: 0.
int SendTroCommand();
// The byte the last "TRO 1" brought (0 before any).
uint8_t TroState();
// Gate 76. Paused: "XXX <PeriodMs>", code 76, answered by a big-endian
// 16-bit number within 3000 ms: MotRefreshMs. Simulation build: MotRefreshMs
// := PeriodMs.
int SendMotRefreshMs(int PeriodMs);

// The time-out of a motor move: the full travel of the tuner at its pull-in
// rate plus one second, 1000..65535 ms (10000 ms while the rate is unknown).
int32_t MotorTimeoutMs();

// ---- start-up ----------------------------------------------------------------------

// Registers the catalogue as the device object's command layer
// (SetRzCommands). Called once by the program at start-up.
void InstallCatalogue();
