/*
 * Drives the simulated unit and checks what it produces, largely by decoding its records with the
 * real device object and comparing the values with the tuner model or with numbers worked out by
 * hand. A record goes from sim into a byte buffer, is copied to last for checks on single bytes,
 * and is then decoded into a THresults. The image, the tuner state and the device object are
 * globals shared by the simulator, the model and the decoder, so a test starts by resetting them.
 * Decoding also writes there, and with autotuning on it is what moves the stubs. The last three
 * tests need no records and check the animation and the typed magnitude.
 */
#include "tuner/SimUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "device/CommandLayer.h"
#include "device/MeasRecordEncode.h"
#include "device/TunerMemFile.h"
#include "device/UnitSession.h"
#include "shared/Complex.h"
#include "tuner/TunerModel.h"
#include "tuner/TunerTestUtil.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLsb = 1.0 / 4096;  // resolution of a reflection in the record

complex Polar(double mag, double deg) {
  return complex{mag * std::cos(deg * kPi / 180), mag * std::sin(deg * kPi / 180)};
}

// A simulated unit on the global image, tuner state and device object (the
// decoding writes there), without noise: every random number is 0.5.
class SimFx : public ::testing::Test {
 protected:
  // The fixture's members exist before this runs, so the model was built before the reset.
  // TU_MdlDerivedData has to come after ResetTunerGlobals, or it would work on what the previous
  // test left behind.
  void SetUp() override {
    ResetTunerGlobals();
    mdl.TU_MdlDerivedData();
    TunerState().TravelMm = TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed();
    // Draws come from the front of randoms, in the order a test queued them, and are 0.5 once the
    // queue is empty. For a draw used as 2r - 1 that is no deviation at all, while 0.75 is half of
    // the full one.
    sim.Random = [this] {
      if (randoms.empty()) return 0.5;
      const double r = randoms.front();
      randoms.pop_front();
      return r;
    };
    // Waits are noted instead of spent, so the tests run at full speed and can check how often and
    // how long the unit would have waited.
    sim.Delay = [this](int32_t units) { delays.push_back(units); };
    sim.Puncert = 0;
    sim.SimulRo = complex{0, 0};
  }
  // The link outlives the fixture, and a source installed by a test captures that fixture. It is
  // removed here as well as in the test because a failed ASSERT leaves the test early.
  void TearDown() override { CurrentSession().Link().SetSimMeasRecordSource(nullptr); }

  // One record, decoded by the device object.
  THresults Measure(int* len = nullptr) {
    TMerObjekt mob{};
    sim.GetMobBytes(1, mob);
    // Copied before decoding, so that the byte checks see what the simulator wrote.
    last = mob;
    THresults r;
    EXPECT_TRUE(RzWinObj().DekodMerData(mob, r, true));
    // Nmo is the index of the last byte, so a record of 29 bytes has 28 here.
    if (len) *len = RzWinObj().Nmo + 1;
    return r;
  }

  TTunerModel mdl{TunerImage(), TunerState(), RzWinObj()};  // on the current session
  // Must stay below mdl: members are constructed in the order of their declaration, and this one
  // is built on the model.
  TSimUnit sim{mdl, RzWinObj()};
  std::deque<double> randoms;
  std::vector<int32_t> delays;
  TMerObjekt last{};
};

}  // namespace

TEST_F(SimFx, MatchedDutThroughTheUntouchedTunerDecodesBackToTheModel) {
  int len = 0;
  const THresults r = Measure(&len);
  EXPECT_EQ(len, 29);
  EXPECT_EQ(last[0], 0x3C);  // device data, frequency flag, tuner block, tuner ready
  EXPECT_EQ(last[1], 0);
  EXPECT_EQ(last[7], 255);
  // The load is matched; the analyzer sees the stub chain at zero insertion.
  mdl.TU_FillFreqPars(2.45e9);
  // The expected value needs the model set to the record's frequency first, since the two-port
  // depends on it.
  const complex s11 = mdl.TunerTwoPort(TMotPos{0, 0, 0}, 1)[0];
  EXPECT_NEAR(r.Rho_m.re, s11.re, kLsb);
  EXPECT_NEAR(r.Rho_m.im, s11.im, kLsb);
  EXPECT_NEAR(r.Rho_z.re, 0, kLsb);
  EXPECT_NEAR(r.Rho_z.im, 0, kLsb);
  EXPECT_DOUBLE_EQ(r.Pinc, 5678);
  EXPECT_DOUBLE_EQ(r.Temp, 25);
  // Fre counts in tens of hertz: 2.45e9 Hz / 10 = 245000000.
  EXPECT_EQ(r.Fre, 245000000);
  EXPECT_FALSE(r.FreSubst);
  EXPECT_TRUE(r.su_mot);
  EXPECT_EQ(TunerState().StubPos, (TMotPos{0, 0, 0}));
}

// Checks both directions. The load is carried through the two-port of the set stubs to get what
// the analyzer should see, and the decoder has to undo the same two-port to find the load again.
TEST_F(SimFx, DefinedDutSeenThroughSetStubs) {
  const complex dut = Polar(0.4, -70);
  sim.SimulRo = dut;
  TunerState().StubPos = {300, 1200, 0};
  const THresults r = Measure();
  mdl.TU_FillFreqPars(2.45e9);
  const TSmatrix T = mdl.TunerTwoPort(TMotPos{300, 1200, 0}, 1);
  const complex in = ReflectionThroughTwoPort(dut, cfRect, T, cfRect);
  EXPECT_NEAR(r.Rho_m.re, in.re, kLsb);
  EXPECT_NEAR(r.Rho_m.im, in.im, kLsb);
  EXPECT_NEAR(r.Rho_z.re, dut.re, 2 * kLsb);
  EXPECT_NEAR(r.Rho_z.im, dut.im, 2 * kLsb);
  // The record reports the stubs where they are.
  EXPECT_EQ(TunerState().StubPos, (TMotPos{300, 1200, 0}));
}

// Power travels as a 16-bit number, high byte first, and a decimal exponent with an offset of 10.
// 1.5e6 is sent as 1500 with 13, so 1500 x 10^(13 - 10), and 0.5 as 5000 with 6, so 5000 x 10^(6 -
// 10).
TEST_F(SimFx, PowerEncoding) {
  struct Case {
    double pow;
    uint8_t hi, lo, exp;
    double decoded;
  };
  const Case cases[] = {
      {5678, 5678 >> 8, 5678 & 0xFF, 10, 5678},
      {0, 0, 0, 4, 0},
      {1.5e6, 1500 >> 8, 1500 & 0xFF, 13, 1.5e6},
      {0.5, 5000 >> 8, 5000 & 0xFF, 6, 0.5},
  };
  for (const Case& c : cases) {
    sim.Pow = c.pow;
    const THresults r = Measure();
    EXPECT_EQ(last[2], c.hi) << c.pow;
    EXPECT_EQ(last[3], c.lo) << c.pow;
    EXPECT_EQ(last[4], c.exp) << c.pow;
    // The tolerance is relative, so for a power of 0 it is 0 and the decoded value must match
    // exactly.
    EXPECT_NEAR(r.Pinc, c.decoded, 1e-9 * c.decoded) << c.pow;
  }
}

TEST_F(SimFx, ErrorByteCarriesTemperatureAndFrequencyBits) {
  struct Case {
    double temp;
    uint8_t errByte;
    uint8_t expected;
  };
  // Bits 2 and 3 are worked out from the temperature and replace whatever ErrByte holds there; its
  // other bits are kept. In the last case 16 is 0x10, and -12.3 degrees adds 0x04, which gives
  // 0x14.
  const Case cases[] = {
      {4.9, 0, 0x04},     // too cold
      {55.1, 0, 0x08},    // too hot
      {25, 0x0C, 0x00},   // the temperature bits follow the temperature only
      {25, 0x12, 0x12},   // overflow and low signal pass through
      {-12.3, 16, 0x14},
  };
  for (const Case& c : cases) {
    sim.Temp = c.temp;
    sim.ErrByte = c.errByte;
    const THresults r = Measure();
    EXPECT_EQ(last[1], c.expected) << c.temp;
    EXPECT_NEAR(r.Temp, c.temp, 1e-9) << c.temp;
    EXPECT_EQ(r.TooCold, (c.expected & 4) != 0);
    EXPECT_EQ(r.TooHot, (c.expected & 8) != 0);
  }
  // The counter off: the substitute frequency with bit 5.
  sim.Temp = 25;
  // The loop's last case left -12.3 degrees and 16 behind, which would add 0x14 to the 0x20
  // expected below.
  sim.ErrByte = 0;
  RzWinObj().VarPar.IsCntOn = 0;
  // 2460000 kHz is 2.46e9 Hz, or 246000000 in the tens of hertz of Fre.
  RzWinObj().VarPar.FsubstKHz = 2460000;
  const THresults r = Measure();
  EXPECT_EQ(last[1], 0x20);
  EXPECT_TRUE(r.FreSubst);
  EXPECT_EQ(r.Fre, 246000000);
}

// A draw r shifts the frequency by (2r - 1) x Funcert percent. A result outside the span is
// replaced by the nominal frequency and sets FreErrB; the next one inside it, 24.5 MHz off here,
// clears the flag again.
TEST_F(SimFx, FrequencyUncertaintyAndItsSpan) {
  RzWinObj().VarPar.IsCntOn = 1;
  sim.Funcert = 10;
  randoms = {0.75};  // +5 %: 122.5 MHz above nominal, beyond the 61 MHz span
  EXPECT_DOUBLE_EQ(sim.SimFrequency(), 2450000 * 1000.0);
  EXPECT_EQ(sim.FreErrB, 1);
  sim.Funcert = 2;
  randoms = {0.75};  // +1 %
  EXPECT_DOUBLE_EQ(sim.SimFrequency(), 2.45e9 * 1.01);
  EXPECT_EQ(sim.FreErrB, 0);
}

TEST_F(SimFx, UncertaintyTerm) {
  // Two draws are queued so that an unwanted one would show in the size of the queue.
  randoms = {0.1, 0.2};
  EXPECT_EQ(ComplexAbs(sim.UncertaintyTerm(0, 1)), 0);
  EXPECT_EQ(randoms.size(), 2u);  // no radius, no draw
  // The first draw is for the radius and the second for the angle, which counts from -180 degrees:
  // 0.75 x 360 - 180 = 90. The radius is 0.2 x 1.0 / sqrt(4) = 0.1, so the term is purely
  // imaginary.
  randoms = {1.0, 0.75};  // full radius / sqrt(4) at 90 degrees
  const complex u = sim.UncertaintyTerm(0.2, 4);
  EXPECT_NEAR(u.re, 0, 1e-12);
  EXPECT_NEAR(u.im, 0.1, 1e-12);
}

// One block is ten sampled records and an eleventh with their average. The two lowest bits of the
// first byte mark the first sample with 1, the last with 3, those between with 2 and the average
// with 0. Sampled records are two bytes longer, 31 instead of 29.
TEST_F(SimFx, RectifiedSamplesGiveMarkedRecordsThenTheAverage) {
  TRzWin& dev = RzWinObj();
  dev.VarPar.Waveform = wfRectified;
  dev.Rectif.Bsamples = true;
  dev.Rectif.Nvzoriek = 10;
  dev.Rectif.Periods = 1;
  sim.SimulRo = complex{0.5, 0};
  sim.WaitCyclesCount = 3;
  // Without samples this bit passes through to the record, so the zero expected in the loop shows
  // that sampled records leave it out.
  sim.ErrByte = 16;
  sim.SetSmpl(true);
  double sum = 0;
  for (int k = 0; k < 10; ++k) {
    int len = 0;
    const THresults r = Measure(&len);
    const double env = TSimUnit::RectifiedEnvelope(k / 10.0);
    // The off half counts too: its samples add 0 here, yet the average below still divides by all
    // ten.
    sum += env * 5678;
    EXPECT_EQ(len, 31) << k;
    EXPECT_EQ(last[0] & 3, k == 0 ? 1 : (k == 9 ? 3 : 2)) << k;
    EXPECT_EQ(last[1], 0) << k;  // no error bits in sampled records
    EXPECT_EQ(r.jx, k);
    EXPECT_NEAR(r.Pinc, env * 5678, 1.0) << k;
    // Outside the envelope only noise (none here) is measured.
    if (env > 0.1) EXPECT_GT(r.Mag_m, 0.1) << k;
    else EXPECT_EQ(r.Mag_m, 0) << k;
  }
  int len = 0;
  const THresults r = Measure(&len);
  EXPECT_EQ(len, 29);
  EXPECT_EQ(last[0] & 3, 0);
  EXPECT_FALSE(r.je_jx);
  EXPECT_NEAR(r.Pinc, sum / 10, 1.0);
  // The block starts again, and its time was spent once.
  EXPECT_EQ(sim.smpl, 0);
  EXPECT_EQ(delays, (std::vector<int32_t>{3}));
}

// In CW the sample index stays at 0 whether sampling is switched on or off, and the wait is spent
// for each record. With a wait of 0 the delay function is not called at all, so the list stays at
// two entries.
TEST_F(SimFx, CwSampleIndexStaysAndEveryMeasurementTakesItsTime) {
  sim.WaitCyclesCount = 2;
  sim.SetSmpl(true);
  Measure();
  sim.SetSmpl(false);
  Measure();
  EXPECT_EQ(sim.smpl, 0);
  EXPECT_EQ(delays, (std::vector<int32_t>{2, 2}));
  sim.WaitCyclesCount = 0;
  Measure();
  EXPECT_EQ(delays.size(), 2u);
}

TEST_F(SimFx, Envelopes) {
  // Rectified: a half-wave with a third harmonic, zero in the off half.
  const double a = 0.25;
  // v is about 0.789, which makes the expected envelope about 0.717.
  const double v = 1 - 0.03 / (a * a + 0.08);
  EXPECT_NEAR(TSimUnit::RectifiedEnvelope(0.2), v * v * 1.15, 1e-12);
  EXPECT_EQ(TSimUnit::RectifiedEnvelope(0.6), 0);
  // Pulsed: rises from 0.05, flat top, decays after 0.3.
  EXPECT_LT(TSimUnit::PulsedEnvelope(0.05), 1e-15);
  EXPECT_NEAR(TSimUnit::PulsedEnvelope(0.25), 1.0, 1e-6);
  // The decay has a time constant of 0.02: (0.5 - 0.3) / 0.02 = 10.
  EXPECT_NEAR(TSimUnit::PulsedEnvelope(0.5), std::exp(-10.0), 1e-9);
  // Before the rise at 0.05 the envelope is still the tail of the previous period: 1 + 0.01 - 0.3
  // = 0.71 after the end of its flat top.
  EXPECT_NEAR(TSimUnit::PulsedEnvelope(0.01), std::exp(-0.71 / 0.02), 1e-12);
}

TEST_F(SimFx, AutotuneMovesTheStubsToAMatch) {
  TunerState().AtActive = 1;
  sim.SimulRo = Polar(0.5, 200);
  const THresults first = Measure();
  EXPECT_GT(first.Mag_m, 0.3);
  // The first measurement was skipped (skip count 1); the next one tunes.
  double mag = first.Mag_m;
  // Each decoded record may move the stubs, and the next one is measured at the new position, so
  // the match is approached over several rounds.
  for (int k = 0; k < 4; ++k) mag = Measure().Mag_m;
  EXPECT_LT(mag, 0.025);
  const TMotPos pos = TunerState().StubPos;
  EXPECT_GT(pos[0] + pos[1] + pos[2], 0);
  // Tuning changes what the analyzer sees but not the load, so the reflection calculated back to
  // the load must still be the one set above.
  EXPECT_NEAR(Measure().Rho_z.re, sim.SimulRo.re, 2 * kLsb);
}

// Here the record takes the way through the link: ReadMeasRecordFlag gets it from the installed
// source, and DekodMerData without arguments then decodes it into dev.Res. The read has to come
// first, and without a source it returns false.
TEST_F(SimFx, CommandLayerReadsRecordsFromTheModel) {
  CurrentSession().Link().SetSimMeasRecordSource([this](int avg, TMerObjekt& mob) { sim.GetMobBytes(avg, mob); });
  sim.SimulRo = Polar(0.3, 45);
  TRzWin& dev = RzWinObj();
  ASSERT_TRUE(CurrentSession().Link().ReadMeasRecordFlag(1000));
  ASSERT_TRUE(dev.DekodMerData());
  EXPECT_NEAR(dev.Res.Mag_z, 0.3, 2 * kLsb);
  EXPECT_NEAR(dev.Res.Pha_z, 45, 0.1);
  EXPECT_DOUBLE_EQ(dev.Res.Pinc, 5678);
  CurrentSession().Link().SetSimMeasRecordSource(nullptr);
  EXPECT_FALSE(CurrentSession().Link().ReadMeasRecordFlag(1000));
}

// The value runs from lo towards hi in steps of 0.002, so 500 steps cover the range. The call
// after that either swaps lo and hi, which turns the direction round, or puts the value back to
// lo.
TEST(SimAnimation, MagnitudeRunsUpAndBackOrRestarts) {
  for (bool reverse : {true, false}) {
    double lo = 0, hi = 1, v = 0;
    for (int k = 0; k < 500; ++k) TSimUnit::AdvanceValue(v, lo, hi, 0.002, reverse);
    EXPECT_NEAR(v, 1.0, 1e-9);
    TSimUnit::AdvanceValue(v, lo, hi, 0.002, reverse);
    if (reverse) {
      EXPECT_NEAR(v, 1.0, 1e-9);
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 0);
      // The turn itself used up one call without moving, so the first step down comes here, and
      // 499 more reach 0.
      TSimUnit::AdvanceValue(v, lo, hi, 0.002, reverse);
      EXPECT_NEAR(v, 0.998, 1e-9);
      for (int k = 0; k < 499; ++k) TSimUnit::AdvanceValue(v, lo, hi, 0.002, reverse);
      EXPECT_NEAR(v, 0.0, 1e-9);
      TSimUnit::AdvanceValue(v, lo, hi, 0.002, reverse);  // turns up again
      EXPECT_EQ(lo, 0);
      EXPECT_EQ(hi, 1);
      EXPECT_NEAR(v, 0.0, 1e-9);
    } else {
      EXPECT_EQ(v, 0);
      EXPECT_EQ(lo, 0);
    }
  }
  // A step wider than the range keeps the value at the start.
  double lo = 0.2, hi = 0.3, v = 0.25;
  // 0.25 + 0.5 is past 0.3, so the value goes back to 0.2.
  TSimUnit::AdvanceValue(v, lo, hi, 0.5, false);
  EXPECT_EQ(v, 0.2);
}

TEST(SimAnimation, SettingsAndDwell) {
  ResetTunerGlobals();
  TTunerModel mdl{TunerImage(), TunerState(), RzWinObj()};
  TSimUnit sim(mdl, RzWinObj());
  TAnimSettings s;
  s.MagC = 20;
  s.PhaC = 90;
  s.Mag1 = 10;
  s.Mag2 = 50;
  s.Pha1 = 0;
  s.Pha2 = 180;
  s.MagStepText = "9";    // out of 0.1..5: the default 0.2
  s.PhaStepText = "45,5";
  s.MeasPerPositText = "x";
  s.MeasPerPositUpDown = 3;
  // Magnitudes and their step are given in percent and stored as fractions, so 0.2 becomes 0.002.
  // The texts in s are rewritten with the values really used: a comma becomes a point, and an
  // unreadable count is replaced by the up-down value 3.
  sim.CitajAnim(s);
  EXPECT_EQ(s.MagStepText, "0.2");
  EXPECT_EQ(s.PhaStepText, "45.5");
  EXPECT_EQ(s.MeasPerPositText, "3");
  const TAnimRho& a = sim.AnimRho;
  EXPECT_DOUBLE_EQ(a.Rstep, 0.002);
  EXPECT_DOUBLE_EQ(a.Fstep, 45.5);
  EXPECT_EQ(a.MeasPerPosit, 3);
  EXPECT_NEAR(a.RhoC.im, 0.2, 1e-12);

  // Three measurements per point, then the next point.
  std::vector<complex> seen;
  for (int k = 0; k < 4; ++k) seen.push_back(sim.AnimRhoStep());
  const complex p0 = ComplexAdd(a.RhoC, complex{0.1, 0});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ComplexAbs(ComplexSub(seen[k], p0)), 0, 1e-12);
  // Four calls have moved the point once: 0.1 + 0.002 in magnitude and 0 + 45.5 degrees in phase.
  EXPECT_NEAR(sim.AnimRho.Ma, 0.102, 1e-12);
  EXPECT_NEAR(sim.AnimRho.Fa, 45.5, 1e-12);

  s.MeasPerPositText = "5000";
  s.NoSpiral = true;
  sim.CitajAnim(s);
  // 5000 is cut to the upper limit of 1000.
  EXPECT_EQ(sim.AnimRho.MeasPerPosit, 1000);
  sim.AnimAdvance();
  EXPECT_DOUBLE_EQ(sim.AnimRho.Ma, 0.1);  // no spiral: the magnitude stays
}

TEST(SimDefinedMagnitude, FormatsAndBadTexts) {
  ResetTunerGlobals();
  TTunerModel mdl{TunerImage(), TunerState(), RzWinObj()};
  TSimUnit sim(mdl, RzWinObj());
  struct Case {
    int fmt;
    const char* text;
    double mag;
    const char* shown;  // in the same format
  };
  // The order of the cases matters, because a refused text keeps the magnitude of the case before
  // it. A VSWR of 3 gives (3 - 1) / (3 + 1) = 0.5 and -20 dB gives 10^(-20 / 20) = 0.1. At the
  // ends, -160 dB counts as exactly 0 and a VSWR of 10000 as exactly 1.
  const Case cases[] = {
      {kRflMag, "0.5", 0.5, "0.5"},
      {kRflMag, "0,25", 0.25, "0.25"},
      {kRflMag, "1.5", 0.25, "0.25"},  // out of range: kept
      {kRflDb, "-20", 0.1, "-20.00"},
      {kRflDb, "-200", 0.1, "-20.00"},  // out of range: kept
      {kRflDb, "-160", 0, "-160.00"},
      {kRflVswr, "3", 0.5, "3.000"},
      {kRflVswr, "abc", 0.5, "3.000"},
      {kRflVswr, "10000", 1, "10000.000"},
  };
  for (const Case& c : cases) {
    sim.ReadDefinedMag(c.fmt, c.text);
    EXPECT_NEAR(sim.Mg11, c.mag, 1e-12) << c.text;
    EXPECT_EQ(sim.DefinedMagText(c.fmt), c.shown) << c.text;
  }
  // One typed value updates the other two forms as well: 20 x log10(0.5) = -6.0206 dB and 1.5 /
  // 0.5 = 3.
  sim.ReadDefinedMag(kRflMag, "0.5");
  EXPECT_NEAR(sim.Rloss, -6.0206, 1e-4);
  EXPECT_NEAR(sim.Swr, 3, 1e-12);
}
