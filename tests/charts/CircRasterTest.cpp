/*
 * Builds round charts (Smith, VSWR and polar) on an owner widget and checks where circles, lines
 * and labels land. The fixture's helpers make the axis data and the zoom and limit settings,
 * construct the chart and repaint it once; the tests then read its arrays or its image. Many
 * expected pixels come from the chart's own Gtr, which maps axis values to pixels, so they fix how
 * the parts relate, while a few absolute positions pin the square itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "charts/ChartTestUtil.h"
#include "charts/CircRaster.h"
#include "shared/TextFormat.h"

namespace {

TOsData Axis(const char* name, double lo, double hi, bool useDefault) {
  TOsData d;
  d.Meno = name;
  d.MinDflt = -1;
  d.MaxDflt = 1;
  d.MinAsk = lo;
  d.MaxAsk = hi;
  d.UseDflt = useDefault;
  return d;
}

class CircTest : public ::testing::Test {
 protected:
  // 725 pixels wide: the circle just fits the width as well as the height.
  CircTest() : owner_(std::make_unique<QWidget>()) { owner_->resize(725, 700); }

  TRozne Ine(int zoom, double limit = 0.15) {
    TRozne i;
    i.Zoom = zoom;
    i.Lim = TLimData{limit, 0, 1, clFuchsia};
    return i;
  }
  TSmithRaster* Smith(TSmith typ, int zoom, bool useDefault) {
    auto* r = NewRaster<TSmithRaster>(owner_.get(), Axis("Re S11", 0, 0, useDefault),
                                      Axis("", -0.25, 0.25, useDefault), Ine(zoom), typ);
    r->RepaintPanel();
    return r;
  }
  TOvenRaster* Oven(int zoom, double limit = 0.15, bool useDefault = false) {
    auto* r = NewRaster<TOvenRaster>(owner_.get(), Axis("Re S11", 0, 0, useDefault),
                                     Axis("Oven", -0.25, 0.2, useDefault), Ine(zoom, limit));
    r->RepaintPanel();
    return r;
  }
  TCircRaster* Polar(double yMax, TRozne ine = {}) {
    auto* r = NewRaster<TCircRaster>(owner_.get(), Axis("Re S11", 0, 0, false),
                                     Axis("Im S11", -yMax, yMax, false), ine);
    r->RepaintPanel();
    return r;
  }
  static std::vector<std::string> Texts(const TCircRaster& r, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i < to; ++i) v.push_back(r.Kr.LblTxt[static_cast<size_t>(i)]);
    return v;
  }

  // Members are destroyed in reverse order: the widget goes first, while the fixed metric is still
  // installed. Keep this one declared before it.
  ScopedFixedMetric metric_;
  std::unique_ptr<QWidget> owner_;
};

TEST_F(CircTest, SquareChartFollowsThePanelHeight) {
  TCircRaster* r = Polar(0.25);
  // 725 less 43 on each side leaves 639 across, and 700 less 23 above and 39 below leaves 638
  // down; hence the extra 1 in the next check.
  EXPECT_EQ(r->ChartRect, (TMyRect{43, 23, 682, 661}));
  EXPECT_EQ(r->ChartRect.Right - r->ChartRect.Left, r->ChartRect.Bottom - r->ChartRect.Top + 1);
  EXPECT_EQ(r->ClipPort, vpSmith);
}

TEST_F(CircTest, SmithArrayCrossingsLieOnBothCircles) {
  TSmithRaster* r = Smith(ZSmith, 0, true);
  // Each table holds five groups of four numbers. In ReZ a group starts with r, the circle's
  // radius 1 / (1 + r) and its leftmost point; in ImZ with x, the radius 1 / x and the point (u,
  // v) where the reactance circle meets the chart's outer circle.
  const TSmithItem& z0 = r->SmithArray[0];
  EXPECT_DOUBLE_EQ(z0.A, 1);
  EXPECT_DOUBLE_EQ(z0.ReZ[8], 1);     // r = 1
  EXPECT_DOUBLE_EQ(z0.ReZ[9], 0.5);   // radius 1/(1+r)
  EXPECT_DOUBLE_EQ(z0.ReZ[10], 0);    // leftmost point
  EXPECT_DOUBLE_EQ(z0.ImZ[9], 1);     // x = 1: radius 1
  EXPECT_NEAR(z0.ImZ[10], 0, 1e-12);  // crossing (0, 1)
  EXPECT_NEAR(z0.ImZ[11], 1, 1e-12);
  const double radii[5] = {1.0, 0.5, 0.3, 0.1, 0.05};
  for (int lv = 0; lv < 5; ++lv) {
    const TSmithItem& it = r->SmithArray[static_cast<size_t>(lv)];
    EXPECT_DOUBLE_EQ(it.A, radii[lv]);
    for (int j = 0; j < 5; ++j) {
      const double x = it.ImZ[4 * j], u = it.ImZ[4 * j + 2], v = it.ImZ[4 * j + 3];
      EXPECT_GE(v, 0);
      EXPECT_NEAR(u * u + v * v, it.A * it.A, 1e-12) << lv << "/" << j;
      // The reactance circle has centre (1, 1/x) and radius 1/x. The tolerance is wider than above
      // because 1/x^2 gets into the thousands for the small x of the deepest zoom.
      EXPECT_NEAR((u - 1) * (u - 1) + (v - 1 / x) * (v - 1 / x), 1 / (x * x), 1e-9)
          << lv << "/" << j;
      const double res = it.ReZ[4 * j];
      EXPECT_DOUBLE_EQ(it.ReZ[4 * j + 2], 1 - 2 / (res + 1));
    }
  }
}

TEST_F(CircTest, SmithLabelsPerZoomLevel) {
  struct Case {
    TSmith typ;
    int zoom;
    std::vector<std::string> resistances, upper, lower;
    const char* radius;
    const char* letter;
  } cases[] = {
      {ZSmith, 0, {"0.2 ", "0.5 ", "1 ", "2 ", "5 "}, {"0.2 ", "0.5 ", "1 ", "2 ", "5 "},
       {"-0.2 ", "-0.5 ", "-1 ", "-2 ", "-5 "}, "R=1", "Z"},
      {YSmith, 0, {"0.2 ", "0.5 ", "1 ", "2 ", "5 "}, {"-0.2 ", "-0.5 ", "-1 ", "-2 ", "-5 "},
       {"0.2 ", "0.5 ", "1 ", "2 ", "5 "}, "R=1", "Y"},
      {ZSmith, 3, {"0.85 ", "0.9 ", "1 ", "1.1 ", "1.2 "}, {"0.04 ", "0.07 ", "0.1 ", "0.14 ", "0.17 "},
       {"-0.04 ", "-0.07 ", "-0.1 ", "-0.14 ", "-0.17 "}, "R=0.1", "Z"},
      {ZSmith, 4, {"0.92 ", "0.96 ", "1 ", "1.04 ", "1.08 "}, {"0.02 ", "0.03 ", "0.05 ", "0.07 ", "0.08 "},
       {"-0.02 ", "-0.03 ", "-0.05 ", "-0.07 ", "-0.08 "}, "R=5E-2", "Z"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.letter) + " zoom " + std::to_string(k.zoom));
    TSmithRaster* r = Smith(k.typ, k.zoom, false);
    EXPECT_EQ(r->iZoom, k.zoom);
    // Sixteen circles: five resistances, five upper and five lower reactances, and the outer
    // circle at index 15. The label texts follow the same order, with the radius at 16 and the
    // letter at 17.
    EXPECT_EQ(r->Nk, 16);
    EXPECT_EQ(r->Nli, 1);
    EXPECT_EQ(r->Nlbl, 18);
    EXPECT_EQ(Texts(*r, 0, 5), k.resistances);
    EXPECT_EQ(Texts(*r, 5, 10), k.upper);
    EXPECT_EQ(Texts(*r, 10, 15), k.lower);
    EXPECT_EQ(r->Kr.LblTxt[16], k.radius);
    EXPECT_EQ(r->Kr.LblTxt[17], k.letter);
    EXPECT_EQ(r->Kr.LblPos[16], (TPoint{43, 23 - 1 - 13}));
    EXPECT_EQ(r->Kr.LblPos[17], (TPoint{682 - 6, 23 - 1 - 13}));
    EXPECT_EQ(r->Capt->UpDn, capBott);
    EXPECT_TRUE(r->Ox.Title.empty());
  }
}

TEST_F(CircTest, SmithDefaultRangeAlwaysShowsTheWholeChart) {
  TSmithRaster* r = Smith(ZSmith, 3, true);
  EXPECT_EQ(r->iZoom, 0);
  EXPECT_DOUBLE_EQ(r->Rpolar, 1);
  EXPECT_EQ(r->Kr.LblTxt[16], "R=1");
}

TEST_F(CircTest, SmithLabelPlacement) {
  TSmithRaster* r = Smith(ZSmith, 0, false);
  const int y0 = r->Oy.Gtr(0), xc = r->Ox.Gtr(0), h = 13;
  // Resistance r = 1: centred on the circle's leftmost point (the centre),
  // its bottom 2 pixels above the real axis.
  EXPECT_EQ(r->Kr.LblPos[2], (TPoint{xc - 6, y0 - 2 - h}));
  // Reactance x = 1 crosses at (0, 1): near the centre line, so centred.
  const int yTop = r->Oy.Gtr(r->SmithArray[0].ImZ[11]);
  // Half of the 12 pixels of "1 " is 6. The lower label's row is found by reflection: 2 * y0 -
  // yTop is as far below the real axis as yTop is above it.
  EXPECT_EQ(r->Kr.LblPos[7], (TPoint{xc - 6, yTop - h - 1}));
  EXPECT_EQ(r->Kr.LblPos[12], (TPoint{xc - 6, 2 * y0 - yTop + 1}));
  // Reactance x = 0.2 crosses far left of the centre: the label ends there;
  // x = 5 crosses far right: the label starts there.
  const int pxLeft = r->Ox.Gtr(r->SmithArray[0].ImZ[2]);
  // The crossing is at u = (x^2 - 1) / (x^2 + 1), which is -0.923 for x = 0.2, about 295 pixels
  // left of the centre. The assert makes sure this is not one of the centred labels.
  ASSERT_LT(pxLeft, xc - 20);
  EXPECT_EQ(r->Kr.LblPos[5].X, pxLeft - 24 - 1);  // "0.2 " is 4 characters
  const int pxRight = r->Ox.Gtr(r->SmithArray[0].ImZ[18]);
  ASSERT_GT(pxRight, xc + 20);
  EXPECT_EQ(r->Kr.LblPos[9].X, pxRight + 1);
  // On the admittance chart x = 5 crosses far left.
  TSmithRaster* y = Smith(YSmith, 0, false);
  // The table keeps u positive for x = 5 on this chart too, 24 / 26 = 0.923. The mirroring is
  // applied on the way to pixels, hence the minus sign.
  const int pxl = y->Ox.Gtr(-y->SmithArray[0].ImZ[18]);
  ASSERT_LT(pxl, xc - 20);
  EXPECT_EQ(y->Kr.LblPos[9].X, pxl - 18 - 1);  // "-5 " is 3 characters
}

TEST_F(CircTest, AdmittanceChartIsTheMirrorImage) {
  TSmithRaster* z = Smith(ZSmith, 0, false);
  TSmithRaster* y = Smith(YSmith, 0, false);
  const int xc = z->Ox.Gtr(0);
  // BR lies one past the last pixel of a circle. A right edge at pixel BR - 1 reflects to 2 * xc -
  // (BR - 1), which explains the + 1 in the expected values. The outer circle, index 15, is
  // checked below.
  for (int k = 0; k < 15; ++k) {
    const size_t i = static_cast<size_t>(k);
    // The centre lies half a pixel off a pixel column: rounding differs by
    // up to two pixels between the two sides.
    EXPECT_NEAR(y->Kr.TL[i].X, 2 * xc - z->Kr.BR[i].X + 1, 2) << k;
    EXPECT_NEAR(y->Kr.BR[i].X, 2 * xc - z->Kr.TL[i].X + 1, 2) << k;
    EXPECT_EQ(y->Kr.TL[i].Y, z->Kr.TL[i].Y) << k;
  }
  EXPECT_EQ(z->Kr.TL[15], (TPoint{43, 23}));
  EXPECT_EQ(z->Kr.BR[15], (TPoint{683, 662}));
}

TEST_F(CircTest, VswrCirclesAndLabels) {
  TOvenRaster* r = Oven(0);
  EXPECT_DOUBLE_EQ(r->Rpolar, 1);
  EXPECT_EQ(r->Nk, 10);
  EXPECT_EQ(r->Nli, 6);
  EXPECT_EQ(r->Nlbl, 16);
  EXPECT_EQ(Texts(*r, 0, 16),
            (std::vector<std::string>{"1.2", "1.5", "2", "3", "4", "5", "7", "10", "20",
                                      "Ref Plane: 0", "(VSWR)", "0.125", "0.25", "0.375", "To Load",
                                      "R=1"}));
  const int xc = r->Ox.Gtr(0), yc = r->Oy.Gtr(0), h = 13;
  // Circle 1 is VSWR 1.5, radius 0.2.
  EXPECT_EQ(r->Kr.TL[1], (TPoint{r->Ox.Gtr(-0.2), r->Oy.Gtr(0.2)}));
  // A VSWR of s has radius (s - 1) / (s + 1), so 1.5 gives 0.5 / 2.5 = 0.2. Its label starts 4
  // right of the centre line, raised by half the text height, 13 / 2 = 6, from the circle's top.
  EXPECT_EQ(r->Kr.LblPos[1], (TPoint{xc + 4, r->Oy.Gtr(0.2) - 6}));
  EXPECT_EQ(r->Kr.LblPos[9], (TPoint{xc + 4 - 72, 23 - 2 - h}));
  EXPECT_EQ(r->Kr.LblPos[10], (TPoint{xc + 12, 23 - 2 - h}));
  EXPECT_EQ(r->Kr.LblPos[11], (TPoint{r->Ox.Gtr(1) + 4, yc - 6}));
  EXPECT_EQ(r->Kr.LblPos[12], (TPoint{xc - 12, 661 + 2}));
  EXPECT_EQ(r->Kr.LblPos[13], (TPoint{r->Ox.Gtr(-1) - 4 - 30, yc - 6}));
  const double d = 1 / std::sqrt(2.0);
  EXPECT_EQ(r->Kr.LblPos[14], (TPoint{r->Ox.Gtr(d), r->Oy.Gtr(d) - 21 - 6}));
  EXPECT_EQ(r->Kr.LblPos[15], (TPoint{43, 23 - 1 - h}));
  // The diagonals start on the first VSWR circle.
  const double rho0 = 0.2 / 2.2;
  EXPECT_EQ(r->Li.Zac[0], (TPoint{r->Ox.Gtr(rho0 * d), r->Oy.Gtr(rho0 * d)}));
  EXPECT_EQ(r->Li.Kon[0], (TPoint{r->Ox.Gtr(d), r->Oy.Gtr(d)}));
  EXPECT_EQ(r->Li.Zac[5], (TPoint{xc, 661}));
  EXPECT_EQ(r->Li.Kon[5], (TPoint{xc, 23}));
  for (int zoom = 1; zoom < 5; ++zoom) {
    TOvenRaster* z = Oven(zoom);
    EXPECT_EQ(z->Nk, VswrLevels[static_cast<size_t>(zoom)].n + 1);
    EXPECT_EQ(z->Kr.LblTxt[static_cast<size_t>(z->Nlbl - 1)],
              "R=" + RealToStr3(VswrLevels[static_cast<size_t>(zoom)].R));
  }
}

TEST_F(CircTest, VswrLabelsGiveWayOnASmallChart) {
  // The square becomes 200 - 23 - 39 = 138 high, so its radius is about 69 pixels, while nine
  // labels of 13 need 117. Some must be hidden, but the first and the last are kept.
  owner_->resize(300, 200);
  TOvenRaster* r = Oven(0);
  const int n = 9, h = 13;
  EXPECT_TRUE(r->Kr.LblShow[0]);
  EXPECT_TRUE(r->Kr.LblShow[static_cast<size_t>(n - 1)]);
  int hidden = 0;
  for (int i = 1; i < n - 1; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!r->Kr.LblShow[k]) {
      ++hidden;
      continue;
    }
    // Y grows downwards, so later labels have smaller Y. The gap to the last label must exceed a
    // line, 14 pixels at least; between shown neighbours 13 is enough.
    EXPECT_LT(r->Kr.LblPos[static_cast<size_t>(n - 1)].Y, r->Kr.LblPos[k].Y - h) << i;
    if (r->Kr.LblShow[k - 1]) {
      EXPECT_GE(r->Kr.LblPos[k - 1].Y - r->Kr.LblPos[k].Y, h) << i;
    }
  }
  EXPECT_GT(hidden, 0);
}

TEST_F(CircTest, VswrLimitIsACircleOfItsReflection) {
  TOvenRaster* r = Oven(0, 1.5);
  const int yc = r->Oy.Gtr(0);
  const int x = r->Ox.Gtr(0.2);
  const QImage& img = r->Canv.Image();
  bool found = false;
  for (int dx = -1; dx <= 1 && !found; ++dx) found = PixelColor(img, x + dx, yc) == clFuchsia;
  EXPECT_TRUE(found);
  // A value below 1 is taken as 1: a circle of radius 0, and nothing breaks.
  TOvenRaster* low = Oven(0, 0.5);
  EXPECT_EQ(low->Nk, 10);
}

TEST_F(CircTest, PolarCircles) {
  TCircRaster* r = Polar(0.25);
  EXPECT_DOUBLE_EQ(r->Rpolar, 0.25);
  ASSERT_EQ(r->Nk, 6);
  for (int k = 0; k < 5; ++k) {
    const double rad = 0.05 * (k + 1);
    EXPECT_EQ(r->Kr.TL[static_cast<size_t>(k)], (TPoint{r->Ox.Gtr(-rad), r->Oy.Gtr(rad)})) << k;
    EXPECT_EQ(r->Kr.BR[static_cast<size_t>(k)], (TPoint{r->Ox.Gtr(rad) + 1, r->Oy.Gtr(-rad) + 1}))
        << k;
  }
  EXPECT_EQ(r->Kr.TL[5], (TPoint{r->Ox.Gtr(-0.25), r->Oy.Gtr(0.25)}));
  EXPECT_EQ(r->Nli, 4);
  EXPECT_EQ(r->Nlbl, 0);
  const double d = 1 / std::sqrt(2.0);
  EXPECT_EQ(r->Li.Zac[2], (TPoint{r->Ox.Gtr(-0.05 * d), r->Oy.Gtr(-0.05 * d)}));
  // The ordinary axis labels: three divisions -R, 0, +R.
  ASSERT_EQ(r->Oy.Nd, 3);
  EXPECT_EQ(r->Oy.LblTxt[0], "-0.25");
  EXPECT_EQ(r->Oy.LblTxt[1], "0");
  EXPECT_EQ(r->Oy.LblTxt[2], "0.25");
  EXPECT_EQ(r->Ox.Title, "Re S11");
  EXPECT_EQ(r->Oy.Title, "Im S11");
}

TEST_F(CircTest, PolarWithoutPositiveRadiusAndAxisSettingsStoredBack) {
  // A zero or negative maximum is replaced by a tiny positive radius, 1e-12, which keeps the pixel
  // scale finite and the circle count between 1 and 20.
  for (double yMax : {0.0, -2.0}) {
    TCircRaster* r = Polar(yMax);
    EXPECT_TRUE(std::isfinite(r->Ox.Gmult)) << yMax;
    EXPECT_DOUBLE_EQ(r->Oy.MaxLin, 1e-12);
    EXPECT_GE(r->Nk, 1);
    EXPECT_LE(r->Nk, 20);
  }
  TOsData y = Axis("Im S11", -1, 1, false);
  y.Blin = false;
  y.Bshort = true;
  auto* r = NewRaster<TCircRaster>(owner_.get(), y, y, TRozne{});
  r->RepaintPanel();
  EXPECT_TRUE(r->Oy.Stp.Data.Blin);
  EXPECT_FALSE(r->Oy.Stp.Data.Bshort);
  EXPECT_TRUE(r->Ox.Stp.Data.Blin);
}

TEST_F(CircTest, TracesAreClippedToTheChartCircle) {
  auto* r = NewRaster<TSmithRaster>(owner_.get(), Axis("Re S11", 0, 0, true),
                                    Axis("", -1, 1, true), Ine(0), ZSmith);
  TTraces tr;
  tr.Pridaj("Rho", nullptr, 4);
  // The trace is a level line at 0.95 running well past both sides. Inside the unit circle it may
  // show only for |u| up to sqrt(1 - 0.9025) = 0.312, so u = 0 is painted and u = 0.9 is not,
  // though it lies within the chart square.
  tr[0].AddXY(-2, 0.95);
  tr[0].AddXY(2, 0.95);
  r->AssignTraces(&tr);
  r->RepaintPanel();
  const QImage& img = r->Canv.Image();
  const int y = r->Oy.Gtr(0.95);
  EXPECT_EQ(PixelColor(img, r->Ox.Gtr(0), y), clRed);
  EXPECT_NE(PixelColor(img, r->Ox.Gtr(0.9), y), clRed);  // outside the circle
}

}  // namespace
