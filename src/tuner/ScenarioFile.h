#pragma once

// Scenario files (.sce): named pages of stub rows (three insertions in mm and
// a dwell time in ms), and the stepping of a page in time. No window: the
// scenario player, the scenario maker and their tests share it.

#include <cstdint>
#include <string>
#include <vector>

// Rows per page.
inline constexpr int kSceMaxRows = 2048;
// The longest dwell of a row (ms): a longer one is limited to it, so that no
// row holds the player for more than a minute.
inline constexpr int32_t kSceMaxDwellMs = 60000;

struct TSceRow {
  double S[3] = {0, 0, 0};  // insertions of stubs 1..3, mm
  int32_t T = 0;            // dwell, ms (0..kSceMaxDwellMs)
  std::string Extra;        // further TAB-separated columns, as read
};

struct TScePage {
  std::string Name;
  std::vector<TSceRow> Rows;
};

struct TSceFile {
  std::string Info = "(none)";  // "SceInfo" of "Scenario Info"
  std::vector<TScePage> Pages;
};

// A page name that the file format can hold: not empty after trimming, no
// "[", "]", "=", CR or LF, not the info section's name. Empty when good,
// else the message.
std::string ScePageNameError(const std::string& Name);

// The result of reading: the pages read, and one message per refused page
// (the page is left out) or for a file that is no scenario at all (Invalid).
struct TSceRead {
  TSceFile File;
  bool Invalid = false;
  std::vector<std::string> Errors;
};

// Reads the text of a scenario file. Each page's rows are checked: four
// fields (three reals and an integer, separated by blanks or TABs) after the
// first "=", anything from a ";" dropped; a row with fewer fields, letters
// in a number, a negative dwell or more than kSceMaxRows rows refuses its
// page with a message naming the section and the row. A dwell above
// kSceMaxDwellMs is limited to it. Extra columns after the four fields are
// kept as the row's Extra.
TSceRead ReadSceText(const std::string& Text);
// The text of a scenario file: "[Scenario Info]", then one section per page,
// rows "n\t=\tS1\tS2\tS3\tT" (mm "%1.3f", then the row's Extra after a TAB
// when it has one), CR LF line ends.
std::string WriteSceText(const TSceFile& File);

// Reads and writes a file (writing goes to a temporary file beside it, then
// renames it over the old one). ReadSceFile gives Invalid with a message when
// the file cannot be read or is larger than any scenario can be.
TSceRead ReadSceFile(const std::string& Path);
bool WriteSceFile(const std::string& Path, const TSceFile& File, std::string* Error = nullptr);

// Steps of a motor for an insertion in mm, limited to the travel.
int32_t SceMmToSteps(double Mm, double MmPerStep, int32_t MaxSteps);

// Plays the rows of one page in time, driven by whoever owns the clock: the
// window calls Poll from a timer, tests with their own times. Each row is
// moved to, then held its dwell; after the last row play ends, or begins
// again at row 1 when cyclic.
class TScePlayer {
 public:
  // Starts at row First (0-based) at time NowMs; false when there is no row
  // or First is beyond the rows.
  bool Start(int RowCount, int First, bool Cyclic, int64_t NowMs);
  void Stop() { Playing_ = false; }
  bool Playing() const { return Playing_; }
  void SetCyclic(bool Cyclic) { Cyclic_ = Cyclic; }
  // The row to move to now, or -1 when the current row's dwell has not yet
  // passed (or play has ended). Dwell is the dwell of the row returned; the
  // caller moves the stubs and the next row comes Dwell ms later.
  int Poll(int64_t NowMs, const std::vector<int32_t>& DwellMs);
  // The time of the next row (for the caller's timer).
  int64_t DueMs() const { return Due_; }
  int Current() const { return Current_; }

 private:
  bool Playing_ = false;
  bool Cyclic_ = false;
  int Rows_ = 0;
  int Next_ = 0;
  int Current_ = -1;
  int64_t Due_ = 0;
};
