// Raw measurement records: decoding, building, and the result texts of the
// device object.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/MeasRecord.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/ScriptedDialogs.h"
#include "platform/VersionInfo.h"

namespace {

// A record from its bytes without the checksum; the checksum is appended
// (plus `csumDelta` to spoil it) and the rest of the 31 bytes is zero.
TMerObjekt Rec(std::initializer_list<int> body, int csumDelta = 0) {
  // The array starts zeroed, so whatever lies after the checksum is already 0. The body may hold
  // at most 30 values, since its checksum needs one more of the 31 places.
  TMerObjekt m{};
  int sum = 0;
  size_t i = 0;
  for (int b : body) {
    m[i++] = static_cast<uint8_t>(b);
    // The sum runs over the int values, not the stored bytes. Both agree in the low eight bits, so
    // the masking below gives the same checksum either way.
    sum += b;
  }
  // After the loop, i is the index just past the body, which is where the decoder expects the
  // checksum. The delta works modulo 256: 255 acts like -1, and a multiple of 256 would leave the
  // checksum right.
  m[i] = static_cast<uint8_t>((sum + csumDelta) & 0xFF);
  return m;
}

// A results record whose every field holds a marker value, to see what a
// decoding changed.
THresults Sentinel() {
  // The flags start as true so that a decoding which should clear one has to do so visibly, and
  // the numbers are set to values the test records do not produce. A field left at its marker was
  // therefore not written.
  THresults r;
  r.StatByte = 0xA5;
  r.ErrByte = 0x5A;
  r.je_rz = r.su_mot = r.je_jx = r.je_prfl = r.RzInvalid = r.rz_ok = true;
  r.Fre = -7;
  r.LG = -7;
  r.FreD = -7;
  r.Rho_m = {-0.7, 0.7};
  r.Rho_z = {0.3, -0.3};
  r.Mag_m = r.Pha_m = r.Mag_z = r.Pha_z = -7;
  r.Pinc = r.Prfl = r.Pabs = r.Temp = -7;
  r.PulsErr = r.Oflow = r.TooCold = r.TooHot = r.LowSignal = r.FreSubst = r.FrePast = true;
  r.jx = -7;
  r.V = {1, 2, 3, 4};
  return r;
}

// Compares exactly, without tolerance, because untouched fields must still hold the very same
// marker values. A field added to THresults has to be added here and in Sentinel, or a change to
// it passes unnoticed. A NaN in a number field would make two otherwise equal records differ.
bool SameResults(const THresults& a, const THresults& b) {
  return a.StatByte == b.StatByte && a.ErrByte == b.ErrByte && a.je_rz == b.je_rz &&
         a.su_mot == b.su_mot && a.je_jx == b.je_jx && a.je_prfl == b.je_prfl &&
         a.RzInvalid == b.RzInvalid && a.rz_ok == b.rz_ok && a.Fre == b.Fre && a.LG == b.LG &&
         a.FreD == b.FreD && a.Rho_m.re == b.Rho_m.re && a.Rho_m.im == b.Rho_m.im &&
         a.Rho_z.re == b.Rho_z.re && a.Rho_z.im == b.Rho_z.im && a.Mag_m == b.Mag_m &&
         a.Pha_m == b.Pha_m && a.Mag_z == b.Mag_z && a.Pha_z == b.Pha_z && a.Pinc == b.Pinc &&
         a.Prfl == b.Prfl && a.Pabs == b.Pabs && a.Temp == b.Temp && a.PulsErr == b.PulsErr &&
         a.Oflow == b.Oflow && a.TooCold == b.TooCold && a.TooHot == b.TooHot &&
         a.LowSignal == b.LowSignal && a.FreSubst == b.FreSubst && a.FrePast == b.FrePast &&
         a.jx == b.jx && a.V == b.V;
}

// The 19 bytes 1..19 of a device data block: error byte 0, 1000 x 10^3 W,
// 25.3 degrees C, reflected power exponent 7 (1e-3), measured reflection
// (0.5, 0), 2.45 GHz, load reflection (0, -0.25).
std::vector<int> DevBlock(int err = 0) {
  // Byte order differs by field. The incident power is high byte first (0x03E8 = 1000), while the
  // temperature, the reflections and the frequency are low byte first: 40 67 9A 0E is 0x0E9A6740 =
  // 245000000, in units of 10 Hz. Reflections are signed 1/4096 steps: 0x0800 = 2048 gives 0.5,
  // and 0xFC00 = -1024 gives -0.25. In a record the status byte comes first, so index n here is
  // record byte n + 1.
  return {err,  0x03, 0xE8, 13,   253 & 0xFF, 0, 7,    0x00, 0x08, 0,
          0,    0x40, 0x67, 0x9A, 0x0E,       0, 0,    0x00, 0xFC};
}

// Does the same as Rec for bodies put together at run time. The longest layout used here, 1 + 19 +
// 2 + 8 = 30 bytes, puts the checksum at index 30, the last place of the array.
TMerObjekt RecV(const std::vector<int>& body, int csumDelta = 0) {
  TMerObjekt m{};
  int sum = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    m[i] = static_cast<uint8_t>(body[i]);
    sum += body[i];
  }
  m[body.size()] = static_cast<uint8_t>((sum + csumDelta) & 0xFF);
  return m;
}

// The first operand is taken by value and extended, so the caller's block stays as it was and
// calls can be nested to chain status byte, device block, extra word and tuner block.
std::vector<int> Cat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tuner block: stubs 100, -2, 300 (motor steps), motor status 0x12, ms2.
std::vector<int> TunBlock(int ms2 = 0x05) { return {100, 0, 0xFE, 0xFF, 0x2C, 0x01, 0x12, ms2}; }

class MeasRecordTest : public ::testing::Test {
 protected:
  // The build kind is set by a free function and so outlives the fixture object. It is set here
  // and again in TearDown, so a test that switches to the device build does not pass that on to
  // the next one.
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    rz.Tuner().Reset();
    rz.Tables().Reset();
    // Both image values are read before LoadDefaults runs, so TearDown puts back what the test
    // found, whatever the defaults or the test itself change.
    savedMmPerStep_ = rz.Image().MmPerStepUsed();
    savedMaxSteps_ = rz.Image().MaxStepsUsed();
    rz.LoadDefaults();
  }
  void TearDown() override {
    SetBuildKind(BuildKind::Simulation);
    rz.Tuner().Reset();
    rz.Tables().Reset();
    rz.Image().SetMmPerStepUsed(savedMmPerStep_);
    rz.Image().SetMaxStepsUsed(savedMaxSteps_);
  }

  TRzWin rz;
  double savedMmPerStep_ = 0;
  uint16_t savedMaxSteps_ = 0;
};

// ---- decoding -------------------------------------------------------------------

TEST_F(MeasRecordTest, TemperatureIsSignedTenthsOfADegree) {
  // The bytes are a signed 16-bit count of tenths, low byte first: F1 FF is 0xFFF1 = -15, which
  // gives -1.5. The last two cases are the ends of the range, -32768 and 32767. Reading the word
  // as unsigned would fail the negative cases.
  const struct {
    int lo, hi;
    double temp;
  } cases[] = {{0xFD, 0x00, 25.3}, {0xF1, 0xFF, -1.5}, {0xFF, 0xFF, -0.1},
               {0x00, 0x80, -3276.8}, {0xFF, 0x7F, 3276.7}};
  for (const auto& c : cases) {
    std::vector<int> block = DevBlock();
    // Block indexes 4 and 5 become record bytes 5 and 6. The bytes are changed before RecV runs,
    // so the checksum already covers them.
    block[4] = c.lo;
    block[5] = c.hi;
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, block)), r)) << c.temp;
    EXPECT_DOUBLE_EQ(r.Temp, c.temp);
  }
}

TEST_F(MeasRecordTest, DecodesDeviceDataBlock) {
  THresults r = Sentinel();
  // Status 0x04 announces the device block alone, so the record has 1 + 19 + 1 = 21 bytes.
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_EQ(rz.Nmo, 20);  // the checksum follows at byte 20
  EXPECT_TRUE(r.je_rz);
  EXPECT_TRUE(r.rz_ok);
  // These flags were set by Sentinel, so the decoder has to clear what the status and error bytes
  // do not announce, not just set what they do.
  EXPECT_FALSE(r.su_mot);
  EXPECT_FALSE(r.je_jx);
  EXPECT_FALSE(r.je_prfl);
  EXPECT_FALSE(r.RzInvalid);
  EXPECT_FALSE(r.FrePast);
  // Fre keeps the record's unit of 10 Hz, while FreD is in Hz: 245000000 x 10 = 2.45e9.
  EXPECT_EQ(r.Fre, 245000000);
  EXPECT_DOUBLE_EQ(r.FreD, 2.45e9);
  EXPECT_DOUBLE_EQ(r.Pinc, 1e6);  // 1000 x 10^(13 - 10)
  EXPECT_DOUBLE_EQ(r.Temp, 25.3);
  EXPECT_DOUBLE_EQ(r.Rho_m.re, 0.5);
  EXPECT_DOUBLE_EQ(r.Rho_m.im, 0.0);
  EXPECT_DOUBLE_EQ(r.Rho_z.re, 0.0);
  EXPECT_DOUBLE_EQ(r.Rho_z.im, -0.25);
  EXPECT_DOUBLE_EQ(r.Mag_m, 0.5);
  EXPECT_DOUBLE_EQ(r.Pha_m, 0.0);
  EXPECT_DOUBLE_EQ(r.Mag_z, 0.25);
  // The phase is in degrees. A load reflection of (0, -0.25) points straight down the imaginary
  // axis, hence -90.
  EXPECT_DOUBLE_EQ(r.Pha_z, -90.0);
  // No measured reflected power: |Rho_m|^2 x Pinc.
  EXPECT_DOUBLE_EQ(r.Prfl, 0.25e6);
  // The absorbed power is the incident minus the reflected power: 1e6 - 0.25e6.
  EXPECT_DOUBLE_EQ(r.Pabs, 0.75e6);
  // The cut-off comes from the defaults loaded in SetUp. The exact comparison of LG below uses the
  // value held by the object, because the rounded 1.7357e9 would not be precise enough.
  const double fc = rz.f_cutoff;
  EXPECT_NEAR(fc, 1.7357e9, 1e6);
  // The wavelength in the guide is c / sqrt(f^2 - fc^2). With f = 2.45 GHz and fc near 1.7357 GHz
  // it is about 0.173 m, longer than the 0.122 m of free space.
  EXPECT_DOUBLE_EQ(r.LG, 299792458.0 / std::sqrt(2.45e9 * 2.45e9 - fc * fc));
  // Fields the decoding does not own keep their values.
  EXPECT_EQ(r.StatByte, 0xA5);
  EXPECT_EQ(r.jx, -7);
  EXPECT_EQ(r.V, (TRflKanD{1, 2, 3, 4}));
}

// Bits 0 to 5 of the error byte map to one flag each. Bit 6 is left out of the table because it
// marks the whole device block as invalid and changes how the record is decoded.
TEST_F(MeasRecordTest, ErrorBitsGoToTheirFlags) {
  struct Case {
    int bit;
    // A pointer to member lets one loop set a single bit and then look at all six flags.
    bool THresults::*flag;
  } cases[] = {{0, &THresults::PulsErr},  {1, &THresults::Oflow},
               {2, &THresults::TooCold},  {3, &THresults::TooHot},
               {4, &THresults::LowSignal}, {5, &THresults::FreSubst}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock(1 << c.bit))), r));
    EXPECT_EQ(r.ErrByte, 1 << c.bit);
    // Checks the five other flags as well as the one that was set. They start as true, so a flag
    // wired to the wrong bit or not cleared shows up here.
    for (const Case& o : cases) EXPECT_EQ(r.*(o.flag), o.bit == c.bit) << "bit " << o.bit;
    EXPECT_FALSE(r.RzInvalid);
  }
}

TEST_F(MeasRecordTest, SampleIndexAndReflectedPowerShareBytes20And21) {
  // Marker bits 0-1 with device data: a sample index (little-endian).
  {
    THresults r = Sentinel();
    // The status is 0x06. The two extra bytes follow the 19 of the device block, so the checksum
    // moves from byte 20 to byte 22, and 34 12 reads as 0x1234.
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat(Cat({0x04 | 0x02}, DevBlock()), {0x34, 0x12})), r));
    EXPECT_EQ(rz.Nmo, 22);
    EXPECT_TRUE(r.je_jx);
    EXPECT_FALSE(r.je_prfl);
    EXPECT_EQ(r.jx, 0x1234);
    // Without a reflected power in the record, it is derived from the measured reflection: 0.5^2 x
    // 1e6.
    EXPECT_DOUBLE_EQ(r.Prfl, 0.25e6);
  }
  // Bit 6 without a marker: the reflected power, mantissa low byte first
  // (the opposite order of the incident power), exponent at byte 7.
  // 0x01F4 = 500 x 10^(7 - 10) = 0.5 W.
  {
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat(Cat({0x44}, DevBlock()), {0xF4, 0x01})), r));
    EXPECT_FALSE(r.je_jx);
    EXPECT_TRUE(r.je_prfl);
    EXPECT_DOUBLE_EQ(r.Prfl, 0.5);
    // The absorbed power uses the reflected power from the record, not the one that |Rho_m|^2
    // would give. An index of -7 below shows that the same two bytes were not also taken as a
    // sample index.
    EXPECT_DOUBLE_EQ(r.Pabs, 1e6 - 0.5);
    EXPECT_EQ(r.jx, -7);
  }
  // Both: the sample index wins, the reflected power is derived.
  {
    // Status 0x47 sets both marker bits and bit 6. Only one two-byte word is present, so the
    // decoder has to settle on one meaning for it.
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat(Cat({0x44 | 0x03}, DevBlock()), {5, 0})), r));
    EXPECT_TRUE(r.je_jx);
    EXPECT_FALSE(r.je_prfl);
    EXPECT_EQ(r.jx, 5);
    EXPECT_DOUBLE_EQ(r.Prfl, 0.25e6);
  }
  // A reflected power above the incident power is cut to it.
  {
    std::vector<int> dev = DevBlock();
    // With the mantissa 0xFFFF this asks for 65535 x 10^10 W against 1e6 W incident. The cut keeps
    // the absorbed power at 0 instead of letting it go negative.
    dev[6] = 20;  // reflected exponent byte: 10^10
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat(Cat({0x44}, dev), {0xFF, 0xFF})), r));
    EXPECT_DOUBLE_EQ(r.Prfl, r.Pinc);
    EXPECT_DOUBLE_EQ(r.Pabs, 0.0);
  }
}

TEST_F(MeasRecordTest, MarkerAndBit6WithoutDeviceDataAddNoBytes) {
  // Tuner block only, with marker bits and bit 6 set: neither an index nor
  // a power follows, the tuner block starts at byte 1.
  THresults r = Sentinel();
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x10 | 0x40 | 0x03}, TunBlock())), r));
  // Status plus eight tuner bytes put the checksum at 9. Had the marker bits or bit 6 claimed a
  // word, the tuner block would be read two bytes too late and the positions below would be wrong.
  EXPECT_EQ(rz.Nmo, 9);
  EXPECT_FALSE(r.je_rz);
  EXPECT_FALSE(r.je_jx);
  EXPECT_FALSE(r.je_prfl);
  EXPECT_TRUE(r.su_mot);
  // rz_ok says that valid device data was decoded, so it has to be cleared when there is no device
  // block at all, even though the record itself is accepted.
  EXPECT_FALSE(r.rz_ok);
  // Without device data the error byte and its flags keep their values.
  EXPECT_EQ(r.ErrByte, 0x5A);
  EXPECT_TRUE(r.PulsErr);
  EXPECT_DOUBLE_EQ(r.Pinc, -7);
  EXPECT_EQ(rz.Tuner().StubPos, (TMotPos{100, -2, 300}));
}

TEST_F(MeasRecordTest, TunerBlockAfterEachDeviceLayout) {
  struct Case {
    const char* name;
    std::vector<int> body;
    int nmo;
  } cases[] = {
      {"tuner only (10 bytes)", Cat({0x10}, TunBlock()), 9},
      {"device + tuner (29 bytes)", Cat(Cat({0x14}, DevBlock()), TunBlock()), 28},
      {"device + index + tuner (31 bytes)",
       Cat(Cat(Cat({0x15}, DevBlock()), {9, 0}), TunBlock()), 30},
      {"device + power + tuner (31 bytes)",
       Cat(Cat(Cat({0x54}, DevBlock()), {9, 0}), TunBlock()), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the cases carry the same positions. Without this reset, a tuner block that was not read
    // would pass on the values left by the case before.
    rz.Tuner().Reset();
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(c.body), r));
    EXPECT_EQ(rz.Nmo, c.nmo);
    // The body lacks the checksum, hence the + 1. This ties the layouts written by hand above to
    // the length that MerRecordLength derives from the status byte alone.
    EXPECT_EQ(static_cast<int>(c.body.size()) + 1, MerRecordLength(static_cast<uint8_t>(c.body[0])));
    EXPECT_TRUE(r.su_mot);
    const TTunerState& ts = rz.Tuner();
    EXPECT_EQ(ts.StubPos, (TMotPos{100, -2, 300}));
    EXPECT_EQ(ts.PrevPos, (TMotPos{0, 0, 0}));
    // Index 1 receives the first motor status byte and index 2 the second one unchanged. Index 3
    // holds the second with some bits removed, which shows only with a value such as 0x8E in the
    // next test.
    EXPECT_EQ(ts.MotFlags[0], 0);
    EXPECT_EQ(ts.MotFlags[1], 0x12);
    EXPECT_EQ(ts.MotFlags[2], 0x05);
    EXPECT_EQ(ts.MotFlags[3], 0x05);
  }
}

TEST_F(MeasRecordTest, MotorStatusBit7SendsPositionsToThirdSet) {
  // Starting positions other than zero make it visible that StubPos is left alone when bit 7 of
  // the second status byte is set.
  rz.Tuner().StubPos = {1, 2, 3};
  THresults r = Sentinel();
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x10}, TunBlock(0x8E))), r));
  const TTunerState& ts = rz.Tuner();
  EXPECT_EQ(ts.StubPos, (TMotPos{1, 2, 3}));
  EXPECT_EQ(ts.PrevPos, (TMotPos{100, -2, 300}));
  EXPECT_EQ(ts.MotFlags[2], 0x8E);
  // 0x8E is 1000 1110 in binary. Index 2 keeps it whole, while index 3 loses bits 7 and 3 and
  // holds 0000 0110.
  EXPECT_EQ(ts.MotFlags[3], 0x06);
}

TEST_F(MeasRecordTest, StoredRecordDecodedAgainLeavesTunerAlone) {
  rz.Tuner().StubPos = {1, 2, 3};
  rz.Tuner().MotFlags = {9, 9, 9, 9};
  THresults r = Sentinel();
  // The last argument switches off the writes to the tuner state. The results are still filled,
  // and Nmo still moves past the tuner block to 28.
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat(Cat({0x14}, DevBlock()), TunBlock())), r, false));
  EXPECT_TRUE(r.su_mot);
  EXPECT_DOUBLE_EQ(r.Pinc, 1e6);
  EXPECT_EQ(rz.Nmo, 28);
  EXPECT_EQ(rz.Tuner().StubPos, (TMotPos{1, 2, 3}));
  EXPECT_EQ(rz.Tuner().MotFlags, (std::array<uint8_t, 4>{9, 9, 9, 9}));
}

// The checksum has to be tested before anything is stored, since a failed decoding must leave both
// the results and the tuner state exactly as they were.
TEST_F(MeasRecordTest, RejectedRecordsLeaveResultsAndTunerUntouched) {
  struct Case {
    const char* name;
    TMerObjekt rec;
  } cases[] = {
      {"bad checksum, 21 bytes", RecV(Cat({0x0C}, DevBlock(0x10)), 1)},
      {"bad checksum, 23 bytes", RecV(Cat(Cat({0x0E}, DevBlock()), {1, 0}), -1)},
      {"bad checksum, 10 bytes", RecV(Cat({0x18}, TunBlock()), 0x80)},
      {"bad checksum, 29 bytes", RecV(Cat(Cat({0x1C}, DevBlock()), TunBlock()), 1)},
      {"bad checksum, 31 bytes",
       RecV(Cat(Cat(Cat({0x1D}, DevBlock()), {9, 0}), TunBlock()), 255)},
      // The length follows from the status: a record one byte short puts a
      // data byte where the checksum is looked for.
      {"truncated tuner block", RecV(Cat(Cat({0x14}, DevBlock()), {100, 0, 0, 0, 0, 0, 0}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rz.Tuner().Reset();
    THresults r = Sentinel();
    // In the truncated case the body has 27 bytes instead of 28, so its checksum lands at byte 27.
    // The status 0x14 makes the decoder look at byte 28, which is 0, while bytes 0 to 27 add up to
    // 142 modulo 256.
    EXPECT_FALSE(rz.DekodMerData(c.rec, r));
    EXPECT_TRUE(SameResults(r, Sentinel()));
    EXPECT_EQ(rz.Tuner().StubPos, (TMotPos{0, 0, 0}));
    EXPECT_EQ(rz.Tuner().MotFlags, (std::array<uint8_t, 4>{}));
  }
}

// A record with a right checksum that carries neither valid device data nor
// a tuner block is rejected, yet tells why: FrePast always, and with device
// data present its error byte, error flags and presence flags. The measured
// values and the tuner stay.
TEST_F(MeasRecordTest, RefusedRecordKeepsWhyItWasRefused) {
  {
    SCOPED_TRACE("invalid device data, no tuner");
    THresults r = Sentinel();
    // The error byte is 0x71, which sets bits 0, 4, 5 and 6. Bit 6 makes the device data invalid,
    // and bits 0, 4 and 5 are the three flags expected as true below.
    EXPECT_FALSE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock(0x40 | 0x31))), r));
    EXPECT_TRUE(r.je_rz);
    EXPECT_EQ(r.ErrByte, 0x71);
    EXPECT_TRUE(r.RzInvalid);
    EXPECT_FALSE(r.rz_ok);
    EXPECT_TRUE(r.PulsErr);
    EXPECT_FALSE(r.Oflow);
    EXPECT_FALSE(r.TooCold);
    EXPECT_FALSE(r.TooHot);
    EXPECT_TRUE(r.LowSignal);
    EXPECT_TRUE(r.FreSubst);
    EXPECT_FALSE(r.su_mot);
    EXPECT_FALSE(r.je_jx);
    EXPECT_FALSE(r.je_prfl);
    EXPECT_FALSE(r.FrePast);
    // Invalid device data leaves the measured values at their markers; only the flags and the
    // error byte are taken over.
    EXPECT_DOUBLE_EQ(r.Pinc, -7);
    EXPECT_EQ(r.Fre, -7);
    EXPECT_EQ(r.StatByte, 0xA5);
  }
  struct Case {
    const char* name;
    TMerObjekt rec;
    bool frePast;
  } cases[] = {
      {"two bytes, status 0", Rec({0}), false},
      {"marker bits only", Rec({0x03}), false},
      {"frequency out of range only", Rec({0x08}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THresults r = Sentinel();
    EXPECT_FALSE(rz.DekodMerData(c.rec, r));
    EXPECT_EQ(r.FrePast, c.frePast);
    // FrePast is the one field these refused records may change. Once checked, it is put back to
    // the marker value so that SameResults can compare all the others.
    r.FrePast = true;
    EXPECT_TRUE(SameResults(r, Sentinel()));
  }
  // Nothing resets the tuner state inside this test, so one check at the end covers the four
  // refused records.
  EXPECT_EQ(TunerState().StubPos, (TMotPos{0, 0, 0}));
}

TEST_F(MeasRecordTest, InvalidDeviceDataWithTunerBlockIsAccepted) {
  THresults r = Sentinel();
  // The same error bit leads to a refusal when no tuner block is present. Here the tuner block
  // alone makes the record worth accepting, so callers have to look at rz_ok and not only at the
  // returned value.
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat(Cat({0x14}, DevBlock(0x40)), TunBlock())), r));
  EXPECT_TRUE(r.je_rz);
  EXPECT_TRUE(r.RzInvalid);
  EXPECT_FALSE(r.rz_ok);
  EXPECT_EQ(r.ErrByte, 0x40);
  EXPECT_FALSE(r.PulsErr);
  // The block is skipped: the device values stay, the tuner block is read.
  EXPECT_DOUBLE_EQ(r.Pinc, -7);
  EXPECT_EQ(r.Fre, -7);
  // The invalid block is skipped by its full 19 bytes. Otherwise the tuner block would start at
  // the wrong place and the positions below would be wrong.
  EXPECT_EQ(rz.Nmo, 28);
  EXPECT_EQ(rz.Tuner().StubPos, (TMotPos{100, -2, 300}));
}

TEST_F(MeasRecordTest, FrequencyOutOfRangeBit) {
  THresults r = Sentinel();
  // Cleared first so that bit 3 of the status has to set it. The second record, decoded into the
  // same results without that bit, has to clear it again.
  r.FrePast = false;
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x0C}, DevBlock())), r));
  EXPECT_TRUE(r.FrePast);
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_FALSE(r.FrePast);
}

TEST_F(MeasRecordTest, GuideWavelengthAndPlaneExtension) {
  // 2.45 GHz in the default waveguide; 10 mm of line.
  rz.PlaneExt().SetExtension(10);
  const double fc = rz.f_cutoff;
  const double lg = 299792458.0 / std::sqrt(2.45e9 * 2.45e9 - fc * fc);
  // The reflected wave passes the extension twice, so the angle is 4 pi x length / wavelength.
  // With the length in mm that is 10 x pi / 250 / LG, about 0.725 rad or 41.5 degrees here.
  const double a = 10 * std::numbers::pi / 250 / lg;
  const complex z0{0.0, -0.25};
  // This is the complex product of z0 and e^(ia): a turn by a that keeps the magnitude. The load
  // phase goes from -90 to about -48.5 degrees.
  const complex zRot{z0.re * std::cos(a) - z0.im * std::sin(a),
                     z0.re * std::sin(a) + z0.im * std::cos(a)};

  THresults r = Sentinel();
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_NEAR(r.Rho_z.re, zRot.re, 1e-12);
  EXPECT_NEAR(r.Rho_z.im, zRot.im, 1e-12);
  EXPECT_NEAR(r.Pha_z, -90.0 + a * 180 / std::numbers::pi, 1e-9);
  EXPECT_DOUBLE_EQ(r.Rho_m.re, 0.5);  // the simulation build turns the load side only
  EXPECT_DOUBLE_EQ(r.Rho_m.im, 0.0);

  // The device build turns the measured reflection as well, by the same angle as the load side.
  SetBuildKind(BuildKind::Device);
  r = Sentinel();
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_NEAR(r.Rho_z.im, zRot.im, 1e-12);
  EXPECT_NEAR(r.Rho_m.re, 0.5 * std::cos(a), 1e-12);
  EXPECT_NEAR(r.Rho_m.im, 0.5 * std::sin(a), 1e-12);
  EXPECT_NEAR(r.Mag_m, 0.5, 1e-12);
}

TEST_F(MeasRecordTest, AtOrBelowCutoffNoGuideWavelengthAndNoRotation) {
  rz.PlaneExt().SetExtension(10);
  // The device build with an extension set would turn both reflections, so unchanged values below
  // prove that the rotation was left out on both sides.
  SetBuildKind(BuildKind::Device);
  struct Case {
    // The first case makes f^2 - fc^2 zero, which would divide by zero, and the second makes it
    // negative, which has no real root. Both give LG = -1 as the mark for no guide wavelength.
    double cutoff;
  } cases[] = {{2.45e9}, {3e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutoff);
    rz.f_cutoff = c.cutoff;
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
    EXPECT_EQ(r.LG, -1);
    EXPECT_DOUBLE_EQ(r.Rho_z.re, 0.0);
    EXPECT_DOUBLE_EQ(r.Rho_z.im, -0.25);
    EXPECT_DOUBLE_EQ(r.Rho_m.re, 0.5);
    EXPECT_DOUBLE_EQ(r.Rho_m.im, 0.0);
  }
  // A coaxial unit (cut-off 0): the wavelength of free space.
  rz.f_cutoff = 0;
  // Only the wavelength is checked, about 0.122 m. The 10 mm extension is still set and now has a
  // valid wavelength to work with, so the reflections are turned again.
  THresults r = Sentinel();
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_DOUBLE_EQ(r.LG, 299792458.0 / 2.45e9);
}

// ---- building records -------------------------------------------------------------

TEST(MeasRecordEncode, PowerEncoding) {
  // The value is mant x 10^(exp - 10), with the smallest exponent that keeps the mantissa at 10000
  // or less. 1000001 just misses 10000 x 10^2, so it becomes 1000 x 10^3 and loses its last digit.
  // 12345.6 is rounded to 1235 x 10. The exponent stays within 4 to 13, so 2e7 is cut to 1e7,
  // while zero, negative and NaN give mantissa 0 with exponent 4.
  struct Case {
    double p;
    int mant, exp;
  } cases[] = {{5678, 5678, 10},    {0, 0, 4},         {-3, 0, 4},      {1e7, 10000, 13},
               {2e7, 10000, 13},    {1e6, 10000, 12},  {1000001, 1000, 13}, {1000, 10000, 9},
               {0.5, 5000, 6},      {0.01, 10000, 4},  {0.011, 1100, 5}, {NAN, 0, 4},
               {12345.6, 1235, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    // Both outputs start at 1, a value no case expects, so an encoder that returns without writing
    // them fails.
    uint16_t m = 1;
    uint8_t e = 1;
    EncodeMerPower(c.p, m, e);
    EXPECT_EQ(m, c.mant);
    EXPECT_EQ(e, c.exp);
  }
}

TEST(MeasRecordEncode, ReflectionWords) {
  // The word is x times 4096, rounded with halves going to the even neighbour: 1/8192 is 0.5 and
  // becomes 0, 3/8192 is 1.5 and becomes 2. Too large values are cut to 32767 on both sides of
  // zero, so 8.0, which would need 32768, does not wrap to a negative word. NaN becomes 0.
  struct Case {
    double x;
    int w;
  } cases[] = {{0.5, 2048},      {-0.25, -1024},   {1.0 / 8192, 0},   {3.0 / 8192, 2},
               {8.0, 32767},     {-8.0, -32767},   {NAN, 0},          {INFINITY, 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(ReflToWord(c.x), c.w);
  }
}

TEST(MeasRecordEncode, BytesOfAFullRecord) {
  TMerValues v;
  v.Status = 0x15;  // marker 1, device data, tuner
  v.ErrByte = 0x10;
  v.PincMant = 0x03E8;
  v.PincExp = 13;
  v.Temp10 = -15;
  v.PrflExp = 255;
  v.RhoMRe = 2048;
  v.RhoMIm = -1;
  v.Fre = 245000000;
  v.RhoZRe = 1;
  v.RhoZIm = -1024;
  // With a marker bit set, this word takes bytes 20 and 21, and its two different halves show that
  // the low byte goes first.
  v.SampleIndex = 0x0102;
  v.StubPos = {100, -2, 300};
  v.MotStat1 = 119;
  v.MotStat2 = 0;
  TMerObjekt m;
  // A filler other than zero shows a byte that the encoder fails to write, since all 31 bytes are
  // compared below.
  m.fill(0xEE);
  ASSERT_EQ(EncodeMerData(v, m), 31);
  const std::vector<int> want = {0x15, 0x10, 0x03, 0xE8, 13,   0xF1, 0xFF, 255,  0x00, 0x08, 0xFF,
                                 0xFF, 0x40, 0x67, 0x9A, 0x0E, 0x01, 0x00, 0x00, 0xFC, 0x02, 0x01,
                                 100,  0,    0xFE, 0xFF, 0x2C, 0x01, 119,  0};
  int sum = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(m[i], want[i]) << "byte " << i;
    sum += want[i];
  }
  // The 30 bytes add up to 2918, so the checksum is 0x66.
  EXPECT_EQ(m[30], sum & 0xFF);
}

TEST_F(MeasRecordTest, EncodeThenDecodeEveryLayout) {
  // The lengths add up from the status bits: 1 for the status, 19 with 0x04, 2 more if that comes
  // with a marker bit or 0x40, 8 with 0x10, and 1 for the checksum. 0x0C and 0x34 show that bits 3
  // and 5 add nothing.
  struct Case {
    uint8_t status;
    int len;
  } cases[] = {{0x10, 10}, {0x04, 21}, {0x0C, 21}, {0x06, 23}, {0x44, 23},
               {0x14, 29}, {0x17, 31}, {0x54, 31}, {0x34, 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    TMerValues v;
    v.Status = c.status;
    // Sets bits 1 and 5 but not bit 6, so the device block stays valid and its values are decoded.
    v.ErrByte = 0x22;
    EncodeMerPower(5678, v.PincMant, v.PincExp);
    v.Temp10 = 251;
    v.PrflExp = 8;
    v.RhoMRe = ReflToWord(0.3);
    v.RhoMIm = ReflToWord(-0.4);
    v.Fre = 91500000;
    v.RhoZRe = ReflToWord(-0.1);
    v.RhoZIm = ReflToWord(0.2);
    v.SampleIndex = 77;
    v.PrflMant = 12345;
    v.StubPos = {10, 20, 30};
    v.MotStat1 = 119;
    v.MotStat2 = 3;
    TMerObjekt m;
    ASSERT_EQ(EncodeMerData(v, m), c.len);
    EXPECT_EQ(MerRecordLength(c.status), c.len);
    // The array is not initialised here, so the zeros after the checksum have to come from the
    // encoder.
    for (int i = c.len; i < kMerObjektSize; ++i) EXPECT_EQ(m[static_cast<size_t>(i)], 0);

    rz.Tuner().Reset();
    THresults r = Sentinel();
    ASSERT_TRUE(rz.DekodMerData(m, r));
    EXPECT_EQ(rz.Nmo, c.len - 1);
    const bool dev = (c.status & 0x04) != 0;
    EXPECT_EQ(r.je_rz, dev);
    EXPECT_EQ(r.su_mot, (c.status & 0x10) != 0);
    EXPECT_EQ(r.FrePast, (c.status & 0x08) != 0);
    if (dev) {
      EXPECT_EQ(r.ErrByte, 0x22);
      EXPECT_DOUBLE_EQ(r.Pinc, 5678);
      EXPECT_DOUBLE_EQ(r.Temp, 25.1);
      // The tolerance is half of a 1/4096 step, the largest error that rounding to a word can
      // make.
      EXPECT_NEAR(r.Rho_m.re, 0.3, 1.0 / 8192);
      EXPECT_NEAR(r.Rho_m.im, -0.4, 1.0 / 8192);
      EXPECT_NEAR(r.Rho_z.re, -0.1, 1.0 / 8192);
      EXPECT_NEAR(r.Rho_z.im, 0.2, 1.0 / 8192);
      EXPECT_DOUBLE_EQ(r.FreD, 915e6);
      EXPECT_EQ(r.je_jx, (c.status & 0x03) != 0);
      // Mirrors the rule that a marker bit claims the shared word. Status 0x17 has an index, and
      // 0x54 has a reflected power.
      EXPECT_EQ(r.je_prfl, (c.status & 0x03) == 0 && (c.status & 0x40) != 0);
      if (r.je_jx) {
        EXPECT_EQ(r.jx, 77);
      }
      if (r.je_prfl) {
        // 12345 x 10^(8 - 10) = 123.45 W.
        EXPECT_NEAR(r.Prfl, 123.45, 1e-9);
      }
    }
    if (r.su_mot) {
      EXPECT_EQ(rz.Tuner().StubPos, (TMotPos{10, 20, 30}));
      EXPECT_EQ(rz.Tuner().MotFlags[1], 119);
      EXPECT_EQ(rz.Tuner().MotFlags[2], 3);
    }
  }
}

// ---- result texts -------------------------------------------------------------------

THresults RowValues() {
  // Values in Hz and W, which the rows show in MHz and kW. je_rz has to be set, because without
  // device data the row functions return an empty text.
  THresults r;
  r.je_rz = true;
  r.FreD = 2.45e9;
  r.Mag_m = 0.5;
  r.Pha_m = 90;
  r.Pinc = 1e6;
  r.Prfl = 250000;
  r.Temp = 25.3;
  r.ErrByte = 16;
  r.Mag_z = 0.25;
  r.Pha_z = -45.5;
  return r;
}

TEST_F(MeasRecordTest, ResultRows) {
  const THresults r = RowValues();
  const std::string common =
      "2450.000\t0.5000\t90.000\t1.0000E+003\t2.5000E+002\t25.3\t16\t0.2500\t-45.500";
  // The overloads put a number, or a number and a time with three decimals, in front of the same
  // common part. The separator character replaces the point in the numbers, while the columns stay
  // split by tabs.
  EXPECT_EQ(rz.MeasToString(r), common);
  EXPECT_EQ(rz.MeasToString(7, r), "7\t" + common);
  EXPECT_EQ(rz.MeasToString(7, 1.25, r), "7\t1.250\t" + common);
  EXPECT_EQ(rz.MeasToString(7, 1.25, r, ','),
            "7\t1,250\t2450,000\t0,5000\t90,000\t1,0000E+003\t2,5000E+002\t25,3\t16\t0,2500\t-45,500");

  THresults small = r;
  small.Pinc = 0.012345;
  small.Prfl = 0;
  // The first three columns with their tabs take 8 + 1 + 6 + 1 + 6 + 1 = 23 characters, and two
  // power columns take 12 each. 0.012345 W is 1.2345E-005 kW, with an exponent of three digits.
  EXPECT_EQ(rz.MeasToString(small).substr(23, 24), "1.2345E-005\t0.0000E+000\t");

  THresults none = r;
  // The row is empty as a whole, without even the leading number, so a caller can tell from the
  // text that there is nothing to write.
  none.je_rz = false;
  EXPECT_EQ(rz.MeasToString(none), "");
  EXPECT_EQ(rz.MeasToString(3, none), "");
  EXPECT_EQ(rz.MeasToString(3, 0.5, none), "");
}

TEST_F(MeasRecordTest, DecodedRecordToRow) {
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock(0x10))), rz.Res));
  EXPECT_EQ(rz.MeasToString(rz.Res),
            "2450.000\t0.5000\t0.000\t1.0000E+003\t2.5000E+002\t25.3\t16\t0.2500\t-90.000");
}

TEST_F(MeasRecordTest, Headings) {
  const std::string common = "f_MHz\tMag\tPha_dg\tPi_kW\tPr_kW\tTemp_C\tErr\tMagL\tPhaL_dg";
  // The tuner heading starts with a tab, so it can be appended to the common part directly and
  // adds nothing when it is empty, as in the device build.
  EXPECT_EQ(TRzWin::TunHeader(true), "\tSt1_mm\tSt2_mm\tSt3_mm\tMS1\tMS2");
  EXPECT_EQ(TRzWin::TunHeader(false), "\tSteps1\tSteps2\tSteps3\tMS1\tMS2");
  EXPECT_EQ(TRzWin::SaveTxtHeader(true), "No\t" + common + "\tSt1_mm\tSt2_mm\tSt3_mm\tMS1\tMS2\tWinTime");
  EXPECT_EQ(TRzWin::LogHeader(false),
            "No\tTime_s\t" + common + "\tSteps1\tSteps2\tSteps3\tMS1\tMS2\tWinTime");
  SetBuildKind(BuildKind::Device);
  EXPECT_EQ(TRzWin::TunHeader(true), "");
  EXPECT_EQ(TRzWin::SaveTxtHeader(true), "No\t" + common + "\tWinTime");
  EXPECT_EQ(TRzWin::LogHeader(true), "No\tTime_s\t" + common + "\tWinTime");
}

TEST_F(MeasRecordTest, TunerColumns) {
  rz.Image().SetMmPerStepUsed(0.0125);
  // The positions are steps. At 0.0125 mm each they become 1.250, -0.025 and 37.500 mm, again with
  // a leading tab.
  rz.Tuner().StubPos = {100, -2, 3000};
  // Four different values show that only indexes 1 and 2 are printed, as 119 and 8.
  rz.Tuner().MotFlags = {7, 119, 8, 0};
  EXPECT_EQ(rz.TunToString(false), "\t100\t-2\t3000\t119\t8");
  EXPECT_EQ(rz.TunToString(true), "\t1.250\t-0.025\t37.500\t119\t8");
  EXPECT_EQ(rz.TunToString(true, ','), "\t1,250\t-0,025\t37,500\t119\t8");
  SetBuildKind(BuildKind::Device);
  EXPECT_EQ(rz.TunToString(true), "");
}

// Expected text of the section both builds write. TRGMETHOD and OfsRnge are set by the test; the
// other values are those the object has after LoadDefaults, so a changed default has to be
// followed here.
const char* const kAnalyzerStamp =
    "[Analyzer setup]\r\n"
    "WAVEFORM=0\r\n"
    "AUTORUN=1\r\n"
    "\r\n"
    "RECT_LINFRE=50\r\n"
    "RECT_PERIODS=1\r\n"
    "RECT_NSAMPL=201\r\n"
    "RECT_TCNT_US=2992\r\n"
    "RECT_ACC_LVL=25\r\n"
    "\r\n"
    "PULS_TSAMPL_US=1000\r\n"
    "PULS_NSAMPL=201\r\n"
    "PULS_TCNT_US=32\r\n"
    "PULS_TMAX_MS=100\r\n"
    "PULS_ACC_LVL=50\r\n"
    "\r\n"
    "TCOUNTCW_US=20000\r\n"
    "VRPT=201\r\n"
    "TRPT=8\r\n"
    "FSAMPL_CW=10000\r\n"
    "ISCNTON=1\r\n"
    "FSUBST_KHZ=2450000\r\n"
    "FDELTA_MHZ=61\r\n"
    "TRGMETHOD=1\r\n"
    "TRGLEVEL=50\r\n"
    "\r\n"
    "OnPeriod_ms=0\r\n"
    "OfsPeriod_s=30\r\n"
    "FPeriod_ms=0\r\n"
    "TPeriod_s=30\r\n"
    "TxPeriod_ms=1000\r\n"
    "TxMask=7\r\n"
    "OnRnge=-1\r\n"
    "OfsRnge=3\r\n"
    "OfsEqualOn=TRUE\r\n"
    "\r\n";

TEST_F(MeasRecordTest, SetupStamp) {
  rz.TrgMethod = 1;
  rz.MstpCW.OfsRnge = 3;
  // 3000 steps x 0.0125 mm give the 37.5 mm of MaxInsertion. Further down, 4004 steps give 50.05,
  // which has decimals enough to show the separator.
  rz.Image().SetMaxStepsUsed(3000);
  rz.Image().SetMmPerStepUsed(0.0125);
  TTunerState& ts = rz.Tuner();
  ts.AtActive = 1;
  ts.AtToler = 30;
  ts.AtTarget = 5;
  ts.AtSkip = 2;
  ts.AtDelay = 4;
  ts.AtSmooth = 3;
  ts.AtWaitRF = 0;
  ts.AtHyst = 6;
  rz.Tables().AtOnOff[1] = 1;
  rz.MotRefreshMs = 500;

  // Text already in the string has to survive, because WriteStamp appends to it.
  std::string s = "x\r\n";
  rz.WriteStamp(s);
  EXPECT_EQ(s, std::string("x\r\n") + kAnalyzerStamp +
                   "[Tuner setup]\r\n"
                   "MaxInsertion=37.5 mm\r\n"
                   "Autotune=ON\r\n"
                   "Toler_mU=30\r\n"
                   "Targ_mU=5\r\n"
                   "Skip=2\r\n"
                   "Delay5b=4\r\n"
                   "Smooth=3\r\n"
                   "WaitRF=OFF\r\n"
                   "HystDg=6\r\n"
                   "SendTunePos=YES\r\n"
                   "Mot_Refresh=500\r\n");

  // The other switch texts, and the separator of the one real value.
  ts.AtActive = 0;
  ts.AtWaitRF = 1;
  rz.Tables().AtOnOff[1] = 0;
  rz.MstpCW.OfsEqualOn = false;
  rz.Image().SetMaxStepsUsed(4004);
  s.clear();
  rz.WriteStamp(s, ',');
  EXPECT_NE(s.find("\r\nOfsEqualOn=FALSE\r\n"), std::string::npos);
  EXPECT_NE(s.find("\r\nMaxInsertion=50,05 mm\r\nAutotune=OFF\r\n"), std::string::npos);
  EXPECT_NE(s.find("\r\nWaitRF=ON\r\n"), std::string::npos);
  EXPECT_NE(s.find("\r\nSendTunePos=NO\r\n"), std::string::npos);

  // The device build has no tuner section; a sink gets the lines bare.
  SetBuildKind(BuildKind::Device);
  // Switched off above, and needed again because the expected text contains OfsEqualOn=TRUE.
  rz.MstpCW.OfsEqualOn = true;
  struct Lines : ITextSink {
    std::vector<std::string> v;
    void WriteLine(const std::string& line) override { v.push_back(line); }
  } sink;
  rz.WriteStamp(sink);
  std::string joined;
  // The sink receives lines without their ends, so they are added here before comparing. The 36
  // lines counted below include the blank ones, which arrive as empty strings.
  for (const std::string& l : sink.v) joined += l + "\r\n";
  EXPECT_EQ(joined, kAnalyzerStamp);
  EXPECT_EQ(sink.v.size(), 36u);
}

TEST_F(MeasRecordTest, AboutAndSaveTextInfo) {
  rz.FixPar.IntMdl = "RZ-1";
  rz.FixPar.ModelNo = 1;
  rz.FixPar.ModifNo = 8;
  rz.FixPar.SerNum = 1234;
  rz.SrvVerNum = 59;
  rz.SrvInfo = "Ulmaro";
  // The extension is given in mm and shown in m.
  rz.PlaneExt().SetExtension(1500);

  std::string exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv;
  uint16_t best = 0;
  rz.GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  EXPECT_EQ(pgmInfo, "Vaxilon Version " + ProgramFileVersion());
  EXPECT_EQ(title, "About Vaxilon");
  EXPECT_EQ(srv, "HW : RZ-1 1.8/1234\r\nSW : V59 Ulmaro");
  EXPECT_EQ(best, 59);
  EXPECT_EQ(copyr, ProgramLegalCopyright());
  // The path depends on where the test program lies, so it can only be checked for not being
  // empty.
  EXPECT_FALSE(exePath.empty());
  EXPECT_EQ(rz.GetSaveTxtInfo(), "\r\n" + pgmInfo + " (" + exeInfo + ")\r\n" + srv +
                                     "\r\nPlane Ext=1.5 m");

  // The identity error shows up in two places, the title and the HW line, and leaves the SW line
  // as it is.
  rz.IdFail = true;
  rz.GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  EXPECT_EQ(title, "About Vaxilon - RUVEX IDENTITY ERROR!");
  EXPECT_EQ(srv, "HW : RZ-1 1.8/1234 - RUVEX IDENTITY ERROR!\r\nSW : V59 Ulmaro");

  SetBuildKind(BuildKind::Device);
  rz.GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  EXPECT_EQ(pgmInfo, "Zentiro Version " + ProgramFileVersion());
  EXPECT_EQ(title, "About Zentiro - RUVEX IDENTITY ERROR! - SERVICE TOOL");
  // The two additions to the title are independent: clearing the error leaves the service mark of
  // the device build in place.
  rz.IdFail = false;
  rz.GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  EXPECT_EQ(title, "About Zentiro - SERVICE TOOL");
}

}  // namespace

namespace {

TEST(MeasRecordFields, TheFieldListSpansTheRecordLengthOfEveryStatusByte) {
  for (int st = 0; st < 256; ++st) {
    TMerValues v;
    v.Status = static_cast<uint8_t>(st);
    recfields::TFieldSizer f;
    TMerValues::FieldList(v, f);
    // The field list and MerRecordLength describe the same layout in two places. Measuring the
    // list for all 256 status values catches a change made in only one of them; the + 1 is the
    // checksum, which the list does not include.
    EXPECT_EQ(static_cast<int>(f.Offset()) + 1, MerRecordLength(v.Status)) << "status " << st;
  }
}

}  // namespace

// An active bilinear transform turns the measured reflection into the one at
// the two-port's input before anything is derived from it; the load-side
// reflection stays as measured.
TEST_F(MeasRecordTest, ActiveTransformActsOnTheMeasuredReflection) {
  TempHome home;
  ScopedDialogs dlg;
  // The answers are queued before the load starts, because the load asks for the file and shows a
  // message while it runs. Unexpected() at the end tells whether another dialog came up.
  dlg.QueueOpenFile(std::string(RV_TEST_DATA_DIR) + "/sparam/line.txt");
  dlg.QueueMessage(mrOk);
  std::string path = "Spar.txt";
  rz.BiTr().LoadAndConvert(path, home.Home());
  ASSERT_TRUE(rz.BiTr().GetActive());
  // 2.45 GHz lies above the table: its last row, a line of 60 degrees (a = 1 at -120).
  const double c = std::cos(-120 * std::numbers::pi / 180),
               s = std::sin(-120 * std::numbers::pi / 180);
  THresults r = Sentinel();
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_NEAR(r.Rho_m.re, 0.5 * c, 1e-12);
  EXPECT_NEAR(r.Rho_m.im, 0.5 * s, 1e-12);
  EXPECT_NEAR(r.Pha_m, -120, 1e-9);
  EXPECT_DOUBLE_EQ(r.Rho_z.im, -0.25);
  // The factor has magnitude 1, so the derived reflected power is still 0.25 of the incident
  // power.
  EXPECT_NEAR(r.Prfl, 0.25e6, 1e-6);

  // the device build turns the transformed reflection by the plane extension
  SetBuildKind(BuildKind::Device);
  rz.PlaneExt().SetExtension(10);
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  // Both turns add up: -120 from the transform and about 41.5 from the extension, or roughly -78.5
  // degrees. LG is the value the decoding has just stored.
  EXPECT_NEAR(r.Pha_m, -120 + 10 * std::numbers::pi / 250 / r.LG * 180 / std::numbers::pi, 1e-9);

  rz.BiTr().SetActive(false);
  ASSERT_TRUE(rz.DekodMerData(RecV(Cat({0x04}, DevBlock())), r));
  EXPECT_NEAR(r.Mag_m, 0.5, 1e-12);
  EXPECT_FALSE(dlg.Unexpected());
}
