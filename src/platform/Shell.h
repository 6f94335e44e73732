#pragma once

#include <string>

// Small desktop services: opening a folder, help pages, beeps.

// Opens a local folder (or file) with the desktop's viewer. False when the
// path does not exist or no viewer could be started.
bool OpenFolder(const std::string& path);

// Help is one local HTML page per topic number: HelpSubDir() + "topic_<n>.html"
// in the program's folder, else in the settings folder of the running program
// (Folders.h: ProgramSettingsDir). Returns the first that exists, or "" when
// neither does (or topic is negative).
std::string HelpTopicPath(int topic);

// The folder of the running program's help pages, relative to the program's
// folder, with a trailing "/": "help/" (the control program's), unless a
// program names its own ("help/Xfermat/"); "" goes back to "help/".
std::string HelpSubDir();
void SetHelpSubDir(const std::string& subDir);

// Opens the page of a topic in the desktop's viewer, or in our own window
// (HelpViewer.h) when the desktop has none. False when there is no page for
// it or it could not be opened.
bool ShowHelpTopic(int topic);

// Windows without a topic number ask for help by keyword: the page is
// "help/<keyword>.html" with every character other than a letter or digit
// made "_" and letters in lower case ("single-shot commands window" ->
// "single_shot_commands_window.html"), found as topic pages are. "" when
// there is no such page or the keyword has no letter or digit.
std::string HelpKeywordPath(const std::string& keyword);
bool ShowHelpKeyword(const std::string& keyword);

// Minimises the program: every visible top-level window of its own (tool
// windows go with their owner), as a help request from some windows does
// before the help is shown.
void MinimizeApplication();

// A beep. The desktop's bell has no pitch or length of its own, so frequency
// and duration cannot be honoured on most systems: they are accepted and
// ignored (a duration of 0 or less gives no beep).
void SystemBeep(int freqHz, int durationMs);
