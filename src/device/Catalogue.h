#pragma once

// The device command catalogue: every command of the control programs
// declared once, with its code, whether the unit is paused around it, its
// reply, its time-out and the code of its identity gate. The routines that
// send them, and what their replies change, are those of the unit link
// (device/UnitLink.h).
//
//  - Text commands go out as 8-bit ASCII in a frame whose end code is the
//    command code; "SRS" and "AVR" end with LF CR, every other text with
//    CR LF. Numbers in the texts are decimal.
//  - Multi-byte numbers in replies are big-endian; the records the unit sends
//    whole (fixed and variable parameters, sampling records, measurement
//    setup, device information) keep their little-endian layout and are
//    decoded field by field (device/RzRecords.h).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "device/CommandLayer.h"
#include "device/RzRecords.h"
#include "device/UnitLine.h"
#include "shared/Numeric.h"

class TRzWin;
class TTunerImage;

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
inline constexpr uint8_t kCodeSrvDirs = 47;  // list or purge the server folders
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
// Single-shot commands.
inline constexpr uint8_t kCodeFetch = 39;         // the latest results
inline constexpr uint8_t kCodeClrFifo = 84;       // clear the unit's command queue
inline constexpr uint8_t kCodeMeasure = 85;       // one measurement
inline constexpr uint8_t kCodeCompute = 86;       // compute the tune positions
inline constexpr uint8_t kCodeMeasCompute = 87;   // measure, then compute
inline constexpr uint8_t kCodeMeasTune = 88;      // measure, then tune
inline constexpr uint8_t kCodeMeasTuneMeas = 89;  // measure, tune, measure again

// Reply lengths.
inline constexpr int kChunkSizeReplyLen = 2;
inline constexpr int kVersionWordReplyLen = 2;
inline constexpr int kDevInfoSelectReplyLen = 18;
inline constexpr int kVersionWordsReplyLen = 4;
inline constexpr int kResetReplyLen = 5;
inline constexpr int kSrvDirsReplyLen = 5;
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

// The COM port dialog the connection check shows: it gets the result of the
// failed connection test and returns the modal result.
using ComPortDialogRunner = std::function<int(int TestResult)>;

// Time-outs of the replies, ms.
inline constexpr int kAckMs = 3000;
inline constexpr int kMemReadMs = 5000;

// ---- the commands -------------------------------------------------------------------
// Code, paused, reply, reply length, time-out, gate, device build only.

namespace Cmd {
using enum TReplyMode;
inline constexpr int kMotorTout = kMeasToutMs;  // replaced by the motor time-out when sent
inline constexpr int kDevInfoLen = static_cast<int>(TDevInfo::kSize);

// Connection and line.
inline constexpr TCommand ChunkSize{kCodeChunkSize, true, Data, kChunkSizeReplyLen, 1000, kCodeChunkSize, false};
inline constexpr TCommand Ping{kCodePing, true, Data, 1, kMeasToutMs, kCodePing, false};
inline constexpr TCommand VersionWord{kCodeVersionWord, true, Data, kVersionWordReplyLen, 5000, kCodeVersionWord, false};
inline constexpr TCommand VersionText{kCodeVersionText, true, Data, 0, 3000, kCodeVersionText, false};
inline constexpr TCommand DevInfo{kCodeDevInfo, true, Data, kDevInfoLen, kMeasToutMs, kCodeDevInfo, false};
inline constexpr TCommand DevInfoSelect{kCodeDevInfoSelect, true, Data, kDevInfoSelectReplyLen, kMeasToutMs, kCodeDevInfoSelect, false};
inline constexpr TCommand VersionWords{kCodeVersionWords, true, Data, kVersionWordsReplyLen, kMeasToutMs, kCodeVersionWords, false};
inline constexpr TCommand Flag98{kCodeFlag98, true, Data, 1, kMeasToutMs, kCodeFlag98, false};
inline constexpr TCommand ServerRestart{kCodeServer, false, None, 0, kMeasToutMs, kCodeServer, false};
inline constexpr TCommand ServerStop{kCodeServerStop, false, None, 0, kMeasToutMs, kCodeServerStop, false};
inline constexpr TCommand Code10{kCode10, true, Ack, 0, kAckMs, kCode10, true};
inline constexpr TCommand Code11{kCode11, true, Ack, 0, kAckMs, kCode11, true};
inline constexpr TCommand Reset{kCodeReset, false, Data, kResetReplyLen, 15000, kCodeReset, true};
inline constexpr TCommand SrvDirs{kCodeSrvDirs, false, Data, kSrvDirsReplyLen, kMeasToutMs, kCodeSrvDirs, true};
inline constexpr TCommand SrsState{kCodeSrs, false, Data, 2, kMeasToutMs, kCodeSrs, false};

// Memory reads.
inline constexpr TCommand FixPar{kCodeFixPar, true, Data, static_cast<int>(TFixPar::kSize), kMemReadMs, kCodeFixPar, false};
inline constexpr TCommand VarPar{kCodeVarPar, true, Data, static_cast<int>(TVarPar::kSize), kMemReadMs, kCodeVarPar, false};
inline constexpr TCommand Rectif{kCodeRectif, true, Data, static_cast<int>(TRectif::kSize), kMemReadMs, kCodeRectif, false};
inline constexpr TCommand Pulsed{kCodePulsed, true, Data, static_cast<int>(TPulsed::kSize), kMemReadMs, kCodePulsed, false};
inline constexpr TCommand TunerMemory{kCodeTunerMemory, true, Data, kTunerMemoryReplyLen, kMemReadMs, kCodeTunerMemory, false};
inline constexpr TCommand Code45{kCode45, true, Data, kCode45ReplyLen, kMemReadMs, kCode45, false};

// Sampling and measurement setup.
inline constexpr TCommand SamplingSetup{kCodeSig, false, Ack, 0, kAckMs, kCodeSig, false};
inline constexpr TCommand VarParams{kCodeSig, true, Ack, 0, kAckMs, kCodeSig, false};
inline constexpr TCommand Averaging{kCodeAveraging, true, Ack, 0, kAckMs, kCodeAveraging, false};
inline constexpr TCommand Counter{kCodeCounter, true, Ack, 0, kAckMs, kCodeCounter, false};
inline constexpr TCommand FreqSpan{kCodeFreqSpan, true, Ack, 0, kAckMs, kCodeFreqSpan, false};
inline constexpr TCommand FreqSubst{kCodeFreqSubst, true, Ack, 0, kAckMs, kCodeFreqSubst, false};
inline constexpr TCommand FreqSampl{kCodeFreqSampl, true, Ack, 0, kAckMs, kCodeFreqSampl, false};
inline constexpr TCommand PowerCal{kCodePowerCal, true, Data, kPowerCalReplyLen, kAckMs, kCodePowerCal, false};
inline constexpr TCommand TxTiming{kCodeTxTiming, true, Ack, 0, kMeasToutMs, kCodeTxTiming, false};
inline constexpr TCommand Hro{kCodeHro, true, Data, kHroReplyLen, kMeasToutMs, kCodeHro, false};

// Single shots (bare codes, answered by an acknowledgement or a measurement
// record).
inline constexpr TCommand Measure{kCodeMeasure, true, ValidRecord, 0, kMeasToutMs, kCodeMeasure, false};
inline constexpr TCommand Fetch{kCodeFetch, false, ValidRecord, 0, kMeasToutMs, kCodeFetch, false};
inline constexpr TCommand ClrFifo{kCodeClrFifo, false, Ack, 0, kMeasToutMs, kCodeClrFifo, false};
inline constexpr TCommand Compute{kCodeCompute, true, AnyRecord, 0, kMeasToutMs, kCodeCompute, false};
inline constexpr TCommand MeasCompute{kCodeMeasCompute, true, RecordMeasTout, 0, kMeasToutMs, kCodeMeasCompute, false};
inline constexpr TCommand MeasTune{kCodeMeasTune, true, AnyRecord3, 0, kMeasToutMs, kCodeMeasTune, false};
inline constexpr TCommand MeasTuneMeas{kCodeMeasTuneMeas, true, AnyRecord3, 0, kMeasToutMs, kCodeMeasTuneMeas, false};

// Tuner.
inline constexpr TCommand AutotuneParams{kCodeAutotuneParams, true, Ack, 0, kAckMs, kCodeAutotuneParams, false};
inline constexpr TCommand AutotuneRead{kCodeAutotuneParams, true, Data, kAutotuneParamsReplyLen, kAckMs, kCodeAutotuneParams, false};
inline constexpr TCommand Autotune{kCodeAutotune, true, Ack, 0, kAckMs, kCodeAutotune, false};
inline constexpr TCommand SingleTune{kCodeAutotune, true, None, 0, kMeasToutMs, kCodeAutotune, false};
inline constexpr TCommand MotorPositions{kCodeMotorPositions, true, None, 0, kMeasToutMs, kCodeMotorPositions, false};
inline constexpr TCommand MotorsHome{kCodeMotorsHome, false, Ack, 0, kMotorTout, kCodeMotorsHome, false};
inline constexpr TCommand TunerStatus{kCodeTunerStatus, false, AnyRecord, 0, kMotorTout, kCodeTunerStatus, false};
inline constexpr TCommand TunerInfo{kCodeTunerInfo, false, Ack, 0, 5000, kCodeTunerInfo, false};
inline constexpr TCommand Tso{kCodeTso, true, Ack, 0, kMeasToutMs, kCodeTso, false};
inline constexpr TCommand Tro{kCodeTro, true, Data, 1, kMeasToutMs, kCodeTro, false};
inline constexpr TCommand MotRefresh{kCodeMotRefresh, true, Data, kMotRefreshReplyLen, kAckMs, kCodeMotRefresh, false};
}  // namespace Cmd

// ---- texts and plans -------------------------------------------------------------------

// The full "SIG" text of the device object's waveform setup (CR LF at the
// end): "SIG <wf>"; rectified: " RippleFreq Periods Nvzoriek TcntUs 1|0";
// pulsed: " TsamplUs TmaxMs Nvzoriek TcntUs 1|0"; every waveform but CW then
// " MinMaxTrgLvl <TrgMeth_AccLvl and 127> <(TrgMeth_AccLvl shr 7) and 127>
// TrgMethod".
std::string SigText(const TRzWin& Rz);

// The sampling plan of the current waveform: the sampling rate Fvzork its
// samples need over the block (limited by the unit's highest sampling rate,
// the sampling-timing fit) and, for the rectified waveform, the ripple
// period; the counts and times of the setup are left as they are. And the
// wanted points of the last sweep: PtsPerSwp, or the block's sample count
// while a rectified or pulsed waveform samples in blocks.
void PrepareSamplingPlan(TRzWin& Rz);
void SetWantedPoints(TRzWin& Rz);

// The correction factor as the "PCR" text writes it: at most 5 decimals,
// trailing zeros cut.
std::string PowerCalText(double X);

// The "HSO <Kind> <fields>" text: kind 0 OnPeriod_ms OfsPeriod_s; 1
// FPeriod_ms TPeriod_s; 2 TxPeriod_ms TxMask; 3 OnRnge OfsRnge
// OfsEqualOn(0|1) AkoOnOff; 4 all ten fields in record order with T|F for
// OfsEqualOn.
std::string TxTimingText(int Kind, const TMeaStp& Timing);

// The time-out of a motor move: the full travel of the tuner at its pull-in
// rate plus one second, 1000..65535 ms (10000 ms while the rate is unknown).
int32_t MotorTimeoutMs(const TTunerImage& Image);
