/*
 * Sets two build kinds in turn and reads each back.
 */
#include "platform/BuildKind.h"

#include <gtest/gtest.h>

TEST(BuildKind, SetAndRead) {
  SetBuildKind(BuildKind::Device);
  EXPECT_TRUE(IsDeviceBuild());
  SetBuildKind(BuildKind::Simulation);
  EXPECT_TRUE(IsSimBuild());
}
