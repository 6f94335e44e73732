// Tuner memory files (.mem): a file that is refused changes neither the
// image nor the tuner state; one that loads loads the same way again.

#include <cstring>
#include <tuple>

#include "FuzzTarget.h"
#include "device/TunerImage.h"
#include "device/TunerMemFile.h"
#include "device/TunerState.h"

namespace {

// The tuple holds references, not copies, so it must not outlive the state it was made from. A
// field missing from this list goes unnoticed by SameState.
auto Fields(const TTunerState& s) {
  return std::tie(s.TargetPos, s.StubPos, s.PrevPos, s.MotFlags, s.AtActive, s.AtToler, s.AtSkip,
                  s.AtDelay, s.AtSmooth, s.AtWaitRF, s.AtTarget, s.MaxIter, s.Breakup, s.MinStep,
                  s.AtHyst);
}

// TravelMm stands outside the tuple because it is compared bit by bit instead of with ==.
bool SameState(const TTunerState& a, const TTunerState& b) {
  return Fields(a) == Fields(b) && std::memcmp(&a.TravelMm, &b.TravelMm, sizeof a.TravelMm) == 0;
}

}  // namespace

RV_FUZZ_TARGET(tuner_mem) {
  TTunerImage img;
  img.LoadDefaults();
  TTunerState st;
  // The load writes straight into img and st, so the state before it has to be copied first.
  const TTunerImage imgBefore = img;
  const TTunerState stBefore = st;
  int version = 0;
  const int r = LoadTunerMemBytes(data, size, img, st, version);
  FUZZ_CHECK(r == kMemFileOk || r == kMemFileInvalid);
  FUZZ_CHECK(version >= -1 && version <= 999);
  if (r != kMemFileOk) {
    FUZZ_CHECK(img.Bytes == imgBefore.Bytes && img.AtPairSel == imgBefore.AtPairSel);
    FUZZ_CHECK(SameState(st, stBefore));
    return 0;
  }
  // The second load starts from the same copies as the first, so whatever the file does not set is
  // equal too.
  TTunerImage again = imgBefore;
  TTunerState stAgain = stBefore;
  int version2 = 0;
  FUZZ_CHECK(LoadTunerMemBytes(data, size, again, stAgain, version2) == kMemFileOk);
  FUZZ_CHECK(version2 == version);
  FUZZ_CHECK(again.Bytes == img.Bytes);
  FUZZ_CHECK(SameState(stAgain, st));
  return 0;
}
