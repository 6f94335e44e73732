#pragma once

// Text forms of numbers (tidy real texts, frequency and time texts with units,
// dB and VSWR texts with infinity marks, binary strings, date stamps) and the
// small parsers of setup lines. The decimal point is always "."; a "," typed
// by the user is read as ".".

#include <cstdint>
#include <string>
#include <string_view>

// ---- General text helpers --------------------------------------------------------

// Removes characters <= ' ' (blanks and control characters) from both ends /
// the left / the right.
std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);
// ASCII upper / lower case (other bytes unchanged).
std::string UpperCase(const std::string& S);
std::string LowerCase(const std::string& S);

// Integer and real text parsing, never locale dependent. Both accept leading
// and trailing characters <= ' ' around the number.
//  - TryStrToInt: optional sign, then decimal digits, or hexadecimal after
//    "$" or "0x"; the value must fit into 32 bits.
//  - TryStrToFloat: optional sign, digits with an optional "." and fraction
//    (".5" and "5." allowed), optional exponent "E" [sign] digits; only "."
//    is a decimal separator; no NaN or infinity texts; out of the double
//    range fails.
bool TryStrToInt(const std::string& S, int32_t& Value);
bool TryStrToFloat(std::string_view S, double& Value);
// Default when the text is not a number.
int32_t StrToIntDef(const std::string& S, int32_t Default);
double StrToFloatDef(const std::string& S, double Default);

// ---- Real numbers -------------------------------------------------------------------

// Tidy real text: fixed notation with up to Decimals decimals (fewer for large
// values), exponent notation for compact texts outside 0.0996..9999.9994;
// trailing zeros and leading zeros of the exponent removed.
std::string RealToStr(int32_t Decimals, bool Compact, double X);
std::string RealToStr3(double X);  // Decimals 3, compact
std::string RealToStr5(double X);  // Decimals 5, compact
// The shortest general text of X, tidied with one exponent digit minimum.
std::string RealToStrE(double X);
// Cleans a number text: stray characters at the ends removed, leading zeros of
// the integer part and the exponent and trailing zeros of the fraction removed,
// the exponent padded to min(ExpDigits, 4) digits; an empty integer part is
// "0" again when Compact; a zero value gives "0".
std::string TidyRealText(const std::string& Text, int32_t ExpDigits, bool Compact);
// A length in metres with " mm", " m" or " km".
std::string AutoRealToStr(double X);
// "+oo" for |X| >= 1e16, "-oo" for |X| <= 1e-16, else PowToDb(X) as "%7.2f".
std::string RealToStrOo(double X);
// "-oo" at or below -160 dB, else "%7.2f".
std::string DbToStrOo(double Db);
// "%7.2f" below 9999, else "+oo" (VSWR text).
std::string RealToStr72(double X);
// Hz / 1e6 with 3 decimals, no width.
std::string HzToMHzStr(double Hz);
// X scaled by its engineering suffix, 6 decimals compact, then the letter.
std::string RealWithSuffixText(double X);

// ---- Frequencies and times --------------------------------------------------------

// Digits (decimal text in Hz) gets its point and unit "Hz", "kHz", "MHz" or
// "GHz"; trailing zeros and point removed. A leading "-" is kept in front.
void SplitFreqUnit(std::string& Digits, std::string& UnitText);
// Value in units of 10 Hz as text with unit ("2.45 GHz").
std::string FreqToTextUnit(int64_t Value, bool SpaceBeforeUnit);
// Value in Hz as text with unit ("1.5 MHz", "1kHz").
std::string FreqIntToText(int64_t Value, bool SpaceBeforeUnit);
// Microseconds as text with " us", " ms" or " s" ("1.5 ms").
std::string UsToText(int64_t Us);
// Us split into a number of Digits significant digits (limited to 1..16) and
// its unit: "us" (index 0), "ms" (1) or "s" (2).
void SplitTimeUnit(double Us, int32_t Digits, std::string& Num, int32_t& UnitIndex,
                   std::string& UnitText);
// "%s %s" of SplitTimeUnit's number and unit.
std::string TimeToText(double Us, int32_t Digits);

// ---- Dates and stamps ---------------------------------------------------------------

// A broken-down local date and time.
struct TDateTimeParts {
  int32_t Year = 2000;
  int32_t Month = 1;  // 1..12
  int32_t Day = 1;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
};
// The current local date and time.
TDateTimeParts NowDateTime();

// Style 0 "dd-Mon-yyyy hh:mm:ss", 1 "dd.mm.yyyy hh:mm:ss", 2 "dd-Mon-yyyy
// hh:mm"; another Style leaves S unchanged.
void DateTimeText(int32_t Style, std::string& S, const TDateTimeParts& DateTime);
// "_yymmdd_hhmmss" (or "_yymmdd_hhmm" without seconds).
std::string DateTimeFileSuffix(bool WithSeconds, const TDateTimeParts& DateTime);

// ---- Bits and text helpers ------------------------------------------------------------

// Binary digits, most significant first, left-padded with "0" to a multiple
// of 8 characters; 0 gives "00000000". IntToBin takes the 32-bit pattern.
std::string WordToBin(uint16_t W);
std::string IntToBin(int32_t V);
// Blanks removed; Err 2 (empty), 3 (9 or more digits), 1 (a character other
// than 0/1: its code is returned), else Err 0 and the value.
int32_t BinStrToInt(const std::string& Text, int32_t& Err);
// "T" or "F".
std::string BoolToTF(bool B);
// First character (upper-cased) is '1', 'T' or 'Y'; "" is false.
bool TextIsTrue(const std::string& Text);
// Decimal text.
std::string IntToText(int64_t V);
// One character per byte; empty for Len <= 0.
std::string BytesToText(const uint8_t* Data, int32_t Len);
// Sum of the bytes; 0 for Len <= 0.
int32_t ByteSum(const uint8_t* Data, int32_t Len);
// Ch added at the left (AtLeft) or right of S until Width characters.
std::string PadText(const std::string& S, int32_t Width, char Ch, bool AtLeft);
// A blank between groups of GroupSize characters counted from the right
// (GroupSize <= 0 leaves the text as it is).
std::string GroupDigits(const std::string& Text, int32_t GroupSize);
// Text without blanks.
std::string RemoveBlanks(const std::string& Text);
// Nothing for an empty Text; S := Text for an empty S; else S + LF CR + Text.
void AppendLine(const std::string& Text, std::string& S);

// ---- Setup-line parsing -----------------------------------------------------------------

// Line trimmed; Word := the characters up to the first Ch (for a blank a tab
// also ends the word, for a tab a blank does), the delimiter removed and the
// rest of Line trimmed. Without a delimiter Word takes all and Line is empty.
void SplitAtChar(std::string& Line, char Ch, std::string& Word);
// SplitAtChar with a blank.
void SplitFirstWord(std::string& Line, std::string& Word);
// For a Line with "=": the characters before the first "=" are appended to
// Key; Line keeps what follows, without any ";" comment, trimmed.
void ParseKeyValue(std::string& Line, std::string& Key);
// Removes Key's length of leading characters from S and reads an integer;
// true (and Value set) when it is a number within Min..Max.
bool TakeIntAfterKey(std::string& S, const std::string& Key, int32_t& Value, int32_t Max,
                     int32_t Min);
// Removes Key's length; the rest "A_B" (at least 3 characters): true (and A,
// B set) only when A is within MinA..MaxA and B within MinB..MaxB.
bool TakeIntsAfterKey(std::string& S, const std::string& Key, int32_t& A, int32_t MaxB,
                      int32_t MinB, int32_t MaxA, int32_t MinA, int32_t& B);
// Integer from Text; Default (limited to Min..Max) when not a number; out of
// range gives the bound when ClampMode = 1, else the limited Default.
int32_t ReadIntCheckedStr(const std::string& Text, int32_t Default, int32_t Min,
                          int32_t ClampMode, int32_t Max);
// Real from Text ("," read as "."): Status 0 ok, 1 not a number (Default),
// 2 below Min, 3 above Max (the bound when ClampMode = 1, else Default).
double ReadRealCheckedStr(const std::string& Text, int32_t ClampMode, int32_t& Status,
                          double Max, double Min, double Default);
// Reads the edit's text as a real; Value := its rounded value limited to
// Min..Max (Default when not a number) and the edit text shows Value. True
// when the text was out of range or not a number; then " - Name (old text)"
// is appended to Msg.
bool EditToIntInRange(std::string& editText, const std::string& Name, int32_t Min,
                      std::string& Msg, int32_t& Value, int32_t Default, int32_t Max);
// The same for a time in microseconds whose unit index (0 us, 1 ms, 2 s) is
// chosen in a combo; afterwards the edit and unit show SplitTimeUnit's form.
bool EditWithUnitToInt(std::string& editText, const std::string& Name, int32_t& unitIndex,
                       std::string& Msg, int32_t& Value, int32_t Digits, int32_t Default,
                       int32_t Min, int32_t Max);
