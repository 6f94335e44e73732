// The transfer tool's help pages as they ship: a page for every topic the
// tool asks for, links that lead somewhere, every page found from the
// contents, and the help button showing the tool's own contents.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DloadTestUtil.h"
#include "platform/Folders.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Shell.h"
#include "transfer/Dload.h"
#include "transfer/XfDlgComPort.h"
#include "transfer/XfHelp.h"

namespace fs = std::filesystem;
using namespace xf;

namespace {

const fs::path& ShippedHelp() {
  static const fs::path dir = fs::path(RV_SOURCE_DIR) / kXfermatHelpSubDir;
  return dir;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TopicPage(int topic) { return "topic_" + std::to_string(topic) + ".html"; }

// The shipped pages by file name.
std::map<std::string, std::string> Pages() {
  std::map<std::string, std::string> pages;
  for (const auto& e : fs::directory_iterator(ShippedHelp()))
    if (e.path().extension() == ".html") pages[e.path().filename().string()] = ReadAll(e.path());
  return pages;
}

struct Link {
  std::string page, anchor;
};

std::vector<Link> Links(const std::string& html) {
  static const std::regex href(R"re(href="([^"#]*)(?:#([^"]*))?")re");
  std::vector<Link> links;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
    links.push_back({(*it)[1].str(), (*it)[2].str()});
  return links;
}

}  // namespace

TEST(XfHelpPages, EveryTopicHasItsPageAndEveryLinkLeadsSomewhere) {
  ASSERT_TRUE(fs::is_directory(ShippedHelp())) << ShippedHelp();
  const auto pages = Pages();
  // The topics the windows ask for: the help button the contents, the COM
  // port dialog its own.
  EXPECT_EQ(TDlgComPort::kHelpTopic, kTopicComPort);
  for (int topic : kXfermatHelpTopics) {
    SCOPED_TRACE(topic);
    ASSERT_TRUE(pages.count(TopicPage(topic)));
    const std::string& html = pages.at(TopicPage(topic));
    EXPECT_NE(html.find("<title>"), std::string::npos);
    if (topic != kTopicContents) {
      EXPECT_NE(html.find("href=\"topic_0.html\""), std::string::npos);
    }
  }
  // Every link names a shipped page (and an anchor on it); every page is
  // found from the contents.
  std::set<std::string> reached = {TopicPage(kTopicContents)};
  std::vector<std::string> todo(reached.begin(), reached.end());
  while (!todo.empty()) {
    const std::string page = todo.back();
    todo.pop_back();
    for (const Link& l : Links(pages.at(page))) {
      SCOPED_TRACE(page + " -> " + l.page + "#" + l.anchor);
      ASSERT_FALSE(l.page.empty());
      ASSERT_TRUE(pages.count(l.page));
      if (!l.anchor.empty()) {
        EXPECT_NE(pages.at(l.page).find("id=\"" + l.anchor + "\""), std::string::npos);
      }
      if (reached.insert(l.page).second) todo.push_back(l.page);
    }
  }
  for (const auto& [name, html] : pages) EXPECT_TRUE(reached.count(name)) << name << " is not linked";
}

// The reinstallation tells the user of a CAN bus server to send the RS232
// server down "(consult Help)": the contents lead to the page that says how.
TEST(XfHelpPages, TheRs232ServerInstallationIsFoundFromTheContents) {
  const auto pages = Pages();
  bool found = false;
  for (const Link& l : Links(pages.at(TopicPage(kTopicContents)))) {
    const std::string& html = pages.at(l.page);
    if (!l.anchor.empty() && html.find("id=\"" + l.anchor + "\"") != std::string::npos &&
        html.find("Ulmaro.exe") != std::string::npos && html.find("Rs232") != std::string::npos)
      found = true;
  }
  EXPECT_TRUE(found);
}

// The tool's help is its own: with the control program's pages beside it,
// the help button still shows the tool's contents, and removing the hook
// gives the control program's folder back.
TEST(XfHelpPages, HelpButtonShowsTheToolsOwnContents) {
  DloadLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  const std::string dir = ProgramSettingsDir();
  WriteFile(dir + "help/" + TopicPage(0), "<p>the control program's contents</p>");
  for (int topic : kXfermatHelpTopics)
    WriteFile(dir + kXfermatHelpSubDir + TopicPage(topic), ReadAll(ShippedHelp() / TopicPage(topic)));
  ScopedDialogs dlg;
  ASSERT_EQ(HelpSubDir(), "help/");
  InstallHelpHook();
  {
    TDload form(link.Port());
    form.bHelp->click();
    EXPECT_EQ(dlg.HelpTopics(), std::vector<int>{kTopicContents});
    EXPECT_TRUE(dlg.MessageTexts().empty());
    EXPECT_EQ(HelpTopicPath(kTopicContents), dir + kXfermatHelpSubDir + TopicPage(0));
    EXPECT_EQ(HelpTopicPath(kTopicComPort), dir + kXfermatHelpSubDir + TopicPage(kTopicComPort));
  }
  RemoveHelpHook();
  EXPECT_EQ(HelpSubDir(), "help/");
  EXPECT_EQ(HelpTopicPath(0), dir + "help/" + TopicPage(0));
}
