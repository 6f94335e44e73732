/*
 * Checks a real number stored as text in an ini section, in both directions: the reader changes
 * the bound variable when the text is a number within the limit, and the writer stores the short
 * exponent form.
 */
#include "shared/SetupKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/IniFile.h"
#include "shared/TextFormat.h"

namespace {

std::unique_ptr<IniFile> FromText(const std::string& text) {
  // The folder is not meant to exist, so the content comes from the given text alone.
  auto ini = std::make_unique<IniFile>("/nonexistent-folder-for-tests/x.ini");
  ini->LoadFromText(text);
  return ini;
}

TEST(SetupKeys, RealTextReadsWithinItsLimitsAndKeepsTheValueOtherwise) {
  struct Case {
    std::string body;
    double expected;
  };
  const Case cases[] = {
      {"", 7.25},                      // missing: kept
      {"V=1.5E+003\r\n", 1500},        // exponent text
      {"V=-2,5\r\n", -2.5},            // a comma reads as the point
      {"V=1E+007\r\n", 7.25},          // beyond the limit: kept
      {"V=-1E+007\r\n", 7.25},
      {"V=abc\r\n", 7.25},             // not a number: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    double v = 7.25;
    auto ini = FromText("[S]\r\n" + c.body);
    TIniKeyReader r(*ini, "S");
    // The limit of 1e6 applies to the magnitude, so 1E+007 and -1E+007 both leave 7.25 in place.
    r.Str("V", RealTextKey(v, 1e6));
    EXPECT_EQ(v, c.expected);
  }
}

TEST(SetupKeys, RealTextIsWrittenInExponentForm) {
  const double v = 1234.5;
  auto ini = FromText("");
  TIniKeyWriter w(*ini, "S");
  w.Str("V", RealTextKey(v, 1e6));
  EXPECT_EQ(ini->ReadString("S", "V", ""), RealToStrE(1234.5));
  double back = 0;
  TIniKeyReader r(*ini, "S");
  r.Str("V", RealTextKey(back, 1e6));
  EXPECT_DOUBLE_EQ(back, 1234.5);
}

}  // namespace
