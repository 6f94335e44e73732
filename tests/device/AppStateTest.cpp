#include "device/AppState.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/BuildKind.h"

namespace {

// Runs a nested loop until its timer fires; false when the loop came back at
// once without running (an ending of the program stops every loop).
bool NestedLoopRuns() {
  QEventLoop loop;
  bool fired = false;
  QTimer::singleShot(5, &loop, [&] {
    fired = true;
    loop.quit();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(2000);
  loop.exec();
  return fired;
}

// An ending taken by a nested loop stops the loops after it; the reset lets
// the program block run again with its defaults.
TEST(AppState, ResetTakesBackTheEndingTitleAndHelpFile) {
  SetBuildKind(BuildKind::Simulation);
  SetApplicationTitle("Other");
  SetApplicationHelpFile("Other.chm");
  TerminateApplication();
  EXPECT_TRUE(ApplicationTerminating());
  EXPECT_FALSE(NestedLoopRuns());  // the loop takes the ending
  EXPECT_FALSE(NestedLoopRuns());  // and the next one does not run either

  ResetApplicationState();
  EXPECT_FALSE(ApplicationTerminating());
  EXPECT_EQ(ApplicationTitle(), "RvSim");
  EXPECT_EQ(ApplicationHelpFile(), "RuvexHelp.chm");
  EXPECT_TRUE(NestedLoopRuns());

  // An ending not delivered yet is dropped.
  TerminateApplication();
  ResetApplicationState();
  EXPECT_TRUE(NestedLoopRuns());
  SetBuildKind(BuildKind::Device);
  EXPECT_EQ(ApplicationTitle(), "Ruvex");  // the default follows the build
  SetBuildKind(BuildKind::Simulation);
}

}  // namespace
