#pragma once

#include <optional>
#include <string>

class TOneSweep;
class TRzWin;

// The texts of the results file and of the data log, built from the device
// object without touching its live results or the tuner state: every number
// takes the separator passed in, never a program-wide one. Lines end in CR LF.

// What a results file holds besides the sweep.
struct TResultsFileParts {
  std::string Comment;
  char Sep = '.';                 // decimal separator of every number
  double SaveTime = 0;            // date-time of the save, days since 30 Dec 1899
  std::string SavedText;          // the save time as shown after "Saved: "
  std::optional<int> PreTrigger;  // "PreTrig = n" when individual samples are shown
};

// The whole results file of Sweep: comment, heading, one row per stored point
// (an empty row for a point that does not decode), the save time, the
// device information and the setup stamp. Stored records are decoded into a
// copy of the results; the device object's results and the tuner state stay
// as they were.
std::string ResultsFileText(TRzWin& Rz, const TOneSweep& Sweep, const TResultsFileParts& Parts);

// The data line of the log for the live results: row RecordNo with the
// elapsed time in seconds, the tuner columns, then a tab and the date-time Now.
std::string LogDataLine(const TRzWin& Rz, int RecordNo, double ElapsedSeconds, double Now,
                        char Sep);

// The log's heading: the comment line, then the column heading line.
std::string LogHeadText(const std::string& Comment);

// The log's end block up to the settings: the "Start: ...  Stop: ..." line
// (marked "(ended illegally)" when Illegal) after an empty line, the device
// information, an empty line and the setup stamp.
std::string LogEndText(const TRzWin& Rz, const std::string& StartText,
                       const std::string& StopText, bool Illegal, char Sep);

// A date-time (days since 30 Dec 1899) as the files show it.
std::string FileDateTimeText(double DateTime);
