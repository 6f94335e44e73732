#include "transfer/ErrTexts.h"

#include <gtest/gtest.h>

TEST(ErrTexts, SlotsOneTo137OfEightyCharacters) {
  ClearErrTexts();
  for (int code : {0, 1, 137, 138, -5}) EXPECT_EQ(GetErrText(code), "") << code;

  SetErrText(1, "Configuration file not found: /tmp/RS232.CFG");
  SetErrText(137, "last");
  SetErrText(0, "ignored");
  SetErrText(138, "ignored");
  SetErrText(-1, "ignored");
  EXPECT_EQ(GetErrText(1), "Configuration file not found: /tmp/RS232.CFG");
  EXPECT_EQ(GetErrText(137), "last");
  EXPECT_EQ(GetErrText(0), "");
  EXPECT_EQ(GetErrText(138), "");
  EXPECT_EQ(GetErrText(2), "");

  const std::string eighty(80, 'x');
  SetErrText(5, eighty + "tail");
  EXPECT_EQ(GetErrText(5), eighty);
  SetErrText(5, "short");  // a slot is replaced, not appended to
  EXPECT_EQ(GetErrText(5), "short");

  ClearErrTexts();
  EXPECT_EQ(GetErrText(1), "");
}
