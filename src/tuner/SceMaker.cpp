/*
 * Turns sets of reflection coefficients into rows of a tuner scenario text. The coefficients are
 * either computed as a pattern by MakeTrajectory or parsed from a list file by ReadRhoList, which
 * yields blocks of coefficients with their frequencies. WriteSceBlock takes one such block, asks
 * the caller's tuning function for three stub positions per coefficient and appends the rows to
 * the lines of a scenario. Magnitudes of trajectories are given in milliunits and angles in
 * degrees, while the complex results use a full scale of 1. There is no shared state; problems in
 * a list go to the host, which decides whether reading continues.
 */
#include "tuner/SceMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <numbers>

#include "device/TunerImage.h"
#include "shared/TextFormat.h"

namespace {

constexpr double kPi = std::numbers::pi;

// fmod keeps the sign of its argument, hence the correction: -30 gives 330, 725 gives 5 and 360
// gives 0.
double Wrap360(double a) {
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// The angle lies in the anticlockwise sector from A to B (degrees).
bool InSector(double Deg, double A, double B) {
  // Measuring both angles from A makes sectors across 0 degrees work: from 350 to 20 the span is
  // 30, so 10 (20 past A) is inside and 30 (40 past A) is not. With A equal to B the span is 0,
  // not a full turn.
  const double span = Wrap360(B - A);
  return Wrap360(Deg - A) <= span;
}

std::complex<double> Polar(double Mag, double Deg) {
  const double a = Deg * kPi / 180.0;
  return {Mag * std::cos(a), Mag * std::sin(a)};
}

}  // namespace

std::vector<std::complex<double>> MakeTrajectory(const TTrajectory& T) {
  std::vector<std::complex<double>> out;
  // At least one milliunit, which rules out a division by zero below and bounds the number of
  // points.
  const double step = std::max(1.0, T.StepMu);
  // Circular mode walks concentric rings from StartMu to StopMu; the other mode takes the points
  // of a square grid that fall into the ring between the two.
  if (T.Circular) {
    const double dr = T.StopMu < T.StartMu ? -1 : 1;
    const double da = T.Clockwise ? -1 : 1;
    double a0 = T.StartDeg, a1 = T.StopDeg, span = 360;
    if (T.Segment)
      span = Wrap360(T.Clockwise ? -(a1 - a0) : (a1 - a0));
    else
      a0 = 0, a1 = 360;
    double sgn = 1, base = a0;
    // Rings from 200 to 500 in steps of 100 give kMax 3, that is four rings. The count is rounded,
    // so when the step does not divide the distance, the last ring can lie up to half a step off
    // StopMu.
    const long kMax = std::lround(std::fabs(T.StopMu - T.StartMu) / step);
    for (long k = 0; k <= kMax; ++k) {
      const double r = T.StartMu + k * step * dr;
      // The arc length divided by the step: a full circle at 500 with step 100 gives 31 intervals.
      // A segment gets one point more so that both ends are included; on a full circle that point
      // would repeat the first. Near the centre n is 0, and one point is made with n set to 1 for
      // the division.
      long n = std::lround(span * kPi / 180.0 * r / step);
      long count = 1;
      if (n == 0)
        n = 1;
      else
        count = T.Segment ? n + 1 : n;
      for (long m = 0; m < count; ++m)
        out.push_back(Polar(r / 1000.0, m * span / n * da * sgn + base + T.RotDeg));
      // The next ring runs back from where this one ended: a segment from 0 to 90 is followed by
      // one from 90 to 0, which avoids a jump between rings.
      if (T.Shuttle) {
        sgn = -sgn;
        base = (base == a0) ? a1 : a0;
      }
    }
  } else {
    double lo = T.StartMu, hi = T.StopMu;
    if (hi < lo) std::swap(lo, hi);
    // Grid lines per side of the centre: 500 with step 100 gives 5, so 11 by 11 points are tried.
    // The step is at least 1, so its whole part cannot be 0.
    const long b = static_cast<long>(hi) / static_cast<long>(step);
    for (long i = -b; i <= b; ++i) {
      for (long j = -b; j <= b; ++j) {
        const std::complex<double> z(i * step / 1000.0, j * step / 1000.0);
        const double mag = std::abs(z);
        // The margin of one milliunit keeps points that lie on either limit from being lost to
        // rounding.
        if (mag < (lo - 1) / 1000.0 || mag > (hi + 1) / 1000.0) continue;
        if (T.Segment) {
          const bool in = InSector(std::arg(z) * 180.0 / kPi, T.StartDeg, T.StopDeg);
          // Going clockwise from Start to Stop covers what the anticlockwise sector leaves out, so
          // the test is reversed: from 0 to 90 clockwise keeps the other 270 degrees.
          if (in == T.Clockwise) continue;
        }
        // Rotated after the tests, so the sector angles refer to the pattern before its rotation.
        out.push_back(z * Polar(1.0, T.RotDeg));
      }
    }
  }
  if (T.AddMatch) out.push_back({0, 0});
  return out;
}

// ---- Reflection lists ---------------------------------------------------------

namespace {

constexpr char kConsult[] = "Consult Help for correct file structure.";
constexpr char kSkipAll[] = "Record analysis aborted: Press Abort to skip all records.";

// Returns a view into the caller's text, so that text must live as long as the result. A blank
// line gives an empty view.
std::string_view TrimView(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The prefix p must be given in capitals, because just s is converted.
bool StartsNoCase(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && Upper(s.substr(0, p.size())) == p;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

// A number written with a point, whatever the locale; the whole word.
bool ReadNumber(std::string_view w, double& v) {
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  if (w.empty() || w.front() == '+') return false;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(v);
}

std::string Blanked(std::string_view Line) {
  std::string s(Line);
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

enum class TCol { Re, Im, Mag, Log, Swr, Deg, Rad };

// The imaginary part counts as an angle because it is the second member of its pair, as the angle
// is in a polar pair.
bool IsAngle(TCol c) { return c == TCol::Im || c == TCol::Deg || c == TCol::Rad; }

// A block's header: the frequency factor, the number count of a data line
// and where the coefficient's two columns lie.
struct THeader {
  // Stays in force when the header names no unit: frequencies are then read as MHz.
  double Factor = 1e6;
  int Count = 0;          // frequency and reflection columns
  int First = -1, Second = -1;  // number indexes of the pair, -1: no valid pair
  TCol Kind = TCol::Re, AngleKind = TCol::Im;
};

THeader ReadHeader(std::string_view Line) {
  THeader h;
  std::vector<TCol> cols;
  static const std::pair<const char*, double> units[] = {
      {"HZ", 1.0}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}};
  static const std::pair<const char*, TCol> names[] = {
      {"RFL_RE", TCol::Re},   {"RFL_IM", TCol::Im},   {"RFL_MAG", TCol::Mag},
      {"RFL_LOG", TCol::Log}, {"RFL_SWR", TCol::Swr}, {"RFL_DEG", TCol::Deg},
      {"RFL_RAD", TCol::Rad}};
  // The leading '#' is cut off, so the line must not be empty. Words in neither table are skipped
  // and do not count as columns.
  for (std::string_view w : Words(Line.substr(1))) {
    const std::string u = Upper(w);
    for (const auto& [name, f] : units)
      if (u == name) h.Factor = f;
    for (const auto& [name, c] : names)
      if (u == name) cols.push_back(c);
  }
  h.Count = 1 + static_cast<int>(cols.size());
  int lastMag = -1, lastAngle = -1;
  // The last column of either kind wins. With RFL_MAG RFL_DEG RFL_RE RFL_IM the pair is columns 2
  // and 3, giving First 3 and Second 4, because number 0 of a data line is the frequency; Count is
  // 5.
  for (int i = 0; i < static_cast<int>(cols.size()); ++i)
    (IsAngle(cols[i]) ? lastAngle : lastMag) = i;
  if (lastMag >= 0 && lastAngle == lastMag + 1) {
    const TCol m = cols[lastMag], a = cols[lastAngle];
    // A real part goes with an imaginary part alone, and a magnitude, dB value or SWR with degrees
    // or radians. Other neighbours, such as RFL_RE with RFL_DEG, leave First at -1.
    const bool rect = m == TCol::Re && a == TCol::Im;
    const bool polar = m != TCol::Re && (a == TCol::Deg || a == TCol::Rad);
    if (rect || polar) {
      h.First = 1 + lastMag;
      h.Second = 1 + lastAngle;
      h.Kind = m;
      h.AngleKind = a;
    }
  }
  return h;
}

// Brings the notations to one complex value: -20 dB gives a magnitude of 0.1 and an SWR of 3 gives
// 0.5.
std::complex<double> Coefficient(const THeader& h, double x, double y) {
  if (h.Kind == TCol::Re) return {x, y};
  double mag = x;
  if (h.Kind == TCol::Log) mag = std::pow(10.0, x / 20.0);
  if (h.Kind == TCol::Swr) mag = (x - 1) / (x + 1);
  const double deg = h.AngleKind == TCol::Rad ? y * 180.0 / kPi : y;
  return Polar(mag, deg);
}

}  // namespace

int RhoListLineCount(std::string_view Text) {
  if (Text.empty()) return 0;
  int n = static_cast<int>(std::count(Text.begin(), Text.end(), '\n'));
  // A final line without a newline still counts, so "a\nb" and "a\nb\n" both have two lines.
  if (Text.back() != '\n') ++n;
  return n;
}

// Reads line by line, with one block open at a time. A faulty block is dropped whole while the
// blocks around it are kept; when GoOn returns false, reading stops and the blocks finished so far
// are returned.
std::vector<TRhoListBlock> ReadRhoList(std::string_view Text, IRhoListHost& Host) {
  std::vector<TRhoListBlock> out;
  TRhoListBlock block;
  THeader head;
  bool inBlock = false, dataError = false, inComment = false;
  std::string info;  // options before a header go to the block it starts
  // Closes the open block and resets the flags. It runs at the next header, at END and after the
  // last line, so END is optional.
  auto endBlock = [&] {
    if (inBlock && !dataError && !block.Rho.empty()) out.push_back(std::move(block));
    block = {};
    inBlock = dataError = false;
  };
  const int lines = RhoListLineCount(Text);
  size_t pos = 0;
  for (int index = 0; index < lines; ++index) {
    const size_t nl = Text.find('\n', pos);
    const std::string_view raw = Text.substr(pos, nl == std::string_view::npos ? Text.npos : nl - pos);
    pos = nl == std::string_view::npos ? Text.size() : nl + 1;
    const bool last = index + 1 == lines;
    const std::string_view line = TrimView(raw);
    if (inComment) {
      inComment = line.find('}') == std::string_view::npos;
    } else if (line.empty() || line.front() == '!') {
    } else if (line.front() == '{') {
      // "{ ... }" on one line closes where it opens.
      inComment = line.find('}') == std::string_view::npos;
    } else if (line.front() == '#') {
      endBlock();
      inBlock = true;
      head = ReadHeader(line);
      // The waiting INFO text goes to this block and is cleared, so that it does not reach later
      // ones. HeaderLine counts from 0.
      block.Info = info;
      block.HeaderLine = index;
      info.clear();
      const int refl = head.Count - 1;
      if (refl < 1 || refl > 4) {
        dataError = true;
        if (!Host.GoOn("Incorrect header column count in Line " + std::to_string(index) +
                       ":\r\n    " + Blanked(line) + "\r\n\r\n" + kConsult + "\r\n\r\n" + kSkipAll))
          return out;
      } else if (head.First < 0) {
        // The data cannot be read as coefficients: the block is not made.
        dataError = true;
        if (!Host.GoOn(std::string("Incorrect header - indicates no valid data.\r\n") + kConsult +
                       "\r\n\r\nData ignored: Press Abort to skip all records."))
          return out;
      }
    } else if (line.front() == '*') {
      const std::string_view opt = line.substr(1);
      const auto eq = opt.find('=');
      if (eq != std::string_view::npos) {
        const std::string key = Upper(TrimView(opt.substr(0, eq)));
        std::string_view value = opt.substr(eq + 1);
        // A semicolon ends the value; what follows it is dropped.
        if (const auto sc = value.find(';'); sc != std::string_view::npos) value = value.substr(0, sc);
        value = TrimView(value);
        if (key == "INFO") (inBlock ? block.Info : info) = std::string(value);
        // "MADE", "COLOR" and "WIDTH" are accepted and change nothing here.
      }
    } else if (StartsNoCase(line, "END")) {
      endBlock();
    } else if (inBlock && !dataError) {
      std::vector<double> nums;
      // Reading ends at the first word that is no number, so a remark may follow the data. "2450
      // 0,1 0,2" yields one number instead of three, and the count below then fails, hence the
      // hint on the decimal separator.
      for (std::string_view w : Words(line)) {
        double v = 0;
        if (!ReadNumber(w, v)) break;
        nums.push_back(v);
      }
      if (static_cast<int>(nums.size()) != head.Count) {
        dataError = true;  // the rest of this block is not read
        if (!Host.GoOn("Conflict between column count obtained from header and data count in Line " +
                       std::to_string(index) + ":\r\n   Header count = " + std::to_string(head.Count) +
                       "\r\n   Data count = " + std::to_string(nums.size()) + "\r\n   Line = " +
                       Blanked(line) +
                       "\r\nMay be due to incorrect file structure or incorrect decimal separator."
                       "\r\n  - Decimal separator must be POINT not comma for file analysis."
                       "\r\n  - " + kConsult + "\r\n\r\n" + kSkipAll))
          return out;
      } else if (static_cast<int>(block.Rho.size()) >= kSceMaxRows) {
        // The flag makes endBlock discard the block; it is not cut to the allowed length.
        dataError = true;
        if (!Host.GoOn("Too many data lines in the block of Line " + std::to_string(block.HeaderLine) +
                       ": a scenario page holds at most " + std::to_string(kSceMaxRows) +
                       " rows.\r\n\r\n" + kSkipAll))
          return out;
      } else {
        block.FreqHz.push_back(nums[0] * head.Factor);
        block.Rho.push_back(Coefficient(head, nums[head.First], nums[head.Second]));
      }
    }
    if (last) endBlock();
  }
  return out;
}

// ---- Scenario text --------------------------------------------------------------

std::string TunerIdentityText(const TTunerImage& Image) {
  char b[80];
  // snprintf cuts the text at 79 characters, so a long model name cannot overrun the buffer.
  std::snprintf(b, sizeof b, "%s V%d.%d/%d", Image.TuIntMdl().c_str(), Image.ModelNo(),
                Image.ModifNo(), Image.SerNum());
  return b;
}

namespace {

bool IsSection(const std::string& Line) {
  const std::string_view t = TrimView(Line);
  return !t.empty() && t.front() == '[' && t.back() == ']';
}

// A row whose three positions are all 0.
bool IsZeroRow(std::string_view Line) {
  const auto eq = Line.find('=');
  if (eq == std::string_view::npos) return false;
  // Looks at the first three words after the equals sign, so a dwell time or other columns behind
  // them do not matter. Fewer than three words or a word that is no number means false.
  const auto w = Words(Line.substr(eq + 1));
  if (w.size() < 3) return false;
  for (int k = 0; k < 3; ++k) {
    double v = 0;
    if (!ReadNumber(w[k], v) || v != 0) return false;
  }
  return true;
}

}  // namespace

// Starts a new scenario, continues the last page or opens a further page. A text of fewer than
// three lines is replaced as if a new scenario were asked for, which also makes sure that Out[1]
// exists when it is extended.
void WriteSceBlock(std::vector<std::string>& Out, bool NewScenario, bool AppendToLastPage,
                   int BlockNo, const TRhoListBlock& Block, const TSceBlockMaking& How,
                   const TSceTuner& Tune) {
  auto pageName = [&](int n) { return "[Page" + std::to_string(n) + "]"; };
  int row = 0;
  if (NewScenario || Out.size() < 3) {
    Out = {"[Scenario Info]", "SceInfo = " + How.HeadInfo + std::string(TrimView(How.Info)),
           pageName(BlockNo)};
  } else {
    Out[1] = std::string(TrimView(Out[1])) + " Add " + std::string(TrimView(How.Info)) + " ";
    auto lastSection = std::find_if(Out.rbegin(), Out.rend(), IsSection);
    // Rows go on a page: text that ends in no page (or in the info section)
    // gets one.
    const bool onPage = lastSection != Out.rend() &&
                        Upper(TrimView(*lastSection)) != "[SCENARIO INFO]";
    if (AppendToLastPage && onPage) {
      while (!Out.empty() && TrimView(Out.back()).empty()) Out.pop_back();
      // Rows continue the page's numbering: with 12 rows of which the last is all zero, that row
      // is removed, 11 are counted and the next row gets number 12.
      if (!Out.empty() && !IsSection(Out.back()) && IsZeroRow(Out.back())) Out.pop_back();
      for (auto it = Out.rbegin(); it != Out.rend() && !IsSection(*it); ++it)
        if (it->find('=') != std::string::npos) ++row;
    } else {
      // Takes the first free page number from BlockNo upward, so an existing page is not named
      // twice.
      int n = BlockNo;
      while (std::find(Out.begin(), Out.end(), pageName(n)) != Out.end()) ++n;
      Out.push_back(pageName(n));
    }
  }
  const int32_t dwell = std::clamp<int32_t>(How.DwellMs, 0, kSceMaxDwellMs);
  char buf[260];
  for (size_t i = 0; i < Block.Rho.size(); ++i) {
    const std::complex<double> g = Block.Rho[i];
    // The last point is written even if it is a match, so a trajectory that ends in one keeps it.
    // Skipped points use up no row number, since row is raised when a row is printed.
    if (How.SkipMatches && std::abs(g) < 0.001 && i + 1 < Block.Rho.size()) continue;
    const double f = i < Block.FreqHz.size() ? Block.FreqHz[i] : 0;
    const std::array<double, 3> s = Tune(g, f);
    // Columns after the row number: three positions, dwell time, magnitude, angle in degrees,
    // frequency in MHz, real and imaginary part. IsZeroRow and the row count above rely on the
    // equals sign and on the positions following it.
    std::snprintf(buf, sizeof buf, "%d\t=\t%3.3f\t%3.3f\t%3.3f\t%d\t%.3f\t%.2f\t%s\t%.4f\t%.4f",
                  ++row, s[0], s[1], s[2], static_cast<int>(dwell), std::abs(g),
                  std::arg(g) * 180.0 / kPi, HzToMHzStr(f).c_str(), g.real(), g.imag());
    Out.emplace_back(buf);
  }
}
