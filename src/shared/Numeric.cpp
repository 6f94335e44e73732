/*
 * Limits, rounds and converts numbers, packs bit fields and sampling records, and fits a sampling
 * rate and sample count to a time span. ClampInt, ClampReal and RoundLimited carry much of the
 * rest, keeping results inside the integer range before a cast. FixSamplingSetup is the top of the
 * timing part: it limits the record's fields, gets the span, lets FitSamplingTiming choose rate
 * and counts, and writes the results back into the record. The functions keep no state of their
 * own; several change their arguments through references.
 */
#include "shared/Numeric.h"

#include "shared/ByteOrder.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <utility>

// ---- Sampling records --------------------------------------------------------

void PackRectif(const TRectif& R, uint8_t* Buf) { recfields::EncodeFields(R, Buf); }

// The 19 bytes are 2+2+2+4+4+4+1 over the record's field list, so a changed field needs a changed
// kSize.
TRectif UnpackRectif(const uint8_t* Buf) { return recfields::DecodeFields<TRectif>(Buf); }

void PackPulsed(const TPulsed& P, uint8_t* Buf) { recfields::EncodeFields(P, Buf); }

TPulsed UnpackPulsed(const uint8_t* Buf) { return recfields::DecodeFields<TPulsed>(Buf); }

// ---- Limits and rounding -------------------------------------------------------

int32_t ClampInt(int32_t Lo, int32_t Value, int32_t Hi) {
  if (Value < Lo) return Lo;
  if (Value > Hi) return Hi;
  return Value;
}

double ClampReal(double Lo, double Value, double Hi) {
  // A NaN fails both comparisons below and would otherwise be returned as it is.
  if (std::isnan(Value)) return Lo;
  if (Value < Lo) return Lo;
  if (Value > Hi) return Hi;
  return Value;
}

namespace {

// Converts a value already limited to the integer range.
int32_t ToInt32(double X) {
  constexpr double kMax = 2147483647.0;
  constexpr double kMin = -2147483648.0;
  // Written as a negated test so that a NaN is caught here too; casting a NaN or an out-of-range
  // double to an integer is undefined.
  if (!(X >= kMin)) return std::numeric_limits<int32_t>::min();
  if (X > kMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(X);
}

}  // namespace

// Limiting comes before rounding. A NaN becomes -Limit through ClampReal, and halves go to the
// even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t RoundLimited(double X, double Limit) {
  return ToInt32(std::nearbyint(ClampReal(-Limit, X, Limit)));
}

int32_t TruncLimited(double X, double Limit) {
  return ToInt32(std::trunc(ClampReal(-Limit, X, Limit)));
}

void RoundTo16(int32_t& N) {
  // The sum is taken in 64 bits so that N near the integer maximum cannot overflow. 24 gives 31 /
  // 16 * 16 = 16, and 25 gives 32.
  const int64_t v = (static_cast<int64_t>(N) + 7) / 16 * 16;  // C++ division truncates toward zero
  // The largest N would round to 2147483648, one too many for the type, so the result stops at the
  // last multiple of 16 that fits, 2147483632.
  N = static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max() / 16 * 16));
}

// ---- Bits ---------------------------------------------------------------------

uint8_t GetBit(uint8_t BitNo, uint8_t B) {
  if (BitNo > 7) return 0;
  return static_cast<uint8_t>((B >> BitNo) & 1);
}

void SetTableBit(uint8_t BitNo, uint8_t& B, bool On) {
  static constexpr uint16_t kPowers[16] = {1,   2,   4,    8,    16,   32,   64,    128,
                                           256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
  // Keeps the index inside the 16-entry table.
  if (BitNo > 15) return;
  const uint8_t mask = static_cast<uint8_t>(kPowers[BitNo] & 0xFF);
  if (On)
    B = static_cast<uint8_t>(B | mask);
  else
    B = static_cast<uint8_t>(B & ~mask);
}

void SetLow2Bits(uint8_t& B, uint8_t V) { B = static_cast<uint8_t>((B & 0xFC) | (V & 3)); }

// The getters return the raw bits without the setters' limits, so a word from elsewhere can give 3
// here and up to 127 in the 7-bit fields.
uint8_t GetTop2Bits(uint16_t W) { return static_cast<uint8_t>((W >> 14) & 3); }
uint8_t GetLow7Bits(uint16_t W) { return static_cast<uint8_t>(W & 0x7F); }
uint8_t GetMid7Bits(uint16_t W) { return static_cast<uint8_t>((W >> 7) & 0x7F); }

void SetTop2Bits(uint8_t V, uint16_t& W) {
  // V = 3 is stored as 2: with W = 0x0001 the result is 0x8001.
  const uint16_t v = static_cast<uint16_t>(ClampInt(0, V, 2));
  W = static_cast<uint16_t>((W & 0x3FFF) | (v << 14));
}

void SetLow7Bits(uint8_t V, uint16_t& W) {
  const uint16_t v = static_cast<uint16_t>(ClampInt(0, V, 100));
  W = static_cast<uint16_t>((W & ~0x007F) | v);
}

void SetMid7Bits(uint8_t V, uint16_t& W) {
  const uint16_t v = static_cast<uint16_t>(ClampInt(0, V, 100));
  // The mask 0x3F80 covers bits 7 to 13. V = 100 goes in as 100 << 7 = 0x3200.
  W = static_cast<uint16_t>((W & ~0x3F80) | (v << 7));
}

uint16_t ReadWordLE(const uint8_t* Buf) { return byteorder::GetLE<uint16_t>(Buf); }

uint16_t BufWord(const uint8_t* Buf) { return ReadWordLE(Buf); }

int32_t BufLongint(const uint8_t* Buf) { return byteorder::GetLE<int32_t>(Buf); }

void SwapLongint(int32_t& A, int32_t& B) { std::swap(A, B); }
void SwapDouble(double& A, double& B) { std::swap(A, B); }

void OrderInts(int32_t& A, int32_t& B) {
  if (B < A) std::swap(A, B);
}

void OrderReals(double& A, double& B) {
  // With a NaN on either side the comparison is false and the order stays as given.
  if (B < A) std::swap(A, B);
}

int32_t CycleIndex(int32_t Index, int32_t Lo, int32_t Hi, char Key) {
  int32_t r;
  if (Key == '-')
    r = (Index > Lo) ? Index - 1 : Hi;
  else
    r = (Index < Hi) ? Index + 1 : Lo;
  // Needed when Index starts outside the range: stepping down from 20 in 0..9 gives 19, which is
  // limited to 9.
  return ClampInt(Lo, r, Hi);
}

// ---- Angles -------------------------------------------------------------------

double FloatModPositive(double P, double X) {
  if (P == 0.0) return X;
  // The remainder takes the sign of X, so -90 with period 360 stays -90 here and the next step
  // makes it 270.
  double r = X - P * std::trunc(X / P);
  if (r < 0) r += P;
  return r;
}

double WrapPhase(uint8_t UnitKind, uint8_t Mode, double X) {
  double p;
  if (UnitKind == 0)
    p = 360.0;
  else if (UnitKind == 1)
    p = TwoPi;
  else
    return X;  // no period: nothing to wrap
  switch (Mode) {
    case 0:
      // Shifting by half a period centres the range on zero: 270 becomes 450, wraps to 90 and ends
      // as -90. The upper end maps to the lower one, so 180 gives -180.
      return FloatModPositive(p, X + p / 2) - p / 2;
    case 1:
      return FloatModPositive(p, X);
    default:
      return 0.0;
  }
}

bool AngleInSector(double A, double B, double C) {
  const double a = WrapPhase(1, 0, A);
  const double b = WrapPhase(1, 0, B);
  const double c = WrapPhase(1, 0, C);
  // With A equal to B the sector is that single angle, not the full circle.
  if (a <= b) return a <= c && c <= b;
  // From 170 to 190 degrees b wraps to -170, so 175 passes the first test, -175 the second, and 0
  // neither.
  return c >= a || c <= b;  // the sector passes through +-pi
}

bool AngleInSectorDeg(double A, double B, double C) {
  constexpr double k = std::numbers::pi / 180.0;
  return AngleInSector(A * k, B * k, C * k);
}

// ---- Units and conversions -----------------------------------------------------

void EngScale(double X, double& Mult, char& Letter) {
  const double a = std::fabs(X);
  if (a < 1e-12) {
    // Zero ends up here as well, so Mult is never zero and can be divided by.
    Mult = 1;
    Letter = ' ';
  } else if (a < 1e-9) {
    Mult = 1e-12;
    Letter = 'p';
  } else if (a < 1e-6) {
    Mult = 1e-9;
    Letter = 'n';
  } else if (a < 1e-3) {
    Mult = 1e-6;
    Letter = 'u';
  } else if (a < 1000) {
    // There is no step for milli: 0.005 keeps Mult 1 and no letter.
    Mult = 1;
    Letter = ' ';
  } else if (a < 1e6) {
    Mult = 1e3;
    Letter = 'k';
  } else if (a < 1e9) {
    Mult = 1e6;
    Letter = 'M';
  } else if (a < 1e12) {
    Mult = 1e9;
    Letter = 'G';
  } else {
    Mult = 1e12;
    Letter = 'T';
  }
}

// The floor joins the curve, since 20*log10(1e-8) is -160. Zero, negative and NaN inputs also give
// -160, because the comparison fails for them.
double MagToDb(double X) { return X > 1e-8 ? 20.0 * std::log10(X) : -160.0; }

double DbToMag(double Db) { return Pow10(Db / 20.0); }

double PowToDb(double X) { return X > 1e-16 ? 10.0 * std::log10(X) : -160.0; }

// The factor turns watts into milliwatts: 1 W is 1000 mW, which gives 30 dBm.
double WattsToDbm(double W) { return PowToDb(W * 1000.0); }

double MagToVswr(double M) {
  // M = 0.5 gives 1.5 / 0.5 = 3. The band around 1 below keeps the divisor of both formulas away
  // from zero.
  if (M < 0.9999) return (1 + M) / (1 - M);
  if (M <= 1.0001) return 9999.999;
  return (M + 1) / (M - 1);
}

double VswrToMag(double S) {
  // Raising S to 1 keeps the result from going negative. S = 3 gives 2 / 4 = 0.5, the reverse of
  // MagToVswr for M below 1.
  if (S < 1) S = 1;
  return (S - 1) / (S + 1);
}

double Pow10(double X) { return std::pow(10.0, X); }

double Log10Safe(double X) { return std::log10(X); }

double RoundSignificant(int32_t Digits, double Min, double X) {
  const double ax = std::fabs(X);
  // Zero leaves here even when Min is 0, before the logarithm is taken.
  if (ax <= std::fabs(Min)) return 0.0;
  if (!std::isfinite(ax)) return X;
  // A logarithm a hair above a whole number becomes that number in single precision, so ceil does
  // not go one step too high.
  const float lg = static_cast<float>(std::log10(ax));  // the exponent in single precision
  const int32_t e = static_cast<int32_t>(ClampReal(-1000.0, std::ceil(static_cast<double>(lg)), 1000.0));
  // For Digits 3 and X = 1234 the exponent is 4 and d is 0.1; 123.4 rounds to 123 and the result
  // is 1230.
  const double d = Pow10(static_cast<double>(Digits) - e);
  // The scale can underflow or overflow for extreme X or Digits; X is then returned unrounded.
  if (d == 0.0 || !std::isfinite(d)) return X;
  const double r = std::nearbyint(ax * d) / d;
  return X < 0 ? -r : r;
}

double DaysToSeconds(double X) { return X * 86400.0; }

double CelsiusToFahrenheit(double C) { return C * 1.8 + 32.0; }

double GuideWavelength(double CutoffFreq, double Freq) {
  const double d = Freq * Freq - CutoffFreq * CutoffFreq;
  // 10 GHz with a cut-off of 6 GHz gives 299792458 / 8e9, about 0.0375 m.
  if (d > 1e-10) return 299792458.0 / std::sqrt(d);
  return -1.0;
}

void MinMaxIndexRange(const TArrD& Values, int32_t Start, int32_t Stop, int32_t& IdxMax,
                      int32_t& IdxMin, double& Max, double& Min) {
  // An empty array gives last = -1, which leads to the empty-range exit below. The size is limited
  // first so that the cast cannot overflow.
  const int32_t last = static_cast<int32_t>(
      std::min<size_t>(Values.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max())) ) - 1;
  if (Start < 0) Start = 0;
  if (Stop > last) Stop = last;
  if (Start > Stop) {
    IdxMax = IdxMin = -1;
    Max = Min = 0.0;
    return;
  }
  IdxMax = IdxMin = Start;
  Max = Min = Values[Start];
  for (int32_t i = Start + 1; i <= Stop; ++i) {
    const double v = Values[i];
    if (v > Max) {
      Max = v;
      IdxMax = i;
    }
    if (v < Min) {
      Min = v;
      IdxMin = i;
    }
  }
}

void MinMaxIndex(const TArrD& Values, int32_t Stop, int32_t& IdxMax, int32_t& IdxMin,
                 double& Max, double& Min) {
  MinMaxIndexRange(Values, 0, Stop, IdxMax, IdxMin, Max, Min);
}

double ScaledFromInt(int32_t N) { return static_cast<double>(N) * FreqResFactor; }

int32_t ScaleToIntLimited(double X) { return RoundLimited(X / FreqResFactor, 2147483647.0); }

// ---- Sampling-timing fit -------------------------------------------------------

namespace {
constexpr double kIntLimit = 2147483647.0;
}

int32_t SpanToMicroseconds(int32_t Count, int32_t Rate) {
  if (Rate <= 0) return 0;
  // Count samples enclose Count - 1 intervals: 101 samples at 1000 per second span 100000 us.
  return RoundLimited((static_cast<double>(Count) - 1) / Rate * 1e6, kIntLimit);
}

void AdjustSamplingTiming(TRectif& R) {
  if (R.RippleFreq == 0) {
    R.RplPeri_us = 0;
    return;
  }
  // 1000 periods at 50 Hz would last 20 s, so Periods is cut to 500; the ripple period is then
  // 20000 us.
  if (static_cast<double>(R.Periods) / R.RippleFreq > 10.0)
    R.Periods = static_cast<uint16_t>(ClampInt(0, TruncLimited(R.RippleFreq * 10.0, kIntLimit), 65535));
  R.RplPeri_us = RoundLimited(1e6 / R.RippleFreq, kIntLimit);
}

int32_t FitSamplingTiming(int32_t N, int32_t MaxRate, int32_t& Rate, uint16_t& NMax,
                          uint16_t& NOut, double Duration) {
  // At least 21 samples, so c - 1 is never zero and the needed rate stays positive for a positive
  // Duration.
  const int32_t c = ClampInt(21, N, 4095);
  // A span of no time needs an unlimited rate.
  const int32_t e = Duration == 0.0 ? static_cast<int32_t>(kIntLimit)
                                    : RoundLimited((c - 1) / Duration, kIntLimit);
  // The needed rate is out of reach, so the samples give way: 1001 samples in 1 s need 1000 per
  // second, and with MaxRate 500 the count falls to 501. NMax gets the same count.
  if (MaxRate < e) {
    Rate = MaxRate;
    const uint16_t n = static_cast<uint16_t>(
        ClampInt(21, RoundLimited(Duration * MaxRate + 1, 65535), 4095));
    NOut = n;
    NMax = n;
    return 2;
  }
  int32_t result;
  if (e > 9) {
    Rate = e;
    result = 0;
  } else {
    // 101 samples over 20 s need only 5 per second; the rate becomes 10 and NOut grows to 201.
    Rate = 10;
    result = 1;
  }
  NOut = static_cast<uint16_t>(ClampInt(21, RoundLimited(Duration * Rate + 1, 65535), 4095));
  NMax = 4095;
  return result;
}

double SamplingSpanSec(TWaveform Waveform, const TRectif& R, TPulsed& P) {
  switch (Waveform) {
    case wfRectified:
      if (R.Fvzork <= 0) return 0.0;
      return (static_cast<double>(R.Nvzoriek) - 1) / R.Fvzork;
    case wfPulsed:
      // Writes the limit back into the caller's record, so the span is at least 10 us and never
      // zero.
      P.TsamplUs = ClampInt(10, P.TsamplUs, 2147483647);
      return P.TsamplUs / 1e6;
    default:
      return 0.0;
  }
}

int32_t FixSamplingSetup(TWaveform Waveform, int32_t MaxRate, TRectif& R, uint16_t& NMax,
                         TPulsed& P) {
  NMax = 4095;
  int32_t result;
  int32_t* tcnt;
  if (Waveform == wfRectified) {
    R.RippleFreq = static_cast<uint16_t>(ClampInt(1, R.RippleFreq, 10000));
    R.Periods = static_cast<uint16_t>(ClampInt(1, R.Periods, 1000));
    // Must run before the duration is computed, because it can shorten Periods.
    AdjustSamplingTiming(R);
    const double duration = static_cast<double>(R.Periods) / R.RippleFreq;
    // Nvzoriek is both input and output; the input goes by value, so writing the output does not
    // disturb it.
    const int32_t fit = FitSamplingTiming(R.Nvzoriek, MaxRate, R.Fvzork, NMax, R.Nvzoriek, duration);
    result = fit != 0 ? 1 : 0;
    tcnt = &R.TcntUs;
  } else if (Waveform == wfPulsed) {
    const double duration = SamplingSpanSec(wfPulsed, R, P);
    const int32_t fit = FitSamplingTiming(P.Nvzoriek, MaxRate, P.Fvzork, NMax, P.Nvzoriek, duration);
    // The span is recomputed from the fitted values, as the 21-sample minimum can stretch it: 10
    // us at MaxRate 100000 becomes 20 intervals of 10 us, or 200 us.
    P.TsamplUs = SpanToMicroseconds(P.Nvzoriek, P.Fvzork);
    P.TmaxMs = static_cast<uint16_t>(ClampInt(1, P.TmaxMs, 10000));
    result = fit != 0 ? 2 : 0;
    tcnt = &P.TcntUs;
  } else {
    // Leaves before tcnt is used, since it points to no record here.
    return 0;
  }
  *tcnt = ClampInt(16, *tcnt, 1000000);
  // Rounding cannot leave the range just set, because 16 and 1000000 are both multiples of 16.
  RoundTo16(*tcnt);
  return result;
}
