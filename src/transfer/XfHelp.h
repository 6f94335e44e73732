#pragma once

// The transfer tool's help: the classic help commands the windows issue are
// mapped onto the HTML help commands, and those onto our help viewer (one
// page per topic). The mapping works while the hook is installed (from
// start-up to exit).
namespace xf {

// Classic help commands.
enum : int {
  kHelpContext = 1,
  kHelpQuit = 2,
  kHelpContents = 3,
  kHelpContextPopup = 8,
  kHelpFinder = 11,
  kHelpKey = 257,
};
// HTML help commands.
enum : int {
  kHhDisplayTopic = 0,
  kHhDisplayToc = 1,
  kHhDisplayIndex = 2,
  kHhHelpContext = 15,
  kHhCloseAll = 18,
};

struct THtmlHelpCall {
  int Command = kHhDisplayTopic;
  int Data = 0;
  bool operator==(const THtmlHelpCall&) const = default;
};

// context and context pop-up -> help context with the same number; quit ->
// close all (0); contents -> table of contents (0); finder -> display topic;
// key -> display index; anything else -> display topic (0).
THtmlHelpCall MapHelpCommand(int Command, int Data);

void InstallHelpHook();
void RemoveHelpHook();
bool HelpHookInstalled();
// Carries out a classic help command through the hook: a context shows its
// topic, contents, finder, index and display-topic show the start page
// (topic 0), close-all shows nothing; a topic without a page says so. False
// when the hook is not installed.
bool HelpCommand(int Command, int Data);

}  // namespace xf
