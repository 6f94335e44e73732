/*
 * Reads and writes scenario text, an INI-like format with an info section and pages of numbered
 * rows, and steps through the rows of a page in time. ReadSceFile checks the size and hands the
 * text to ReadSceText, which drops a faulty page with one error and goes on with the next section.
 * WriteSceText produces text that ReadSceText accepts, provided the page names pass
 * ScePageNameError and are unique. TScePlayer has no clock of its own: after Start the caller
 * polls it with the time and gets a row index whenever a new row is due.
 */
#include "tuner/ScenarioFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "platform/AtomicFile.h"

namespace {

constexpr char kInfoSection[] = "Scenario Info";
// No scenario comes near this size (2048 rows of a few dozen bytes a page).
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The casts matter: tolower is undefined for the negative values a plain char can hold.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool ReadReal(const std::string& t, double& v) {
  errno = 0;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  // The whole field must be a number: "1.5x", "inf" and the overflowing "1e999" are all refused.
  return end && *end == '\0' && !t.empty() && errno == 0 && std::isfinite(v);
}

bool ReadInt(const std::string& t, int64_t& v) {
  errno = 0;
  char* end = nullptr;
  v = std::strtoll(t.c_str(), &end, 10);
  return end && *end == '\0' && !t.empty() && errno == 0;
}

// Splits at blanks and TABs; Rest gets what follows the fourth field.
std::vector<std::string> Fields(const std::string& s, std::string& Rest) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size() && out.size() < 4) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    const size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    out.push_back(s.substr(b, i - b));
  }
  // Only the ends are trimmed, so TABs between further columns survive and the row can be written
  // back with them.
  Rest = Trim(s.substr(std::min(i, s.size())));
  return out;
}

std::string RowError(const std::string& Section, int Row, std::string Line) {
  std::replace(Line.begin(), Line.end(), '\t', ' ');
  return "Error reading scenario file at Section \"" + Section + "\", Row " + std::to_string(Row) +
         ".\r\nError line: \"" + Line + "\"\r\nOperation aborted.";
}

}  // namespace

std::string ScePageNameError(const std::string& Name) {
  const std::string t = Trim(Name);
  if (t.empty()) return "A page needs a name.";
  // These characters would break the header or the line structure when the text is read back. The
  // untrimmed name is tested, so a line break at its end is refused too.
  if (Name.find_first_of("[]=\r\n") != std::string::npos)
    return "A page name cannot hold \"[\", \"]\", \"=\" or a line break.";
  // Such a page would be read back as the info section, whose name is matched without regard to
  // case.
  if (SameNoCase(t, kInfoSection)) return "\"" + t + "\" is not a page name.";
  return {};
}

TSceRead ReadSceText(const std::string& Text) {
  TSceRead r;
  if (Text.find('\0') != std::string::npos) {
    r.Invalid = true;
    r.Errors.push_back("Scenario file invalid");
    return r;
  }
  bool anySection = false, inInfo = false, refused = false;
  TScePage* page = nullptr;
  std::string section;
  int lineNo = 0;
  std::istringstream in(Text);
  std::string line;
  // Removes the page being read, which is the last one because pages are added only at a header.
  // The rest of its section is then skipped, so a page gives one error at most, and its name is
  // free for a later section.
  auto refuse = [&](const std::string& msg) {
    r.Errors.push_back(msg);
    r.File.Pages.pop_back();
    page = nullptr;
    refused = true;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty()) continue;
    if (t.front() == '[' && t.back() == ']') {
      anySection = true;
      section = t.substr(1, t.size() - 2);
      lineNo = 0;
      refused = false;
      // Cleared before the push_back below, which may move the pages and leave an old pointer
      // dangling.
      page = nullptr;
      inInfo = SameNoCase(Trim(section), kInfoSection);
      if (inInfo) continue;
      const std::string bad = ScePageNameError(section);
      bool dup = false;
      for (const TScePage& p : r.File.Pages) dup = dup || p.Name == Trim(section);
      if (!bad.empty() || dup) {
        r.Errors.push_back("Error reading scenario file at Section \"" + section + "\": " +
                           (dup ? std::string("the page name is used twice.") : bad) +
                           "\r\nOperation aborted.");
        refused = true;
        continue;
      }
      r.File.Pages.push_back({Trim(section), {}});
      page = &r.File.Pages.back();
      continue;
    }
    if (!anySection) continue;
    // Blank lines were skipped above, so the row number in an error counts only the filled lines
    // of the section.
    ++lineNo;
    if (inInfo) {
      const auto eq = line.find('=');
      if (eq != std::string::npos && SameNoCase(Trim(line.substr(0, eq)), "SceInfo")) {
        const std::string v = Trim(line.substr(eq + 1));
        r.File.Info = v.empty() ? "(none)" : v;
      }
      continue;
    }
    if (refused || !page) continue;
    if (lineNo > kSceMaxRows) {
      refuse("Error reading scenario file at Section \"" + section + "\", Row " +
                        std::to_string(lineNo) + ".\r\nA page holds at most " +
                        std::to_string(kSceMaxRows) + " rows.\r\nOperation aborted.");
      continue;
    }
    const auto eq = line.find('=');
    // Something must stand before the "=", but its value is not used: rows take their order from
    // the text.
    if (eq == std::string::npos || Trim(line.substr(0, eq)).empty()) {
      refuse(RowError(section, lineNo, line));
      continue;
    }
    std::string value = line.substr(eq + 1);
    // A semicolon starts a remark: "3 = 1.5 2 0 500 0.8 ; x" gives S = 1.5, 2, 0, T = 500 and
    // Extra "0.8".
    if (const auto sc = value.find(';'); sc != std::string::npos) value.erase(sc);
    value = Trim(value);
    std::string rest;
    const std::vector<std::string> f = Fields(value, rest);
    TSceRow row;
    int64_t dwell = 0;
    bool ok = f.size() == 4 && ReadInt(f[3], dwell);
    for (int k = 0; ok && k < 3; ++k) ok = ReadReal(f[k], row.S[k]);
    if (!ok) {
      refuse(RowError(section, lineNo, line));
      continue;
    }
    // An integer dwell out of range is limited, not refused: -5 becomes 0. Clamping in 64 bits
    // comes before the narrowing.
    row.T = static_cast<int32_t>(std::clamp<int64_t>(dwell, 0, kSceMaxDwellMs));
    row.Extra = rest;
    page->Rows.push_back(std::move(row));
  }
  if (!anySection) {
    r.Invalid = true;
    r.Errors.push_back("Scenario file invalid");
  }
  return r;
}

std::string WriteSceText(const TSceFile& File) {
  std::string out = std::string("[") + kInfoSection + "]\r\nSceInfo=" + File.Info + "\r\n";
  std::string buf;
  for (const TScePage& p : File.Pages) {
    out += "\r\n[" + p.Name + "]\r\n";
    int n = 0;
    // Rows are numbered afresh from 1, and insertions are rounded to 0.001 mm.
    for (const TSceRow& row : p.Rows) {
      // As long as the numbers need: a huge insertion is written whole, not
      // cut off into a row that cannot be read back.
      ++n;
      const char* fmt = "%d\t=\t%1.3f\t%1.3f\t%1.3f\t%d";
      const int T = static_cast<int>(row.T);
      const int len = std::snprintf(nullptr, 0, fmt, n, row.S[0], row.S[1], row.S[2], T);
      // One character more for the terminating zero that snprintf writes; pop_back takes it off
      // again.
      buf.assign(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
      std::snprintf(buf.data(), buf.size(), fmt, n, row.S[0], row.S[1], row.S[2], T);
      buf.pop_back();
      out += buf;
      if (!row.Extra.empty()) out += "\t" + row.Extra;
      out += "\r\n";
    }
  }
  return out;
}

TSceRead ReadSceFile(const std::string& Path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(Path, ec);
  TSceRead bad;
  bad.Invalid = true;
  if (ec) {
    bad.Errors.push_back("Scenario file could not be read");
    return bad;
  }
  // Tested before loading, so an oversized file never gets into memory.
  if (size > kMaxFileBytes) {
    bad.Errors.push_back("Scenario file invalid");
    return bad;
  }
  // Binary mode passes the bytes on unchanged, so the zero-byte test in ReadSceText sees what the
  // file holds.
  std::ifstream f(Path, std::ios::binary);
  if (!f) {
    bad.Errors.push_back("Scenario file could not be read");
    return bad;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return ReadSceText(ss.str());
}

bool WriteSceFile(const std::string& Path, const TSceFile& File, std::string* Error) {
  if (WriteFileAtomically(Path, WriteSceText(File))) return true;
  if (Error) *Error = "The file " + Path + " could not be written.";
  return false;
}

int32_t SceMmToSteps(double Mm, double MmPerStep, int32_t MaxSteps) {
  // Written as a negation so that a NaN step size also gives 0.
  if (!(MmPerStep > 0) || !std::isfinite(Mm)) return 0;
  const double s = std::round(Mm / MmPerStep);
  // Limited while still a double, since casting a value outside the int32_t range is undefined.
  // With 0.5 mm per step, 1.3 mm is 2.6 and gives 3 steps, or 2 if MaxSteps is 2. The inner max
  // keeps the upper bound from falling below 0, which clamp does not allow.
  return static_cast<int32_t>(std::clamp<double>(s, 0, std::max<int32_t>(0, MaxSteps)));
}

bool TScePlayer::Start(int RowCount, int First, bool Cyclic, int64_t NowMs) {
  Playing_ = RowCount > 0 && First >= 0 && First < RowCount;
  Rows_ = RowCount;
  Next_ = First;
  Current_ = -1;
  Cyclic_ = Cyclic;
  // Due at once, so the first Poll returns row First without waiting.
  Due_ = NowMs;
  return Playing_;
}

int TScePlayer::Poll(int64_t NowMs, const std::vector<int32_t>& DwellMs) {
  if (!Playing_ || NowMs < Due_) return -1;
  // Reached only after the last row's dwell has passed. With two rows of 100 and 50 ms started at
  // 0, polls at 0 and 100 return 0 and 1; at 150 a cyclic run returns 0 again, another ends with
  // -1. A cyclic run restarts at row 0, not at First.
  if (Next_ >= Rows_) {
    if (!Cyclic_) {
      Playing_ = false;
      return -1;
    }
    Next_ = 0;
  }
  Current_ = Next_++;
  const int32_t d =
      Current_ < static_cast<int>(DwellMs.size()) ? DwellMs[Current_] : 0;
  // Counted from this poll, not from the previous due time, so a late poll shifts the following
  // rows and no row's dwell is cut short. A row without a dwell entry counts as 0.
  Due_ = NowMs + std::clamp<int32_t>(d, 0, kSceMaxDwellMs);
  return Current_;
}
