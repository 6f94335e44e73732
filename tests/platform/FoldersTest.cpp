#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/TempHome.h"
#include "platform/BuildKind.h"

class Folders : public TempHomeTest {};

TEST_F(Folders, ProfileAndSettingsFollowTheEnvironment) {
  EXPECT_EQ(ProfileDir(), home_.Home());
  EXPECT_EQ(SettingsBaseDir(), home_.Config());

  SetBuildKind(BuildKind::Simulation);
  EXPECT_EQ(ProgramSettingsSubDir(), "Orvela\\RvSim");
  EXPECT_EQ(ProgramSettingsDir(), home_.Config() + "Orvela/RvSim/");
  SetBuildKind(BuildKind::Device);
  EXPECT_EQ(ProgramSettingsDir(), home_.Config() + "Orvela/Vaxilon/");
  SetBuildKind(BuildKind::Simulation);

  // A program of its own names its folder, whatever the build kind.
  SetProgramSettingsSubDir("Orvela\\Xfermat");
  EXPECT_EQ(ProgramSettingsDir(), home_.Config() + "Orvela/Xfermat/");
  SetBuildKind(BuildKind::Device);
  EXPECT_EQ(ProgramSettingsDir(), home_.Config() + "Orvela/Xfermat/");
  SetBuildKind(BuildKind::Simulation);
  SetProgramSettingsSubDir("");
  EXPECT_EQ(ProgramSettingsDir(), home_.Config() + "Orvela/RvSim/");

  // Without XDG_CONFIG_HOME (or with a relative one) the settings live in ~/.config.
  setenv("XDG_CONFIG_HOME", "relative/path", 1);
  EXPECT_EQ(SettingsBaseDir(), home_.Home() + ".config/");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsBaseDir(), home_.Home() + ".config/");
  unsetenv("HOME");
  EXPECT_EQ(ProfileDir(), "");
  EXPECT_EQ(SettingsBaseDir(), "");
  EXPECT_EQ(ProgramSettingsDir(), "");
}

TEST(FoldersNames, SubDirToPath) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Orvela\\RvSim", "Orvela/RvSim/"},
      {"Orvela/Vaxilon/", "Orvela/Vaxilon/"},
      {"\\\\a\\\\b\\", "a/b/"},
      {"..\\..\\etc", "etc/"},       // cannot climb out of the base
      {"a\\.\\b", "a/b/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SubDirToPath(c.in), c.out) << c.in;
}

TEST_F(Folders, FindFileNoCase) {
  const std::string dir = home_.Config() + "Orvela/RvSim/";
  ASSERT_TRUE(WriteFile(dir + "RS232.CFG", "a"));
  ASSERT_TRUE(WriteFile(dir + "Rs232.stp", "b"));
  ASSERT_TRUE(WriteFile(dir + "RS232.STP", "c"));
  struct Case {
    std::string dir, name, expected;
  } cases[] = {
      {dir, "rs232.cfg", dir + "RS232.CFG"},
      {dir, "Rs232.stp", dir + "Rs232.stp"},              // the exact spelling wins
      {dir, "rs232.STP", dir + "RS232.STP"},              // else the first in byte order
      {dir.substr(0, dir.size() - 1), "RS232.cfg", dir + "RS232.CFG"},  // no trailing "/"
      {dir, "Ruvex.cfg", dir + "Ruvex.cfg"},              // none: the name as given
      {home_.Home() + "missing/", "X", home_.Home() + "missing/X"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindFileNoCase(c.dir, c.name), c.expected) << c.name;
}

TEST_F(Folders, RuntimeDirMustBePrivate) {
  EXPECT_EQ(RuntimeDir(), home_.Runtime());
  ASSERT_EQ(chmod(home_.Runtime().c_str(), 0755), 0);
  const std::string fallback = RuntimeDir();
  // Others could enter it: the private folder in the temporary folder is used.
  EXPECT_EQ(fallback, home_.Tmp() + "orvela-" + std::to_string(getuid()) + "/");
  struct stat st {};
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, getuid());
  EXPECT_EQ(st.st_mode & 077, 0u);

  // A fallback folder that others may enter is refused, not used.
  ASSERT_EQ(chmod(fallback.c_str(), 0755), 0);
  EXPECT_EQ(RuntimeDir(), "");
}

TEST_F(Folders, ExeAndDirHelpers) {
  const std::string exe = ExePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(FileExists(exe));
  EXPECT_EQ(ExeDir(), exe.substr(0, exe.rfind('/') + 1));

  const std::string deep = home_.Home() + "a/b/c";
  EXPECT_FALSE(DirExists(deep));
  EXPECT_TRUE(MakeDirs(deep));
  EXPECT_TRUE(DirExists(deep + "/"));
  EXPECT_TRUE(MakeDirs(deep));  // existing: fine
  ASSERT_TRUE(WriteFile(home_.Home() + "file", "x"));
  EXPECT_FALSE(MakeDirs(home_.Home() + "file/sub"));  // a file is in the way
  EXPECT_FALSE(FileExists(home_.Home() + "a"));        // a folder is no file
}
