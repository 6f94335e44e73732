/*
 * Checks a writer that replaces a file as a whole, using real files in a fixture's home folder:
 * content, mode, refusals, writes cut short at chosen byte counts, symbolic links and leftover
 * temporaries. Several tests compare the full sorted folder listing with an expected one, so a
 * stray temporary fails them even when the written file is right. What a simulated killed writer
 * leaves behind is handed to the stale-file sweep, whose name rule has a table of its own.
 */
#include "platform/AtomicFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "platform/Folders.h"

namespace {

// Sorts the names because readdir promises no order and the tests compare whole vectors. A folder
// that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> r;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") r.push_back(n);
    }
    closedir(d);
  }
  std::sort(r.begin(), r.end());
  return r;
}

// Keeps the permission bits together with setuid, setgid and sticky. It follows links, and a
// failed stat gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Needs lstat: stat would follow the link and report on its target.
bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class AtomicFile : public TempHomeTest {
 protected:
  std::string Dir() const { return home_.Home(); }
};

}  // namespace

TEST_F(AtomicFile, WritesWholeFilesAndKeepsTheirMode) {
  const std::string path = Dir() + "Rs232.stp";
  std::string why = "untouched";
  ASSERT_TRUE(WriteFileAtomically(path, "[A]\r\nx=1\r\n", &why));
  EXPECT_EQ(why, "untouched");
  EXPECT_EQ(ReadFile(path), "[A]\r\nx=1\r\n");
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the new
  // file should have 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(path), 0666u & ~mask);

  // 0640 differs from the 0644 a new file gets under mask 022, so the check below shows the mode
  // being carried over from the replaced file.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, ""));  // an empty file is a file too
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(ModeOf(path), 0640u);
  const std::string big(3 << 20, 'x');
  ASSERT_TRUE(WriteFileAtomically(path, big));
  EXPECT_EQ(ReadFile(path), big);
  EXPECT_EQ(ListDir(Dir()), std::vector<std::string>{"Rs232.stp"});
}

TEST_F(AtomicFile, RefusesWhatIsNoFileAndSaysWhy) {
  ASSERT_EQ(mkdir((Dir() + "folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {Dir() + "missing/x.ini", "cannot create a temporary file: No such file or directory"},
      {Dir() + "folder", "not a regular file"},
      {"", "no file name"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(WriteFileAtomically(c.path, "data", &why)) << c.path;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the message may go on after the expected text.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.path << ": " << why;
  }
  // A refused write must leave no temporary, neither beside the target nor inside the folder named
  // as the target.
  EXPECT_EQ(ListDir(Dir()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(ListDir(Dir() + "folder").empty());
}

TEST_F(AtomicFile, InterruptedWriteLeavesTheOldFileWhole) {
  struct Case {
    const char* old;  // nullptr: no file before
    size_t afterBytes;
    bool asIfKilled;
  } cases[] = {
      {"[Port]\r\nBaud=115200\r\n", 0, false},
      {"[Port]\r\nBaud=115200\r\n", 7, false},
      {"[Port]\r\nBaud=115200\r\n", 7, true},
      {"[Port]\r\nBaud=115200\r\n", 0, true},
      {nullptr, 5, false},
      {nullptr, 5, true},
  };
  // 29 bytes long, so the limits of 0, 5 and 7 in the table fall before the end of the text.
  const std::string fresh = "[Port]\r\nBaud=9600\r\nParity=0\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "old=" << (c.old ? "yes" : "no") << " after="
                                    << c.afterBytes << " killed=" << c.asIfKilled);
    const std::string path = Dir() + "Rs232.stp";
    // The cases share one path, so the file of the previous round has to go first. The result is
    // ignored because there may be nothing to remove.
    unlink(path.c_str());
    if (c.old) {
      ASSERT_TRUE(WriteFile(path, c.old));
    }
    {
      // Lives only to the end of this block, so the sweep and the last write below run
      // undisturbed.
      ScopedWriteInterruption stop(c.afterBytes, c.asIfKilled);
      std::string why;
      EXPECT_FALSE(WriteFileAtomically(path, fresh, &why));
      EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(FileExists(path), c.old != nullptr);
    if (c.old) {
      EXPECT_EQ(ReadFile(path), c.old);
    }

    std::vector<std::string> expected;
    if (c.old) expected.push_back("Rs232.stp");
    std::vector<std::string> left = ListDir(Dir());
    if (c.asIfKilled) {
      // A killed writer leaves its temporary file; the next start removes it.
      ASSERT_EQ(left.size(), expected.size() + 1);
      EXPECT_EQ(RemoveStaleTemporaries(Dir()), 1);
    }
    // Without a kill the failed writer has already tidied up after itself; after a kill the sweep
    // has done it. Both ways end in the same listing.
    EXPECT_EQ(ListDir(Dir()), expected);

    // Without the interruption the next write goes through.
    ASSERT_TRUE(WriteFileAtomically(path, fresh));
    EXPECT_EQ(ReadFile(path), fresh);
  }
}

TEST_F(AtomicFile, LinksStayLinksAndTheirTargetsAreWritten) {
  ASSERT_EQ(mkdir((Dir() + "real").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> its text
    std::string target;                                       // file written
    bool targetExists;
  } cases[] = {
      {"absolute", {{"a.ini", Dir() + "real/a.ini"}}, Dir() + "real/a.ini", true},
      {"relative", {{"b.ini", "real/b.ini"}}, Dir() + "real/b.ini", true},
      {"dangling", {{"c.ini", "real/c-new.ini"}}, Dir() + "real/c-new.ini", false},
      {"chain", {{"d.ini", "d2.ini"}, {"d2.ini", "real/d.ini"}}, Dir() + "real/d.ini", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.targetExists) {
      ASSERT_TRUE(WriteFile(c.target, "old"));
    }
    for (const auto& [link, text] : c.links)
      ASSERT_EQ(symlink(text.c_str(), (Dir() + link).c_str()), 0);
    // Writing starts at the first link. In the chain case d.ini leads to d2.ini, which leads to
    // real/d.ini.
    const std::string path = Dir() + c.links.front().first;
    // Relative link texts count from the folder holding the link, and a target that does not exist
    // yet is still named.
    EXPECT_EQ(ResolveWriteTarget(path), c.target);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    for (const auto& l : c.links) EXPECT_TRUE(IsLink(Dir() + l.first)) << l.first;
    EXPECT_EQ(ReadFile(c.target), "new");
    EXPECT_EQ(ReadFile(path), "new");
  }
  // A loop of links resolves to nothing: nothing is replaced.
  ASSERT_EQ(symlink("loop2", (Dir() + "loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (Dir() + "loop2").c_str()), 0);
  EXPECT_EQ(ResolveWriteTarget(Dir() + "loop1"), Dir() + "loop1");
  EXPECT_FALSE(WriteFileAtomically(Dir() + "loop1", "x"));
  EXPECT_TRUE(IsLink(Dir() + "loop1"));
  // The exact list also shows that no temporary stays behind in the folder of the targets.
  std::vector<std::string> names = ListDir(Dir() + "real");
  EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "b.ini", "c-new.ini", "d.ini"}));
}

// The table pins the name rule: something in front, then ".tmp" in lower case, then exactly six
// letters or digits. Since the sweep deletes by this rule, loosening it would put users' own files
// at risk.
TEST_F(AtomicFile, OnlyStaleTemporariesAreRemoved) {
  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {
      {"RvSim0.ini.tmpA1b2C3", true},  {"Rs232.stp.tmpzzzzzz", true},
      {"x.tmp000000", true},           {"RvSim0.ini", false},
      {"notes.tmp", false},            {"a.tmpABCDE", false},  // five characters
      {"a.tmpABCDEFG", false},         {"a.tmpAB-DEF", false},
      {".tmpABCDEF", false},           {"a.TMPABCDEF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAtomicTemporaryName(c.name), c.temporary) << c.name;
    ASSERT_TRUE(WriteFile(Dir() + c.name, "x"));
  }
  // Only regular files go: not folders or links named like one.
  ASSERT_EQ(mkdir((Dir() + "sub.tmpQQQQQQ").c_str(), 0700), 0);
  ASSERT_EQ(symlink("RvSim0.ini", (Dir() + "link.tmpLLLLLL").c_str()), 0);
  // Three rows of the table are marked temporary; the folder and the link fit the name pattern but
  // must not be counted.
  EXPECT_EQ(RemoveStaleTemporaries(Dir()), 3);
  std::vector<std::string> expected = {"link.tmpLLLLLL", "sub.tmpQQQQQQ"};
  for (const auto& c : cases)
    if (!c.temporary) expected.push_back(c.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(Dir()), expected);
  // The link pointed at this file, so its content shows that the sweep did not reach through the
  // link.
  EXPECT_EQ(ReadFile(Dir() + "RvSim0.ini"), "x");
  EXPECT_EQ(RemoveStaleTemporaries(Dir() + "no-such-folder"), 0);
}
