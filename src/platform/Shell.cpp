/*
 * Finds local help pages and passes files, windows and the bell to Qt. A topic number or keyword
 * becomes a bare file name, FindHelpPage looks for it below the help folder, and the result goes
 * to the desktop's viewer first and to ShowHelpPage if that fails. The help folder name is one
 * setting for the whole process, so SetHelpSubDir affects later lookups.
 */
#include "platform/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QWidget>

#include "platform/Folders.h"
#include "platform/HelpViewer.h"

namespace {
bool OpenLocal(const std::string& path) {
  // fromLocalFile keeps characters such as "#" part of the path, where a parsed URL would start a
  // fragment.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

constexpr const char* kDefaultHelpSubDir = "help/";

std::string& HelpSubDirSetting() {
  static std::string subDir = kDefaultHelpSubDir;
  return subDir;
}
}  // namespace

std::string HelpSubDir() { return HelpSubDirSetting(); }

void SetHelpSubDir(const std::string& subDir) {
  std::string d = subDir.empty() ? std::string(kDefaultHelpSubDir) : subDir;
  // back() needs a non-empty string, which the default above ensures.
  if (d.back() != '/') d += '/';
  HelpSubDirSetting() = d;
}

bool OpenFolder(const std::string& path) {
  if (!DirExists(path) && !FileExists(path)) return false;
  return OpenLocal(path);
}

namespace {
std::string FindHelpPage(const std::string& page) {
  for (const std::string& dir : {ExeDir(), ProgramSettingsDir()}) {
    if (dir.empty()) continue;
    // Joined without a separator, so both base folders must end in "/".
    const std::string path = dir + HelpSubDir() + page;
    if (FileExists(path)) return path;
  }
  return {};
}
}  // namespace

std::string HelpTopicPath(int topic) {
  if (topic < 0) return {};
  return FindHelpPage("topic_" + std::to_string(topic) + ".html");
}

std::string HelpKeywordPath(const std::string& keyword) {
  // Only letters, digits and "_" reach the file name, so a keyword can never
  // name a page outside the help folder.
  std::string name;
  bool any = false;
  for (unsigned char c : keyword) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += static_cast<char>(c);
      any = true;
    } else if (c >= 'A' && c <= 'Z') {
      name += static_cast<char>(c - 'A' + 'a');
      any = true;
    } else {
      name += '_';
    }
  }
  if (!any) return {};
  return FindHelpPage(name + ".html");
}

bool ShowHelpKeyword(const std::string& keyword) {
  const std::string path = HelpKeywordPath(keyword);
  return !path.empty() && (OpenLocal(path) || ShowHelpPage(path));
}

void MinimizeApplication() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->parentWidget()) w->showMinimized();
}

bool ShowHelpTopic(int topic) {
  const std::string path = HelpTopicPath(topic);
  // Without a desktop viewer for HTML files the page opens in our own.
  return !path.empty() && (OpenLocal(path) || ShowHelpPage(path));
}

void SystemBeep(int freqHz, int durationMs) {
  (void)freqHz;  // the desktop bell has no pitch
  if (durationMs <= 0) return;
  QApplication::beep();
}
