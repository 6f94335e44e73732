// Publishing live values: the time SetItemText takes in the publisher's
// thread with four advise clients reading, and the memory a client that never
// reads costs over many updates.
//
// Counters: us_per_publish (wall clock per call in the publisher's thread,
// the figure the measurement loop pays; with its median and 99th percentile
// in the paced runs), published, delivered (updates the
// four readers got, over all of them; the paced runs publish every 50 us, the
// last one building each text from a session as the loop does); rss_growth_kB (resident memory after 10^5 updates to
// a never-reading client, less than after the first 10^3).

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "common/DdePeer.h"
#include "common/TempHome.h"
#include "device/DdeText.h"
#include "device/UnitSession.h"
#include "platform/DdeServer.h"

namespace {

const char kText[] =
    "0\r\n0\r\n2450.000\r\n0.123\r\n-45.6\r\n0.118\r\n-40.2\r\n1000\r\n1.5129\r\n25.3\r\n"
    "1.500000\r\n2.000000\r\n3.250000\r\n0\r\n0\r\n";

long ResidentKb() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  f >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A client that advises and reads everything in a thread of its own.
struct Reader {
  DdePeer peer;
  std::thread thread;
  std::atomic<long> got{0};
  bool Start(const std::string& path) {
    if (!peer.Connect(path) || peer.Ask("ADVISE RuvexDdeItem") != std::optional<std::string>("ACK ADVISE"))
      return false;
    thread = std::thread([this] {
      while (peer.Receive(500)) ++got;
    });
    return true;
  }
  ~Reader() {
    if (thread.joinable()) thread.join();
  }
};

// pauseUs between publications: 0 publishes as fast as the thread can (most
// texts are then replaced by newer ones before they go out); a pause like the
// measurement loop's lets every text reach every reader. With build, the
// text is built from a session first, as each round of the loop does.
void PublishToFourAdviseClients(benchmark::State& state, int pauseUs, bool build = false) {
  TempHome home;
  DdeServer server;
  if (!server.Start("RvSim", "RuvexDdeTopic", {"RuvexDdeItem"})) {
    state.SkipWithError(server.LastError().c_str());
    return;
  }
  std::vector<std::unique_ptr<Reader>> readers;
  for (int i = 0; i < 4; ++i) {
    readers.push_back(std::make_unique<Reader>());
    if (!readers.back()->Start(server.SocketPath())) {
      state.SkipWithError("reader could not advise");
      return;
    }
  }
  TUnitSession session;
  session.Rz.Res.FreD = 2450e6;
  session.Rz.Res.Mag_m = 0.123;
  session.Rz.Res.Pha_m = -45.6;
  session.Rz.Res.Pinc = 1000;
  session.Rz.Res.Prfl = 1.5129;
  double seconds = 0;
  long calls = 0;
  std::vector<double> each;
  each.reserve(pauseUs > 0 ? 100000 : 0);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (build) {
      session.Rz.Res.Temp = static_cast<double>(calls % 1000) / 10;
      server.SetItemText("RuvexDdeItem", BuildDdeText(session, 0, '.', 15));
    } else {
      server.SetItemText("RuvexDdeItem", kText);
    }
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    if (pauseUs > 0) each.push_back(dt);
    ++calls;
    if (pauseUs > 0) {
      const auto until = t0 + std::chrono::microseconds(pauseUs);
      while (std::chrono::steady_clock::now() < until) {
      }
    }
  }
  server.Stop();
  long delivered = 0;
  for (auto& r : readers) {
    r->thread.join();  // the readers end when the server has gone
    delivered += r->got.load();
  }
  state.counters["us_per_publish"] = seconds / static_cast<double>(calls) * 1e6;
  if (!each.empty()) {
    std::sort(each.begin(), each.end());
    state.counters["us_median"] = each[each.size() / 2] * 1e6;
    state.counters["us_p99"] = each[each.size() * 99 / 100] * 1e6;
  }
  state.counters["delivered"] = static_cast<double>(delivered);
  state.counters["published"] = static_cast<double>(calls);
}
void BM_PublishToFourAdviseClients(benchmark::State& state) { PublishToFourAdviseClients(state, 0); }
BENCHMARK(BM_PublishToFourAdviseClients);

void BM_PublishToFourAdviseClientsPaced(benchmark::State& state) {
  PublishToFourAdviseClients(state, 50);
}
BENCHMARK(BM_PublishToFourAdviseClientsPaced)->Iterations(20000);

void BM_BuildAndPublishPaced(benchmark::State& state) { PublishToFourAdviseClients(state, 50, true); }
BENCHMARK(BM_BuildAndPublishPaced)->Iterations(20000);


void BM_BuildDdeText(benchmark::State& state) {
  TUnitSession session;
  session.Rz.Res.FreD = 2450e6;
  session.Rz.Res.Pinc = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(BuildDdeText(session, 0, '.', 15));
}
BENCHMARK(BM_BuildDdeText);

void BM_NeverReadingClientMemory(benchmark::State& state) {
  TempHome home;
  DdeServer server;
  if (!server.Start("RvSim", "RuvexDdeTopic", {"RuvexDdeItem"})) {
    state.SkipWithError(server.LastError().c_str());
    return;
  }
  DdePeer stuck;
  if (!stuck.Connect(server.SocketPath()) || !stuck.Ask("ADVISE RuvexDdeItem")) {
    state.SkipWithError("could not advise");
    return;
  }
  long growth = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) server.SetItemText("RuvexDdeItem", kText);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long before = ResidentKb();
    for (int i = 0; i < 100000; ++i) server.SetItemText("RuvexDdeItem", kText);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    growth = ResidentKb() - before;
  }
  state.counters["rss_growth_kB"] = static_cast<double>(growth);
  state.counters["coalesced"] = static_cast<double>(server.GetStats().coalesced);
}
BENCHMARK(BM_NeverReadingClientMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
