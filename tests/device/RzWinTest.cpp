/*
 * Exercises the device object through its setup: defaults, derived values, limits on what is read
 * from a setup section, writing the section and sending the result to the unit. ReadStpValues only
 * fills the object, while ReadStp also adjusts dependent values and sends the commands if a
 * command layer is set. The tuner state, the unit tables and the build kind are shared outside the
 * object, so the fixture resets them around each test. The build kind decides which keys and
 * commands exist: the device build has neither tuner keys nor measurement setup keys. Sent
 * commands are checked with a recorder that keeps their order.
 */
#include "device/RzWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "shared/Format.h"

namespace {

// Puts the global state the device object works with back to start-up.
class RzWinTest : public ::testing::Test {
 protected:
  // The order matters: LoadDefaults chooses values by the build kind, so the kind is set first.
  // ReadLimitsEveryKey also calls this between its rows.
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    rz.Tuner().Reset();
    rz.Tables().Reset();
    rz.LoadDefaults();
  }
  void TearDown() override {
    SetBuildKind(BuildKind::Simulation);
    rz.Tuner().Reset();
    rz.Tables().Reset();
    // Detaches the command layer, so that the object does not keep a pointer to a recorder local
    // to a test.
    rz.SetCommands(nullptr);
  }

  // Reads a section "RzTuStp1" made of the given lines.
  void ReadLines(const std::string& lines) {
    // The named file is not created here: the text is loaded straight into memory. The section
    // number in the text must match the 1 passed to ReadStpValues.
    IniFile ini(home_.Root() + "none.ini");
    ini.LoadFromText("[RzTuStp1]\r\n" + lines);
    std::string info;
    bool sendTunePos = false;
    rz.ReadStpValues(1, ini, info, sendTunePos);
  }

  TempHome home_;
  TRzWin rz;
};

TEST_F(RzWinTest, Defaults) {
  EXPECT_EQ(rz.ContMeaTout, 2000);
  EXPECT_EQ(rz.BiTr().Path, "Spar.txt");
  EXPECT_FALSE(rz.BiTr().GetActive());
  EXPECT_EQ(rz.FixPar.MemVer, 129);
  EXPECT_EQ(rz.FixPar.Nickname, "Ruvex");
  EXPECT_EQ(rz.FixPar.WgA_um, 86360);
  EXPECT_EQ(rz.FixPar.FnominKHz, 2450000);
  EXPECT_EQ(rz.FixPar.Divider, 32);
  EXPECT_EQ(rz.FixPar.FmaxSmpl, 200000);
  EXPECT_EQ(rz.VarPar.FdeltaMHz, 61);
  EXPECT_EQ(rz.VarPar.Vrpt, 201);
  EXPECT_EQ(rz.VarPar.Trpt, 8);
  // One 16-bit word holds both acquisition levels and the trigger method, so the default is
  // checked part by part: 25 in the low 7 bits, 50 in the middle 7 and 0 in the top 2.
  EXPECT_EQ(GetLow7Bits(rz.VarPar.TrgMeth_AccLvl), 25);
  EXPECT_EQ(GetMid7Bits(rz.VarPar.TrgMeth_AccLvl), 50);
  EXPECT_EQ(GetTop2Bits(rz.VarPar.TrgMeth_AccLvl), 0);
  EXPECT_EQ(rz.VarPar.TcountCw, 20000);
  EXPECT_EQ(rz.VarPar.FsamplCw, 10000);
  EXPECT_EQ(rz.Rectif.RippleFreq, 50);
  EXPECT_EQ(rz.Rectif.TcntUs, 2992);
  EXPECT_EQ(rz.Rectif.Fvzork, -1);
  EXPECT_EQ(rz.Pulsed.TsamplUs, 1000);
  EXPECT_EQ(rz.Pulsed.TmaxMs, 100);
  EXPECT_EQ(rz.PtsPerSwp, 101);
  EXPECT_EQ(rz.MstpCW.TxPeriod_ms, 1000);
  EXPECT_EQ(rz.MstpCW.TxMask, 7);
  EXPECT_EQ(rz.MstpCW.OnRnge, -1);
  EXPECT_EQ(rz.MstpCW.OfsRnge, -1);  // the acquisition selects its range itself
  EXPECT_TRUE(rz.MstpCW.OfsEqualOn);
  EXPECT_EQ(rz.MstpCW.AkoOnOff, 2);
  EXPECT_EQ(rz.MotRefreshMs, 1000);
  EXPECT_EQ(rz.SrvInfo, "Simulated");
  EXPECT_FALSE(rz.OptPuls);
  EXPECT_FALSE(rz.OptCAN);
  EXPECT_FALSE(rz.IdFail);
  EXPECT_FLOAT_EQ(rz.UserPowCorr, 1.0f);
  EXPECT_EQ(rz.Tuner().AtSmooth, 1);
  EXPECT_EQ(rz.Dq.DeviceName, "Simulated");

  // The defaults follow the build kind at the time of the call, so a change of kind has no effect
  // until LoadDefaults runs again.
  SetBuildKind(BuildKind::Device);
  rz.LoadDefaults();
  EXPECT_EQ(rz.Dq.DeviceName, "Device Info not Loaded");
}

TEST_F(RzWinTest, CutoffFrequency) {
  // The cutoff of a rectangular waveguide is c / (2a): 299792458 / (2 * 0.08636 m) = 1.7357 GHz
  // for the default width.
  EXPECT_NEAR(rz.f_cutoff, 1.7357e9, 0.0001e9);
  TFixPar f = rz.FixPar;
  // A coaxial line has no such cutoff, so 0 is the answer for it, the same as for an unknown
  // width.
  f.IsCoax = 1;
  EXPECT_EQ(TRzWin::CutoffFrequency(f), 0);
  f.IsCoax = 0;
  f.WgA_um = 0;  // no waveguide width: no division
  EXPECT_EQ(TRzWin::CutoffFrequency(f), 0);
}

TEST_F(RzWinTest, RecommendedCountTime) {
  // 32 * 1e5 / 4e-6 / (2.45e9 - 61e6) = 334.9 us
  EXPECT_EQ(rz.GetTcountMinRecommended_us(), 335);
  // FdeltaMHz is 61 by default, so the difference of the two frequencies is exactly zero. The
  // result is then the fixed 1000 instead of a division by zero.
  rz.FixPar.FnominKHz = 61000;  // 61 MHz span: nothing left to divide by
  EXPECT_EQ(rz.GetTcountMinRecommended_us(), 1000);
  rz.FixPar.FnominKHz = 61001;  // a tiny denominator with a large divider: limited
  // With a difference of 1 kHz the formula gives 65535 * 1e5 / 4e-6 / 1e3, about 1.6e12 us, which
  // does not fit 32 bits. The result has to be limited before it is converted to an integer.
  rz.FixPar.Divider = 65535;
  EXPECT_EQ(rz.GetTcountMinRecommended_us(), 1073741823);
}

TEST_F(RzWinTest, AdjustWaveformAndMaxSamples) {
  // Waveform 2 needs the pulsed option; without it the answer is 0. Waveform 1 does not depend on
  // the option.
  EXPECT_EQ(rz.AdjustWaveform(2), 0);
  EXPECT_EQ(rz.AdjustWaveform(1), 1);
  rz.OptPuls = true;
  EXPECT_EQ(rz.AdjustWaveform(2), 2);

  struct Case {
    uint8_t waveform;
    int rippleHz, periods, tsamplUs;
    int expected;
  };
  // For waveforms 1 and 2 the count is the block length times the sampling rate plus one, kept
  // within 21 to 4095. One period at 50 Hz is 20 ms, and 0.02 * 200000 + 1 = 4001. Ten periods at
  // 1 Hz would need 2000001 and give 4095. A span of 0 us counts as 10 us, which makes 3 samples
  // and is raised to 21.
  const Case cases[] = {
      {0, 50, 1, 1000, 4095},    // CW: no sample block
      {1, 50, 1, 1000, 4001},    // 20 ms at 200 kHz
      {1, 1, 10, 1000, 4095},    // a long block: the count is not limited
      {1, 0, 1, 1000, 21},       // no ripple frequency: the least count, no division
      {2, 50, 1, 1000, 201},     // 1 ms at 200 kHz
      {2, 50, 1, 0, 21},         // the span is at least 10 us
  };
  for (const Case& c : cases) {
    rz.VarPar.Waveform = c.waveform;
    // The fields are set directly, past the limits applied on reading, so that a ripple frequency
    // of 0 can reach the calculation.
    rz.Rectif.RippleFreq = static_cast<uint16_t>(c.rippleHz);
    rz.Rectif.Periods = static_cast<uint16_t>(c.periods);
    rz.Pulsed.TsamplUs = c.tsamplUs;
    EXPECT_EQ(rz.GetMaxSamples(), c.expected)
        << "waveform " << int(c.waveform) << " ripple " << c.rippleHz << " span " << c.tsamplUs;
  }
}

// One key of the section, the value in the file, and what the object holds
// afterwards.
struct ClampCase {
  const char* key;
  const char* value;
  double expected;
  // Returns double so that one table can compare integers, flags and floating-point values.
  std::function<double(const TRzWin&)> get;
};

TEST_F(RzWinTest, ReadLimitsEveryKey) {
  // Turns a getter for the tuner state into one for the whole object, so that the tuner keys fit
  // the same table.
  const auto ts = [](auto f) { return [f](const TRzWin& r) { return double(f(r.Tuner())); }; };
  // Not every key is simply clamped. IsCntOn uses the lowest bit only, so 3 gives 1 and 2 gives 0.
  // An unknown waveform goes to 0, not to the nearest valid one. Limits must be applied before a
  // value is narrowed: 70000 for LineFreq would wrap to 4464 in 16 bits, but 10000 is expected.
  const ClampCase cases[] = {
      {"Points", "0", 1, [](const TRzWin& r) { return r.PtsPerSwp; }},
      {"Points", "30000", 20001, [](const TRzWin& r) { return r.PtsPerSwp; }},
      {"Points", "abc", 101, [](const TRzWin& r) { return r.PtsPerSwp; }},  // keeps the current
      {"PlaneExt", "2e6", 1e6, [](const TRzWin& r) { return r.PlaneExt().GetExtension(); }},
      {"PlaneExt", "-12.5", -12.5, [](const TRzWin& r) { return r.PlaneExt().GetExtension(); }},
      {"Vrpt", "0", 1, [](const TRzWin& r) { return r.VarPar.Vrpt; }},
      {"Trpt", "5000", 4095, [](const TRzWin& r) { return r.VarPar.Trpt; }},
      {"IsCntOn", "3", 1, [](const TRzWin& r) { return r.VarPar.IsCntOn; }},
      {"IsCntOn", "2", 0, [](const TRzWin& r) { return r.VarPar.IsCntOn; }},
      {"TcountCw", "5", 16, [](const TRzWin& r) { return r.VarPar.TcountCw; }},
      {"FdeltaMHz", "5000", 1225, [](const TRzWin& r) { return r.VarPar.FdeltaMHz; }},
      {"FdeltaMHz", "0", 1, [](const TRzWin& r) { return r.VarPar.FdeltaMHz; }},
      {"FsubstKHz", "50", 100, [](const TRzWin& r) { return r.VarPar.FsubstKHz; }},
      {"FsamplCw", "300000", 200000, [](const TRzWin& r) { return r.VarPar.FsamplCw; }},
      {"FsamplCw", "1", 10, [](const TRzWin& r) { return r.VarPar.FsamplCw; }},
      {"MotRefreshMs", "50", 100, [](const TRzWin& r) { return r.MotRefreshMs; }},
      {"Waveform", "2", 0, [](const TRzWin& r) { return r.VarPar.Waveform; }},  // no pulsed option
      {"Waveform", "7", 0, [](const TRzWin& r) { return r.VarPar.Waveform; }},
      {"Waveform", "1", 1, [](const TRzWin& r) { return r.VarPar.Waveform; }},
      {"LineFreq", "0", 1, [](const TRzWin& r) { return r.Rectif.RippleFreq; }},
      {"LineFreq", "70000", 10000, [](const TRzWin& r) { return r.Rectif.RippleFreq; }},
      {"Periods", "0", 1, [](const TRzWin& r) { return r.Rectif.Periods; }},
      {"Periods", "2000", 1000, [](const TRzWin& r) { return r.Rectif.Periods; }},
      {"NvzRect", "5", 21, [](const TRzWin& r) { return r.Rectif.Nvzoriek; }},
      {"NvzRect", "70000", 4095, [](const TRzWin& r) { return r.Rectif.Nvzoriek; }},
      {"TcntRect", "0", 16, [](const TRzWin& r) { return r.Rectif.TcntUs; }},
      {"BsmplRect", "1", 1, [](const TRzWin& r) { return r.Rectif.Bsamples; }},
      {"TsmplPuls", "-4", 10, [](const TRzWin& r) { return r.Pulsed.TsamplUs; }},
      {"TmaxMsPuls", "0", 1, [](const TRzWin& r) { return r.Pulsed.TmaxMs; }},
      {"TmaxMsPuls", "20000", 10000, [](const TRzWin& r) { return r.Pulsed.TmaxMs; }},
      {"NvzPuls", "0", 21, [](const TRzWin& r) { return r.Pulsed.Nvzoriek; }},
      {"TcntPuls", "2000000", 1000000, [](const TRzWin& r) { return r.Pulsed.TcntUs; }},
      {"TrgLevel", "150", 100, [](const TRzWin& r) { return r.VarPar.MinMaxTrgLvl; }},
      {"TrgMethod", "2", 1, [](const TRzWin& r) { return r.TrgMethod; }},
      {"Rect_Acc_Lvl", "200", 100,
       [](const TRzWin& r) { return GetLow7Bits(r.VarPar.TrgMeth_AccLvl); }},
      {"Puls_Acc_Lvl", "-5", 0,
       [](const TRzWin& r) { return GetMid7Bits(r.VarPar.TrgMeth_AccLvl); }},
      {"IsOn", "1", 1, ts([](const TTunerState& t) { return t.AtActive; })},
      {"WaitRF", "0", 0, ts([](const TTunerState& t) { return t.AtWaitRF; })},
      {"Toler_mU", "2000", 1000, ts([](const TTunerState& t) { return t.AtToler; })},
      {"Targ_mU", "-1", 0, ts([](const TTunerState& t) { return t.AtTarget; })},
      {"Skip", "300", 255, ts([](const TTunerState& t) { return t.AtSkip; })},
      {"Delay5b", "40", 31, ts([](const TTunerState& t) { return t.AtDelay; })},
      {"Smooth", "0", 1, ts([](const TTunerState& t) { return t.AtSmooth; })},
      {"HystDg", "999", 255, ts([](const TTunerState& t) { return t.AtHyst; })},
      {"OnPeriod_ms", "70000", 65535, [](const TRzWin& r) { return r.MstpCW.OnPeriod_ms; }},
      {"TxPeriod_ms", "-3", 0, [](const TRzWin& r) { return r.MstpCW.TxPeriod_ms; }},
      {"OfsPeriod_s", "4000", 3600, [](const TRzWin& r) { return r.MstpCW.OfsPeriod_s; }},
      {"TPeriod_s", "3601", 3600, [](const TRzWin& r) { return r.MstpCW.TPeriod_s; }},
      {"TxMask", "15", 7, [](const TRzWin& r) { return r.MstpCW.TxMask; }},
      {"TxMask", "300", 7, [](const TRzWin& r) { return r.MstpCW.TxMask; }},
      {"OnRnge", "-5", -1, [](const TRzWin& r) { return r.MstpCW.OnRnge; }},
      {"OfsRnge", "9", 7, [](const TRzWin& r) { return r.MstpCW.OfsRnge; }},
      {"OfsEqualOn", "0", 0, [](const TRzWin& r) { return r.MstpCW.OfsEqualOn; }},
  };
  for (const ClampCase& c : cases) {
    // Undoes the previous row. Without it "Points=abc", which keeps the current value, would find
    // 20001 left by the row before it and not the default 101.
    SetUp();
    ReadLines(std::string(c.key) + "=" + c.value + "\r\n");
    EXPECT_EQ(c.get(rz), c.expected) << c.key << "=" << c.value;
  }
}

// A missing key has one of two effects. Points, Periods and HystDg keep what the object holds,
// while IsCntOn and PlaneExt go back to fixed defaults, 1 and 0. Each field is set to some other
// value first, so that the two cases can be told apart.
TEST_F(RzWinTest, MissingKeysKeepCurrentValuesOrTakeTheirDefaults) {
  rz.PtsPerSwp = 555;
  rz.VarPar.IsCntOn = 0;
  rz.PlaneExt().SetExtension(5);
  rz.Rectif.Periods = 7;
  rz.Tuner().AtHyst = 9;
  // IsCntOn is present but unreadable, and is treated like a missing key. The unrelated key must
  // do no harm.
  ReadLines("Unrelated=1\r\nIsCntOn=x\r\n");
  EXPECT_EQ(rz.PtsPerSwp, 555);
  EXPECT_EQ(rz.Rectif.Periods, 7);
  EXPECT_EQ(rz.Tuner().AtHyst, 9);
  EXPECT_EQ(rz.VarPar.IsCntOn, 1);                 // its own default
  EXPECT_EQ(rz.PlaneExt().GetExtension(), 0);      // its own default
  EXPECT_FALSE(rz.PlaneExt().On());

  // Reading looks at the option as it is at that moment, so the pulsed waveform is accepted from
  // now on.
  rz.OptPuls = true;
  ReadLines("Waveform=2\r\n");
  EXPECT_EQ(rz.VarPar.Waveform, 2);
}

TEST_F(RzWinTest, WriteThenReadRoundTripThroughAFile) {
  rz.OptPuls = true;
  rz.PtsPerSwp = 1234;
  // More digits than a short number format would keep; the exact comparison below fails if the
  // file rounds them.
  rz.PlaneExt().SetExtension(-0.1234567891);
  rz.VarPar.Vrpt = 17;
  rz.VarPar.Trpt = 3;
  rz.VarPar.IsCntOn = 0;
  rz.VarPar.TcountCw = 48000;
  rz.VarPar.FdeltaMHz = 100;
  rz.VarPar.FsubstKHz = 2400000;
  rz.VarPar.FsamplCw = 5000;
  rz.VarPar.Waveform = 2;
  rz.VarPar.MinMaxTrgLvl = 33;
  SetLow7Bits(12, rz.VarPar.TrgMeth_AccLvl);
  SetMid7Bits(88, rz.VarPar.TrgMeth_AccLvl);
  rz.TrgMethod = 1;
  rz.MotRefreshMs = 250;
  rz.Rectif = TRectif{60, 3, 500, -1, 1000, -1, true};
  rz.Pulsed = TPulsed{2000, 300, -1, 64, 50, true};
  rz.BiTr().Path = "/data/two port.txt";
  // AkoOnOff has the value that LoadDefaults gives it, which lets the check below compare the
  // whole record although the section does not carry this field.
  rz.MstpCW = TMeaStp{5, 6, 7, 8, 9, 3, 2, 4, false, 2};  // AkoOnOff is not part of the section
  TTunerState& t = rz.Tuner();
  t.AtActive = 1, t.AtWaitRF = 0, t.AtToler = 40, t.AtTarget = 10, t.AtSkip = 3, t.AtDelay = 4,
  t.AtSmooth = 5, t.AtHyst = 6;
  rz.Tables().AtOnOff[1] = 1;

  const std::string path = home_.Root() + "setup.stp";
  {
    IniFile out(path);
    rz.WriteStp(1, out, "My setup");
    // Puts the section on disk. The second IniFile opens the same path and depends on this having
    // succeeded.
    ASSERT_TRUE(out.UpdateFile());
  }
  const TRzWin& w = rz;
  // A copy, because the reading object shares this tuner state: t is reset and then filled from
  // the file, and the copy keeps the values to compare with.
  const TTunerState written = t;
  // A second object on the same tuner, image, tables and events. Only its own fields start fresh.
  TRzWin r(rz.Tuner(), rz.Image(), rz.Tables(), rz.Events());
  r.LoadDefaults();
  // The option is set by hand, as it was for the writer. Without it the stored waveform 2 would be
  // read as 0.
  r.OptPuls = true;
  // Clears the shared state, so that the tuner values checked below can only come from the file.
  t.Reset();
  IniFile in(path);
  std::string info;
  bool sendTunePos = false;
  r.ReadStpValues(1, in, info, sendTunePos);

  EXPECT_EQ(info, "My setup");
  EXPECT_TRUE(sendTunePos);
  EXPECT_EQ(r.PtsPerSwp, w.PtsPerSwp);
  EXPECT_EQ(r.PlaneExt().GetExtension(), w.PlaneExt().GetExtension());  // full precision
  EXPECT_EQ(r.VarPar, w.VarPar);
  EXPECT_EQ(r.TrgMethod, w.TrgMethod);
  EXPECT_EQ(r.MotRefreshMs, w.MotRefreshMs);
  EXPECT_EQ(r.Rectif.RippleFreq, 60);
  EXPECT_EQ(r.Rectif.Periods, 3);
  EXPECT_EQ(r.Rectif.Nvzoriek, 500);
  EXPECT_EQ(r.Rectif.TcntUs, 1000);
  EXPECT_TRUE(r.Rectif.Bsamples);
  EXPECT_EQ(r.Pulsed.TsamplUs, 2000);
  EXPECT_EQ(r.Pulsed.Nvzoriek, 300);
  EXPECT_EQ(r.Pulsed.TcntUs, 64);
  EXPECT_EQ(r.Pulsed.TmaxMs, 50);
  EXPECT_EQ(r.BiTr().Path, "/data/two port.txt");
  EXPECT_EQ(r.MstpCW, w.MstpCW);
  EXPECT_EQ(t.AtActive, written.AtActive);
  EXPECT_EQ(t.AtWaitRF, written.AtWaitRF);
  EXPECT_EQ(t.AtToler, written.AtToler);
  EXPECT_EQ(t.AtTarget, written.AtTarget);
  EXPECT_EQ(t.AtSkip, written.AtSkip);
  EXPECT_EQ(t.AtDelay, written.AtDelay);
  EXPECT_EQ(t.AtSmooth, written.AtSmooth);
  EXPECT_EQ(t.AtHyst, written.AtHyst);
}

TEST_F(RzWinTest, DeviceBuildSectionHasNoTunerAndNoMeasurementSetupKeys) {
  SetBuildKind(BuildKind::Device);
  rz.LoadDefaults();
  IniFile ini(home_.Root() + "dev.stp");
  rz.WriteStp(3, ini, "x");
  const std::vector<std::string> keys = ini.ReadSection("RzTuStp3");
  // Makes sure the section was written at all; otherwise the checks for absent keys would pass on
  // an empty file.
  ASSERT_FALSE(keys.empty());
  for (const char* k : {"IsOn", "WaitRF", "SendTunePos", "Toler_mU", "Targ_mU", "Skip", "Delay5b",
                        "Smooth", "HystDg", "OnPeriod_ms", "OfsPeriod_s", "FPeriod_ms",
                        "TPeriod_s", "TxPeriod_ms", "TxMask", "OnRnge", "OfsRnge", "OfsEqualOn"}) {
    EXPECT_FALSE(ini.ValueExists("RzTuStp3", k)) << k;
  }
  EXPECT_TRUE(ini.ValueExists("RzTuStp3", "Points"));
  EXPECT_TRUE(ini.ValueExists("RzTuStp3", "BilinTrPath"));

  // Such keys in a file are not read either.
  IniFile in(home_.Root() + "none.ini");
  in.LoadFromText("[RzTuStp1]\r\nTxMask=1\r\nSkip=9\r\n");
  std::string info;
  // Starts as true, so the check at the end shows that the reader sets it to false itself.
  bool stp = true;
  rz.ReadStpValues(1, in, info, stp);
  // The file asks for 1, but the default 7 must remain: the device build ignores the key.
  EXPECT_EQ(rz.MstpCW.TxMask, 7);
  EXPECT_EQ(rz.Tuner().AtSkip, 1);
  EXPECT_FALSE(stp);
}

// Records the commands in the order they are sent.
class RecordingCommands : public TUnitLink {
 public:
  // Each override notes the command name with the arguments that matter to the test and reports
  // success, so the whole sequence runs through. Most of the flag arguments are left out of the
  // log.
  RecordingCommands() : TUnitLink(CurrentSession()) {}
  std::vector<std::string> log;
  int StartStopUnit(int& mode, int timeoutMs, bool store) override {
    log.push_back(Fmt("StartStop %d %d %d", {mode, timeoutMs, store}));
    return 0;
  }
  TCmdResult SendSamplingSetup(bool, int) override {
    // The call itself does not carry the waveform, so it is read from the object at the moment of
    // sending. This shows whether the waveform was adjusted before the command went out.
    // RzWinObjUnderTest must be set before this is called.
    log.push_back(Fmt("Sampling wf=%d", {int(RzWinObjUnderTest->VarPar.Waveform)}));
    return TCmdResult::Ok;
  }
  TCmdResult SendFrequencyParam(int code, int32_t value, bool) override {
    log.push_back(Fmt("Freq %d %d", {code, value}));
    return TCmdResult::Ok;
  }
  TCmdResult SendCounterSetup(int32_t t, bool on, bool) override {
    log.push_back(Fmt("Counter %d %d", {t, on}));
    return TCmdResult::Ok;
  }
  TCmdResult SendAveraging(uint16_t v, uint16_t t, bool) override {
    log.push_back(Fmt("Averaging %d %d", {v, t}));
    return TCmdResult::Ok;
  }
  TCmdResult SendTxTiming(int kind, const TMeaStp& m, bool) override {
    log.push_back(Fmt("TxTiming %d %d", {kind, m.TxMask}));
    return TCmdResult::Ok;
  }
  TCmdResult SendMotRefreshMs(int ms) override {
    log.push_back(Fmt("MotRefresh %d", {ms}));
    return TCmdResult::Ok;
  }
  TCmdResult SendAutotuneParams(int target, int toler, int skip, bool waitRF, int smooth,
                         int delay) override {
    log.push_back(Fmt("ATP %d %d %d %d %d %d", {target, toler, skip, waitRF, smooth, delay}));
    return TCmdResult::Ok;
  }
  TCmdResult SendAutotuneMode(int mode) override {
    // Mode and on/off share the prefix: the mode is logged as a number and the switch as T or F,
    // so "ATC 1" and "ATC T" remain distinct.
    log.push_back(Fmt("ATC %d", {mode}));
    return TCmdResult::Ok;
  }
  TCmdResult SendAutotuneOnOff(bool on) override {
    log.push_back(on ? "ATC T" : "ATC F");
    return TCmdResult::Ok;
  }
  TCmdResult SendTsoCommand(int value) override {
    log.push_back(Fmt("TSO %d", {value}));
    return TCmdResult::Ok;
  }
  const TRzWin* RzWinObjUnderTest = nullptr;
};

TEST_F(RzWinTest, ReadStpSendsTheSetupInOrder) {
  // The values differ from the defaults nearly everywhere, so a command sent with an old value
  // shows up. Waveform 2 is asked for without the pulsed option, and Periods lies above its limit
  // of 1000.
  const std::string section =
      "Waveform=2\r\nFdeltaMHz=70\r\nFsubstKHz=2440000\r\nFsamplCw=8000\r\nTcountCw=30000\r\n"
      "IsCntOn=1\r\nVrpt=11\r\nTrpt=2\r\nTxMask=5\r\nMotRefreshMs=400\r\nIsOn=1\r\nWaitRF=1\r\n"
      "SendTunePos=1\r\nToler_mU=30\r\nTarg_mU=20\r\nSkip=2\r\nDelay5b=3\r\nSmooth=4\r\n"
      "HystDg=8\r\nLineFreq=100\r\nPeriods=2000\r\n";
  struct Case {
    BuildKind build;
    int srvVer;
    std::vector<std::string> expected;
  };
  // The part common to both builds and server versions. The unit is stopped before any parameter
  // is sent, and the sampling setup already carries the adjusted waveform 0.
  const std::vector<std::string> common = {
      "StartStop 0 -1 0", "Sampling wf=0",   "Freq 6 70",       "Counter 30000 1",
      "Freq 7 2440000",   "Freq 75 8000",    "Averaging 11 2"};
  // Builds an expected list: the common commands, then the transmit timing if wanted, then the
  // tuner commands.
  auto with = [&](std::vector<std::string> tail, bool tx) {
    std::vector<std::string> v = common;
    if (tx) v.push_back("TxTiming 4 5");
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  // The ATP arguments are not in the order of the keys in the section: target 20, tolerance 30,
  // skip 2, wait 1, smoothing 4, delay 3.
  const std::vector<std::string> tuner = {"MotRefresh 400", "ATP 20 30 2 1 4 3", "ATC 1", "ATC T"};
  std::vector<std::string> tunerTso = tuner;
  tunerTso.push_back("TSO 8");
  // The server version decides on two commands: with 36 the transmit timing is sent, and in the
  // simulation the TSO command as well; with 35 neither is. The device build gets the timing but
  // no tuner command.
  const Case cases[] = {
      {BuildKind::Simulation, 36, with(tunerTso, true)},
      {BuildKind::Simulation, 35, with(tuner, false)},
      {BuildKind::Device, 36, with({}, true)},
  };
  for (const Case& c : cases) {
    // Everything that lives longer than one case is reset, build kind first, as in SetUp. The
    // tables matter here because the checks at the end expect 0 in them for the device build.
    SetBuildKind(c.build);
    rz.Tuner().Reset();
    rz.Tables().Reset();
    rz.LoadDefaults();
    rz.SrvVerNum = static_cast<uint16_t>(c.srvVer);
    RecordingCommands rec;
    rec.RzWinObjUnderTest = &rz;
    rz.SetCommands(&rec);
    IniFile ini(home_.Root() + "none.ini");
    // The device build's section holds no MstpCW keys: its mask stays 7.
    ini.LoadFromText("[RzTuStp1]\r\n" + section);
    std::string info;
    rz.ReadStp(1, ini, info);
    // The recorder lives only for this pass of the loop, so the object must let go of it here.
    rz.SetCommands(nullptr);
    std::vector<std::string> expected = c.expected;
    if (c.build == BuildKind::Device) {
      for (auto& e : expected)
        if (e == "TxTiming 4 5") e = "TxTiming 4 7";
    }
    // Comparing whole lists catches a missing, an extra and a misplaced command alike.
    EXPECT_EQ(rec.log, expected) << "server " << c.srvVer;
    // The rectified timing was adjusted before sending (10 s of ripple at most).
    EXPECT_EQ(rz.Rectif.Periods, 1000);
    // Derived from LineFreq: one period at 100 Hz is 10000 us, and 1000 such periods make the 10
    // s.
    EXPECT_EQ(rz.Rectif.RplPeri_us, 10000);
    // Reading also updates the entry with index 1 in the shared tables, but only where the tuner
    // keys are read; the device build leaves it at 0.
    if (c.build == BuildKind::Simulation) {
      EXPECT_EQ(rz.Tables().AtMode[1], 1);
      EXPECT_EQ(rz.Tables().AtOnOff[1], 1);
    } else {
      EXPECT_EQ(rz.Tables().AtMode[1], 0);
      EXPECT_EQ(rz.Tables().AtOnOff[1], 0);
    }
  }
}

// No command layer is set, so nothing can be sent, yet the derived values must still be worked
// out: 50 Hz gives a period of 20000 us. The section has no description, so the caller's text
// stays as it was.
TEST_F(RzWinTest, ReadStpWithoutCommandLayerStillAdjustsLocally) {
  IniFile ini(home_.Root() + "none.ini");
  ini.LoadFromText("[RzTuStp1]\r\nWaveform=1\r\nLineFreq=50\r\n");
  std::string info = "kept";
  rz.ReadStp(1, ini, info);
  EXPECT_EQ(info, "kept");
  EXPECT_EQ(rz.VarPar.Waveform, 1);
  EXPECT_EQ(rz.Rectif.RplPeri_us, 20000);
}

// Does not use the fixture, so no LoadDefaults is called here: the 101 points must come from the
// creation of the global object itself. The equal addresses show that repeated calls return the
// same object.
TEST(RzWinGlobal, TheGlobalObjectStartsWithDefaults) {
  EXPECT_EQ(RzWinObj().PtsPerSwp, 101);
  EXPECT_EQ(&RzWinObj(), &RzWinObj());
  EXPECT_EQ(RzStpSection(12), "RzTuStp12");
}

}  // namespace
