// Results file, data log and picture export: one log record (format, append,
// flush), the results file of a 20001-point sweep, a 1000 x 700 picture in
// each format, and the resident memory of a long log run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/TempHome.h"
#include "device/DataLog.h"
#include "device/MeasRecordEncode.h"
#include "device/ResultsFile.h"
#include "device/UnitSession.h"
#include "platform/PictureFile.h"

namespace {

// Only power and frequency vary with i: the power repeats after 100 records while Fre rises by one
// each time, so i = 250 gives 1050 and 245000250.
TMerObjekt Record(int i) {
  TMerValues v;
  v.Status = 0x14;
  EncodeMerPower(1000 + i % 100, v.PincMant, v.PincExp);
  v.Temp10 = 253;
  v.RhoMRe = ReflToWord(0.3);
  v.RhoMIm = ReflToWord(-0.2);
  v.Fre = 245000000 + i;
  v.StubPos = {100, 200, 300};
  TMerObjekt m{};
  EncodeMerData(v, m);
  return m;
}

// A log host with no real timer: the callbacks do nothing, so the benchmark loops themselves ask
// for each record.
class ClockHost : public ILogHost {
 public:
  void StartTimer(int) override {}
  void StopTimer() override {}
  void StatusChanged(TLogStatus) override {}
  void ShowProgress(int, double) override {}
  // Each call moves the clock on by 1/300 s, counted in days (about 3.9e-8). A double near 46000
  // resolves about 7e-12, so the small step is not lost.
  double Now() const override { return now += 1.0 / 86400 / 300; }
  mutable double now = 46000;
};

// Reads the VmRSS line of the Linux process status: stol skips the blanks after the label and
// stops at the unit. Without the file or the line the result is -1.
long ResidentKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// One logged measurement: the line formatted, appended and flushed.
void BM_LogRecord(benchmark::State& state) {
  TempHome home;
  TUnitSession s;
  // Decoded once, before the loop, so the timing covers logging alone.
  s.Rz.DekodMerData(Record(0), s.Rz.Res, false);
  ClockHost host;
  TDataLog log(s.Rz, host);
  TLogSettings set;
  log.Prepare(home.Root() + "bench.log", set);
  log.PoSpusteniMer(set);
  for (auto _ : state) log.ZapisData();
  state.counters["records"] = log.Records();
}
BENCHMARK(BM_LogRecord)->Unit(benchmark::kMicrosecond);

// A run of 10^6 records: resident memory before and after (KiB).
void BM_LogRunMemory(benchmark::State& state) {
  for (auto _ : state) {
    TempHome home;
    TUnitSession s;
    s.Rz.DekodMerData(Record(0), s.Rz.Res, false);
    ClockHost host;
    TDataLog log(s.Rz, host);
    TLogSettings set;
    log.Prepare(home.Root() + "long.log", set);
    log.PoSpusteniMer(set);
    // Taken after the log is started, so its setup is not counted in the growth between the two
    // counters.
    const long before = ResidentKiB();
    for (int i = 0; i < state.range(0); ++i) log.ZapisData();
    const long after = ResidentKiB();
    state.counters["rss_before_KiB"] = static_cast<double>(before);
    state.counters["rss_after_KiB"] = static_cast<double>(after);
    log.Stop();
  }
}
// Fixed at one iteration: each is already a million records, and another would overwrite the
// counters.
BENCHMARK(BM_LogRunMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

// The text of a results file of 20001 points.
void BM_ResultsFile(benchmark::State& state) {
  TUnitSession s;
  TOneSweep sw;
  sw.SetNwanted(20001);
  // Frequencies climb from 245000000 to 245020000, so no two points share one.
  for (int i = 0; i < 20001; ++i) sw.Add(Record(i));
  TResultsFileParts p;
  p.SavedText = "now";
  size_t bytes = 0;
  for (auto _ : state) bytes = ResultsFileText(s.Rz, sw, p).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ResultsFile)->Unit(benchmark::kMillisecond);

QImage Picture() {
  QImage img(1000, 700, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 50; ++i) {
    p.setPen(QPen(QColor::fromHsv(i * 7 % 360, 255, 200), 1 + i % 3));
    p.drawLine(0, i * 14, 999, 699 - i * 14);
  }
  p.drawText(20, 20, "Reflection Coefficient");
  return img;
}

// A 1000 x 700 picture encoded and written.
void BM_Picture(benchmark::State& state) {
  TempHome home;
  const QImage img = Picture();
  // The benchmark arguments 0, 1 and 2 are cast straight to TPicType, so renumbering that enum
  // changes what each run measures.
  const TPicType t = static_cast<TPicType>(state.range(0));
  const std::string path = home.Root() + "pic";
  for (auto _ : state) SavePicture(path, t, img);
}
BENCHMARK(BM_Picture)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"type"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed. Any
  // value already set is replaced.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
