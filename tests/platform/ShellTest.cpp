#include "platform/Shell.h"

#include <gtest/gtest.h>

#include "common/TempHome.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"

class Shell : public TempHomeTest {};

TEST_F(Shell, HelpPagesAreFoundByTopicNumber) {
  SetBuildKind(BuildKind::Simulation);
  const std::string page = ProgramSettingsDir() + "help/topic_91.html";
  ASSERT_TRUE(WriteFile(page, "<html></html>"));
  EXPECT_EQ(HelpTopicPath(91), page);
  EXPECT_EQ(HelpTopicPath(9), "");   // no page for that topic
  EXPECT_EQ(HelpTopicPath(-1), "");
  EXPECT_FALSE(ShowHelpTopic(9));    // nothing to open
}

TEST_F(Shell, OpenFolderRefusesMissingPaths) {
  EXPECT_FALSE(OpenFolder(home_.Home() + "no-such-folder"));
  EXPECT_FALSE(OpenFolder(""));
}
