// Chart layout at every size from the display window's smallest chart up:
// every text drawn lies inside the panel and no two texts overlap; the chart
// rectangle and the circle of a round chart lie inside the panel; round
// charts fit the smaller side and are centred.
#include <gtest/gtest.h>

#include <QRect>

#include <memory>
#include <string>
#include <vector>

#include "charts/ChartTestUtil.h"
#include "charts/CircRaster.h"
#include "charts/DisplayKinds.h"
#include "charts/Gdispl.h"

namespace {

struct ChartCase {
  const char* name;
  TDispInterv kind;
  int zoom;
  double xMax;  // asked X span 0..xMax (rectangular charts)
};

// Kinds with their widest labels: linear and logarithmic spans, negative
// values, four-digit numbers, all zoom levels of the round charts.
using K = TDispKind;
const ChartCase kCharts[] = {
    {"Mag", K::Mag, 0, 100},           {"LogMag", K::LogMag, 0, 100},
    {"VSWR", K::Vswr, 0, 100},         {"Phase", K::Phase, 0, 20000},
    {"Power", K::Power, 0, 1000},      {"LogPower", K::LogPower, 0, 100},
    {"Freq", K::Freq, 0, 100},         {"Polar", K::Polar, 0, 0},
    {"Z-Smith 0", K::ZSmith, 0, 0},    {"Z-Smith 1", K::ZSmith, 1, 0},
    {"Z-Smith 2", K::ZSmith, 2, 0},    {"Z-Smith 3", K::ZSmith, 3, 0},
    {"Z-Smith 4", K::ZSmith, 4, 0},    {"Y-Smith 0", K::YSmith, 0, 0},
    {"Y-Smith 2", K::YSmith, 2, 0},    {"Oven 0", K::Oven, 0, 0},
    {"Oven 1", K::Oven, 1, 0},         {"Oven 2", K::Oven, 2, 0},
    {"Oven 3", K::Oven, 3, 0},         {"Oven 4", K::Oven, 4, 0},
};

struct Drawn {
  std::unique_ptr<QWidget> owner;
  TRaster* chart = nullptr;
  std::vector<QRect> texts;
};

Drawn DrawChart(const ChartCase& c, QSize size, const std::string& caption = "") {
  Drawn d;
  d.owner = std::make_unique<QWidget>();
  d.owner->resize(size);
  TOsData x = DefaultOsX(XKindOf(c.kind));
  TOsData y = DefaultOsY(c.kind);
  if (c.xMax > 0) {
    x.UseDflt = false;
    x.MinAsk = 0;
    x.MaxAsk = c.xMax;
  }
  // Round charts at their zoom levels use the asked range.
  y.UseDflt = !IsCircularKind(c.kind);
  if (c.kind == K::LogPower) y.Blin = false;  // a logarithmic axis as well
  TRozne ine = DefaultRozne(c.kind);
  ine.Zoom = c.zoom;
  ine.CapText = caption;
  ine.CapVisible = !caption.empty();
  switch (DispKindInfo(c.kind).Panel) {
    case TPanelKind::Polar: d.chart = NewRaster<TCircRaster>(d.owner.get(), x, y, ine); break;
    case TPanelKind::ZSmith:
      d.chart = NewRaster<TSmithRaster>(d.owner.get(), x, y, ine, ZSmith);
      break;
    case TPanelKind::YSmith:
      d.chart = NewRaster<TSmithRaster>(d.owner.get(), x, y, ine, YSmith);
      break;
    case TPanelKind::Oven: d.chart = NewRaster<TOvenRaster>(d.owner.get(), x, y, ine); break;
    default: d.chart = NewRaster<TRaster>(d.owner.get(), x, y, ine); break;
  }
  d.chart->setGeometry(QRect(QPoint(0, 0), size));
  d.chart->Canv.SetTextBoxLog(&d.texts);
  d.chart->RepaintPanel();
  d.chart->Canv.SetTextBoxLog(nullptr);
  return d;
}

std::string Str(const QRect& r) {
  return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

TEST(ChartLayout, TextsInsideThePanelAndApartAtEverySize) {
  ScopedFixedMetric metric;
  const QSize sizes[] = {TGDisplForm::MinChartSize(), {290, 230}, {1600, 200}, {300, 900},
                         {1920, 1080}};
  for (const QSize& size : sizes) {
    const QRect panel(QPoint(0, 0), size);
    for (const ChartCase& c : kCharts) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()) + " x " +
                   std::to_string(size.height()));
      Drawn d = DrawChart(c, size);
      const TMyRect& r = d.chart->ChartRect;
      const QRect chart(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1);
      EXPECT_TRUE(panel.contains(chart)) << Str(chart);
      EXPECT_GE(r.Bottom - r.Top, 40);
      // Axis labels and titles and circle labels: something is written.
      EXPECT_GE(d.texts.size(), 3u);
      for (size_t i = 0; i < d.texts.size(); ++i) {
        EXPECT_TRUE(panel.contains(d.texts[i])) << Str(d.texts[i]);
        for (size_t j = i + 1; j < d.texts.size(); ++j)
          EXPECT_FALSE(d.texts[i].intersects(d.texts[j]))
              << Str(d.texts[i]) << " and " << Str(d.texts[j]);
      }
      if (auto* circ = dynamic_cast<TCircRaster*>(d.chart)) {
        // The outer circle is the chart square, centred in the panel.
        const size_t outer = static_cast<size_t>(circ->Nk - 1);
        EXPECT_EQ(circ->Kr.TL[outer], (TPoint{r.Left, r.Top}));
        EXPECT_EQ(r.Right - r.Left, r.Bottom - r.Top + 1);
        EXPECT_LE(std::abs((r.Left + r.Right + 1) - size.width()), 1);
      } else {
        // No text inside a rectangular chart.
        for (const QRect& t : d.texts) EXPECT_FALSE(chart.adjusted(1, 1, -1, -1).intersects(t)) << Str(t);
      }
    }
  }
}

TEST(ChartLayout, CaptionInsideThePanelAndClearOfTheTexts) {
  ScopedFixedMetric metric;
  const QSize sizes[] = {TGDisplForm::MinChartSize(), {290, 230}, {1600, 200}, {300, 900}};
  for (const QSize& size : sizes) {
    for (const ChartCase& c : kCharts) {
      for (const char* caption : {"Port A", "Input match of port A after the tuner, 2.45 GHz"}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()) + " x " +
                     std::to_string(size.height()) + ": " + caption);
        Drawn d = DrawChart(c, size, caption);
        const QRect cap = d.chart->Capt->Lbl->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(cap)) << Str(cap);
        for (const QRect& t : d.texts) EXPECT_FALSE(cap.intersects(t)) << Str(cap) << " on " << Str(t);
      }
    }
  }
}

TEST(ChartLayout, RoundChartsFitTheSmallerSide) {
  ScopedFixedMetric metric;
  // Text lines 13 high, digits 6 wide: 23 above the square, 39 below it and
  // 43 beside it at least.
  struct Case {
    QSize size;
    TMyRect rect;
  } cases[] = {
      {{725, 700}, {43, 23, 682, 661}},     // both sides just fit
      {{1000, 700}, {180, 23, 819, 661}},   // wide: height-bound, centred across
      {{300, 900}, {43, 335, 257, 548}},    // tall: width-bound, centred down
      {{1600, 200}, {730, 23, 869, 161}},
  };
  for (const Case& c : cases) {
    for (TDispInterv kind : {K::Polar, K::ZSmith, K::Oven}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at " + std::to_string(c.size.width()) + " x " +
                   std::to_string(c.size.height()));
      Drawn d = DrawChart({"", kind, 0, 0}, c.size);
      EXPECT_EQ(d.chart->ChartRect, c.rect);
    }
  }
}

TEST(ChartLayout, LabelsThinToEverySecondThenEveryFifthDivision) {
  ScopedFixedMetric metric;
  // Points 0..20000 on ever narrower charts: the labels shown between the
  // ends are the multiples of one step of 1, 2, 5, 10 ... divisions, all of
  // them but those next to an end.
  std::vector<long> steps;
  for (int width : {1920, 1000, 700, 420}) {
    SCOPED_TRACE(width);
    Drawn d = DrawChart({"", K::Mag, 0, 20000}, {width, 400});
    const TOsX& x = d.chart->Ox;
    std::vector<long> shown;
    for (int k = 1; k < x.Nd - 1; ++k)
      if (x.LblShow[static_cast<size_t>(k)])
        shown.push_back(std::lround(x.Dval[static_cast<size_t>(k)] / x.D));
    ASSERT_GE(shown.size(), 2u);
    const long step = shown[1] - shown[0];
    EXPECT_TRUE(step == 1 || step == 2 || step == 5 || step == 10) << step;
    EXPECT_EQ(shown[0] % step, 0);
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k] - shown[k - 1], step);
    steps.push_back(step);
  }
  // Every division at full width, fewer on the narrow charts.
  EXPECT_EQ(steps.front(), 1);
  EXPECT_GE(steps.back(), 2);
}

}  // namespace
