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

TEST_F(Shell, AProgramCanKeepItsHelpPagesInAFolderOfItsOwn) {
  SetBuildKind(BuildKind::Simulation);
  const std::string dir = ProgramSettingsDir();
  ASSERT_TRUE(WriteFile(dir + "help/topic_0.html", "<p>control program</p>"));
  ASSERT_TRUE(WriteFile(dir + "help/Tool/topic_0.html", "<p>tool</p>"));
  EXPECT_EQ(HelpSubDir(), "help/");
  struct Restore {
    ~Restore() { SetHelpSubDir(""); }
  } restore;
  SetHelpSubDir("help/Tool");  // the trailing "/" is added
  EXPECT_EQ(HelpSubDir(), "help/Tool/");
  EXPECT_EQ(HelpTopicPath(0), dir + "help/Tool/topic_0.html");
  // The control program's folder is not looked in.
  ASSERT_TRUE(WriteFile(dir + "help/topic_91.html", "<p>x</p>"));
  EXPECT_EQ(HelpTopicPath(91), "");
  SetHelpSubDir("");
  EXPECT_EQ(HelpSubDir(), "help/");
  EXPECT_EQ(HelpTopicPath(91), dir + "help/topic_91.html");
}
