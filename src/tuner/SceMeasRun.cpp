/*
 * Turns the device object's results into tab-separated text: a row per measurement and, when a
 * position takes several, a row of means and deviations per position. Create must succeed first,
 * since an open statistics file is what switches the statistics on in the later calls.
 * WriteHeadings comes next, then AddMeasurement for the readings of a position and EndPosition to
 * reduce and clear them, with Finish at the end. Rows gather in memory in TSceOutFile, and Write
 * decides by the caller's clock when the whole text goes to disk.
 */
#include "tuner/SceMeasRun.h"

#include <algorithm>
#include <cmath>

#include "device/ResultsFile.h"
#include "device/RzWin.h"
#include "platform/AtomicFile.h"
#include "shared/Complex.h"
#include "shared/Format.h"

namespace {

// Stub positions go to the files in millimetres.
constexpr bool kTunerInMm = true;
constexpr char kWinTime[] = "\tWinTime";
// The further columns the scenario maker writes after the dwell.
constexpr char kExtraHeading[] = "\tMag_sc\tDg_sc\tf_sc\tRe_sc\tIm_sc";
// Five empty fields, one for each name in kExtraHeading; the two must change together or the time
// leaves its column.
constexpr char kNoExtra[] = "\t\t\t\t\t";

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

// The results-file heading up to the tuner columns: its time column comes
// last in these files, after their own columns.
std::string HeadingBeforeTime() {
  std::string h = TRzWin::SaveTxtHeader(kTunerInMm);
  // Less the terminating zero this is 8 characters, the tab included, so the columns appended
  // later bring their own tab. A heading that ends otherwise stays whole.
  const size_t n = sizeof kWinTime - 1;
  if (h.size() >= n && h.compare(h.size() - n, n, kWinTime) == 0) h.resize(h.size() - n);
  return h;
}

struct TMeanDev {
  double Mean = 0, Dev = 0;
};

// Mean and sample standard deviation (0 for one value).
template <class Get>
TMeanDev MeanDev(const std::vector<THresults>& Res, Get get) {
  TMeanDev m;
  if (Res.empty()) return m;
  for (const THresults& r : Res) m.Mean += get(r);
  m.Mean /= static_cast<double>(Res.size());
  // Dividing by n - 1 needs two values. Values 1, 2 and 3 give mean 2, q = 2 and a deviation of
  // sqrt(2 / 2) = 1.
  if (Res.size() < 2) return m;
  double q = 0;
  for (const THresults& r : Res) q += (get(r) - m.Mean) * (get(r) - m.Mean);
  m.Dev = std::sqrt(q / static_cast<double>(Res.size() - 1));
  return m;
}

// Mean (rectangular) and radial deviation of one reflection of the results.
complex RhoMeanDev(const std::vector<THresults>& Res, complex THresults::*Rho, double& Dev) {
  TArrC v;
  v.reserve(Res.size());
  for (const THresults& r : Res) v.push_back(r.*Rho);
  complex mean{};
  ComplexMeanStdDev(v, mean, Dev, cfRect, cfRect);
  return mean;
}

}  // namespace

TSceStats SceStatistics(const std::vector<THresults>& Res) {
  TSceStats s;
  THresults& m = s.Means;
  const TMeanDev f = MeanDev(Res, [](const THresults& r) { return r.FreD; });
  const TMeanDev pi = MeanDev(Res, [](const THresults& r) { return r.Pinc; });
  const TMeanDev pr = MeanDev(Res, [](const THresults& r) { return r.Prfl; });
  const TMeanDev pa = MeanDev(Res, [](const THresults& r) { return r.Pabs; });
  const TMeanDev t = MeanDev(Res, [](const THresults& r) { return r.Temp; });
  const TMeanDev e = MeanDev(Res, [](const THresults& r) { return double(r.ErrByte); });
  m.je_rz = m.rz_ok = !Res.empty();
  m.FreD = f.Mean;
  m.Pinc = pi.Mean;
  m.Prfl = pr.Mean;
  m.Pabs = pa.Mean;
  m.Temp = t.Mean;
  // Error bytes 0, 0 and 2 average to 0.67 and are stored as 1.
  m.ErrByte = static_cast<uint8_t>(std::clamp(std::nearbyint(e.Mean), 0.0, 255.0));
  m.Rho_m = RhoMeanDev(Res, &THresults::Rho_m, s.dRhoM);
  m.Rho_z = RhoMeanDev(Res, &THresults::Rho_z, s.dRhoZ);
  // Magnitude and angle come from the mean vector, not from averaged angles: 179 and -179 degrees
  // at equal magnitude would average to 0, while their mean vector points to 180.
  m.Mag_m = ComplexAbs(m.Rho_m);
  m.Pha_m = ComplexArgDeg(m.Rho_m);
  m.Mag_z = ComplexAbs(m.Rho_z);
  m.Pha_z = ComplexArgDeg(m.Rho_z);
  s.PabsW = pa.Mean;
  s.dFreHz = f.Dev;
  s.dPincW = pi.Dev;
  s.dPrflW = pr.Dev;
  s.dTempC = t.Dev;
  s.dErr = e.Dev;
  s.dPabsW = pa.Dev;
  return s;
}

std::string SceMeasHeading() { return HeadingBeforeTime() + "\tPa_kW" + kWinTime; }

std::string SceStatsHeading(bool Extra) {
  return HeadingBeforeTime() + "\tPa_kW\tdf_MHz\tdMag\tdPi_W\tdPr_W\tdT_C\tdErr\tdMagL\tdPa_W" +
         (Extra ? kExtraHeading : "") + kWinTime;
}

std::string SceStatsPath(const std::string& Path) {
  const size_t slash = Path.find_last_of('/');
  const size_t dot = Path.find_last_of('.');
  // A dot in a directory name must not count as an extension: "/a.b/run" becomes "/a.b/run.rkd".
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExt ? Path.substr(0, dot) : Path) + ".rkd";
}

// ---- output file -----------------------------------------------------------------------

bool TSceOutFile::Create(const std::string& Path, int64_t NowMs, std::string* Why) {
  // Writing an empty file shows before the run that the path is writable. On a new object Open()
  // turns true only when this succeeds.
  if (!WriteFileAtomically(Path, "", Why)) return false;
  path_ = Path;
  text_.clear();
  written_ = 0;
  lastWriteMs_ = NowMs;
  return true;
}

bool TSceOutFile::Write(int64_t NowMs, bool Force, std::string* Why) {
  // Text is only appended after Create, so equal sizes mean there is nothing new. A file that was
  // never created also reports success, which lets TSceMeasRun::Write run without a statistics
  // file.
  if (!Open() || written_ == text_.size()) return true;
  // Once a second, and a second more for every 4 MB already in the file.
  const int64_t period = 1000 * (1 + static_cast<int64_t>(written_ >> 22));
  // Every write repeats the whole text, so the interval grows with it: 9 MB already written gives
  // 1000 * (1 + 2) = 3000 ms.
  if (!Force && NowMs - lastWriteMs_ < period) return true;
  if (!WriteFileAtomically(path_, text_, Why)) return false;
  written_ = text_.size();
  lastWriteMs_ = NowMs;
  return true;
}

// ---- run -------------------------------------------------------------------------------

TSceMeasRun::TSceMeasRun(TRzWin& Rz, int MeasPerPosit, char Sep)
    : Rz_(Rz), perPosit_(std::clamp(MeasPerPosit, 1, 1000)), sep_(Sep) {}

bool TSceMeasRun::Create(const std::string& MainPath, int64_t NowMs, std::string* Why) {
  if (!main_.Create(MainPath, NowMs, Why)) return false;
  // With one measurement per position stats_ stays closed, and the later calls test that instead
  // of perPosit_.
  return perPosit_ < 2 || stats_.Create(SceStatsPath(MainPath), NowMs, Why);
}

void TSceMeasRun::WriteHeadings(const std::string& Comment, bool Extra) {
  extra_ = Extra;
  const std::string first = Fmt("%s (%s)", {Comment, main_.Path()});
  std::string m;
  Line(m, first);
  Line(m, SceMeasHeading());
  main_.Add(m);
  if (!stats_.Open()) return;
  std::string s;
  Line(s, first);
  Line(s, SceStatsHeading(Extra));
  stats_.Add(s);
}

void TSceMeasRun::AddMeasurement(double T) {
  const THresults& r = Rz_.Res;
  ++count_;
  // T counts days, so its five decimals resolve about 0.9 s.
  main_.Add(Rz_.MeasToString(count_, r, sep_) + Rz_.TunToString(kTunerInMm, sep_) +
            FmtSep(sep_, "\t%1.5e\t%1.5f\r\n", {r.Pabs / 1000, T}));
  // EndPosition empties this list; without a statistics file it returns early and nothing would
  // clear it.
  if (stats_.Open()) position_.push_back(r);
}

void TSceMeasRun::EndPosition(int Row, const std::string& Extra, double T) {
  if (!stats_.Open()) return;
  const TSceStats s = SceStatistics(position_);
  position_.clear();
  // The tuner columns come from Rz_ at this moment, not from the stored results. The nine values
  // below must keep the order and units of SceStatsHeading.
  std::string line = Rz_.MeasToString(Row, s.Means, sep_) + Rz_.TunToString(kTunerInMm, sep_) +
                     FmtSep(sep_, "\t%1.5e\t%1.3f\t%1.4f\t%1.4f\t%1.4f\t%1.2f\t%1.2f\t%1.4f\t%1.4f",
                            {s.PabsW / 1000, s.dFreHz / 1e6, s.dRhoM, s.dPincW, s.dPrflW,
                             s.dTempC, s.dErr, s.dRhoZ, s.dPabsW});
  // A row without further columns keeps the time in its column.
  if (extra_) line += Extra.empty() ? std::string(kNoExtra) : "\t" + Extra;
  line += FmtSep(sep_, "\t%1.5f\r\n", {T});
  stats_.Add(line);
}

bool TSceMeasRun::Write(int64_t NowMs, bool Force, std::string* Why) {
  return main_.Write(NowMs, Force, Why) && stats_.Write(NowMs, Force, Why);
}

bool TSceMeasRun::Finish(double Start, double Stop, bool Interrupted, int64_t NowMs,
                         std::string* Why) {
  std::string end;
  Line(end, "\r\nStart: " + FileDateTimeText(Start) + "  Stop: " + FileDateTimeText(Stop));
  if (Interrupted) Line(end, "Scenario interrupted");
  Line(end, Rz_.GetSaveTxtInfo() + "\r\n");
  Rz_.WriteStamp(end, sep_);
  main_.Add(end);
  if (stats_.Open()) stats_.Add(end);
  // Forced, so the closing block reaches the disk whatever the write interval.
  return Write(NowMs, true, Why);
}
