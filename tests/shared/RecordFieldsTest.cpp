/*
 * Checks that a single FieldList per record type drives its size, encoding and decoding, so the
 * three cannot drift apart. Two local records cover the kinds of field and both byte orders;
 * encoded bytes are compared with literal values before the record is decoded again. The last test
 * holds the lists of shared records against their stated sizes.
 */
#include "shared/RecordFields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/Daq.h"
#include "shared/FileTransfer.h"
#include "shared/Numeric.h"

namespace {

// A record of every kind of field.
struct TSample {
  uint8_t A = 0;
  int16_t B = 0;
  std::string Name;
  bool On = false;
  std::array<int32_t, 2> Pair{};
  std::array<uint8_t, 3> Raw{};
  double X = 0;
  std::string Tag;  // a short string of 4 characters
  int8_t Signed = 0;

  // The order of the arguments and calls is the byte order of the record, so moving a field
  // changes the format. Self is a template parameter so that one list can serve a const record as
  // well as one being filled.
  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    using recfields::Text;
    f(r.A, r.B, Text(r.Name), r.On, r.Pair, r.Raw, r.X);
    f(Text(r.Tag, 4), r.Signed);
  }
};

// The sum is 62. A text takes a length byte plus its room: 1 + 32 for Name, 1 + 4 for Tag.
// sizeof(TSample) would not do, as it counts std::string objects and padding.
constexpr size_t kSampleSize = 1 + 2 + 33 + 1 + 8 + 3 + 8 + 5 + 1;

TEST(RecordFields, OneListDecodesEncodesAndMeasures) {
  TSample s;
  s.A = 0xA5;
  s.B = -2;
  s.Name = "Unit";
  s.On = true;
  s.Pair = {0x01020304, -1};
  s.Raw = {7, 8, 9};
  s.X = 1.5;
  s.Tag = "toolong";
  s.Signed = -3;

  ASSERT_EQ(recfields::FieldsSize<TSample>(), kSampleSize);
  // The two extra 0xEE bytes at offsets 62 and 63 reveal a write past the end.
  std::vector<uint8_t> buf(kSampleSize + 2, 0xEE);
  EXPECT_EQ(recfields::EncodeFields(s, buf.data()), kSampleSize);

  // Little-endian numbers, a short string's length byte, zero-filled room,
  // a bool as 1, the cut text, nothing written past the end.
  EXPECT_EQ(buf[0], 0xA5);
  EXPECT_EQ(buf[1], 0xFE);
  EXPECT_EQ(buf[2], 0xFF);
  EXPECT_EQ(buf[3], 4);
  EXPECT_EQ(std::string(buf.begin() + 4, buf.begin() + 8), "Unit");
  EXPECT_EQ(buf[8], 0);
  // Name fills offsets 3 to 35, so this is the last byte of its unused room and the bool follows
  // at 36.
  EXPECT_EQ(buf[35], 0);
  EXPECT_EQ(buf[36], 1);
  const std::vector<uint8_t> pair(buf.begin() + 37, buf.begin() + 45);
  EXPECT_EQ(pair, (std::vector<uint8_t>{4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(buf[45], 7);
  EXPECT_EQ(buf[47], 9);
  EXPECT_EQ(buf[55], 0x3F);  // the top byte of 1.5
  EXPECT_EQ(buf[56], 4);
  EXPECT_EQ(std::string(buf.begin() + 57, buf.begin() + 61), "tool");
  EXPECT_EQ(buf[61], 0xFD);
  EXPECT_EQ(buf[62], 0xEE);
  EXPECT_EQ(buf[63], 0xEE);

  const TSample back = recfields::DecodeFields<TSample>(buf.data());
  EXPECT_EQ(back.A, s.A);
  EXPECT_EQ(back.B, s.B);
  EXPECT_EQ(back.Name, s.Name);
  EXPECT_TRUE(back.On);
  EXPECT_EQ(back.Pair, s.Pair);
  EXPECT_EQ(back.Raw, s.Raw);
  EXPECT_EQ(back.X, s.X);
  // Compared with a literal and not with s.Tag, because encoding kept only four of its seven
  // characters.
  EXPECT_EQ(back.Tag, "tool");
  EXPECT_EQ(back.Signed, -3);
}

TEST(RecordFields, DecodingLimitsTextLengthsAndReadsAnyNonZeroBoolAsTrue) {
  std::vector<uint8_t> buf(kSampleSize, 'x');
  // Trusting this length would run through the 32 characters of Name into the fields behind it;
  // decoding stops at 32. Tag's length of 5 is likewise cut to 4.
  buf[3] = 200;  // longer than the room
  buf[36] = 2;
  buf[56] = 5;
  const TSample s = recfields::DecodeFields<TSample>(buf.data());
  EXPECT_EQ(s.Name, std::string(32, 'x'));
  EXPECT_TRUE(s.On);
  EXPECT_EQ(s.Tag, "xxxx");
}

// Numbers of either byte order.
struct TMixed {
  uint16_t Be = 0;
  uint16_t Le = 0;
  int32_t Be32 = 0;
  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    // The byte order is chosen field by field; a number without the wrapper stays little-endian.
    f(recfields::BigEndian(r.Be), r.Le, recfields::BigEndian(r.Be32));
  }
};

TEST(RecordFields, BigEndianFieldsGoHighByteFirst) {
  TMixed m;
  m.Be = 0x1234;
  // The same value in both fields makes the order the only difference: 12 34 against 34 12.
  m.Le = 0x1234;
  m.Be32 = -2;
  uint8_t buf[8] = {};
  ASSERT_EQ(recfields::EncodeFields(m, buf), size_t{8});
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 8),
            (std::vector<uint8_t>{0x12, 0x34, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFE}));
  const TMixed back = recfields::DecodeFields<TMixed>(buf);
  EXPECT_EQ(back.Be, 0x1234);
  EXPECT_EQ(back.Le, 0x1234);
  EXPECT_EQ(back.Be32, -2);
}

// Catches a field that is added to a list while the size constant stays behind, or the reverse,
// which would make buffers sized by kSize disagree with the encoder.
TEST(RecordFields, SharedRecordsListsMatchTheirSizes) {
  EXPECT_EQ(recfields::FieldsSize<TDaqRange>(), TDaqRange::kSize);
  EXPECT_EQ(recfields::FieldsSize<TRectif>(), TRectif::kSize);
  EXPECT_EQ(recfields::FieldsSize<TPulsed>(), TPulsed::kSize);
  EXPECT_EQ(recfields::FieldsSize<TFileInfoRec>(), size_t{12});
}

}  // namespace
