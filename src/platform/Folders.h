#pragma once

#include <string>
#include <string_view>

// Where the programs keep their files on Linux.
//
//  - Profile folder: $HOME, with a trailing "/" (empty when HOME is unset).
//  - Settings base: $XDG_CONFIG_HOME, else $HOME/.config, with a trailing "/".
//  - A program's settings folder ("user folder"): the settings base plus the
//    maker\product sub-folder the program names ("Orvela\RvSim" for the
//    simulation build, "Orvela\Vaxilon" for the device build); backslashes in
//    such a sub-folder become "/".
//  - Runtime folder: $XDG_RUNTIME_DIR, else orvela-<uid> in the temporary
//    folder ($TMPDIR, else /tmp); only ever
//    used when it belongs to the user and nobody else can enter it (locks,
//    local sockets).
//
// The environment is read on every call, so a test may point HOME and the
// XDG variables elsewhere at any time. Every folder returned ends with "/".

// $HOME + "/", or "" when HOME is unset or empty.
std::string ProfileDir();

// $XDG_CONFIG_HOME + "/" (when set to an absolute path), else $HOME/.config/,
// or "" when neither is known.
std::string SettingsBaseDir();

// A sub-folder given the Windows way ("Orvela\RvSim") as a relative Linux path
// ("Orvela/RvSim/"): backslashes become "/", doubled and leading separators go,
// "." and ".." components are dropped so the result stays inside its base.
// "" stays "".
std::string SubDirToPath(std::string_view subDir);

// Sub-folder of the running program's settings: the one a program named with
// SetProgramSettingsSubDir, else (the control program) "Orvela\RvSim" in the
// simulation build and "Orvela\Vaxilon" in the device build.
std::string ProgramSettingsSubDir();
// A program other than the control program names its own settings sub-folder
// here once in main() ("Orvela\Xfermat"); "" goes back to the build kind's.
void SetProgramSettingsSubDir(const std::string& subDir);

// SettingsBaseDir() + SubDirToPath(ProgramSettingsSubDir()), not created here
// ("" when the base is unknown).
std::string ProgramSettingsDir();

// The user's private runtime folder with a trailing "/": $XDG_RUNTIME_DIR when
// it is an absolute path to a folder of ours that only we can enter; otherwise
// <temporary folder>/orvela-<uid>/ ($TMPDIR when absolute, else /tmp),
// created with mode 0700 and checked the same way (owner,
// no symlink, no group/other rights). "" when no such folder can be had.
std::string RuntimeDir();

// Folder of the running program (from /proc/self/exe) with a trailing "/".
std::string ExeDir();
// Full path of the running program.
std::string ExePath();

// Looks in dir for a file called name, ignoring ASCII case, and returns the
// existing spelling's full path; when none exists, dir + name. An exact match
// wins over a case-folded one. dir may lack its trailing "/".
std::string FindFileNoCase(const std::string& dir, const std::string& name);

// Small file-system helpers used by the layers above.
bool DirExists(const std::string& path);
bool FileExists(const std::string& path);  // a regular file (or a link to one)
// Creates path and its missing parents (mode 0777 & ~umask). True when the
// folder exists afterwards.
bool MakeDirs(const std::string& path);
