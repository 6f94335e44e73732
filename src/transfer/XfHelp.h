#pragma once

#include <array>

// The transfer tool's help: the classic help commands the windows issue are
// mapped onto the HTML help commands, and those onto our help viewer (one
// page per topic, in the tool's own help folder beside the program). The
// mapping works while the hook is installed (from start-up to exit).
namespace xf {

// The tool's help pages, relative to the program's folder.
inline constexpr const char* kXfermatHelpSubDir = "help/Xfermat/";

// Its topics: the contents and the context topics its windows ask for.
inline constexpr int kTopicContents = 0;
inline constexpr int kTopicComPort = 35;  // "Establishing Communication"
inline constexpr std::array<int, 2> kXfermatHelpTopics = {kTopicContents, kTopicComPort};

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

// Installing the hook makes the tool's help folder the application's help
// (Shell.h: SetHelpSubDir); removing it puts the previous folder back.
void InstallHelpHook();
void RemoveHelpHook();
bool HelpHookInstalled();
// Carries out a classic help command through the hook: a context shows its
// topic, contents, finder, index and display-topic show the start page
// (the contents), close-all shows nothing; a topic without a page says so. False
// when the hook is not installed.
bool HelpCommand(int Command, int Data);

}  // namespace xf
