/*
 * Checks the text formatter by comparing its output with literal expected strings, grouped by
 * conversion type. Each group builds a table of got and want pairs and hands it to ExpectAll. Fmt
 * uses a decimal point, FmtSep and FmtArgs take the separator as their first argument, and
 * FloatToStrG formats a single number in the general style. Several rules differ from C printf, so
 * expectations here must not be derived from that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "shared/Format.h"

namespace {

// Both members are finished strings: the formatter has already run when the table is built, before
// ExpectAll starts comparing.
struct Case {
  std::string got, want;
};

void ExpectAll(std::initializer_list<Case> cases) {
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "case " << i++;
}

// Plain zero prints as "0" even with precision 0, where C would print nothing. Hex digits come out
// in capitals for both %x and %X. Negative values under %u and %X wrap at the width of the
// argument passed: an int -1 gives 4294967295, an int64_t -1 gives 18446744073709551615.
TEST(Format, Integers) {
  ExpectAll({
      {Fmt("%d", {42}), "42"},
      {Fmt("%5d", {-42}), "  -42"},
      {Fmt("%-5d|", {42}), "42   |"},
      {Fmt("%4d", {12345}), "12345"},  // width never cuts
      {Fmt("%.3d", {-7}), "-007"},     // precision pads digits after the sign
      {Fmt("%5.3d", {7}), "  007"},
      {Fmt("%.d", {0}), "0"},
      {Fmt("%.0d", {0}), "0"},
      {Fmt("%2.2d", {5}), "05"},
      {Fmt("%4.4d", {2024}), "2024"},
      {Fmt("%3.3d=%s", {7, "x"}), "007=x"},
      {Fmt("%d", {int64_t{INT64_MIN}}), "-9223372036854775808"},
      {Fmt("%u", {-1}), "4294967295"},
      {Fmt("%u", {int64_t{-1}}), "18446744073709551615"},
      {Fmt("%x", {255}), "FF"},
      {Fmt("%.4x", {255}), "00FF"},
      {Fmt("%X", {-1}), "FFFFFFFF"},
      {Fmt("%d", {uint8_t{200}}), "200"},
      {Fmt("%d", {true}), "1"},
  });
}

// A star takes its number from the argument list ahead of the value, so {5, 42} means width 5,
// value 42. An index such as %1:s also moves the position for what follows: after %0:s the plain
// %s takes argument 1, which gives "b a b".
TEST(Format, TextsStarsAndIndexes) {
  ExpectAll({
      {Fmt("%s", {"abc"}), "abc"},
      {Fmt("%s", {std::string("std")}), "std"},
      {Fmt("%.2s", {"abcdef"}), "ab"},
      {Fmt("%5s", {"ab"}), "   ab"},
      {Fmt("%-5s|", {"ab"}), "ab   |"},
      {Fmt("[%s]", {'x'}), "[x]"},
      {Fmt("%*d", {5, 42}), "   42"},
      {Fmt("%-*d|", {4, 7}), "7   |"},
      {Fmt("%.*f", {3, 1.23456}), "1.235"},
      {Fmt("%1:s %0:s %s", {"a", "b"}), "b a b"},
      {Fmt("Sending (%d of %d) : %s", {3, 10, "Ulmaro.exe"}), "Sending (3 of 10) : Ulmaro.exe"},
      {Fmt("%s", {""}), ""},
  });
}

// Anything that does not form a complete, known specifier with an argument to print is copied
// through literally, so captions with a stray percent sign survive.
TEST(Format, PercentSignsAndBadSpecifiersStayAsWritten) {
  ExpectAll({
      {Fmt("100%%"), "100%"},
      {Fmt("%%d", {5}), "%d"},
      {Fmt("Triggering level (%)|"), "Triggering level (%)|"},
      {Fmt("%  of &Pinc"), "%  of &Pinc"},
      {Fmt("%d and %d", {1}), "1 and %d"},  // a missing argument
      {Fmt("%q", {1}), "%q"},               // unknown type
      {Fmt("end %"), "end %"},
      {Fmt("%5.", {1}), "%5."},
  });
}

// Without a precision two decimals are used. Rounding works on the exact binary value: 2.675 is
// stored slightly below the half and gives 2.67, while 0.25 is exact and goes to the even 0.2. A
// minus sign is dropped when the rounded digits are all zero, so -0.001 prints as 0.00 but
// -0.005001 as -0.01.
TEST(Format, Fixed) {
  ExpectAll({
      {Fmt("%f", {1.005}), "1.00"},  // the binary value lies below the half
      {Fmt("%.2f", {2.675}), "2.67"},
      {Fmt("%.1f", {0.25}), "0.2"},  // exact halves go to the even digit
      {Fmt("%.1f", {0.35}), "0.3"},  // 0.34999...
      {Fmt("%.0f", {2.5}), "2"},
      {Fmt("%.0f", {3.5}), "4"},
      {Fmt("%7.2f", {3.14159}), "   3.14"},
      {Fmt("%7.2f", {-160.0}), "-160.00"},
      {Fmt("%7.2f", {12345.678}), "12345.68"},
      {Fmt("%.2f", {-0.001}), "0.00"},  // no "-0.00"
      {Fmt("%.2f", {-0.0}), "0.00"},
      {Fmt("%.2f", {-0.005001}), "-0.01"},
      {Fmt("%.4f", {1e-5}), "0.0000"},
      {Fmt("%.3f", {1234567.891}), "1234567.891"},
      {Fmt("%0.3f mm", {1.5}), "1.500 mm"},
      {Fmt("%1.4f", {-0.70710678}), "-0.7071"},
      {Fmt("%.2f", {3}), "3.00"},       // an integer argument
      {Fmt("%.0f ms", {999.5}), "1000 ms"},
      {Fmt("%f", {1e20}), "1E20"},      // too large for fixed notation
      {Fmt("%.2f", {std::numeric_limits<double>::quiet_NaN()}), "NAN"},
      {Fmt("%6.2f", {std::numeric_limits<double>::infinity()}), "   INF"},
  });
}

// Precision 5 means one digit before the point and four after it; precision 0 acts like 1, and the
// default is 15 digits. The exponent has a sign and at least three digits. With %.2e, 9.96 rounds
// to 10, which moves to 1.0E+001.
TEST(Format, ExponentCountsSignificantDigits) {
  ExpectAll({
      {Fmt("%.5e", {1234.5678}), "1.2346E+003"},
      {Fmt("%1.5e", {0.000123456}), "1.2346E-004"},
      {Fmt("\t%1.5e", {-2.5e-12}), "\t-2.5000E-012"},
      {Fmt("%e", {1.0}), "1.00000000000000E+000"},
      {Fmt("%.3e", {0.0}), "0.00E+000"},
      {Fmt("%.3e", {-0.0}), "0.00E+000"},
      {Fmt("%.5e", {1e100}), "1.0000E+100"},
      {Fmt("%.3e", {1e-300}), "1.00E-300"},
      {Fmt("%.2e", {9.96}), "1.0E+001"},  // rounding carries into the exponent
      {Fmt("%.1e", {5}), "5E+000"},
      {Fmt("%.0e", {5}), "5E+000"},
      {Fmt("%12.3e", {1.5}), "   1.50E+000"},
      {Fmt("%.3e", {-std::numeric_limits<double>::infinity()}), "-INF"},
  });
}

TEST(Format, General) {
  ExpectAll({
      {Fmt("%g", {0.1}), "0.1"},
      {Fmt("%g", {1e20}), "1E20"},
      {Fmt("%g", {1.5e-10}), "1.5E-10"},
      {Fmt("%g", {123456789012345.0}), "123456789012345"},
      {Fmt("%g", {1e15}), "1E15"},
      {Fmt("%g", {100.0}), "100"},
      {Fmt("%g", {-2.5}), "-2.5"},
      {Fmt("%g", {0.0}), "0"},
      {Fmt("%g", {-0.0}), "0"},
      {Fmt("%g", {0.0001}), "0.0001"},
      {Fmt("%g", {0.00001}), "1E-5"},
      {Fmt("%g", {0.000001}), "1E-6"},
      {Fmt("%.5g", {123456.0}), "1.2346E5"},
      {Fmt("%.5g", {12345.6}), "12346"},
      {Fmt("%.5g", {0.00012345678}), "0.00012346"},
      {Fmt("%.3g", {999.9}), "1E3"},  // rounding adds a digit left of the point
      {Fmt("%.3g", {-1.25e-7}), "-1.25E-7"},
      {Fmt("%g", {std::numeric_limits<double>::infinity()}), "INF"},
      {Fmt("%g", {5}), "5"},
  });
}

// Like %f with two decimals by default, but with the integer part grouped in threes. With a
// decimal comma the grouping sign becomes a point, so the two never coincide.
TEST(Format, Number) {
  ExpectAll({
      {Fmt("%.2n", {1234567.891}), "1,234,567.89"},
      {Fmt("%.0n", {999.0}), "999"},
      {Fmt("%n", {-1234.5}), "-1,234.50"},
      {FmtSep(',', "%.2n", {1234567.891}), "1.234.567,89"},
  });
}

TEST(Format, DecimalSeparatorIsAParameter) {
  ExpectAll({
      {FmtSep(',', "%7.2f", {3.14159}), "   3,14"},
      {FmtSep(',', "%.5e", {1234.5678}), "1,2346E+003"},
      {FmtSep(',', "%g", {0.5}), "0,5"},
      {FmtSep(',', "%d;%s", {5, "a.b"}), "5;a.b"},  // texts and integers untouched
      {FloatToStrG(0.5, ','), "0,5"},
      // and the default stays the point afterwards: no state is left behind
      {Fmt("%.1f", {0.5}), "0.5"},
  });
  // FmtArgs receives the array as a pointer, so the count 2 in the call has to match its length.
  const FmtArg args[] = {1.25, 7};
  EXPECT_EQ(FmtArgs(',', "%.2f/%d", args, 2), "1,25/7");
}

// A real under %d is cut toward zero and held at the int64_t limit when too large. A number under
// %s prints in the general form, and a text under a numeric type counts as zero.
TEST(Format, MismatchedArgumentsAreConverted) {
  ExpectAll({
      {Fmt("%d", {2.9}), "2"},
      {Fmt("%d", {-2.9}), "-2"},
      {Fmt("%d", {1e30}), "9223372036854775807"},
      {Fmt("%s", {42}), "42"},
      {Fmt("%s", {0.5}), "0.5"},
      {Fmt("%d", {"x"}), "0"},
      {Fmt("%f", {"x"}), "0.00"},
  });
}

// Fifteen digits hide the binary tail: 0.1 + 0.2 is stored slightly above 0.3 but prints as 0.3.
// The largest 15-digit integer stays in fixed form, and 1e15, one digit longer, switches to the
// exponent.
TEST(Format, FloatToStrG) {
  ExpectAll({
      {FloatToStrG(1.0 / 3), "0.333333333333333"},
      {FloatToStrG(2.0 / 3), "0.666666666666667"},
      {FloatToStrG(0.1 + 0.2), "0.3"},
      {FloatToStrG(123.456), "123.456"},
      {FloatToStrG(-1.5e-7), "-1.5E-7"},
      {FloatToStrG(1e15), "1E15"},
      {FloatToStrG(999999999999999.0), "999999999999999"},
      {FloatToStrG(2450000000.0), "2450000000"},
      {FloatToStrG(0), "0"},
  });
}

}  // namespace
