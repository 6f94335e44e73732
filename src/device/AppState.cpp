#include "device/AppState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <optional>

#include "platform/BuildKind.h"

namespace {

std::optional<std::string>& TitleStore() {
  static std::optional<std::string> title;
  return title;
}

constexpr const char* kDefaultHelpFile = "RuvexHelp.chm";

std::string& HelpFileStore() {
  static std::string file = kDefaultHelpFile;
  return file;
}

bool g_terminating = false;

}  // namespace

std::string ProgramName() { return IsSimBuild() ? "RvSim" : "Ruvex"; }

const std::string& ApplicationTitle() {
  if (TitleStore()) return *TitleStore();
  // Not set yet: the name of the build running now, asked afresh each time.
  static std::string byBuild;
  byBuild = ProgramName();
  return byBuild;
}

void SetApplicationTitle(const std::string& title) { TitleStore() = title; }

void ResetApplicationTitle() { TitleStore().reset(); }

const std::string& ApplicationHelpFile() { return HelpFileStore(); }

void SetApplicationHelpFile(const std::string& file) { HelpFileStore() = file; }

void TerminateApplication() {
  g_terminating = true;
  // Delivered once the message loop runs, so this also ends a loop that has
  // not started yet.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app,
        [] {
          if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

bool ApplicationTerminating() { return g_terminating; }

void ResetApplicationState() {
  TitleStore().reset();
  HelpFileStore() = kDefaultHelpFile;
  g_terminating = false;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread()->loopLevel() > 0) return;
  // Outside every loop the queued ending does nothing.
  QCoreApplication::sendPostedEvents();
  // The application's loop clears the quit state when it starts; it ends at
  // once.
  QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
