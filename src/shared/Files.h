#pragma once

#include <cstdint>
#include <string>

// Folders, file names, backup copies, file size and date, and the program's
// version block.
//
// Paths use "/" on Linux. The name routines also accept "\" as a separator,
// so names that come from old setup files ("C:\a\b.txt") split the same way.
// Folders returned end with a "/" (or with the separator the input used).

// ---- folders ---------------------------------------------------------------

// Result codes of GetUserProfileDir.
enum : int {
  upExists = 0,        // the folder was there already
  upCreated = 1,       // the folder was created now
  upNoProfile = 2,     // profile folder unknown (flag false)
  upFailed = 3,        // profile folder unknown (flag true), or creation failed
};

// Path := the user's folder for subDir with a trailing "/": the profile folder
// ($HOME/) when subDir is empty, else the settings base ($XDG_CONFIG_HOME or
// $HOME/.config) + subDir, whose backslashes become "/" ("Orvela\RvSim" ->
// ~/.config/Orvela/RvSim/). The folder is created when missing.
// Returns 0 when it existed, 1 when it was created now; when the profile
// folder is unknown 2 (flag false) or 3 (flag true) and Path is empty; when
// the creation failed 3 with Path = the profile folder.
int GetUserProfileDir(const std::string& subDir, bool flag, std::string& path);

// Folder of the running program, with trailing "/".
std::string GetExeDir();
// The program's path, folder (with "/"), bare name and extension (with its
// point; "" for a program file without one).
void GetExeParts(std::string& fullName, std::string& dir, std::string& name, std::string& ext);

// ---- file names ------------------------------------------------------------

// Folder (with its separator, "" when none), name without extension, extension
// with its point ("" when none). The extension is the part after the last
// point of the last path component; "C:\a\b.txt" gives "C:\a\", "b", ".txt".
void SplitFileName(const std::string& fileName, std::string& dir, std::string& name,
                   std::string& ext);
// folder + bare name + "." + ext.
std::string ReplaceFileExt(const std::string& fileName, const std::string& ext);
// The file's name and extension placed in the program's folder, the profile
// folder, or dir (a "/" is added to dir when it ends in no separator).
std::string FileInExeDir(const std::string& fileName);
std::string FileInProfileDir(const std::string& fileName);
std::string FileInDir(const std::string& fileName, const std::string& dir);
// The folder part of fileName, or def when it has none.
std::string FileDirOrDefault(const std::string& fileName, const std::string& def);

// ---- files -----------------------------------------------------------------

// Windows-style attribute bits as the file information record carries them.
enum : uint16_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeId = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
};

// Size (-1 when the file cannot be opened), packed file date (DOS format:
// date in the high 16 bits, time in the low 16, local time, 2-second steps;
// 0 when unknown or outside 1980..2107), attributes (faReadOnly when the
// owner may not write the file).
struct TFileInfo {
  int32_t Size = -1;
  uint32_t DateTime = 0;
  uint16_t Attr = 0;
};

// Broken-down local date and time of a packed file date.
struct TFileDateParts {
  int Year = 1980, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};
TFileDateParts UnpackFileDate(uint32_t packed);
// 0 for a year outside 1980..2107 or fields out of range.
uint32_t PackFileDate(const TFileDateParts& parts);

// Makes the file writable (keeps its other mode bits), then deletes it.
// True when the file is gone afterwards.
bool ForceDeleteFile(const std::string& fileName);

// When fileName exists: a file of the same name with the extension "bak" is
// force-deleted, then fileName is moved (renamed) to that name. A file whose
// extension already is "bak" (any case) is left alone. True when a backup was
// made.
bool MakeBakCopy(const std::string& fileName);

// Size, packed date and attributes of a regular file; an empty name, a missing
// file, a folder or a file that cannot be opened give Size -1 (and 0, 0).
TFileInfo ReadFileInfo(const std::string& fileName);

// When the read-only attribute is set it is cleared and the result tells
// whether that worked; otherwise result is returned unchanged.
bool FileInfoCheck(const std::string& fileName, bool result);

// Sets the file's modification date from a packed date (as in TFileInfo).
// False when the date is not valid or could not be set.
bool SetFileDate(const std::string& fileName, uint32_t packedDate);
// Sets the read-only attribute from attr (faReadOnly: the write permissions
// go; else the owner may write). The other bits have no meaning here. False
// when the file is missing or its mode could not be changed.
bool SetFileAttr(const std::string& fileName, uint16_t attr);

// The file date as a date-time value (days since 30 Dec 1899, the fraction the
// time of day); 0 when the file has no date.
double FileDateTime(const std::string& fileName);
// The file date as "dd-Mon-yyyy hh:mm:ss" (English month abbreviation); ""
// when the file has no date.
std::string FileDateText(const std::string& fileName);
// The size field of ReadFileInfo.
int32_t FileSizeByName(const std::string& fileName);

// ---- version ---------------------------------------------------------------

// info = program file name + ",  " + its size + "  " + its file date text;
// description, version and copyright from the program's version block (each
// empty when missing).
void ReadVersionInfo(std::string& info, std::string& description, std::string& version,
                     std::string& copyright);
