/*
 * Loads tuner memory files into the tuner image and search limits, and refreshes the state that
 * depends on the image. A load goes from the file's bytes to the header check, which selects the
 * loader for one of two layouts. That loader fills local copies of image and state, checks them
 * and assigns both back only at the end. Loading leaves derived block A and the stub positions
 * alone, so UpdateTunerDerived has to be called separately afterwards, once the travel and step
 * length in use are set.
 */
#include "device/TunerMemFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "device/RzRecords.h"
#include "device/UnitEvents.h"
#include "shared/Numeric.h"

namespace {

using rzbytes::GetF64;
using rzbytes::GetU16;

constexpr uint8_t kHeaderTextLen = 11;

// Version-1 record offsets.
constexpr size_t kV1Identity = 21;
constexpr size_t kV1Motor = 193;
constexpr size_t kV1Poly1 = 247;
constexpr size_t kV1Poly2 = 380;
constexpr size_t kV1Limits = 513;

// Version-2 tags.
constexpr uint8_t kTagHeader = 0;
constexpr uint8_t kTagIdentity = 1;
constexpr uint8_t kTagMotor = 2;
constexpr uint8_t kTagWgStub = 3;
constexpr uint8_t kTagCoax = 4;
constexpr uint8_t kTagPoly1 = 5;
constexpr uint8_t kTagPoly2 = 6;
constexpr uint8_t kTagLimits = 7;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Version from the three digits at p (already known to be digits).
int Digits3(const uint8_t* p) { return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0'); }

// Checks no bounds: the caller must have made sure that Src holds Len bytes and that the block
// fits the image at Off.
void CopyInto(TTunerImage& Img, size_t Off, const uint8_t* Src, size_t Len) {
  std::memcpy(Img.Bytes.data() + Off, Src, Len);
}

void SetLimits(TTunerState& St, const uint8_t* p) {
  St.MaxIter = GetU16(p);
  St.Breakup = GetU16(p + 2);
  St.MinStep = GetU16(p + 4);
}

// Expands a compact coefficient table into table p of Img. False when its
// highest power is not 1..4 or a degree in use is above 3.
bool ExpandCompactPoly(const uint8_t* c, int p, TTunerImage& Img) {
  const uint8_t n = c[0];
  // This limit also keeps the degree lookups below inside bytes 1..4 of the compact table.
  if (n < 1 || n > 4) return false;
  for (int q = 1; q <= n; ++q)
    if (c[q] > 3) return false;
  // Clearing the whole table first removes rows and degrees of the previous tuner that the compact
  // form does not overwrite.
  std::memset(Img.Bytes.data() + TTunerImage::PolyBase(p), 0, TunOfs::PolySize);
  Img.SetPolyNh(p, n);
  // Powers count from 1 on both sides, but the first row of the file is stored without a gap. For
  // q = 2 and j = 1 the coefficient is read at 5 + 32 + 8 = 45 and goes to row 2, column 1.
  for (int q = 1; q <= n; ++q) {
    const uint8_t d = c[q];
    Img.SetPolyNf(p, q, d);
    for (int j = 0; j <= d; ++j)
      Img.SetPolyCoef(p, q, j, GetF64(c + 5 + 32 * (q - 1) + 8 * j));
  }
  return true;
}

// A coefficient table as loaded from a version-2 file: highest power within
// the table, degrees of the rows in use within the table.
bool PolyTableSound(const TTunerImage& Img, int p) {
  const uint8_t nh = Img.PolyNh(p);
  // Tested before the loop because row degrees exist only for powers 0..9. Unlike the compact
  // form, row 0 is in use here and a highest power of 0 passes.
  if (nh > kPolyRows - 1) return false;
  for (int i = 0; i <= nh; ++i)
    if (Img.PolyNf(p, i) > kPolyCols - 1) return false;
  return true;
}

bool IdentitySound(const TTunerImage& Img) { return Img.FnominKHz() > 0; }

bool MotorSound(const TTunerImage& Img) {
  // A file can hold any bit pattern here, so infinity and NaN are ruled out as well as zero and
  // negative lengths.
  const double mm = Img.MmPerStep();
  return std::isfinite(mm) && mm > 0 && Img.InRate() != 0 && Img.OutRate() != 0;
}

int LoadV1(const uint8_t* Data, size_t Size, TTunerImage& Img, TTunerState& St) {
  if (Size < kMemV1RecordSize) return kMemFileInvalid;
  TTunerImage img = Img;
  TTunerState st = St;
  // This also copies the file's own CellType byte, so the fixed cell type must be set after it.
  CopyInto(img, TunOfs::IdentityBlock, Data + kV1Identity, TunOfs::IdentitySize);
  CopyInto(img, TunOfs::MotorBlock, Data + kV1Motor, TunOfs::MotorSize);
  if (!ExpandCompactPoly(Data + kV1Poly1, 1, img)) return kMemFileInvalid;
  if (!ExpandCompactPoly(Data + kV1Poly2, 2, img)) return kMemFileInvalid;
  SetLimits(st, Data + kV1Limits);
  // Byte 519, the hysteresis, is not taken: the autotune hysteresis stays.
  img.SetCellType(1);
  if (!IdentitySound(img) || !MotorSound(img)) return kMemFileInvalid;
  Img = img;
  St = st;
  return kMemFileOk;
}

int LoadV2(const uint8_t* Data, size_t Size, TTunerImage& Img, TTunerState& St) {
  // Whole records only: 2000 bytes give 2 records, and the last 376 bytes are ignored.
  const size_t records = Size / kMemV2RecordSize;
  TTunerImage img = Img;
  TTunerState st = St;
  bool seen[8] = {};
  for (size_t r = 0; r < records; ++r) {
    const uint8_t* rec = Data + r * kMemV2RecordSize;
    const uint8_t tag = rec[0];
    const uint8_t* pay = rec + 1;
    switch (tag) {
      case kTagHeader: break;
      case kTagIdentity: CopyInto(img, TunOfs::IdentityBlock, pay, TunOfs::IdentitySize); break;
      case kTagMotor: CopyInto(img, TunOfs::MotorBlock, pay, TunOfs::MotorSize); break;
      case kTagWgStub: CopyInto(img, TunOfs::WgStubBlock, pay, TunOfs::WgStubSize); break;
      case kTagCoax: CopyInto(img, TunOfs::CoaxBlock, pay, TunOfs::CoaxSize); break;
      case kTagPoly1: CopyInto(img, TunOfs::Poly1, pay, TunOfs::PolySize); break;
      case kTagPoly2: CopyInto(img, TunOfs::Poly2, pay, TunOfs::PolySize); break;
      case kTagLimits: SetLimits(st, pay); break;  // byte 6, the hysteresis, is not taken
      // Continues the record loop, not just the switch, so a tag above 7 never reaches the index
      // into seen.
      default: continue;                           // unknown tags are skipped
    }
    seen[tag] = true;
  }
  if (!seen[kTagIdentity] || !seen[kTagPoly1] || !seen[kTagPoly2] || !seen[kTagLimits])
    return kMemFileInvalid;
  // The identity record is known to be present by now, so this is the file's cell type, not the
  // previous image's. Types other than 1 and 2 need neither block.
  const uint8_t cell = img.CellType();
  if (cell == 1 && !seen[kTagWgStub]) return kMemFileInvalid;
  if (cell == 2 && !seen[kTagCoax]) return kMemFileInvalid;
  if (!IdentitySound(img) || !PolyTableSound(img, 1) || !PolyTableSound(img, 2))
    return kMemFileInvalid;
  // The motor block is checked when the file brings one.
  if (seen[kTagMotor] && !MotorSound(img)) return kMemFileInvalid;
  Img = img;
  St = st;
  return kMemFileOk;
}

}  // namespace

bool ReadTunerMemVersion(const uint8_t* Data, size_t Size, int& Version) {
  // The 22 bytes cover the highest index read below, 12.
  if (Data == nullptr || Size < kMemHeaderSize) return false;
  // Version 1: the text at byte 0, digits at 9..11.
  if (Data[0] == kHeaderTextLen && IsDigit(Data[9]) && IsDigit(Data[10]) && IsDigit(Data[11])) {
    Version = Digits3(Data + 9);
    return true;
  }
  // Version 2: tag 0, the text at byte 1, digits at 10..12.
  if (Data[0] == kTagHeader && Data[1] == kHeaderTextLen && IsDigit(Data[10]) &&
      IsDigit(Data[11]) && IsDigit(Data[12])) {
    Version = Digits3(Data + 10);
    return true;
  }
  return false;
}

int LoadTunerMemBytes(const uint8_t* Data, size_t Size, TTunerImage& Img, TTunerState& State,
                      int& Version) {
  Version = -1;
  if (!ReadTunerMemVersion(Data, Size, Version)) return kMemFileInvalid;
  // The header was accepted, so byte 0 is either 11 or 0. The digits must agree with the layout:
  // version 1 in the tagged form is invalid, and so is version 2 in the untagged one.
  const bool v1Form = Data[0] == kHeaderTextLen;
  if (Version == 1) return v1Form ? LoadV1(Data, Size, Img, State) : kMemFileInvalid;
  if (Version == 2) return v1Form ? kMemFileInvalid : LoadV2(Data, Size, Img, State);
  return kMemFileOk;  // a format this program does not know: nothing loaded
}

int LoadTunerMemFile(const std::string& Path, TTunerImage& Img, TTunerState& State, int& Version) {
  Version = -1;
  std::ifstream f(Path, std::ios::binary);
  if (!f) return kMemFileNotFound;
  // An empty file gives size 0, which the header check rejects before it reads a byte.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return kMemFileInvalid;
  return LoadTunerMemBytes(data.data(), data.size(), Img, State, Version);
}

// ---- derived data -------------------------------------------------------------------

void TunerStepSizes(uint16_t MaxSteps, int32_t& Medium, int32_t& Large) {
  if (MaxSteps == 0) {
    Medium = Large = 0;
    return;
  }
  // Cube root by logarithm, which is why zero is handled above. The large step squares the
  // unrounded root: 2000 steps give 12.6, so 13 and 159, not 169.
  const double a = std::pow(10.0, std::log10(static_cast<double>(MaxSteps)) / 3.0);
  Medium = RoundLimited(a, 65535);
  Large = RoundLimited(a * a, 65535);
}

void UpdateTunerDerived(TTunerImage& Img, TTunerState& State, TUnitEvents& events) {
  // Slots connected directly run here, before the travel and positions below are refreshed, and
  // still see the old state.
  emit events.TunerImageChanged();
  const uint16_t maxSteps = Img.MaxStepsUsed();
  State.TravelMm = maxSteps * Img.MmPerStepUsed();
  {
    int32_t medium = 0, large = 0;
    TunerStepSizes(maxSteps, medium, large);
    emit events.StepSizesChanged(1, medium, large);
  }
  // Positions are signed 16-bit: a travel beyond 32767 steps stops there.
  const int32_t top = maxSteps > 32767 ? 32767 : maxSteps;
  // The upper limit of 32767 keeps the cast lossless: with 40000 usable steps, a position of 32000
  // stays as it is.
  for (int16_t& p : State.StubPos) p = static_cast<int16_t>(ClampInt(0, p, top));
  // A target still pending is dropped.
  State.TargetPos = State.StubPos;
}

