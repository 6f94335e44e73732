/*
 * Composes the texts of the results file and of the data log as strings; writing them to disk is
 * left to the caller. A results file is built in one call, while a log is put together from its
 * heading, one line per measurement and an end block. Both take their rows and tuner columns from
 * the device object's formatting methods.
 */
#include "device/ResultsFile.h"

#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "shared/Format.h"
#include "shared/TextFormat.h"

namespace {

// Stub positions go to the files in millimetres.
constexpr bool kTunerInMm = true;

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

// Blanks (not tabs) cut from both ends.
std::string TrimBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::string FileDateTimeText(double DateTime) { return DateTimeValueText(DateTime); }

std::string ResultsFileText(TRzWin& Rz, const TOneSweep& Sweep, const TResultsFileParts& Parts) {
  const char sep = Parts.Sep;
  std::string out;
  out.reserve(static_cast<size_t>(Sweep.Count()) * 120 + 2048);
  Line(out, Parts.Comment);
  Line(out, TRzWin::SaveTxtHeader(kTunerInMm));

  // The tuner columns and the time are the same on every row.
  const std::string tail = Rz.TunToString(kTunerInMm, sep) + FmtSep(sep, "\t%1.5f", {Parts.SaveTime});
  // The one copy is reused for every point. Nmo is a member of the device object, not of the
  // results, so it is saved separately and put back after the loop.
  THresults r = Rz.Res;  // a copy: the live results stay untouched
  const uint16_t nmo = Rz.Nmo;
  const int n = Sweep.Count();
  for (int i = 0; i < n; ++i) {
    // A point that does not decode still takes up a line, and the numbering runs on: if point 2
    // fails, the next row is numbered 3.
    if (!Rz.DekodMerData(Sweep.Swp[static_cast<size_t>(i)], r, false)) {
      Line(out, "");
      continue;
    }
    out += Rz.MeasToString(i + 1, r, sep);
    out += tail;
    out += "\r\n";
  }
  Rz.Nmo = nmo;

  out += "\r\nSaved: " + Parts.SavedText + "\r\n";
  Line(out, Rz.GetSaveTxtInfo());
  if (Parts.PreTrigger) Line(out, Fmt("PreTrig = %d", {*Parts.PreTrigger}));
  Line(out, "");
  Rz.WriteStamp(out, sep);
  return out;
}

std::string LogDataLine(const TRzWin& Rz, int RecordNo, double ElapsedSeconds, double Now,
                        char Sep) {
  // Trimming comes before the time is appended and removes blanks only, so tabs that mark empty
  // columns survive.
  std::string s = TrimBlanks(Rz.MeasToString(RecordNo, ElapsedSeconds, Rz.Res, Sep) +
                             Rz.TunToString(kTunerInMm, Sep));
  s += FmtSep(Sep, "\t%1.5f", {Now});
  s += "\r\n";
  return s;
}

std::string LogHeadText(const std::string& Comment) {
  std::string out;
  Line(out, Comment);
  Line(out, TRzWin::LogHeader(kTunerInMm));
  return out;
}

std::string LogEndText(const TRzWin& Rz, const std::string& StartText,
                       const std::string& StopText, bool Illegal, char Sep) {
  std::string out;
  Line(out, Fmt("\r\nStart: %s  Stop: %s %s",
                {StartText, StopText, Illegal ? "(ended illegally)" : ""}));
  // The added line end, together with the one from Line, leaves an empty line before the stamp.
  Line(out, Rz.GetSaveTxtInfo() + "\r\n");
  Rz.WriteStamp(out, Sep);
  return out;
}
