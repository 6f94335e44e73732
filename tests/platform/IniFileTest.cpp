#include "platform/IniFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

namespace {

// What an ini file holds as the reads see it: sections in file order (the
// same name may come more than once), each with its keys in order.
struct ModelIni {
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Section> sections;

  static bool Same(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  Section* Find(const std::string& name) {
    for (auto& s : sections)
      if (Same(s.name, name)) return &s;
    return nullptr;
  }
  std::string Read(const std::string& sec, const std::string& key) {
    if (Section* s = Find(sec))
      for (auto& kv : s->keys)
        if (Same(kv.first, key)) return kv.second;
    return "<def>";
  }
  void Write(const std::string& sec, const std::string& key, const std::string& value) {
    Section* s = Find(sec);
    if (!s) {
      sections.push_back({sec, {}});
      s = &sections.back();
    }
    for (auto& kv : s->keys)
      if (Same(kv.first, key)) {
        kv.second = value;
        return;
      }
    s->keys.emplace_back(key, value);
  }
  void DeleteKey(const std::string& sec, const std::string& key) {
    for (auto& s : sections)
      if (Same(s.name, sec))
        std::erase_if(s.keys, [&](const auto& kv) { return Same(kv.first, key); });
  }
  void Erase(const std::string& sec) {
    std::erase_if(sections, [&](const Section& s) { return Same(s.name, sec); });
  }
  std::vector<std::string> SectionNames() {
    std::vector<std::string> r;
    for (auto& s : sections)
      if (std::none_of(r.begin(), r.end(), [&](const std::string& n) { return Same(n, s.name); }))
        r.push_back(s.name);
    return r;
  }
  std::vector<std::pair<std::string, std::string>> Values(const std::string& sec) {
    std::vector<std::pair<std::string, std::string>> r;
    if (Section* s = Find(sec))
      for (auto& kv : s->keys)
        if (std::none_of(r.begin(), r.end(), [&](const auto& o) { return Same(o.first, kv.first); }))
          r.push_back(kv);
    return r;
  }
};

}  // namespace

TEST(IniFile, LongRunsOfChangesReadLikeTheFileSays) {
  // Many sections and long ones, repeated names and keys, erasing and
  // deleting far more than is kept: every read agrees with what was written,
  // and the written text reads back the same.
  std::mt19937 rng(2024);
  auto name = [&](const char* stem, int count) {
    std::string n = stem + std::to_string(rng() % count);
    for (char& c : n)
      if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
  };
  std::string text = "; head\r\n";
  ModelIni model;
  for (int i = 0; i < 40; ++i) {
    const std::string sec = name("sec", 30);
    text += "[" + sec + "]\r\n";
    model.sections.push_back({sec, {}});
    for (int k = 0, n = static_cast<int>(rng() % 40); k < n; ++k) {
      const std::string key = name("key", 25), value = std::to_string(rng() % 1000);
      text += key + "=" + value + "\r\n";
      model.sections.back().keys.emplace_back(key, value);
    }
    if (rng() % 3 == 0) text += "\r\n";
  }
  auto ini = FromText(text);
  for (int op = 0; op < 30000; ++op) {
    const std::string sec = name("sec", 30), key = name("key", 25);
    switch (rng() % 10) {
      case 0:
        ini->EraseSection(sec);
        model.Erase(sec);
        break;
      case 1:
      case 2:
        ini->DeleteKey(sec, key);
        model.DeleteKey(sec, key);
        break;
      case 3:
        ASSERT_EQ(ini->ReadSectionValues(sec), model.Values(sec)) << "op " << op;
        break;
      case 4:
        ASSERT_EQ(ini->ReadSections(), model.SectionNames()) << "op " << op;
        break;
      default: {
        const std::string value = std::to_string(rng() % 1000);
        ini->WriteString(sec, key, value);
        model.Write(sec, key, value);
      }
    }
    ASSERT_EQ(ini->ReadString(sec, key, "<def>"), model.Read(sec, key)) << "op " << op;
    ASSERT_EQ(ini->SectionExists(sec), model.Find(sec) != nullptr) << "op " << op;
    if (op % 1000 == 999) {
      auto back = FromText(ini->ToText());
      ASSERT_EQ(back->ToText(), ini->ToText());
      ASSERT_EQ(back->ReadSections(), model.SectionNames()) << "op " << op;
      for (const auto& s : model.SectionNames())
        ASSERT_EQ(back->ReadSectionValues(s), model.Values(s)) << "op " << op << " " << s;
    }
  }
}

TEST(IniFile, LongValuesWrittenOverAndOverStayWhatWasWritten) {
  // Values of some kilobytes rewritten thousands of times, keys deleted and
  // sections erased between: the text no longer used is dropped now and
  // then, and every read and the written text still agree with the model.
  std::mt19937 rng(7);
  auto ini = FromText("; head\r\n[Big]\r\nFirst = kept as read \r\n\r\n[Small]\r\na=1\r\n");
  ModelIni model;
  model.sections = {{"Big", {{"First", "kept as read"}}}, {"Small", {{"a", "1"}}}};
  const char* secs[] = {"Big", "Small", "Third"};
  for (int op = 0; op < 6000; ++op) {
    const std::string sec = secs[rng() % 3];
    const std::string key = "key" + std::to_string(rng() % 40);
    const unsigned what = rng() % 50;
    if (what == 0) {
      ini->EraseSection(sec);
      model.Erase(sec);
    } else if (what < 5) {
      ini->DeleteKey(sec, key);
      model.DeleteKey(sec, key);
    } else {
      const std::string value(1000 + rng() % 3000, static_cast<char>('a' + rng() % 26));
      ini->WriteString(sec, key, value);
      model.Write(sec, key, value);
    }
    ASSERT_EQ(ini->ReadString(sec, key, "<def>"), model.Read(sec, key)) << "op " << op;
    if (op % 500 == 499) {
      for (const char* s : secs) ASSERT_EQ(ini->ReadSectionValues(s), model.Values(s)) << "op " << op;
      auto back = FromText(ini->ToText());
      ASSERT_EQ(back->ToText(), ini->ToText()) << "op " << op;
      for (const char* s : secs) ASSERT_EQ(back->ReadSectionValues(s), model.Values(s)) << "op " << op;
    }
  }
  EXPECT_EQ(ini->ToText().rfind("; head\r\n", 0), 0u);
}

TEST_F(IniFileOnDisk, ThreeHundredThousandSectionsOpenAndSave) {
  // A damaged setup file with very many sections opens, lists, looks up,
  // erases and saves in time proportional to its size (bench/ini_bench.cpp
  // measures it); quadratic work would not finish within the test's limit.
  constexpr int kSections = 300000;
  std::string text;
  for (int i = 0; i < kSections; ++i) text += "[DForm_" + std::to_string(i) + "]\r\nLeft=" + std::to_string(i) + "\r\n";
  text += "[RuvexForm]\r\nPoints=201\r\n";
  const std::string path = home_.Home() + "RvSim0.ini";
  ASSERT_TRUE(WriteFile(path, text));
  {
    IniFile ini(path);
    const auto names = ini.ReadSections();
    ASSERT_EQ(names.size(), size_t(kSections) + 1);
    long sum = 0;
    for (const auto& s : names) sum += ini.ReadInteger(s, "LEFT", 0);
    EXPECT_EQ(sum, long(kSections) * (kSections - 1) / 2);
    EXPECT_EQ(ini.ReadInteger("dform_299999", "left", 0), 299999);
    for (const auto& s : names)
      if (s != "RuvexForm" && s != "DForm_7") ini.EraseSection(s);
    ini.WriteString("DForm_7", "Top", "3");
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(ReadFile(path), "[DForm_7]\r\nLeft=7\r\nTop=3\r\n[RuvexForm]\r\nPoints=201\r\n");
}
