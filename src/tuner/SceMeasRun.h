#pragma once

// The output of a measured scenario run: the main file with one row per
// measurement, and, with more than one measurement per position, the
// statistics file (the main file's name with the extension ".rkd") with one
// row per position. Both hold a comment line, a heading whose fields match
// the rows field for field, the rows and a closing block with the start and
// stop times, the device information and the setup stamp. No window: the
// scenario window drives it; tests drive it with their own times.

#include <cstdint>
#include <string>
#include <vector>

#include "device/MeasRecord.h"

class TRzWin;

// The means and deviations of the measurements at one position. Means holds
// the means (frequency, incident and reflected power, temperature, the error
// byte rounded, both reflections with their magnitudes and angles) as a
// result with device data; the deviations are sample standard deviations,
// the reflections' the root of the summed variances of their real and
// imaginary parts.
struct TSceStats {
  THresults Means;
  double PabsW = 0;    // mean absorbed power, W
  double dFreHz = 0;   // deviation of the frequency
  double dRhoM = 0;    // radial deviation of the measured reflection
  double dPincW = 0;
  double dPrflW = 0;
  double dTempC = 0;
  double dErr = 0;     // deviation of the error byte
  double dRhoZ = 0;    // radial deviation of the load-side reflection
  double dPabsW = 0;
};
TSceStats SceStatistics(const std::vector<THresults>& Res);

// Column headings of the main file and of the statistics file (Extra: the
// played page's rows carry further columns).
std::string SceMeasHeading();
std::string SceStatsHeading(bool Extra);
// The statistics file of main file Path: its extension replaced by ".rkd"
// (added when it has none).
std::string SceStatsPath(const std::string& Path);

// A text file built in memory and written whole through the atomic writer:
// readers see the rows up to the last write, never a part of one. Between
// the forced writes it is written at most once a second (less often as it
// grows beyond a few megabytes), so a run loses at most its last rows when
// the program dies.
class TSceOutFile {
 public:
  // Writes the file empty (an existing one is replaced); false with the
  // reason when it cannot be written.
  bool Create(const std::string& Path, int64_t NowMs, std::string* Why);
  void Add(const std::string& Text) { text_ += Text; }
  // Writes the text when Force or when its time has come; false with the
  // reason when the write failed.
  bool Write(int64_t NowMs, bool Force, std::string* Why);
  bool Open() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  const std::string& Text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
  int64_t lastWriteMs_ = 0;
  size_t written_ = 0;
};

// One measured run's files, rows and statistics.
class TSceMeasRun {
 public:
  // MeasPerPosit: measurements per position (1..1000); Sep: the decimal
  // separator of every number.
  TSceMeasRun(TRzWin& Rz, int MeasPerPosit, char Sep);

  // Creates the main file and, with more than one measurement per
  // position, the statistics file; false (with the reason) when one cannot
  // be written.
  bool Create(const std::string& MainPath, int64_t NowMs, std::string* Why);
  // The line "comment (file name)" and the headings.
  void WriteHeadings(const std::string& Comment, bool Extra);
  // One valid measurement: the device object's results with the tuner
  // columns, the absorbed power in kW and the date-time T (days) of the
  // position; numbered over the whole run.
  void AddMeasurement(double T);
  // The statistics row of position Row (1-based) after its measurements;
  // Extra: the row's further columns. Nothing without a statistics file.
  void EndPosition(int Row, const std::string& Extra, double T);
  // Writes both files when Force or when their time has come.
  bool Write(int64_t NowMs, bool Force, std::string* Why);
  // The closing block of both files ("Scenario interrupted" when rows were
  // left), written at once.
  bool Finish(double Start, double Stop, bool Interrupted, int64_t NowMs, std::string* Why);

  int Measurements() const { return count_; }
  int PerPosit() const { return perPosit_; }
  bool Extra() const { return extra_; }
  const TSceOutFile& Main() const { return main_; }
  const TSceOutFile& Stats() const { return stats_; }

 private:
  TRzWin& Rz_;
  int perPosit_;
  char sep_;
  bool extra_ = false;
  int count_ = 0;
  std::vector<THresults> position_;
  TSceOutFile main_;
  TSceOutFile stats_;
};
