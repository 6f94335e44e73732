#pragma once

#include <string>
#include <string_view>

// Letter case of the 7-bit letters only, as file names, ini sections and
// keys are compared: the 8-bit characters of the files stay as they are.

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// a and b equal but for the case of their ASCII letters.
inline bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// s begins with prefix and ends with suffix, ASCII case ignored.
inline bool StartsEndsAscii(std::string_view s, std::string_view prefix, std::string_view suffix) {
  return s.size() >= prefix.size() + suffix.size() &&
         SameTextAscii(s.substr(0, prefix.size()), prefix) &&
         SameTextAscii(s.substr(s.size() - suffix.size()), suffix);
}

// s with its ASCII letters in lower case: the key under which names that
// SameTextAscii takes for equal are indexed.
inline std::string FoldAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerAscii(c);
  return r;
}
