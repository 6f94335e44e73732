/*
 * Checks the byte layout of the records exchanged with the unit against buffers written by hand.
 * Decoding takes a pointer and a length and gives an empty result when the length does not fit the
 * record; encoding writes the fields back into a buffer of the record's size. Most tests decode
 * known bytes, compare the fields, encode again and expect the same bytes, so an error made alike
 * in both directions still shows. The remaining tests cover overlong texts, wrong lengths and the
 * agreement of the field lists with the size constants.
 */
#include "device/RzRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a length byte followed by the characters, without a terminator. The rest of the field
// keeps what the buffer held.
void PutText(Bytes& b, size_t off, uint8_t lenByte, const char* text) {
  b[off] = lenByte;
  std::memcpy(&b[off + 1], text, std::strlen(text));
}

// Fixed parameters as the unit sends them, built byte by byte.
Bytes FixParBytes() {
  // Zero filled, so the unused tails of the text fields are zero, and Encode has to reproduce
  // that.
  Bytes b(TFixPar::kSize, 0);
  b[0] = 129;
  // A text field takes 33 bytes, one for the length and 32 for characters. That puts the four
  // texts at 1, 34, 67 and 100 and the first number at 133.
  PutText(b, 1, 6, "Orvela");
  PutText(b, 34, 5, "Ruvex");
  PutText(b, 67, 3, "M-1");
  PutText(b, 100, 2, "I2");
  b[133] = 1;
  b[134] = 8;
  // Numbers are little-endian: 0x34, 0x12 is 0x1234, and the next four bytes make 0x00015158 =
  // 86360.
  b[135] = 0x34, b[136] = 0x12;                                 // SerNum 0x1234
  b[137] = 0x58, b[138] = 0x51, b[139] = 0x01, b[140] = 0x00;   // WgA_um 86360
  b[141] = 0xAC, b[142] = 0xA8, b[143] = 0x00, b[144] = 0x00;   // WgB_um 43180
  b[145] = 0x50, b[146] = 0x62, b[147] = 0x25, b[148] = 0x00;   // FnominKHz 2450000
  b[149] = 0;
  b[150] = 7;
  b[151] = 1;
  b[152] = 32, b[153] = 0;                                      // Divider
  b[154] = 0x80, b[155] = 0x84, b[156] = 0x1E, b[157] = 0x00;   // Fclk_Hz 2000000
  // Two's complement, low byte first: 0xFFFB is -5. Read as unsigned it would be 65531.
  b[158] = 0xFB, b[159] = 0xFF;                                 // TmpMin -5
  b[160] = 55, b[161] = 0;                                      // TmpMax 55
  b[162] = 0x40, b[163] = 0x0D, b[164] = 0x03, b[165] = 0x00;   // FmaxSmpl 200000
  b[166] = 14;
  b[167] = 1;
  b[168] = 4;
  b[169] = 2;
  for (int i = 0; i < 5; ++i) b[170 + i] = static_cast<uint8_t>(0xA0 + i);
  // Each element has its own value, so a shift by one byte shows. The last one lands at 194, the
  // end of a 195-byte record.
  for (int i = 0; i < 20; ++i) b[175 + i] = static_cast<uint8_t>(i + 1);
  return b;
}

TEST(RzRecords, FixParDecodesFieldByFieldAndEncodesTheSameBytes) {
  const Bytes b = FixParBytes();
  auto f = TFixPar::Decode(b.data(), b.size());
  // Stops the test here if decoding failed, because the lines below dereference the result.
  ASSERT_TRUE(f);
  EXPECT_EQ(f->MemVer, 129);
  EXPECT_EQ(f->Manuf, "Orvela");
  EXPECT_EQ(f->Nickname, "Ruvex");
  EXPECT_EQ(f->MdlNme, "M-1");
  EXPECT_EQ(f->IntMdl, "I2");
  EXPECT_EQ(f->ModelNo, 1);
  EXPECT_EQ(f->ModifNo, 8);
  EXPECT_EQ(f->SerNum, 0x1234);
  EXPECT_EQ(f->WgA_um, 86360);
  EXPECT_EQ(f->WgB_um, 43180);
  EXPECT_EQ(f->FnominKHz, 2450000);
  EXPECT_EQ(f->IsDaq_Dummy, 7);
  EXPECT_EQ(f->IsTuner, 1);
  EXPECT_EQ(f->Divider, 32);
  EXPECT_EQ(f->Fclk_Hz, 2000000);
  EXPECT_EQ(f->TmpMin, -5);
  EXPECT_EQ(f->TmpMax, 55);
  EXPECT_EQ(f->FmaxSmpl, 200000);
  EXPECT_EQ(f->RuvModulBit, 14);
  EXPECT_EQ(f->TrgDigIn, 1);
  EXPECT_EQ(f->TempChnl, 4);
  EXPECT_EQ(f->TempRng, 2);
  EXPECT_EQ(f->KodId[4], 0xA4);
  EXPECT_EQ(f->UnitBytes[0], 1);
  EXPECT_EQ(f->UnitBytes[19], 20);

  // Filled with 0xEE, a value the expected bytes do not contain, so a byte that Encode leaves
  // unwritten makes the comparison fail.
  Bytes out(TFixPar::kSize, 0xEE);
  f->Encode(out.data());
  EXPECT_EQ(out, b);
}

TEST(RzRecords, TextLengthFromTheUnitIsLimitedTo32) {
  Bytes b = FixParBytes();
  b[1] = 200;  // a length byte far beyond the field
  // Fills the whole text area, bytes 2 to 33. The next field begins at 34, so reading 200
  // characters would run into it.
  std::memset(&b[2], 'x', 32);
  auto f = TFixPar::Decode(b.data(), b.size());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Manuf, std::string(32, 'x'));
  EXPECT_EQ(f->Nickname, "Ruvex");  // the next field is untouched

  // Encoding never writes more than the field holds.
  TFixPar g;
  // 40 characters would reach 8 bytes past the field. The length byte must say 32, and byte 34,
  // the length of the following text, must still be 0.
  g.Manuf = std::string(40, 'y');
  Bytes out(TFixPar::kSize, 0);
  g.Encode(out.data());
  EXPECT_EQ(out[1], 32);
  EXPECT_EQ(out[34], 0);
}

TEST(RzRecords, VarParKnownBytes) {
  const Bytes b = {2,    0x3D, 0x00, 0x50, 0x62, 0x25, 0x00, 1,    0xC9, 0x00, 0x08, 0x00,
                   0x19, 0x59, 0x20, 0x4E, 0x00, 0x00, 50,   3,    0x10, 0x27, 0x00, 0x00};
  auto v = TVarPar::Decode(b.data(), b.size());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Waveform, 2);
  EXPECT_EQ(v->FdeltaMHz, 61);
  EXPECT_EQ(v->FsubstKHz, 2450000);
  EXPECT_EQ(v->IsCntOn, 1);
  EXPECT_EQ(v->Vrpt, 201);
  EXPECT_EQ(v->Trpt, 8);
  // Packed as low 7 bits, middle 7 bits and top 2 bits: 25 + 50 * 128 + 1 * 16384 = 22809 =
  // 0x5919.
  EXPECT_EQ(v->TrgMeth_AccLvl, 0x5919);  // levels 25 and 50, trigger method 1
  EXPECT_EQ(v->TcountCw, 20000);
  EXPECT_EQ(v->MinMaxTrgLvl, 50);
  EXPECT_EQ(v->AutoRun, 3);
  EXPECT_EQ(v->FsamplCw, 10000);
  Bytes out(TVarPar::kSize, 0xEE);
  v->Encode(out.data());
  EXPECT_EQ(out, b);
}

TEST(RzRecords, MeaStpKnownBytesWithSignedRanges) {
  const Bytes b = {0x0A, 0x00, 30, 0, 0xE8, 0x03, 30, 0, 0x10, 0x27, 7, 0xFF, 3, 1, 2};
  auto m = TMeaStp::Decode(b.data(), b.size());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->OnPeriod_ms, 10);
  EXPECT_EQ(m->OfsPeriod_s, 30);
  EXPECT_EQ(m->FPeriod_ms, 1000);
  EXPECT_EQ(m->TPeriod_s, 30);
  EXPECT_EQ(m->TxPeriod_ms, 10000);
  EXPECT_EQ(m->TxMask, 7);
  // The byte 0xFF has to be read as signed; as unsigned it would give 255 in place of -1.
  EXPECT_EQ(m->OnRnge, -1);
  EXPECT_EQ(m->OfsRnge, 3);
  EXPECT_TRUE(m->OfsEqualOn);
  EXPECT_EQ(m->AkoOnOff, 2);
  Bytes out(TMeaStp::kSize, 0xEE);
  m->Encode(out.data());
  EXPECT_EQ(out, b);
}

// The same record has two layouts. The long one has 149 bytes; the device's one leaves out the
// 8-byte motor block and has 141. Decode tells them apart by the length alone.
TEST(RzRecords, TestDataLayoutFollowsTheLength) {
  TTestData t;
  t.Vn = {1.5, -2.25, 3, 4};
  t.Vk = {5, 6, 7, 8.125};
  t.Vt = 9, t.F = 2.45e9, t.Rre = 0.5, t.Rim = -0.5, t.Rzre = 0.1, t.Rzim = 0.2, t.Pi = 100,
  t.Pr = 3;
  t.T01 = -123;
  t.ismpl = 4095;
  t.ErrB = 1, t.StatB = 2, t.ErrB2 = 3, t.MstatB = 4, t.MerrB = 5;
  // A negative position checks that the motor positions keep their sign through encoding.
  t.Mpos = {-100, 200, 300};
  t.Csum = 0x01020304;

  Bytes sim(TTestData::kSize);
  ASSERT_EQ(t.Encode(sim.data(), true), 149u);
  // The checksum is the last field, little-endian.
  EXPECT_EQ(sim[145], 0x04);
  EXPECT_EQ(sim[148], 0x01);
  auto s = TTestData::Decode(sim.data(), sim.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, t);

  Bytes dev(TTestData::kDeviceSize);
  ASSERT_EQ(t.Encode(dev.data(), false), 141u);
  EXPECT_EQ(dev[137], 0x04);  // straight after ErrB2: no motor block
  auto d = TTestData::Decode(dev.data(), dev.size());
  ASSERT_TRUE(d);
  // What the short layout cannot carry must come back as zero, not as left-over data; all other
  // fields must match.
  TTestData noMotors = t;
  noMotors.MstatB = noMotors.MerrB = 0;
  noMotors.Mpos = {};
  EXPECT_EQ(*d, noMotors);
}

TEST(RzRecords, DevInfoRoundTripAndLimits) {
  TDevInfo i;
  i.DeviceName = "Acquisition unit with a name longer than its field";
  i.Enabled = 1;
  i.RngTabIdx = 4;
  i.Range.ComRng = 2;
  // The last name is longer than its 8 characters and comes back as "too long". The device name is
  // cut at 32 in the same way. Neither may spill into the field after it.
  i.RangeNames = {"5 mV", "50 mV", "500 mV", "5 V", "", "", "", "too long name"};
  i.LoRange = 1;
  i.HiRange = 3;
  i.Settings[71] = 0x5A;
  i.Reserved[151] = 0xA5;
  Bytes b(TDevInfo::kSize);
  i.Encode(b.data());
  // The last reserved byte is also the last byte of the 351-byte record, so this check proves that
  // no field before it has shifted.
  EXPECT_EQ(b[350], 0xA5);
  auto d = TDevInfo::Decode(b.data(), b.size());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->DeviceName, i.DeviceName.substr(0, 32));
  EXPECT_EQ(d->RangeNames[2], "500 mV");
  EXPECT_EQ(d->RangeNames[7], "too long");
  EXPECT_EQ(d->Range.ComRng, 2);
  EXPECT_EQ(d->HiRange, 3);
  EXPECT_EQ(d->Settings[71], 0x5A);

  TDaq dq;
  d->ToDaq(dq);
  EXPECT_EQ(dq.DeviceName, d->DeviceName);
  EXPECT_EQ(dq.Enabled, 1);
  EXPECT_EQ(dq.Range.ComRng, 2);
}

TEST(RzRecords, WrongLengthIsRefused) {
  // Larger than every length tried below, so a refusal is due to the length passed in and not to
  // the buffer.
  const Bytes big(400, 0);
  for (size_t n : {size_t{0}, size_t{194}, size_t{196}}) EXPECT_FALSE(TFixPar::Decode(big.data(), n));
  for (size_t n : {size_t{23}, size_t{25}}) EXPECT_FALSE(TVarPar::Decode(big.data(), n));
  EXPECT_FALSE(TMeaStp::Decode(big.data(), 14));
  // Values next to both valid lengths, 141 and 149: a length between the two layouts must not be
  // taken for either.
  for (size_t n : {size_t{140}, size_t{148}, size_t{150}})
    EXPECT_FALSE(TTestData::Decode(big.data(), n));
  EXPECT_FALSE(TDevInfo::Decode(big.data(), 350));
  // A null pointer is refused even with the right length.
  EXPECT_FALSE(TFixPar::Decode(nullptr, TFixPar::kSize));
}

// The sizes come from two places, the sum over a field list and a constant. A field added to a
// list without its bytes in the constant fails here. For the test data, the argument says whether
// the motor block is counted.
TEST(RzRecords, FieldListsCoverTheirRecordsExactly) {
  EXPECT_EQ(recfields::FieldsSize<TFixPar>(), TFixPar::kSize);
  EXPECT_EQ(recfields::FieldsSize<TVarPar>(), TVarPar::kSize);
  EXPECT_EQ(recfields::FieldsSize<TMeaStp>(), TMeaStp::kSize);
  EXPECT_EQ(recfields::FieldsSize<TTestData>(true), TTestData::kSize);
  EXPECT_EQ(recfields::FieldsSize<TTestData>(false), TTestData::kDeviceSize);
  EXPECT_EQ(recfields::FieldsSize<TDevInfo>(), TDevInfo::kSize);
}

}  // namespace
