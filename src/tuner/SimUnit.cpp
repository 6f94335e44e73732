/*
 * Simulates one measurement of a unit with a DUT behind the tuner and encodes it as a measurement
 * record. GetMobBytes drives the chain: incident power, then frequency and reflections, the
 * model's autotune step, the temperature, the encoding, and last the step to the next sample. The
 * parts communicate through members: smpl selects the sample, IncidentPower leaves PValid for
 * GetFreAndRo, and SimFrequency and Temperature leave the error codes that go into the record. The
 * order therefore matters, power before reflections and SetSmpl after the encoding. The animation
 * and the defined magnitude work on their own members and can be set between measurements.
 */
#include "tuner/SimUnit.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "shared/Complex.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"
#include "tuner/TunerModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Tolerance of the animation's range ends.
constexpr double kAnimEps = 1e-6;

// The status bits every simulated record carries: device data, frequency
// flag, tuner block and tuner ready.
constexpr uint8_t kSimStatus =
    MerStat::DevData | MerStat::FreOut | MerStat::Tuner | MerStat::TunerReady;
// The tuner status bytes of the simulated tuner.
constexpr uint8_t kSimMotStat1 = 119;
constexpr uint8_t kSimMotStat2 = 0;

complex Through(const complex& G, const TSmatrix& S) {
  return ReflectionThroughTwoPort(G, cfRect, S, cfRect);
}
complex Deembed(const complex& G, const TSmatrix& S) {
  return ReflectionDeembed(G, cfRect, S, cfRect);
}

complex PolarDeg(double mag, double deg) { return PolarDegToComplex(complex{mag, deg}); }

// Divisor of the noise terms: Avg 16 divides the noise by 4. An Avg of 0 or less counts as 1, so
// the result is at least 1 and can be divided by.
double SqrtAvg(int32_t Avg) { return std::sqrt(static_cast<double>(Avg < 1 ? 1 : Avg)); }

// A real from an edit text ("," read as "."): the value when it reads and
// lies within Lo..Hi, else Old.
double RealInRangeOr(const std::string& Text, double Lo, double Hi, double Old) {
  // The upper limit is passed before the lower one. The status is dropped, so a caller recognises
  // a refused text only by getting Old back.
  int32_t status = 0;
  return ReadRealCheckedStr(Text, 0, status, Hi, Lo, Old);
}

}  // namespace

TSimUnit::TSimUnit(TTunerModel& Model, TRzWin& Dev)
    : Model_(Model), Dev_(Dev), Gen_(std::random_device{}()) {
  // The default captures this and draws from Gen_, so a copied object would go on using the
  // generator of the first one.
  Random = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(Gen_); };
  Delay = [](int32_t Units) {
    // 10000 units are 10000 * 100 us, one second in the calling thread.
    if (Units > 0) std::this_thread::sleep_for(std::chrono::microseconds(Units * kSimWaitUnitUs));
  };
}

// ---- the parts of a measurement ---------------------------------------------------

complex TSimUnit::UncertaintyTerm(double R, int32_t Avg) {
  // Without uncertainty no random number is drawn, which matters to a test that supplies its own
  // sequence through Random.
  if (R == 0 || std::isnan(R)) return complex{0, 0};
  // The magnitude lies within -|R|..|R| before averaging: R 0.02 with Avg 4 gives at most 0.01. A
  // negative magnitude just points the other way; the phase is spread over the full turn.
  const double mag = (Random() - 0.5) * 2.0 * std::fabs(R) / SqrtAvg(Avg);
  const double deg = (Random() - 0.5) * 360.0;
  return PolarDeg(mag, deg);
}

// Returns the disturbed model frequency if counting is on and the value lies within the allowed
// span around the nominal one; in every other case the substitute frequency, with FreErrB set.
double TSimUnit::SimFrequency() {
  FreErrB = 0;
  const TVarPar& vp = Dev_.VarPar;
  double f = 0;
  bool ok = false;
  if (vp.IsCntOn == 1) {
    // Funcert is a percentage: (Random - 0.5) * 0.02 spans -0.01..0.01, so Funcert 1 moves 2450
    // MHz by up to 24.5 MHz either way.
    f = ((Random() - 0.5) * Funcert * 0.02 + 1.0) * Model_.f_Hz;
    const double nominal = Dev_.FixPar.FnominKHz * 1000.0;
    const double span = vp.FdeltaMHz * 1e6;
    ok = f >= nominal - span && f <= nominal + span;
  }
  if (!ok) {
    f = vp.FsubstKHz * 1000.0;
    FreErrB = 1;
  }
  // Filled for the frequency returned, substitute or not. GetFreAndRo calls this method before it
  // asks the model for two-ports, so that they belong to the same frequency.
  Model_.TU_FillFreqPars(f);
  return f;
}

bool TSimUnit::SampledWaveform() const {
  const uint8_t wf = Dev_.VarPar.Waveform;
  return (wf == wfRectified && Dev_.Rectif.Bsamples) || (wf == wfPulsed && Dev_.Pulsed.Bsamples);
}

// Any waveform but the rectified one gets the pulsed count, so callers check SampledWaveform
// first.
int32_t TSimUnit::SampleCount() const {
  return Dev_.VarPar.Waveform == wfRectified ? Dev_.Rectif.Nvzoriek : Dev_.Pulsed.Nvzoriek;
}

// With 4 samples, smpl 0, 1, 2, 3 give 1, 2, 2, 3, and the closing record (-1) gives 0. In a block
// of one sample the first-sample marker wins.
uint8_t TSimUnit::SampleMarker() const {
  if (!SampledWaveform() || smpl < 0) return 0;
  const int32_t n = SampleCount();
  if (smpl == 0) return 1;
  if (smpl < n - 1) return 2;
  if (smpl == n - 1) return 3;
  return 0;
}

// A sine with a damped third harmonic, its negative half cut to zero, then squared and scaled. At
// x = 0.2, a is 0.25, v is 1 - 0.03 / 0.1425 = 0.789, and the result is about 0.72.
double TSimUnit::RectifiedEnvelope(double x) {
  const double a = x + 0.05;
  const double t = 2.0 * kPi * a;
  double v = std::sin(t) + std::sin(3.0 * t) * 0.03 / (a * a + 0.08);
  if (v < 0) v = 0;
  return v * v * 1.15;
}

double TSimUnit::PulsedEnvelope(double x) {
  x -= 0.05;
  if (x < 0) x += 1.0;
  // A is the level at the end of the rise and d the level left at the end of the fall, for a pulse
  // that repeats. The exponents are 0.25 / 0.01 = 25 and 0.75 / 0.02 = 37.5; changing a time
  // constant or the 0.25 below without them makes the curve jump at the joins.
  const double A = (1.0 - std::exp(-25.0)) / (1.0 - std::exp(-37.5) * std::exp(-25.0));
  const double d = std::exp(-37.5) * A;
  if (x < 0.25) return d + (1.0 - std::exp(-x / 0.01)) * (1.0 - d);
  return A * std::exp(-(x - 0.25) / 0.02);
}

double TSimUnit::IncidentPower(int32_t Avg) {
  double b = Pow;
  if (SampledWaveform() && smpl >= 0) {
    const bool rectified = Dev_.VarPar.Waveform == wfRectified;
    // Samples per period (the rectified block spans several mains periods).
    double n = rectified ? Dev_.Rectif.Nvzoriek : Dev_.Pulsed.Nvzoriek;
    if (rectified && Dev_.Rectif.Periods > 1) n /= Dev_.Rectif.Periods;
    double x = 0;
    if (n > 0) {
      const double q = smpl / n;
      // Only the position within the period counts: 100 samples over 2 periods make n 50, so
      // sample 60 gives q 1.2 and x 0.2.
      x = q - std::floor(q);
    }
    const double env = rectified ? RectifiedEnvelope(x) : PulsedEnvelope(x);
    b = env * Pow;
    PValid = env > 0.1;
  }
  // The noise is scaled by Pow rather than by the envelope, so it remains between pulses. Puncert
  // 5 with Pow 5678 gives up to 284 W either way at Avg 1; UserPowCorr does not act on it.
  double P = (Random() - 0.5) * Pow * Puncert * 0.02 / SqrtAvg(Avg) + b * Dev_.UserPowCorr;
  // Written as a negated comparison so that a NaN becomes 0 too.
  if (!(P > 0)) P = 0;
  Dev_.TestData.Vn = {0.2, 0.4, 0.6, 0.8};
  return P;
}

double TSimUnit::Temperature() {
  const double T = (Random() - 0.5) * 2.0 * Tuncert + Temp;
  // Exactly 5 and exactly 55 degrees still count as good.
  TempErrB = T < 5 ? 4 : (T > 55 ? 8 : 0);
  return T;
}

void TSimUnit::GetFreAndRo(int32_t Avg, double& f, complex& Rinp, complex& Rloa) {
  f = SimFrequency();
  TTunerImage& im = Model_.Img();
  const TTunerState& st = Model_.State();

  // AnimRhoStep counts a measurement, so it must run just once per record.
  complex D = AnimRho.Active ? AnimRhoStep() : SimulRo;
  D = ComplexAdd(D, UncertaintyTerm(Model_.Runcert, Avg));

  // The DUT through the tuner, seen at the reference plane.
  const TSmatrix tuner = Model_.TunerTwoPort(st.StubPos, 1);
  const bool beforeStubs = im.RefPlaneClass() == 0;
  const double theta0 = im.Theta_rad(0);
  complex ref = Through(D, tuner);
  if (beforeStubs) ComplexRotate(ref, -2.0 * theta0);
  else ref = Deembed(ref, im.RefTwoPort());

  // Outside the power envelope of a sampled waveform only noise is measured.
  if (SampledWaveform() && smpl >= 0 && !PValid) ref = UncertaintyTerm(Model_.Runcert, Avg);

  // Back to the plane of stub 1, and behind the tuner.
  Rinp = ref;
  // Undoes the step that led to the reference plane. Unless ref was replaced by noise, Rinp is
  // again the DUT seen through the tuner, and Rloa below comes back to D within rounding.
  if (beforeStubs) ComplexRotate(Rinp, 2.0 * theta0);
  else Rinp = Through(ref, im.RefTwoPort());
  Rloa = Deembed(Rinp, tuner);
}

void TSimUnit::SetSmpl(bool Nuluj) {
  if (Nuluj) {
    smpl = 0;
    return;
  }
  if (!SampledWaveform()) return;
  const int32_t n = SampleCount();
  // A block of 3 samples runs 0, 1, 2, -1 and then 0 again.
  smpl = smpl + 1 >= n ? -1 : smpl + 1;
}

void TSimUnit::SimulatedTime() {
  if (WaitCyclesCount > 0 && Delay) Delay(WaitCyclesCount);
}

void TSimUnit::GetMobBytes(int32_t Avg, TMerObjekt& Mob) {
  const bool sampled = SampledWaveform();
  // 1. Incident power; the closing record of a rectified block carries the
  // block's average.
  double P = IncidentPower(Avg);
  // Sample 0 assigns instead of adding, which starts the sum afresh for each block.
  if (smpl == 0) Paver = P;
  else if (smpl > 0) Paver += P;
  else if (Dev_.VarPar.Waveform == wfRectified && Dev_.Rectif.Nvzoriek > 0)
    P = Paver / Dev_.Rectif.Nvzoriek;

  // 2. Reflections, the tuner's reaction, temperature.
  double f = 0;
  complex Rinp, Rloa;
  GetFreAndRo(Avg, f, Rinp, Rloa);
  // The stub positions of the record are read after this step, while the reflections were computed
  // before it.
  Model_.ModelAutotuneStep(Rinp, Rloa, Avg);
  const double T = Temperature();

  // 3. The record.
  TMerValues v;
  const uint8_t marker = SampleMarker();
  v.Status = static_cast<uint8_t>(kSimStatus | marker);
  if (!sampled) {
    uint8_t e = ErrByte;
    // Bit 5 flags the substitute frequency, bits 2 and 3 carry the temperature codes 4 and 8.
    // Records of a sampled waveform leave ErrByte at its default.
    SetTableBit(5, e, FreErrB != 0);
    SetTableBit(2, e, TempErrB == 4);
    SetTableBit(3, e, TempErrB == 8);
    v.ErrByte = e;
  }
  EncodeMerPower(P, v.PincMant, v.PincExp);
  const int32_t t10 = RoundLimited(T * 10.0, 65535);
  v.Temp10 = static_cast<int16_t>(static_cast<uint16_t>(t10 & 0xFFFF));
  v.PrflExp = 255;
  v.RhoMRe = ReflToWord(Rinp.re);
  v.RhoMIm = ReflToWord(Rinp.im);
  v.Fre = ScaleToIntLimited(f);
  v.RhoZRe = ReflToWord(Rloa.re);
  v.RhoZIm = ReflToWord(Rloa.im);
  if (marker != 0) v.SampleIndex = static_cast<uint16_t>(smpl & 0xFFFF);
  // The record holds positions as signed 16-bit numbers, hence the ceiling of 32767.
  const int32_t top = ClampInt(0, Model_.Img().MaxStepsUsed(), 32767);
  for (size_t k = 0; k < 3; ++k)
    v.StubPos[k] = static_cast<int16_t>(ClampInt(0, Model_.State().StubPos[k], top));
  v.MotStat1 = kSimMotStat1;
  v.MotStat2 = kSimMotStat2;
  EncodeMerData(v, Mob);

  // 4. On to the next sample; 5. the time a measurement takes.
  SetSmpl(false);
  // smpl is already the next one here, so a sampled block spends the time once, after its closing
  // record.
  if (!sampled || smpl == 0) SimulatedTime();
}

// ---- animation ------------------------------------------------------------------------

complex TSimUnit::AnimRhoStep() {
  TAnimRho& a = AnimRho;
  // i_meas 0 marks a fresh start, so the start point itself is measured before the first advance.
  // With MeasPerPosit 2 the third call moves on and counts as the first at the new point.
  if (a.i_meas != 0 && a.i_meas >= a.MeasPerPosit) {
    AnimAdvance();
    a.i_meas = 1;
  } else {
    ++a.i_meas;
  }
  return ComplexAdd(a.RhoC, PolarDeg(a.Ma, a.Fa));
}

void TSimUnit::AdvanceValue(double& v, double& lo, double& hi, double s, bool Reverse) {
  // A step longer than the whole range cannot move inside it, so the value is held at lo.
  if (s > std::fabs(hi - lo)) {
    v = lo;
    return;
  }
  if (hi > lo) {
    // lo may lie above hi, which means running downwards; this branch runs upwards. A value below
    // lo is pulled to lo, and kAnimEps lets summed rounding errors still reach the end.
    const double next = v >= lo - kAnimEps ? v + s : lo;
    if (next <= hi + kAnimEps) {
      v = next;
    } else if (Reverse) {
      // With 0..360 and step 10, the advance from 360 exchanges the ends and stays at 360; the
      // following one gives 350. A turning point is thus held for two positions.
      std::swap(lo, hi);
      v = lo;  // the old upper end
    } else {
      v = lo;
    }
  } else {
    const double next = v <= lo + kAnimEps ? v - s : lo;
    if (next >= hi - kAnimEps) {
      v = next;
    } else if (Reverse) {
      std::swap(lo, hi);
      v = lo;  // the old lower end, now the start again
    } else {
      v = lo;
    }
  }
}

void TSimUnit::AnimAdvance() {
  TAnimRho& a = AnimRho;
  // The range ends are passed by reference: a reversal exchanges R1 and R2, or F1 and F2, in
  // AnimRho itself until CitajAnim loads them again.
  if (!a.NoSpiral) AdvanceValue(a.Ma, a.R1, a.R2, a.Rstep, a.ReverseMag);
  AdvanceValue(a.Fa, a.F1, a.F2, a.Fstep, a.ReversePha);
}

void TSimUnit::CitajAnim(TAnimSettings& S) {
  TAnimRho& a = AnimRho;
  a.Rc = S.MagC / 100.0;
  a.Fc = S.PhaC;
  a.RhoC = PolarDeg(a.Rc, a.Fc);
  a.R1 = S.Mag1 / 100.0;
  a.R2 = S.Mag2 / 100.0;
  a.F1 = S.Pha1;
  a.F2 = S.Pha2;
  // Bad step texts fall back to these fixed values, 0.2 % and 10 degrees, not to the steps used
  // before.
  const double magStep = RealInRangeOr(S.MagStepText, 0.1, 5.0, 0.2);
  const double phaStep = RealInRangeOr(S.PhaStepText, 0.0, 180.0, 10.0);
  a.Rstep = magStep / 100.0;
  a.Fstep = phaStep;
  S.MagStepText = FloatToStrG(magStep);
  S.PhaStepText = FloatToStrG(phaStep);
  a.Ma = a.R1;
  a.Fa = a.F1;
  a.i_meas = 0;
  int32_t n = S.MeasPerPositUpDown;
  // A text that is no integer gives way to the up-down value, whatever the failed conversion left
  // in n.
  if (!TryStrToInt(S.MeasPerPositText, n)) n = S.MeasPerPositUpDown;
  a.MeasPerPosit = ClampInt(1, n, 1000);
  S.MeasPerPositText = IntToText(a.MeasPerPosit);
  a.NoSpiral = S.NoSpiral;
  a.ReverseMag = S.ReverseMag;
  a.ReversePha = S.ReversePha;
}

// ---- the defined magnitude ----------------------------------------------------------

void TSimUnit::ReadDefinedMag(int Format, const std::string& Text) {
  switch (Format) {
    case kRflDb:
      Rloss = RealInRangeOr(Text, -160.0, 0.0, Rloss);
      // The lowest accepted return loss stands for no reflection at all. Otherwise -20 dB gives
      // magnitude 0.1 and VSWR 1.1 / 0.9 = 1.222.
      Mg11 = Rloss <= -160 ? 0.0 : std::pow(10.0, Rloss / 20.0);
      Swr = MagToVswr(Mg11);
      break;
    case kRflVswr:
      Swr = RealInRangeOr(Text, 1.0, 100000.0, Swr);
      // VSWR 2 gives 1/3; from 9999.999 up the reflection counts as total.
      Mg11 = Swr >= 9999.999 ? 1.0 : (Swr - 1.0) / (Swr + 1.0);
      Rloss = MagToDb(Mg11);
      break;
    default:
      Mg11 = RealInRangeOr(Text, 0.0, 1.0, Mg11);
      Rloss = MagToDb(Mg11);
      Swr = MagToVswr(Mg11);
      break;
  }
}

std::string TSimUnit::DefinedMagText(int Format) const {
  switch (Format) {
    case kRflDb: return Fmt("%0.2f", {Rloss});
    case kRflVswr: return Fmt("%0.3f", {Swr});
    default: return RealToStr3(Mg11);
  }
}
