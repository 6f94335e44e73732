/*
 * Converts the device records between raw bytes and structs. Each record's field list drives both
 * directions, so encoding and decoding follow the same layout. Decoding first checks the pointer
 * and the exact length and gives no value on a mismatch; encoding relies on the caller for a large
 * enough buffer.
 */
#include "device/RzRecords.h"

namespace rzbytes {

// Uses the same text field as the records do; p is not checked here and must be valid.
std::string GetShortStr(const uint8_t* p, size_t chars) {
  std::string s;
  recfields::TFieldDecoder f(p);
  f(recfields::Text(s, chars));
  return s;
}

void PutShortStr(uint8_t* p, const std::string& s, size_t chars) {
  recfields::TFieldEncoder f(p);
  f(recfields::Text(s, chars));
}

}  // namespace rzbytes

using recfields::DecodeFields;
using recfields::EncodeFields;

std::optional<TFixPar> TFixPar::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  return DecodeFields<TFixPar>(p);
}

void TFixPar::Encode(uint8_t* out) const { EncodeFields(*this, out); }

std::optional<TVarPar> TVarPar::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  return DecodeFields<TVarPar>(p);
}

void TVarPar::Encode(uint8_t* out) const { EncodeFields(*this, out); }

std::optional<TMeaStp> TMeaStp::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  return DecodeFields<TMeaStp>(p);
}

void TMeaStp::Encode(uint8_t* out) const { EncodeFields(*this, out); }

// Two lengths are accepted, and the length alone tells whether the motor fields are present: kSize
// has them, kDeviceSize does not.
std::optional<TTestData> TTestData::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || (n != kSize && n != kDeviceSize)) return std::nullopt;
  return DecodeFields<TTestData>(p, n == kSize);
}

// The size depends on withMotors, so the caller must use the returned length.
size_t TTestData::Encode(uint8_t* out, bool withMotors) const {
  return EncodeFields(*this, out, withMotors);
}

std::optional<TDevInfo> TDevInfo::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  return DecodeFields<TDevInfo>(p);
}

void TDevInfo::Encode(uint8_t* out) const { EncodeFields(*this, out); }

// Overwrites just these five fields; the rest of dq keeps its values.
void TDevInfo::ToDaq(TDaq& dq) const {
  dq.DeviceName = DeviceName;
  dq.Enabled = Enabled;
  dq.RngTabIdx = RngTabIdx;
  dq.Range = Range;
  dq.SimSettings = Settings;
}
