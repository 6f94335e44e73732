// Opening and saving large setup files: reading the file, listing its
// sections, looking each up, and the save's pattern of erasing the sections
// it rewrites before writing them again.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/IniFile.h"

namespace {

// A folder of its own for one benchmark, removed afterwards.
class BenchDir {
 public:
  BenchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/rvbench-XXXXXX";
    if (::mkdtemp(templ.data())) dir_ = templ + "/";
  }
  ~BenchDir() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

enum class Shape { ManySections, OneSection };

// Setup text of about `bytes` bytes (or `sections` sections): short sections
// of two keys each, or one section with every key in it.
std::string SetupText(Shape shape, size_t sections, size_t bytes) {
  std::string t;
  t.reserve(bytes ? bytes + 64 : sections * 40);
  if (shape == Shape::OneSection) t += "[Main]\r\n";
  for (size_t i = 0; bytes ? t.size() < bytes : i < sections; ++i) {
    const std::string n = std::to_string(i);
    if (shape == Shape::ManySections) {
      t += "[DForm_" + n + "]\r\nLeft=" + n + "\r\nTop=20\r\n";
    } else {
      t += "Key" + n + "=" + n + "\r\n";
    }
  }
  return t;
}

std::string WriteSetup(const BenchDir& d, Shape shape, size_t sections, size_t bytes) {
  const std::string path = d.Dir() + "Setup.ini";
  std::ofstream(path, std::ios::binary) << SetupText(shape, sections, bytes);
  return path;
}

// Opening as the programs do: read, list the sections, read a key of each
// section (and, in one big section, every key).
void OpenAndRead(const std::string& path, Shape shape) {
  IniFile ini(path);
  size_t found = 0;
  if (shape == Shape::ManySections) {
    for (const auto& s : ini.ReadSections()) found += ini.ReadInteger(s, "Left", -1) >= 0;
  } else {
    for (const auto& kv : ini.ReadSectionValues("Main")) found += !kv.second.empty();
  }
  benchmark::DoNotOptimize(found);
}

// Saving, as at the program's end: every section is erased and written
// again, then the file is written (opening is measured above).
void EraseRewriteAndSave(IniFile& ini, Shape shape) {
  if (shape == Shape::ManySections) {
    const auto names = ini.ReadSections();
    for (const auto& s : names) ini.EraseSection(s);
    for (const auto& s : names) {
      ini.WriteString(s, "Left", "1");
      ini.WriteString(s, "Top", "2");
    }
  } else {
    const auto keys = ini.ReadSection("Main");
    ini.EraseSection("Main");
    for (const auto& k : keys) ini.WriteString("Main", k, "1");
  }
  benchmark::DoNotOptimize(ini.UpdateFile());
}

void RunOpen(benchmark::State& state, Shape shape, size_t sections, size_t bytes) {
  BenchDir d;
  const std::string path = WriteSetup(d, shape, sections, bytes);
  for (auto _ : state) OpenAndRead(path, shape);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void RunSave(benchmark::State& state, Shape shape, size_t sections, size_t bytes) {
  BenchDir d;
  const std::string text = SetupText(shape, sections, bytes);
  const std::string path = d.Dir() + "Setup.ini";
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    auto ini = std::make_unique<IniFile>(path);
    state.ResumeTiming();
    EraseRewriteAndSave(*ini, shape);
    state.PauseTiming();
    ini.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_OpenSections(benchmark::State& state) {
  RunOpen(state, Shape::ManySections, static_cast<size_t>(state.range(0)), 0);
}
void BM_SaveSections(benchmark::State& state) {
  RunSave(state, Shape::ManySections, static_cast<size_t>(state.range(0)), 0);
}
constexpr size_t kTenMB = 10u << 20;
void BM_Open10MBManySections(benchmark::State& state) {
  RunOpen(state, Shape::ManySections, 0, kTenMB);
}
void BM_Save10MBManySections(benchmark::State& state) {
  RunSave(state, Shape::ManySections, 0, kTenMB);
}
void BM_Open10MBOneSection(benchmark::State& state) {
  RunOpen(state, Shape::OneSection, 0, kTenMB);
}
void BM_Save10MBOneSection(benchmark::State& state) {
  RunSave(state, Shape::OneSection, 0, kTenMB);
}

BENCHMARK(BM_OpenSections)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSections)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open10MBManySections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save10MBManySections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open10MBOneSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save10MBOneSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
