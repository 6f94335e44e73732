// The tuner windows: one frame of the tuner picture rendered at its size and
// at 600 x 400, and one scenario step (move the stubs, measure, write the
// text result line) in the simulation, apart from the dwell.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "common/SessionAccess.h"
#include "device/MeasRecord.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMeasRun.h"
#include "tuner/TuSceFrm.h"
#include "tuner/Tpic.h"

namespace {

void BM_TunerPictureFrame(benchmark::State& state) {
  SetBuildKind(BuildKind::Simulation);
  TUnitSession session;
  TSessionScope scope(session);
  session.Image.LoadDefaults();
  TTpic pic(session);
  // The window keeps its own size: the frame is drawn scaled to the image.
  QImage img(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
             QImage::Format_ARGB32_Premultiplied);
  int32_t s = 0;
  for (auto _ : state) {
    session.Tuner.StubPos = {static_cast<int16_t>(s % 5000), static_cast<int16_t>((s * 7) % 5000),
                             static_cast<int16_t>((s * 13) % 5000)};
    ++s;
    pic.ShowMotPositAll();
    QPainter g(&img);
    g.scale(img.width() / double(pic.width()), img.height() / double(pic.height()));
    pic.render(&g);
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_TunerPictureFrame)->Args({265, 247})->Args({600, 400})->Unit(benchmark::kMicrosecond);

void BM_ScenarioStep(benchmark::State& state) {
  SetBuildKind(BuildKind::Simulation);
  TUnitSession session;
  TSessionScope scope(session);
  session.Image.LoadDefaults();
  TRvMdl mdl(session);
  TScenario sce(session);
  TSceFile f;
  f.Pages.push_back({"P", {{{1, 2, 3}, 0, ""}, {{4, 5, 6}, 0, ""}}});
  sce.SetScenario(f);
  TRzWin& rz = session.Rz;
  // The measured run's rows as the window writes them, kept in memory.
  auto run = std::make_unique<TSceMeasRun>(rz, 1, '.');
  int row = 0, lines = 0;
  for (auto _ : state) {
    sce.MoveToRow(row);
    row ^= 1;
    const bool ok = session.Link().ReadMeasRecordFlag(rz.ContMeaTout) && rz.DekodMerData();
    benchmark::DoNotOptimize(ok);
    run->AddMeasurement(46000.5);
    if (++lines == 100000) {
      state.PauseTiming();
      run = std::make_unique<TSceMeasRun>(rz, 1, '.');
      lines = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ScenarioStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
