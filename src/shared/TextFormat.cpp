#include "shared/TextFormat.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "shared/Format.h"
#include "shared/Numeric.h"

// ---- General text helpers --------------------------------------------------------

std::string TrimLeft(const std::string& S) {
  size_t b = 0;
  while (b < S.size() && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  return S.substr(b);
}

std::string TrimRight(const std::string& S) {
  size_t e = S.size();
  while (e > 0 && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(0, e);
}

std::string Trim(const std::string& S) { return TrimLeft(TrimRight(S)); }

std::string UpperCase(const std::string& S) {
  std::string r = S;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerCase(const std::string& S) {
  std::string r = S;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool TryStrToInt(const std::string& S, int32_t& Value) {
  const std::string t = Trim(S);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t v = 0;
  const char* first = t.data() + i;
  const char* last = t.data() + t.size();
  auto r = std::from_chars(first, last, v, base);
  if (r.ec != std::errc() || r.ptr != last) return false;
  if (base == 16) {
    // hexadecimal texts give the 32-bit pattern ("$FFFFFFFF" is -1)
    if (v > 0xFFFFFFFFull) return false;
    int32_t x = static_cast<int32_t>(static_cast<uint32_t>(v));
    Value = neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x;
    return true;
  }
  if (neg) {
    if (v > 2147483648ull) return false;
    Value = static_cast<int32_t>(-static_cast<int64_t>(v));
  } else {
    if (v > 2147483647ull) return false;
    Value = static_cast<int32_t>(v);
  }
  return true;
}

bool TryStrToFloat(std::string_view S, double& Value) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  const std::string_view t = S.substr(b, e - b);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  // grammar check: digits [. digits] [E [sign] digits], at least one mantissa digit
  const size_t start = i;
  size_t mant = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mant;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mant;
  }
  if (mant == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t ed = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != t.size()) return false;
  std::string_view body = t.substr(start);
  std::string padded;
  if (body[0] == '.') {
    padded = "0";
    padded += body;
    body = padded;
  }
  double v = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    // underflow to zero is a valid tiny number; overflow is not a number
    if (r.ec == std::errc::result_out_of_range && r.ptr == body.data() + body.size()) {
      const size_t ex = body.find_first_of("eE");
      if (ex != std::string_view::npos && body.find('-', ex) != std::string_view::npos) {
        Value = neg ? -0.0 : 0.0;
        return true;
      }
    }
    return false;
  }
  if (!std::isfinite(v)) return false;
  Value = neg ? -v : v;
  return true;
}

int32_t StrToIntDef(const std::string& S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

double StrToFloatDef(const std::string& S, double Default) {
  double v;
  return TryStrToFloat(S, v) ? v : Default;
}

// ---- Real numbers -------------------------------------------------------------------

namespace {

// Exponent notation with Decimals digits after the point and a four-digit
// signed exponent ("-1.235E+0004").
std::string ExponentField(int32_t Decimals, double X) {
  const int d = ClampInt(0, Decimals, 17);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, X, std::chars_format::scientific, d);
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;  // NaN or infinity
  std::string mant = s.substr(0, e);
  const char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  while (digits.size() < 4) digits.insert(0, "0");
  return mant + "E" + sign + digits;
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E';
}

}  // namespace

std::string TidyRealText(const std::string& Text, int32_t ExpDigits, bool Compact) {
  if (Text.empty()) return "0";
  std::string t = UpperCase(Text);
  size_t b = 0, e = t.size();
  while (b < e && !IsNumberChar(t[b])) ++b;
  while (e > b && !IsNumberChar(t[e - 1])) --e;
  t = t.substr(b, e - b);

  std::string sign;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    sign = t.substr(0, 1);
    t.erase(0, 1);
  }
  std::string intPart, frac, expSign, exp;
  bool hasExp = false;
  const size_t ePos = t.find('E');
  std::string mant = t;
  if (ePos != std::string::npos) {
    hasExp = true;
    mant = t.substr(0, ePos);
    exp = t.substr(ePos + 1);
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
      expSign = exp.substr(0, 1);
      exp.erase(0, 1);
    }
  }
  const size_t dot = mant.find('.');
  if (dot != std::string::npos) {
    intPart = mant.substr(0, dot);
    frac = mant.substr(dot + 1);
  } else {
    intPart = mant;
  }

  size_t z = 0;
  while (z < intPart.size() && intPart[z] == '0') ++z;
  intPart.erase(0, z);
  if (intPart.empty() && Compact) intPart = "0";
  while (!frac.empty() && frac.back() == '0') frac.pop_back();

  z = 0;
  while (z + 1 < exp.size() && exp[z] == '0') ++z;
  exp.erase(0, z);
  const int32_t width = std::min<int32_t>(ExpDigits, 4);
  while (static_cast<int32_t>(exp.size()) < width) exp.insert(0, "0");

  if (frac.empty() && (intPart.empty() || intPart == "0")) return "0";
  std::string r = sign + intPart;
  if (!frac.empty()) r += "." + frac;
  if (hasExp) r += "E" + expSign + exp;
  return r;
}

std::string RealToStr(int32_t Decimals, bool Compact, double X) {
  if (X == 0.0) return "0";
  const double d = std::fabs(X);
  std::string text;
  if ((d >= 0.0996 && d <= 9999.9994) || !Compact) {
    const int32_t lg = TruncLimited(ClampReal(-32000.0, std::log(d) / Ln10, 32000.0), 32000.0);
    // at least no decimals: large values never ask for a negative count
    const int32_t h = std::max<int32_t>(0, std::min<int32_t>(Decimals, 9 - lg));
    text = Fmt("%.*f", {h, X});
  } else {
    text = ExponentField(Decimals, X);
  }
  return TidyRealText(text, 0, Compact);
}

std::string RealToStr3(double X) { return RealToStr(3, true, X); }
std::string RealToStr5(double X) { return RealToStr(5, true, X); }
std::string RealToStrE(double X) { return TidyRealText(FloatToStrG(X), 1, true); }

std::string AutoRealToStr(double X) {
  const double a = std::fabs(X);
  if (a < 1) return RealToStr3(X * 1000) + " mm";
  if (a < 1000) return RealToStr3(X) + " m";
  return RealToStr3(X / 1000) + " km";
}

std::string RealToStrOo(double X) {
  const double a = std::fabs(X);
  if (a >= 1e16) return "+oo";
  if (a <= 1e-16) return "-oo";
  return Fmt("%7.2f", {PowToDb(X)});
}

std::string DbToStrOo(double Db) {
  if (Db <= -160) return "-oo";
  return Fmt("%7.2f", {Db});
}

std::string RealToStr72(double X) {
  if (X < 9999) return Fmt("%7.2f", {X});
  return "+oo";
}

std::string HzToMHzStr(double Hz) { return Fmt("%.3f", {Hz / 1e6}); }

std::string RealWithSuffixText(double X) {
  double mult;
  char letter;
  EngScale(X, mult, letter);
  std::string s = RealToStr(6, true, X / mult);
  if (letter != ' ') s.push_back(letter);
  return s;
}

// ---- Frequencies and times --------------------------------------------------------

namespace {

// Inserts a point before the last `shift` digits, then removes trailing zeros
// (never the first character) and a trailing point.
std::string PointBefore(const std::string& digits, size_t shift) {
  if (shift == 0) return digits;
  std::string s = digits;
  s.insert(s.size() - shift, ".");
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.size() > 1 && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

void SplitFreqUnit(std::string& Digits, std::string& UnitText) {
  std::string sign;
  std::string d = Digits;
  if (!d.empty() && d[0] == '-') {
    sign = "-";
    d.erase(0, 1);
  }
  const size_t L = d.size();
  size_t shift;
  if (L <= 3) {
    UnitText = "Hz";
    shift = 0;
  } else if (L <= 6) {
    UnitText = "kHz";
    shift = 3;
  } else if (L <= 9) {
    UnitText = "MHz";
    shift = 6;
  } else {
    UnitText = "GHz";
    shift = 9;
  }
  Digits = sign + PointBefore(d, shift);
}

std::string FreqIntToText(int64_t Value, bool SpaceBeforeUnit) {
  std::string digits = IntToText(Value), unit;
  SplitFreqUnit(digits, unit);
  return digits + (SpaceBeforeUnit ? " " : "") + unit;
}

std::string FreqToTextUnit(int64_t Value, bool SpaceBeforeUnit) {
  std::string digits = IntToText(Value), unit;
  if (digits != "0") digits += "0";
  SplitFreqUnit(digits, unit);
  return digits + (SpaceBeforeUnit ? " " : "") + unit;
}

std::string UsToText(int64_t Us) {
  std::string d = IntToText(Us);
  std::string sign;
  if (!d.empty() && d[0] == '-') {
    sign = "-";
    d.erase(0, 1);
  }
  const size_t L = d.size();
  if (L < 4) return sign + d + " us";
  if (L <= 6) return sign + PointBefore(d, 3) + " ms";
  return sign + PointBefore(d, 6) + " s";
}

void SplitTimeUnit(double Us, int32_t Digits, std::string& Num, int32_t& UnitIndex,
                   std::string& UnitText) {
  const double a = std::fabs(Us);
  double scale;
  if (a < 1000) {
    UnitText = "us";
    UnitIndex = 0;
    scale = 1;
  } else if (a < 1e6) {
    UnitText = "ms";
    UnitIndex = 1;
    scale = 1000;
  } else {
    UnitText = "s";
    UnitIndex = 2;
    scale = 1e6;
  }
  Num = FloatToStrG(RoundSignificant(ClampInt(1, Digits, 16), 0, Us / scale));
}

std::string TimeToText(double Us, int32_t Digits) {
  std::string num, unit;
  int32_t idx;
  SplitTimeUnit(Us, Digits, num, idx, unit);
  return Fmt("%s %s", {num, unit});
}

// ---- Dates and stamps ---------------------------------------------------------------

TDateTimeParts NowDateTime() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  TDateTimeParts p;
  p.Year = tm.tm_year + 1900;
  p.Month = tm.tm_mon + 1;
  p.Day = tm.tm_mday;
  p.Hour = tm.tm_hour;
  p.Minute = tm.tm_min;
  p.Second = tm.tm_sec;
  return p;
}

namespace {
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* MonthName(int32_t Month) { return kMonths[ClampInt(1, Month, 12) - 1]; }
}  // namespace

void DateTimeText(int32_t Style, std::string& S, const TDateTimeParts& DT) {
  switch (Style) {
    case 0:
      S = Fmt("%2.2d-%s-%4.4d %2.2d:%2.2d:%2.2d",
              {DT.Day, MonthName(DT.Month), DT.Year, DT.Hour, DT.Minute, DT.Second});
      break;
    case 1:
      S = Fmt("%2.2d.%2.2d.%4.4d %2.2d:%2.2d:%2.2d",
              {DT.Day, DT.Month, DT.Year, DT.Hour, DT.Minute, DT.Second});
      break;
    case 2:
      S = Fmt("%2.2d-%s-%4.4d %2.2d:%2.2d",
              {DT.Day, MonthName(DT.Month), DT.Year, DT.Hour, DT.Minute});
      break;
    default:
      break;
  }
}

std::string DateTimeFileSuffix(bool WithSeconds, const TDateTimeParts& DT) {
  const std::string year = Fmt("%4.4d", {DT.Year});
  const std::string yy = year.size() >= 4 ? year.substr(2, 2) : year;
  if (WithSeconds)
    return Fmt("_%s%.2d%.2d_%.2d%.2d%.2d", {yy, DT.Month, DT.Day, DT.Hour, DT.Minute, DT.Second});
  return Fmt("_%s%.2d%.2d_%.2d%.2d", {yy, DT.Month, DT.Day, DT.Hour, DT.Minute});
}

// ---- Bits and text helpers ------------------------------------------------------------

namespace {
std::string BinaryText(uint32_t v) {
  std::string s;
  while (v != 0) {
    s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
    v >>= 1;
  }
  const size_t w = s.empty() ? 8 : (s.size() + 7) / 8 * 8;
  s.insert(0, w - s.size(), '0');
  return s;
}
}  // namespace

std::string WordToBin(uint16_t W) { return BinaryText(W); }
std::string IntToBin(int32_t V) { return BinaryText(static_cast<uint32_t>(V)); }

int32_t BinStrToInt(const std::string& Text, int32_t& Err) {
  const std::string t = RemoveBlanks(Text);
  if (t.empty()) {
    Err = 2;
    return 0;
  }
  if (t.size() >= 9) {
    Err = 3;
    return 0;
  }
  int32_t v = 0;
  for (char c : t) {
    if (c != '0' && c != '1') {
      Err = 1;
      return static_cast<unsigned char>(c);
    }
    v = v * 2 + (c - '0');
  }
  Err = 0;
  return v;
}

std::string BoolToTF(bool B) { return B ? "T" : "F"; }

bool TextIsTrue(const std::string& Text) {
  if (Text.empty()) return false;
  const char c = UpperCase(Text.substr(0, 1))[0];
  return c == '1' || c == 'T' || c == 'Y';
}

std::string IntToText(int64_t V) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, V);
  return std::string(buf, r.ptr);
}

std::string BytesToText(const uint8_t* Data, int32_t Len) {
  if (Len <= 0 || Data == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(Data), static_cast<size_t>(Len));
}

int32_t ByteSum(const uint8_t* Data, int32_t Len) {
  if (Len <= 0 || Data == nullptr) return 0;
  int32_t s = 0;
  for (int32_t i = 0; i < Len; ++i) s += Data[i];
  return s;
}

std::string PadText(const std::string& S, int32_t Width, char Ch, bool AtLeft) {
  if (Width <= 0 || S.size() >= static_cast<size_t>(Width)) return S;
  const std::string pad(static_cast<size_t>(Width) - S.size(), Ch);
  return AtLeft ? pad + S : S + pad;
}

std::string GroupDigits(const std::string& Text, int32_t GroupSize) {
  if (GroupSize <= 0) return Text;
  std::string r;
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % static_cast<size_t>(GroupSize) == 0) r.push_back(' ');
    r.push_back(Text[i]);
  }
  return r;
}

std::string RemoveBlanks(const std::string& Text) {
  std::string r;
  for (char c : Text)
    if (c != ' ') r.push_back(c);
  return r;
}

void AppendLine(const std::string& Text, std::string& S) {
  if (Text.empty()) return;
  if (S.empty())
    S = Text;
  else
    S += "\n\r" + Text;
}

// ---- Setup-line parsing -----------------------------------------------------------------

void SplitAtChar(std::string& Line, char Ch, std::string& Word) {
  Line = Trim(Line);
  size_t pos;
  if (Ch == ' ' || Ch == '\t')
    pos = Line.find_first_of(" \t");
  else
    pos = Line.find(Ch);
  if (pos == std::string::npos) {
    Word = Line;
    Line.clear();
    return;
  }
  Word = Line.substr(0, pos);
  Line = Trim(Line.substr(pos + 1));
}

void SplitFirstWord(std::string& Line, std::string& Word) { SplitAtChar(Line, ' ', Word); }

void ParseKeyValue(std::string& Line, std::string& Key) {
  const size_t eq = Line.find('=');
  if (eq == std::string::npos) return;
  Key += Line.substr(0, eq);
  std::string rest = Line.substr(eq + 1);
  const size_t sc = rest.find(';');
  if (sc != std::string::npos) rest.erase(sc);
  Line = Trim(rest);
}

bool TakeIntAfterKey(std::string& S, const std::string& Key, int32_t& Value, int32_t Max,
                     int32_t Min) {
  S.erase(0, std::min(Key.size(), S.size()));
  int32_t v;
  if (!TryStrToInt(S, v) || v < Min || v > Max) return false;
  Value = v;
  return true;
}

bool TakeIntsAfterKey(std::string& S, const std::string& Key, int32_t& A, int32_t MaxB,
                      int32_t MinB, int32_t MaxA, int32_t MinA, int32_t& B) {
  S.erase(0, std::min(Key.size(), S.size()));
  if (S.size() < 3) return false;
  const size_t u = S.find('_');
  if (u == std::string::npos) return false;
  int32_t a, b;
  if (!TryStrToInt(S.substr(0, u), a) || a < MinA || a > MaxA) return false;
  if (!TryStrToInt(S.substr(u + 1), b) || b < MinB || b > MaxB) return false;
  A = a;
  B = b;
  return true;
}

int32_t ReadIntCheckedStr(const std::string& Text, int32_t Default, int32_t Min,
                          int32_t ClampMode, int32_t Max) {
  const int32_t def = ClampInt(Min, Default, Max);
  int32_t v;
  if (!TryStrToInt(Trim(Text), v)) return def;
  if (v < Min) return ClampMode == 1 ? Min : def;
  if (v > Max) return ClampMode == 1 ? Max : def;
  return v;
}

namespace {
std::string CommaToPoint(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}
}  // namespace

double ReadRealCheckedStr(const std::string& Text, int32_t ClampMode, int32_t& Status,
                          double Max, double Min, double Default) {
  double v;
  if (!TryStrToFloat(CommaToPoint(Trim(Text)), v)) {
    Status = 1;
    return Default;
  }
  if (v < Min) {
    Status = 2;
    return ClampMode == 1 ? Min : Default;
  }
  if (v > Max) {
    Status = 3;
    return ClampMode == 1 ? Max : Default;
  }
  Status = 0;
  return v;
}

bool EditToIntInRange(std::string& editText, const std::string& Name, int32_t Min,
                      std::string& Msg, int32_t& Value, int32_t Default, int32_t Max) {
  const std::string former = editText;
  double v;
  bool bad;
  if (!TryStrToFloat(CommaToPoint(former), v)) {
    bad = true;
    Value = Default;
  } else {
    bad = v < Min || v > Max;
    Value = RoundLimited(ClampReal(Min, v, Max), 2147483647.0);
  }
  editText = IntToText(Value);
  if (bad) AppendLine(Fmt(" - %s (%s)", {Name, former}), Msg);
  return bad;
}

bool EditWithUnitToInt(std::string& editText, const std::string& Name, int32_t& unitIndex,
                       std::string& Msg, int32_t& Value, int32_t Digits, int32_t Default,
                       int32_t Min, int32_t Max) {
  const std::string former = editText;
  double v;
  bool bad;
  if (!TryStrToFloat(CommaToPoint(former), v)) {
    bad = true;
    Value = Default;
  } else {
    if (unitIndex == 1)
      v *= 1000.0;
    else if (unitIndex == 2)
      v *= 1e6;
    bad = v < Min || v > Max;
    Value = RoundLimited(ClampReal(Min, v, Max), 2147483647.0);
  }
  std::string num, unit;
  int32_t idx = 0;
  SplitTimeUnit(Value, Digits, num, idx, unit);
  editText = num;
  unitIndex = idx;
  if (bad) AppendLine(Fmt(" - %s (%s)", {Name, former}), Msg);
  return bad;
}
