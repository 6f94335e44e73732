/*
 * Pins down the error texts: ErrorCodeText turns a code into its text, and ErrorNumberText puts
 * the source and the number in front of it. Samples are compared word for word, then the whole
 * range of codes is walked for gaps.
 */
#include "shared/ErrorTable.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ErrorCodeText, SpotChecksWithTheTextsAsTheyAre) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Spelling is compared exactly, so correcting a word in the table fails here. Codes 111 and 114
  // share one text, as do 112 and 115. Negative codes and those from 141 up get the text for an
  // illegal code.
  const Case cases[] = {
      {0, "No error"},
      {1, "Configuration file not found"},
      {7, "Server does not respond"},
      {14, "Illegal baud rate selected: default used"},
      {28, "Device read from DAQ.CFG unknown - set to VK-4100"},
      {40, "Clok frequency read from DAQ.CFG illegal - set to 10 MHz"},
      {41, "Communication error while transfering data"},
      {64, "Calibratin matrix inversion fail"},
      {78, "Freq range for TDR is too narrow: increase"},
      {100, "Invalid frequency(ies) encountered as input for tuning table"},
      {111, "Incorrect detector correction file"},
      {114, "Incorrect detector correction file"},
      {112, "Detector config file not Autocal type"},
      {115, "Detector config file not Autocal type"},
      {116, "Srvr received bad passwrd from PC"},
      {123, "COM port with specified number is not available"},
      {137, "Max. column count reached"},
      {138, "Ruvex Identity Error"},
      {139, "Operation not permitted"},
      {140, "Record not found"},
      {141, "Illegal error code"},
      {-1, "Illegal error code"},
      {INT32_MIN, "Illegal error code"},
      {INT32_MAX, "Illegal error code"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorCodeText(c.code), c.text) << c.code;
}

TEST(ErrorCodeText, EveryCodeHasItsOwnNonEmptyText) {
  for (int32_t code = 0; code <= kMaxErrorCode; ++code) {
    const std::string t = ErrorCodeText(code);
    EXPECT_FALSE(t.empty()) << code;
    EXPECT_NE(t, "Illegal error code") << code;
    if (code > 0) {
      // Only neighbours are compared, because codes further apart may share a text, such as 111
      // and 114.
      EXPECT_NE(t, ErrorCodeText(code - 1)) << code;  // no row slipped
    }
  }
}

TEST(ErrorNumberText, ComposedAndSourceCut) {
  struct Case {
    std::string source;
    int32_t code;
    std::string text;
  };
  // " error " takes 7 characters, so a source of 20 just fits. With 21 the last space is lost,
  // with 26 only one space remains, and of a source of 30 only the first 27 characters are left,
  // directly followed by the number.
  const Case cases[] = {
      {"RS232", 7, "RS232 error 7: Server does not respond"},
      {"", 0, " error 0: No error"},
      {"DAQ", 141, "DAQ error 141: Illegal error code"},
      {"DAQ", -2, "DAQ error -2: Illegal error code"},
      // Source + " error " is cut to 27 characters.
      {"ABCDEFGHIJKLMNOPQRST", 6, "ABCDEFGHIJKLMNOPQRST error 6: RX timeout"},
      {"ABCDEFGHIJKLMNOPQRSTU", 6, "ABCDEFGHIJKLMNOPQRSTU error6: RX timeout"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 6: RX timeout"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ06: RX timeout"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberText(c.source, c.code), c.text) << c.source;
}
