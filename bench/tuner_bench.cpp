// Model autotune: one full search (pair choice, coarse grid, fine search,
// mismatch step) for a mismatched load on the default tuner at 2.45 GHz.
// Simulated unit: one measurement record with autotune on.
#include <benchmark/benchmark.h>

#include <cmath>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "tuner/SimUnit.h"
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

// One GetMobBytes with autotune on and no skipped measurements; the argument
// is the autotune tolerance in milliunits. Tolerance 0 makes every call
// retune (the worst case: a full search per record); with the default 25 the
// record of a matched load needs no search.
void BM_GetMobBytes(benchmark::State& state) {
  Setup s;
  s.dev.LoadDefaults();
  s.mdl.TU_MdlDerivedData();
  TSimUnit sim(s.mdl, s.dev);
  sim.SimulRo = complex{0.5 * std::cos(2.1), 0.5 * std::sin(2.1)};
  s.mdl.Runcert = 0.002;
  s.st.AtActive = 1;
  s.st.AtSkip = 0;
  s.st.AtToler = static_cast<uint16_t>(state.range(0));
  TMerObjekt mob{};
  for (auto _ : state) {
    sim.GetMobBytes(1, mob);
    benchmark::DoNotOptimize(mob);
  }
}
BENCHMARK(BM_GetMobBytes)->ArgName("tolerance")->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
