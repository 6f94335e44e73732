/*
 * Formats a number with three decimals, then drops trailing zeros and a separator left at the end.
 */
#include "device/MeasRecord.h"

#include "shared/Format.h"

std::string Real3Trimmed(double x, char sep) {
  std::string s = FmtSep(sep, "%1.3f", {x});
  // Zeros go only when there is a fraction and no exponent, whose own zeros count: 2.500 gives
  // "2.5", 100.000 gives "100".
  if (s.find(sep) != std::string::npos && s.find('E') == std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == sep) s.pop_back();
  }
  return s;
}
