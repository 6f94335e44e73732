#include "device/RzWin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "device/RzCommands.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"

namespace {

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

std::function<void()>& MeasSetupRefreshHook() {
  static std::function<void()> hook;
  return hook;
}

// The sampling limits that the sampling-timing fit applies; values read from
// a setup file are kept inside them, since the timing computations divide by
// several of them.
constexpr int32_t kRippleMin = 1, kRippleMax = 10000;
constexpr int32_t kPeriodsMin = 1, kPeriodsMax = 1000;
constexpr int32_t kSamplesMin = 21, kSamplesMax = 4095;
constexpr int32_t kTcntMin = 16, kTcntMax = 1000000;
constexpr int32_t kTmaxMsMin = 1, kTmaxMsMax = 10000;
constexpr int32_t kTsamplMin = 10;

// The tuner keys and the CW measurement setup keys belong to the simulation
// build's section only.
bool SectionHasTunerKeys() { return IsSimBuild(); }

}  // namespace

void SetMeasSetupRefreshHook(std::function<void()> hook) { MeasSetupRefreshHook() = std::move(hook); }

std::string RzStpSection(int RzIndx) { return "RzTuStp" + std::to_string(RzIndx); }

TRzWin::TRzWin()
    : PlaneExt_(std::make_unique<TPlaneExt>()),
      LastSwp_(std::make_unique<TOneSweep>()),
      Sweeps_(std::make_unique<TSweeps>()),
      BiTr_(std::make_unique<TBilinTransf>()) {
  BiTr_->Path = "Spar.txt";
  ContMeaTout = 2000;
}

// The stored sweeps go first (with their sweeps), then the transform, the
// running sweep and the plane extension.
TRzWin::~TRzWin() {
  Sweeps_.reset();
  BiTr_.reset();
  LastSwp_.reset();
  PlaneExt_.reset();
}

double TRzWin::CutoffFrequency(const TFixPar& f) {
  if (f.IsCoax != 0 || f.WgA_um == 0) return 0;
  return 1.49896229e11 / (f.WgA_um / 1000.0);
}

void TRzWin::LoadDefaults() {
  err = 0;
  Dq.LoadDefaults();

  FixPar = TFixPar{};
  FixPar.MemVer = 129;
  FixPar.Manuf = "Orvela";
  FixPar.Nickname = "Ruvex";
  FixPar.MdlNme = "Ruvex Impedance Analyzer";
  FixPar.IntMdl = "RZ-1";
  FixPar.ModelNo = 1;
  FixPar.ModifNo = 8;
  FixPar.SerNum = 0;
  FixPar.WgA_um = 86360;
  FixPar.WgB_um = 43180;
  FixPar.FnominKHz = 2450000;
  FixPar.IsCoax = 0;
  FixPar.IsTuner = 1;
  FixPar.Divider = 32;
  FixPar.Fclk_Hz = 2000000;
  FixPar.TmpMin = 5;
  FixPar.TmpMax = 55;
  FixPar.FmaxSmpl = 200000;
  FixPar.RuvModulBit = 14;
  FixPar.TrgDigIn = 1;
  FixPar.TempChnl = 4;
  FixPar.TempRng = 2;
  f_cutoff = CutoffFrequency(FixPar);

  OptPuls = false;
  OptCAN = false;
  UserPowCorr = 1;

  VarPar = TVarPar{};
  VarPar.Waveform = 0;
  VarPar.FdeltaMHz = 61;
  VarPar.FsubstKHz = 2450000;
  VarPar.IsCntOn = 1;
  VarPar.Vrpt = 201;
  VarPar.Trpt = 8;
  VarPar.TrgMeth_AccLvl = 0;
  SetLow7Bits(25, VarPar.TrgMeth_AccLvl);
  SetMid7Bits(50, VarPar.TrgMeth_AccLvl);
  SetTop2Bits(0, VarPar.TrgMeth_AccLvl);
  VarPar.TcountCw = 20000;
  VarPar.MinMaxTrgLvl = 50;
  VarPar.AutoRun = 1;
  VarPar.FsamplCw = 10000;

  Rectif = TRectif{};
  Rectif.RippleFreq = 50;
  Rectif.Periods = 1;
  Rectif.Nvzoriek = 201;
  Rectif.Fvzork = -1;
  Rectif.TcntUs = 2992;
  Rectif.RplPeri_us = -1;
  Rectif.Bsamples = false;

  Pulsed = TPulsed{};
  Pulsed.TsamplUs = 1000;
  Pulsed.Nvzoriek = 201;
  Pulsed.Fvzork = -1;
  Pulsed.TcntUs = 32;
  Pulsed.TmaxMs = 100;
  Pulsed.Bsamples = false;

  PtsPerSwp = 101;

  MstpCW = TMeaStp{};
  MstpCW.OnPeriod_ms = 0;
  MstpCW.OfsPeriod_s = 30;
  MstpCW.FPeriod_ms = 0;
  MstpCW.TPeriod_s = 30;
  MstpCW.TxPeriod_ms = 1000;
  MstpCW.TxMask = 7;
  MstpCW.OnRnge = -1;
  // The offset range follows the acquisition defaults: automatic (-1) while
  // the acquisition selects its range itself, else its common range.
  MstpCW.OfsRnge = Dq.Range.AutoRng != 0 ? int8_t{-1} : static_cast<int8_t>(Dq.Range.ComRng);
  MstpCW.OfsEqualOn = true;
  MstpCW.AkoOnOff = 2;

  TunerState().AtSmooth = 1;
  MotRefreshMs = 1000;
  SrvVerNum = 0;
  SrvInfo = "Simulated";
  IdFail = false;
}

TWaveform TRzWin::AdjustWaveform(TWaveform wf) const {
  if (wf == wfPulsed && !OptPuls) return 0;
  return wf;
}

uint16_t TRzWin::GetMaxSamples() const {
  double duration = 0;
  if (VarPar.Waveform == wfRectified) {
    if (Rectif.RippleFreq == 0) return kSamplesMin;
    duration = static_cast<double>(Rectif.Periods) / Rectif.RippleFreq;
  } else if (VarPar.Waveform == wfPulsed) {
    TPulsed p = Pulsed;  // the span routine limits its copy
    duration = SamplingSpanSec(wfPulsed, Rectif, p);
  } else {
    return kSamplesMax;
  }
  if (!(duration > 0)) return kSamplesMin;
  int32_t rate = 0;
  uint16_t nMax = kSamplesMax, nOut = kSamplesMax;
  FitSamplingTiming(kSamplesMax, FixPar.FmaxSmpl, rate, nMax, nOut, duration);
  return nMax;
}

int32_t TRzWin::GetTcountMinRecommended_us() const {
  const double den = FixPar.FnominKHz * 1000.0 - VarPar.FdeltaMHz * 1e6;
  if (den == 0) return 1000;
  const double x = FixPar.Divider * 1e5 / 4e-6 / den;
  if (!std::isfinite(x)) return 1000;
  return RoundLimited(x, 1073741823.0);
}

// ---- setup section -----------------------------------------------------------

void TRzWin::WriteStp(int RzIndx, IniFile& Stp, const std::string& Info) const {
  const std::string sec = RzStpSection(RzIndx);
  const TTunerState& ts = TunerState();
  Stp.WriteString(sec, "SetupInfo", Info);
  Stp.WriteInteger(sec, "Points", PtsPerSwp);
  Stp.WriteFloat(sec, "PlaneExt", PlaneExt().GetExtension());
  Stp.WriteInteger(sec, "Vrpt", VarPar.Vrpt);
  Stp.WriteInteger(sec, "Trpt", VarPar.Trpt);
  Stp.WriteInteger(sec, "IsCntOn", VarPar.IsCntOn);
  Stp.WriteInteger(sec, "TcountCw", VarPar.TcountCw);
  Stp.WriteInteger(sec, "FdeltaMHz", VarPar.FdeltaMHz);
  Stp.WriteInteger(sec, "FsubstKHz", VarPar.FsubstKHz);
  Stp.WriteInteger(sec, "FsamplCw", VarPar.FsamplCw);
  Stp.WriteInteger(sec, "MotRefreshMs", MotRefreshMs);
  Stp.WriteInteger(sec, "Waveform", VarPar.Waveform);
  Stp.WriteInteger(sec, "LineFreq", Rectif.RippleFreq);
  Stp.WriteInteger(sec, "Periods", Rectif.Periods);
  Stp.WriteInteger(sec, "NvzRect", Rectif.Nvzoriek);
  Stp.WriteInteger(sec, "TcntRect", Rectif.TcntUs);
  Stp.WriteBool(sec, "BsmplRect", Rectif.Bsamples);
  Stp.WriteInteger(sec, "TsmplPuls", Pulsed.TsamplUs);
  Stp.WriteInteger(sec, "TmaxMsPuls", Pulsed.TmaxMs);
  Stp.WriteInteger(sec, "NvzPuls", Pulsed.Nvzoriek);
  Stp.WriteInteger(sec, "TcntPuls", Pulsed.TcntUs);
  Stp.WriteBool(sec, "BsmplPuls", Pulsed.Bsamples);
  Stp.WriteInteger(sec, "TrgLevel", VarPar.MinMaxTrgLvl);
  Stp.WriteInteger(sec, "TrgMethod", TrgMethod);
  Stp.WriteInteger(sec, "Rect_Acc_Lvl", GetLow7Bits(VarPar.TrgMeth_AccLvl));
  Stp.WriteInteger(sec, "Puls_Acc_Lvl", GetMid7Bits(VarPar.TrgMeth_AccLvl));
  Stp.WriteString(sec, "BilinTrPath", BiTr().Path);
  if (SectionHasTunerKeys()) {
    Stp.WriteBool(sec, "IsOn", ts.AtActive != 0);
    Stp.WriteBool(sec, "WaitRF", ts.AtWaitRF != 0);
    const bool sendTunePos =
        RzIndx >= 1 && RzIndx <= kMaxUnits && UnitTables().AtOnOff[RzIndx] != 0;
    Stp.WriteBool(sec, "SendTunePos", sendTunePos);
    Stp.WriteInteger(sec, "Toler_mU", ts.AtToler);
    Stp.WriteInteger(sec, "Targ_mU", ts.AtTarget);
    Stp.WriteInteger(sec, "Skip", ts.AtSkip);
    Stp.WriteInteger(sec, "Delay5b", ts.AtDelay);
    Stp.WriteInteger(sec, "Smooth", ts.AtSmooth);
    Stp.WriteInteger(sec, "HystDg", ts.AtHyst);
    Stp.WriteInteger(sec, "OnPeriod_ms", MstpCW.OnPeriod_ms);
    Stp.WriteInteger(sec, "FPeriod_ms", MstpCW.FPeriod_ms);
    Stp.WriteInteger(sec, "TxPeriod_ms", MstpCW.TxPeriod_ms);
    Stp.WriteInteger(sec, "OfsPeriod_s", MstpCW.OfsPeriod_s);
    Stp.WriteInteger(sec, "TPeriod_s", MstpCW.TPeriod_s);
    Stp.WriteInteger(sec, "TxMask", MstpCW.TxMask);
    Stp.WriteInteger(sec, "OnRnge", MstpCW.OnRnge);
    Stp.WriteInteger(sec, "OfsRnge", MstpCW.OfsRnge);
    Stp.WriteBool(sec, "OfsEqualOn", MstpCW.OfsEqualOn);
  }
}

void TRzWin::ReadStpValues(int RzIndx, const IniFile& Stp, std::string& Info, bool& sendTunePos) {
  const std::string sec = RzStpSection(RzIndx);
  auto readInt = [&](const char* key, int32_t cur, int32_t lo, int32_t hi) {
    return ClampInt(lo, Stp.ReadInteger(sec, key, cur), hi);
  };

  Info = Stp.ReadString(sec, "SetupInfo", Info);
  PtsPerSwp = readInt("Points", PtsPerSwp, 1, 20001);
  PlaneExt().SetExtension(ClampReal(-1e6, Stp.ReadFloat(sec, "PlaneExt", 0), 1e6));
  VarPar.Vrpt = static_cast<uint16_t>(readInt("Vrpt", VarPar.Vrpt, 1, 4095));
  VarPar.Trpt = static_cast<uint16_t>(readInt("Trpt", VarPar.Trpt, 1, 4095));
  VarPar.IsCntOn = static_cast<uint8_t>(Stp.ReadInteger(sec, "IsCntOn", 1) & 1);
  VarPar.TcountCw = readInt("TcountCw", VarPar.TcountCw, 16, 1000000);
  // The span is a 16-bit field: its upper limit is kept within that too.
  const int32_t spanMax = std::min<int32_t>(FixPar.FnominKHz / 2000, 65535);
  VarPar.FdeltaMHz = static_cast<uint16_t>(readInt("FdeltaMHz", VarPar.FdeltaMHz, 1, spanMax));
  VarPar.FsubstKHz = readInt("FsubstKHz", VarPar.FsubstKHz, 100, kMaxInt);
  VarPar.FsamplCw = readInt("FsamplCw", VarPar.FsamplCw, 10, FixPar.FmaxSmpl);
  MotRefreshMs = static_cast<uint16_t>(readInt("MotRefreshMs", MotRefreshMs, 100, 65535));
  VarPar.Waveform =
      AdjustWaveform(static_cast<TWaveform>(readInt("Waveform", VarPar.Waveform, 0, 2)));

  Rectif.RippleFreq =
      static_cast<uint16_t>(readInt("LineFreq", Rectif.RippleFreq, kRippleMin, kRippleMax));
  Rectif.Periods = static_cast<uint16_t>(readInt("Periods", Rectif.Periods, kPeriodsMin, kPeriodsMax));
  Rectif.Nvzoriek =
      static_cast<uint16_t>(readInt("NvzRect", Rectif.Nvzoriek, kSamplesMin, kSamplesMax));
  Rectif.TcntUs = readInt("TcntRect", Rectif.TcntUs, kTcntMin, kTcntMax);
  Rectif.Bsamples = Stp.ReadBool(sec, "BsmplRect", Rectif.Bsamples);
  Pulsed.TsamplUs = readInt("TsmplPuls", Pulsed.TsamplUs, kTsamplMin, kMaxInt);
  Pulsed.TmaxMs = static_cast<uint16_t>(readInt("TmaxMsPuls", Pulsed.TmaxMs, kTmaxMsMin, kTmaxMsMax));
  Pulsed.Nvzoriek =
      static_cast<uint16_t>(readInt("NvzPuls", Pulsed.Nvzoriek, kSamplesMin, kSamplesMax));
  Pulsed.TcntUs = readInt("TcntPuls", Pulsed.TcntUs, kTcntMin, kTcntMax);
  Pulsed.Bsamples = Stp.ReadBool(sec, "BsmplPuls", Pulsed.Bsamples);

  VarPar.MinMaxTrgLvl = static_cast<uint8_t>(readInt("TrgLevel", VarPar.MinMaxTrgLvl, 0, 100));
  TrgMethod = static_cast<TTrgMethod>(readInt("TrgMethod", TrgMethod, 0, 1));
  SetLow7Bits(static_cast<uint8_t>(
                  readInt("Rect_Acc_Lvl", GetLow7Bits(VarPar.TrgMeth_AccLvl), 0, 100)),
              VarPar.TrgMeth_AccLvl);
  SetMid7Bits(static_cast<uint8_t>(
                  readInt("Puls_Acc_Lvl", GetMid7Bits(VarPar.TrgMeth_AccLvl), 0, 100)),
              VarPar.TrgMeth_AccLvl);
  BiTr().Path = Stp.ReadString(sec, "BilinTrPath", BiTr().Path);

  sendTunePos = false;
  if (SectionHasTunerKeys()) {
    TTunerState& ts = TunerState();
    ts.AtActive = Stp.ReadBool(sec, "IsOn", ts.AtActive != 0) ? 1 : 0;
    ts.AtWaitRF = Stp.ReadBool(sec, "WaitRF", ts.AtWaitRF != 0) ? 1 : 0;
    sendTunePos = Stp.ReadBool(sec, "SendTunePos", false);
    ts.AtToler = static_cast<uint16_t>(readInt("Toler_mU", ts.AtToler, 0, 1000));
    ts.AtTarget = static_cast<uint16_t>(readInt("Targ_mU", ts.AtTarget, 0, 1000));
    ts.AtSkip = static_cast<uint8_t>(readInt("Skip", ts.AtSkip, 0, 255));
    ts.AtDelay = static_cast<uint8_t>(readInt("Delay5b", ts.AtDelay, 0, 31));
    ts.AtSmooth = static_cast<uint8_t>(readInt("Smooth", ts.AtSmooth, 1, 255));
    ts.AtHyst = static_cast<uint8_t>(readInt("HystDg", ts.AtHyst, 0, 255));

    MstpCW.OnPeriod_ms = static_cast<uint16_t>(readInt("OnPeriod_ms", MstpCW.OnPeriod_ms, 0, 65535));
    MstpCW.FPeriod_ms = static_cast<uint16_t>(readInt("FPeriod_ms", MstpCW.FPeriod_ms, 0, 65535));
    MstpCW.TxPeriod_ms = static_cast<uint16_t>(readInt("TxPeriod_ms", MstpCW.TxPeriod_ms, 0, 65535));
    MstpCW.OfsPeriod_s = static_cast<uint16_t>(readInt("OfsPeriod_s", MstpCW.OfsPeriod_s, 0, 3600));
    MstpCW.TPeriod_s = static_cast<uint16_t>(readInt("TPeriod_s", MstpCW.TPeriod_s, 0, 3600));
    MstpCW.TxMask = static_cast<uint8_t>(readInt("TxMask", MstpCW.TxMask, 0, 255) & 7);
    MstpCW.OnRnge = static_cast<int8_t>(readInt("OnRnge", MstpCW.OnRnge, -1, 7));
    MstpCW.OfsRnge = static_cast<int8_t>(readInt("OfsRnge", MstpCW.OfsRnge, -1, 7));
    MstpCW.OfsEqualOn = Stp.ReadBool(sec, "OfsEqualOn", MstpCW.OfsEqualOn);
  }
}

void TRzWin::SendStpToUnit(int RzIndx, bool sendTunePos) {
  IRzCommands* cmd = RzCommands();
  const bool wait = false;
  const int tout = -1;

  if (cmd) {
    int mode = 0;  // stop the unit's sampling
    cmd->StartStopUnit(mode, tout, false);
  }
  VarPar.Waveform = AdjustWaveform(VarPar.Waveform);
  AdjustSamplingTiming(Rectif);
  if (cmd) {
    cmd->SendSamplingSetup(wait, tout);
    cmd->SendFrequencyParam(6, VarPar.FdeltaMHz, wait);
    cmd->SendCounterSetup(VarPar.TcountCw, VarPar.IsCntOn != 0, wait);
    cmd->SendFrequencyParam(7, VarPar.FsubstKHz, wait);
    cmd->SendFrequencyParam(75, VarPar.FsamplCw, wait);
    cmd->SendAveraging(VarPar.Vrpt, VarPar.Trpt, wait);
    if (SrvVerNum > 35) cmd->SendTxTiming(4, MstpCW, wait);
  }
  if (MeasSetupRefreshHook()) MeasSetupRefreshHook()();

  // The device build has no tuner: no tuner commands and no remembered
  // tuner states.
  if (!IsSimBuild()) return;
  const TTunerState& ts = TunerState();
  if (cmd) {
    cmd->SendMotRefreshMs(MotRefreshMs);
    cmd->SendAutotuneParams(ts.AtTarget, ts.AtToler, ts.AtSkip, ts.AtWaitRF != 0, ts.AtSmooth,
                            ts.AtDelay);
    cmd->SendAutotuneMode(ts.AtActive != 0 ? 1 : 0);
    cmd->SendAutotuneOnOff(sendTunePos);
  }
  if (RzIndx >= 1 && RzIndx <= kMaxUnits) {
    UnitTables().AtMode[RzIndx] = ts.AtActive != 0 ? 1 : 0;
    UnitTables().AtOnOff[RzIndx] = sendTunePos ? 1 : 0;
  }
  if (cmd && SrvVerNum > 35) cmd->SendTsoCommand(ts.AtHyst);
}

void TRzWin::ReadStp(int RzIndx, IniFile& Stp, std::string& Info) {
  bool sendTunePos = false;
  ReadStpValues(RzIndx, Stp, Info, sendTunePos);
  SendStpToUnit(RzIndx, sendTunePos);
}

namespace {
struct TRzWinHolder {
  TRzWin obj;
  TRzWinHolder() { obj.LoadDefaults(); }
};
}  // namespace

TRzWin& RzWinObj() {
  static TRzWinHolder holder;
  return holder.obj;
}
