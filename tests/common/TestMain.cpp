// Test entry point: a QApplication on the offscreen platform, so widget tests
// run headless, and the process locale taken from the environment, as the
// programs take it.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);  // calls setlocale(LC_ALL, "") as a program does
  std::setlocale(LC_ALL, "");
  if (std::getenv("RV_EXPECT_DECIMAL_COMMA")) {
    const char* dp = std::localeconv()->decimal_point;
    if (std::strcmp(dp, ",") != 0) {
      fprintf(stderr, "the decimal-comma run needs a locale with a decimal comma (got '%s')\n", dp);
      return 2;
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
