#include "tuner/TunerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "device/UnitEvents.h"
#include "tuner/TnsReader.h"

namespace {

constexpr double kPi = std::numbers::pi;

complex Polar(double mag, double deg) {
  return complex{mag * std::cos(deg * kPi / 180), mag * std::sin(deg * kPi / 180)};
}

// A model on its own image, tuner state and device object, with the derived
// data of the start-up description.
// A model window that records what the model asks of it.
struct RecordingHost : ITunerModelHost {
  void EnableForm() override { ++enabled; }
  std::optional<std::string> GetFreqText() const override { return freqText; }
  void SetFreqText(const std::string& s) override { shown = s; }
  std::optional<complex> UncertaintyTerm(double R, int32_t a) override {
    radius = R;
    avg = a;
    return complex{0, 0};
  }

  int enabled = 0;
  std::optional<std::string> freqText;
  std::string shown;
  double radius = -1;
  int32_t avg = -1;
};

class ModelFx : public ::testing::Test {
 protected:
  void SetUp() override {
    img.LoadDefaults();
    Derive();
  }
  // What the tuner setup refreshes after a change of the description.
  void Derive() {
    mdl.TU_MdlDerivedData();
    st.TravelMm = img.MaxStepsUsed() * img.MmPerStepUsed();
  }
  void Tns(const std::string& text) {
    ReadTnsText(mdl, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  // |input reflection| with the target positions for the load L at the
  // output flange.
  double Residual(const complex& L) {
    return ComplexAbs(ReflectionThroughTwoPort(L, cfRect, mdl.TunerTwoPort(st.TargetPos, 1), cfRect));
  }

  TTunerImage img;
  TTunerState st;
  TUnitTables tables;
  TUnitEvents events;
  TRzWin dev{st, img, tables, events};
  TTunerModel mdl{img, st, dev};
};

double Unitarity(const TSmatrix& S) {
  // |S11|^2 + |S21|^2 - 1, |S12|^2 + |S22|^2 - 1 and S11 conj(S12) + S21 conj(S22).
  const double a = ComplexSqrAbs(S[0]) + ComplexSqrAbs(S[2]) - 1;
  const double b = ComplexSqrAbs(S[1]) + ComplexSqrAbs(S[3]) - 1;
  const complex c = ComplexAdd(ComplexMul(S[0], complex{S[1].re, -S[1].im}),
                               ComplexMul(S[2], complex{S[3].re, -S[3].im}));
  return std::fabs(a) + std::fabs(b) + ComplexAbs(c);
}

}  // namespace

// ---- tuner description keys ---------------------------------------------------------

struct KeyCase {
  const char* text;  // .tns lines
  std::function<void(TTunerImage&, TTunerState&, TTunerModel&)> prepare;
  std::function<void(const TTunerImage&, const TTunerState&, const TTunerModel&)> check;
};

TEST_F(ModelFx, TnsKeysTakeRangesAndFallbacks) {
  auto none = [](TTunerImage&, TTunerState&, TTunerModel&) {};
  auto steps1234 = [](TTunerImage& i, TTunerState&, TTunerModel&) { i.SetMaxSteps(1234); };
  const std::vector<KeyCase> cases = {
      // Fixed fallback for no number and for a value out of range.
      {"MAXSTEPS=abc", steps1234, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MaxSteps(), 5000); }},
      {"MAXSTEPS=5", steps1234, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MaxSteps(), 5000); }},
      // Keys in any letter case; a blank before "=" makes the key unknown.
      {"maxsteps=777", steps1234, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MaxSteps(), 777); }},
      {"MAXSTEPS =777", steps1234, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MaxSteps(), 1234); }},
      // "Current" fallback.
      {"WGA_UM=0", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.WgA_um(), 86360); }},
      {"WGA_UM=xyz", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.WgA_um(), 86360); }},
      {"WGA_UM=72140", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.WgA_um(), 72140); }},
      {"MMPERSTEP=20", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MmPerStep(), 0.005); }},
      {"MMPERSTEP=0,01 ; finer", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MmPerStep(), 0.01); }},
      {"RSTADDIN=2000", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.RstAddIn(), 5); }},
      {"STUBZEROEXT_UM=x", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.StubZeroExt_um(), 0); }},
      {"CELLTYPE=2", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.CellType(), 2); }},
      {"SERNUM=70000", [](auto& i, auto&, auto&) { i.SetSerNum(5); }, [](auto& i, auto&, auto&) { EXPECT_EQ(i.SerNum(), 0); }},
      // Both reference keys set one field.
      {"LCAL_UM=-5000", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.Lref_um(), -5000); }},
      {"LREF_UM=1000\nLCAL_UM=2000", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.Lref_um(), 2000); }},
      // Indexed keys: only whole indices within range.
      {"STUBDIST2=150000", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.StubDist(2), 150000); }},
      {"STUBDIST4=1\nSTUBDISTA=1\nSTUBDIST=1\nSTUBDIST0=1", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.StubDist(1), 132300);
         EXPECT_EQ(i.StubDist(2), 174500);
         EXPECT_EQ(i.StubDist(3), 216700);
       }},
      {"NZERO3=999\nNZERO2=1001", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Nzero(3), 999);
         EXPECT_EQ(i.Nzero(2), 5);  // out of range keeps the current value
       }},
      {"PAR1COEF3_7=1,5", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.Par1Coef(3, 7), 1.5); }},
      {"PAR1COEF37=1.5\nPAR1COEF3_=1.5\nPAR1COEF3_10=1.5", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Par1Coef(3, 7), 0.0);
         EXPECT_EQ(i.Par1Coef(3, 1), 0.0);
       }},
      {"PAR2COEF1_0=1e40", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.Par2Coef(1, 0), 0.0); }},
      {"PAR2NF4=9\nPAR2NF5=10", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Par2Nf(4), 9);
         EXPECT_EQ(i.Par2Nf(5), 0);
       }},
      {"PAR1NH=12", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.Par1Nh(), 0); }},
      // The pole form.
      {"POLEX0_1=2\nPOLEX1_3=2\nPOLEB4_0=-3\nPOLEB5_0=9", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Par1Coef(0, 1), 0.0);
         EXPECT_EQ(i.Par1Coef(1, 3), 2.0);
         EXPECT_EQ(i.Par2Coef(4, 0), -3.0);
         EXPECT_EQ(i.Par2Coef(5, 0), 0.0);
       }},
      {"NHX=3", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Par1Nh(), 3);
         EXPECT_EQ(i.Par1Coef(1, 0), -0.1);  // other rows stay
       }},
      {"NHB=7", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Par2Nh(), 1);
         for (int j = 0; j < 10; ++j) EXPECT_EQ(i.Par2Coef(0, j), 0.0);
         EXPECT_EQ(i.Par2Coef(1, 0), 1.0);
       }},
      {"NFX2=3\nNFB1=4\nNFX5=1", none,
       [](auto& i, auto&, auto&) {
         EXPECT_EQ(i.Par1Nf(2), 3);
         EXPECT_EQ(i.Par2Nf(1), 0);
         EXPECT_EQ(i.Par1Nf(5), 0);
       }},
      // Texts are cut to their fields.
      {"TUMANUF=An extraordinarily long manufacturer name", none,
       [](auto& i, auto&, auto&) { EXPECT_EQ(i.TuManuf(), "An extraordinarily long manufact"); }},
      {"MOTMODEL=Stepper-3000", none, [](auto& i, auto&, auto&) { EXPECT_EQ(i.MotModel(), "Stepper-"); }},
      // Keys of the model window.
      {"MAXINSERT_MM=-20", none, [](auto&, auto&, auto& m) { EXPECT_EQ(m.UserMax_mm, 20.0); }},
      {"MAXINSERT_MM=deep", none, [](auto&, auto&, auto& m) { EXPECT_EQ(m.UserMax_mm, 2.0); }},
      {"MAXMAG_MU=1200", [](auto&, auto&, auto& m) { m.MaxMag_mU = 300; },
       [](auto&, auto&, auto& m) { EXPECT_EQ(m.MaxMag_mU, 1000); }},
      {"MAXMAG_MU=500", none, [](auto&, auto&, auto& m) { EXPECT_EQ(m.MaxMag_mU, 500); }},
      // Search limits: the key's range, and never wrapped by the 16-bit field.
      {"MAXITER=70000\nBREAKUP=100000\nMINSTEP=65536", none,
       [](auto&, auto& s, auto&) {
         EXPECT_EQ(s.MaxIter, 65535);
         EXPECT_EQ(s.Breakup, 65535);
         EXPECT_EQ(s.MinStep, 65535);
       }},
      {"MAXITER=0\nBREAKUP=3\nMINSTEP=x", none,
       [](auto&, auto& s, auto&) {
         EXPECT_EQ(s.MaxIter, 100);
         EXPECT_EQ(s.Breakup, 30);
         EXPECT_EQ(s.MinStep, 2);
       }},
      {"MAXITER=250\nBREAKUP=5\nMINSTEP=1", none,
       [](auto&, auto& s, auto&) {
         EXPECT_EQ(s.MaxIter, 250);
         EXPECT_EQ(s.Breakup, 5);
         EXPECT_EQ(s.MinStep, 1);
       }},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.text);
    img.LoadDefaults();
    st = TTunerState{};
    mdl.UserMax_mm = -1;
    mdl.MaxMag_mU = 1000;
    c.prepare(img, st, mdl);
    Tns(c.text);
    c.check(img, st, mdl);
  }
}

// Lines that carry no key change nothing; a setup section read as tuner text
// applies only its tuner keys.
TEST_F(ModelFx, TnsLineRules) {
  const TTunerImage before = img;
  Tns("");
  Tns("\r\n\n\r");
  Tns(";MAXSTEPS=100\n[MAXSTEPS=100]\nMAXSTEPS 100\n=100\nUNKNOWN=1\n  MAXSTEPS=100");
  EXPECT_EQ(img.Bytes, before.Bytes);
  ReadTnsText(mdl, nullptr, 10);
  EXPECT_EQ(img.Bytes, before.Bytes);

  const std::string section =
      "[Model]\r\nVisible=1\r\nTop=100\r\nTuNick=Lab tuner\r\nMaxSteps=4000 ; reduced\r\n"
      "RhoMag=0.2\rPar2Coef1_1=0.5\nMmPerStep=0.01";  // CR, LF and no final line end
  Tns(section);
  EXPECT_EQ(img.TuNick(), "Lab tuner");
  EXPECT_EQ(img.MaxSteps(), 4000);
  EXPECT_EQ(img.Par2Coef(1, 1), 0.5);
  EXPECT_EQ(img.MmPerStep(), 0.01);
}

TEST(TnsReader, SplitsKeysAndValues) {
  std::vector<std::pair<std::string, std::string>> got;
  const std::string text = "a=1;c\r\nKey = value with blanks ; note\n;x=1\nnoequals\nb==2\r\r\nlast=";
  ForEachTnsLine(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                 [&](const std::string& k, const std::string& v) { got.emplace_back(k, v); });
  const std::vector<std::pair<std::string, std::string>> want = {
      {"a", "1"}, {"Key ", "value with blanks"}, {"b", "=2"}, {"last", ""}};
  EXPECT_EQ(got, want);
}

TEST(TnsReader, SetupFileValuesAreTakenWhole) {
  std::vector<std::pair<std::string, std::string>> got;
  const std::string text =
      "[Model]\r\na=1;c\r\nKey = value; with ; semicolons \n;x=1\nnoequals\n=v\nb==2\r\r\nlast=";
  ForEachTnsLine(
      reinterpret_cast<const uint8_t*>(text.data()), text.size(),
      [&](const std::string& k, const std::string& v) { got.emplace_back(k, v); },
      TnsValues::Whole);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"a", "1;c"}, {"Key ", "value; with ; semicolons"}, {"b", "=2"}, {"last", ""}};
  EXPECT_EQ(got, want);
}

// ---- derived data ------------------------------------------------------------------------

TEST_F(ModelFx, DerivedDataOfTheDefaultTuner) {
  EXPECT_EQ(img.MmPerStepUsed(), 0.005);
  EXPECT_EQ(img.MaxStepsUsed(), 5000);
  EXPECT_DOUBLE_EQ(mdl.UserMax_mm, 25.0);
  EXPECT_EQ(img.ExtraTimeMs(), 0);
  EXPECT_EQ(img.InRateUsed(), 1600);
  EXPECT_EQ(img.RefPlaneClass(), 0);  // the reference plane lies at stub 1
  EXPECT_NEAR(img.SectLen_m(0), 0.0, 1e-12);
  EXPECT_NEAR(img.SectLen_m(1), 0.0422, 1e-12);
  EXPECT_NEAR(img.SectLen_m(2), 0.0422, 1e-12);
  EXPECT_NEAR(img.SectLen_m(3), 0.0433, 1e-12);
  EXPECT_EQ(img.Fnom_Hz(), 2.45e9);
  EXPECT_EQ(img.WgB_mm(), 43.18);
  EXPECT_DOUBLE_EQ(img.AtTolSq(), 0.025 * 0.025);
  EXPECT_DOUBLE_EQ(img.AtHyst_rad(), 5 * kPi / 180);
  // The device object takes the tuner identity.
  EXPECT_EQ(dev.FixPar.Manuf, "ORVELA");
  EXPECT_EQ(dev.FixPar.Nickname, "Ruvex");
  EXPECT_EQ(dev.FixPar.WgA_um, 86360);
  EXPECT_EQ(dev.FixPar.IsCoax, 0);
  EXPECT_NEAR(dev.f_cutoff, 1.7357e9, 1e5);
  EXPECT_EQ(dev.VarPar.FsubstKHz, 2450000);
  EXPECT_EQ(mdl.FreqText, "2.45 GHz");
}

TEST_F(ModelFx, ReferencePlaneClasses) {
  struct C {
    int lref;
    int cls;
    double sect0;
  };
  // D = Ltot - Lref: 260000 - 200000 = 60000 before stub 1; 260000 - 20000 =
  // 240000 behind stub 3; 260000 - 100000 = 160000 between.
  for (const C& c : {C{200000, 0, 0.0723}, C{20000, 1, 0.0233}, C{100000, 2, -0.0567}}) {
    SCOPED_TRACE(c.lref);
    img.SetLref_um(c.lref);
    Derive();
    EXPECT_EQ(img.RefPlaneClass(), c.cls);
    EXPECT_NEAR(img.SectLen_m(0), c.sect0, 1e-12);
  }
}

TEST_F(ModelFx, UsableTravel) {
  st.StubPos = {100, 4500, 3000};
  Tns("MAXINSERT_MM=-20");
  Derive();
  EXPECT_EQ(img.MaxStepsUsed(), 4000);
  EXPECT_NEAR(st.TravelMm, 20.0, 1e-12);
  const TMotPos limited{100, 4000, 3000};
  EXPECT_EQ(st.StubPos, limited);
  EXPECT_EQ(st.TargetPos, limited);

  Tns("MAXINSERT_MM=0");
  Derive();
  EXPECT_EQ(img.MaxStepsUsed(), 5000);
  EXPECT_DOUBLE_EQ(mdl.UserMax_mm, 25.0);

  // More steps than the 16-bit field holds: the count stops at 65535, and
  // positions, signed 16-bit, at 32767.
  Tns("MAXINSERT_MM=1000");
  Derive();
  EXPECT_EQ(img.MaxStepsUsed(), 65535);
  EXPECT_EQ(mdl.MmToSteps(1000.0), 65535);
  mdl.TU_FillFreqPars(2.45e9);
  mdl.TU_AutoTun(Polar(0.5, 40));
  for (int16_t p : st.TargetPos) EXPECT_GE(p, 0);
}

TEST_F(ModelFx, DerivedDataThroughTheHostAndCoaxialCell) {
  RecordingHost host;
  host.freqText = "2.5 G";
  mdl.Host = &host;
  img.SetCellType(2);
  img.SetWgA_um(16000);
  img.SetWgB_um(7000);
  mdl.TU_MdlDerivedData();
  mdl.Host = nullptr;
  EXPECT_EQ(host.enabled, 1);
  EXPECT_EQ(mdl.f_Hz, 2.5e9);
  EXPECT_EQ(host.shown, "2.5 GHz");
  EXPECT_EQ(dev.FixPar.IsCoax, 1);
  EXPECT_EQ(dev.f_cutoff, 0.0);
  EXPECT_NEAR(img.CoaxZ0(), std::log(16000.0 / 7000.0) * 59.9584916, 1e-12);
}

TEST_F(ModelFx, CitajFreReadsUnitsAndKeepsNearNominal) {
  struct C {
    const char* text;
    double want;
  };
  const double old = 2.41e9;
  for (const C& c : {C{"2450", 2.45e9}, C{"2.45 GHz", 2.45e9}, C{"2,46G", 2.46e9},
                     C{"2420000 kHz", 2.42e9}, C{"2.5e3", 2.5e9}, C{" 2470 MHz ", 2.47e9},
                     C{"2440000000 Hz", 2.44e9}, C{"2440000000h", 2.44e9},
                     C{"3 GHz", 2.45e9}, C{"1000", 2.45e9},  // outside 0.9..1.1 x nominal
                     C{"abc", old}, C{"", old}, C{"2.45 X", old}, C{"2.45 GHzz", old}}) {
    SCOPED_TRACE(c.text);
    mdl.f_Hz = old;
    mdl.CitajFre(c.text);
    EXPECT_DOUBLE_EQ(mdl.f_Hz, c.want);
  }
}

// ---- two-ports ---------------------------------------------------------------------------

// One stub is a lossless reciprocal two-port at every insertion and
// frequency; the whole chain is one as well.
TEST_F(ModelFx, StubAndTunerAreLosslessAndReciprocal) {
  for (double f : {2.40e9, 2.45e9, 2.50e9}) {
    mdl.TU_FillFreqPars(f);
    for (int steps = 0; steps <= 5000; steps += 250) {
      const TSmatrix S = mdl.StubTwoPort(steps, true);
      ASSERT_LT(Unitarity(S), 1e-12) << f << " " << steps;
      EXPECT_EQ(S[1].re, S[2].re);
      EXPECT_EQ(S[1].im, S[2].im);
    }
    for (const TMotPos& p : {TMotPos{0, 0, 0}, TMotPos{5000, 0, 2500}, TMotPos{1234, 4321, 999}}) {
      for (int ending = 0; ending <= 2; ++ending) {
        const TSmatrix S = mdl.TunerTwoPort(p, ending);
        ASSERT_LT(Unitarity(S), 1e-12);
        EXPECT_NEAR(S[1].re, S[2].re, 1e-15);
        EXPECT_NEAR(S[1].im, S[2].im, 1e-15);
      }
    }
  }
}

// The stub model is physically sensible: capacitive, rising with insertion
// and frequency, strong enough near full travel.
TEST_F(ModelFx, StubReflectionGrowsWithInsertionAndFrequency) {
  mdl.TU_FillFreqPars(2.45e9);
  double last = -1;
  for (int steps = 0; steps <= 5000; steps += 500) {
    const double m = ComplexAbs(mdl.StubTwoPort(steps, true)[0]);
    EXPECT_GT(m, last);
    last = m;
  }
  EXPECT_LT(ComplexAbs(mdl.StubTwoPort(0, true)[0]), 0.02);
  EXPECT_GT(last, 0.9);
  const double at245 = ComplexAbs(mdl.StubTwoPort(2500, true)[0]);
  mdl.TU_FillFreqPars(2.50e9);
  EXPECT_GT(ComplexAbs(mdl.StubTwoPort(2500, true)[0]), at245);
  EXPECT_DOUBLE_EQ(img.FreqDev_pct(), (2.50 / 2.45 - 1) * 100);
}

// A coaxial cell: the stub at zero insertion is computed with this
// frequency's coaxial terms, in the first call already.
TEST_F(ModelFx, CoaxialTermsComeBeforeTheStubAtZero) {
  img.SetCellType(2);
  img.SetWgA_um(16000);
  img.SetWgB_um(7000);
  Derive();
  TTunerImage fresh = img;  // no coaxial terms computed yet
  TTunerModel m2(fresh, st, dev);
  ASSERT_EQ(fresh.Omega(), 0.0);
  m2.TU_FillFreqPars(2.45e9);
  EXPECT_DOUBLE_EQ(fresh.Omega(), 2 * kPi * 2.45e9);
  const TSmatrix zero = fresh.StubZeroS();
  const TSmatrix now = m2.StubTwoPort(0.0, false);
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(std::isfinite(zero[k].re) && std::isfinite(zero[k].im));
    EXPECT_DOUBLE_EQ(zero[k].re, now[k].re);
    EXPECT_DOUBLE_EQ(zero[k].im, now[k].im);
  }
}

// A damaged table (highest power and degrees beyond the ten rows and
// columns) is evaluated within the table.
TEST_F(ModelFx, DamagedCoefficientTableStaysInside) {
  img.SetPolyNh(2, 200);
  for (int i = 0; i < 10; ++i) img.SetPolyNf(2, i, 15);
  img.SetPolyNf(2, 1, 1);
  mdl.TU_FillFreqPars(2.45e9);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(img.Par2Val(i), i == 1 ? 1.0 : 0.0) << i;
  EXPECT_EQ(img.Par1Val(1), -0.1);
  EXPECT_LT(Unitarity(mdl.StubTwoPort(1000, true)), 1e-12);
}

// ---- autotune --------------------------------------------------------------------------

// Loads over most of the unit disc are matched at the band edges and the
// centre (hysteresis off: the pair follows the load alone). Only narrow
// slivers at the boundary between the two pairs' halves stay mismatched.
TEST_F(ModelFx, AutotuneMatchesLoadsAcrossTheDisc) {
  st.AtHyst = 0;
  mdl.DerivedAt();
  for (double f : {2.40e9, 2.45e9, 2.50e9}) {
    mdl.TU_FillFreqPars(f);
    for (double mag : {0.05, 0.2, 0.4, 0.6, 0.8, 0.9}) {
      int matched = 0, loads = 0;
      double worst = 0;
      for (int deg = 0; deg < 360; deg += 5) {
        const complex L = Polar(mag, deg);
        mdl.TU_AutoTun(L);
        const double r = Residual(L);
        ++loads;
        if (r < 0.02) ++matched;
        worst = std::max(worst, r);
        for (int16_t p : st.TargetPos) {
          ASSERT_GE(p, 0);
          ASSERT_LE(p, 5000);
        }
      }
      SCOPED_TRACE(testing::Message() << f << " Hz, |rho| " << mag << ": " << matched << " of "
                                      << loads << ", worst " << worst);
      if (mag <= 0.2) {
        EXPECT_EQ(matched, loads);
      }
      EXPECT_GE(matched, loads - 3);
      EXPECT_LT(worst, 0.15);
    }
  }
}

// Stubs 2+3 with a clearly reflecting stub 1 at zero insertion: the match
// takes the real source reflection behind stub 1 (matching against the
// load that de-embeds a matched input would leave about 0.1 here).
TEST_F(ModelFx, AutotuneOnStubs23AllowsForStub1AtZero) {
  img.SetPolyCoef(2, 0, 0, 0.1);  // stub at zero: |S11| about 0.05
  Derive();
  mdl.TU_FillFreqPars(2.45e9);
  for (int deg = 130; deg <= 250; deg += 20) {
    const complex L = Polar(0.3, deg);
    img.AtPairSel = 1;
    mdl.SearchStubPair(ReflectionThroughTwoPort(L, cfRect, img.LineS(3), cfRect));
    EXPECT_EQ(st.TargetPos[0], 0);
    EXPECT_LT(Residual(L), 0.01) << deg;
  }
}

TEST_F(ModelFx, LoadMagnitudeIsLimited) {
  st.AtHyst = 0;
  mdl.TU_FillFreqPars(2.45e9);
  mdl.TU_AutoTun(Polar(1.0, 60));
  const TMotPos full = st.TargetPos;
  mdl.TU_AutoTun(Polar(0.99995, 60));
  EXPECT_EQ(st.TargetPos, full);

  mdl.MaxMag_mU = 500;
  mdl.TU_AutoTun(Polar(0.9, 200));
  const TMotPos limited = st.TargetPos;
  mdl.TU_AutoTun(Polar(0.5, 200));
  EXPECT_EQ(st.TargetPos, limited);
  EXPECT_LT(Residual(Polar(0.5, 200)), 0.02);
}

// The round limit ends the fine search at once when it is 0 or 1: a load off
// the coarse grid is then matched worse than after 100 rounds.
TEST_F(ModelFx, RoundLimitEndsTheSearch) {
  st.AtHyst = 0;
  mdl.TU_FillFreqPars(2.45e9);
  for (const complex L : {Polar(0.7, 100), Polar(0.45, 200), Polar(0.8, 320)}) {
    SCOPED_TRACE(testing::Message() << L.re << " " << L.im);
    auto Run = [&](uint16_t maxIter) {
      st.MaxIter = maxIter;
      st.TargetPos = {1, 2, 3};
      mdl.TU_AutoTun(L);
      return st.TargetPos;
    };
    const TMotPos r0 = Run(0);
    const TMotPos r1 = Run(1);
    EXPECT_EQ(r0, r1);
    const double oneRound = Residual(L);
    Run(100);
    const double manyRounds = Residual(L);
    EXPECT_LT(manyRounds, oneRound / 2);
    EXPECT_LT(manyRounds, 0.02);
  }
}

// A load that the pair matches exactly at a coarse grid point: the fine
// search keeps the point it chose there instead of stepping on to the trial
// point beside it. 25 divisions of the 25 mm travel put the grid on whole
// multiples of 200 steps.
TEST_F(ModelFx, FineSearchStaysAtTheChosenPoint) {
  st.Breakup = 25;
  mdl.TU_FillFreqPars(2.45e9);
  for (const TMotPos& at : {TMotPos{1200, 1800, 0}, TMotPos{2400, 600, 0}, TMotPos{3000, 3000, 0},
                            TMotPos{0, 1400, 2200}, TMotPos{0, 800, 3600}}) {
    SCOPED_TRACE(testing::Message() << at[0] << " " << at[1] << " " << at[2]);
    const complex L = ReflectionDeembed(ComplexZero, cfRect, mdl.TunerTwoPort(at, 1), cfRect);
    ASSERT_LT(ComplexAbs(L), 0.99);
    img.AtPairSel = at[0] == 0 ? 1 : 0;
    st.TargetPos = {1, 2, 3};
    mdl.SearchStubPair(ReflectionThroughTwoPort(L, cfRect, img.LineS(3), cfRect));
    EXPECT_EQ(st.TargetPos, at);
    EXPECT_LT(Residual(L), 1e-6);
  }
}

// A coarse grid of any size works (0 divisions are taken as 1, above 50 as 50).
TEST_F(ModelFx, GridDivisionsAreLimited) {
  st.AtHyst = 0;
  mdl.TU_FillFreqPars(2.45e9);
  const complex L = Polar(0.6, 250);
  for (uint16_t breakup : {0, 1, 50, 200, 65535}) {
    SCOPED_TRACE(breakup);
    st.Breakup = breakup;
    mdl.TU_AutoTun(L);
    EXPECT_LT(Residual(L), 0.03);
  }
  st.Breakup = 50;
  mdl.TU_AutoTun(L);
  const TMotPos at50 = st.TargetPos;
  st.Breakup = 200;
  mdl.TU_AutoTun(L);
  EXPECT_EQ(st.TargetPos, at50);
}

// A model that computes no number (a damaged table) leaves the search at its
// start point, without running away or hanging.
TEST_F(ModelFx, SearchWithoutFiniteCandidatesKeepsItsStart) {
  img.SetPolyCoef(2, 1, 0, std::numeric_limits<double>::quiet_NaN());
  mdl.TU_FillFreqPars(2.45e9);
  st.TargetPos = {111, 222, 333};
  mdl.TU_AutoTun(Polar(0.5, 30));
  const TMotPos start{0, 0, 0};
  EXPECT_EQ(st.TargetPos, start);
}

TEST_F(ModelFx, SearchMismatchReachesTheTarget) {
  st.AtHyst = 0;
  mdl.TU_FillFreqPars(2.45e9);
  const complex L = Polar(0.3, 45);
  const complex G = ReflectionThroughTwoPort(L, cfRect, img.LineS(3), cfRect);

  // Target 0 with a tolerance: the spare stub stays at 0.
  st.AtTarget = 0;
  st.AtToler = 25;
  mdl.TU_AutoTun(L);
  const int spare = img.AtPairSel == 1 ? 0 : 2;
  EXPECT_EQ(st.TargetPos[spare], 0);

  // A mismatch target is reached within the tolerance.
  st.AtTarget = 400;
  st.AtToler = 20;
  mdl.TU_AutoTun(L);
  const double m = ComplexAbs(ReflectionThroughTwoPort(G, cfRect, mdl.TunerTwoPort(st.TargetPos, 0), cfRect));
  EXPECT_NEAR(m, 0.4, 0.02 + 0.005);
  EXPECT_GT(st.TargetPos[spare], 0);
}

// Near the boundary between the pairs' sectors the previous pair stays;
// far from it the load decides.
TEST_F(ModelFx, PairHysteresis) {
  mdl.TU_FillFreqPars(2.45e9);
  const double mag = 0.6;
  auto Sel = [&](double deg, uint8_t previous) {
    img.AtPairSel = previous;
    return mdl.SelectStubPair(ReflectionThroughTwoPort(Polar(mag, deg), cfRect, img.LineS(3), cfRect));
  };
  // Find a boundary with the hysteresis off.
  st.AtHyst = 0;
  mdl.DerivedAt();
  double boundary = -1;
  for (double deg = 0; deg < 360; deg += 0.5)
    if (Sel(deg, 0) != Sel(deg + 0.5, 0)) {
      boundary = deg;
      break;
    }
  ASSERT_GE(boundary, 0);
  const uint8_t below = Sel(boundary, 0), above = Sel(boundary + 0.5, 0);
  st.AtHyst = 5;
  mdl.DerivedAt();
  // 5 degrees are 0.087 in reflection units: about 8 degrees of phase at 0.6.
  for (double d : {-2.0, 0.0, 0.5, 2.5}) {
    EXPECT_EQ(Sel(boundary + d, 0), 0) << d;
    EXPECT_EQ(Sel(boundary + d, 1), 1) << d;
  }
  EXPECT_EQ(Sel(boundary - 30, 1 - below), below);
  EXPECT_EQ(Sel(boundary + 30, 1 - above), above);
}

// ---- autotune steps of the simulated measurement ----------------------------------------------

TEST_F(ModelFx, AutotuneStepBurstAndSkipping) {
  mdl.TU_FillFreqPars(2.45e9);
  int tunes = 0;
  QObject listener;
  QObject::connect(&events, &TUnitEvents::MotorPositionsChanged, &listener, [&] { ++tunes; });
  st.AtActive = 1;
  st.AtSkip = 1;
  st.AtToler = 25;
  const complex L = Polar(0.5, 200);
  const complex far{0.5, 0}, near{0.01, 0};
  struct Step {
    complex rin;
    bool tunes;
    uint16_t skipAfter;
  };
  const std::vector<Step> steps = {
      {far, false, 1},   // skipped: the counter starts at 0
      {far, true, 1},    // out of tolerance: tune, burst 1
      {near, true, 1},   // within: the burst goes on (2)
      {near, true, 1},   // (3)
      {near, false, 0},  // burst over: stop and reset the skip counter
      {near, false, 1},  // skipped
      {near, false, 0},  // still within: no tune
      {far, false, 1},   // skipped
      {far, true, 1},    // out of tolerance again
  };
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(k);
    const int before = tunes;
    mdl.ModelAutotuneStep(steps[k].rin, L, 1);
    EXPECT_EQ(tunes - before, steps[k].tunes ? 1 : 0);
    EXPECT_EQ(img.AtSkipCount(), steps[k].skipAfter);
  }
  // A tune moves the stubs to the targets.
  EXPECT_EQ(st.StubPos, st.TargetPos);
  EXPECT_LT(Residual(L), 0.02);
}

TEST_F(ModelFx, SingleTuneAndUncertainty) {
  mdl.TU_FillFreqPars(2.45e9);
  std::vector<double> times;
  int tunes = 0;
  QObject listener;
  QObject::connect(&events, &TUnitEvents::TuneTimeMeasured, &listener,
                   [&](double t) { times.push_back(t); });
  QObject::connect(&events, &TUnitEvents::MotorPositionsChanged, &listener, [&] { ++tunes; });
  RecordingHost host;
  mdl.Host = &host;
  mdl.Runcert = 0.01;
  st.AtActive = 0;
  mdl.ModelAutotuneStep(complex{0.5, 0}, Polar(0.5, 10), 4);
  EXPECT_EQ(tunes, 0);  // autotune off, no single tune
  EXPECT_EQ(host.radius, 0.01);
  EXPECT_EQ(host.avg, 4);

  mdl.Btune1 = true;
  mdl.WasTune1Click = true;
  mdl.TuStartPos = st.StubPos;
  mdl.ModelAutotuneStep(complex{0.5, 0}, Polar(0.5, 10), 4);
  EXPECT_EQ(tunes, 1);
  EXPECT_FALSE(mdl.Btune1);
  EXPECT_FALSE(mdl.WasTune1Click);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_DOUBLE_EQ(times[0], mdl.ComputeTuneTime(mdl.TuStartPos, st.StubPos));
  EXPECT_GT(times[0], 0.0);

  img.SetTunerPresent(0);
  mdl.Btune1 = true;
  mdl.ModelAutotuneStep(complex{0.5, 0}, Polar(0.5, 10), 4);
  EXPECT_EQ(tunes, 1);
  EXPECT_TRUE(mdl.Btune1);
  mdl.Host = nullptr;
}

TEST_F(ModelFx, ComputeTuneTime) {
  img.SetInRateUsed(1000);
  img.SetOutRateUsed(500);
  struct C {
    TMotPos from, to;
    double want;
  };
  for (const C& c : {C{{200, 100, 0}, {100, 200, 0}, 0.1},  // tie: motor 1 (in) decides
                     C{{0, 0, 0}, {0, 0, 200}, 0.4},        // out
                     C{{0, 300, 0}, {50, 0, 0}, 0.3},        // largest move decides
                     C{{7, 8, 9}, {7, 8, 9}, 0.0}}) {
    EXPECT_DOUBLE_EQ(mdl.ComputeTuneTime(c.from, c.to), c.want);
  }
  img.SetOutRateUsed(0);
  EXPECT_EQ(mdl.ComputeTuneTime({0, 0, 0}, {0, 0, 200}), 0.0);
}

// ---- rho chart areas ----------------------------------------------------------------------------

TEST_F(ModelFx, RhoAreaNoneOnlyFillsFrequencyData) {
  TRhoArea rar;
  for (auto& pair : rar) pair.fill(QPoint(12345, -12345));
  const TRhoArea before = rar;
  mdl.GetRhoArea(2.40e9, 0, 0, rar);
  EXPECT_EQ(rar, before);
  EXPECT_NEAR(img.LambdaG_m(), GuideWavelength(dev.f_cutoff, 2.40e9), 1e-15);
}

TEST_F(ModelFx, RhoAreasLieWithinTheDisc) {
  st.StubPos = {10, 20, 30};
  for (TAreaTyp typ : {1, 2}) {
    for (TRarPlane plane = 0; plane <= 4; ++plane) {
      SCOPED_TRACE(testing::Message() << int(typ) << " " << int(plane));
      TRhoArea rar;
      for (auto& pair : rar) pair.fill(QPoint(99999, 99999));
      mdl.GetRhoArea(2.45e9, typ, plane, rar);
      for (const auto& pair : rar)
        for (const QPoint& p : pair) ASSERT_LE(std::hypot(p.x(), p.y()), 30000.5);
      // The pair's boundary starts and ends at the all-zero tuner.
      EXPECT_EQ(rar[0][0], rar[0][99]);
      EXPECT_EQ(rar[0][0], rar[1][0]);
      // It reaches out to strong reflections.
      double far = 0;
      for (const QPoint& p : rar[1]) far = std::max(far, std::hypot(p.x(), p.y()));
      EXPECT_GT(far, 25000);
    }
  }
  const TMotPos kept{10, 20, 30};
  EXPECT_EQ(st.StubPos, kept);
  // Realisable inputs on the plane of stub 1: S11 of the chain itself.
  TRhoArea rar;
  mdl.GetRhoArea(2.45e9, 1, 2, rar);
  const TSmatrix S = mdl.TunerTwoPort({0, 0, 0}, 0);
  EXPECT_EQ(rar[0][0], QPoint(RoundLimited(S[0].re * 30000, 32767), RoundLimited(S[0].im * 30000, 32767)));
}

// Matchable loads: limited to the largest magnitude to be tuned.
TEST_F(ModelFx, MatchableAreaIsLimitedToMaxMag) {
  mdl.MaxMag_mU = 400;
  TRhoArea rar;
  mdl.GetRhoArea(2.45e9, 2, 0, rar);
  for (const auto& pair : rar)
    for (const QPoint& p : pair) ASSERT_LE(std::hypot(p.x(), p.y()), 12001.0);
}
