// Chart drawing at the panel level, on 1000 x 700 panels:
// - one new point of a running sweep added to four panels (rectangular,
//   Smith, polar and VSWR), with the previous sweep erased point by point;
// - a full redraw of a 20001-point trace on a rectangular and a Smith chart,
//   antialiased and not, and a bare antialiased drawPolyline of the same
//   points as the yardstick;
// The same at the window level, display windows with a 1000 x 700 client
// area as MDI children of the main form:
// - one new record of the running sweep added to four windows (Mag, Z-Smith,
//   Polar, Oven) through the main form's AddPointToDisplays, as the
//   measurement loop does it (decoding and conversion included);
// - the redraw of a 20001-record sweep (sbRedraw) in a Mag and a Z-Smith
//   window, and the fill from the sweep with the redraw (ShowSweep).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/SessionAccess.h"
#include "charts/CircRaster.h"
#include "charts/DisplayWindow.h"
#include "charts/Gdispl.h"
#include "common/TempHome.h"
#include "mainwin/MainForm.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"

namespace {

TOsData Axis(const char* name, double lo, double hi) {
  TOsData d;
  d.Meno = name;
  d.MinDflt = lo;
  d.MaxDflt = hi;
  d.MinAsk = lo;
  d.MaxAsk = hi;
  d.UseDflt = true;
  return d;
}

struct Panel {
  std::unique_ptr<QWidget> owner;
  TRaster* chart = nullptr;
  TTraces traces;
  bool round = false;
};

constexpr int kSweepPoints = 1000;

std::unique_ptr<Panel> MakePanel(int kind) {
  auto p = std::make_unique<Panel>();
  p->owner = std::make_unique<QWidget>();
  p->owner->resize(1000, 700);
  TRozne ine;
  ine.Lim = TLimData{0.12, 2, 1, clFuchsia};
  const TOsData x = kind == 0 ? Axis("Points", 0, kSweepPoints) : Axis("Re S11", -1, 1);
  const TOsData y = kind == 0 ? Axis("Mag", 0, 1) : Axis("Im S11", -1, 1);
  switch (kind) {
    case 0: p->chart = NewRaster<TRaster>(p->owner.get(), x, y, ine); break;
    case 1: p->chart = NewRaster<TSmithRaster>(p->owner.get(), x, y, ine, ZSmith); break;
    case 2: p->chart = NewRaster<TCircRaster>(p->owner.get(), x, y, ine); break;
    default: p->chart = NewRaster<TOvenRaster>(p->owner.get(), x, y, ine); break;
  }
  p->round = kind != 0;
  p->traces.Pridaj(kind == 0 ? "Mag" : "Rho", nullptr, 4);
  p->chart->AssignTraces(&p->traces);
  p->chart->RepaintPanel();
  p->chart->ClrGrBufXY();
  return p;
}

void PointOf(const Panel& p, int i, int sweep, double& x, double& y) {
  const double t = static_cast<double>(i) / kSweepPoints;
  const double a = 0.3 + 0.05 * (sweep % 3);
  if (p.round) {
    x = a * std::cos(t * 12);
    y = a * std::sin(t * 12);
  } else {
    x = i;
    y = 0.5 + a * std::sin(t * 9);
  }
}

void StartSweep(Panel& p) {
  p.traces.Vyprazdni();
  for (int j = 0; j < p.traces.Count(); ++j) p.traces[j].last_x = p.traces[j].last_y = -1;
}

void EndSweep(Panel& p) {
  p.chart->EraseMovingDot(p.traces);
  p.chart->FillGrBufXY();
}

void BM_AddPointFourPanels(benchmark::State& state) {
  std::vector<std::unique_ptr<Panel>> panels;
  for (int k = 0; k < 4; ++k) panels.push_back(MakePanel(k));
  int sweep = 0, i = 0;
  // One whole sweep first, so that every point erases its predecessor.
  for (auto& p : panels) {
    StartSweep(*p);
    for (int k = 0; k < kSweepPoints; ++k) {
      double x, y;
      PointOf(*p, k, sweep, x, y);
      p->traces[0].AddXY(x, y);
      p->chart->MoveTraceSection(p->traces, k);
    }
    EndSweep(*p);
    StartSweep(*p);
  }
  ++sweep;
  for (auto _ : state) {
    for (auto& p : panels) {
      double x, y;
      PointOf(*p, i, sweep, x, y);
      p->traces[0].AddXY(x, y);
      p->chart->MoveTraceSection(p->traces, i);
    }
    if (++i == kSweepPoints) {
      state.PauseTiming();
      for (auto& p : panels) {
        EndSweep(*p);
        StartSweep(*p);
      }
      i = 0;
      ++sweep;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddPointFourPanels)->Unit(benchmark::kMicrosecond);

void FullRedraw(benchmark::State& state, int kind, bool smooth) {
  auto p = MakePanel(kind);
  p->chart->Canv.Antialiasing = smooth;
  for (int k = 0; k <= MaxIntervalWin; ++k) {
    const double t = static_cast<double>(k) / MaxIntervalWin;
    if (kind == 0)
      p->traces[0].AddXY(k * static_cast<double>(kSweepPoints) / MaxIntervalWin,
                         0.5 + 0.4 * std::sin(t * 40));
    else
      p->traces[0].AddXY(0.8 * (1 - t) * std::cos(t * 60), 0.8 * (1 - t) * std::sin(t * 60));
  }
  for (auto _ : state) {
    p->chart->RepaintPanel();
    benchmark::DoNotOptimize(p->chart->Canv.Width());
  }
}

void BM_FullRedraw20001Rect(benchmark::State& state) { FullRedraw(state, 0, true); }
void BM_FullRedraw20001Smith(benchmark::State& state) { FullRedraw(state, 1, true); }
void BM_FullRedraw20001RectNoAntialiasing(benchmark::State& state) { FullRedraw(state, 0, false); }
void BM_FullRedraw20001SmithNoAntialiasing(benchmark::State& state) { FullRedraw(state, 1, false); }
BENCHMARK(BM_FullRedraw20001Rect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw20001Smith)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw20001RectNoAntialiasing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw20001SmithNoAntialiasing)->Unit(benchmark::kMillisecond);

// The yardstick of the two above: the same 20001 points of the same chart as
// one antialiased QPainter::drawPolyline on an image of the same size, and
// nothing else.
void BarePolyline(benchmark::State& state, int kind) {
  auto p = MakePanel(kind);
  for (int k = 0; k <= MaxIntervalWin; ++k) {
    const double t = static_cast<double>(k) / MaxIntervalWin;
    if (kind == 0)
      p->traces[0].AddXY(k * static_cast<double>(kSweepPoints) / MaxIntervalWin,
                         0.5 + 0.4 * std::sin(t * 40));
    else
      p->traces[0].AddXY(0.8 * (1 - t) * std::cos(t * 60), 0.8 * (1 - t) * std::sin(t * 60));
  }
  p->chart->RepaintPanel();
  const TOneTrace& tr = p->traces[0];
  std::vector<QPointF> pts;
  for (int k = 0; k < tr.Count(); ++k)
    pts.emplace_back(p->chart->Ox.ValueToPixel(tr.GetX(k)) + 0.5,
                     p->chart->Oy.ValueToPixel(tr.GetY(k)) + 0.5);
  QImage img(p->chart->Canv.Width(), p->chart->Canv.Height(), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPen pen(Qt::black);
  pen.setWidth(1);
  pen.setCosmetic(true);
  for (auto _ : state) {
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    painter.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
void BM_BareAntialiasedPolyline20001Rect(benchmark::State& state) { BarePolyline(state, 0); }
void BM_BareAntialiasedPolyline20001Smith(benchmark::State& state) { BarePolyline(state, 1); }
BENCHMARK(BM_BareAntialiasedPolyline20001Rect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAntialiasedPolyline20001Smith)->Unit(benchmark::kMillisecond);

// ---- display windows --------------------------------------------------------------------

// The main form with display windows of the given kinds, each with a client
// area of 1000 x 700; the rectangular charts' X axes span the sweep.
struct Displays {
  TempHome home;
  std::unique_ptr<TForm1> main;
  std::vector<TGDisplForm*> windows;

  Displays(std::initializer_list<TDispInterv> kinds, int points) {
    SetBuildKind(BuildKind::Simulation);
    InstallDisplayWindows(CurrentSession());
    main = std::make_unique<TForm1>(CurrentSession());
    main->show();
    for (TDispInterv k : kinds) {
      auto* w = static_cast<TGDisplForm*>(LinkAs<IDisplayMaker>()->CreateDisplay(*main, nullptr, ""));
      w->SelectKind(k);
      QWidget* frame = w->FrameWidget();
      frame->resize(frame->width() + 1000 - w->pnlClient->width(),
                    frame->height() + 700 - w->pnlClient->height());
      TOsData& x = w->Dspl->Grf->Ox.Stp.Data;
      x.UseDflt = false;
      x.MinAsk = 0;
      x.MaxAsk = points - 1;
      w->Dspl->Grf->RepaintPanel();
      windows.push_back(w);
    }
  }
  ~Displays() {
    main.reset();
    Forms().SetLink<IDisplayMaker>(nullptr);
  }
};

TMerObjekt Record(int i, int n, int sweep) {
  const double t = static_cast<double>(i) / n;
  const double a = 0.3 + 0.05 * (sweep % 3);
  TMerValues v;
  v.Status = MerStat::DevData;
  EncodeMerPower(100 + i % 50, v.PincMant, v.PincExp);
  v.RhoMRe = ReflToWord(a * std::cos(t * 12));
  v.RhoMIm = ReflToWord(a * std::sin(t * 12));
  v.Fre = 245000000;
  TMerObjekt mo{};
  EncodeMerData(v, mo);
  return mo;
}

void BM_AddPointFourWindows(benchmark::State& state) {
  Displays d({TDispKind::Mag, TDispKind::ZSmith, TDispKind::Polar, TDispKind::Oven}, kSweepPoints);
  for (TGDisplForm* w : d.windows)
    if (w->pnlClient->size() != QSize(1000, 700)) state.SkipWithError("client size");
  std::vector<std::vector<TMerObjekt>> recs(3);
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < kSweepPoints; ++i)
      recs[static_cast<size_t>(s)].push_back(Record(i, kSweepPoints, s));
  TForm1& f = *d.main;
  TOneSweep& swp = RzWinObj().LastSwp();
  swp.SetNwanted(kSweepPoints);
  swp.Init(0);
  f.ResetTraces(true);
  f.ClearGrBufs();
  f.ClearRasters(true);
  int sweep = 0;
  auto endOfSweep = [&] {
    // What the loop does at the end of a CW sweep.
    f.FillGrBufs();
    f.ResetTraces(false);
    ++sweep;
  };
  // One whole sweep first, so that every point erases its predecessor.
  for (int i = 0; i < kSweepPoints; ++i) {
    swp.Add(recs[0][static_cast<size_t>(i)]);
    f.AddPointToDisplays(swp, swp.Indx());
  }
  endOfSweep();
  int i = 0;
  for (auto _ : state) {
    swp.Add(recs[static_cast<size_t>(sweep % 3)][static_cast<size_t>(i)]);
    f.AddPointToDisplays(swp, swp.Indx());
    if (++i == kSweepPoints) {
      state.PauseTiming();
      endOfSweep();
      i = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddPointFourWindows)->Unit(benchmark::kMicrosecond);

void WindowRedraw(benchmark::State& state, TDispInterv kind, bool fill) {
  const int n = MaxIntervalWin + 1;
  Displays d({kind}, n);
  TOneSweep sweep;
  sweep.SetNwanted(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    TMerValues v;
    v.Status = MerStat::DevData;
    EncodeMerPower(100, v.PincMant, v.PincExp);
    v.RhoMRe = ReflToWord(0.8 * (1 - t) * std::cos(t * 60));
    v.RhoMIm = ReflToWord(0.8 * (1 - t) * std::sin(t * 60));
    v.Fre = 245000000;
    TMerObjekt mo{};
    EncodeMerData(v, mo);
    sweep.Add(mo);
  }
  TGDisplForm& w = *d.windows[0];
  FillTracesAll(w, &sweep);
  if (w.Dspl->TracesToDraw[0].Count() != n) state.SkipWithError("trace not filled");
  for (auto _ : state) {
    if (fill) {
      w.ShowSweep(sweep);  // fill and draw over the chart
    } else {
      w.Dspl->Grf->Redraw();  // clear screen and redraw traces
    }
    benchmark::DoNotOptimize(w.Dspl->Grf->Canv.Width());
  }
}

void BM_WindowRedraw20001Rect(benchmark::State& state) {
  WindowRedraw(state, TDispKind::Mag, false);
}
void BM_WindowRedraw20001Smith(benchmark::State& state) {
  WindowRedraw(state, TDispKind::ZSmith, false);
}
void BM_WindowShowSweep20001Rect(benchmark::State& state) {
  WindowRedraw(state, TDispKind::Mag, true);
}
void BM_WindowShowSweep20001Smith(benchmark::State& state) {
  WindowRedraw(state, TDispKind::ZSmith, true);
}
BENCHMARK(BM_WindowRedraw20001Rect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRedraw20001Smith)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowShowSweep20001Rect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowShowSweep20001Smith)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
