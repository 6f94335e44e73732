// Number and frequency texts as users and files give them: a text that reads
// as a number reads back from the number's shortest text, the frequency
// reader agrees with the number reader on plain numbers, and the texts the
// programs write read back.

#include <charconv>
#include <cmath>
#include <string>

#include "FuzzTarget.h"
#include "shared/InputDialogs.h"
#include "shared/TextFormat.h"

namespace {

std::string Shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

RV_FUZZ_TARGET(number_text) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  int32_t n = 0;
  if (TryStrToInt(text, n)) {
    int32_t back = 0;
    FUZZ_CHECK(TryStrToInt(std::to_string(n), back) && back == n);
    FUZZ_CHECK(StrToIntDef(text, n == 7 ? 8 : 7) == n);
  } else {
    FUZZ_CHECK(StrToIntDef(text, 12345) == 12345);
  }

  double v = 0;
  const bool isNumber = TryStrToFloat(text, v);
  if (isNumber) {
    FUZZ_CHECK(std::isfinite(v));
    double back = 0;
    FUZZ_CHECK(TryStrToFloat(Shortest(v), back) && back == v);
    // The tidy exponent text the files carry reads back within its digits.
    const std::string e = RealToStrE(v);
    double fromE = 0;
    FUZZ_CHECK(TryStrToFloat(e, fromE));
    FUZZ_CHECK(std::fabs(fromE - v) <= 1e-3 * std::fabs(v) || std::fabs(v) < 1e-300);
  }

  double hz = -1;
  const bool isFreq = ParseFrequency(text, hz, 'M', -1);
  if (!isFreq) FUZZ_CHECK(hz == -1);
  if (isFreq) FUZZ_CHECK(std::isfinite(hz));
  if (isNumber && text.find(',') == std::string::npos) {
    const double mhz = v * 1e6;
    FUZZ_CHECK(isFreq == std::isfinite(mhz));
    if (isFreq) FUZZ_CHECK(hz == mhz);
  }
  // Every number text with a unit letter reads as that many of the unit.
  if (isNumber && std::fabs(v) < 1e300) {
    double k = 0;
    FUZZ_CHECK(ParseFrequency(Shortest(v) + " k", k, 'M', -1));
    FUZZ_CHECK(k == v * 1e3);
  }
  return 0;
}
