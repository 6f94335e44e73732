#pragma once

// The one number and text formatter of the programs. It takes the classic
// Pascal-style format strings and never depends on the C or Qt locale.
//
//   Fmt("%7.2f", {x})          decimal point "."
//   FmtSep(',', "%7.2f", {x})  decimal comma (results file, data log, DDE)
//
// Format specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, where
// index, width and precision may be "*" (taken from the next argument).
// Types (upper or lower case):
//   d  decimal integer; precision = minimum number of digits, zero-padded
//      after the sign ("%.3d" of -7 is "-007"); "%.d" / "%.0d" of 0 is "0".
//   u  as d, the value taken unsigned (32-bit two's complement for 32-bit or
//      smaller arguments, 64-bit otherwise).
//   x  upper-case hexadecimal of the unsigned value; precision as for d.
//   s  text; precision = maximum number of characters taken.
//   f  fixed point, precision = decimals (default 2). Values of 1e18 and above
//      are written as by g with 15 digits.
//   n  as f with a thousands separator ("," with the decimal point, "." with
//      the decimal comma).
//   e  scientific: precision = number of significant digits (default 15,
//      limited to 1..18), one digit before the point, "E", the exponent sign
//      always and at least three exponent digits: "%.5e" of 1234.5678 is
//      "1.2346E+003".
//   g  general: precision = significant digits (default 15, limited to 1..18).
//      Fixed notation when the rounded value has at most precision digits left
//      of the point and |x| >= 0.0001, else scientific; trailing zeros and a
//      bare point are removed; the scientific exponent has its minimum digits
//      and a sign only when negative ("1E20", "1.5E-10"). 0 gives "0".
//   %  a percent sign ("%%").
// Width pads with blanks on the left, or on the right with "-". Rounding is
// round-half-even on the exact binary value (exact decimal expansion). Results
// that round to zero carry no minus sign. NaN and infinities are written
// "NAN", "INF" and "-INF" by the floating types.
// Arguments are converted where their kind does not match: integers are taken
// as reals by f/n/e/g, reals are truncated toward zero (limited to the 64-bit
// range) by d/u/x, numbers become their shortest text for s (integers in
// decimal, reals as FloatToStrG), texts give 0 for the numeric types. A
// specifier without an argument, or an unknown type, is copied as it stands.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class FmtArg {
 public:
  enum class Kind { Int, Real, Text };

  FmtArg(int v) : kind_(Kind::Int), i_(v), wide_(false) {}
  FmtArg(unsigned v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)), wide_(false) {}
  FmtArg(long v) : kind_(Kind::Int), i_(v), wide_(sizeof(long) > 4) {}
  FmtArg(unsigned long v)
      : kind_(Kind::Int), i_(static_cast<int64_t>(v)), wide_(sizeof(long) > 4) {}
  FmtArg(long long v) : kind_(Kind::Int), i_(v), wide_(true) {}
  FmtArg(unsigned long long v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)), wide_(true) {}
  FmtArg(short v) : kind_(Kind::Int), i_(v), wide_(false) {}
  FmtArg(unsigned short v) : kind_(Kind::Int), i_(v), wide_(false) {}
  FmtArg(signed char v) : kind_(Kind::Int), i_(v), wide_(false) {}
  FmtArg(unsigned char v) : kind_(Kind::Int), i_(v), wide_(false) {}
  FmtArg(bool v) : kind_(Kind::Int), i_(v ? 1 : 0), wide_(false) {}
  FmtArg(double v) : kind_(Kind::Real), r_(v) {}
  FmtArg(float v) : kind_(Kind::Real), r_(v) {}
  FmtArg(char c) : kind_(Kind::Text), isChar_(true), c_(c) {}
  FmtArg(const char* s) : kind_(Kind::Text), s_(s ? s : "") {}
  FmtArg(const std::string& s) : kind_(Kind::Text), s_(s) {}
  FmtArg(std::string_view s) : kind_(Kind::Text), s_(s) {}

  Kind kind() const { return kind_; }
  int64_t AsInt() const;       // the integer (reals truncated, texts 0)
  uint64_t AsUnsigned() const; // two's complement of the argument's width
  double AsReal() const;       // the real (integers converted, texts 0)
  std::string AsText() const;  // the text (numbers in their shortest text)

 private:
  Kind kind_ = Kind::Int;
  int64_t i_ = 0;
  bool wide_ = false;
  double r_ = 0.0;
  std::string_view s_;
  bool isChar_ = false;
  char c_ = 0;
};

// Formats with the decimal point ".".
std::string Fmt(std::string_view fmt, std::initializer_list<FmtArg> args = {});
// Formats with the given decimal separator (for example ',').
std::string FmtSep(char sep, std::string_view fmt, std::initializer_list<FmtArg> args = {});
// The same over an argument array (for callers that build their lists).
std::string FmtArgs(char sep, std::string_view fmt, const FmtArg* args, size_t count);

// Shortest general text of X as FloatToStr gives it: %g with 15 significant
// digits ("0.1", "1E20", "1.5E-10", "-2.5").
std::string FloatToStrG(double X, char sep = '.');
