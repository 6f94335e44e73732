// One round of the measurement loop (read a record from the line, decode
// it, store it in the last sweep, the status rules) against the stand-in
// unit streaming measurement records over a pseudo-terminal as fast as the
// line takes them. No windows are open: what the loop shows goes nowhere.
//
// Counters: rounds (records) per second of wall clock, CPU microseconds per
// round of the loop's thread (CLOCK_THREAD_CPUTIME_ID) and of the whole
// process including the stand-in's threads (CLOCK_PROCESS_CPUTIME_ID), and
// the rounds that found no record.

#include <benchmark/benchmark.h>

#include <ctime>

#include "common/UnitLink.h"
#include "device/RzWin.h"
#include "device/SweepLoop.h"
#include "device/UnitSession.h"
#include "unitsim/UnitModel.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The loop's own reads and decisions; the unit is already streaming, so the
// start and stop commands are left out, and there are no windows.
class BenchHost : public ISweepHost {
 public:
  BenchHost(benchmark::State& state, TUnitSession& session)
      : ISweepHost(&session), state_(state) {}
  TSweepLoop* loop = nullptr;
  int64_t missing = 0;

  bool ReadRecord(int TimeoutMs) override {
    const bool got = ISweepHost::ReadRecord(TimeoutMs);
    if (!got) ++missing;
    return got;
  }
  // Called once per round in CW mode: one benchmark iteration per round.
  void ProcessMessages() override {
    if (!state_.KeepRunning()) loop->RunPause();
  }
  void StopAllUnits() override {}
  int StopUnit(bool, bool) override { return 0; }
  void SendState(int) override {}
  void RunState(int) override {}
  void ClearLine() override {}

 private:
  benchmark::State& state_;
};

void BM_LoopRound(benchmark::State& state) {
  UnitLink link;
  if (!link.Ok()) {
    state.SkipWithError(link.Error().c_str());
    return;
  }
  TUnitSession session(link.Port());
  TRzWin& rz = session.Rz;
  rz.LastSwp().SetNwanted(rz.PtsPerSwp);
  link.Unit().StartRecordStream(link.Unit().Model().MakeRecord());

  BenchHost host(state, session);
  TSweepLoop loop(host, rz);
  host.loop = &loop;

  const double thr0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double proc0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  loop.RunPause();
  const double thr = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thr0;
  const double proc = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0;
  link.Unit().StopRecordStream();

  const double rounds = static_cast<double>(loop.Rounds());
  state.SetItemsProcessed(loop.Rounds());
  state.counters["rounds_per_s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
  state.counters["cpu_us_per_round"] = rounds > 0 ? thr * 1e6 / rounds : 0;
  state.counters["process_cpu_us_per_round"] = rounds > 0 ? proc * 1e6 / rounds : 0;
  state.counters["missing_records"] = static_cast<double>(host.missing);
  state.counters["stored"] = rz.LastSwp().Count();
}
BENCHMARK(BM_LoopRound)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
