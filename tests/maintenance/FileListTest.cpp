/*
 * Checks how the text of a reinstallation list becomes entries, and how the complete list is
 * written and read back. A line has the form SOURCE=DESTINATION. ParseFileList keeps the accepted
 * entries in order, collects refused lines separately and notes whether motors are asked for, so a
 * bad line does not stop those after it. The written list goes through a file and ReadFileList,
 * which ties both directions together.
 */
#include "maintenance/FileList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempHome.h"

namespace {

using Entries = std::vector<TFileListEntry>;

TEST(FileListTest, EntriesOfListTexts) {
  // Expected texts are in trimmed, upper-cased form, so /etc/passwd comes back as /ETC/PASSWD.
  // Duplicates are judged on the folded pair: a.cfg=c:\srv\a.cfg is dropped after
  // A.CFG=C:\SRV\A.CFG, while the same source with another destination stays. The binary case
  // gives its length of 9 because a zero byte inside would end a plain literal early.
  struct Case {
    const char* name;
    std::string text;
    Entries entries;
    std::vector<std::string> invalid;
    bool motors;
  } cases[] = {
      {"heading, comments and empty lines only",
       "[Ruvex Reinstallation Filelist]\r\n\r\n; a comment\r\n   \r\n[x]\r\n", {}, {}, false},
      {"trimmed and upper-cased, motors asked in lower case",
       "  tun.mem=c:\\srv\\tun.mem + motors  \r\nruv.cfg = c:\\srv\\ruv.cfg\r\n",
       {{"TUN.MEM", "C:\\SRV\\TUN.MEM"}, {"RUV.CFG", "C:\\SRV\\RUV.CFG"}}, {}, true},
      {"a plus without MOTOR cuts the entry but asks for nothing",
       "TUN.MEM=C:\\SRV\\TUN.MEM + X\r\n", {{"TUN.MEM", "C:\\SRV\\TUN.MEM"}}, {}, false},
      {"CR-only and LF-only line ends, no end at the last line",
       "A.CFG=C:\\SRV\\A.CFG\rB.CFG=C:\\SRV\\B.CFG\nC.CFG=C:\\SRV\\C.CFG",
       {{"A.CFG", "C:\\SRV\\A.CFG"}, {"B.CFG", "C:\\SRV\\B.CFG"}, {"C.CFG", "C:\\SRV\\C.CFG"}}, {},
       false},
      {"a file once per destination, duplicates dropped",
       "A.CFG=C:\\SRV\\A.CFG\r\nA.CFG=C:\\SRV\\FACT\\A.CFG\r\na.cfg=c:\\srv\\a.cfg\r\n",
       {{"A.CFG", "C:\\SRV\\A.CFG"}, {"A.CFG", "C:\\SRV\\FACT\\A.CFG"}}, {}, false},
      {"sources that leave the list's folder, entries without a side",
       "..\\X.CFG=C:\\SRV\\X.CFG\r\n../X.CFG=C:\\SRV\\X.CFG\r\n/etc/passwd=C:\\SRV\\P\r\n"
       "C:\\A.CFG=C:\\SRV\\A.CFG\r\nSUB\\A.CFG=C:\\SRV\\A.CFG\r\n..=C:\\SRV\\X\r\n"
       "A.CFG\r\nB.CFG=\r\n=C:\\SRV\\C.CFG\r\nD.CFG=C:\\SRV\\D.CFG\r\n",
       {{"D.CFG", "C:\\SRV\\D.CFG"}},
       {"..\\X.CFG=C:\\SRV\\X.CFG", "../X.CFG=C:\\SRV\\X.CFG", "/ETC/PASSWD=C:\\SRV\\P",
        "C:\\A.CFG=C:\\SRV\\A.CFG", "SUB\\A.CFG=C:\\SRV\\A.CFG", "..=C:\\SRV\\X", "A.CFG", "B.CFG=",
        "=C:\\SRV\\C.CFG"},
       false},
      {"binary bytes: control characters trimmed, an empty side refused",
       std::string("\x01\x02=\x7f\r\n\x00\xff\xfe", 9) + "=C:\\SRV\\Z\r\n",
       {{"\xff\xfe", "C:\\SRV\\Z"}}, {"=\x7f"}, false},
  };
  for (const Case& c : cases) {
    const TFileList l = ParseFileList(c.text);
    EXPECT_EQ(l.Entries, c.entries) << c.name;
    EXPECT_EQ(l.Invalid, c.invalid) << c.name;
    EXPECT_EQ(l.Motors, c.motors) << c.name;
  }
}

TEST(FileListTest, LongListIsReadWhole) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "F" + std::to_string(i) + ".CFG=C:\\SRV\\F.CFG\r\n";
  const TFileList l = ParseFileList(text);
  ASSERT_EQ(l.Entries.size(), 100000u);
  EXPECT_EQ(l.Entries.back().Source, "F99999.CFG");
}

class WrittenFileListTest : public TempHomeTest {};

// The written list is what the reinstallation reads: every file three times
// (server folder, factory and user state), the motors asked for once.
TEST_F(WrittenFileListTest, CompleteListLineByLineAndReadBack) {
  const std::vector<std::string> lines = CompleteFileList();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "[Ruvex Reinstallation Filelist]");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "RUV.MEM=C:\\SRV\\RUV.MEM");
  EXPECT_EQ(lines[3], "RUV.MEM=C:\\SRV\\FACT\\RUV.MEM");
  EXPECT_EQ(lines[4], "RUV.MEM=C:\\SRV\\USER\\RUV.MEM");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "TUN.MEM=C:\\SRV\\TUN.MEM + MOTORS");
  EXPECT_EQ(lines[7], "TUN.MEM=C:\\SRV\\FACT\\TUN.MEM");
  EXPECT_EQ(lines[lines.size() - 4], "");
  EXPECT_EQ(lines.back(), "CONFIG.SYS=C:\\SRV\\USER\\CONFIG.SYS");
  // Heading and empty line, 13 groups of three entries with an empty line, then 3 + 1 + 3 lines: 2
  // + 52 + 7 = 61.
  EXPECT_EQ(lines.size(), 2u + 13u * 4u + 7u);

  const std::string path = home_.Root() + "FileList.txt";
  ASSERT_TRUE(WriteCompleteFileList(path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // The heading has 31 characters, so 33 take in its CR and LF as well.
  EXPECT_EQ(ss.str().substr(0, 33), "[Ruvex Reinstallation Filelist]\r\n");
  const TFileList l = ReadFileList(path);
  EXPECT_TRUE(l.Read);
  // Heading and empty lines yield no entries, which leaves 39 + 6 = 45 of the 61 lines.
  EXPECT_EQ(l.Entries.size(), 13u * 3u + 6u);
  EXPECT_TRUE(l.Invalid.empty());
  EXPECT_TRUE(l.Motors);
  // Index 3 follows the three RUV.MEM entries. The "+ MOTORS" of the written line is cut from the
  // destination and survives only as the flag.
  EXPECT_EQ(l.Entries[3], (TFileListEntry{"TUN.MEM", "C:\\SRV\\TUN.MEM"}));
  EXPECT_EQ(l.Entries.back(), (TFileListEntry{"CONFIG.SYS", "C:\\SRV\\USER\\CONFIG.SYS"}));
  EXPECT_FALSE(WriteCompleteFileList(home_.Root() + "no/such/folder/FileList.txt"));
}

}  // namespace
