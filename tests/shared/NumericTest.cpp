/*
 * Drives the numeric helpers with fixed inputs and worked results: limits and rounding, bit
 * fields, packed records, angles, unit conversions, array scans and the fitting of sampling
 * setups. Many tests loop over a local Case table and stream the inputs into the failure message,
 * so that a failing row can be found. The tests share only one constant; each builds its own
 * records. Within a test the steps often build on values left by the steps before, so their order
 * matters. Outputs are often preset to values no row expects, which exposes a helper that leaves
 * one unset.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/ScriptedDialogs.h"
#include "shared/Numeric.h"

namespace {

// NaN compares false with every number, so rows that use it show which bound a helper falls back
// to when its comparisons fail.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// With ordered bounds the order of the two tests makes no difference; only the crossed pair 5 and
// 1 pins it. There 3 is below Lo and gives 5, while 9 passes the Lo test and is then cut to Hi, 1.
TEST(NumericLimits, ClampIntTestsLoFirst) {
  struct Case { int32_t lo, v, hi, want; };
  const Case cases[] = {
      {5, 3, 1, 5},  // Lo tested first even when Lo > Hi
      {5, 9, 1, 1},  {1, 0, 10, 1}, {1, 11, 10, 10}, {1, 5, 10, 5},
      {-10, -10, -1, -10}, {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampInt(c.lo, c.v, c.hi), c.want) << c.lo << " " << c.v << " " << c.hi;
}

// A plain "below lo, above hi, else v" chain would hand NaN back. The expected -2 needs the lower
// test to be worded so that a failed comparison selects lo.
TEST(NumericLimits, ClampRealNaNGivesLo) {
  EXPECT_EQ(ClampReal(-2.0, kNaN, 3.0), -2.0);
  EXPECT_EQ(ClampReal(-2.0, -5.0, 3.0), -2.0);
  EXPECT_EQ(ClampReal(-2.0, 5.0, 3.0), 3.0);
  EXPECT_EQ(ClampReal(-2.0, 1.25, 3.0), 1.25);
  EXPECT_EQ(ClampReal(0.0, INFINITY, 7.0), 7.0);
}

// The range is symmetric, -limit to limit, so -1e12 gives -2147483647 and not INT32_MIN. The limit
// has to be applied before the conversion to int32_t, because converting a double such as 1e300
// directly is undefined.
TEST(NumericLimits, RoundAndTruncLimited) {
  struct Case { double x, limit; int32_t round, trunc; };
  const Case cases[] = {
      {2.5, 65535, 2, 2},          // halves to even
      {3.5, 65535, 4, 3},
      {-2.5, 65535, -2, -2},
      {-2.9, 65535, -3, -2},       // trunc toward zero
      {70000.7, 65535, 65535, 65535},
      {-1e12, 2147483647, -2147483647, -2147483647},
      {1e300, 2147483647, 2147483647, 2147483647},
      {kNaN, 65535, -65535, -65535},  // NaN limited to the lower bound
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundLimited(c.x, c.limit), c.round) << c.x;
    EXPECT_EQ(TruncLimited(c.x, c.limit), c.trunc) << c.x;
  }
}

// The results match adding 7 and dropping the rest of a division by 16 toward zero: 24 + 7 = 31
// gives 16, 25 + 7 = 32 gives 32, and -9 + 7 = -2 gives 0. Halves therefore go down, not to even.
// For INT32_MAX that addition would overflow 32 bits; the expected value is the largest multiple
// of 16 that fits.
TEST(NumericLimits, RoundTo16) {
  struct Case { int32_t in, out; };
  const Case cases[] = {{8, 0}, {9, 16}, {24, 16}, {25, 32}, {0, 0}, {16, 16},
                        {-9, 0}, {-24, -16}, {1000000, 1000000}, {INT32_MAX, 2147483632}};
  for (const Case& c : cases) {
    int32_t n = c.in;
    RoundTo16(n);
    EXPECT_EQ(n, c.out) << c.in;
  }
}

TEST(NumericBits, SingleBits) {
  EXPECT_EQ(GetBit(0, 0x01), 1);
  EXPECT_EQ(GetBit(7, 0x80), 1);
  EXPECT_EQ(GetBit(3, 0xF7), 0);
  // A bit number beyond the byte reads as 0, even when all eight bits are set.
  EXPECT_EQ(GetBit(9, 0xFF), 0);

  uint8_t b = 0x10;
  SetTableBit(2, b, true);
  EXPECT_EQ(b, 0x14);
  SetTableBit(4, b, false);
  EXPECT_EQ(b, 0x04);
  SetTableBit(7, b, true);
  EXPECT_EQ(b, 0x84);
  // table entries 8..15 have an empty low byte; beyond the table nothing happens
  SetTableBit(8, b, true);
  SetTableBit(12, b, false);
  SetTableBit(40, b, false);
  EXPECT_EQ(b, 0x84);

  uint8_t c = 0xAB;
  // Only the two low bits of the new value count: 0xFE ends in binary 10, so 0xAB, which ends in
  // 11, becomes 0xAA and its upper six bits stay.
  SetLow2Bits(c, 0xFE);
  EXPECT_EQ(c, 0xAA);
}

// The word holds three fields: bits 15-14, bits 13-7 and bits 6-0. Each setter must clear its own
// bits before writing and leave the rest alone.
TEST(NumericBits, PackedWordFieldsKeepTheirNeighbours) {
  uint16_t w = 0;
  SetTop2Bits(2, w);
  SetLow7Bits(100, w);
  SetMid7Bits(55, w);
  EXPECT_EQ(w, (2u << 14) | (55u << 7) | 100u);
  EXPECT_EQ(GetTop2Bits(w), 2);
  EXPECT_EQ(GetLow7Bits(w), 100);
  EXPECT_EQ(GetMid7Bits(w), 55);

  // out-of-range values are limited, other fields untouched
  SetTop2Bits(3, w);
  // Both 3 and 127 would fit their fields of two and seven bits, so the limits of 2 and 100 are
  // limits on the value, not on the field width.
  SetLow7Bits(127, w);
  EXPECT_EQ(GetTop2Bits(w), 2);
  EXPECT_EQ(GetLow7Bits(w), 100);
  EXPECT_EQ(GetMid7Bits(w), 55);
  // 200 needs eight bits; shifted by 7 without a limit, it would spill into the top field.
  SetMid7Bits(200, w);
  EXPECT_EQ(GetMid7Bits(w), 100);
  EXPECT_EQ(GetLow7Bits(w), 100);
  // Writing 0 shows that the old bits are really cleared; a setter that only ORs would leave the 2
  // in place.
  SetTop2Bits(0, w);
  EXPECT_EQ(w, (100u << 7) | 100u);
}

// The offsets 1, 3, 5 and 7 are odd on purpose: the values may start at any byte. FE FF FF FF read
// low byte first is 0xFFFFFFFE, which is -2 as a signed 32-bit number.
TEST(NumericBits, LittleEndianUnalignedReads) {
  const uint8_t buf[] = {0xAA, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(ReadWordLE(buf + 1), 0x1234);
  EXPECT_EQ(BufWord(buf + 1), 0x1234);
  EXPECT_EQ(BufWord(buf + 5), 0xFFFF);
  EXPECT_EQ(BufLongint(buf + 3), -2);
  EXPECT_EQ(BufLongint(buf + 7), 0x12345678);
}

// The fields of TRectif add up to 2+2+2+4+4+4+1 = 19 bytes and those of TPulsed to 4+2+4+4+2+1 =
// 17, sizes that a padded struct in memory need not have. Distinct byte values make a swapped
// field or byte order visible.
TEST(NumericRecords, SamplingRecordsPackLittleEndianWithoutPadding) {
  TRectif r;
  r.RippleFreq = 0x0102;
  r.Periods = 0x0304;
  r.Nvzoriek = 0x0506;
  r.Fvzork = -2;
  r.TcntUs = 0x0A0B0C0D;
  r.RplPeri_us = 20000;
  r.Bsamples = true;
  uint8_t buf[TRectif::kSize + 1] = {};
  // A marker just behind the record shows whether packing writes one byte too many.
  buf[TRectif::kSize] = 0x5A;
  PackRectif(r, buf);
  const uint8_t want[TRectif::kSize] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0xFE, 0xFF, 0xFF, 0xFF,
                                        0x0D, 0x0C, 0x0B, 0x0A, 0x20, 0x4E, 0x00, 0x00, 0x01};
  for (size_t i = 0; i < TRectif::kSize; ++i) EXPECT_EQ(buf[i], want[i]) << i;
  EXPECT_EQ(buf[TRectif::kSize], 0x5A);  // nothing written past the record
  // The round trip comes after the byte comparison because it would also pass if packing and
  // unpacking shared the same wrong layout.
  const TRectif back = UnpackRectif(buf);
  EXPECT_EQ(back.RippleFreq, r.RippleFreq);
  EXPECT_EQ(back.Periods, r.Periods);
  EXPECT_EQ(back.Nvzoriek, r.Nvzoriek);
  EXPECT_EQ(back.Fvzork, r.Fvzork);
  EXPECT_EQ(back.TcntUs, r.TcntUs);
  EXPECT_EQ(back.RplPeri_us, r.RplPeri_us);
  EXPECT_TRUE(back.Bsamples);

  TPulsed p;
  p.TsamplUs = 1000000;
  p.Nvzoriek = 4095;
  p.Fvzork = 44100;
  p.TcntUs = 16;
  p.TmaxMs = 10000;
  p.Bsamples = false;
  uint8_t pb[TPulsed::kSize + 1] = {};
  pb[TPulsed::kSize] = 0x5A;
  PackPulsed(p, pb);
  const uint8_t pwant[TPulsed::kSize] = {0x40, 0x42, 0x0F, 0x00, 0xFF, 0x0F, 0x44, 0xAC, 0x00,
                                         0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00};
  for (size_t i = 0; i < TPulsed::kSize; ++i) EXPECT_EQ(pb[i], pwant[i]) << i;
  EXPECT_EQ(pb[TPulsed::kSize], 0x5A);
  const TPulsed pback = UnpackPulsed(pb);
  EXPECT_EQ(pback.TsamplUs, p.TsamplUs);
  EXPECT_EQ(pback.Nvzoriek, p.Nvzoriek);
  EXPECT_EQ(pback.Fvzork, p.Fvzork);
  EXPECT_EQ(pback.TcntUs, p.TcntUs);
  EXPECT_EQ(pback.TmaxMs, p.TmaxMs);
  EXPECT_FALSE(pback.Bsamples);
}

TEST(NumericMisc, SwapOrderAndCycle) {
  int32_t a = 5, b = 2;
  OrderInts(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  OrderInts(a, b);  // already ordered: unchanged
  EXPECT_EQ(a, 2);
  SwapLongint(a, b);
  EXPECT_EQ(a, 5);
  double x = 1.5, y = -1.0;
  OrderReals(x, y);
  EXPECT_EQ(x, -1.0);
  SwapDouble(x, y);
  EXPECT_EQ(x, 1.5);

  // '+' and '-' step by one and wrap at the ends; another key makes no step, yet the range is
  // still applied. From -3, '+' gives -2, which is below Lo and becomes 0, whereas '-' gives -4
  // and wraps to Hi, 5.
  struct Case { int32_t index, lo, hi; char key; int32_t want; };
  const Case cases[] = {
      {3, 0, 5, '+', 4}, {5, 0, 5, '+', 0}, {3, 0, 5, '-', 2}, {0, 0, 5, '-', 5},
      {9, 0, 5, 'x', 0},   // above the range: wraps to Lo
      {-3, 0, 5, '+', 0},  // below the range: stepped up, then limited
      {-3, 0, 5, '-', 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CycleIndex(c.index, c.lo, c.hi, c.key), c.want) << c.index << c.key;
}

// Kind 0 has a period of 360 and kind 1 of 2*pi. Mode 0 gives a result around zero, 190 - 360 =
// -170; mode 1 gives a non-negative one, -90 + 360 = 270.
TEST(NumericAngles, WrapPhase) {
  const double pi = std::numbers::pi;
  struct Case { uint8_t kind, mode; double x, want; };
  const Case cases[] = {
      {0, 0, 190, -170}, {0, 0, -190, 170}, {0, 0, 45, 45}, {0, 0, 720 + 10, 10},
      {0, 1, -90, 270},  {0, 1, 725, 5},    {0, 1, 0, 0},   {1, 0, 3 * pi / 2, -pi / 2},
      {1, 1, -pi / 2, 3 * pi / 2},
      {0, 7, 123, 0},       // unknown mode
      {5, 0, 1234.5, 1234.5},  // no period for this unit kind: unchanged, no division by zero
      {2, 1, -7.25, -7.25},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(WrapPhase(c.kind, c.mode, c.x), c.want, 1e-9)
        << int(c.kind) << " " << int(c.mode) << " " << c.x;
  // A zero input gives the whole period here and not 0, whereas WrapPhase in mode 1 must give 0
  // for 0.
  EXPECT_DOUBLE_EQ(FloatModPositive(0.0, 3.5), 3.5);
  EXPECT_DOUBLE_EQ(FloatModPositive(10.0, -3.0), 7.0);
}

// The sector runs upward from the first angle to the second. When the first is the larger one, the
// sector passes through the wrap point, so 3 to -3 holds pi and -3.1 but not 0.
TEST(NumericAngles, AngleInSector) {
  const double pi = std::numbers::pi;
  EXPECT_TRUE(AngleInSector(0, 1, 0.5));
  EXPECT_FALSE(AngleInSector(0, 1, 2));
  EXPECT_TRUE(AngleInSector(0, 1, 1));             // ends included
  EXPECT_TRUE(AngleInSector(0, 1, 0.5 + 2 * pi));  // wrapped first
  // a sector across +-pi
  EXPECT_TRUE(AngleInSector(3, -3, pi));
  EXPECT_TRUE(AngleInSector(3, -3, -3.1));
  EXPECT_FALSE(AngleInSector(3, -3, 0));
  EXPECT_TRUE(AngleInSectorDeg(350, 10, 0));
  EXPECT_TRUE(AngleInSectorDeg(350, 10, 365));
  EXPECT_FALSE(AngleInSectorDeg(350, 10, 180));
  // Swapping the ends selects the other arc: 350 to 10 is the 20 degrees around zero, 10 to 350 is
  // the remaining 340.
  EXPECT_FALSE(AngleInSectorDeg(10, 350, 0));
}

// The magnitude picks the prefix and the sign is ignored. There is no milli step: 0.002 stays
// unscaled, while 5e-4 is shown in 'u' as 500. Below the pico range the multiplier falls back to
// 1, and beyond tera it stays at 1e12.
TEST(NumericUnits, EngScale) {
  struct Case { double x, mult; char letter; };
  const Case cases[] = {
      {0.0, 1, ' '},     {5e-13, 1, ' '},   {5e-12, 1e-12, 'p'}, {-5e-9, 1e-9, 'n'},
      {2e-6, 1e-6, 'u'}, {5e-4, 1e-6, 'u'}, {0.5, 1, ' '},       {0.002, 1, ' '},
      {999, 1, ' '},     {1000, 1e3, 'k'},  {-2.5e6, 1e6, 'M'},  {3e9, 1e9, 'G'},
      {2e12, 1e12, 'T'}, {1e20, 1e12, 'T'},
  };
  for (const Case& c : cases) {
    double m = 0;
    char l = '?';
    EngScale(c.x, m, l);
    EXPECT_EQ(m, c.mult) << c.x;
    EXPECT_EQ(l, c.letter) << c.x;
  }
}

// Magnitudes use 20*log10 and powers 10*log10, so the common floor of -160 dB corresponds to 1e-8
// and 1e-16. The floor also covers zero and negative input, for which a logarithm has no finite
// value.
TEST(NumericUnits, DecibelsVswrAndPower) {
  EXPECT_DOUBLE_EQ(MagToDb(0), -160);
  EXPECT_DOUBLE_EQ(MagToDb(1e-8), -160);
  EXPECT_DOUBLE_EQ(MagToDb(-1), -160);
  EXPECT_NEAR(MagToDb(0.1), -20, 1e-12);
  EXPECT_DOUBLE_EQ(PowToDb(0), -160);
  EXPECT_DOUBLE_EQ(PowToDb(1e-16), -160);
  EXPECT_NEAR(PowToDb(100), 20, 1e-12);
  EXPECT_NEAR(WattsToDbm(1), 30, 1e-12);
  EXPECT_NEAR(WattsToDbm(1e-3), 0, 1e-12);
  EXPECT_NEAR(DbToMag(-20), 0.1, 1e-15);
  EXPECT_NEAR(Pow10(3), 1000, 1e-9);
  EXPECT_NEAR(Log10Safe(1000), 3, 1e-15);

  // The ratio is (1+m)/|1-m|, so 0.5 gives 3 and 3 gives 4/2 = 2. Close to 1 the fixed 9999.999
  // replaces the quotient and avoids a division by zero. It is not a maximum: 0.99989 is still
  // computed and gives about 18181.
  struct Case { double m, vswr; };
  const Case cases[] = {{0, 1}, {0.5, 3}, {0.99989, (1 + 0.99989) / (1 - 0.99989)},
                        {0.9999, 9999.999}, {1, 9999.999}, {1.0001, 9999.999}, {3, 2}};
  for (const Case& c : cases) EXPECT_NEAR(MagToVswr(c.m), c.vswr, 1e-9 * c.vswr) << c.m;
  // A ratio below 1 is treated as 1 and gives no reflection; otherwise the result is (s-1)/(s+1),
  // 2/4 for 3.
  EXPECT_DOUBLE_EQ(VswrToMag(0.5), 0);
  EXPECT_DOUBLE_EQ(VswrToMag(1), 0);
  EXPECT_DOUBLE_EQ(VswrToMag(3), 0.5);
  EXPECT_DOUBLE_EQ(DaysToSeconds(1.5), 129600);
  EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(-40), -40);
  EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(100), 212);
}

// The number is scaled so that the wanted digits stand before the point, rounded and scaled back:
// 125 with two digits becomes 12.5, then 12, then 120. Zero with Min 0 meets |X| <= |Min|, so no
// logarithm of zero is needed.
TEST(NumericUnits, RoundSignificant) {
  struct Case { int32_t digits; double min, x, want; };
  const Case cases[] = {
      {3, 0, 1234.5, 1230},       {3, 0, 0.012345, 0.0123}, {2, 0, -0.5, -0.5},
      {3, 0, 1000, 1000},         {2, 0, 125, 120},          // halves to even
      {2, 0, 135, 140},           {1, 0, 96, 100},           {3, 1, 0.5, 0},
      {3, -1, -1.0, 0},           // |X| <= |Min| gives 0
      {4, 0, 0.0, 0},
      // the exponent is taken in single precision: log10(1000.0001) rounds to 3,
      // so seven digits keep the fraction
      {7, 0, 1000.0001, 1000.0001},
  };
  // The small absolute part keeps the tolerance above zero for the rows that expect 0.
  for (const Case& c : cases)
    EXPECT_NEAR(RoundSignificant(c.digits, c.min, c.x), c.want, 1e-12 * std::fabs(c.want) + 1e-15)
        << c.digits << " " << c.x;
}

// The result is in metres, c / sqrt(f^2 - fc^2). With cut-off 0 and f equal to the speed of light
// in m/s it is exactly 1.
TEST(NumericUnits, GuideWavelength) {
  EXPECT_NEAR(GuideWavelength(0, 299792458), 1.0, 1e-15);
  // WR340: cut-off 1.736 GHz, 2.45 GHz gives about 173 mm
  EXPECT_NEAR(GuideWavelength(1.736e9, 2.45e9), 299792458 / std::sqrt(2.45e9 * 2.45e9 - 1.736e9 * 1.736e9), 1e-15);
  // At the cut-off the divisor would be zero and below it the root would be of a negative number.
  // Both give -1, which a caller must test for before using the result as a length.
  EXPECT_EQ(GuideWavelength(10, 10), -1);
  EXPECT_EQ(GuideWavelength(2e9, 1e9), -1);
}

// Indexes in the results count from the start of the array, not from the start of the scanned
// range.
TEST(NumericArrays, MinMaxIndexRange) {
  const TArrD v = {3, 1, 5, 5, 1, 0};
  int32_t imax = 99, imin = 99;
  double mx = 99, mn = 99;
  MinMaxIndexRange(v, -2, 100, imax, imin, mx, mn);  // limited to the array
  EXPECT_EQ(imax, 2);
  EXPECT_EQ(imin, 5);
  EXPECT_EQ(mx, 5);
  EXPECT_EQ(mn, 0);
  MinMaxIndexRange(v, 1, 4, imax, imin, mx, mn);  // first occurrences win
  EXPECT_EQ(imax, 2);
  EXPECT_EQ(imin, 1);
  // The second argument is the last index to scan, not a count: 1 covers the elements 3 and 1.
  MinMaxIndex(v, 1, imax, imin, mx, mn);
  EXPECT_EQ(imax, 0);
  EXPECT_EQ(imin, 1);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(mn, 1);
  // nothing to scan: no read out of the array
  MinMaxIndexRange(TArrD{}, 0, 10, imax, imin, mx, mn);
  // Index -1 marks an empty scan, whether the array is empty or the range is reversed, so it must
  // be checked before it is used to index.
  EXPECT_EQ(imax, -1);
  EXPECT_EQ(imin, -1);
  EXPECT_EQ(mx, 0);
  MinMaxIndexRange(v, 4, 2, imax, imin, mx, mn);
  EXPECT_EQ(imax, -1);
}

// One count stands for 10, which lets 2.45e9 fit an int32_t as 245000000 although the plain value
// exceeds 2147483647. Larger values stop at the int32_t maximum instead of wrapping.
TEST(NumericUnits, FrequencyCounts) {
  EXPECT_EQ(FreqResFactor, 10);
  EXPECT_DOUBLE_EQ(ScaledFromInt(245000000), 2.45e9);
  EXPECT_EQ(ScaleToIntLimited(2.45e9), 245000000);
  EXPECT_EQ(ScaleToIntLimited(25), 2);  // 2.5 counts: half to even
  EXPECT_EQ(ScaleToIntLimited(1e12), 2147483647);
}

TEST(NumericHelp, ShowHelpContextGoesThroughTheDialogsService) {
  ScopedDialogs dlg;
  QWidget main;
  main.show();
  ShowHelpContext(1234, false);
  EXPECT_FALSE(main.isMinimized());
  // "Minimize" minimises the program, whichever of its windows is active.
  ShowHelpContext(77, true);
  EXPECT_TRUE(main.isMinimized());
  // The topics come back in call order, so both calls reached the service, with and without
  // minimising.
  EXPECT_EQ(dlg.HelpTopics(), (std::vector<int>{1234, 77}));
}

// ---- Sampling-timing fit ----------------------------------------------------------

TEST(NumericSampling, SpanToMicroseconds) {
  // The span counts intervals, not samples: 101 samples enclose 100 intervals, and 100 / 1000 s is
  // 100000 us. One sample therefore spans 0.
  EXPECT_EQ(SpanToMicroseconds(101, 1000), 100000);
  // 4094 * 1000000 does not fit 32 bits, though the final 409400000 does, so the product needs a
  // wider type.
  EXPECT_EQ(SpanToMicroseconds(4095, 10), 409400000);
  EXPECT_EQ(SpanToMicroseconds(1, 1000), 0);
  EXPECT_EQ(SpanToMicroseconds(100, 0), 0);  // no rate: no division by zero
  EXPECT_EQ(SpanToMicroseconds(100, -5), 0);
}

// The ripple period is 1000000 / RippleFreq, cut to whole microseconds, and Periods is held to 10
// * RippleFreq, which is 10 seconds. For 10000 that limit is 100000, more than a uint16_t holds,
// so it must be compared in a wider type.
TEST(NumericSampling, AdjustSamplingTiming) {
  struct Case { uint16_t ripple, periods, wantPeriods; int32_t wantPeri; };
  const Case cases[] = {
      {50, 1000, 500, 20000},  // 20 s of ripple cut to 10 s
      {3, 30, 30, 333333},     // exactly 10 s: unchanged
      {3, 31, 30, 333333},
      {10000, 1000, 1000, 100},
      {0, 77, 77, 0},          // no ripple frequency: period 0, periods untouched
  };
  for (const Case& c : cases) {
    TRectif r;
    r.RippleFreq = c.ripple;
    r.Periods = c.periods;
    r.RplPeri_us = -1;
    AdjustSamplingTiming(r);
    EXPECT_EQ(r.Periods, c.wantPeriods) << c.ripple << " " << c.periods;
    EXPECT_EQ(r.RplPeri_us, c.wantPeri) << c.ripple << " " << c.periods;
  }
}

// The count is first held to 21..4095, then the rate is (n - 1) / duration without its fraction:
// 4094 / 0.1 = 40940. The result is 0 if that rate stands, 1 if it was raised to 10 and 2 if
// maxRate cut it. The output count follows from the final rate: 10 * 10 + 1 = 101. nMax stays 4095
// unless maxRate cut the rate; then it equals the output count, 500 * 1 + 1 = 501.
TEST(NumericSampling, FitSamplingTiming) {
  struct Case {
    int32_t n, maxRate;
    double duration;
    int32_t result, rate;
    uint16_t nMax, nOut;
  };
  const Case cases[] = {
      {5000, 100000, 0.1, 0, 40940, 4095, 4095},  // count limited to 4095
      {1000, 100000, 1.0, 0, 999, 4095, 1000},
      {1000, 500, 1.0, 2, 500, 501, 501},          // rate limited
      {21, 1000, 10.0, 1, 10, 4095, 101},          // rate raised to 10
      {10, 1000000, 0.001, 0, 20000, 4095, 21},    // never below 21 samples
      {5000, 1000, 1.0, 2, 1000, 1001, 1001},
      {100, 5000, 0.0, 2, 5000, 21, 21},           // no time at all: the rate is limited
  };
  for (const Case& c : cases) {
    int32_t rate = -1;
    uint16_t nMax = 1, nOut = 1;
    EXPECT_EQ(FitSamplingTiming(c.n, c.maxRate, rate, nMax, nOut, c.duration), c.result)
        << c.n << " " << c.maxRate << " " << c.duration;
    EXPECT_EQ(rate, c.rate) << c.n << " " << c.maxRate << " " << c.duration;
    EXPECT_EQ(nMax, c.nMax) << c.n << " " << c.maxRate << " " << c.duration;
    EXPECT_EQ(nOut, c.nOut) << c.n << " " << c.maxRate << " " << c.duration;
  }
}

// The rectified span is (Nvzoriek - 1) / Fvzork; the pulsed one is TsamplUs itself in seconds.
// Asking for the pulsed span can alter the caller's record, because the lower limit of 10 us is
// written back.
TEST(NumericSampling, SamplingSpanSec) {
  TRectif r;
  TPulsed p;
  r.Nvzoriek = 101;
  r.Fvzork = 1000;
  EXPECT_DOUBLE_EQ(SamplingSpanSec(wfRectified, r, p), 0.1);
  r.Fvzork = 0;  // no rate: 0, no division by zero
  EXPECT_EQ(SamplingSpanSec(wfRectified, r, p), 0.0);
  r.Fvzork = -3;
  EXPECT_EQ(SamplingSpanSec(wfRectified, r, p), 0.0);
  p.TsamplUs = 5;
  EXPECT_DOUBLE_EQ(SamplingSpanSec(wfPulsed, r, p), 1e-5);
  EXPECT_EQ(p.TsamplUs, 10);  // the record is limited too
  p.TsamplUs = 2500000;
  EXPECT_DOUBLE_EQ(SamplingSpanSec(wfPulsed, r, p), 2.5);
  EXPECT_EQ(SamplingSpanSec(wfNone, r, p), 0.0);
}

TEST(NumericSampling, FixSamplingSetupRectified) {
  TRectif r;
  r.RippleFreq = 0;
  r.Periods = 5000;
  r.Nvzoriek = 5000;
  r.TcntUs = 20;
  TPulsed p;
  p.TsamplUs = 42;
  uint16_t nMax = 0;
  // A return of 0 does not mean that the record is unchanged: here the ripple frequency, periods,
  // count and TcntUs are all corrected. The ripple values must be settled first, since their
  // product, 10 * 1 s, is the duration from which the rate is fitted.
  EXPECT_EQ(FixSamplingSetup(wfRectified, 100000, r, nMax, p), 0);
  EXPECT_EQ(r.RippleFreq, 1);
  EXPECT_EQ(r.Periods, 10);  // 1000 periods of 1 Hz cut to 10 s
  EXPECT_EQ(r.RplPeri_us, 1000000);
  EXPECT_EQ(r.Fvzork, 409);  // 4094 intervals over 10 s
  // Cutting 409.4 to 409 shortens the count as well: 409 * 10 + 1 = 4091.
  EXPECT_EQ(r.Nvzoriek, 4091);
  EXPECT_EQ(nMax, 4095);
  EXPECT_EQ(r.TcntUs, 16);
  EXPECT_EQ(p.TsamplUs, 42);  // the other record is left alone

  // a rate limited by the unit reports a change
  r = TRectif{};
  r.RippleFreq = 50;
  r.Periods = 50;
  r.Nvzoriek = 4000;
  r.TcntUs = 5000000;
  // 50 periods of 50 Hz last 1 s, so 4000 samples would need a rate of 3999; the unit allows 1000,
  // which leaves 1001 samples.
  EXPECT_EQ(FixSamplingSetup(wfRectified, 1000, r, nMax, p), 1);
  EXPECT_EQ(r.Fvzork, 1000);
  EXPECT_EQ(r.Nvzoriek, 1001);
  EXPECT_EQ(nMax, 1001);
  EXPECT_EQ(r.TcntUs, 1000000);  // limited, and already a multiple of 16 after rounding
}

TEST(NumericSampling, FixSamplingSetupPulsedAndOther) {
  TRectif r;
  TPulsed p;
  p.TsamplUs = 1000000;
  p.Nvzoriek = 100;
  p.TcntUs = 5;
  p.TmaxMs = 0;
  uint16_t nMax = 0;
  // 99 intervals in 1 s exceed the maximum rate of 50, so 51 samples remain. The same kind of cut
  // returns 2 here but 1 for a rectified setup.
  EXPECT_EQ(FixSamplingSetup(wfPulsed, 50, r, nMax, p), 2);
  EXPECT_EQ(p.Fvzork, 50);
  EXPECT_EQ(p.Nvzoriek, 51);
  EXPECT_EQ(nMax, 51);
  EXPECT_EQ(p.TsamplUs, 1000000);
  EXPECT_EQ(p.TmaxMs, 1);
  // 5 + 7 = 12 would round down to 0, so a lower limit of 16 has to apply.
  EXPECT_EQ(p.TcntUs, 16);

  p = TPulsed{};
  p.TsamplUs = 100000;  // 0.1 s
  p.Nvzoriek = 1001;
  p.TmaxMs = 20000;
  p.TcntUs = 1000;
  EXPECT_EQ(FixSamplingSetup(wfPulsed, 100000, r, nMax, p), 0);
  EXPECT_EQ(p.Fvzork, 10000);
  EXPECT_EQ(p.Nvzoriek, 1001);
  EXPECT_EQ(nMax, 4095);
  EXPECT_EQ(p.TsamplUs, 100000);
  EXPECT_EQ(p.TmaxMs, 10000);
  EXPECT_EQ(p.TcntUs, 992);  // 1000 + 7 = 1007 -> 62 * 16

  TRectif r2;
  r2.TcntUs = 5;
  TPulsed p2;
  p2.TcntUs = 5;
  nMax = 0;
  // With neither waveform selected both records stay as they are; a TcntUs of 5 would otherwise
  // have become 16. nMax is still set, so a caller can rely on it for this kind too.
  EXPECT_EQ(FixSamplingSetup(wfNone, 1000, r2, nMax, p2), 0);
  EXPECT_EQ(nMax, 4095);
  EXPECT_EQ(r2.TcntUs, 5);
  EXPECT_EQ(p2.TcntUs, 5);
}

}  // namespace
