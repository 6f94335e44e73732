/*
 * Turns one attempt at the instance lock into a yes or no for the caller; a failed attempt always
 * ends in a message box.
 */
#include "mainwin/First.h"

#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"

bool AlreadyRunning(SingleInstance& instance, const std::string& title,
                    const std::string& programName) {
  if (instance.TryAcquire(title)) return false;
  if (instance.AskRunningToFront()) {
    MessageBoxText(programName + " is already running!!!", "", MsgKind::Warning, mbOK);
  } else {
    MessageBoxText("Application " + programName + " not found", "", MsgKind::Information, mbOK);
  }
  return true;
}
