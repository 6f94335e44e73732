#pragma once

// The reinstallation file list: a text file that names every file of a
// complete reinstallation of a unit, one "SOURCE=DESTINATION" entry a line.
// SOURCE is a file in the list's own folder, DESTINATION the full path on the
// unit. Lines are read trimmed and in upper case; empty lines and lines that
// begin with ";" or "[" are skipped.

#include <string>
#include <vector>

// The default name of a file list.
inline constexpr char kFileListName[] = "FileList.txt";

// One entry to send.
struct TFileListEntry {
  std::string Source;  // bare file name in the list's folder (upper case)
  std::string Dest;    // full path on the unit (upper case)
  bool operator==(const TFileListEntry&) const = default;
};

// What reading a list gives.
struct TFileList {
  std::vector<TFileListEntry> Entries;  // valid entries, each once, in order
  // Lines that are no valid entry: without "=", with an empty side, or with a
  // SOURCE that is no bare file name ("..", "/", "\", a drive or a control
  // character would leave the list's folder). Trimmed, in upper case.
  std::vector<std::string> Invalid;
  bool Motors = false;  // a "TUN.MEM ... + MOTORS" entry asks for motor reprogramming
  bool Read = false;    // the file could be read
};

// The entries of the list text Text (any line ends: CR LF, LF or CR alone).
TFileList ParseFileList(const std::string& Text);
// The same from the file Path.
TFileList ReadFileList(const std::string& Path);

// The four lines one file takes in a written list: NAME=C:\SRV\NAME (for
// "TUN.MEM" followed by " + MOTORS"), the same under FACT\ and USER\, then an
// empty line; appended to List.
void AddFileListEntries(const std::string& Name, std::vector<std::string>& List);
// The complete list, line by line.
std::vector<std::string> CompleteFileList();
// Writes the complete list to Path (CR LF line ends). False when it could not
// be written.
bool WriteCompleteFileList(const std::string& Path);
