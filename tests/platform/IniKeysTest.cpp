#include "platform/IniKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A section of every kind of key and default, as a window would keep it.
struct TSample {
  int32_t Points = 7;
  uint8_t Small = 3;
  int8_t Range = -1;
  bool Shown = false;
  double Ext = 0.5;
  std::string Path = "a.txt";
  uint16_t Packed = 0;  // bits 0-6 a level, bit 15 a flag
  bool Extra = false;   // only in the file when Extras
  bool Extras = true;

  template <class Keys>
  void StpKeys(Keys& k) {
    k.Int("Points", Points, 1, 100, Initial(10));
    k.Int("Small", Small, 0, 9);
    k.Int("Range", Range, -1, 7, Default(-1));
    k.Bool("Shown", Shown, Missing(true));
    k.Float("Ext", Ext, -2, 2, Default(0.0));
    k.Str("Path", Path, Initial("p.txt"));
    k.Int("Level",
          Prop([&] { return Packed & 0x7F; },
               [&](int32_t v) { Packed = static_cast<uint16_t>((Packed & ~0x7F) | (v & 0x7F)); }),
          0, 100, Initial(25));
    if (k.When(Extras)) k.Bool("Extra", Extra);
  }
};

std::unique_ptr<IniFile> FromText(const std::string& text) {
  auto ini = std::make_unique<IniFile>("/nonexistent-folder-for-tests/x.ini");
  ini->LoadFromText(text);
  return ini;
}

// A sample whose every value differs from the defaults and the file's.
TSample Changed() {
  TSample s;
  s.Points = 42;
  s.Small = 5;
  s.Range = 6;
  s.Shown = false;
  s.Ext = 1.5;
  s.Path = "kept";
  s.Packed = 0x8001;
  return s;
}

void Read(TSample& s, const std::string& text) {
  auto ini = FromText(text);
  TIniKeyReader r(*ini, "S");
  s.StpKeys(r);
}

TEST(IniKeys, ReadingLimitsEachValueAsItIsRead) {
  struct Case {
    std::string line;
    int32_t points;
    int small;
    int range;
    double ext;
    int level;
  };
  const Case cases[] = {
      {"Points=50", 50, 3, -1, 0, 0},
      {"Points=0", 1, 3, -1, 0, 0},
      {"Points=100000", 100, 3, -1, 0, 0},
      {"Small=-4", 7, 0, -1, 0, 0},
      {"Small=300", 7, 9, -1, 0, 0},
      {"Range=-9", 7, 3, -1, 0, 0},
      {"Range=5", 7, 3, 5, 0, 0},
      {"Ext=7.5", 7, 3, -1, 2, 0},
      {"Ext=-3", 7, 3, -1, -2, 0},
      {"Level=101", 7, 3, -1, 0, 100},
      {"Level=$20", 7, 3, -1, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TSample s;
    s.Packed = 0x8000;
    Read(s, "[S]\r\n" + c.line + "\r\n");
    EXPECT_EQ(s.Points, c.points);
    EXPECT_EQ(s.Small, c.small);
    EXPECT_EQ(s.Range, c.range);
    EXPECT_EQ(s.Ext, c.line.rfind("Ext", 0) == 0 ? c.ext : 0.0);  // Default(0): a missing Ext reads 0
    EXPECT_EQ(s.Packed & 0x7F, c.level);
    EXPECT_EQ(s.Packed & 0x8000, 0x8000) << "the property leaves the other bits";
  }
}

TEST(IniKeys, MissingAndBadValuesFollowTheKindOfDefault) {
  // Missing keys: no default and Initial keep the member; Default and
  // Missing read as their value. A value that is not a number behaves alike.
  for (const std::string& body : {std::string(""), std::string("Points=x\r\nSmall=?\r\nRange=z\r\n"
                                                               "Shown=no\r\nExt=e\r\n")}) {
    SCOPED_TRACE(body);
    TSample s = Changed();
    Read(s, "[S]\r\n" + body);
    EXPECT_EQ(s.Points, 42);
    EXPECT_EQ(s.Small, 5);
    EXPECT_EQ(s.Range, -1);
    EXPECT_TRUE(s.Shown);
    EXPECT_EQ(s.Ext, 0.0);
    EXPECT_EQ(s.Path, "kept");
  }
}

TEST(IniKeys, TextPropertiesAreOnlySetFromKeysThatAreThere) {
  // A value kept as text in another form (a real in exponent form) must not
  // pass through its text when the file lacks the key.
  struct Case {
    std::string text;
    int sets;
    double value;
  };
  const Case cases[] = {
      {"[S]\r\nOther=1\r\n", 0, 1.0 / 3.0},
      {"[S]\r\nReal=0.5\r\n", 1, 0.5},
      {"[s]\r\nREAL=2\r\n", 1, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 1.0 / 3.0;
    int sets = 0;
    auto ini = FromText(c.text);
    TIniKeyReader r(*ini, "S");
    r.Str("Real", Prop([&] { return std::string("0.333"); },
                       [&](const std::string& v) {
                         ++sets;
                         value = std::stod(v);
                       }));
    EXPECT_EQ(sets, c.sets);
    EXPECT_EQ(value, c.value);
  }
}

TEST(IniKeys, DefaultsSetInitialAndDefaultValuesOnly) {
  TSample s = Changed();
  s.Extras = false;
  s.Extra = true;
  TIniKeyDefaults d;
  s.StpKeys(d);
  EXPECT_EQ(s.Points, 10);
  EXPECT_EQ(s.Small, 5) << "no default";
  EXPECT_EQ(s.Range, -1);
  EXPECT_FALSE(s.Shown) << "Missing is for reading only";
  EXPECT_EQ(s.Ext, 0.0);
  EXPECT_EQ(s.Path, "p.txt");
  EXPECT_EQ(s.Packed, 0x8000 | 25);
  EXPECT_TRUE(s.Extra) << "keys that are not in the file are defaulted too";
}

TEST(IniKeys, WritingKeepsTheListOrderAndConditionalKeys) {
  TSample s;
  s.Points = 12;
  s.Small = 4;
  s.Range = -1;
  s.Shown = true;
  s.Ext = 0.25;
  s.Path = "c:\\dir\\f.txt";
  s.Packed = 0x8000 | 33;
  for (const bool extras : {true, false}) {
    SCOPED_TRACE(extras);
    s.Extras = extras;
    auto ini = FromText("[S]\r\nOld=1\r\nSmall=9\r\n");
    TIniKeyWriter w(*ini, "S");
    s.StpKeys(w);
    const std::string expected = std::string("[S]\r\nOld=1\r\nSmall=4\r\nPoints=12\r\nRange=-1\r\n"
                                             "Shown=1\r\nExt=0.25\r\nPath=c:\\dir\\f.txt\r\n"
                                             "Level=33\r\n") +
                                 (extras ? "Extra=0\r\n" : "");
    EXPECT_EQ(ini->ToText(), expected);

    // What was written reads back to the same values.
    TSample t;
    t.Extras = extras;
    TIniKeyReader r(*ini, "s");
    t.StpKeys(r);
    EXPECT_EQ(t.Points, 12);
    EXPECT_EQ(t.Small, 4);
    EXPECT_TRUE(t.Shown);
    EXPECT_EQ(t.Ext, 0.25);
    EXPECT_EQ(t.Path, s.Path);
    EXPECT_EQ(t.Packed & 0x7F, 33);
  }
}

}  // namespace
