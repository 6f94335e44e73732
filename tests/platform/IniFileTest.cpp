#include "platform/IniFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/TempHome.h"

namespace {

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

// An ini object on a path that can never be written, filled from text.
std::unique_ptr<IniFile> FromText(std::string_view text) {
  auto ini = std::make_unique<IniFile>("/nonexistent-folder-for-tests/x.ini");
  ini->LoadFromText(text);
  return ini;
}

// Mixed line ends, odd spacing, comments, duplicates and a preamble.
const char kSample[] =
    "; preamble comment\r\n"
    "orphan=in preamble\r\n"
    "[Main]\r\n"
    "Name = Ruvex Unit \r\n"
    "path=C:\\dir\\file.txt\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "Lone=\"\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Empty=\r\n"
    "Eq=a=b=c\r\n"
    ";Commented=1\r\n"
    "just a line\r\n"
    "\r\n"
    "[ Other ] trailing text\n"
    "Key=other\n"
    "[main]\r\n"
    "Late=hidden\r\n";

}  // namespace

TEST(IniFile, ReadsWithWindowsRules) {
  auto ini = FromText(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Main", "Name", "Ruvex Unit"},              // key and value trimmed
      {"MAIN", "NAME", "Ruvex Unit"},              // case of section and key ignored
      {"Main", "path", "C:\\dir\\file.txt"},       // backslashes raw, LF line end
      {"Main", "Quoted", "  padded  "},            // one pair of quotes stripped
      {"Main", "Single", "x"},
      {"Main", "Mismatch", "\"abc'"},              // quotes that do not match stay
      {"Main", "Lone", "\""},
      {"Main", "Dup", "first"},                    // the first of duplicates wins
      {"Main", "Empty", ""},
      {"Main", "Eq", "a=b=c"},                     // split at the first "="
      {"Main", ";Commented", "<def>"},             // a comment is no key
      {"Main", "Late", "<def>"},                   // a repeated section is not merged
      {"Other", "Key", "other"},                   // header name trimmed, tail ignored
      {" other ", "key", "other"},
      {"Main", "orphan", "<def>"},                 // keys before any section are not read
      {"Missing", "Name", "<def>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini->ReadString(c.section, c.key, "<def>"), c.expected)
        << "[" << c.section << "] " << c.key;
}

TEST(IniFile, ReadsNumbersWhateverTheText) {
  auto ini = FromText(
      "[N]\n"
      "dec=12\n neg = -7 \nplus=+5\nhex=$1F\nhex0x=0x1f\nallf=$FFFFFFFF\n"
      "big=2147483648\nmin=-2147483648\ntoobighex=$100000000\ntail=12abc\nempty=\n"
      "real=1.5\nquoted=\"3\"\nexp=-2e-3\ncomma=1,5\ninf=inf\nnan=nan\ndot=.25\n");
  struct IntCase {
    const char* key;
    int32_t expected;
  } ints[] = {
      {"dec", 12},      {"neg", -7},  {"plus", 5},  {"hex", 31},       {"hex0x", 31},
      {"allf", -1},     {"big", -99}, {"min", INT32_MIN}, {"toobighex", -99},
      {"tail", -99},    {"empty", -99}, {"real", -99}, {"quoted", 3},  {"nokey", -99},
  };
  for (const auto& c : ints) EXPECT_EQ(ini->ReadInteger("N", c.key, -99), c.expected) << c.key;

  struct RealCase {
    const char* key;
    double expected;
  } reals[] = {
      {"real", 1.5}, {"dec", 12}, {"exp", -2e-3}, {"dot", 0.25}, {"quoted", 3},
      {"comma", -1}, {"inf", -1}, {"nan", -1},    {"tail", -1},  {"empty", -1},
  };
  for (const auto& c : reals) EXPECT_EQ(ini->ReadFloat("N", c.key, -1), c.expected) << c.key;

  EXPECT_TRUE(ini->ReadBool("N", "dec", false));
  EXPECT_FALSE(ini->ReadBool("N", "nokey", false));
  EXPECT_TRUE(ini->ReadBool("N", "tail", true));  // not a number: the default
  EXPECT_FALSE(FromText("[N]\nz=0\n")->ReadBool("N", "z", true));
}

TEST(IniFile, RewriteKeepsEveryLineVerbatim) {
  // Unchanged files come back byte for byte (in CR LF), whatever they hold.
  const std::string crlf =
      "; preamble comment\r\n[Main]\r\nName = Ruvex Unit \r\n;Commented=1\r\njust a line\r\n"
      "\r\n[ Other ] trailing text\r\nKey=other\r\n[main]\r\nLate=hidden\r\n";
  EXPECT_EQ(FromText(crlf)->ToText(), crlf);
  // LF (and a missing last line end) are written as CR LF.
  EXPECT_EQ(FromText("[A]\nx=1\n\n[B]\ny=2")->ToText(), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_EQ(FromText("")->ToText(), "");
}

TEST(IniFile, WritesInPlaceAndAppendsWhereWindowsDoes) {
  auto ini = FromText(
      "; head\r\n[Main]\r\nName = old \r\nDup=first\r\ndup=second\r\n; note\r\n\r\n"
      "[Other]\r\nKey=1\r\n");
  ini->WriteString("main", "NAME", "new");        // replaced in place, key spelling kept
  ini->WriteString("Main", "DUP", "changed");     // the first duplicate is replaced
  ini->WriteString("Main", "Added", "C:\\a\\b");  // after the last line, before the blank
  ini->WriteInteger("New", "n", -42);             // new section at the end after a blank
  ini->WriteBool("New", "b", true);
  EXPECT_TRUE(ini->Modified());
  EXPECT_EQ(ini->ToText(),
            "; head\r\n[Main]\r\nName=new\r\nDup=changed\r\ndup=second\r\n; note\r\n"
            "Added=C:\\a\\b\r\n\r\n[Other]\r\nKey=1\r\n\r\n[New]\r\nn=-42\r\nb=1\r\n");
  EXPECT_EQ(ini->ReadString("Main", "dup", ""), "changed");

  // A new file starts without a blank line; later sections get one.
  auto fresh = FromText("");
  fresh->WriteString("A", "x", "1");
  fresh->WriteString("B", "y", "2");
  EXPECT_EQ(fresh->ToText(), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
}

TEST(IniFile, ValueWithLineBreaksCannotAddLines) {
  auto ini = FromText("");
  ini->WriteString("A", "Comment", "one\r\n[Injected]\r\nkey=2");
  EXPECT_FALSE(ini->SectionExists("Injected"));
  EXPECT_EQ(ini->ReadSections(), std::vector<std::string>{"A"});
  auto again = FromText(ini->ToText());
  EXPECT_EQ(again->ReadSections(), std::vector<std::string>{"A"});
  EXPECT_EQ(again->ReadString("A", "Comment", ""), "one  [Injected]  key=2");
}

TEST(IniFile, FloatsRoundTripWithPointSeparator) {
  auto ini = FromText("");
  const double values[] = {0.1, -1.5e-10, 1e20, 123456.789, 0.0, -0.0, 1.0 / 3.0, 5e-324};
  for (double v : values) {
    ini->WriteFloat("F", "v", v);
    EXPECT_EQ(ini->ReadString("F", "v", "").find(','), std::string::npos);
    EXPECT_EQ(ini->ReadFloat("F", "v", 99), v);
  }
}

TEST(IniFile, ListsAndDeletes) {
  auto ini = FromText(
      "[B]\r\nk1=1\r\nK1=dup\r\nk2=\"q\"\r\n[a]\r\n[DForm_1]\r\nx=1\r\n[b]\r\nk3=3\r\n");
  EXPECT_EQ(ini->ReadSections(), (std::vector<std::string>{"B", "a", "DForm_1"}));
  EXPECT_EQ(ini->ReadSection("b"), (std::vector<std::string>{"k1", "k2"}));
  using KV = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini->ReadSectionValues("B"), (KV{{"k1", "1"}, {"k2", "q"}}));
  EXPECT_TRUE(ini->SectionExists("A"));  // a header without keys is a section
  EXPECT_TRUE(ini->ValueExists("B", "K2"));
  EXPECT_FALSE(ini->ValueExists("B", "k3"));
  EXPECT_FALSE(ini->Modified());

  ini->DeleteKey("b", "K1");  // every copy goes, so no duplicate shows through
  EXPECT_EQ(ini->ReadString("B", "k1", "gone"), "gone");
  ini->EraseSection("B");     // both sections of that name
  EXPECT_FALSE(ini->SectionExists("b"));
  EXPECT_EQ(ini->ReadSections(), (std::vector<std::string>{"a", "DForm_1"}));
  EXPECT_TRUE(ini->Modified());
  ini->Clear();
  EXPECT_TRUE(ini->ReadSections().empty());
}

TEST(IniFile, UnchangedWriteIsNoChange) {
  auto ini = FromText("[A]\r\nx = 1\r\n");
  ini->WriteString("A", "x", "1");
  EXPECT_FALSE(ini->Modified());
  EXPECT_EQ(ini->ToText(), "[A]\r\nx = 1\r\n");
}

TEST(IniFile, ParsingAnyBytesIsStable) {
  // Whatever the bytes, parsing never fails and a written file reads back to
  // the same text.
  const char alphabet[] = "[]=;\"' \t\r\nAaZz0\\\xff\x80";
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t n = rng() % 64;
    for (size_t i = 0; i < n; ++i) {
      const size_t pick = rng() % (sizeof alphabet);  // includes the final NUL
      text.push_back(alphabet[pick]);
    }
    auto a = FromText(text);
    const std::string once = a->ToText();
    auto b = FromText(once);
    ASSERT_EQ(b->ToText(), once) << "input #" << round;
    ASSERT_EQ(a->ReadSections(), b->ReadSections()) << "input #" << round;
    for (const auto& s : a->ReadSections())
      ASSERT_EQ(a->ReadSectionValues(s), b->ReadSectionValues(s)) << "input #" << round;
    a->WriteString("S", "k", "v");
    ASSERT_EQ(FromText(a->ToText())->ReadString("S", "k", ""), "v") << "input #" << round;
  }
}

class IniFileOnDisk : public TempHomeTest {};

TEST_F(IniFileOnDisk, UpdateFileWritesAtomicallyAndKeepsMode) {
  const std::string dir = home_.Home() + "cfg/";
  const std::string path = dir + "Setup.ini";
  ASSERT_TRUE(WriteFile(path, "[A]\nx=1\n"));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  {
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    ini.WriteInteger("A", "y", 2);
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
  }
  EXPECT_EQ(ReadFile(path), "[A]\r\nx=1\r\ny=2\r\n");
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"Setup.ini"});  // no temporary file left
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileOnDisk, DestructorWritesPendingChangesAndNewFilesAppear) {
  const std::string path = home_.Home() + "new.ini";
  {
    IniFile ini(path);
    EXPECT_FALSE(ini.SectionExists("A"));
    ini.WriteString("A", "k", "v");
  }
  EXPECT_EQ(ReadFile(path), "[A]\r\nk=v\r\n");
  IniFile back(path);
  EXPECT_EQ(back.ReadString("a", "K", ""), "v");
}

TEST_F(IniFileOnDisk, FailedWriteKeepsChangesPending) {
  // Tests may run as root, which writes into read-only folders; a folder that
  // does not exist fails for everybody.
  const std::string path = home_.Home() + "no-such-folder/x.ini";
  IniFile ini(path);
  ini.WriteString("A", "k", "v");
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
  ASSERT_EQ(mkdir((home_.Home() + "no-such-folder").c_str(), 0700), 0);
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(path), "[A]\r\nk=v\r\n");
}

TEST_F(IniFileOnDisk, ReloadReportsUnreadableFiles) {
  IniFile missing(home_.Home() + "missing.ini");
  EXPECT_TRUE(missing.Reload());
  EXPECT_TRUE(missing.ReadSections().empty());
  IniFile folder(home_.Home());  // a folder is not an ini file
  EXPECT_FALSE(folder.Reload());
  EXPECT_TRUE(folder.ReadSections().empty());
  const std::string fifo = home_.Home() + "pipe.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  IniFile pipe(fifo);  // must not wait for a writer
  EXPECT_FALSE(pipe.Reload());
}

TEST_F(IniFileOnDisk, WriteThroughSymlinkKeepsTheLink) {
  const std::string target = home_.Home() + "real.ini";
  const std::string link = home_.Home() + "link.ini";
  ASSERT_TRUE(WriteFile(target, "[A]\r\nx=1\r\n"));
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  IniFile ini(link);
  ini.WriteString("A", "x", "2");
  ASSERT_TRUE(ini.UpdateFile());
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(target), "[A]\r\nx=2\r\n");
}
