/*
 * Holds the settings of a data acquisition device: their defaults, the parsing of text settings
 * and the packing of range records into bytes. Construction loads the defaults, which depend on
 * whether this is a simulation build. Parsed settings then overwrite single fields of the range.
 */
#include "shared/Daq.h"

#include <algorithm>

#include "platform/BuildKind.h"
#include "shared/ByteOrder.h"
#include "shared/TextFormat.h"

void TDaqRange::Encode(uint8_t* out) const { recfields::EncodeFields(*this, out); }

TDaqRange TDaqRange::Decode(const uint8_t* in) { return recfields::DecodeFields<TDaqRange>(in); }

TDaq::TDaq() { LoadDefaults(); }

std::array<uint8_t, TDaq::kSimSize> TDaq::SimulatedSettings() {
  std::array<uint8_t, kSimSize> s{};
  for (size_t ch = 0; ch < 8; ++ch) {
    // Nine bytes per channel, so channel 7 starts at byte 63. Channels 0 to 3 and 7 get a 1 in
    // their first byte, channels 4 to 6 a 0.
    uint8_t* b = s.data() + ch * 9;
    const bool detector = ch <= 3;
    const bool temperature = ch == 7;
    b[0] = detector || temperature ? 1 : 0;
    b[1] = static_cast<uint8_t>(ch);
    b[2] = kRangeCount - 1;
    b[3] = 1;
    byteorder::PutLE<int16_t>(b + 4, 0);      // offset 0
    byteorder::PutLE<uint16_t>(b + 6, 2047);  // full scale 2047
    b[8] = detector ? 4 : temperature ? 16 : 0;
  }
  return s;
}

void TDaq::LoadDefaults() {
  Name = "DAQ";
  ErrCode = 0;
  SectionHdr = "[DAQ Setup]";
  DevName = "none";
  // Also sets the limit for COMRNG in ParseSetting, which accepts indexes up to RngTabIdx - 1.
  RngTabIdx = kRangeCount;
  Range = TDaqRange{};
  if (IsSimBuild()) {
    DeviceName = "Simulated";
    Enabled = 1;
    SimSettings = SimulatedSettings();
  } else {
    DeviceName = "Device Info not Loaded";
    Enabled = 0;
    SimSettings.fill(0);
  }
}

bool TDaq::ParseSetting(const std::string& key, const std::string& value) {
  const std::string k = UpperCase(Trim(key));
  if (k == "AUTORNG") {
    Range.AutoRng = TextIsTrue(Trim(value)) ? 1 : 0;
    return true;
  }
  if (k == "COMRNG") {
    // A value outside the range table keeps the current range.
    const int32_t hi = std::max<int32_t>(0, static_cast<int32_t>(RngTabIdx) - 1);
    Range.ComRng = static_cast<uint8_t>(ReadIntCheckedStr(value, Range.ComRng, 0, 0, hi));
    return true;
  }
  // Tells the caller that the key is neither of the two handled here.
  return false;
}
