/*
 * Checks the conversion between Windows-1252 byte strings and QString in both directions: ToQ
 * gives one character for each byte, FromQ gives the byte back, and characters without a byte turn
 * into question marks.
 */
#include "platform/QtText.h"

#include <gtest/gtest.h>

TEST(QtText, Cp1252Table) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {
      {0x41, u'A'},    {0x80, 0x20AC}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013},
      {0x99, 0x2122},  {0x9F, 0x0178}, {0x81, 0x0081}, {0x9D, 0x009D}, {0xA0, 0x00A0},
      {0xB5, 0x00B5},  {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
  };
  for (const auto& c : cases) {
    // Built with an explicit length, so that byte 0 makes a string of one character and not an
    // empty one.
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(ToQ(byte), QString(QChar(c.unicode))) << int(c.byte);
    EXPECT_EQ(FromQ(QString(QChar(c.unicode))), byte) << int(c.byte);
  }
}

TEST(QtText, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString q = ToQ(all);
  EXPECT_EQ(q.size(), 256);
  EXPECT_EQ(FromQ(q), all);
}

TEST(QtText, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(FromQ(QString::fromUtf8("a\u4E2Db")), "a?b");
  EXPECT_EQ(FromQ(QString::fromUtf8("x\U0001F600y")), "x?y");  // one '?' for a surrogate pair
  EXPECT_EQ(FromQ(QString::fromUtf8("\u0394\u00B0")), "?\xB0");
  EXPECT_EQ(FromQ(QString()), "");
}
