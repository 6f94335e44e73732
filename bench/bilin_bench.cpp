// The bilinear transform of a two-port read from an S-parameter file: one
// transform at a frequency between table rows (the decoder's per-record work
// when a transform is active) and loading a large file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "device/BilinTransf.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Format.h"

namespace {

// A file of rows from 1 to 3 GHz of a slightly mismatched lossy line.
std::string SParamFile(int rows) {
  std::string s =
      "*INFO = bench\r\n# MHZ S11.MAG S11.DEG S21.MAG S21.DEG S12.MAG S12.DEG "
      "S22.MAG S22.DEG\r\n";
  for (int i = 0; i < rows; ++i) {
    const double f = 1000.0 + 2000.0 * i / (rows - 1);
    const double ph = -0.36 * f;
    s += Fmt("%.4f %.5f %.3f %.5f %.3f %.5f %.3f %.5f %.3f\r\n",
             {f, 0.05 + 0.01 * std::sin(f / 100), ph / 3, 0.9, ph, 0.9, ph, 0.04, ph / 2});
  }
  return s + "END\r\n";
}

// Loads the file through the scripted dialogs; true when it was accepted.
bool Load(TBilinTransf& bt, const std::string& path, ScriptedDialogs& dlg) {
  dlg.QueueOpenFile(path);
  dlg.QueueMessage(mrOk);
  std::string p = path;
  bt.LoadAndConvert(p, "");
  dlg.ClearCalls();
  return bt.GetActive();
}

// Frequencies between the rows of the 2001-row table, spread over the table.
std::vector<double> Between(int n) {
  std::vector<double> f(n);
  for (int i = 0; i < n; ++i) f[i] = 1e9 + (2e9 * ((i * 7919) % n) + 0.37e6) / n;
  return f;
}

// A file of the given rows in a temporary folder, with the dialogs that load it.
struct TBenchFile {
  explicit TBenchFile(int rows) : path(home.Root() + "spar.txt") {
    WriteFile(path, SParamFile(rows));
  }
  TempHome home;
  ScopedDialogs dlg;
  std::string path;
  TBilinTransf bt;
};

template <bool ToInput>
void BM_Transform(benchmark::State& state) {
  TBenchFile file(2001);
  TBilinTransf& bt = file.bt;
  if (!Load(bt, file.path, file.dlg)) {
    state.SkipWithError("file not loaded");
    return;
  }
  const std::vector<double> f = Between(1024);
  complex g{0.3, -0.2};
  size_t i = 0;
  for (auto _ : state) {
    const complex r = ToInput ? bt.TransformLoadToInput(g, f[i]) : bt.TransformInputToLoad(g, f[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_Transform<true>)->Name("BM_TransformLoadToInput_2001rows");
BENCHMARK(BM_Transform<false>)->Name("BM_TransformInputToLoad_2001rows");

void BM_LoadFile20001(benchmark::State& state) {
  TBenchFile file(20001);
  TBilinTransf& bt = file.bt;
  for (auto _ : state) {
    if (!Load(bt, file.path, file.dlg)) {
      state.SkipWithError("file not loaded");
      return;
    }
  }
  state.SetLabel(std::to_string(bt.Bis().ff.size()) + " rows");
}
BENCHMARK(BM_LoadFile20001)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
