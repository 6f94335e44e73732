#pragma once

// The tuner memory image: 3600 bytes, packed, little-endian, one in the
// session. The head holds the tuner description (identity, line sizes, stub
// positions and geometry, motor drive, the two coefficient tables of the stub
// model); derived block A (172..192) and derived block B (2893..3599) hold
// values computed from it. The byte that follows the image, AtPairSel, is kept
// next to it but is not part of it.
//
// The bytes are the image itself (they travel to and from the unit and .mem
// files); every field is read and written through the typed accessors below,
// at its fixed offset, never by casting a structure over the bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/Complex.h"
#include "shared/Types.h"

inline constexpr size_t kTunerImageSize = 3600;

// Byte offsets of the fields.
namespace TunOfs {
// Identity block 0..171.
inline constexpr size_t TuManuf = 0;     // short string, 32 characters
inline constexpr size_t TuNick = 33;     // short string, 32
inline constexpr size_t TuModel = 66;    // short string, 32
inline constexpr size_t TuIntMdl = 99;   // short string, 32
inline constexpr size_t ModelNo = 132;   // u8
inline constexpr size_t ModifNo = 133;   // u8
inline constexpr size_t SerNum = 134;    // u16
inline constexpr size_t WgA_um = 136;    // i32
inline constexpr size_t WgB_um = 140;    // i32
inline constexpr size_t FnominKHz = 144; // i32
inline constexpr size_t CellType = 148;  // u8
inline constexpr size_t Reserved149 = 149;  // 3 bytes
inline constexpr size_t Ltot_um = 152;   // i32
inline constexpr size_t Lref_um = 156;   // i32
inline constexpr size_t StubDist = 160;  // 3 x i32
// Derived block A 172..192.
inline constexpr size_t MmPerStepUsed = 172;    // double
inline constexpr size_t MaxStepsUsed = 180;     // u16
inline constexpr size_t MaxRstStepsUsed = 182;  // u16
inline constexpr size_t InRateUsed = 184;       // u16
inline constexpr size_t OutRateUsed = 186;      // u16
inline constexpr size_t ExtraTimeMs = 188;      // i32
inline constexpr size_t TunerPresent = 192;     // u8
// Motor block 193..246.
inline constexpr size_t MotManuf = 193;   // short string, 8
inline constexpr size_t MotModel = 202;   // short string, 8
inline constexpr size_t Reserved211 = 211;  // 4 bytes
inline constexpr size_t MaxSteps = 215;   // u16
inline constexpr size_t MmPerStep = 217;  // double
inline constexpr size_t MaxRstSteps = 225;  // u16
inline constexpr size_t InRate = 227;     // u16
inline constexpr size_t OutRate = 229;    // u16
inline constexpr size_t Ramp = 231;       // u16
inline constexpr size_t MinRate = 233;    // u16
inline constexpr size_t Nzero = 235;      // 3 x u16
inline constexpr size_t RstAddIn = 241;   // u16
inline constexpr size_t RstAddOut = 243;  // u16
inline constexpr size_t RstRate = 245;    // u16
// Waveguide stub block 247..758.
inline constexpr size_t StubDia_um = 247;      // i32
inline constexpr size_t StubRe_um = 251;       // i32
inline constexpr size_t StubZeroExt_um = 255;  // i32
inline constexpr size_t StubChokeInfo = 259;   // short string, 255
// Coaxial block 759..1270.
inline constexpr size_t ShortWgA_um = 759;  // i32
inline constexpr size_t ShortWgB_um = 763;  // i32
inline constexpr size_t Ls_pH = 767;        // i32
inline constexpr size_t AddInfo = 771;      // short string, 255
// Coefficient tables: highest insertion power (u8), ten frequency degrees
// (u8), 10 x 10 doubles, element [i][j] at +11 + 80 i + 8 j.
inline constexpr size_t Poly1 = 1271;
inline constexpr size_t Poly2 = 2082;
inline constexpr size_t PolySize = 811;
// Derived block B 2893..3599.
inline constexpr size_t Fnom_Hz = 2893;
inline constexpr size_t WgB_mm = 2901;
inline constexpr size_t AtTolSq = 2909;
inline constexpr size_t AtHyst_rad = 2917;
inline constexpr size_t RefPlaneClass = 2925;  // u8
inline constexpr size_t SectLen_m = 2926;      // 4 doubles
inline constexpr size_t CoaxZ0 = 2958;
inline constexpr size_t ShortCoef = 2966;
inline constexpr size_t FreqDev_pct = 2974;
inline constexpr size_t LambdaG_m = 2982;
inline constexpr size_t Par1Val = 2990;        // 10 doubles
inline constexpr size_t Par2Val = 3070;        // 10 doubles
inline constexpr size_t Theta_rad = 3150;      // 4 doubles
inline constexpr size_t RefTwoPort = 3182;     // S-matrix (4 complex)
inline constexpr size_t StubZeroS = 3246;      // S-matrix
inline constexpr size_t LineS = 3310;          // 4 S-matrices
inline constexpr size_t StubZeroPhase = 3566;
inline constexpr size_t Omega = 3574;
inline constexpr size_t LambdaShort_m = 3582;
inline constexpr size_t ShortReact = 3590;
inline constexpr size_t AtSkipCount = 3598;    // u16

// The blocks a memory file loads (first offset, size).
inline constexpr size_t IdentityBlock = 0, IdentitySize = 172;
inline constexpr size_t DerivedABlock = 172, DerivedASize = 21;
inline constexpr size_t MotorBlock = 193, MotorSize = 54;
inline constexpr size_t WgStubBlock = 247, WgStubSize = 512;
inline constexpr size_t CoaxBlock = 759, CoaxSize = 512;
inline constexpr size_t DerivedBBlock = 2893, DerivedBSize = 707;
}  // namespace TunOfs

// Maximum lengths of the short strings.
inline constexpr size_t kTuTextLen = 32;
inline constexpr size_t kMotTextLen = 8;
inline constexpr size_t kInfoTextLen = 255;

// The stub model has two coefficient tables; each row i (insertion power) has
// up to ten coefficients j (frequency power).
inline constexpr int kPolyRows = 10;
inline constexpr int kPolyCols = 10;

class TTunerImage {
 public:
  TTunerImage();  // all bytes zero; LoadDefaults gives the start-up image

  std::array<uint8_t, kTunerImageSize> Bytes{};
  // Which stub pair the model autotune chose last (0: stubs 1+2, 1: 2+3).
  uint8_t AtPairSel = 0;

  // The start-up image: the built-in description blocks, the 32-bit field at
  // 188 := 1000, TunerPresent := 1 in the simulation build (0 in the device
  // build until the unit's memory is read), derived block B zero, AtPairSel 0.
  void LoadDefaults();

  // ---- raw typed access (little-endian, unaligned) --------------------------
  uint8_t U8(size_t Off) const;
  void SetU8(size_t Off, uint8_t V);
  uint16_t U16(size_t Off) const;
  void SetU16(size_t Off, uint16_t V);
  int32_t I32(size_t Off) const;
  void SetI32(size_t Off, int32_t V);
  double F64(size_t Off) const;
  void SetF64(size_t Off, double V);
  complex Cplx(size_t Off) const;
  void SetCplx(size_t Off, const complex& V);
  TSmatrix SMat(size_t Off) const;
  void SetSMat(size_t Off, const TSmatrix& V);
  // Short string: a length byte and MaxLen characters. A length byte above
  // MaxLen (a damaged file) reads as MaxLen. Writing cuts the text to MaxLen
  // and zeroes the unused characters.
  std::string Str(size_t Off, size_t MaxLen) const;
  void SetStr(size_t Off, size_t MaxLen, const std::string& S);

  // ---- identity -------------------------------------------------------------
  std::string TuManuf() const { return Str(TunOfs::TuManuf, kTuTextLen); }
  void SetTuManuf(const std::string& S) { SetStr(TunOfs::TuManuf, kTuTextLen, S); }
  std::string TuNick() const { return Str(TunOfs::TuNick, kTuTextLen); }
  void SetTuNick(const std::string& S) { SetStr(TunOfs::TuNick, kTuTextLen, S); }
  std::string TuModel() const { return Str(TunOfs::TuModel, kTuTextLen); }
  void SetTuModel(const std::string& S) { SetStr(TunOfs::TuModel, kTuTextLen, S); }
  std::string TuIntMdl() const { return Str(TunOfs::TuIntMdl, kTuTextLen); }
  void SetTuIntMdl(const std::string& S) { SetStr(TunOfs::TuIntMdl, kTuTextLen, S); }
  uint8_t ModelNo() const { return U8(TunOfs::ModelNo); }
  void SetModelNo(uint8_t V) { SetU8(TunOfs::ModelNo, V); }
  uint8_t ModifNo() const { return U8(TunOfs::ModifNo); }
  void SetModifNo(uint8_t V) { SetU8(TunOfs::ModifNo, V); }
  uint16_t SerNum() const { return U16(TunOfs::SerNum); }
  void SetSerNum(uint16_t V) { SetU16(TunOfs::SerNum, V); }
  int32_t WgA_um() const { return I32(TunOfs::WgA_um); }
  void SetWgA_um(int32_t V) { SetI32(TunOfs::WgA_um, V); }
  int32_t WgB_um() const { return I32(TunOfs::WgB_um); }
  void SetWgB_um(int32_t V) { SetI32(TunOfs::WgB_um, V); }
  int32_t FnominKHz() const { return I32(TunOfs::FnominKHz); }
  void SetFnominKHz(int32_t V) { SetI32(TunOfs::FnominKHz, V); }
  uint8_t CellType() const { return U8(TunOfs::CellType); }
  void SetCellType(uint8_t V) { SetU8(TunOfs::CellType, V); }
  int32_t Ltot_um() const { return I32(TunOfs::Ltot_um); }
  void SetLtot_um(int32_t V) { SetI32(TunOfs::Ltot_um, V); }
  int32_t Lref_um() const { return I32(TunOfs::Lref_um); }
  void SetLref_um(int32_t V) { SetI32(TunOfs::Lref_um, V); }
  // Position of stub n (1..3) from the first flange, micrometres.
  int32_t StubDist(int n) const;
  void SetStubDist(int n, int32_t V);

  // ---- derived block A ------------------------------------------------------
  double MmPerStepUsed() const { return F64(TunOfs::MmPerStepUsed); }
  void SetMmPerStepUsed(double V) { SetF64(TunOfs::MmPerStepUsed, V); }
  uint16_t MaxStepsUsed() const { return U16(TunOfs::MaxStepsUsed); }
  void SetMaxStepsUsed(uint16_t V) { SetU16(TunOfs::MaxStepsUsed, V); }
  uint16_t MaxRstStepsUsed() const { return U16(TunOfs::MaxRstStepsUsed); }
  void SetMaxRstStepsUsed(uint16_t V) { SetU16(TunOfs::MaxRstStepsUsed, V); }
  uint16_t InRateUsed() const { return U16(TunOfs::InRateUsed); }
  void SetInRateUsed(uint16_t V) { SetU16(TunOfs::InRateUsed, V); }
  uint16_t OutRateUsed() const { return U16(TunOfs::OutRateUsed); }
  void SetOutRateUsed(uint16_t V) { SetU16(TunOfs::OutRateUsed, V); }
  // Extra reply time of a measurement with autotune, ms.
  int32_t ExtraTimeMs() const { return I32(TunOfs::ExtraTimeMs); }
  void SetExtraTimeMs(int32_t V) { SetI32(TunOfs::ExtraTimeMs, V); }
  uint8_t TunerPresent() const { return U8(TunOfs::TunerPresent); }
  void SetTunerPresent(uint8_t V) { SetU8(TunOfs::TunerPresent, V); }

  // ---- motor block ----------------------------------------------------------
  std::string MotManuf() const { return Str(TunOfs::MotManuf, kMotTextLen); }
  void SetMotManuf(const std::string& S) { SetStr(TunOfs::MotManuf, kMotTextLen, S); }
  std::string MotModel() const { return Str(TunOfs::MotModel, kMotTextLen); }
  void SetMotModel(const std::string& S) { SetStr(TunOfs::MotModel, kMotTextLen, S); }
  uint16_t MaxSteps() const { return U16(TunOfs::MaxSteps); }
  void SetMaxSteps(uint16_t V) { SetU16(TunOfs::MaxSteps, V); }
  double MmPerStep() const { return F64(TunOfs::MmPerStep); }
  void SetMmPerStep(double V) { SetF64(TunOfs::MmPerStep, V); }
  uint16_t MaxRstSteps() const { return U16(TunOfs::MaxRstSteps); }
  void SetMaxRstSteps(uint16_t V) { SetU16(TunOfs::MaxRstSteps, V); }
  uint16_t InRate() const { return U16(TunOfs::InRate); }
  void SetInRate(uint16_t V) { SetU16(TunOfs::InRate, V); }
  uint16_t OutRate() const { return U16(TunOfs::OutRate); }
  void SetOutRate(uint16_t V) { SetU16(TunOfs::OutRate, V); }
  uint16_t Ramp() const { return U16(TunOfs::Ramp); }
  void SetRamp(uint16_t V) { SetU16(TunOfs::Ramp, V); }
  uint16_t MinRate() const { return U16(TunOfs::MinRate); }
  void SetMinRate(uint16_t V) { SetU16(TunOfs::MinRate, V); }
  // Zero offset of motor n (1..3), steps.
  uint16_t Nzero(int n) const;
  void SetNzero(int n, uint16_t V);
  uint16_t RstAddIn() const { return U16(TunOfs::RstAddIn); }
  void SetRstAddIn(uint16_t V) { SetU16(TunOfs::RstAddIn, V); }
  uint16_t RstAddOut() const { return U16(TunOfs::RstAddOut); }
  void SetRstAddOut(uint16_t V) { SetU16(TunOfs::RstAddOut, V); }
  uint16_t RstRate() const { return U16(TunOfs::RstRate); }
  void SetRstRate(uint16_t V) { SetU16(TunOfs::RstRate, V); }

  // ---- waveguide stub and coaxial blocks -------------------------------------
  int32_t StubDia_um() const { return I32(TunOfs::StubDia_um); }
  void SetStubDia_um(int32_t V) { SetI32(TunOfs::StubDia_um, V); }
  int32_t StubRe_um() const { return I32(TunOfs::StubRe_um); }
  void SetStubRe_um(int32_t V) { SetI32(TunOfs::StubRe_um, V); }
  int32_t StubZeroExt_um() const { return I32(TunOfs::StubZeroExt_um); }
  void SetStubZeroExt_um(int32_t V) { SetI32(TunOfs::StubZeroExt_um, V); }
  std::string StubChokeInfo() const { return Str(TunOfs::StubChokeInfo, kInfoTextLen); }
  void SetStubChokeInfo(const std::string& S) { SetStr(TunOfs::StubChokeInfo, kInfoTextLen, S); }
  int32_t ShortWgA_um() const { return I32(TunOfs::ShortWgA_um); }
  void SetShortWgA_um(int32_t V) { SetI32(TunOfs::ShortWgA_um, V); }
  int32_t ShortWgB_um() const { return I32(TunOfs::ShortWgB_um); }
  void SetShortWgB_um(int32_t V) { SetI32(TunOfs::ShortWgB_um, V); }
  int32_t Ls_pH() const { return I32(TunOfs::Ls_pH); }
  void SetLs_pH(int32_t V) { SetI32(TunOfs::Ls_pH, V); }
  std::string AddInfo() const { return Str(TunOfs::AddInfo, kInfoTextLen); }
  void SetAddInfo(const std::string& S) { SetStr(TunOfs::AddInfo, kInfoTextLen, S); }

  // ---- coefficient tables (p = 1: reactance X, p = 2: susceptance B) --------
  static size_t PolyBase(int p) { return p == 2 ? TunOfs::Poly2 : TunOfs::Poly1; }
  uint8_t PolyNh(int p) const { return U8(PolyBase(p)); }
  void SetPolyNh(int p, uint8_t V) { SetU8(PolyBase(p), V); }
  // Frequency degree of insertion power i (0..9).
  uint8_t PolyNf(int p, int i) const;
  void SetPolyNf(int p, int i, uint8_t V);
  // Coefficient [i][j], i, j 0..9.
  double PolyCoef(int p, int i, int j) const;
  void SetPolyCoef(int p, int i, int j, double V);
  uint8_t Par1Nh() const { return PolyNh(1); }
  uint8_t Par2Nh() const { return PolyNh(2); }
  uint8_t Par1Nf(int i) const { return PolyNf(1, i); }
  uint8_t Par2Nf(int i) const { return PolyNf(2, i); }
  double Par1Coef(int i, int j) const { return PolyCoef(1, i, j); }
  double Par2Coef(int i, int j) const { return PolyCoef(2, i, j); }

  // ---- derived block B -------------------------------------------------------
  double Fnom_Hz() const { return F64(TunOfs::Fnom_Hz); }
  void SetFnom_Hz(double V) { SetF64(TunOfs::Fnom_Hz, V); }
  double WgB_mm() const { return F64(TunOfs::WgB_mm); }
  void SetWgB_mm(double V) { SetF64(TunOfs::WgB_mm, V); }
  double AtTolSq() const { return F64(TunOfs::AtTolSq); }
  void SetAtTolSq(double V) { SetF64(TunOfs::AtTolSq, V); }
  double AtHyst_rad() const { return F64(TunOfs::AtHyst_rad); }
  void SetAtHyst_rad(double V) { SetF64(TunOfs::AtHyst_rad, V); }
  // 0 before stub 1, 1 at or behind stub 3, 2 between them.
  uint8_t RefPlaneClass() const { return U8(TunOfs::RefPlaneClass); }
  void SetRefPlaneClass(uint8_t V) { SetU8(TunOfs::RefPlaneClass, V); }
  double SectLen_m(int k) const;  // k 0..3
  void SetSectLen_m(int k, double V);
  double CoaxZ0() const { return F64(TunOfs::CoaxZ0); }
  void SetCoaxZ0(double V) { SetF64(TunOfs::CoaxZ0, V); }
  double ShortCoef() const { return F64(TunOfs::ShortCoef); }
  void SetShortCoef(double V) { SetF64(TunOfs::ShortCoef, V); }
  double FreqDev_pct() const { return F64(TunOfs::FreqDev_pct); }
  void SetFreqDev_pct(double V) { SetF64(TunOfs::FreqDev_pct, V); }
  double LambdaG_m() const { return F64(TunOfs::LambdaG_m); }
  void SetLambdaG_m(double V) { SetF64(TunOfs::LambdaG_m, V); }
  // Value of table p (1, 2) at the current frequency for insertion power i (0..9).
  double ParVal(int p, int i) const;
  void SetParVal(int p, int i, double V);
  double Par1Val(int i) const { return ParVal(1, i); }
  double Par2Val(int i) const { return ParVal(2, i); }
  double Theta_rad(int k) const;  // k 0..3
  void SetTheta_rad(int k, double V);
  TSmatrix RefTwoPort() const { return SMat(TunOfs::RefTwoPort); }
  void SetRefTwoPort(const TSmatrix& S) { SetSMat(TunOfs::RefTwoPort, S); }
  TSmatrix StubZeroS() const { return SMat(TunOfs::StubZeroS); }
  void SetStubZeroS(const TSmatrix& S) { SetSMat(TunOfs::StubZeroS, S); }
  TSmatrix LineS(int k) const;  // k 0..3
  void SetLineS(int k, const TSmatrix& S);
  double StubZeroPhase() const { return F64(TunOfs::StubZeroPhase); }
  void SetStubZeroPhase(double V) { SetF64(TunOfs::StubZeroPhase, V); }
  double Omega() const { return F64(TunOfs::Omega); }
  void SetOmega(double V) { SetF64(TunOfs::Omega, V); }
  double LambdaShort_m() const { return F64(TunOfs::LambdaShort_m); }
  void SetLambdaShort_m(double V) { SetF64(TunOfs::LambdaShort_m, V); }
  double ShortReact() const { return F64(TunOfs::ShortReact); }
  void SetShortReact(double V) { SetF64(TunOfs::ShortReact, V); }
  uint16_t AtSkipCount() const { return U16(TunOfs::AtSkipCount); }
  void SetAtSkipCount(uint16_t V) { SetU16(TunOfs::AtSkipCount, V); }
};

// Writes the built-in coefficient tables of the default tuner (a WR340
// waveguide three-stub tuner for 2.45 GHz) into both table blocks.
void FillDefaultTunerPolynomials(TTunerImage& Img);
