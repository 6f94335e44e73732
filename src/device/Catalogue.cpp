#include "device/Catalogue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "device/MeasTimeout.h"
#include "device/RzCommands.h"
#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "device/TunerImage.h"
#include "device/TunerMemFile.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "shared/ByteOrder.h"
#include "shared/DbgForm.h"
#include "shared/DlgComPort.h"
#include "shared/Format.h"
#include "shared/Framing.h"
#include "shared/Numeric.h"
#include "shared/Serial232.h"
#include "shared/TextFormat.h"

namespace {

constexpr int kUnit = 1;  // the unit the link works on

// Time-outs of the replies, ms.
constexpr int kAckMs = 3000;
constexpr int kMemReadMs = 5000;
constexpr int kChunkMs = 1000;
constexpr int kVersionWordMs = 5000;
constexpr int kVersionTextMs = 3000;
constexpr int kResetMs = 15000;
constexpr int kTunerInfoHushMs = 10000;
constexpr int kTunerInfoMs = 5000;
constexpr int kMeasTout = -1;  // the time-out computed from the waveform setup

bool g_devInfoRead = false;
uint8_t g_tro = 0;

ComPortDialogRunner& DialogRunner() {
  static ComPortDialogRunner runner;
  return runner;
}

void DbgLine(const std::string& s) {
  if (TDbgForm* d = DbgForm()) d->Zapis(s);
}

uint16_t BigEndian16(const uint8_t* p) { return byteorder::GetBE<uint16_t>(p); }
uint32_t BigEndian32(const uint8_t* p) { return byteorder::GetBE<uint32_t>(p); }

// The result of an exchange whose reply must have exactly Want bytes.
int FixedLengthResult(int Result, int Got, int Want, uint8_t Code) {
  if (Result != CmdResultOk) return Result;
  if (Got == Want) return CmdResultOk;
  DbgLine(Fmt("Command %d: reply of %d bytes, %d expected", {Code, Got, Want}));
  return CmdResultFail;
}

// Paused, bare code, a reply of Want bytes.
int PausedRead(uint8_t Code, int Want, int TimeoutMs) {
  int len = Want;
  const int r = ExecCommandPaused(Code, nullptr, 0, len, rpData, TimeoutMs, false);
  return FixedLengthResult(r, len, Want, Code);
}

// Paused, a text request, a reply of Want bytes.
int PausedTextRead(uint8_t Code, const std::string& Text, int Want, int TimeoutMs) {
  int len = Want;
  const int r = ExecCommandPaused(Code, Text, len, rpData, TimeoutMs, false);
  return FixedLengthResult(r, len, Want, Code);
}

// Not paused (the unit is stopped already), bare code, a reply of Want bytes.
int PlainRead(uint8_t Code, int Want, int TimeoutMs) {
  int len = Want;
  const int r = ExchangeCommand(Code, nullptr, 0, len, rpData, TimeoutMs);
  return FixedLengthResult(r, len, Want, Code);
}

// Paused, a text request, acknowledged.
int PausedAck(uint8_t Code, const std::string& Text, int TimeoutMs, bool Wait) {
  int len = 0;
  return ExecCommandPaused(Code, Text, len, rpAck, TimeoutMs, Wait);
}

// Paused, a text request, nothing awaited.
int PausedNoReply(uint8_t Code, const std::string& Text, bool Wait) {
  int len = 0;
  return ExecCommandPaused(Code, Text, len, rpNone, kMeasTout, Wait);
}

bool DecodeVarPar(TVarPar& Out) {
  const std::optional<TVarPar> v = TVarPar::Decode(RxBuf, TVarPar::kSize);
  if (!v) return false;
  Out = *v;
  return true;
}

// The variable parameters read back after a setup command.
int ReadBack(TVarPar& Out) { return ReadBlock64(Out); }

void CounterLamp() {
  emit UnitEvents().CounterLampChanged(RzWinObj().VarPar.IsCntOn != 0);
}

// The window CheckConnection shows when the unit does not answer.
int RunComPortDialog(int TestResult) { return RunComPortAttemptDialog(TestResult); }

// The catalogue as the device object's command layer.
class TCatalogueCommands : public IRzCommands {
 public:
  int StartStopUnit(int& mode, int timeoutMs, bool store) override {
    return ::StartStopUnit(mode, timeoutMs, store);
  }
  int SendSamplingSetup(bool wait, int timeoutMs) override {
    return ::SendSamplingSetup(wait, timeoutMs);
  }
  int SendFrequencyParam(int code, int32_t value, bool wait) override {
    return ::SendFrequencyParam(code, value, wait);
  }
  int SendCounterSetup(int32_t tcountUs, bool on, bool wait) override {
    return ::SendCounterSetup(tcountUs, on, wait);
  }
  int SendAveraging(uint16_t vrpt, uint16_t trpt, bool wait) override {
    return ::SendAveraging(vrpt, trpt, wait);
  }
  int SendTxTiming(int kind, const TMeaStp& timing, bool wait) override {
    return ::SendTxTiming(kind, timing, wait);
  }
  int SendMotRefreshMs(int periodMs) override { return ::SendMotRefreshMs(periodMs); }
  int SendAutotuneParams(int target, int toler, int skip, bool waitRF, int smooth,
                         int delay) override {
    return ::SendAutotuneParams(target, toler, skip, waitRF, smooth, delay);
  }
  int SendAutotuneMode(int mode) override { return ::SendAutotuneMode(mode); }
  int SendAutotuneOnOff(bool on) override { return ::SendAutotuneOnOff(on); }
  int SendTsoCommand(int value) override { return ::SendTsoCommand(value); }
};

}  // namespace

// ---- connection and line -------------------------------------------------------

void SetComPortDialogRunner(ComPortDialogRunner Runner) { DialogRunner() = std::move(Runner); }

int CheckConnection() {
  if (IsSimBuild()) return 1;
  if (DeviceStartStop(true, rmStop, kMeasTout, true) == CmdResultAborted) return CmdResultAborted;
  T232Purge(SerialPort);
  const int test = TestConnection(SerialPort);
  if (test == 0) return 1;
  DbgLine(Fmt("Connection test failed (%d)", {test}));
  // The port is opened again with its own settings before the user sees it.
  const int port = SerialPort.PortNum, baud = SerialPort.BaudIdx, parity = SerialPort.Parity;
  const TSerialTimeouts usb = SerialPort.UsbTimeouts, rs = SerialPort.RsTimeouts;
  T232Open(SerialPort, port, baud, usb, rs, parity);
  const ComPortDialogRunner& runner = DialogRunner();
  return runner ? runner(test) : RunComPortDialog(test);
}

bool CheckConnectionMsg(std::string& Msg) {
  if (CheckConnection() == 1) return true;
  Msg = "RS232 connection not detected.";
  return false;
}

int SendChunkSize(int N) {
  if (CommandDisabled(kCodeChunkSize)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int n = ClampInt(1, N, kMaxChunkSize);
  uint8_t data[2];
  byteorder::PutLE(data, static_cast<uint16_t>(n));
  int len = kChunkSizeReplyLen;
  int r = ExecCommandPaused(kCodeChunkSize, data, 2, len, rpData, kChunkMs, false);
  r = FixedLengthResult(r, len, kChunkSizeReplyLen, kCodeChunkSize);
  if (r != CmdResultOk) return r;
  return BigEndian16(RxBuf) == n ? CmdResultOk : CmdResultFail;
}

int SendPing(uint8_t& B) {
  if (CommandDisabled(kCodePing)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedTextRead(kCodePing, Fmt("PNG %d\r\n", {B}), 1, kMeasTout);
  if (r != CmdResultOk) return r;
  if (RxBuf[0] == B) return CmdResultOk;
  B = RxBuf[0];
  return 2;
}

int ReadServerVersion() {
  if (CommandDisabled(kCodeVersionWord)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  TRzWin& rz = RzWinObj();
  int r = PausedRead(kCodeVersionWord, kVersionWordReplyLen, kVersionWordMs);
  if (r != CmdResultOk) return r;
  const uint16_t w = BigEndian16(RxBuf);
  rz.SrvVerNum = static_cast<uint16_t>(w & 0x7FFF);
  rz.IdFail = (w & 0x8000) != 0;

  // The text may have any length the receive buffer holds.
  int len = 0;
  r = ExecCommandPaused(kCodeVersionText, nullptr, 0, len, rpData, kVersionTextMs, false);
  if (r != CmdResultOk) return r;
  const int n = std::clamp(len, 0, kRxBufSize);
  rz.SrvInfo.assign(reinterpret_cast<const char*>(RxBuf), static_cast<size_t>(n));
  return CmdResultOk;
}

int ReadDeviceInfo() {
  if (CommandDisabled(kCodeDevInfo)) return CmdResultDisabled;
  TRzWin& rz = RzWinObj();
  if (IsSimBuild()) {
    TDevInfo d;
    d.DeviceName = "\tSimulated";
    d.Enabled = 1;
    d.RngTabIdx = TDaq::kRangeCount;
    d.Range = TDaqRange{};
    d.LoRange = 0;
    d.HiRange = TDaq::kRangeCount - 1;
    d.Settings = TDaq::SimulatedSettings();
    rz.DevInfo = d;
    return CmdResultOk;
  }
  const int r = PausedRead(kCodeDevInfo, static_cast<int>(TDevInfo::kSize), kMeasTout);
  std::optional<TDevInfo> d;
  if (r == CmdResultOk) d = TDevInfo::Decode(RxBuf, TDevInfo::kSize);
  if (!d) {
    rz.DevInfo.DeviceName = kDevInfoFailName;
    return r != CmdResultOk ? r : CmdResultFail;
  }
  rz.DevInfo = *d;
  return CmdResultOk;
}

int SelectDeviceInfo() {
  if (CommandDisabled(kCodeDevInfoSelect)) return CmdResultDisabled;
  TRzWin& rz = RzWinObj();
  TDaqRange range = rz.DevInfo.Range;
  if (!IsSimBuild()) {
    const int r = PausedRead(kCodeDevInfoSelect, kDevInfoSelectReplyLen, kMeasTout);
    if (r != CmdResultOk) return r;
    range = TDaqRange::Decode(RxBuf);
  }
  rz.DevInfo.ToDaq(rz.Dq);
  rz.Dq.Range = range;
  if (rz.Dq.RngTabIdx > 0) rz.Dq.Range.ComRng = static_cast<uint8_t>(rz.Dq.RngTabIdx - 1);
  g_devInfoRead = true;
  return CmdResultOk;
}

bool DeviceInfoRead() { return g_devInfoRead; }

int ReadVersionWords(uint16_t& W1, uint16_t& W2) {
  if (CommandDisabled(kCodeVersionWords)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultFail;
  const int r = PausedRead(kCodeVersionWords, kVersionWordsReplyLen, kMeasTout);
  if (r != CmdResultOk) return r;
  W1 = BigEndian16(RxBuf);
  W2 = BigEndian16(RxBuf + 2);
  return CmdResultOk;
}

int QueryFlag98(bool& Flag) {
  if (CommandDisabled(kCodeFlag98)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const uint8_t b = Flag ? 1 : 0;
  int len = 1;
  int r = ExecCommandPaused(kCodeFlag98, &b, 1, len, rpData, kMeasTout, false);
  r = FixedLengthResult(r, len, 1, kCodeFlag98);
  if (r != CmdResultOk) return r;
  Flag = (RxBuf[0] & 1) != 0;
  return CmdResultOk;
}

int SendRss(char C) {
  const uint8_t c = static_cast<uint8_t>(C);
  const uint8_t code = (C == 'P' || C == '_' || C == '`' || C == 'a' || C == 'b') ? kCodeServer
                                                                              : kCodeServerStop;
  if (CommandDisabled(code)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  int len = 0;
  if (code == kCodeServer && C != 'P')
    return ExchangeCommand(code, Fmt("RSS %d\r\n", {c}), len, rpNone, kMeasTout);
  return ExchangeCommand(code, nullptr, 0, len, rpNone, kMeasTout);
}

int SendCode10or11(bool Flag) {
  const uint8_t code = Flag ? kCode10 : kCode11;
  if (CommandDisabled(code)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultFail;
  int len = 0;
  return ExecCommandPaused(code, nullptr, 0, len, rpAck, kAckMs, false);
}

int SendReset(int Kind, int Second, int32_t Value, uint8_t& Status, int32_t& OutValue) {
  Status = kResetFailStatus;
  OutValue = kResetFailValue;
  if (CommandDisabled(kCodeReset)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultFail;
  int len = kResetReplyLen;
  int r = ExchangeCommand(kCodeReset, Fmt("RST %d %d %d\r\n", {Kind, Second & 3, Value}), len,
                          rpData, kResetMs);
  r = FixedLengthResult(r, len, kResetReplyLen, kCodeReset);
  if (r != CmdResultOk) return r;
  OutValue = static_cast<int32_t>(BigEndian32(RxBuf));
  Status = RxBuf[4];
  return CmdResultOk;
}

// ---- start/stop and data stream ------------------------------------------------

int ReadSrsState(uint8_t& Run, uint8_t& Send) {
  if (CommandDisabled(kCodeSrs)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  int len = 2;
  int r = ExchangeCommand(kCodeSrs, std::string("SRS 2 2\n\r"), len, rpData, kMeasTout);
  r = FixedLengthResult(r, len, 2, kCodeSrs);
  if (r != CmdResultOk) return r;
  Run = RxBuf[0];
  Send = RxBuf[1];
  return CmdResultOk;
}

// ---- memory reads ----------------------------------------------------------------------

int ReadFixedParams() {
  if (CommandDisabled(kCodeFixPar)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedRead(kCodeFixPar, static_cast<int>(TFixPar::kSize), kMemReadMs);
  if (r != CmdResultOk) return r;
  const std::optional<TFixPar> f = TFixPar::Decode(RxBuf, TFixPar::kSize);
  if (!f) return CmdResultFail;
  TRzWin& rz = RzWinObj();
  rz.FixPar = *f;
  rz.f_cutoff = TRzWin::CutoffFrequency(rz.FixPar);
  return CmdResultOk;
}

int ReadBlock64(TVarPar& Out) {
  if (CommandDisabled(kCodeVarPar)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedRead(kCodeVarPar, static_cast<int>(TVarPar::kSize), kMemReadMs);
  if (r != CmdResultOk) return r;
  return DecodeVarPar(Out) ? CmdResultOk : CmdResultFail;
}

int ReadBlock52() {
  if (CommandDisabled(kCodeRectif)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedRead(kCodeRectif, static_cast<int>(TRectif::kSize), kMemReadMs);
  if (r != CmdResultOk) return r;
  RzWinObj().Rectif = UnpackRectif(RxBuf);
  return CmdResultOk;
}

int ReadBlock59() {
  if (CommandDisabled(kCodePulsed)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedRead(kCodePulsed, static_cast<int>(TPulsed::kSize), kMemReadMs);
  if (r != CmdResultOk) return r;
  RzWinObj().Pulsed = UnpackPulsed(RxBuf);
  return CmdResultOk;
}

int ReadMemoryBlock3600() {
  if (CommandDisabled(kCodeTunerMemory)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedRead(kCodeTunerMemory, kTunerMemoryReplyLen, kMemReadMs);
  if (r != CmdResultOk) return r;
  const uint8_t status = RxBuf[kTunerImageSize];
  if (status != 0) {
    DbgLine(Fmt("Tuner memory read: status %d", {status}));
    return CmdResultFail;
  }
  TTunerImage& img = TunerImage();
  std::copy(RxBuf, RxBuf + kTunerImageSize, img.Bytes.begin());
  UpdateTunerDerived();
  return CmdResultOk;
}

int ReadCode45Reply(std::array<uint8_t, kCode45ReplyLen>& Out) {
  if (CommandDisabled(kCode45)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedRead(kCode45, kCode45ReplyLen, kMemReadMs);
  if (r != CmdResultOk) return r;
  std::copy(RxBuf, RxBuf + kCode45ReplyLen, Out.begin());
  return CmdResultOk;
}

// ---- sampling and measurement setup -----------------------------------------------

std::string SigText() {
  const TRzWin& rz = RzWinObj();
  const TWaveform wf = rz.VarPar.Waveform;
  std::string s = Fmt("SIG %d", {wf});
  if (wf == wfRectified) {
    const TRectif& r = rz.Rectif;
    s += Fmt(" %d %d %d %d %d",
             {r.RippleFreq, r.Periods, r.Nvzoriek, r.TcntUs, r.Bsamples ? 1 : 0});
  } else if (wf == wfPulsed) {
    const TPulsed& p = rz.Pulsed;
    s += Fmt(" %d %d %d %d %d", {p.TsamplUs, p.TmaxMs, p.Nvzoriek, p.TcntUs, p.Bsamples ? 1 : 0});
  }
  if (wf != wfNone) {
    const uint16_t t = rz.VarPar.TrgMeth_AccLvl;
    s += Fmt(" %d %d %d %d",
             {rz.VarPar.MinMaxTrgLvl, t & 127, (t >> 7) & 127, rz.TrgMethod});
  }
  return s + "\r\n";
}

void PrepareSamplingPlan() {
  TRzWin& rz = RzWinObj();
  uint16_t nmax = 0, nout = 0;
  if (rz.VarPar.Waveform == wfRectified) {
    TRectif& r = rz.Rectif;
    if (r.RippleFreq == 0 || r.Periods == 0) return;
    FitSamplingTiming(r.Nvzoriek, rz.FixPar.FmaxSmpl, r.Fvzork, nmax, nout,
                      static_cast<double>(r.Periods) / r.RippleFreq);
    r.RplPeri_us = RoundLimited(1e6 / r.RippleFreq, 2147483647.0);
  } else if (rz.VarPar.Waveform == wfPulsed) {
    TPulsed& p = rz.Pulsed;
    if (p.TsamplUs <= 0) return;
    FitSamplingTiming(p.Nvzoriek, rz.FixPar.FmaxSmpl, p.Fvzork, nmax, nout, p.TsamplUs / 1e6);
  }
}

void SetWantedPoints() {
  TRzWin& rz = RzWinObj();
  int n = rz.PtsPerSwp;
  if (rz.VarPar.Waveform == wfRectified && rz.Rectif.Bsamples) n = rz.Rectif.Nvzoriek;
  else if (rz.VarPar.Waveform == wfPulsed && rz.Pulsed.Bsamples) n = rz.Pulsed.Nvzoriek;
  rz.LastSwp().SetNwanted(n);
}

int SendSamplingSetup(bool Wait, int TimeoutMs) {
  if (CommandDisabled(kCodeSig)) return CmdResultDisabled;
  TRzWin& rz = RzWinObj();
  if (IsSimBuild()) {
    PrepareSamplingPlan();
    SetWantedPoints();
    return CmdResultOk;
  }
  const int stop = DeviceStartStop(Wait, rmStop, TimeoutMs, false);
  if (stop != CmdResultOk) return stop;
  if (AllDevicesSendHush(false, smHush, kMeasTout, false)) return CmdResultFail;
  PrepareSamplingPlan();
  SetWantedPoints();

  // The unit is stopped and hushed: the read-backs go out as they are, so
  // that it stays stopped until the caller starts it again.
  int len = 0;
  int r = ExchangeCommand(kCodeSig, SigText(), len, rpAck, kAckMs);
  if (r == CmdResultOk) {
    r = PlainRead(kCodeVarPar, static_cast<int>(TVarPar::kSize), kMemReadMs);
    TVarPar copy = rz.VarPar;
    if (r == CmdResultOk && !DecodeVarPar(copy)) r = CmdResultFail;
    if (r == CmdResultOk) rz.VarPar.Waveform = copy.Waveform;
  }
  if (r == CmdResultOk && rz.VarPar.Waveform == wfRectified) {
    r = PlainRead(kCodeRectif, static_cast<int>(TRectif::kSize), kMemReadMs);
    if (r == CmdResultOk) rz.Rectif = UnpackRectif(RxBuf);
  } else if (r == CmdResultOk && rz.VarPar.Waveform == wfPulsed) {
    r = PlainRead(kCodePulsed, static_cast<int>(TPulsed::kSize), kMemReadMs);
    if (r == CmdResultOk) rz.Pulsed = UnpackPulsed(RxBuf);
  }
  AllDevicesSendHush(false, smRestore, kMeasTout, false);
  return r;
}

int SendVarParams(bool Wait) {
  if (CommandDisabled(kCodeSig)) return CmdResultDisabled;
  SetWantedPoints();
  if (IsSimBuild()) return CmdResultOk;
  return PausedAck(kCodeSig, Fmt("SIG %d\r\n", {RzWinObj().VarPar.Waveform}), kAckMs, Wait);
}

int SendAveraging(uint16_t Vrpt, uint16_t Trpt, bool Wait) {
  if (CommandDisabled(kCodeAveraging)) return CmdResultDisabled;
  TRzWin& rz = RzWinObj();
  if (IsSimBuild()) {
    rz.VarPar.Vrpt = Vrpt;
    rz.VarPar.Trpt = Trpt;
    return CmdResultOk;
  }
  int r = PausedAck(kCodeAveraging, Fmt("AVR %d %d\n\r", {Vrpt, Trpt}), kAckMs, Wait);
  if (r != CmdResultOk) return r;
  TVarPar v = rz.VarPar;
  r = ReadBack(v);
  if (r != CmdResultOk) return r;
  rz.VarPar.Vrpt = v.Vrpt;
  rz.VarPar.Trpt = v.Trpt;
  return CmdResultOk;
}

int SendCounterSetup(int32_t TcountUs, bool On, bool Wait) {
  if (CommandDisabled(kCodeCounter)) return CmdResultDisabled;
  TRzWin& rz = RzWinObj();
  int r = CmdResultOk;
  if (IsSimBuild()) {
    rz.VarPar.TcountCw = TcountUs;
    rz.VarPar.IsCntOn = On ? 1 : 0;
  } else {
    r = PausedAck(kCodeCounter, Fmt("XXX %d %d\r\n", {TcountUs, On ? 1 : 0}), kAckMs, Wait);
    if (r == CmdResultOk) {
      TVarPar v = rz.VarPar;
      r = ReadBack(v);
      if (r == CmdResultOk) {
        rz.VarPar.TcountCw = v.TcountCw;
        rz.VarPar.IsCntOn = v.IsCntOn;
      }
    }
  }
  CounterLamp();
  return r;
}

int SendFrequencyParam(int Code, int32_t Value, bool Wait) {
  TRzWin& rz = RzWinObj();
  TVarPar& vp = rz.VarPar;
  int32_t sent = 0;
  switch (Code) {
    case kCodeFreqSpan:
      vp.FdeltaMHz = static_cast<uint16_t>(ClampInt(0, Value, 65535));
      sent = vp.FdeltaMHz;
      break;
    case kCodeFreqSubst: {
      const int64_t nom = rz.FixPar.FnominKHz;
      const int64_t span = static_cast<int64_t>(vp.FdeltaMHz) * 1000;
      const int32_t lo = static_cast<int32_t>(std::clamp<int64_t>(nom - span, INT32_MIN, INT32_MAX));
      const int32_t hi = static_cast<int32_t>(std::clamp<int64_t>(nom + span, INT32_MIN, INT32_MAX));
      vp.FsubstKHz = ClampInt(lo, Value, hi);
      sent = vp.FsubstKHz;
      break;
    }
    case kCodeFreqSampl:
      vp.FsamplCw = Value;
      sent = vp.FsamplCw;
      break;
    default:
      return CmdResultFail;
  }
  const uint8_t code = static_cast<uint8_t>(Code);
  if (CommandDisabled(code)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  int r = PausedAck(code, Fmt("FRE %d\r\n", {sent}), kAckMs, Wait);
  if (r != CmdResultOk) return r;
  TVarPar v = vp;
  r = ReadBack(v);
  if (r != CmdResultOk) return r;
  if (Code == kCodeFreqSpan) vp.FdeltaMHz = v.FdeltaMHz;
  else if (Code == kCodeFreqSubst) vp.FsubstKHz = v.FsubstKHz;
  else vp.FsamplCw = v.FsamplCw;
  return CmdResultOk;
}

std::string PowerCalText(double X) {
  std::string s = Fmt("%.5f", {X});
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

int SendPowerCal(int Channel) {
  if (CommandDisabled(kCodePowerCal)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  TRzWin& rz = RzWinObj();
  const std::string text =
      "PCR " + PowerCalText(rz.UserPowCorr) + " " + Fmt("%d", {Channel}) + "\r\n";
  const int r = PausedTextRead(kCodePowerCal, text, kPowerCalReplyLen, kAckMs);
  if (r != CmdResultOk) return r;
  const float f = std::bit_cast<float>(BigEndian32(RxBuf));
  // A factor that is not a number would spoil every power reading.
  if (!std::isfinite(f)) {
    DbgLine("PCR: the unit answered a factor that is not a number");
    return CmdResultFail;
  }
  rz.UserPowCorr = f;
  return CmdResultOk;
}

std::string TxTimingText(int Kind, const TMeaStp& T) {
  std::string s = Fmt("HSO %d", {Kind});
  switch (Kind) {
    case 0:
      s += Fmt(" %d %d", {T.OnPeriod_ms, T.OfsPeriod_s});
      break;
    case 1:
      s += Fmt(" %d %d", {T.FPeriod_ms, T.TPeriod_s});
      break;
    case 2:
      s += Fmt(" %d %d", {T.TxPeriod_ms, T.TxMask});
      break;
    case 3:
      s += Fmt(" %d %d %d %d", {T.OnRnge, T.OfsRnge, T.OfsEqualOn ? 1 : 0, T.AkoOnOff});
      break;
    case 4:
      s += Fmt(" %d %d %d %d %d %d %d %d %s %d",
               {T.OnPeriod_ms, T.OfsPeriod_s, T.FPeriod_ms, T.TPeriod_s, T.TxPeriod_ms, T.TxMask,
                T.OnRnge, T.OfsRnge, BoolToTF(T.OfsEqualOn), T.AkoOnOff});
      break;
    default:
      break;
  }
  return s + "\r\n";
}

int SendTxTiming(int Kind, const TMeaStp& Timing, bool Wait) {
  if (CommandDisabled(kCodeTxTiming)) return CmdResultDisabled;
  if (Kind < 0 || Kind > 4) return CmdResultFail;
  if (IsSimBuild()) {
    RzWinObj().MstpCW = Timing;
    return CmdResultOk;
  }
  return PausedAck(kCodeTxTiming, TxTimingText(Kind, Timing), kMeasTout, Wait);
}

int ReadHro() {
  if (CommandDisabled(kCodeHro)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedTextRead(kCodeHro, "HRO 4\r\n", kHroReplyLen, kMeasTout);
  if (r != CmdResultOk) return r;
  const std::optional<TMeaStp> m = TMeaStp::Decode(RxBuf, TMeaStp::kSize);
  if (!m) return CmdResultFail;
  RzWinObj().MstpCW = *m;
  return CmdResultOk;
}

// ---- tuner ---------------------------------------------------------------------------

int SendAutotuneParams(int Target, int Toler, int Skip, bool WaitRF, int Smooth, int Delay) {
  if (CommandDisabled(kCodeAutotuneParams)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const std::string text =
      Fmt("ATP %d %d %d %s %d %d\r\n",
          {ClampInt(0, Target, 1000), ClampInt(0, Toler, 1000), ClampInt(0, Skip, 255),
           BoolToTF(WaitRF), ClampInt(1, Smooth, 255), ClampInt(0, Delay, 31)});
  return PausedAck(kCodeAutotuneParams, text, kAckMs, false);
}

int ReadAutotuneParams() {
  if (CommandDisabled(kCodeAutotuneParams)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r =
      PausedTextRead(kCodeAutotuneParams, "ATP READ\r\n", kAutotuneParamsReplyLen, kAckMs);
  if (r != CmdResultOk) return r;
  TTunerState& ts = TunerState();
  ts.AtTarget = static_cast<uint16_t>(ClampInt(0, BigEndian16(RxBuf), 1000));
  ts.AtToler = static_cast<uint16_t>(ClampInt(0, BigEndian16(RxBuf + 2), 1000));
  ts.AtSkip = RxBuf[4];
  ts.AtWaitRF = RxBuf[5] != 0 ? 1 : 0;
  ts.AtSmooth = static_cast<uint8_t>(ClampInt(1, RxBuf[6], 255));
  ts.AtDelay = static_cast<uint8_t>(ClampInt(0, RxBuf[7], 31));
  ts.AtHyst = RxBuf[8];
  return CmdResultOk;
}

int SendAutotuneMode(int Mode) {
  if (CommandDisabled(kCodeAutotune)) return CmdResultDisabled;
  int r = CmdResultOk;
  if (!IsSimBuild()) r = PausedAck(kCodeAutotune, Fmt("ATC %d\r\n", {Mode}), kAckMs, false);
  if (r == CmdResultOk && (Mode == 0 || Mode == 1))
    UnitTables().AtMode[kUnit] = static_cast<uint8_t>(Mode);
  return r;
}

int SendAutotuneOnOff(bool On) {
  if (CommandDisabled(kCodeAutotune)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  return PausedAck(kCodeAutotune, On ? "ATC T\r\n" : "ATC F\r\n", kAckMs, false);
}

int SendSingleTune() {
  if (CommandDisabled(kCodeAutotune)) return CmdResultDisabled;
  emit UnitEvents().SingleTuneRequested();
  if (IsSimBuild()) return CmdResultOk;
  return PausedNoReply(kCodeAutotune, "ATC S\r\n", true);
}

int SendMotorPositions(bool ShowWait) {
  if (CommandDisabled(kCodeMotorPositions)) return CmdResultDisabled;
  TTunerState& ts = TunerState();
  if (IsSimBuild()) {
    ts.StubPos = ts.TargetPos;
    return CmdResultOk;
  }
  const std::string text =
      Fmt("MPO %d %d %d\r\n", {ts.TargetPos[0], ts.TargetPos[1], ts.TargetPos[2]});
  return PausedNoReply(kCodeMotorPositions, text, ShowWait);
}

int SendMotorsHome() {
  if (CommandDisabled(kCodeMotorsHome)) return CmdResultDisabled;
  if (IsSimBuild()) {
    TTunerState& ts = TunerState();
    ts.StubPos = TMotPos{};
    ts.TargetPos = TMotPos{};
    return CmdResultOk;
  }
  int len = 0;
  return ExchangeCommand(kCodeMotorsHome, nullptr, 0, len, rpAck, MotorTimeoutMs());
}

int ReadTunerStatus74() {
  if (CommandDisabled(kCodeTunerStatus)) return CmdResultDisabled;
  if (IsSimBuild()) {
    // The motor status bytes 119 and 0, stored as a record's tuner block is.
    TTunerState& ts = TunerState();
    ts.MotFlags[1] = 119;
    ts.MotFlags[2] = 0;
    ts.MotFlags[3] = 0;
    return CmdResultOk;
  }
  int len = 0;
  return ExchangeCommand(kCodeTunerStatus, nullptr, 0, len, rpAnyRecord, MotorTimeoutMs());
}

int ReadTunerInfo(std::array<uint8_t, kTunerInfoReplyLen>& Out) {
  if (CommandDisabled(kCodeTunerInfo)) return CmdResultDisabled;
  if (IsSimBuild()) {
    Out.fill(0);
    return CmdResultOk;
  }
  // Paused with a longer hush time-out than the other commands.
  const int stop = DeviceStartStop(false, rmStop, kMeasTout, false);
  if (stop != CmdResultOk) return stop;
  if (AllDevicesSendHush(false, smHush, kTunerInfoHushMs, false)) return CmdResultFail;
  int len = 0;
  int r = ExchangeCommand(kCodeTunerInfo, nullptr, 0, len, rpAck, kTunerInfoMs);
  if (r == CmdResultOk) {
    int got = 0;
    const bool ok = WaitReply(SerialPort, kCodeTunerInfo, kTunerInfoMs, kTunerInfoReplyLen, got,
                              RxBuf);
    RxLen = got;
    r = FixedLengthResult(ok ? CmdResultOk : CmdResultFail, got, kTunerInfoReplyLen,
                          kCodeTunerInfo);
    if (r == CmdResultOk) std::copy(RxBuf, RxBuf + kTunerInfoReplyLen, Out.begin());
  }
  AllDevicesSendHush(false, smRestore, kMeasTout, false);
  DeviceStartStop(false, rmRestore, kMeasTout, false);
  return r;
}

int SendTsoCommand(int Value) {
  if (CommandDisabled(kCodeTso)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  return PausedAck(kCodeTso, Fmt("TSO 1 %d\r\n", {Value}), kMeasTout, false);
}

int SendTroCommand() {
  if (CommandDisabled(kCodeTro)) return CmdResultDisabled;
  if (IsSimBuild()) return CmdResultOk;
  const int r = PausedTextRead(kCodeTro, "TRO 1\r\n", 1, kMeasTout);
  if (r != CmdResultOk) return r;
  if (RxBuf[0] != 255) g_tro = RxBuf[0];
  return CmdResultOk;
}

uint8_t TroState() { return g_tro; }

int SendMotRefreshMs(int PeriodMs) {
  if (CommandDisabled(kCodeMotRefresh)) return CmdResultDisabled;
  TRzWin& rz = RzWinObj();
  if (IsSimBuild()) {
    rz.MotRefreshMs = static_cast<uint16_t>(ClampInt(0, PeriodMs, 65535));
    return CmdResultOk;
  }
  const int r =
      PausedTextRead(kCodeMotRefresh, Fmt("XXX %d\r\n", {PeriodMs}), kMotRefreshReplyLen, kAckMs);
  if (r != CmdResultOk) return r;
  rz.MotRefreshMs = BigEndian16(RxBuf);
  return CmdResultOk;
}

int32_t MotorTimeoutMs() {
  const TTunerImage& img = TunerImage();
  if (img.InRateUsed() == 0) return 10000;
  const double travel = static_cast<double>(img.MaxStepsUsed()) * 1000.0 / img.InRateUsed();
  return ClampInt(1000, RoundLimited(travel + 1000.0, 65535.0), 65535);
}

// ---- hooks and start-up ------------------------------------------------------------


void InstallCatalogue() {
  static TCatalogueCommands commands;
  SetRzCommands(&commands);
}
