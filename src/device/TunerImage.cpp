#include "device/TunerImage.h"

#include <cassert>

#include "device/RzRecords.h"
#include "platform/BuildKind.h"

namespace {

size_t PolyNfOff(int p, int i) { return TTunerImage::PolyBase(p) + 1 + static_cast<size_t>(i); }
size_t PolyCoefOff(int p, int i, int j) {
  return TTunerImage::PolyBase(p) + 11 + 80 * static_cast<size_t>(i) + 8 * static_cast<size_t>(j);
}

[[maybe_unused]] bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

TTunerImage::TTunerImage() = default;

// ---- raw access -------------------------------------------------------------

uint8_t TTunerImage::U8(size_t Off) const {
  assert(Off < kTunerImageSize);
  return Bytes[Off];
}
void TTunerImage::SetU8(size_t Off, uint8_t V) {
  assert(Off < kTunerImageSize);
  Bytes[Off] = V;
}
uint16_t TTunerImage::U16(size_t Off) const {
  assert(Off + 2 <= kTunerImageSize);
  return rzbytes::GetU16(&Bytes[Off]);
}
void TTunerImage::SetU16(size_t Off, uint16_t V) {
  assert(Off + 2 <= kTunerImageSize);
  rzbytes::PutU16(&Bytes[Off], V);
}
int32_t TTunerImage::I32(size_t Off) const {
  assert(Off + 4 <= kTunerImageSize);
  return rzbytes::GetI32(&Bytes[Off]);
}
void TTunerImage::SetI32(size_t Off, int32_t V) {
  assert(Off + 4 <= kTunerImageSize);
  rzbytes::PutI32(&Bytes[Off], V);
}
double TTunerImage::F64(size_t Off) const {
  assert(Off + 8 <= kTunerImageSize);
  return rzbytes::GetF64(&Bytes[Off]);
}
void TTunerImage::SetF64(size_t Off, double V) {
  assert(Off + 8 <= kTunerImageSize);
  rzbytes::PutF64(&Bytes[Off], V);
}
complex TTunerImage::Cplx(size_t Off) const { return complex{F64(Off), F64(Off + 8)}; }
void TTunerImage::SetCplx(size_t Off, const complex& V) {
  SetF64(Off, V.re);
  SetF64(Off + 8, V.im);
}
TSmatrix TTunerImage::SMat(size_t Off) const {
  TSmatrix S;
  for (size_t k = 0; k < 4; ++k) S[k] = Cplx(Off + 16 * k);
  return S;
}
void TTunerImage::SetSMat(size_t Off, const TSmatrix& V) {
  for (size_t k = 0; k < 4; ++k) SetCplx(Off + 16 * k, V[k]);
}
std::string TTunerImage::Str(size_t Off, size_t MaxLen) const {
  assert(Off + 1 + MaxLen <= kTunerImageSize);
  return rzbytes::GetShortStr(&Bytes[Off], MaxLen);
}
void TTunerImage::SetStr(size_t Off, size_t MaxLen, const std::string& S) {
  assert(Off + 1 + MaxLen <= kTunerImageSize);
  rzbytes::PutShortStr(&Bytes[Off], S, MaxLen);
}

// ---- indexed fields -----------------------------------------------------------

int32_t TTunerImage::StubDist(int n) const {
  assert(InRange(n, 1, 3));
  return I32(TunOfs::StubDist + 4 * static_cast<size_t>(n - 1));
}
void TTunerImage::SetStubDist(int n, int32_t V) {
  assert(InRange(n, 1, 3));
  SetI32(TunOfs::StubDist + 4 * static_cast<size_t>(n - 1), V);
}
uint16_t TTunerImage::Nzero(int n) const {
  assert(InRange(n, 1, 3));
  return U16(TunOfs::Nzero + 2 * static_cast<size_t>(n - 1));
}
void TTunerImage::SetNzero(int n, uint16_t V) {
  assert(InRange(n, 1, 3));
  SetU16(TunOfs::Nzero + 2 * static_cast<size_t>(n - 1), V);
}
uint8_t TTunerImage::PolyNf(int p, int i) const {
  assert(InRange(i, 0, kPolyRows - 1));
  return U8(PolyNfOff(p, i));
}
void TTunerImage::SetPolyNf(int p, int i, uint8_t V) {
  assert(InRange(i, 0, kPolyRows - 1));
  SetU8(PolyNfOff(p, i), V);
}
double TTunerImage::PolyCoef(int p, int i, int j) const {
  assert(InRange(i, 0, kPolyRows - 1) && InRange(j, 0, kPolyCols - 1));
  return F64(PolyCoefOff(p, i, j));
}
void TTunerImage::SetPolyCoef(int p, int i, int j, double V) {
  assert(InRange(i, 0, kPolyRows - 1) && InRange(j, 0, kPolyCols - 1));
  SetF64(PolyCoefOff(p, i, j), V);
}
double TTunerImage::SectLen_m(int k) const {
  assert(InRange(k, 0, 3));
  return F64(TunOfs::SectLen_m + 8 * static_cast<size_t>(k));
}
void TTunerImage::SetSectLen_m(int k, double V) {
  assert(InRange(k, 0, 3));
  SetF64(TunOfs::SectLen_m + 8 * static_cast<size_t>(k), V);
}
double TTunerImage::ParVal(int p, int i) const {
  assert(InRange(i, 0, kPolyRows - 1));
  return F64((p == 2 ? TunOfs::Par2Val : TunOfs::Par1Val) + 8 * static_cast<size_t>(i));
}
void TTunerImage::SetParVal(int p, int i, double V) {
  assert(InRange(i, 0, kPolyRows - 1));
  SetF64((p == 2 ? TunOfs::Par2Val : TunOfs::Par1Val) + 8 * static_cast<size_t>(i), V);
}
double TTunerImage::Theta_rad(int k) const {
  assert(InRange(k, 0, 3));
  return F64(TunOfs::Theta_rad + 8 * static_cast<size_t>(k));
}
void TTunerImage::SetTheta_rad(int k, double V) {
  assert(InRange(k, 0, 3));
  SetF64(TunOfs::Theta_rad + 8 * static_cast<size_t>(k), V);
}
TSmatrix TTunerImage::LineS(int k) const {
  assert(InRange(k, 0, 3));
  return SMat(TunOfs::LineS + 64 * static_cast<size_t>(k));
}
void TTunerImage::SetLineS(int k, const TSmatrix& S) {
  assert(InRange(k, 0, 3));
  SetSMat(TunOfs::LineS + 64 * static_cast<size_t>(k), S);
}

// ---- built-in defaults ----------------------------------------------------------

// The stub model of the default tuner.
//
// The tuner is a WR340 waveguide (86.36 x 43.18 mm, cut-off 1.7357 GHz) with
// three round stubs of 20 mm diameter entering through the broad wall, 42.2 mm
// apart (close to a quarter guide wavelength: 43.4 mm at 2.45 GHz, 45.2 mm at
// 2.40 GHz, 41.6 mm at 2.50 GHz). A stub is a symmetric T network: series
// reactance X, shunt susceptance B, series reactance X (normalised to the
// line), both polynomials in the normalised insertion b = insertion / 43.18 mm,
// each coefficient linear in the frequency deviation from 2.45 GHz in percent.
//
// Below its resonance (a quarter free-space wavelength, about 30 mm less the
// end effect) an inserted post is a capacitive obstacle: B grows from a small
// value (the 2.3 mm the stub protrudes at step 0) and rises steeply towards
// the resonance; the default travel of 25 mm (b = 0.58) ends near B = 6.5,
// where one stub alone reflects |S11| = 0.95:
//   B(b) = 0.01 + 1.0 b + 6.0 b^2 + 20.0 b^3.
// The series arms are small and capacitive (negative), growing mostly with
// the square of the insertion (about -0.19 at full travel):
//   X(b) = -0.1 b - 0.4 b^2.
// A post's reactances grow with frequency a little faster than linearly near
// the resonance: every coefficient gains 1.5 % per percent of frequency
// deviation (degree 1 in frequency).
//
// With these tables each pair of neighbouring stubs matches about half of
// the Smith chart and the two pairs together match loads up to |rho| = 0.9
// at nearly all phases from 2.40 to 2.50 GHz to a residual below 0.02 (step
// length 5 um). Left unmatched are slivers of a few degrees at the boundary
// between the pairs' halves, mostly at high magnitudes and at 2.50 GHz,
// where the stub spacing exceeds a quarter wavelength.
void FillDefaultTunerPolynomials(TTunerImage& Img) {
  constexpr double kFreqSlope = 0.015;  // per percent of frequency deviation
  const double x[] = {0.0, -0.1, -0.4};
  const double b[] = {0.01, 1.0, 6.0, 20.0};
  for (int p = 1; p <= 2; ++p) {
    const size_t base = TTunerImage::PolyBase(p);
    for (size_t k = 0; k < TunOfs::PolySize; ++k) Img.SetU8(base + k, 0);
  }
  Img.SetPolyNh(1, 2);
  for (int i = 0; i <= 2; ++i) {
    if (x[i] == 0.0) continue;  // row 0 of the reactance is zero (degree 0)
    Img.SetPolyNf(1, i, 1);
    Img.SetPolyCoef(1, i, 0, x[i]);
    Img.SetPolyCoef(1, i, 1, x[i] * kFreqSlope);
  }
  Img.SetPolyNh(2, 3);
  for (int i = 0; i <= 3; ++i) {
    Img.SetPolyNf(2, i, 1);
    Img.SetPolyCoef(2, i, 0, b[i]);
    Img.SetPolyCoef(2, i, 1, b[i] * kFreqSlope);
  }
}

void TTunerImage::LoadDefaults() {
  Bytes.fill(0);
  AtPairSel = 0;

  // Identity.
  SetTuManuf("ORVELA");
  SetTuNick("Ruvex");
  SetTuModel("TS3W");
  SetTuIntMdl("TS3W");
  SetModelNo(1);
  SetModifNo(8);
  SetSerNum(0);
  SetWgA_um(86360);
  SetWgB_um(43180);
  SetFnominKHz(2450000);
  SetCellType(1);
  SetU8(TunOfs::Reserved149, 2);
  SetLtot_um(260000);
  SetLref_um(127700);
  SetStubDist(1, 132300);
  SetStubDist(2, 174500);
  SetStubDist(3, 216700);

  // Motors.
  SetMotManuf("NONE");
  SetMotModel("NONAME");
  SetMaxSteps(5000);
  SetMmPerStep(0.005);
  SetMaxRstSteps(6000);
  SetInRate(1600);
  SetOutRate(1600);
  SetRamp(1);
  SetMinRate(1600);
  for (int n = 1; n <= 3; ++n) SetNzero(n, 5);
  SetRstAddIn(50);
  SetRstAddOut(50);
  SetRstRate(800);

  // Derived block A: the copies that the derived-data step makes, so that
  // readers of the image see a consistent drive before it first runs.
  SetMmPerStepUsed(MmPerStep());
  SetMaxStepsUsed(MaxSteps());
  SetMaxRstStepsUsed(MaxRstSteps());
  SetInRateUsed(InRate());
  SetOutRateUsed(OutRate());
  SetExtraTimeMs(1000);
  SetTunerPresent(IsSimBuild() ? 1 : 0);

  // Waveguide stub.
  SetStubDia_um(20000);
  SetStubRe_um(7000);
  SetStubZeroExt_um(2300);
  SetStubChokeInfo("PTFE 24/20-18.5+37/20-2.5; PTFE 37/32-17.3");

  // Coaxial cell data (used only with CellType 2).
  SetShortWgA_um(86360);
  SetShortWgB_um(43180);
  SetLs_pH(2820);
  SetAddInfo("B2450-01");

  FillDefaultTunerPolynomials(*this);
}

