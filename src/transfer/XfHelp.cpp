/*
 * Turns classic help commands into pages of the application's help viewer while a hook is
 * installed. A command is first mapped to an HTML help command, and that one decides whether a
 * topic page, the contents page or nothing is shown. The hook's whole state is one stored value,
 * the help folder in force before it; holding a value is what marks the hook as installed.
 */
#include "transfer/XfHelp.h"

#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Shell.h"

#include <optional>
#include <string>

namespace xf {

namespace {
// The application's help folder before the hook was installed; empty while
// the hook is not installed.
std::optional<std::string>& PreviousHelpSubDir() {
  static std::optional<std::string> dir;
  return dir;
}
bool Installed() { return PreviousHelpSubDir().has_value(); }

// Shows the topic's page, or says that none is installed.
void Show(int topic) {
  if (!HelpTopicPath(topic).empty()) {
    Dialogs().ShowHelp(topic);
    return;
  }
  MessageRequest r;
  r.text = "No help page is installed for this topic (" + HelpSubDir() + "topic_" + std::to_string(topic) +
           ".html in the program's folder or in " + ProgramSettingsDir() + ").";
  r.kind = MsgKind::Information;
  Dialogs().Message(r);
}
}  // namespace

THtmlHelpCall MapHelpCommand(int Command, int Data) {
  switch (Command) {
    case kHelpContext:
    case kHelpContextPopup: return {kHhHelpContext, Data};
    case kHelpQuit: return {kHhCloseAll, 0};
    case kHelpContents: return {kHhDisplayToc, 0};
    case kHelpFinder: return {kHhDisplayTopic, Data};
    case kHelpKey: return {kHhDisplayIndex, Data};
    default: return {kHhDisplayTopic, 0};
  }
}

void InstallHelpHook() {
  if (Installed()) return;
  // Read before the folder is switched. A second install has already returned above, so the tool's
  // own folder cannot be stored as the previous one.
  PreviousHelpSubDir() = HelpSubDir();
  SetHelpSubDir(kXfermatHelpSubDir);
}

void RemoveHelpHook() {
  if (!Installed()) return;
  SetHelpSubDir(*PreviousHelpSubDir());
  PreviousHelpSubDir().reset();
}
bool HelpHookInstalled() { return Installed(); }

bool HelpCommand(int Command, int Data) {
  if (!Installed()) return false;
  const THtmlHelpCall call = MapHelpCommand(Command, Data);
  switch (call.Command) {
    case kHhCloseAll: return true;
    case kHhHelpContext: Show(call.Data); return true;
    // Data is ignored here: a key command with 5 still shows topic 0.
    default: Show(kTopicContents); return true;
  }
}

}  // namespace xf
