#include "platform/NumberLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

// The programs' C number texts use "." whatever the user's locale; this binary
// also runs under a decimal-comma locale, where the test shows the switch.
TEST(NumberLocale, CNumberTextsUseAPointAfterTheProgramsStart) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  struct Restore {
    std::string name;
    ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
  } restore{before};

  UseLocaleFreeNumbers();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%1.3f\t%g", 1.5, 0.25);
  EXPECT_STREQ(buf, "1.500\t0.25");
  char* end = nullptr;
  EXPECT_DOUBLE_EQ(std::strtod("2.75", &end), 2.75);
  EXPECT_EQ(*end, '\0');
}
