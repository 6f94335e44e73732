#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTextBrowser>
#include <QUrl>

#include "common/TempHome.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "platform/HelpViewer.h"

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

TEST_F(Shell, HelpPagesAreFoundByKeyword) {
  SetBuildKind(BuildKind::Simulation);
  const std::string page = ProgramSettingsDir() + "help/single_shot_commands_window.html";
  ASSERT_TRUE(WriteFile(page, "<html></html>"));
  EXPECT_EQ(HelpKeywordPath("single-shot commands window"), page);
  EXPECT_EQ(HelpKeywordPath("Single-Shot Commands Window"), page);
  // Nothing outside the help folder can be named through a keyword.
  ASSERT_TRUE(WriteFile(ProgramSettingsDir() + "secret.html", "<html></html>"));
  EXPECT_EQ(HelpKeywordPath("../secret"), "");
  EXPECT_EQ(HelpKeywordPath("--- /"), "");
  EXPECT_EQ(HelpKeywordPath(""), "");
  EXPECT_FALSE(ShowHelpKeyword("no such window"));
}

// Without a desktop viewer for HTML files the page opens in our own window,
// which follows the links between the pages.
TEST_F(Shell, HelpPagesOpenInOurOwnWindowAndFollowTheirLinks) {
  const std::string dir = home_.Root() + "pages/";
  ASSERT_TRUE(WriteFile(dir + "topic_0.html",
                        "<html><head><title>Contents</title></head><body>"
                        "<a href=\"send.html#rs232\">Sending</a></body></html>"));
  ASSERT_TRUE(WriteFile(dir + "send.html",
                        "<html><head><title>Sending files</title></head><body>"
                        "<h2 id=\"rs232\">RS232</h2></body></html>"));
  EXPECT_FALSE(ShowHelpPage(dir + "missing.html"));
  EXPECT_EQ(HelpPageWindow(), nullptr);
  ASSERT_TRUE(ShowHelpPage(dir + "topic_0.html"));
  auto* viewer = qobject_cast<QTextBrowser*>(HelpPageWindow());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->windowTitle(), "Contents");
  viewer->setSource(QUrl("send.html#rs232"));  // as a click on the link does
  EXPECT_EQ(viewer->windowTitle(), "Sending files");
  EXPECT_EQ(viewer->source().fileName(), "send.html");
  // One window serves the next page too.
  ASSERT_TRUE(ShowHelpPage(dir + "topic_0.html"));
  EXPECT_EQ(HelpPageWindow(), viewer);
  EXPECT_EQ(viewer->windowTitle(), "Contents");
  viewer->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HelpPageWindow(), nullptr);
  // From a modal dialog: the window is the dialog's, so it is not blocked.
  {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    ASSERT_TRUE(ShowHelpPage(dir + "send.html"));
    ASSERT_NE(HelpPageWindow(), nullptr);
    EXPECT_EQ(HelpPageWindow()->parentWidget(), &dialog);
    EXPECT_TRUE(HelpPageWindow()->isWindow());
  }
  EXPECT_EQ(HelpPageWindow(), nullptr);  // gone with its dialog
}
