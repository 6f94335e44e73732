#include "shared/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

// ---- Arguments ------------------------------------------------------------------

int64_t FmtArg::AsInt() const {
  switch (kind_) {
    case Kind::Int:
      return i_;
    case Kind::Real: {
      if (std::isnan(r_)) return 0;
      const double t = std::trunc(r_);
      if (t >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
      if (t <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(t);
    }
    case Kind::Text:
      break;
  }
  return 0;
}

uint64_t FmtArg::AsUnsigned() const {
  const int64_t v = AsInt();
  if (kind_ == Kind::Int && !wide_) return static_cast<uint32_t>(static_cast<int32_t>(v));
  return static_cast<uint64_t>(v);
}

double FmtArg::AsReal() const {
  switch (kind_) {
    case Kind::Int:
      return static_cast<double>(i_);
    case Kind::Real:
      return r_;
    case Kind::Text:
      break;
  }
  return 0.0;
}

std::string FmtArg::AsText() const {
  switch (kind_) {
    case Kind::Int: {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, i_);
      return std::string(buf, r.ptr);
    }
    case Kind::Real:
      return FloatToStrG(r_);
    case Kind::Text:
      break;
  }
  if (isChar_) return std::string(1, c_);
  return std::string(s_);
}

// ---- Number texts ---------------------------------------------------------------

namespace {

// Decimal digits of a finite non-negative value in scientific form:
// value = d.ddd x 10^exp, with sig significant digits (exact rounding, halves
// to even).
struct SciDigits {
  std::string digits;
  int exp = 0;
};

SciDigits ToSci(double ax, int sig) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, sig - 1);
  SciDigits out;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
  if (p < r.ptr) {
    ++p;  // 'e'
    int e = 0;
    std::from_chars(*p == '+' ? p + 1 : p, r.ptr, e);
    out.exp = e;
  }
  return out;
}

std::string SpecialText(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

bool AllZeroDigits(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// Fixed notation with the given number of decimals (0..18) of |x| < 1e18.
std::string FixedText(double x, int decimals, char sep, char thousands) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, decimals);
  std::string body(buf, r.ptr);
  std::string intPart = body, frac;
  const size_t dot = body.find('.');
  if (dot != std::string::npos) {
    intPart = body.substr(0, dot);
    frac = body.substr(dot + 1);
  }
  if (thousands) {
    std::string g;
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) g.push_back(thousands);
      g.push_back(intPart[i]);
    }
    intPart = g;
  }
  std::string out;
  if (std::signbit(x) && !AllZeroDigits(body)) out.push_back('-');
  out += intPart;
  if (!frac.empty()) {
    out.push_back(sep);
    out += frac;
  }
  return out;
}

// Scientific with sig significant digits: d.ddd E sign at least 3 digits.
std::string ExponentText(double x, int sig, char sep) {
  const SciDigits d = ToSci(std::fabs(x), sig);
  std::string out;
  if (std::signbit(x) && x != 0.0) out.push_back('-');
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back(sep);
    out.append(d.digits, 1, std::string::npos);
  }
  out.push_back('E');
  out.push_back(d.exp < 0 ? '-' : '+');
  std::string e = std::to_string(d.exp < 0 ? -d.exp : d.exp);
  if (e.size() < 3) e.insert(0, 3 - e.size(), '0');
  return out + e;
}

// General format with sig significant digits.
std::string GeneralText(double x, int sig, char sep) {
  if (!std::isfinite(x)) return SpecialText(x);
  if (x == 0.0) return "0";
  SciDigits d = ToSci(std::fabs(x), sig);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string out;
  if (x < 0) out.push_back('-');
  const int ndig = static_cast<int>(d.digits.size());
  if (d.exp + 1 <= sig && d.exp >= -4) {
    if (d.exp >= 0) {
      // integer part: exp + 1 digits (padded with zeros), then the rest
      const int intLen = d.exp + 1;
      for (int i = 0; i < intLen; ++i) out.push_back(i < ndig ? d.digits[i] : '0');
      if (ndig > intLen) {
        out.push_back(sep);
        out.append(d.digits, intLen, std::string::npos);
      }
    } else {
      out.push_back('0');
      out.push_back(sep);
      out.append(static_cast<size_t>(-d.exp - 1), '0');
      out += d.digits;
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (ndig > 1) {
    out.push_back(sep);
    out.append(d.digits, 1, std::string::npos);
  }
  out.push_back('E');
  if (d.exp < 0) out.push_back('-');
  out += std::to_string(d.exp < 0 ? -d.exp : d.exp);
  return out;
}

std::string IntDigits(uint64_t v, int minDigits) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (static_cast<int>(s.size()) < minDigits) s.insert(0, minDigits - s.size(), '0');
  return s;
}

std::string HexDigits(uint64_t v, int minDigits) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  if (static_cast<int>(s.size()) < minDigits) s.insert(0, minDigits - s.size(), '0');
  return s;
}

}  // namespace

std::string FloatToStrG(double X, char sep) { return GeneralText(X, 15, sep); }

// ---- The formatter --------------------------------------------------------------

std::string FmtArgs(char sep, std::string_view fmt, const FmtArg* args, size_t count) {
  std::string out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;  // next argument
  const size_t n = fmt.size();
  size_t i = 0;
  while (i < n) {
    const char ch = fmt[i];
    if (ch != '%') {
      out.push_back(ch);
      ++i;
      continue;
    }
    const size_t specStart = i;
    size_t j = i + 1;
    if (j < n && fmt[j] == '%') {
      out.push_back('%');
      i = j + 1;
      continue;
    }
    size_t argNo = next;
    bool ok = true;

    // Reads a number or "*" (from the arguments); kNone when there is none.
    constexpr int kNone = std::numeric_limits<int>::min();
    auto readNumber = [&](int& value) -> bool {
      value = kNone;
      if (j < n && fmt[j] == '*') {
        ++j;
        if (argNo >= count) return false;
        const int64_t v = args[argNo++].AsInt();
        value = static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000));
        return true;
      }
      if (j < n && fmt[j] >= '0' && fmt[j] <= '9') {
        int64_t v = 0;
        while (j < n && fmt[j] >= '0' && fmt[j] <= '9') {
          v = std::min<int64_t>(v * 10 + (fmt[j] - '0'), 1000000);
          ++j;
        }
        value = static_cast<int>(v);
      }
      return true;
    };

    bool left = false;
    int width = kNone, prec = kNone;
    // [index ":"]
    {
      const size_t save = j;
      const size_t saveArg = argNo;
      int idx = -1;
      if (!readNumber(idx)) ok = false;
      if (ok && idx >= 0 && j < n && fmt[j] == ':') {
        ++j;
        argNo = static_cast<size_t>(idx);
      } else {
        j = save;
        argNo = saveArg;
      }
    }
    if (ok && j < n && fmt[j] == '-') {
      left = true;
      ++j;
    }
    if (ok && !readNumber(width)) ok = false;
    if (ok && j < n && fmt[j] == '.') {
      ++j;
      if (!readNumber(prec)) ok = false;
      if (ok && prec < 0) prec = 0;  // "%.d": precision 0
    }
    if (width == kNone) {
      width = 0;
    } else if (width < 0) {
      left = true;  // a negative "*" width left-justifies
      width = -width;
    }
    if (!ok || j >= n || argNo >= count) {
      // no such argument or an incomplete specifier: copy as it stands
      out.push_back('%');
      i = specStart + 1;
      continue;
    }
    const char type = static_cast<char>(fmt[j] >= 'a' && fmt[j] <= 'z' ? fmt[j] - 32 : fmt[j]);
    const FmtArg& a = args[argNo];
    std::string text;
    switch (type) {
      case 'D': {
        const int64_t v = a.AsInt();
        const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        text = (v < 0 ? "-" : "") + IntDigits(mag, prec);
        break;
      }
      case 'U':
        text = IntDigits(a.AsUnsigned(), prec);
        break;
      case 'X':
        text = HexDigits(a.AsUnsigned(), prec);
        break;
      case 'S': {
        text = a.AsText();
        if (prec >= 0 && static_cast<size_t>(prec) < text.size()) text.resize(prec);
        break;
      }
      case 'F':
      case 'N': {
        const double x = a.AsReal();
        const int d = std::clamp(prec < 0 ? 2 : prec, 0, 18);
        if (!std::isfinite(x))
          text = SpecialText(x);
        else if (std::fabs(x) >= 1e18)
          text = GeneralText(x, 15, sep);
        else
          text = FixedText(x, d, sep, type == 'N' ? (sep == ',' ? '.' : ',') : 0);
        break;
      }
      case 'E': {
        const double x = a.AsReal();
        const int p = std::clamp(prec < 0 ? 15 : prec, 1, 18);
        text = std::isfinite(x) ? ExponentText(x, p, sep) : SpecialText(x);
        break;
      }
      case 'G': {
        const double x = a.AsReal();
        const int p = std::clamp(prec < 0 ? 15 : prec, 1, 18);
        text = GeneralText(x, p, sep);
        break;
      }
      default:
        out.push_back('%');
        i = specStart + 1;
        continue;
    }
    next = argNo + 1;
    if (static_cast<int>(text.size()) < width) {
      const std::string pad(width - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
    i = j + 1;
  }
  return out;
}

std::string FmtSep(char sep, std::string_view fmt, std::initializer_list<FmtArg> args) {
  return FmtArgs(sep, fmt, args.begin(), args.size());
}

std::string Fmt(std::string_view fmt, std::initializer_list<FmtArg> args) {
  return FmtArgs('.', fmt, args.begin(), args.size());
}
