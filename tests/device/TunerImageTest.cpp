#include "device/TunerImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/BuildKind.h"

namespace {

std::vector<uint8_t> Le(uint64_t v, size_t width) {
  std::vector<uint8_t> b(width);
  for (size_t k = 0; k < width; ++k) b[k] = static_cast<uint8_t>(v >> (8 * k));
  return b;
}
std::vector<uint8_t> LeDouble(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return Le(u, 8);
}

struct FieldCase {
  const char* name;
  size_t offset;
  std::function<void(TTunerImage&)> write;
  std::vector<uint8_t> bytes;  // expected at offset, everything else zero
};

}  // namespace

// Every field lands at its offset with its width, little-endian, and touches
// no other byte.
TEST(TunerImage, FieldsAtTheirOffsets) {
  const double d = 1.25e-3;
  const std::vector<uint8_t> str3 = {3, 'a', 'b', 'c'};
  const std::vector<FieldCase> cases = {
      {"TuManuf", 0, [](TTunerImage& i) { i.SetTuManuf("abc"); }, str3},
      {"TuNick", 33, [](TTunerImage& i) { i.SetTuNick("abc"); }, str3},
      {"TuModel", 66, [](TTunerImage& i) { i.SetTuModel("abc"); }, str3},
      {"TuIntMdl", 99, [](TTunerImage& i) { i.SetTuIntMdl("abc"); }, str3},
      {"ModelNo", 132, [](TTunerImage& i) { i.SetModelNo(0xA5); }, Le(0xA5, 1)},
      {"ModifNo", 133, [](TTunerImage& i) { i.SetModifNo(0x5A); }, Le(0x5A, 1)},
      {"SerNum", 134, [](TTunerImage& i) { i.SetSerNum(0xBEEF); }, Le(0xBEEF, 2)},
      {"WgA_um", 136, [](TTunerImage& i) { i.SetWgA_um(0x01020304); }, Le(0x01020304, 4)},
      {"WgB_um", 140, [](TTunerImage& i) { i.SetWgB_um(-2); }, Le(0xFFFFFFFE, 4)},
      {"FnominKHz", 144, [](TTunerImage& i) { i.SetFnominKHz(2450000); }, Le(2450000, 4)},
      {"CellType", 148, [](TTunerImage& i) { i.SetCellType(2); }, Le(2, 1)},
      {"Ltot_um", 152, [](TTunerImage& i) { i.SetLtot_um(260000); }, Le(260000, 4)},
      {"Lref_um", 156, [](TTunerImage& i) { i.SetLref_um(127700); }, Le(127700, 4)},
      {"StubDist1", 160, [](TTunerImage& i) { i.SetStubDist(1, 7); }, Le(7, 4)},
      {"StubDist3", 168, [](TTunerImage& i) { i.SetStubDist(3, 9); }, Le(9, 4)},
      {"MmPerStepUsed", 172, [d](TTunerImage& i) { i.SetMmPerStepUsed(d); }, LeDouble(d)},
      {"MaxStepsUsed", 180, [](TTunerImage& i) { i.SetMaxStepsUsed(0x1234); }, Le(0x1234, 2)},
      {"MaxRstStepsUsed", 182, [](TTunerImage& i) { i.SetMaxRstStepsUsed(3); }, Le(3, 2)},
      {"InRateUsed", 184, [](TTunerImage& i) { i.SetInRateUsed(4); }, Le(4, 2)},
      {"OutRateUsed", 186, [](TTunerImage& i) { i.SetOutRateUsed(5); }, Le(5, 2)},
      {"ExtraTimeMs", 188, [](TTunerImage& i) { i.SetExtraTimeMs(1000); }, Le(1000, 4)},
      {"TunerPresent", 192, [](TTunerImage& i) { i.SetTunerPresent(1); }, Le(1, 1)},
      {"MotManuf", 193, [](TTunerImage& i) { i.SetMotManuf("abc"); }, str3},
      {"MotModel", 202, [](TTunerImage& i) { i.SetMotModel("abc"); }, str3},
      {"MaxSteps", 215, [](TTunerImage& i) { i.SetMaxSteps(5000); }, Le(5000, 2)},
      {"MmPerStep", 217, [d](TTunerImage& i) { i.SetMmPerStep(d); }, LeDouble(d)},
      {"MaxRstSteps", 225, [](TTunerImage& i) { i.SetMaxRstSteps(6000); }, Le(6000, 2)},
      {"InRate", 227, [](TTunerImage& i) { i.SetInRate(1600); }, Le(1600, 2)},
      {"OutRate", 229, [](TTunerImage& i) { i.SetOutRate(1601); }, Le(1601, 2)},
      {"Ramp", 231, [](TTunerImage& i) { i.SetRamp(1); }, Le(1, 2)},
      {"MinRate", 233, [](TTunerImage& i) { i.SetMinRate(10); }, Le(10, 2)},
      {"Nzero1", 235, [](TTunerImage& i) { i.SetNzero(1, 11); }, Le(11, 2)},
      {"Nzero3", 239, [](TTunerImage& i) { i.SetNzero(3, 13); }, Le(13, 2)},
      {"RstAddIn", 241, [](TTunerImage& i) { i.SetRstAddIn(50); }, Le(50, 2)},
      {"RstAddOut", 243, [](TTunerImage& i) { i.SetRstAddOut(51); }, Le(51, 2)},
      {"RstRate", 245, [](TTunerImage& i) { i.SetRstRate(800); }, Le(800, 2)},
      {"StubDia_um", 247, [](TTunerImage& i) { i.SetStubDia_um(20000); }, Le(20000, 4)},
      {"StubRe_um", 251, [](TTunerImage& i) { i.SetStubRe_um(7000); }, Le(7000, 4)},
      {"StubZeroExt_um", 255, [](TTunerImage& i) { i.SetStubZeroExt_um(2300); }, Le(2300, 4)},
      {"StubChokeInfo", 259, [](TTunerImage& i) { i.SetStubChokeInfo("abc"); }, str3},
      {"ShortWgA_um", 759, [](TTunerImage& i) { i.SetShortWgA_um(1); }, Le(1, 4)},
      {"ShortWgB_um", 763, [](TTunerImage& i) { i.SetShortWgB_um(2); }, Le(2, 4)},
      {"Ls_pH", 767, [](TTunerImage& i) { i.SetLs_pH(2820); }, Le(2820, 4)},
      {"AddInfo", 771, [](TTunerImage& i) { i.SetAddInfo("abc"); }, str3},
      {"Par1Nh", 1271, [](TTunerImage& i) { i.SetPolyNh(1, 4); }, Le(4, 1)},
      {"Par1Nf9", 1281, [](TTunerImage& i) { i.SetPolyNf(1, 9, 3); }, Le(3, 1)},
      {"Par1Coef0_0", 1282, [d](TTunerImage& i) { i.SetPolyCoef(1, 0, 0, d); }, LeDouble(d)},
      {"Par1Coef3_7", 1282 + 240 + 56, [d](TTunerImage& i) { i.SetPolyCoef(1, 3, 7, d); }, LeDouble(d)},
      {"Par1Coef9_9", 2074, [d](TTunerImage& i) { i.SetPolyCoef(1, 9, 9, d); }, LeDouble(d)},
      {"Par2Nh", 2082, [](TTunerImage& i) { i.SetPolyNh(2, 4); }, Le(4, 1)},
      {"Par2Nf0", 2083, [](TTunerImage& i) { i.SetPolyNf(2, 0, 2); }, Le(2, 1)},
      {"Par2Coef2_5", 2093 + 160 + 40, [d](TTunerImage& i) { i.SetPolyCoef(2, 2, 5, d); }, LeDouble(d)},
      {"Par2Coef9_9", 2885, [d](TTunerImage& i) { i.SetPolyCoef(2, 9, 9, d); }, LeDouble(d)},
      {"Fnom_Hz", 2893, [d](TTunerImage& i) { i.SetFnom_Hz(d); }, LeDouble(d)},
      {"WgB_mm", 2901, [d](TTunerImage& i) { i.SetWgB_mm(d); }, LeDouble(d)},
      {"AtTolSq", 2909, [d](TTunerImage& i) { i.SetAtTolSq(d); }, LeDouble(d)},
      {"AtHyst_rad", 2917, [d](TTunerImage& i) { i.SetAtHyst_rad(d); }, LeDouble(d)},
      {"RefPlaneClass", 2925, [](TTunerImage& i) { i.SetRefPlaneClass(2); }, Le(2, 1)},
      {"SectLen_m0", 2926, [d](TTunerImage& i) { i.SetSectLen_m(0, d); }, LeDouble(d)},
      {"SectLen_m3", 2950, [d](TTunerImage& i) { i.SetSectLen_m(3, d); }, LeDouble(d)},
      {"CoaxZ0", 2958, [d](TTunerImage& i) { i.SetCoaxZ0(d); }, LeDouble(d)},
      {"ShortCoef", 2966, [d](TTunerImage& i) { i.SetShortCoef(d); }, LeDouble(d)},
      {"FreqDev_pct", 2974, [d](TTunerImage& i) { i.SetFreqDev_pct(d); }, LeDouble(d)},
      {"LambdaG_m", 2982, [d](TTunerImage& i) { i.SetLambdaG_m(d); }, LeDouble(d)},
      {"Par1Val0", 2990, [d](TTunerImage& i) { i.SetParVal(1, 0, d); }, LeDouble(d)},
      {"Par1Val9", 3062, [d](TTunerImage& i) { i.SetParVal(1, 9, d); }, LeDouble(d)},
      {"Par2Val0", 3070, [d](TTunerImage& i) { i.SetParVal(2, 0, d); }, LeDouble(d)},
      {"Theta_rad0", 3150, [d](TTunerImage& i) { i.SetTheta_rad(0, d); }, LeDouble(d)},
      {"Theta_rad3", 3174, [d](TTunerImage& i) { i.SetTheta_rad(3, d); }, LeDouble(d)},
      {"RefTwoPort.S11re", 3182,
       [d](TTunerImage& i) { TSmatrix s{}; s[0].re = d; i.SetRefTwoPort(s); }, LeDouble(d)},
      {"RefTwoPort.S22im", 3182 + 56,
       [d](TTunerImage& i) { TSmatrix s{}; s[3].im = d; i.SetRefTwoPort(s); }, LeDouble(d)},
      {"StubZeroS.S21re", 3246 + 32,
       [d](TTunerImage& i) { TSmatrix s{}; s[2].re = d; i.SetStubZeroS(s); }, LeDouble(d)},
      {"LineS0.S11re", 3310,
       [d](TTunerImage& i) { TSmatrix s{}; s[0].re = d; i.SetLineS(0, s); }, LeDouble(d)},
      {"LineS3.S22im", 3310 + 192 + 56,
       [d](TTunerImage& i) { TSmatrix s{}; s[3].im = d; i.SetLineS(3, s); }, LeDouble(d)},
      {"StubZeroPhase", 3566, [d](TTunerImage& i) { i.SetStubZeroPhase(d); }, LeDouble(d)},
      {"Omega", 3574, [d](TTunerImage& i) { i.SetOmega(d); }, LeDouble(d)},
      {"LambdaShort_m", 3582, [d](TTunerImage& i) { i.SetLambdaShort_m(d); }, LeDouble(d)},
      {"ShortReact", 3590, [d](TTunerImage& i) { i.SetShortReact(d); }, LeDouble(d)},
      {"AtSkipCount", 3598, [](TTunerImage& i) { i.SetAtSkipCount(0xCAFE); }, Le(0xCAFE, 2)},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTunerImage img;
    c.write(img);
    ASSERT_LE(c.offset + c.bytes.size(), kTunerImageSize);
    for (size_t k = 0; k < kTunerImageSize; ++k) {
      const bool inField = k >= c.offset && k < c.offset + c.bytes.size();
      const uint8_t want = inField ? c.bytes[k - c.offset] : 0;
      ASSERT_EQ(img.Bytes[k], want) << "byte " << k;
    }
  }
}

// The image is 3600 bytes and the loading blocks tile it without a gap.
TEST(TunerImage, BlocksTileTheImage) {
  using namespace TunOfs;
  EXPECT_EQ(sizeof(TTunerImage::Bytes), 3600u);
  EXPECT_EQ(kTunerImageSize, 3600u);
  const size_t blocks[][2] = {{IdentityBlock, IdentitySize}, {DerivedABlock, DerivedASize},
                              {MotorBlock, MotorSize},       {WgStubBlock, WgStubSize},
                              {CoaxBlock, CoaxSize},         {Poly1, PolySize},
                              {Poly2, PolySize},             {DerivedBBlock, DerivedBSize}};
  size_t next = 0;
  for (const auto& b : blocks) {
    EXPECT_EQ(b[0], next);
    next = b[0] + b[1];
  }
  EXPECT_EQ(next, kTunerImageSize);
  EXPECT_EQ(AtSkipCount + 2, kTunerImageSize);
}

// Reading back what was written, including the typed composite values.
TEST(TunerImage, ValuesRoundTrip) {
  TTunerImage img;
  img.SetI32(TunOfs::Lref_um, -10000000);
  EXPECT_EQ(img.Lref_um(), -10000000);
  img.SetMmPerStep(0.005);
  EXPECT_EQ(img.MmPerStep(), 0.005);
  const TSmatrix s{complex{1, 2}, complex{3, 4}, complex{5, 6}, complex{-7, -8}};
  img.SetLineS(2, s);
  const TSmatrix r = img.LineS(2);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r[k].re, s[k].re);
    EXPECT_EQ(r[k].im, s[k].im);
  }
  img.SetPolyCoef(2, 9, 9, -1e39);
  EXPECT_EQ(img.Par2Coef(9, 9), -1e39);
}

// Short strings: a text longer than the field is cut; a damaged length byte
// larger than the field reads as the whole field, never beyond it.
TEST(TunerImage, ShortStringsStayInTheirField) {
  TTunerImage img;
  img.SetMotManuf("ABCDEFGHIJK");
  EXPECT_EQ(img.MotManuf(), "ABCDEFGH");
  EXPECT_EQ(img.Bytes[TunOfs::MotManuf], 8);
  EXPECT_EQ(img.Bytes[TunOfs::MotModel], 0);  // the next field is untouched

  img.SetTuNick(std::string(40, 'x'));
  EXPECT_EQ(img.TuNick(), std::string(32, 'x'));

  img.Bytes[TunOfs::TuModel] = 200;
  EXPECT_EQ(img.TuModel().size(), 32u);

  // Rewriting a shorter text leaves no remains of the longer one.
  img.SetTuNick("ab");
  EXPECT_EQ(img.TuNick(), "ab");
  EXPECT_EQ(img.Bytes[TunOfs::TuNick + 3], 0);
}

// The start-up image.
TEST(TunerImage, StartUpValues) {
  TTunerImage img;
  img.LoadDefaults();
  EXPECT_EQ(img.TuManuf(), "ORVELA");
  EXPECT_EQ(img.TuNick(), "Ruvex");
  EXPECT_EQ(img.TuModel().size(), 4u);
  EXPECT_EQ(img.TuIntMdl(), img.TuModel());
  EXPECT_EQ(img.ModelNo(), 1);
  EXPECT_EQ(img.ModifNo(), 8);
  EXPECT_EQ(img.SerNum(), 0);
  EXPECT_EQ(img.WgA_um(), 86360);
  EXPECT_EQ(img.WgB_um(), 43180);
  EXPECT_EQ(img.FnominKHz(), 2450000);
  EXPECT_EQ(img.CellType(), 1);
  EXPECT_EQ(img.Bytes[149], 2);
  EXPECT_EQ(img.Bytes[150], 0);
  EXPECT_EQ(img.Bytes[151], 0);
  EXPECT_EQ(img.Ltot_um(), 260000);
  EXPECT_EQ(img.Lref_um(), 127700);
  EXPECT_EQ(img.StubDist(1), 132300);
  EXPECT_EQ(img.StubDist(2), 174500);
  EXPECT_EQ(img.StubDist(3), 216700);
  EXPECT_EQ(img.ExtraTimeMs(), 1000);
  EXPECT_EQ(img.MotManuf(), "NONE");
  EXPECT_EQ(img.MotModel(), "NONAME");
  EXPECT_EQ(img.MaxSteps(), 5000);
  EXPECT_EQ(img.MmPerStep(), 0.005);
  EXPECT_EQ(img.MaxRstSteps(), 6000);
  EXPECT_EQ(img.InRate(), 1600);
  EXPECT_EQ(img.OutRate(), 1600);
  EXPECT_EQ(img.Ramp(), 1);
  EXPECT_EQ(img.MinRate(), 1600);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(img.Nzero(n), 5);
  EXPECT_EQ(img.RstAddIn(), 50);
  EXPECT_EQ(img.RstAddOut(), 50);
  EXPECT_EQ(img.RstRate(), 800);
  EXPECT_EQ(img.StubDia_um(), 20000);
  EXPECT_EQ(img.StubRe_um(), 7000);
  EXPECT_EQ(img.StubZeroExt_um(), 2300);
  EXPECT_EQ(img.StubChokeInfo(), "PTFE 24/20-18.5+37/20-2.5; PTFE 37/32-17.3");
  EXPECT_EQ(img.ShortWgA_um(), 86360);
  EXPECT_EQ(img.ShortWgB_um(), 43180);
  EXPECT_EQ(img.Ls_pH(), 2820);
  EXPECT_FALSE(img.AddInfo().empty());
  // Both coefficient tables are filled, with degrees inside the table.
  for (int p = 1; p <= 2; ++p) {
    EXPECT_GE(img.PolyNh(p), 1);
    EXPECT_LE(img.PolyNh(p), 9);
    bool any = false;
    for (int i = 0; i <= img.PolyNh(p); ++i) {
      EXPECT_LE(img.PolyNf(p, i), 9);
      any = any || img.PolyCoef(p, i, 0) != 0.0;
    }
    EXPECT_TRUE(any);
  }
  // Derived block B is computed later; the byte after the image is zero.
  for (size_t k = TunOfs::DerivedBBlock; k < kTunerImageSize; ++k) ASSERT_EQ(img.Bytes[k], 0);
  EXPECT_EQ(img.AtPairSel, 0);
}

TEST(TunerImage, TunerPresentByBuild) {
  const BuildKind saved = GetBuildKind();
  TTunerImage img;
  SetBuildKind(BuildKind::Simulation);
  img.LoadDefaults();
  EXPECT_EQ(img.TunerPresent(), 1);
  SetBuildKind(BuildKind::Device);
  img.LoadDefaults();
  EXPECT_EQ(img.TunerPresent(), 0);
  SetBuildKind(saved);
}
