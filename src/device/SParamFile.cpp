/*
 * Turns the text of a two-port S-parameter file into a frequency list and one S-matrix per row.
 * ReadSParamText splits the text into lines and walks them once, keeping its state (comment block
 * open, header seen, rows counted, table confirmed) in local variables. ParseHeader records in
 * THeader where each parameter's two numbers stand, and ParamValue uses that map to turn the
 * numbers of a row into complex values. A header must come before the data, and an END line after
 * at least one row confirms the table. Every refusal empties both outputs and returns a message
 * text instead.
 */
#include "device/SParamFile.h"

#include <array>
#include <cmath>
#include <string_view>

#include "shared/TextFormat.h"

namespace {

constexpr const char* kConsultHelp = "Consult Help for correct file structure.";
// A line quoted in a message is cut to this many characters.
constexpr size_t kShownLineMax = 200;

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as blanks,
// which would split words at accented letters.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Next word of s from pos (words end at blanks, tabs and other control
// characters); empty at the end.
std::string_view NextWord(std::string_view s, size_t& pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  const size_t b = pos;
  while (pos < s.size() && !IsBlank(s[pos])) ++pos;
  return s.substr(b, pos - b);
}

// The prefix must be given in capitals, because only s is raised. Only the letters a to z are
// converted, so the result does not depend on the locale.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The line as a message shows it: tabs and other control characters as
// blanks, cut when very long.
std::string ShownLine(std::string_view line) {
  const bool cut = line.size() > kShownLineMax;
  std::string s(line.substr(0, kShownLineMax));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  if (cut) s += "...";
  return s;
}

// Column kinds of a header word ("S11.RE" and so on).
enum class TColKind { Re, Im, Log, Mag, Swr, Deg, Rad };

// The length test makes this a whole-word match: "re" is accepted and "REX" is not. On failure
// kind keeps its former value.
bool ParseColKind(std::string_view text, TColKind& kind) {
  static constexpr std::array<std::pair<std::string_view, TColKind>, 7> kKinds{{
      {"RE", TColKind::Re},
      {"IM", TColKind::Im},
      {"LOG", TColKind::Log},
      {"MAG", TColKind::Mag},
      {"SWR", TColKind::Swr},
      {"DEG", TColKind::Deg},
      {"RAD", TColKind::Rad},
  }};
  for (const auto& [name, k] : kKinds)
    if (text.size() == name.size() && StartsWithNoCase(text, name)) {
      kind = k;
      return true;
    }
  return false;
}

// Index 0..3 of the parameter number 11, 12, 21, 22; -1 for another.
int ParamIndex(std::string_view num) {
  if (num == "11") return 0;
  if (num == "12") return 1;
  if (num == "21") return 2;
  if (num == "22") return 3;
  return -1;
}

bool IsMagnitude(TColKind k) {
  return k == TColKind::Log || k == TColKind::Mag || k == TColKind::Swr;
}
bool IsAngle(TColKind k) { return k == TColKind::Deg || k == TColKind::Rad; }

// Where one parameter's two numbers stand in a data row.
struct TParamCols {
  // ParseHeader accepts a parameter only with 0 or 2 here; 0 means it is absent from the file and
  // the two positions below have no meaning.
  int count = 0;   // columns named for it
  int first = 0;   // the real part or the magnitude
  int second = 0;  // the imaginary part or the angle
  TColKind firstKind = TColKind::Re;
  TColKind secondKind = TColKind::Im;
  bool polar = false;
};

struct THeader {
  // Multiplier that brings the frequency of a row to Hz, for instance 1e6 for MHZ.
  double factor = 1.0;
  int columns = 0;  // numbers in a row, the frequency included
  std::array<TParamCols, 4> params{};
};

std::string HeaderError(size_t lineNo, std::string_view line, const std::string& detail) {
  std::string s = "Incorrect or insufficient header in Line " + std::to_string(lineNo) + ":" +
                  "\r\n" + "    " + ShownLine(line);
  if (!detail.empty()) s += "\r\n    " + detail;
  return s + "\r\n\r\n" + kConsultHelp + "\r\n\r\n" + "Procedure aborted.";
}

// A row-level refusal: heading, the line, an explanation.
std::string RowError(const std::string& heading, size_t lineNo, std::string_view line,
                     const std::string& why) {
  return heading + " in Line " + std::to_string(lineNo) + ":" + "\r\n" +
         "   Line = " + ShownLine(line) + "\r\n" + why + "\r\n\r\n" + "Record analysis aborted.";
}

// Parses the header (the trimmed line, starting with "#"). Returns "" or the
// error box text.
std::string ParseHeader(std::string_view line, size_t lineNo, THeader& h) {
  // A file may hold more than one header, so nothing of an earlier one may remain in the map.
  h = THeader{};
  std::string_view rest = line.substr(1);
  size_t pos = 0;
  const std::string_view unit = NextWord(rest, pos);
  if (unit.empty()) return HeaderError(lineNo, line, "");
  const std::string u = UpperCase(std::string(unit));
  if (u == "HZ")
    h.factor = 1;
  else if (u == "KHZ")
    h.factor = 1e3;
  else if (u == "MHZ")
    h.factor = 1e6;
  else if (u == "GHZ")
    h.factor = 1e9;
  else
    return HeaderError(lineNo, line, "");
  int col = 0;
  for (std::string_view w = NextWord(rest, pos); !w.empty(); w = NextWord(rest, pos)) {
    ++col;
    // The limit includes the frequency, so 13 named columns pass and the 14th is refused. This
    // also keeps every stored position inside the value array of ReadSParamText.
    if (col >= kSParamMaxColumns)
      return HeaderError(lineNo, line,
                         "More than " + std::to_string(kSParamMaxColumns - 1) + " columns");
    TColKind kind{};
    // In "S11.RE" characters 1 and 2 give "11" and the text from character 4 gives "RE". The
    // length test comes first because substr throws when its start lies beyond the end of the
    // word.
    const int p = w.size() >= 5 ? ParamIndex(w.substr(1, 2)) : -1;
    if (p < 0 || !ParseColKind(w.substr(4), kind))
      return HeaderError(lineNo, line, "Unknown column: " + std::string(w));
    TParamCols& pc = h.params[p];
    // The first column met goes to first and a later one to second, whatever their kinds; the loop
    // after this one puts them in order. A third column overwrites second, but its count of 3 is
    // refused there.
    if (pc.count == 0) {
      pc.first = col;
      pc.firstKind = kind;
    } else {
      pc.second = col;
      pc.secondKind = kind;
    }
    ++pc.count;
  }
  h.columns = col + 1;
  // Every parameter named has its two columns as a pair, with the real part or
  // the magnitude first.
  for (TParamCols& pc : h.params) {
    if (pc.count == 0) continue;
    if (pc.count != 2) return HeaderError(lineNo, line, "");
    const TColKind a = pc.firstKind, b = pc.secondKind;
    // Only rectangular or polar pairs pass, so RE with DEG, or RE twice, is refused. With "S11.DEG
    // S11.MAG" as the first two columns, first = 1 and second = 2 are swapped to 2 and 1, so
    // ParamValue can rely on the magnitude being in first.
    if ((a == TColKind::Re && b == TColKind::Im) || (IsMagnitude(a) && IsAngle(b))) {
      pc.polar = IsMagnitude(a);
    } else if ((a == TColKind::Im && b == TColKind::Re) || (IsAngle(a) && IsMagnitude(b))) {
      std::swap(pc.first, pc.second);
      std::swap(pc.firstKind, pc.secondKind);
      pc.polar = IsMagnitude(pc.firstKind);
    } else {
      return HeaderError(lineNo, line, "");
    }
  }
  // Both reflections are required but one transmission is enough, since ReadSParamText fills in
  // the other from it.
  if (h.params[0].count == 0 || h.params[3].count == 0 ||
      (h.params[1].count == 0 && h.params[2].count == 0))
    return HeaderError(lineNo, line, "");
  return "";
}

// Needs the order set up by ParseHeader. A LOG value is in decibels, so -20 gives the magnitude
// 0.1; an SWR of 3 gives (3 - 1) / (3 + 1) = 0.5.
complex ParamValue(const TParamCols& pc, const double* v) {
  const double x = v[pc.first], y = v[pc.second];
  if (!pc.polar) return {x, y};
  double mag = x;
  if (pc.firstKind == TColKind::Log) {
    mag = std::pow(10.0, x / 20.0);
  } else if (pc.firstKind == TColKind::Swr) {
    // A standing wave ratio under 1 would give a negative magnitude; it is taken as 1, which gives
    // 0.
    const double s = x < 1 ? 1 : x;
    mag = (s - 1) / (s + 1);
  }
  double deg = y;
  // PolarDegToComplex takes degrees, so radians are converted first.
  if (pc.secondKind == TColKind::Rad) deg = y * 180.0 / 3.14159265358979323846;
  return PolarDegToComplex({mag, deg});
}

bool IsFinite(const complex& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// Splits the text into lines as a string list does: CR LF, LF or CR end a
// line; a last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = b;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    lines.push_back(text.substr(b, e - b));
    if (e < text.size() && text[e] == '\r') ++e;
    if (e < text.size() && text[e] == '\n') ++e;
    b = e;
  }
  return lines;
}

}  // namespace

TSParamReadResult ReadSParamText(const char* Data, size_t Len, TArrD& ff, TArrS& SS) {
  TSParamReadResult r;
  ff.clear();
  SS.clear();
  // The single way out for errors: rows already stored and an INFO text already read are dropped,
  // so the caller never gets part of a table.
  auto refuse = [&](std::string text) {
    ff.clear();
    SS.clear();
    r.Loaded = false;
    r.Info.clear();
    r.ErrorText = std::move(text);
    return r;
  };

  const std::vector<std::string_view> lines =
      SplitLines(std::string_view(Data ? Data : "", Data ? Len : 0));
  if (lines.size() < 2)
    return refuse("Less than 2 lines in source file: Nlines=" + std::to_string(lines.size()) +
                  "\r\n" + kConsultHelp + "\r\n\r\n" + "Input file analysis aborted.");

  THeader header;
  bool haveHeader = false, loaded = false, inComment = false;
  size_t rows = 0;  // data rows since the header
  std::array<double, kSParamMaxColumns> v{};
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = TrimView(lines[n]);
    if (inComment) {
      // The whole closing line belongs to the comment, including what follows the "}".
      if (line.find('}') != std::string_view::npos) inComment = false;
      continue;
    }
    if (line.empty() || line[0] == '!') continue;
    if (line[0] == '{') {
      // A block opened here ends on the first line holding "}" (this one too).
      inComment = line.find('}', 1) == std::string_view::npos;
      continue;
    }
    if (line[0] == '#') {
      if (std::string err = ParseHeader(line, n, header); !err.empty()) return refuse(err);
      haveHeader = true;
      // A new header starts the table again, so of several tables the last one counts, and it
      // needs its own END even if an earlier table had one.
      loaded = false;
      rows = 0;
      ff.clear();
      SS.clear();
      continue;
    }
    if (line[0] == '*') {
      // The line starts with "*", so eq is at least 1 and eq - 1 cannot wrap. Other keys and lines
      // without "=" are skipped; of several INFO lines the last wins.
      const size_t eq = line.find('=');
      if (eq != std::string_view::npos &&
          UpperCase(std::string(TrimView(line.substr(1, eq - 1)))) == "INFO")
        r.Info = std::string(TrimView(line.substr(eq + 1)));
      continue;
    }
    if (StartsWithNoCase(line, "END")) {
      // An END that comes before any row confirms nothing, so a header followed directly by END is
      // still refused.
      if (rows > 0) loaded = true;
      continue;
    }
    if (!haveHeader)
      return refuse(RowError("Data before the header", n, line,
                             "The header line starting with \"#\" must come before the data.\r\n"
                             "  - Consult Help for correct file structure."));
    // A data row: numbers up to the first word that is not one.
    int count = 0;
    size_t pos = 0;
    for (std::string_view w = NextWord(line, pos); !w.empty(); w = NextWord(line, pos)) {
      double x = 0;
      if (!TryStrToFloat(w, x)) break;
      // Surplus numbers are counted but not stored, which keeps the array in bounds while the
      // message below still gives the true count.
      if (count < kSParamMaxColumns) v[count] = x;
      ++count;
    }
    // An equal count means that every element of v the header refers to was written by this row,
    // so no value of an earlier row is reused. A decimal comma normally shows up here, as the word
    // is no number and ends the count early.
    if (count != header.columns)
      return refuse(
          "Conflict between column count obtained from header and data count in Line " +
          std::to_string(n) + ":" + "\r\n" + "   Header count = " + std::to_string(header.columns) +
          "\r\n" + "   Data count = " + std::to_string(count) + "\r\n" +
          "   Line = " + ShownLine(line) + "\r\n" +
          "May be due to incorrect file structure or incorrect decimal separator." + "\r\n" +
          "  - Decimal separator must be POINT not comma for file analysis." + "\r\n" +
          "  - Consult Help for correct file structure." + "\r\n\r\n" + "Record analysis aborted.");
    const double f = v[0] * header.factor;
    TSmatrix s{};
    for (int p = 0; p < 4; ++p)
      if (header.params[p].count > 0) s[p] = ParamValue(header.params[p], v.data());
    // With one transmission missing the device is treated as reciprocal, S12 = S21. At most one of
    // these two lines acts, because ParseHeader refused a header with neither.
    if (header.params[1].count == 0) s[1] = s[2];
    if (header.params[2].count == 0) s[2] = s[1];
    // The products can overflow even when all four parameters are finite, so the determinant is
    // checked as well.
    const complex det = ComplexSub(ComplexMul(s[1], s[2]), ComplexMul(s[0], s[3]));
    if (!std::isfinite(f) || !IsFinite(s[0]) || !IsFinite(s[1]) || !IsFinite(s[2]) ||
        !IsFinite(s[3]) || !IsFinite(det))
      return refuse(RowError("Number out of range", n, line,
                             "Frequency and S-parameters must be finite numbers."));
    // Equal neighbouring frequencies are accepted; only a step down is refused.
    if (!ff.empty() && f < ff.back())
      return refuse(RowError("Frequency lower than in the row before", n, line,
                             "Frequencies must ascend from row to row."));
    ff.push_back(f);
    SS.push_back(s);
    ++rows;
  }
  if (!loaded)
    return refuse(std::string("No valid data found or END statement missing.\r\n") + kConsultHelp);
  r.Loaded = true;
  return r;
}
