#include "transfer/XfHelp.h"

#include "platform/Dialogs.h"

namespace xf {

namespace {
bool& Installed() {
  static bool installed = false;
  return installed;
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

void InstallHelpHook() { Installed() = true; }
void RemoveHelpHook() { Installed() = false; }
bool HelpHookInstalled() { return Installed(); }

bool HelpCommand(int Command, int Data) {
  if (!Installed()) return false;
  const THtmlHelpCall call = MapHelpCommand(Command, Data);
  switch (call.Command) {
    case kHhCloseAll: return true;
    case kHhHelpContext: Dialogs().ShowHelp(call.Data); return true;
    default: Dialogs().ShowHelp(0); return true;
  }
}

}  // namespace xf
