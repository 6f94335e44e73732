#pragma once

// General numeric and unit routines: limits and rounding, bit fields of packed
// device words, angle wrapping, decibel / VSWR / power conversions, the
// waveguide wavelength and the sampling-timing fit of the sampling setup.
// Plain functions without state except the start-up constants below.

#include <cstddef>
#include <cstdint>
#include <numbers>

#include "shared/RecordFields.h"
#include "shared/Types.h"

// ---- Start-up constants -------------------------------------------------------

inline constexpr double Ln10 = std::numbers::ln10;       // ln 10 (used by RealToStr)
inline constexpr double TwoPi = 2.0 * std::numbers::pi;  // radian period of WrapPhase
inline constexpr double Sqrt2 = std::numbers::sqrt2;     // used by the chart units

// Frequency resolution factor (10^1): device frequencies travel as integers
// in units of this many hertz (one count = 10 Hz).
inline constexpr int32_t FreqResFactor = 10;

// ---- Sampling records --------------------------------------------------------

// Rectified-waveform sampling record (19 bytes packed on the wire / in files).
struct TRectif {
  uint16_t RippleFreq = 0;  // Hz
  uint16_t Periods = 0;
  uint16_t Nvzoriek = 0;    // number of samples
  int32_t Fvzork = 0;       // sampling rate, samples per second
  int32_t TcntUs = 0;       // counter time, us
  int32_t RplPeri_us = 0;   // ripple period, us
  bool Bsamples = false;
  static constexpr size_t kSize = 19;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.RippleFreq, r.Periods, r.Nvzoriek, r.Fvzork, r.TcntUs, r.RplPeri_us, r.Bsamples);
  }
};

// Pulsed-waveform sampling record (17 bytes packed).
struct TPulsed {
  int32_t TsamplUs = 0;     // sampling span, us
  uint16_t Nvzoriek = 0;
  int32_t Fvzork = 0;
  int32_t TcntUs = 0;
  uint16_t TmaxMs = 0;
  bool Bsamples = false;
  static constexpr size_t kSize = 17;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.TsamplUs, r.Nvzoriek, r.Fvzork, r.TcntUs, r.TmaxMs, r.Bsamples);
  }
};

// Packed little-endian forms (the field lists above, no padding). Buf holds
// at least kSize bytes.
void PackRectif(const TRectif& R, uint8_t* Buf);
TRectif UnpackRectif(const uint8_t* Buf);
void PackPulsed(const TPulsed& P, uint8_t* Buf);
TPulsed UnpackPulsed(const uint8_t* Buf);

// Waveform kind 0..2.
using TWaveform = uint8_t;
inline constexpr TWaveform wfNone = 0;
inline constexpr TWaveform wfRectified = 1;
inline constexpr TWaveform wfPulsed = 2;

// ---- Limits and rounding -------------------------------------------------------

// Value below Lo gives Lo (tested first), above Hi gives Hi, else Value.
int32_t ClampInt(int32_t Lo, int32_t Value, int32_t Hi);
// As ClampInt; a NaN Value gives Lo.
double ClampReal(double Lo, double Value, double Hi);
// ClampReal(-Limit, X, Limit) rounded half to even.
int32_t RoundLimited(double X, double Limit);
// ClampReal(-Limit, X, Limit) truncated toward zero.
int32_t TruncLimited(double X, double Limit);
// N := (N + 7) div 16 * 16 (a remainder of exactly 8 rounds down).
void RoundTo16(int32_t& N);

// ---- Bits ---------------------------------------------------------------------

// (B shr BitNo) and 1; 0 for BitNo above 7.
uint8_t GetBit(uint8_t BitNo, uint8_t B);
// Sets (On) or clears the bit through the low byte of the table mask 2^BitNo
// (BitNo 0..15; bits 8..15 and higher leave B unchanged).
void SetTableBit(uint8_t BitNo, uint8_t& B, bool On);
// B := (B and $FC) or (V and 3).
void SetLow2Bits(uint8_t& B, uint8_t V);
// Fields of the packed word: bits 14-15 mode 0..2, bits 0-6 and 7-13 values 0..100.
uint8_t GetTop2Bits(uint16_t W);
uint8_t GetLow7Bits(uint16_t W);
uint8_t GetMid7Bits(uint16_t W);
// V limited to 0..2 (top) or 0..100 (7-bit fields), stored without touching other bits.
void SetTop2Bits(uint8_t V, uint16_t& W);
void SetLow7Bits(uint8_t V, uint16_t& W);
void SetMid7Bits(uint8_t V, uint16_t& W);

// Little-endian, unaligned reads.
uint16_t ReadWordLE(const uint8_t* Buf);
uint16_t BufWord(const uint8_t* Buf);
int32_t BufLongint(const uint8_t* Buf);

// Exchange; Order* exchange when B < A.
void SwapLongint(int32_t& A, int32_t& B);
void SwapDouble(double& A, double& B);
void OrderInts(int32_t& A, int32_t& B);
void OrderReals(double& A, double& B);

// Keyboard stepping in lists: Key '-' steps down (Lo wraps to Hi), any other
// key up (Hi wraps to Lo); the result is limited to Lo..Hi.
int32_t CycleIndex(int32_t Index, int32_t Lo, int32_t Hi, char Key);

// ---- Angles -------------------------------------------------------------------

// X - P*Trunc(X/P), plus P when that is negative; P = 0 gives X.
double FloatModPositive(double P, double X);
// Period 360 (UnitKind 0) or 2*pi (1); Mode 0 maps into -P/2..P/2, Mode 1
// into 0..P, another Mode gives 0. Another UnitKind returns X unchanged.
double WrapPhase(uint8_t UnitKind, uint8_t Mode, double X);
// C lies in the sector going counter-clockwise from A to B (radians; ends included).
bool AngleInSector(double A, double B, double C);
// The same with degrees.
bool AngleInSectorDeg(double A, double B, double C);

// ---- Units and conversions -----------------------------------------------------

// Engineering suffix for |X|: p n u (none) k M G T; Letter ' ' when none.
void EngScale(double X, double& Mult, char& Letter);
// 20*log10(X) for X > 1e-8, else -160.
double MagToDb(double X);
// Pow10(Db / 20).
double DbToMag(double Db);
// 10*log10(X) for X > 1e-16, else -160.
double PowToDb(double X);
// PowToDb(W * 1000).
double WattsToDbm(double W);
// VSWR of a reflection magnitude; 9999.999 for 0.9999 <= M <= 1.0001.
double MagToVswr(double M);
// (S - 1)/(S + 1), S below 1 taken as 1.
double VswrToMag(double S);
// 10^X.
double Pow10(double X);
// log10(X) (-inf for 0, NaN for negative X, as the C library gives).
double Log10Safe(double X);
// X rounded to Digits significant digits; 0 when |X| <= |Min|.
double RoundSignificant(int32_t Digits, double Min, double X);
// X * 86400.
double DaysToSeconds(double X);
// C * 1.8 + 32.
double CelsiusToFahrenheit(double C);
// 299792458 / sqrt(Freq^2 - CutoffFreq^2) (Hz give metres); -1 at or below cut-off.
double GuideWavelength(double CutoffFreq, double Freq);

// Index and value of the largest and smallest of Values[Start..Stop] (Start
// raised to 0, Stop lowered to the last index; first occurrence wins). An
// empty range gives indexes -1 and values 0.
void MinMaxIndexRange(const TArrD& Values, int32_t Start, int32_t Stop, int32_t& IdxMax,
                      int32_t& IdxMin, double& Max, double& Min);
// The same over 0..Stop.
void MinMaxIndex(const TArrD& Values, int32_t Stop, int32_t& IdxMax, int32_t& IdxMin,
                 double& Max, double& Min);

// N * FreqResFactor (device frequency count to Hz).
double ScaledFromInt(int32_t N);
// RoundLimited(X / FreqResFactor, 2147483647) (Hz to device count).
int32_t ScaleToIntLimited(double X);

// Shows help topic Context, after minimising the active window when asked.
// (Defined in Help.cpp.)
void ShowHelpContext(int32_t Context, bool Minimize);

// ---- Sampling-timing fit -------------------------------------------------------

// RoundLimited((Count - 1) / Rate * 1e6, 2147483647); 0 for Rate <= 0.
int32_t SpanToMicroseconds(int32_t Count, int32_t Rate);
// Periods limited to 10 s of ripple, RplPeri_us := ripple period in us.
// A RippleFreq of 0 gives RplPeri_us 0 and leaves Periods alone.
void AdjustSamplingTiming(TRectif& R);
// Fits rate and sample counts to Duration (s): result 0 rate as needed,
// 1 rate raised to 10, 2 rate limited to MaxRate.
int32_t FitSamplingTiming(int32_t N, int32_t MaxRate, int32_t& Rate, uint16_t& NMax,
                          uint16_t& NOut, double Duration);
// Sampling span in seconds (rectified: (Nvzoriek - 1) / Fvzork, 0 for a rate
// <= 0; pulsed: TsamplUs limited to >= 10, / 1e6; else 0).
double SamplingSpanSec(TWaveform Waveform, const TRectif& R, TPulsed& P);
// Limits and fits the sampling record of the waveform; result 1 (rectified) or
// 2 (pulsed) when the fit changed anything, else 0.
int32_t FixSamplingSetup(TWaveform Waveform, int32_t MaxRate, TRectif& R, uint16_t& NMax,
                         TPulsed& P);
