/*
 * Runs the text conversion helpers against tables of literal inputs and exact expected results.
 * Helpers that return a string go through one shared comparison; those that answer through
 * references are called in a loop, often with the outputs preset to a mark so that an untouched or
 * unwritten result shows. The tests share no state and can run in any order. Inside the two edit
 * field tests the message text grows from row to row, so there the row order is part of the
 * expectation.
 */
#include <gtest/gtest.h>

#include <string>

#include "shared/TextFormat.h"

namespace {

// Holds its own strings, so results returned as temporaries and texts with bytes above 127 can be
// compared alike.
struct Case {
  std::string got, want;
};

void ExpectAll(std::initializer_list<Case> cases) {
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "case " << i++;
}

// The bytes \xE9 and \xC9 are a lower and upper case pair in Latin-1, so they also show that case
// conversion does not follow such a character set.
TEST(TextFormatParse, TrimAndCase) {
  ExpectAll({
      {Trim("\t a b \r\n"), "a b"},
      {Trim(""), ""},
      {TrimLeft("  x "), "x "},
      {TrimRight("  x "), "  x"},
      {UpperCase("aBc1\xE9z"), "ABC1\xE9Z"},  // ASCII letters only
      {LowerCase("AbC\xC9"), "abc\xC9"},
  });
}

TEST(TextFormatParse, TryStrToInt) {
  struct IntCase { const char* text; bool ok; int32_t value; };
  // Hexadecimal text may fill all 32 bits, so $FFFFFFFF becomes -1, while the decimal 2147483648
  // is refused as too large. Blanks are accepted around a number but not inside it.
  const IntCase cases[] = {
      {"42", true, 42},          {" 42 ", true, 42},        {"+7", true, 7},
      {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},  {"-2147483649", false, 0}, {"$FF", true, 255},
      {"0x10", true, 16},        {"$FFFFFFFF", true, -1},   {"-$10", true, -16},
      {"", false, 0},            {"   ", false, 0},         {"1 2", false, 0},
      {"12a", false, 0},         {"-", false, 0},           {"$", false, 0},
      {"1.0", false, 0},         {"99999999999999999999", false, 0},
  };
  for (const IntCase& c : cases) {
    // No row yields 12345, so finding it afterwards proves that a failed conversion wrote nothing.
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    else EXPECT_EQ(v, 12345) << c.text;  // untouched on failure
  }
  EXPECT_EQ(StrToIntDef("x", 3), 3);
  EXPECT_EQ(StrToIntDef(" -9", 3), -9);
}

TEST(TextFormatParse, TryStrToFloat) {
  struct FloatCase { const char* text; bool ok; double value; };
  // Too small and too large differ: 1e-999 is accepted as 0, but 1e999 fails. Names such as inf
  // and nan and hexadecimal text, which strtod would take, are refused. So is a decimal comma,
  // which ReadRealCheckedStr accepts.
  const FloatCase cases[] = {
      {"1.5", true, 1.5},      {" -2.5e3 ", true, -2500}, {".5", true, 0.5},
      {"5.", true, 5},         {"+.5E-1", true, 0.05},    {"1e-999", true, 0},
      {"0.1", true, 0.1},      {"1,5", false, 0},         {"1e", false, 0},
      {"e5", false, 0},        {".", false, 0},           {"inf", false, 0},
      {"nan", false, 0},       {"1e999", false, 0},       {"0x10", false, 0},
      {"", false, 0},          {"1.5.2", false, 0},       {"--1", false, 0},
  };
  for (const FloatCase& c : cases) {
    double v = 777;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    else EXPECT_EQ(v, 777) << c.text;
  }
  EXPECT_EQ(StrToFloatDef("abc", 2.5), 2.5);
}

TEST(TextFormatReal, RealToStr) {
  // In compact form the rounded value decides on the exponent: 9999.9996 rounds to 10000 and
  // becomes 1E+4, while 9999.9994 stays 9999.999. At the low end 0.0996 rounds up to 0.1 and stays
  // fixed, but 0.05 becomes 5E-2. Without compact form a long integer part uses up the decimals,
  // so 123456789.123 keeps one of three.
  ExpectAll({
      {RealToStr3(0.5), "0.5"},
      {RealToStr3(12345.678), "1.235E+4"},  // exponent keeps its sign, loses its zeros
      {RealToStr3(1.0), "1"},
      {RealToStr3(-2.5), "-2.5"},
      {RealToStr3(0.0), "0"},
      {RealToStr3(1234.5678), "1234.568"},
      {RealToStr3(9999.9994), "9999.999"},
      {RealToStr3(9999.9996), "1E+4"},
      {RealToStr3(0.0996), "0.1"},
      {RealToStr3(0.05), "5E-2"},
      {RealToStr3(-0.001234), "-1.234E-3"},
      {RealToStr5(3.14159265), "3.14159"},
      {RealToStr(0, true, 12345.678), "1E+4"},
      {RealToStr(6, true, 0.123456789), "0.123457"},
      // not compact: always fixed, the integer zero dropped
      {RealToStr(3, false, 0.5), ".5"},
      {RealToStr(3, false, 0.001234), ".001"},
      {RealToStr(3, false, 123456789.123), "123456789.1"},
      {RealToStr(3, false, 12345678901.0), "12345678901"},  // never a negative decimal count
      {RealToStr(3, false, -1.5e12), "-1500000000000"},
  });
}

TEST(TextFormatReal, TidyRealText) {
  // The exp value is the number of exponent digits to keep or fill up to. 0 drops the leading
  // zeros, and 3 turns e-0007 into E-007.
  struct TidyCase { const char* text; int32_t exp; bool compact; const char* want; };
  // Text after the number is cut off and text without a number gives 0. Dropping the integer zero
  // turns -0.50 into -.5, but a plain zero must keep its digit.
  const TidyCase cases[] = {
      {"", 0, true, "0"},
      {"  +001.2300E+0004xyz", 0, true, "+1.23E+4"},
      {"1.5E+0000", 0, true, "1.5E+0"},  // a lone exponent zero stays
      {"1.5e-0007", 3, true, "1.5E-007"},
      {"1.5E+7", 6, true, "1.5E+0007"},  // padding is at most four digits
      {"0.000", 0, false, "0"},
      {"-0.50", 0, false, "-.5"},
      {"-0.50", 0, true, "-0.5"},
      {"12.", 0, true, "12"},
      {"00120", 0, true, "120"},
      {"abc", 0, true, "0"},
      {"  3.140  ", 0, true, "3.14"},
  };
  for (const TidyCase& c : cases)
    EXPECT_EQ(TidyRealText(c.text, c.exp, c.compact), c.want) << c.text;
}

TEST(TextFormatReal, ShortFormsAndMarks) {
  // The Oo forms print decibels: 100 is 10*log10(100) = 20.00 and 0.5 is -3.01, padded on the left
  // to seven characters. Zero has no logarithm and gives -oo, as does 1e-16 at -160 dB. With
  // suffixes, 0.5 stays plain instead of becoming 500m, and 1e-13, below the pico range, falls
  // back to an exponent.
  ExpectAll({
      {RealToStrE(1e20), "1E20"},
      {RealToStrE(1.5e-10), "1.5E-10"},
      {RealToStrE(0.5), "0.5"},
      {RealToStrE(123.456), "123.456"},
      {RealToStrE(1e5), "100000"},
      {AutoRealToStr(0.25), "250 mm"},
      {AutoRealToStr(-0.5), "-500 mm"},
      {AutoRealToStr(2.5), "2.5 m"},
      {AutoRealToStr(1500), "1.5 km"},
      {RealToStrOo(1e16), "+oo"},
      {RealToStrOo(1e-16), "-oo"},
      {RealToStrOo(0), "-oo"},
      {RealToStrOo(100), "  20.00"},
      {RealToStrOo(0.5), "  -3.01"},
      {DbToStrOo(-160), "-oo"},
      {DbToStrOo(-3.5), "  -3.50"},
      {RealToStr72(1.5), "   1.50"},
      {RealToStr72(9999), "+oo"},
      {HzToMHzStr(2.45e9), "2450.000"},
      {HzToMHzStr(123456789), "123.457"},
      {RealWithSuffixText(2.45e9), "2.45G"},
      {RealWithSuffixText(0.5), "0.5"},
      {RealWithSuffixText(4.7e-12), "4.7p"},
      {RealWithSuffixText(-1500), "-1.5k"},
      {RealWithSuffixText(1e-13), "1E-13"},
  });
}

TEST(TextFormatUnits, Frequencies) {
  struct SplitCase { const char* digits; const char* num; const char* unit; };
  // The split works on the digits as text, moving the point by three, six or nine places. So
  // 12345678901 keeps all its digits as 12.345678901, and 10005 keeps its inner zeros.
  const SplitCase cases[] = {
      {"0", "0", "Hz"},          {"100", "100", "Hz"},        {"999", "999", "Hz"},
      {"1000", "1", "kHz"},      {"1500", "1.5", "kHz"},      {"10005", "10.005", "kHz"},
      {"1500000", "1.5", "MHz"}, {"2450000000", "2.45", "GHz"}, {"1000000000", "1", "GHz"},
      {"12345678901", "12.345678901", "GHz"}, {"-1500", "-1.5", "kHz"},
  };
  for (const SplitCase& c : cases) {
    // The text is both input and output: on return it holds the number without its unit.
    std::string d = c.digits, u = "?";
    SplitFreqUnit(d, u);
    EXPECT_EQ(d, c.num) << c.digits;
    EXPECT_EQ(u, c.unit) << c.digits;
  }
  // The flag puts a blank before the unit. FreqToTextUnit counts in steps of 10 Hz, so 5 is 50 Hz
  // and 245000000 is 2.45 GHz, whereas FreqIntToText takes plain Hz.
  ExpectAll({
      {FreqIntToText(1500000, true), "1.5 MHz"},
      {FreqIntToText(1000, false), "1kHz"},
      {FreqIntToText(2450000000LL, true), "2.45 GHz"},
      {FreqToTextUnit(245000000, true), "2.45 GHz"},
      {FreqToTextUnit(0, true), "0 Hz"},
      {FreqToTextUnit(5, false), "50Hz"},
      {FreqToTextUnit(100, true), "1 kHz"},
  });
}

TEST(TextFormatUnits, Times) {
  ExpectAll({
      {UsToText(1500), "1.5 ms"},
      {UsToText(2000000), "2 s"},
      {UsToText(999), "999 us"},
      {UsToText(0), "0 us"},
      {UsToText(1000), "1 ms"},
      {UsToText(123456789), "123.456789 s"},
      {UsToText(-1500), "-1.5 ms"},
      {TimeToText(1500, 3), "1.5 ms"},
      {TimeToText(2.5e6, 2), "2.5 s"},
  });
  // The digits are significant digits, not decimals, and index numbers the units: 0 us, 1 ms, 2 s.
  struct SplitCase { double us; int32_t digits; const char* num; int32_t index; const char* unit; };
  // The unit is chosen before rounding: 999.9 with three digits shows as 1000 us and does not move
  // on to 1 ms. A digit count of 0 is raised to 1, so 1.5 ms is shown as 2.
  const SplitCase cases[] = {
      {1500, 3, "1.5", 1, "ms"},       {2.5e6, 2, "2.5", 2, "s"},
      {123456, 16, "123.456", 1, "ms"}, {1500, 0, "2", 1, "ms"},  // digits limited to 1
      {-1500, 2, "-1.5", 1, "ms"},     {999.9, 3, "1000", 0, "us"},
      {0, 3, "0", 0, "us"},            {12.34, 40, "12.34", 0, "us"},
  };
  for (const SplitCase& c : cases) {
    std::string num, unit;
    int32_t index = -1;
    SplitTimeUnit(c.us, c.digits, num, index, unit);
    EXPECT_EQ(num, c.num) << c.us;
    EXPECT_EQ(index, c.index) << c.us;
    EXPECT_EQ(unit, c.unit) << c.us;
  }
}

TEST(TextFormatDates, DateTimeTextAndFileSuffix) {
  // The fields run year, month, day, hour, minute, second. Single-digit values show whether the
  // formats fill up with zeros.
  const TDateTimeParts dt{2024, 3, 5, 7, 8, 9};
  std::string s = "keep";
  DateTimeText(0, s, dt);
  EXPECT_EQ(s, "05-Mar-2024 07:08:09");
  DateTimeText(1, s, dt);
  EXPECT_EQ(s, "05.03.2024 07:08:09");
  DateTimeText(2, s, dt);
  EXPECT_EQ(s, "05-Mar-2024 07:08");
  s = "keep";
  // Format 3 is unknown and must leave the caller's text alone instead of clearing it.
  DateTimeText(3, s, dt);
  EXPECT_EQ(s, "keep");
  DateTimeText(0, s, TDateTimeParts{1999, 12, 31, 23, 59, 58});
  EXPECT_EQ(s, "31-Dec-1999 23:59:58");

  EXPECT_EQ(DateTimeFileSuffix(true, dt), "_240305_070809");
  EXPECT_EQ(DateTimeFileSuffix(false, dt), "_240305_0708");
  // The year is cut to its last two digits, so 987 gives 87. The flag decides whether seconds are
  // added.
  EXPECT_EQ(DateTimeFileSuffix(false, TDateTimeParts{987, 11, 22, 10, 0, 0}), "_871122_1000");

  const TDateTimeParts now = NowDateTime();
  // The clock cannot be compared with a fixed time, so these checks just ask for a plausible year
  // and month.
  EXPECT_GE(now.Year, 2020);
  EXPECT_GE(now.Month, 1);
  EXPECT_LE(now.Month, 12);
}

TEST(TextFormatBits, BinaryTexts) {
  // The width grows in whole bytes: 255 fits eight digits, 256 takes sixteen, and 0x10000 takes
  // twenty-four. Negative values use all 32 bits.
  ExpectAll({
      {WordToBin(0), "00000000"},
      {WordToBin(5), "00000101"},
      {WordToBin(255), "11111111"},
      {WordToBin(256), "0000000100000000"},
      {WordToBin(0xFFFF), "1111111111111111"},
      {IntToBin(-1), std::string(32, '1')},
      {IntToBin(0x1FF), "0000000111111111"},
      {IntToBin(0x10000), "000000010000000000000000"},
  });
  struct BinCase { const char* text; int32_t err, value; };
  // On error 1 the value is the code of the offending character, so it must not be used as a
  // number. Error 2 stands for text without digits, and 3 for more than eight. Blanks between
  // digits do not count.
  const BinCase cases[] = {
      {"101", 0, 5},   {"1010 1010", 0, 170}, {"11111111", 0, 255}, {"10a", 1, 'a'},
      {"101010101", 3, 0}, {"", 2, 0},        {"   ", 2, 0},        {"2", 1, '2'},
  };
  for (const BinCase& c : cases) {
    int32_t err = -1;
    EXPECT_EQ(BinStrToInt(c.text, err), c.value) << c.text;
    EXPECT_EQ(err, c.err) << c.text;
  }
}

TEST(TextFormatBits, SmallHelpers) {
  EXPECT_EQ(BoolToTF(true), "T");
  EXPECT_EQ(BoolToTF(false), "F");
  struct TrueCase { const char* text; bool want; };
  // A leading blank is not skipped, so " T" is false although "t" is true.
  const TrueCase cases[] = {{"", false},   {"1", true},   {"t", true},  {"Yes", true},
                            {"yes", true}, {"F", false},  {" T", false}, {"0", false},
                            {"True", true}, {"n", false}};
  for (const TrueCase& c : cases) EXPECT_EQ(TextIsTrue(c.text), c.want) << c.text;

  EXPECT_EQ(IntToText(-42), "-42");
  const uint8_t data[] = {'A', 'B', 0, 'C', 255};
  // The explicit length is needed because a string built from the literal alone would end at the
  // zero byte.
  EXPECT_EQ(BytesToText(data, 4), std::string("AB\0C", 4));
  EXPECT_EQ(BytesToText(data, 0), "");
  EXPECT_EQ(BytesToText(data, -3), "");
  // The sum is 65 + 66 + 67 + 255 = 453, more than a byte holds, so it must not wrap at 256.
  EXPECT_EQ(ByteSum(data, 5), 'A' + 'B' + 'C' + 255);
  EXPECT_EQ(ByteSum(data, -1), 0);

  // The flag of PadText fills on the left, and text that is already longer is not cut. GroupDigits
  // counts its groups from the right, and a group size of 0 leaves the text as it is.
  ExpectAll({
      {PadText("7", 3, '0', true), "007"},
      {PadText("ab", 4, '.', false), "ab.."},
      {PadText("abcdef", 3, '0', true), "abcdef"},
      {GroupDigits("1234567", 3), "1 234 567"},
      {GroupDigits("123", 3), "123"},
      {GroupDigits("", 3), ""},
      {GroupDigits("1234", 0), "1234"},
      {GroupDigits("10110011", 4), "1011 0011"},
      {RemoveBlanks(" a b  c "), "abc"},
  });

  std::string s = "x";
  // An empty line adds neither text nor a line break. The break goes in front of a new line when
  // there is already text, so the result does not end with one.
  AppendLine("", s);
  EXPECT_EQ(s, "x");
  s.clear();
  AppendLine("a", s);
  EXPECT_EQ(s, "a");
  AppendLine("b", s);
  EXPECT_EQ(s, "a\n\rb");  // line feed first, then carriage return
}

TEST(TextFormatSetup, SplitAtChar) {
  struct SplitCase { const char* line; char ch; const char* word; const char* rest; };
  // The rest comes back without outer blanks, but the word keeps its own: "x , y,z" split at the
  // comma gives "x " with the blank. Without a separator the whole text is the word and the rest
  // is empty.
  const SplitCase cases[] = {
      {"  alpha beta gamma ", ' ', "alpha", "beta gamma"},
      {"key\tvalue  rest", ' ', "key", "value  rest"},  // a tab ends a blank-separated word
      {"a b\tc", '\t', "a", "b\tc"},                     // and a blank a tab-separated one
      {"x , y,z", ',', "x ", "y,z"},
      {"single", ' ', "single", ""},
      {"", ' ', "", ""},
  };
  for (const SplitCase& c : cases) {
    std::string line = c.line, word = "?";
    SplitAtChar(line, c.ch, word);
    EXPECT_EQ(word, c.word) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
  std::string line = "Load  file.txt", word;
  SplitFirstWord(line, word);
  EXPECT_EQ(word, "Load");
  EXPECT_EQ(line, "file.txt");
}

TEST(TextFormatSetup, ParseKeyValue) {
  struct KvCase { const char* line; const char* keyBefore; const char* key; const char* rest; };
  // The first equals sign splits, so a value may contain others. The key keeps the blank before
  // the sign, and a caller that compares keys has to trim it. Without an equals sign the text goes
  // to the key and also stays in the line.
  const KvCase cases[] = {
      {"Freq = 2450 ; comment", "", "Freq ", "2450"},
      {"Freq=2450", "X", "XFreq", "2450"},  // the key is appended to
      {"NoEquals", "", "", "NoEquals"},
      {"a=b=c", "", "a", "b=c"},
      {"k=;x", "", "k", ""},
  };
  for (const KvCase& c : cases) {
    // The key must be cleared between lines by the caller, since new text is added behind what it
    // already holds.
    std::string line = c.line, key = c.keyBefore;
    ParseKeyValue(line, key);
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(TextFormatSetup, TakeIntsAfterKey) {
  std::string s = "Port=5";
  int32_t v = -1;
  EXPECT_TRUE(TakeIntAfterKey(s, "Port=", v, 20, 1));
  EXPECT_EQ(v, 5);
  // On success the key is removed from the text and the digits stay. The limits are passed as
  // maximum, then minimum.
  EXPECT_EQ(s, "5");
  s = "Port=25";
  v = -1;
  EXPECT_FALSE(TakeIntAfterKey(s, "Port=", v, 20, 1));
  // 25 is over the limit of 20, so the output keeps its earlier value.
  EXPECT_EQ(v, -1);
  s = "Port=x";
  EXPECT_FALSE(TakeIntAfterKey(s, "Port=", v, 20, 1));
  // Shorter than the key itself, so the comparison must not run past the end of the text.
  s = "Po";
  EXPECT_FALSE(TakeIntAfterKey(s, "Port=", v, 20, 1));

  struct PairCase { const char* s; bool ok; int32_t a, b; };
  const PairCase cases[] = {
      {"Mot1_200", true, 1, 200}, {"Mot0_0", true, 0, 0},  {"Mot12", false, 0, 0},
      {"Mot_5", false, 0, 0},     {"Mot3_5", false, 0, 0}, {"Mot1_x", false, 0, 0},
      {"Mot1_2000", false, 0, 0}, {"Mot", false, 0, 0},
  };
  for (const PairCase& c : cases) {
    std::string t = c.s;
    int32_t a = -1, b = -1;
    // The limits 1000 and 0 belong to the second number although they follow the first output; 2
    // and 0 belong to the first. So Mot3_5 fails on the 3 and Mot1_2000 on the 2000.
    EXPECT_EQ(TakeIntsAfterKey(t, "Mot", a, 1000, 0, 2, 0, b), c.ok) << c.s;
    if (c.ok) {
      EXPECT_EQ(a, c.a) << c.s;
      EXPECT_EQ(b, c.b) << c.s;
    }
  }
}

TEST(TextFormatSetup, CheckedReads) {
  struct IntCase { const char* text; int32_t def, min, mode, max, want; };
  // Mode 0 answers a number out of range with the default, mode 1 with the nearer limit: 150 with
  // a maximum of 100 gives 5 or 100.
  const IntCase ints[] = {
      {"12", 5, 0, 0, 100, 12},    {"abc", 500, 0, 0, 100, 100},  // Default limited too
      {" 150 ", 5, 0, 1, 100, 100}, {"150", 5, 0, 0, 100, 5},
      {"-5", 5, 0, 1, 100, 0},     {"-5", 5, 0, 0, 100, 5},       {"", -3, 0, 1, 10, 0},
  };
  for (const IntCase& c : ints)
    EXPECT_EQ(ReadIntCheckedStr(c.text, c.def, c.min, c.mode, c.max), c.want) << c.text;

  struct RealCase { const char* text; int32_t mode; double want; int32_t status; };
  // The status tells why a value was replaced: 1 not a number, 2 below the minimum, 3 above the
  // maximum. Text that is no number gives the default of 2 even in mode 1, as there is no nearer
  // limit.
  const RealCase reals[] = {
      {"1,5", 0, 1.5, 0}, {" 2.25 ", 0, 2.25, 0}, {"x", 1, 2, 1},   {"nan", 1, 2, 1},
      {"11", 1, 10, 3},   {"11", 0, 2, 3},        {"-1", 1, 0, 2},  {"-1", 0, 2, 2},
  };
  for (const RealCase& c : reals) {
    int32_t st = -1;
    EXPECT_DOUBLE_EQ(ReadRealCheckedStr(c.text, c.mode, st, 10, 0, 2), c.want) << c.text;
    EXPECT_EQ(st, c.status) << c.text;
  }
}

TEST(TextFormatSetup, EditToIntInRange) {
  std::string msg;
  struct EditCase { const char* text; bool bad; int32_t value; const char* shown; };
  const EditCase cases[] = {
      {"12.6", false, 13, "13"},  {"2,5", false, 2, "2"},  // "," read as "."; halves to even
      {"150", true, 100, "100"},  {"abc", true, 7, "7"},   {"-3", true, 0, "0"},
  };
  for (const EditCase& c : cases) {
    std::string edit = c.text;
    int32_t v = -1;
    // A return of true means the entry was corrected. The edit text is rewritten in both cases, so
    // the user sees the value that was taken.
    EXPECT_EQ(EditToIntInRange(edit, "Speed", 0, msg, v, 7, 100), c.bad) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(edit, c.shown) << c.text;
  }
  // Accepted rows add nothing. Refused ones are collected with the text as typed, not the
  // corrected value, and joined by line feed and carriage return as AppendLine does.
  EXPECT_EQ(msg, " - Speed (150)\n\r - Speed (abc)\n\r - Speed (-3)");
}

TEST(TextFormatSetup, EditWithUnitToInt) {
  std::string msg;
  struct EditCase { const char* text; int32_t unit; bool bad; int32_t value; const char* shown; int32_t unitOut; };
  // Values are held in microseconds while unit says how the text is meant: 1.5 in ms is 1500.
  // After limiting, the unit is chosen anew, so 2500 ms is shown as 2.5 s, and the default of 500
  // moves the selection from s back to us.
  const EditCase cases[] = {
      {"1.5", 1, false, 1500, "1.5", 1},
      {"2500", 1, false, 2500000, "2.5", 2},  // shown in the unit that fits
      {"20", 2, true, 10000000, "10", 2},     // limited to 10 s
      {"x", 2, true, 500, "500", 0},
      {"5", 0, true, 10, "10", 0},
  };
  for (const EditCase& c : cases) {
    std::string edit = c.text;
    int32_t unit = c.unit, v = -1;
    // The number 3 is the digits for display, followed by the default 500 and the limits 10 and
    // 10000000, the last three in microseconds whatever unit is selected.
    EXPECT_EQ(EditWithUnitToInt(edit, "Time", unit, msg, v, 3, 500, 10, 10000000), c.bad) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(edit, c.shown) << c.text;
    EXPECT_EQ(unit, c.unitOut) << c.text;
  }
  // The range is checked in microseconds, but the message quotes the number as it was typed: 20
  // and not 20000000.
  EXPECT_EQ(msg, " - Time (20)\n\r - Time (x)\n\r - Time (5)");
}

}  // namespace
