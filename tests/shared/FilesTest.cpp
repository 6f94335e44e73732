/*
 * Exercises the path, attribute, date and version helpers against real files on disk. Tests built
 * on the Files fixture work inside the home folder that home_ supplies, while the pure name and
 * date tests use plain TEST with tables. Files are created with WriteFile, changed through the
 * helper under test, then checked again by independent means such as stat or a folder listing.
 * Order matters inside a test, since later steps rely on the mode, date or absence left by earlier
 * ones.
 */
#include "shared/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <vector>

#include "common/TempHome.h"
#include "platform/Folders.h"
#include "platform/VersionInfo.h"

namespace {

// Gives the entry names without "." and "..", in whatever order readdir returns them. A folder
// that cannot be opened gives an empty list, just like an empty folder, so tests check existence
// separately where that matters.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> r;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") r.push_back(n);
    }
    closedir(d);
  }
  return r;
}

// Keeps the permission bits and drops the file type bits, so a result compares directly with an
// octal mode. A failed stat gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// 5 Mar 2024 14:07:22 as a packed file date.
constexpr uint32_t kPacked = 0x586570EBu;

}  // namespace

class Files : public TempHomeTest {};

TEST_F(Files, GetUserProfileDirResults) {
  std::string path;
  // Missing: created now (1), then found (0) without anything new inside.
  EXPECT_EQ(GetUserProfileDir("Orvela\\RvSim", false, path), 1);
  // The backslash in the argument becomes a slash and the result ends in one, so a file name can
  // be appended directly.
  EXPECT_EQ(path, home_.Config() + "Orvela/RvSim/");
  EXPECT_TRUE(DirExists(path));
  EXPECT_EQ(GetUserProfileDir("Orvela\\RvSim", false, path), 0);
  EXPECT_EQ(path, home_.Config() + "Orvela/RvSim/");
  EXPECT_TRUE(ListDir(path).empty());
  EXPECT_EQ(ListDir(home_.Config() + "Orvela"), std::vector<std::string>{"RvSim"});

  // No sub-folder: the profile folder itself.
  EXPECT_EQ(GetUserProfileDir("", false, path), 0);
  EXPECT_EQ(path, home_.Home());

  // Creation fails (a file is in the way): 3 and the profile folder.
  ASSERT_TRUE(WriteFile(home_.Config() + "Blocked", "x"));
  EXPECT_EQ(GetUserProfileDir("Blocked\\Sub", false, path), 3);
  EXPECT_EQ(path, home_.Home());

  // Profile folder unknown: 2 or 3 after the flag, no path.
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  // The old text makes the next check meaningful: a failing call must clear the path, not leave it
  // as it was.
  path = "old";
  EXPECT_EQ(GetUserProfileDir("Orvela\\RvSim", false, path), 2);
  EXPECT_EQ(path, "");
  EXPECT_EQ(GetUserProfileDir("Orvela\\RvSim", true, path), 3);
  EXPECT_EQ(GetUserProfileDir("", true, path), 3);
}

// In every row dir + name + ext gives the input back unchanged. Both slash kinds end the folder
// part, the last dot starts the extension, and a dot inside a folder name does not count, as
// "/dir.d/file" shows.
TEST(FileNames, SplitAndCombine) {
  struct Case {
    const char* in;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a\\", "b", ".txt"},
      {"/home/u/RvSim0.ini", "/home/u/", "RvSim0", ".ini"},
      {"/x/y.tar.gz", "/x/", "y.tar", ".gz"},
      {"/dir.d/file", "/dir.d/", "file", ""},
      {"noext", "", "noext", ""},
      {"a/", "a/", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string dir, name, ext;
    SplitFileName(c.in, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.in;
    EXPECT_EQ(name, c.name) << c.in;
    EXPECT_EQ(ext, c.ext) << c.in;
  }
  // The new extension is passed without its dot. It replaces an existing one, or is appended when
  // the name has none.
  EXPECT_EQ(ReplaceFileExt("/u/Setup.stp", "bak"), "/u/Setup.bak");
  EXPECT_EQ(ReplaceFileExt("C:\\u\\Setup", "txt"), "C:\\u\\Setup.txt");
  // The folder may come with or without its final slash; exactly one slash ends up before the
  // name.
  EXPECT_EQ(FileInDir("/a/b/Tun.mem", "/c"), "/c/Tun.mem");
  EXPECT_EQ(FileInDir("C:\\a\\Tun.mem", "/c/"), "/c/Tun.mem");
  EXPECT_EQ(FileInExeDir("/a/RuvexHelp.chm"), GetExeDir() + "RuvexHelp.chm");
  EXPECT_EQ(FileDirOrDefault("/u/1.stp", "/def/"), "/u/");
  EXPECT_EQ(FileDirOrDefault("1.stp", "/def/"), "/def/");
  EXPECT_EQ(FileDirOrDefault("", "/def/"), "/def/");
}

TEST_F(Files, ProfileAndExeFolders) {
  EXPECT_EQ(FileInProfileDir("C:\\x\\DbgFrm.ini"), home_.Home() + "DbgFrm.ini");
  std::string full, dir, name, ext;
  GetExeParts(full, dir, name, ext);
  EXPECT_EQ(dir, GetExeDir());
  EXPECT_EQ(full, dir + name + ext);
  // This is the name of the running test executable, so renaming that build target means changing
  // this line too.
  EXPECT_EQ(name, "test_shared");
  EXPECT_EQ(ext, "");
}

// The backup takes the file's name with the extension replaced by "bak" and displaces an older
// backup. The result is true when the file was moved.
TEST_F(Files, MakeBakCopy) {
  const std::string f = home_.Home() + "Setup.stp";
  const std::string bak = home_.Home() + "Setup.bak";

  EXPECT_FALSE(MakeBakCopy(f));  // missing: nothing happens
  EXPECT_TRUE(ListDir(home_.Home()).empty());

  ASSERT_TRUE(WriteFile(f, "new"));
  ASSERT_TRUE(WriteFile(bak, "old"));
  ASSERT_EQ(chmod(bak.c_str(), 0444), 0);  // even a read-only old backup goes
  EXPECT_TRUE(MakeBakCopy(f));
  EXPECT_FALSE(FileExists(f));  // moved, not copied
  EXPECT_EQ(ReadFile(bak), "new");

  // A file that already has the extension "bak" is its own backup name: it
  // must be left alone, not deleted.
  for (const char* name : {"Setup.bak", "Other.BAK"}) {
    const std::string p = home_.Home() + name;
    ASSERT_TRUE(WriteFile(p, "keep"));
    EXPECT_FALSE(MakeBakCopy(p)) << name;
    EXPECT_EQ(ReadFile(p), "keep") << name;
  }
}

TEST_F(Files, ForceDeleteAndReadOnly) {
  const std::string f = home_.Home() + "ro.txt";
  ASSERT_TRUE(WriteFile(f, "abc"));
  ASSERT_EQ(chmod(f.c_str(), 0444), 0);
  EXPECT_EQ(ReadFileInfo(f).Attr & faReadOnly, faReadOnly);

  // The second argument is the result so far. Clearing a read-only flag turns it into true; a
  // writable file passes it through, as the two calls below show for false and true.
  EXPECT_TRUE(FileInfoCheck(f, false));  // read-only: cleared, success told
  EXPECT_EQ(ModeOf(f), 0644u);
  EXPECT_EQ(ReadFileInfo(f).Attr & faReadOnly, 0);
  EXPECT_FALSE(FileInfoCheck(f, false));  // writable: result unchanged
  EXPECT_TRUE(FileInfoCheck(f, true));

  // Only the read-only flag shows up in the mode: with it the file becomes 0444, with the archive
  // flag alone it returns to 0644.
  EXPECT_TRUE(SetFileAttr(f, faReadOnly | faArchive));
  EXPECT_EQ(ModeOf(f), 0444u);
  EXPECT_TRUE(SetFileAttr(f, faArchive));
  EXPECT_EQ(ModeOf(f), 0644u);
  // Made read-only again so that the deletion below has to cope with a protected file.
  ASSERT_EQ(chmod(f.c_str(), 0444), 0);

  EXPECT_TRUE(ForceDeleteFile(f));
  EXPECT_FALSE(FileExists(f));
  EXPECT_TRUE(ForceDeleteFile(f));  // already gone
  EXPECT_FALSE(ForceDeleteFile(home_.Home()));  // a folder is not deleted
  EXPECT_FALSE(SetFileAttr(f, 0));
}

// The high half holds year - 1980, month and day in 7, 4 and 5 bits; the low half holds hour,
// minute and second / 2 in 5, 6 and 5 bits. So 1 Jan 1980 is 1 * 32 + 1 = 0x21 above a zero time.
// Dates that do not fit pack to 0.
TEST(FileDates, PackAndUnpack) {
  struct Case {
    TFileDateParts parts;
    uint32_t packed;
  } cases[] = {
      {{2024, 3, 5, 14, 7, 22}, kPacked},
      {{2024, 3, 5, 14, 7, 23}, kPacked},  // 2-second steps
      {{1980, 1, 1, 0, 0, 0}, 0x00210000u},
      {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7Du},
      {{1979, 12, 31, 23, 59, 59}, 0},     // outside the packed range
      {{2108, 1, 1, 0, 0, 0}, 0},
      {{2024, 13, 1, 0, 0, 0}, 0},
      {{2024, 1, 0, 0, 0, 0}, 0},
      {{2024, 1, 1, 24, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackFileDate(c.parts), c.packed) << c.parts.Year << "-" << c.parts.Month;
    // A zero result means there is no date, so there is nothing to unpack and compare.
    if (c.packed == 0) continue;
    const TFileDateParts back = UnpackFileDate(c.packed);
    EXPECT_EQ(back.Year, c.parts.Year);
    EXPECT_EQ(back.Month, c.parts.Month);
    EXPECT_EQ(back.Day, c.parts.Day);
    EXPECT_EQ(back.Hour, c.parts.Hour);
    EXPECT_EQ(back.Minute, c.parts.Minute);
    // The lost odd second is expected here: 23 / 2 * 2 gives 22.
    EXPECT_EQ(back.Second, c.parts.Second / 2 * 2);
  }
}

TEST_F(Files, InfoSizeAndDate) {
  const std::string f = home_.Home() + "data.bin";
  ASSERT_TRUE(WriteFile(f, std::string(1018, '\x80')));
  // The date is set after the write, because writing would move the modification time again.
  ASSERT_TRUE(SetFileDate(f, kPacked));
  const TFileInfo info = ReadFileInfo(f);
  EXPECT_EQ(info.Size, 1018);
  EXPECT_EQ(info.DateTime, kPacked);
  EXPECT_EQ(info.Attr, 0);
  EXPECT_EQ(FileSizeByName(f), 1018);
  EXPECT_EQ(FileDateText(f), "05-Mar-2024 14:07:22");
  // 5 Mar 2024 is day 45356 counted from 30 Dec 1899.
  EXPECT_DOUBLE_EQ(FileDateTime(f), 45356.0 + (14 * 3600 + 7 * 60 + 22) / 86400.0);

  // An empty file has size 0, which must stay distinct from the -1 for no file.
  ASSERT_TRUE(WriteFile(home_.Home() + "empty", ""));
  EXPECT_EQ(FileSizeByName(home_.Home() + "empty"), 0);

  // No file: size -1, no date.
  for (const std::string& bad : {std::string(), home_.Home() + "missing", home_.Home()}) {
    // The empty name, the missing file and the folder are all reported the same way.
    const TFileInfo none = ReadFileInfo(bad);
    EXPECT_EQ(none.Size, -1) << bad;
    EXPECT_EQ(none.DateTime, 0u) << bad;
    EXPECT_EQ(FileDateText(bad), "") << bad;
    EXPECT_EQ(FileDateTime(bad), 0.0) << bad;
  }
  EXPECT_FALSE(SetFileDate(f, 0));
  EXPECT_FALSE(SetFileDate(home_.Home() + "missing", kPacked));
}

TEST_F(Files, ReadVersionInfo) {
  std::string info, description, version, copyright;
  // An empty description makes ReadVersionInfo fall back to the application name. The setting
  // outlasts the call, so the test clears it again at its end.
  SetProgramDescription("");
  ReadVersionInfo(info, description, version, copyright);
  std::string full, dir, name, ext;
  GetExeParts(full, dir, name, ext);
  EXPECT_EQ(info, name + ext + ",  " + std::to_string(FileSizeByName(full)) + "  " +
                      FileDateText(full));
  EXPECT_EQ(description, QCoreApplication::applicationName().toStdString());
  EXPECT_EQ(version, ProgramFileVersion());
  // Three dots mean a version of four parts.
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
  EXPECT_EQ(copyright.rfind("Copyright", 0), 0u) << copyright;

  SetProgramDescription("Ruvex simulation");
  ReadVersionInfo(info, description, version, copyright);
  EXPECT_EQ(description, "Ruvex simulation");
  SetProgramDescription("");
}
