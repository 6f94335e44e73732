// Test entry point: a QApplication on the offscreen platform, so widget tests
// run headless, and the process locale taken from the environment, as the
// programs take it.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// What a test leaves in the event queue must not reach the next one: a
// deferred quit that a later test's local event loop would deliver, which
// makes every loop after it return at once.
class EventsStayWithTheirTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    // Delivered here, outside any event loop, a deferred quit does nothing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A quit that reached a loop inside the test is still pending for every
    // later loop (they return -1 at once); one turn of the main loop ends it.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
    if (probe.exec() == -1) {
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      QCoreApplication::exec();
    }
  }
};

}  // namespace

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
  ::testing::UnitTest::GetInstance()->listeners().Append(new EventsStayWithTheirTest);
  return RUN_ALL_TESTS();
}
