// Receiving measurement records over a pseudo-terminal: the stand-in unit
// streams record frames (28, 31 bytes, 16) as fast as the line takes them and
// the program's own ReceiveFrame takes them apart.
//
// Counters: records/s and wire bytes/s (wall clock), CPU microseconds per
// record of the receiving thread (CLOCK_THREAD_CPUTIME_ID) and of the whole
// process including the stand-in's thread (CLOCK_PROCESS_CPUTIME_ID).

#include <benchmark/benchmark.h>

#include <ctime>

#include "common/UnitLink.h"
#include "shared/Framing.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<uint8_t> Record() {
  // A plausible record: mixed values, one of them the prefix byte 128.
  std::vector<uint8_t> r(31);
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 53 + 7);
  r[10] = 128;
  return r;
}

void BM_ReceiveMeasRecords(benchmark::State& state) {
  UnitLink link;
  if (!link.Ok()) {
    state.SkipWithError(link.Error().c_str());
    return;
  }
  const std::vector<uint8_t> record = Record();
  size_t wire = 4;
  for (uint8_t b : record) wire += b == 128 ? 2 : 1;
  link.Unit().StartRecordStream(record);
  // Sync to the stream first.
  std::vector<uint8_t> rx(kRxBufSize);
  int32_t len = 0;
  uint8_t end = 0;
  for (int i = 0; i < 100; ++i) ReceiveFrame(link.Port(), 0, rx.data(), len, 1000, end);

  int64_t records = 0, bad = 0;
  const double thr0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double proc0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    const bool ok = ReceiveFrame(link.Port(), 0, rx.data(), len, 1000, end);
    if (!ok || end != kCodeMeasRecord || len != 31) ++bad;
    ++records;
  }
  const double thr = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thr0;
  const double proc = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0;
  link.Unit().StopRecordStream();
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * static_cast<int64_t>(wire));
  state.counters["rx_cpu_us_per_record"] = records ? thr * 1e6 / static_cast<double>(records) : 0;
  state.counters["process_cpu_us_per_record"] =
      records ? proc * 1e6 / static_cast<double>(records) : 0;
  state.counters["bad_frames"] = static_cast<double>(bad);
}
BENCHMARK(BM_ReceiveMeasRecords)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
