// Sending a 1 MiB file to the stand-in's download server over a
// pseudo-terminal in 256-byte blocks, each block answered before the next
// goes out, as the transfer tool sends its files.
//
// Counters: CPU microseconds per block of the sending thread
// (CLOCK_THREAD_CPUTIME_ID) and of the whole process including the
// stand-in's thread (CLOCK_PROCESS_CPUTIME_ID); the wall time of one file.

#include <benchmark/benchmark.h>

#include <ctime>

#include "transfer/DloadTestUtil.h"
#include "transfer/DloadProtocol.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Send1MiB(benchmark::State& state) {
  DloadLink link;
  if (!link.Ok()) {
    state.SkipWithError(link.Error().c_str());
    return;
  }
  constexpr size_t kSize = 1u << 20;
  constexpr int kChunk = 256;
  std::string bytes(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 8));
  const std::string src = link.Plenmo("BIG.BIN", bytes);
  xf::TFileSender sender(link.Port());
  sender.SetChunkSize(kChunk);
  int64_t files = 0, failed = 0;
  const double thr0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double proc0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    if (sender.SendFile(src, "C:\\SRV\\BIG.BIN") != xf::trOk) ++failed;
    ++files;
  }
  const double thr = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thr0;
  const double proc = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0;
  const double blocks = static_cast<double>(files) * (kSize / kChunk);
  state.SetBytesProcessed(files * static_cast<int64_t>(kSize));
  state.counters["cpu_us_per_block"] = blocks > 0 ? thr * 1e6 / blocks : 0;
  state.counters["process_cpu_us_per_block"] = blocks > 0 ? proc * 1e6 / blocks : 0;
  state.counters["failed_files"] = static_cast<double>(failed);
}
BENCHMARK(BM_Send1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
