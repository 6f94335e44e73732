#pragma once

// The scenario maker's arithmetic: trajectories of reflection coefficients
// on the reflection plane, and the scenario page made from them with the
// stub positions that present each coefficient.

#include <array>
#include <complex>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tuner/ScenarioFile.h"

class TTunerImage;

struct TTrajectory {
  bool Circular = false;   // "Circ" (else "Rect")
  double StartMu = 0;      // magnitudes in thousandths
  double StopMu = 800;
  double StepMu = 100;
  double StartDeg = -45;
  double StopDeg = 45;
  double RotDeg = 0;
  bool Clockwise = false;
  bool Segment = false;
  bool Shuttle = false;
  bool AddMatch = true;
};

// The coefficients of a trajectory, the match point last when asked.
std::vector<std::complex<double>> MakeTrajectory(const TTrajectory& T);

// Stub insertions in mm of stubs 1, 2, 3 that present a coefficient at a
// frequency (Hz).
using TSceTuner = std::function<std::array<double, 3>(std::complex<double> Rho, double FreqHz)>;

// ---- Reflection lists ---------------------------------------------------------

// One block of a reflection list: its info text ("* INFO = ...") and its
// points, each a frequency (Hz) and a reflection coefficient.
struct TRhoListBlock {
  std::string Info;
  std::vector<double> FreqHz;
  std::vector<std::complex<double>> Rho;
  int HeaderLine = 0;  // line index (from 0) of the block's "#" header
};

// Asked when the list holds an error: the message (OK and Abort); false when
// the user chose Abort, which ends the reading.
class IRhoListHost {
 public:
  virtual ~IRhoListHost() = default;
  virtual bool GoOn(const std::string& Message) = 0;
};

// Lines of a list as a memo counts them (a last line end adds none).
int RhoListLineCount(std::string_view Text);

// The blocks of a reflection list, in order. A block starts at a "#" header
// naming its frequency unit and its columns, holds data lines of numbers and
// "*" option lines, and ends at a line beginning with "END", at the next
// header or at the end of the list. Lines beginning with "!" and comments
// from a line beginning with "{" to the line holding its "}" are skipped. A
// header whose columns do not give one coefficient, a data line with a
// number count other than the header's, and a block of more points than a
// scenario page holds are each reported to the host, and the block is left
// out.
std::vector<TRhoListBlock> ReadRhoList(std::string_view Text, IRhoListHost& Host);

// ---- Scenario text --------------------------------------------------------------

// The tuner identity "%s V%d.%d/%d" (internal model, model number,
// modification number, serial number).
std::string TunerIdentityText(const TTunerImage& Image);

// What a block's rows are made with.
struct TSceBlockMaking {
  std::string HeadInfo;  // "SceInfo" of a new scenario: identity and transform
  std::string Info;      // the block's info text
  int32_t DwellMs = 500;
  bool SkipMatches = true;
};

// Writes one block into the scenario text lines Out (no line ends). With
// NewScenario (or when Out has fewer than 3 lines) Out is replaced by the
// head lines "[Scenario Info]", "SceInfo = ..." and "[Page<BlockNo>]"; with
// AppendToLastPage the rows continue the last page, a last row at the zero
// position giving way to them; otherwise the block gets a page of its own
// ("[Page<BlockNo>]", a higher number when the name is taken). Either way
// the block's info is added to the "SceInfo" line. One row per coefficient
// (with SkipMatches none below 0.001 but the block's last):
// "n\t=\tS1\tS2\tS3\tT\t|G|\tdeg\tMHz\tre\tim".
void WriteSceBlock(std::vector<std::string>& Out, bool NewScenario, bool AppendToLastPage,
                   int BlockNo, const TRhoListBlock& Block, const TSceBlockMaking& How,
                   const TSceTuner& Tune);
