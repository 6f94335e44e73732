/*
 * Checks the stored settings of TDaq: the defaults, which depend on the build kind in force, the
 * byte form of the range record, the settings parser and the error code. The defaults are first
 * spoiled and then reloaded, so the test covers LoadDefaults and not just the constructor. Encode
 * and Decode must be exact inverses, since the record has a fixed byte layout.
 */
#include "shared/Daq.h"

#include <gtest/gtest.h>

#include "platform/BuildKind.h"

namespace {


}  // namespace

TEST(TDaq, DefaultsOfEachBuild) {
  struct Case {
    BuildKind kind;
    const char* deviceName;
    uint8_t enabled;
    bool simBytes;
  };
  const Case cases[] = {
      {BuildKind::Simulation, "Simulated", 1, true},
      {BuildKind::Device, "Device Info not Loaded", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceName);
    // Comes before d, so that construction and LoadDefaults both run under the same build kind.
    BuildKindScope scope(c.kind);
    TDaq d;
    d.Range.AutoRng = 0;  // LoadDefaults puts everything back
    d.DeviceName = "x";
    d.LoadDefaults();
    EXPECT_EQ(d.Name, "DAQ");
    EXPECT_EQ(d.SectionHdr, "[DAQ Setup]");
    EXPECT_EQ(d.DevName, "none");
    EXPECT_EQ(d.RngTabIdx, 4);
    EXPECT_EQ(d.ErrCode, 0);
    EXPECT_EQ(d.DeviceName, c.deviceName);
    EXPECT_EQ(d.Enabled, c.enabled);
    if (c.simBytes)
      EXPECT_EQ(d.SimSettings, TDaq::SimulatedSettings());
    else
      EXPECT_EQ(d.SimSettings, (std::array<uint8_t, 72>{}));

    // The range record in its byte order: auto-range 1, two zero bytes, a
    // zero byte, 7, -1 (word), 2047 (word), 7 and eight zero bytes.
    uint8_t bytes[TDaqRange::kSize];
    d.Range.Encode(bytes);
    // The words are stored low byte first: 2047 is 0x07FF and appears as 0xFF, 0x07.
    const uint8_t expect[TDaqRange::kSize] = {1, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0x07,
                                              7, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes),
              std::vector<uint8_t>(expect, expect + sizeof expect));
    EXPECT_EQ(TDaqRange::Decode(bytes), d.Range);
  }
}

TEST(TDaq, SimulatedSettingsAreEightChannelBlocks) {
  const auto s = TDaq::SimulatedSettings();
  for (size_t ch = 0; ch < 8; ++ch) {
    // Eight blocks of nine bytes fill the 72-byte array. The word at offset 6 is put together low
    // byte first: 0xFF | 0x07 << 8 = 2047.
    const uint8_t* b = s.data() + ch * 9;
    EXPECT_EQ(b[1], ch);
    EXPECT_LT(b[2], TDaq::kRangeCount);
    EXPECT_EQ(b[6] | (b[7] << 8), 2047);
    EXPECT_EQ(b[0], ch <= 3 || ch == 7 ? 1 : 0) << ch;
  }
}

TEST(TDaq, KeyHandler) {
  struct Case {
    const char* key;
    const char* value;
    bool known;
    uint8_t autoRng;
    uint8_t comRng;
  };
  // Starting from AutoRng 1, ComRng 2.
  const Case cases[] = {
      {"AutoRng", "F", true, 0, 2},
      {"autorng", "Yes", true, 1, 2},
      {"AUTORNG", "0", true, 0, 2},
      {"AutoRng", "", true, 0, 2},
      {"AutoRng", "true", true, 1, 2},
      {"ComRng", "3", true, 1, 3},
      {"comrng", " 0 ", true, 1, 0},
      {"ComRng", "4", true, 1, 2},   // outside 0..index-1: kept, not clamped
      {"ComRng", "-1", true, 1, 2},
      {"ComRng", "x", true, 1, 2},
      {"Range", "3", false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TDaq d;
    d.Range.ComRng = 2;
    // The return value tells whether the key is known, not whether the value was taken: "ComRng"
    // with "4" returns true and leaves the 2 in place.
    EXPECT_EQ(d.ParseSetting(c.key, c.value), c.known);
    EXPECT_EQ(d.Range.AutoRng, c.autoRng);
    EXPECT_EQ(d.Range.ComRng, c.comRng);
  }
}

// Reading the code also clears it, so an error is reported to one caller only.
TEST(TDaq, ErrorCodeIsTakenOnce) {
  TDaq d;
  d.SetErrCode(50);
  EXPECT_EQ(d.TakeErrCode(), 50);
  EXPECT_EQ(d.TakeErrCode(), 0);
}
