/*
 * Sets up the device object, gives it start-up values and moves its setup between memory, an ini
 * section and the unit. One key list, StpKeys, is run with a writer, a reader or a defaults
 * visitor, so names, limits and defaults stay the same for all three. Loading has two halves:
 * ReadStpValues fills this object and the tuner state, then SendStpToUnit adjusts what is stored
 * and transmits it. Limits in the key list come from FixPar and Dq, which therefore have to be
 * filled before it runs.
 */
#include "device/RzWin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"

namespace {

// m := v: the setter of a key whose value goes through code. Called with the
// key's value, so that a writer (of a const object) never compiles it.
template <class M, class V>
void Assign(M& m, V v) {
  // The cast narrows without a check, so callers mask the value first, as IsCntOn does with v & 1.
  m = static_cast<std::remove_cvref_t<M>>(v);
}
// The waveform as the unit can take it.
template <class R, class V>
void AssignWaveform(R& rz, V v) {
  // Depends on OptPuls at the moment of reading: a stored 2 becomes 0 while OptPuls is false.
  rz.VarPar.Waveform = rz.AdjustWaveform(static_cast<TWaveform>(v));
}

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// The sampling limits that the sampling-timing fit applies; values read from
// a setup file are kept inside them, since the timing computations divide by
// several of them.
constexpr int32_t kRippleMin = 1, kRippleMax = 10000;
constexpr int32_t kPeriodsMin = 1, kPeriodsMax = 1000;
// The lower limit is also what GetMaxSamples returns when it has no usable duration, and the upper
// one is its ceiling.
constexpr int32_t kSamplesMin = 21, kSamplesMax = 4095;
constexpr int32_t kTcntMin = 16, kTcntMax = 1000000;
constexpr int32_t kTmaxMsMin = 1, kTmaxMsMax = 10000;
constexpr int32_t kTsamplMin = 10;

// The tuner keys and the CW measurement setup keys belong to the simulation
// build's section only.
bool SectionHasTunerKeys() { return IsSimBuild(); }

}  // namespace

std::string RzStpSection(int RzIndx) { return "RzTuStp" + std::to_string(RzIndx); }

// The parts of a device object on its own.
struct TRzWin::TOwnParts {
  // The members are already constructed when this body runs, so only the image and the tables need
  // filling.
  TOwnParts() {
    Image.LoadDefaults();
    Tables.Reset();
  }
  TTunerState Tuner;
  TTunerImage Image;
  TUnitTables Tables;
  TUnitEvents Events;
};

TRzWin::TRzWin() : TRzWin(std::make_unique<TOwnParts>()) {}

// The references are taken while Own still holds the parts. Moving the pointer into own_
// afterwards does not move the parts themselves, so the stored addresses stay valid.
TRzWin::TRzWin(std::unique_ptr<TOwnParts> Own) : TRzWin(Own->Tuner, Own->Image, Own->Tables, Own->Events) {
  own_ = std::move(Own);
}

// Only the addresses of the four arguments are kept, so the caller's objects must outlive this
// one. LoadDefaults is not run here; until a caller does so, the parameters keep their member
// initialisers.
TRzWin::TRzWin(TTunerState& Tuner, TTunerImage& Image, TUnitTables& Tables, TUnitEvents& Events)
    : PlaneExt_(std::make_unique<TPlaneExt>()),
      LastSwp_(std::make_unique<TOneSweep>()),
      Sweeps_(std::make_unique<TSweeps>()),
      BiTr_(std::make_unique<TBilinTransf>()),
      tuner_(&Tuner),
      image_(&Image),
      tables_(&Tables),
      events_(&Events) {
  BiTr_->Path = "Spar.txt";
  ContMeaTout = 2000;
}

TTunerState& TRzWin::Tuner() const { return *tuner_; }
TTunerImage& TRzWin::Image() const { return *image_; }
TUnitTables& TRzWin::Tables() const { return *tables_; }
TUnitEvents& TRzWin::Events() const { return *events_; }

// The link is not owned. A caller that swaps it for a while can put the old one back by passing
// the returned pointer in again.
TUnitLink* TRzWin::SetCommands(TUnitLink* Link) {
  TUnitLink* previous = commands_;
  commands_ = Link;
  return previous;
}

// The stored sweeps go first (with their sweeps), then the transform, the
// running sweep and the plane extension.
TRzWin::~TRzWin() {
  // Left to the language, members would go in reverse order of declaration: own_ first, and the
  // transform before the sweeps. The explicit resets put the stored sweeps first and keep an owned
  // tuner state, image and tables alive until all four parts are gone.
  Sweeps_.reset();
  BiTr_.reset();
  LastSwp_.reset();
  PlaneExt_.reset();
}

double TRzWin::CutoffFrequency(const TFixPar& f) {
  if (f.IsCoax != 0 || f.WgA_um == 0) return 0;
  // Half the speed of light in mm/s over the width in mm: 86360 um is 86.36 mm and gives about
  // 1.736 GHz. A result of 0 makes DekodMerData work with the free-space wavelength.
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
  // This is a stored copy that the decoder uses for each record, so it has to be computed again
  // whenever WgA_um or IsCoax changes.
  f_cutoff = CutoffFrequency(FixPar);

  OptPuls = false;
  OptCAN = false;
  UserPowCorr = 1;

  // What the setup section does not hold; its own keys take their defaults
  // from the key list.
  VarPar = TVarPar{};
  // No setup key covers AutoRun, so it is set by hand; 1 is the run bit without the power-up bit.
  VarPar.AutoRun = 1;
  Rectif = TRectif{};
  Rectif.Fvzork = -1;
  Rectif.RplPeri_us = -1;
  Pulsed = TPulsed{};
  Pulsed.Fvzork = -1;
  MstpCW = TMeaStp{};
  MstpCW.AkoOnOff = 2;
  TStpFileValues none;
  TIniKeyDefaults defaults;
  // Has to come after FixPar and Dq are filled: the limits of FdeltaMHz and FsamplCw and the
  // default of OfsRnge are taken from them. The two values in none have no member to go to and are
  // dropped.
  StpKeys(*this, defaults, none);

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
    // One period at 50 Hz lasts 0.02 s. At 200000 samples per second that has room for 4000
    // samples, so the rate and not 4095 is the tighter bound; two periods would have room for
    // 8000.
    duration = static_cast<double>(Rectif.Periods) / Rectif.RippleFreq;
  } else if (VarPar.Waveform == wfPulsed) {
    TPulsed p = Pulsed;  // the span routine limits its copy
    duration = SamplingSpanSec(wfPulsed, Rectif, p);
  } else {
    return kSamplesMax;
  }
  // Written as a negation so that a duration that is not a number ends here too.
  if (!(duration > 0)) return kSamplesMin;
  int32_t rate = 0;
  uint16_t nMax = kSamplesMax, nOut = kSamplesMax;
  // Only nMax is returned; rate and nOut are there because the call needs them.
  FitSamplingTiming(kSamplesMax, FixPar.FmaxSmpl, rate, nMax, nOut, duration);
  return nMax;
}

int32_t TRzWin::GetTcountMinRecommended_us() const {
  // The factor 1000.0 keeps the product in floating point: 2450000 * 1000 would not fit in 32
  // bits. With a span of 61 MHz the result is 2.389e9, and a divider of 32 then gives 8e11 /
  // 2.389e9, rounded to 335.
  const double den = FixPar.FnominKHz * 1000.0 - VarPar.FdeltaMHz * 1e6;
  if (den == 0) return 1000;
  const double x = FixPar.Divider * 1e5 / 4e-6 / den;
  if (!std::isfinite(x)) return 1000;
  return RoundLimited(x, 1073741823.0);
}

// ---- setup section -----------------------------------------------------------

template <class Self, class Keys>
void TRzWin::StpKeys(Self& rz, Keys& k, TStpFileValues& x) {
  // These references take their constness from Self, so the same list serves WriteStp, which is
  // const, and the two visitors that change the object.
  auto& vp = rz.VarPar;
  auto& rect = rz.Rectif;
  auto& puls = rz.Pulsed;
  k.Str("SetupInfo", x.Info);
  k.Int("Points", rz.PtsPerSwp, 1, 20001, Initial(101));
  k.Float("PlaneExt",
          Prop([&] { return rz.PlaneExt().GetExtension(); },
               [&](auto v) { rz.PlaneExt().SetExtension(v); }),
          -1e6, 1e6, Missing(0.0));
  k.Int("Vrpt", vp.Vrpt, 1, 4095, Initial(201));
  k.Int("Trpt", vp.Trpt, 1, 4095, Initial(8));
  // Only the lowest bit of the value counts.
  k.Int("IsCntOn",
        Prop([&] { return vp.IsCntOn; }, [&](auto v) { Assign(vp.IsCntOn, v & 1); }),
        Default(1));
  k.Int("TcountCw", vp.TcountCw, 16, 1000000, Initial(20000));
  // The span is a 16-bit field: its upper limit is kept within that too.
  const int32_t spanMax = std::min<int32_t>(rz.FixPar.FnominKHz / 2000, 65535);
  // With a nominal frequency of 2450000 kHz the limit is 1225 MHz, half of it, which keeps the
  // denominator in GetTcountMinRecommended_us well above 0.
  k.Int("FdeltaMHz", vp.FdeltaMHz, 1, spanMax, Initial(61));
  k.Int("FsubstKHz", vp.FsubstKHz, 100, kMaxInt, Initial(2450000));
  k.Int("FsamplCw", vp.FsamplCw, 10, rz.FixPar.FmaxSmpl, Initial(10000));
  k.Int("MotRefreshMs", rz.MotRefreshMs, 100, 65535, Initial(1000));
  k.Int("Waveform",
        Prop([&] { return vp.Waveform; },
             [&](auto v) { AssignWaveform(rz, v); }),
        0, 2, Initial(0));
  k.Int("LineFreq", rect.RippleFreq, kRippleMin, kRippleMax, Initial(50));
  k.Int("Periods", rect.Periods, kPeriodsMin, kPeriodsMax, Initial(1));
  k.Int("NvzRect", rect.Nvzoriek, kSamplesMin, kSamplesMax, Initial(201));
  k.Int("TcntRect", rect.TcntUs, kTcntMin, kTcntMax, Initial(2992));
  k.Bool("BsmplRect", rect.Bsamples, Initial(false));
  k.Int("TsmplPuls", puls.TsamplUs, kTsamplMin, kMaxInt, Initial(1000));
  k.Int("TmaxMsPuls", puls.TmaxMs, kTmaxMsMin, kTmaxMsMax, Initial(100));
  k.Int("NvzPuls", puls.Nvzoriek, kSamplesMin, kSamplesMax, Initial(201));
  k.Int("TcntPuls", puls.TcntUs, kTcntMin, kTcntMax, Initial(32));
  k.Bool("BsmplPuls", puls.Bsamples, Initial(false));
  k.Int("TrgLevel", vp.MinMaxTrgLvl, 0, 100, Initial(50));
  k.Int("TrgMethod", rz.TrgMethod, 0, 1);
  // Both accept levels lie in TrgMeth_AccLvl, seven bits each, so they go through the bit helpers.
  // Levels 25 and 50 with the top bits clear make 25 + 50 * 128 = 6425.
  k.Int("Rect_Acc_Lvl",
        Prop([&] { return GetLow7Bits(vp.TrgMeth_AccLvl); },
             [&](auto v) { SetLow7Bits(v, vp.TrgMeth_AccLvl); }),
        0, 100, Initial(25));
  k.Int("Puls_Acc_Lvl",
        Prop([&] { return GetMid7Bits(vp.TrgMeth_AccLvl); },
             [&](auto v) { SetMid7Bits(v, vp.TrgMeth_AccLvl); }),
        0, 100, Initial(50));
  k.Str("BilinTrPath", rz.BiTr().Path);
  if (k.When(SectionHasTunerKeys())) {
    // Tuner() gives a non-const reference even for a const object, and the reader changes the
    // tuner state itself, not a copy.
    TTunerState& ts = rz.Tuner();
    k.Bool("IsOn", ts.AtActive);
    k.Bool("WaitRF", ts.AtWaitRF);
    k.Bool("SendTunePos", x.SendTunePos, Missing(false));
    k.Int("Toler_mU", ts.AtToler, 0, 1000);
    k.Int("Targ_mU", ts.AtTarget, 0, 1000);
    k.Int("Skip", ts.AtSkip, 0, 255);
    k.Int("Delay5b", ts.AtDelay, 0, 31);
    k.Int("Smooth", ts.AtSmooth, 1, 255, Initial(1));
    k.Int("HystDg", ts.AtHyst, 0, 255);
    auto& ms = rz.MstpCW;
    k.Int("OnPeriod_ms", ms.OnPeriod_ms, 0, 65535, Initial(0));
    k.Int("FPeriod_ms", ms.FPeriod_ms, 0, 65535, Initial(0));
    k.Int("TxPeriod_ms", ms.TxPeriod_ms, 0, 65535, Initial(1000));
    k.Int("OfsPeriod_s", ms.OfsPeriod_s, 0, 3600, Initial(30));
    k.Int("TPeriod_s", ms.TPeriod_s, 0, 3600, Initial(30));
    // Three transmission bits.
    k.Int("TxMask",
          Prop([&] { return ms.TxMask; }, [&](auto v) { Assign(ms.TxMask, v & 7); }),
          0, 255, Initial(7));
    k.Int("OnRnge", ms.OnRnge, -1, 7, Initial(-1));
    // The offset range follows the acquisition defaults: automatic (-1) while
    // the acquisition selects its range itself, else its common range.
    const TDaqRange& dr = rz.Dq.Range;
    k.Int("OfsRnge", ms.OfsRnge, -1, 7, Initial(dr.AutoRng != 0 ? -1 : int32_t{dr.ComRng}));
    k.Bool("OfsEqualOn", ms.OfsEqualOn, Initial(true));
  }
}

void TRzWin::WriteStp(int RzIndx, IniFile& Stp, const std::string& Info) const {
  TStpFileValues x;
  x.Info = Info;
  // The range test comes first because RzIndx is used as an index; for other units false is
  // written. The value is the one SendStpToUnit last remembered.
  x.SendTunePos = RzIndx >= 1 && RzIndx <= kMaxUnits && Tables().AtOnOff[RzIndx] != 0;
  TIniKeyWriter w(Stp, RzStpSection(RzIndx));
  StpKeys(*this, w, x);
}

void TRzWin::ReadStpValues(int RzIndx, const IniFile& Stp, std::string& Info, bool& sendTunePos) {
  TStpFileValues x;
  // Passing the caller's text in lets it survive when the section has no SetupInfo.
  x.Info = Info;
  TIniKeyReader r(Stp, RzStpSection(RzIndx));
  StpKeys(*this, r, x);
  Info = x.Info;
  sendTunePos = x.SendTunePos;
}

void TRzWin::SendStpToUnit(int RzIndx, bool sendTunePos) {
  TUnitLink* cmd = Commands();
  const bool wait = false;
  const int tout = -1;

  if (cmd) {
    // Sampling is stopped before any parameter changes. No later step here calls StartStopUnit
    // again, so restarting is left to the caller.
    int mode = 0;  // stop the unit's sampling
    cmd->StartStopUnit(mode, tout, false);
  }
  // Both adjustments come before SendSamplingSetup, which is handed no values and so relies on
  // what the object holds.
  VarPar.Waveform = AdjustWaveform(VarPar.Waveform);
  AdjustSamplingTiming(Rectif);
  if (cmd) {
    cmd->SendSamplingSetup(wait, tout);
    cmd->SendFrequencyParam(6, VarPar.FdeltaMHz, wait);
    cmd->SendCounterSetup(VarPar.TcountCw, VarPar.IsCntOn != 0, wait);
    cmd->SendFrequencyParam(7, VarPar.FsubstKHz, wait);
    cmd->SendFrequencyParam(75, VarPar.FsamplCw, wait);
    cmd->SendAveraging(VarPar.Vrpt, VarPar.Trpt, wait);
    // LoadDefaults sets SrvVerNum to 0, so this command and SendTsoCommand are skipped until a
    // version above 35 has been stored.
    if (SrvVerNum > 35) cmd->SendTxTiming(4, MstpCW, wait);
  }
  // Told even when there is no link, and before the tuner commands go out.
  emit Events().MeasSetupSent();

  // The device build has no tuner: no tuner commands and no remembered
  // tuner states.
  if (!IsSimBuild()) return;
  const TTunerState& ts = Tuner();
  if (cmd) {
    cmd->SendMotRefreshMs(MotRefreshMs);
    cmd->SendAutotuneParams(ts.AtTarget, ts.AtToler, ts.AtSkip, ts.AtWaitRF != 0, ts.AtSmooth,
                            ts.AtDelay);
    cmd->SendAutotuneMode(ts.AtActive != 0 ? 1 : 0);
    cmd->SendAutotuneOnOff(sendTunePos);
  }
  // Remembered with or without a link, so that a later WriteStp stores the same SendTunePos. An
  // index out of range is not remembered, though the commands above are still sent.
  if (RzIndx >= 1 && RzIndx <= kMaxUnits) {
    Tables().AtMode[RzIndx] = ts.AtActive != 0 ? 1 : 0;
    Tables().AtOnOff[RzIndx] = sendTunePos ? 1 : 0;
  }
  if (cmd && SrvVerNum > 35) cmd->SendTsoCommand(ts.AtHyst);
}

void TRzWin::ReadStp(int RzIndx, IniFile& Stp, std::string& Info) {
  bool sendTunePos = false;
  ReadStpValues(RzIndx, Stp, Info, sendTunePos);
  SendStpToUnit(RzIndx, sendTunePos);
}
