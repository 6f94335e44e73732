#include "platform/QtText.h"

#include <QList>

namespace {

// Windows-1252 0x80..0x9F; the unused bytes keep their C1 code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

unsigned char UnicodeToCp1252(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

QString ToQ(std::string_view cp1252) {
  QString r;
  r.resize(static_cast<qsizetype>(cp1252.size()));
  QChar* out = r.data();
  for (size_t i = 0; i < cp1252.size(); ++i)
    out[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(cp1252[i])));
  return r;
}

std::string FromQ(const QString& text) {
  std::string r;
  r.reserve(static_cast<size_t>(text.size()));
  // Walk code points, so that a character outside the BMP gives one '?'.
  for (char32_t ch : text.toUcs4()) r.push_back(static_cast<char>(UnicodeToCp1252(ch)));
  return r;
}
