#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "device/TunerState.h"
#include "shared/ByteOrder.h"
#include "shared/Daq.h"
#include "shared/RecordFields.h"

// Records of the unit's parameters as the unit stores and sends them: packed,
// little-endian, field after field. Each record's FieldList names its fields
// once, in the order they lie; Decode and Encode follow it
// (shared/RecordFields.h).
//
// Text fields are short strings: a length byte followed by room for 32
// characters (33 bytes). A length byte above 32 from the unit is taken as 32.

inline constexpr size_t kShortStrChars = recfields::kShortStrChars;
inline constexpr size_t kShortStrBytes = kShortStrChars + 1;

// Byte helpers of the records (little-endian, unaligned).
namespace rzbytes {
using byteorder::GetLE;
using byteorder::PutLE;
inline uint16_t GetU16(const uint8_t* p) { return GetLE<uint16_t>(p); }
inline int16_t GetI16(const uint8_t* p) { return GetLE<int16_t>(p); }
inline int32_t GetI32(const uint8_t* p) { return GetLE<int32_t>(p); }
inline double GetF64(const uint8_t* p) { return GetLE<double>(p); }
inline void PutU16(uint8_t* p, uint16_t v) { PutLE(p, v); }
inline void PutI16(uint8_t* p, int16_t v) { PutLE(p, v); }
inline void PutI32(uint8_t* p, int32_t v) { PutLE(p, v); }
inline void PutF64(uint8_t* p, double v) { PutLE(p, v); }
// A short string of room `chars` at p (length byte first, limited to chars).
std::string GetShortStr(const uint8_t* p, size_t chars = kShortStrChars);
// Writes at most `chars` characters of s, the unused room zero-filled.
void PutShortStr(uint8_t* p, const std::string& s, size_t chars = kShortStrChars);
}  // namespace rzbytes

// Fixed parameters of the unit (195 bytes).
struct TFixPar {
  uint8_t MemVer = 0;      // memory layout version
  std::string Manuf;       // maker
  std::string Nickname;
  std::string MdlNme;      // model name
  std::string IntMdl;      // internal model name
  uint8_t ModelNo = 0;
  uint8_t ModifNo = 0;
  uint16_t SerNum = 0;
  int32_t WgA_um = 0;      // waveguide broad side, micrometres
  int32_t WgB_um = 0;      // waveguide narrow side, micrometres
  int32_t FnominKHz = 0;   // nominal frequency, kHz
  uint8_t IsCoax = 0;
  uint8_t IsDaq_Dummy = 0;
  uint8_t IsTuner = 0;
  uint16_t Divider = 0;
  int32_t Fclk_Hz = 0;
  int16_t TmpMin = 0;      // degrees C
  int16_t TmpMax = 0;
  int32_t FmaxSmpl = 0;    // highest sampling rate
  uint8_t RuvModulBit = 0;
  uint8_t TrgDigIn = 0;
  uint8_t TempChnl = 0;
  uint8_t TempRng = 0;
  std::array<uint8_t, 5> KodId{};
  std::array<uint8_t, 20> UnitBytes{};  // unit-specific bytes

  static constexpr size_t kSize = 195;
  static std::optional<TFixPar> Decode(const uint8_t* p, size_t n);
  void Encode(uint8_t* out) const;
  bool operator==(const TFixPar&) const = default;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    using recfields::Text;
    f(r.MemVer, Text(r.Manuf), Text(r.Nickname), Text(r.MdlNme), Text(r.IntMdl), r.ModelNo,
      r.ModifNo, r.SerNum, r.WgA_um, r.WgB_um, r.FnominKHz, r.IsCoax, r.IsDaq_Dummy, r.IsTuner,
      r.Divider, r.Fclk_Hz, r.TmpMin, r.TmpMax, r.FmaxSmpl, r.RuvModulBit, r.TrgDigIn, r.TempChnl,
      r.TempRng, r.KodId, r.UnitBytes);
  }
};

// Variable (user) parameters of the unit (24 bytes).
struct TVarPar {
  uint8_t Waveform = 0;         // 0 CW, 1 rectified, 2 pulsed
  uint16_t FdeltaMHz = 0;       // frequency span
  int32_t FsubstKHz = 0;        // substitute frequency
  uint8_t IsCntOn = 0;          // frequency counter on
  uint16_t Vrpt = 0;            // averaging repeat counts
  uint16_t Trpt = 0;
  uint16_t TrgMeth_AccLvl = 0;  // bits 0-6 rectified accept level, 7-13 pulsed, 14-15 trigger method
  int32_t TcountCw = 0;         // counter time, us
  uint8_t MinMaxTrgLvl = 0;     // trigger level 0..100
  uint8_t AutoRun = 0;          // bit 0 run, bit 1 send at power-up
  int32_t FsamplCw = 0;         // CW sampling rate

  static constexpr size_t kSize = 24;
  static std::optional<TVarPar> Decode(const uint8_t* p, size_t n);
  void Encode(uint8_t* out) const;
  bool operator==(const TVarPar&) const = default;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.Waveform, r.FdeltaMHz, r.FsubstKHz, r.IsCntOn, r.Vrpt, r.Trpt, r.TrgMeth_AccLvl,
      r.TcountCw, r.MinMaxTrgLvl, r.AutoRun, r.FsamplCw);
  }
};

// Measurement setup of a waveform: on/off periods, transmission timing and
// ranges (15 bytes).
struct TMeaStp {
  uint16_t OnPeriod_ms = 0;
  uint16_t OfsPeriod_s = 0;
  uint16_t FPeriod_ms = 0;
  uint16_t TPeriod_s = 0;
  uint16_t TxPeriod_ms = 0;
  uint8_t TxMask = 0;
  int8_t OnRnge = -1;   // -1 automatic, else range 0..7
  int8_t OfsRnge = -1;
  bool OfsEqualOn = false;
  uint8_t AkoOnOff = 0;  // 0..2

  static constexpr size_t kSize = 15;
  static std::optional<TMeaStp> Decode(const uint8_t* p, size_t n);
  void Encode(uint8_t* out) const;
  bool operator==(const TMeaStp&) const = default;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.OnPeriod_ms, r.OfsPeriod_s, r.FPeriod_ms, r.TPeriod_s, r.TxPeriod_ms, r.TxMask, r.OnRnge,
      r.OfsRnge, r.OfsEqualOn, r.AkoOnOff);
  }
};

// Four detector voltages of one reflection channel set.
using TRflKanD = std::array<double, 4>;

// Raw test values of the unit. The simulation build's record carries the
// motor block (149 bytes); the device build's has no MstatB, MerrB and Mpos
// (141 bytes).
struct TTestData {
  TRflKanD Vn{};
  TRflKanD Vk{};
  double Vt = 0, F = 0, Rre = 0, Rim = 0, Rzre = 0, Rzim = 0, Pi = 0, Pr = 0;
  int16_t T01 = 0;
  int32_t ismpl = 0;
  uint8_t ErrB = 0, StatB = 0, ErrB2 = 0;
  uint8_t MstatB = 0, MerrB = 0;  // motor block (simulation build's record only)
  TMotPos Mpos{};
  int32_t Csum = 0;

  static constexpr size_t kSize = 149;        // with the motor block
  static constexpr size_t kDeviceSize = 141;  // without it
  // The layout follows from the length: kSize with the motor block,
  // kDeviceSize without (the motor fields then stay zero).
  static std::optional<TTestData> Decode(const uint8_t* p, size_t n);
  // Writes kSize bytes (withMotors) or kDeviceSize bytes; returns the count.
  size_t Encode(uint8_t* out, bool withMotors) const;
  bool operator==(const TTestData&) const = default;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f, bool withMotors) {
    f(r.Vn, r.Vk, r.Vt, r.F, r.Rre, r.Rim, r.Rzre, r.Rzim, r.Pi, r.Pr, r.T01, r.ismpl, r.ErrB,
      r.StatB, r.ErrB2);
    if (withMotors) f(r.MstatB, r.MerrB, r.Mpos);
    f(r.Csum);
  }
};

// The device information block that the unit sends on request (351 bytes):
// the acquisition device's identity and ranges, from which the device
// object's data-acquisition record is filled.
//
//   0    device name (short string, 32 characters)
//   33   acquisition enabled (0 / 1)
//   34   number of entries of the range table
//   35   range record (18 bytes, as the data-acquisition record keeps it)
//   53   eight range names, short strings of at most 8 characters (9 bytes each)
//   125  lowest offered range, 126 highest offered range
//   127  acquisition settings (72 bytes)
//   199  reserved (152 bytes, kept as they came)
struct TDevInfo {
  static constexpr size_t kRangeNameChars = 8;
  static constexpr size_t kSettingsSize = 72;
  static constexpr size_t kReservedSize = 152;

  std::string DeviceName;
  uint8_t Enabled = 0;
  uint8_t RngTabIdx = 0;
  TDaqRange Range;
  std::array<std::string, 8> RangeNames;
  uint8_t LoRange = 0;
  uint8_t HiRange = 0;
  std::array<uint8_t, kSettingsSize> Settings{};
  std::array<uint8_t, kReservedSize> Reserved{};

  static constexpr size_t kSize = 351;
  static std::optional<TDevInfo> Decode(const uint8_t* p, size_t n);
  void Encode(uint8_t* out) const;
  bool operator==(const TDevInfo&) const = default;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    using recfields::Text;
    f(Text(r.DeviceName), r.Enabled, r.RngTabIdx);
    TDaqRange::FieldList(r.Range, f);
    for (auto& name : r.RangeNames) f(Text(name, kRangeNameChars));
    f(r.LoRange, r.HiRange, r.Settings, r.Reserved);
  }

  // Puts the block's identity, range table and settings into the
  // data-acquisition record.
  void ToDaq(TDaq& dq) const;
};
