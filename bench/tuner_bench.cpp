// Model autotune: one full search (pair choice, coarse grid, fine search,
// mismatch step) for a mismatched load on the default tuner at 2.45 GHz.
#include <benchmark/benchmark.h>

#include <cmath>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "tuner/TunerModel.h"

namespace {

struct Setup {
  TTunerImage img;
  TTunerState st;
  TRzWin dev;
  TTunerModel mdl{img, st, dev};
  Setup() {
    img.LoadDefaults();
    mdl.TU_MdlDerivedData();
    st.TravelMm = img.MaxStepsUsed() * img.MmPerStepUsed();
    mdl.TU_FillFreqPars(2.45e9);
  }
};

void BM_AutoTun(benchmark::State& state) {
  Setup s;
  const double mag = state.range(0) / 100.0;
  const complex load{mag * std::cos(2.1), mag * std::sin(2.1)};
  for (auto _ : state) {
    s.mdl.TU_AutoTun(load);
    benchmark::DoNotOptimize(s.st.TargetPos);
  }
}
BENCHMARK(BM_AutoTun)->Arg(30)->Arg(60)->Arg(90);

}  // namespace

BENCHMARK_MAIN();
