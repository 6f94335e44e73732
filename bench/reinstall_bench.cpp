// Reinstalling a unit from a file list of 20 files of 64 KiB through the
// stand-in unit on a pseudo-terminal: every file goes out in blocks of 1018
// bytes, each block answered before the next goes out, as the device build's
// reinstallation sends them. The dialogs are scripted (the list is chosen, the
// report is confirmed).
//
// Counters: CPU microseconds per block of the program's thread
// (CLOCK_THREAD_CPUTIME_ID) and of the whole process including the stand-in's
// threads (CLOCK_PROCESS_CPUTIME_ID); that thread CPU as a share of the time
// one full block takes on a 115200 bit/s line (1018 data bytes, length, sum,
// framing: 1028 bytes of 10 bits); the wall time of one list over the
// pseudo-terminal, which runs at no baud rate.

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/UnitLink.h"
#include "device/UnitSession.h"
#include "maintenance/Maintenance.h"
#include "platform/ScriptedDialogs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20;
constexpr size_t kFileSize = 64 * 1024;
constexpr size_t kBlock = 1018;
constexpr int kBlocksPerFile = static_cast<int>((kFileSize + kBlock - 1) / kBlock);
// One full block on the line: data, 2 length bytes, 4 sum bytes, the prefix
// and code of the block end, and the status frame back; 10 bits a byte.
constexpr double kLineBlockSeconds = (kBlock + 6 + 4) * 10.0 / 115200.0;

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class BenchHost : public IMaintenanceHost {
 public:
  BenchHost(TUnitSession& s, std::string user) : s_(s), user_(std::move(user)) {}
  TUnitSession& MaintSession() override { return s_; }
  void StopMeasurement() override {}
  void SetMaintStatus(int, const std::string&) override {}
  void ClearStatusBar() override {}
  std::string MaintUserFolder() const override { return user_; }

 private:
  TUnitSession& s_;
  std::string user_;
};

void BM_Reinstall20Files64KiB(benchmark::State& state) {
  UnitLink link;
  if (!link.Ok()) {
    state.SkipWithError(link.Error().c_str());
    return;
  }
  TUnitSession session(link.Port());
  BenchHost host(session, link.SettingsDir());
  const std::string dir = link.SettingsDir() + "Reinstall/";
  fs::create_directories(dir);
  fs::create_directories(link.UnitRoot() + "/SRV");
  std::string list = "[Ruvex Reinstallation Filelist]\r\n\r\n";
  std::string bytes(kFileSize, '\0');
  for (size_t i = 0; i < kFileSize; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 8));
  for (int k = 0; k < kFiles; ++k) {
    const std::string name = "FILE" + std::to_string(k) + ".BIN";
    std::ofstream(dir + name, std::ios::binary) << bytes;
    list += name + "=C:\\SRV\\" + name + "\r\n";
  }
  std::ofstream(dir + "FileList.txt", std::ios::binary) << list;

  TMaintenance maintenance;
  int64_t lists = 0, failed = 0;
  double thr = 0, proc = 0;
  for (auto _ : state) {
    state.PauseTiming();
    link.Unit().ClearReceived();  // the stand-in's record of the line
    state.ResumeTiming();
    ScopedDialogs dialogs;
    dialogs.QueueOpenFile(dir + "FileList.txt");
    dialogs.QueueMessage(1);  // the transfer report
    bool motors = false;
    const double thr0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double proc0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    if (maintenance.ReinstallFiles(host, motors) != TReinstallResult::Ok) ++failed;
    thr += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thr0;
    proc += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0;
    ++lists;
  }
  const double blocks = static_cast<double>(lists) * kFiles * kBlocksPerFile;
  const double cpuPerBlock = blocks > 0 ? thr / blocks : 0;
  state.SetBytesProcessed(lists * kFiles * static_cast<int64_t>(kFileSize));
  state.counters["blocks_per_list"] = kFiles * kBlocksPerFile;
  state.counters["cpu_us_per_block"] = cpuPerBlock * 1e6;
  state.counters["process_cpu_us_per_block"] = blocks > 0 ? proc * 1e6 / blocks : 0;
  state.counters["cpu_pct_of_115200_block"] = cpuPerBlock / kLineBlockSeconds * 100;
  state.counters["failed_lists"] = static_cast<double>(failed);
}
BENCHMARK(BM_Reinstall20Files64KiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
