#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/RecordFields.h"
#include "shared/Serial232.h"

// The data-acquisition record held by the device object (its field `Dq`).
//
// It is a configuration object of the communication-object level: the name,
// error code and setup section header come from TAdam, the device text from
// TDev; the configuration reader (ReadConfig) passes it each key through the
// virtual ParseSetting.

// The acquisition range record, in the unit's byte order of fields.
struct TDaqRange {
  uint8_t AutoRng = 1;    // automatic range selection on (1) / off (0)
  uint16_t RngFlags = 0;  // two reserved bytes, zero
  uint8_t ComRng = 0;     // common (fixed) range index, 0 .. RngTabIdx - 1
  uint8_t MaxChan = 7;    // highest A/D input channel (inputs 0..7)
  uint16_t RawMin = 0xFFFF;  // lowest raw count, -1 as a 16-bit word
  uint16_t RawMax = 2047;    // highest raw count of the 12-bit converter
  uint8_t TempChan = 7;      // input of the temperature sensor
  std::array<uint8_t, 8> Spare{};  // eight zero bytes

  static constexpr size_t kSize = 18;
  // Little-endian, field by field, in the order above.
  void Encode(uint8_t* out) const;
  static TDaqRange Decode(const uint8_t* in);
  bool operator==(const TDaqRange&) const = default;

  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.AutoRng, r.RngFlags, r.ComRng, r.MaxChan, r.RawMin, r.RawMax, r.TempChan, r.Spare);
  }
};

class TDaq : public TCommun {
 public:
  static constexpr size_t kSimSize = 72;
  static constexpr uint8_t kRangeCount = 4;  // default size of the range table

  TDaq();
  ~TDaq() override = default;

  // Defaults of the running build (platform/BuildKind.h): the simulation
  // build has a "Simulated" device, enabled, with the simulated acquisition
  // settings; the device build knows nothing until the unit's information
  // has been read ("Device Info not Loaded", disabled, zero settings).
  void LoadDefaults();

  // One key of a configuration file ("AutoRng", "ComRng"; case-insensitive).
  // Unknown keys are ignored. Returns true when the key was one of ours.
  bool ParseSetting(const std::string& key, const std::string& value) override;

  // The simulated acquisition settings: eight channel blocks of nine bytes,
  // one per A/D input 0..7:
  //   +0 input enabled (1 for inputs 0..3: forward, reflected, phase I and Q
  //      detectors; 1 for input 7: temperature; 0 otherwise)
  //   +1 input number
  //   +2 range index (0 .. kRangeCount-1; 3 = widest)
  //   +3 gain code (1)
  //   +4 offset, signed 16-bit little-endian (0)
  //   +6 full-scale count, 16-bit little-endian (2047)
  //   +8 averaging count (4 for detectors, 16 for temperature, 0 when off)
  static std::array<uint8_t, kSimSize> SimulatedSettings();

  // Base fields (TAdam, TDev): Name "DAQ" (at most 20 characters), ErrCode,
  // SectionHdr "[DAQ Setup]", DevName "none"; SetErrCode / TakeErrCode.

  // Acquisition fields.
  std::string DeviceName;  // "Simulated" / "Device Info not Loaded"
  uint8_t Enabled = 0;     // 1 when acquisition is available
  uint8_t RngTabIdx = kRangeCount;  // number of entries of the range table
  TDaqRange Range;
  std::array<uint8_t, kSimSize> SimSettings{};
};
