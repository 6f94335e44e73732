/*
 * Checks how a chart axis turns an asked range into a scale, divisions, labels and grid lines, and
 * how its settings survive an ini file. Range builds the request and ScaledX scales it; a test
 * then calls MakeLinDivisions or MakeLogDivisions itself when it needs divisions. Tests of label
 * places call FindParams with a chart rectangle and a canvas instead, under a ScopedFixedMetric,
 * because their expected pixels depend on text widths. The limit line and the setup are tested on
 * their own, without an axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "charts/Axes.h"
#include "charts/ChartTestUtil.h"
#include "common/TempHome.h"
#include "platform/IniFile.h"
#include "shared/TextFormat.h"

namespace {

TOsData Range(double lo, double hi, bool lin = true, bool fine = false, bool whole = false) {
  TOsData d;
  d.MinAsk = lo;
  d.MaxAsk = hi;
  // With the defaults switched off, the scale has to come from the asked ends.
  d.UseDflt = false;
  d.Blin = lin;
  d.Bfine = fine;
  d.Bcele = whole;
  return d;
}

// A horizontal axis over 0..width pixels, scaled.
TOsX ScaledX(const TOsData& d, int width) {
  TOsX ax(d);
  // The pixel limits must be set before FindScale, because the step depends on them: 0..10 gets
  // step 5 over 40 pixels but step 1 over 300.
  ax.SetGlimits(0, width);
  ax.FindScale();
  return ax;
}

std::vector<std::string> Labels(const TOs& ax) {
  std::vector<std::string> v;
  for (int i = 0; i < ax.Nd; ++i) v.push_back(ax.LblTxt[static_cast<size_t>(i)]);
  return v;
}

std::vector<std::string> ShownLabels(const TOs& ax) {
  std::vector<std::string> v;
  for (int i = 0; i < ax.Nd; ++i)
    if (ax.LblShow[static_cast<size_t>(i)]) v.push_back(ax.LblTxt[static_cast<size_t>(i)]);
  return v;
}

TEST(AxisScale, LinearStepsAndEnds) {
  struct Case {
    double lo, hi;
    // Min and max are the ends rounded outwards to whole steps: 0..7.3 with step 1 becomes 0..8. A
    // flat range grows by half its size to each side, so -4 becomes -6..-2, and zero becomes
    // -1..1.
    double step, min, max;
    // Counts both ends, so 0..1 with step 0.1 has 11.
    int divisions;
  } cases[] = {
      {0, 7.3, 1, 0, 8, 9},
      {0, 1, 0.1, 0, 1, 11},  // the fine step gives exactly ten divisions
      {3, 47, 5, 0, 50, 11},
      {-40, -5, 5, -40, -5, 8},
      {5, 5, 0.5, 2.5, 7.5, 11},  // flat ranges are widened
      {0, 0, 0.2, -1, 1, 11},
      {-4, -4, 0.5, -6, -2, 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.lo) + ".." + std::to_string(k.hi));
    TOsX ax = ScaledX(Range(k.lo, k.hi), 300);
    EXPECT_NEAR(ax.D, k.step, 1e-12);
    EXPECT_NEAR(ax.Min, k.min, 1e-12);
    EXPECT_NEAR(ax.Max, k.max, 1e-12);
    ax.MakeLinDivisions();
    EXPECT_EQ(ax.Nd, k.divisions);
    EXPECT_TRUE(ax.Stp.Data.Blin);
  }
  // The drawn range of a flat axis is the widened one.
  TOsX flat = ScaledX(Range(-4, -4), 300);
  EXPECT_DOUBLE_EQ(flat.MinLin, -6);
  EXPECT_DOUBLE_EQ(flat.MaxLin, -2);
  TOsX five = ScaledX(Range(5, 5), 300);
  EXPECT_DOUBLE_EQ(five.MinLin, 2.5);
  EXPECT_DOUBLE_EQ(five.MaxLin, 7.5);
}

TEST(AxisScale, DivisionsWantedFollowTheChartSize) {
  // 0..10: ten divisions wanted give the step 1, two give the step 5.
  struct Case {
    int width;
    double step;
  } cases[] = {{20, 5}, {40, 5}, {300, 1}, {1000, 1}};
  for (const Case& k : cases) {
    TOsX ax = ScaledX(Range(0, 10), k.width);
    EXPECT_DOUBLE_EQ(ax.D, k.step) << k.width;
  }
}

// Min and Max hold the rounded ends, MinLin and MaxLin the drawn ones. Without the whole flag
// 3..47 is drawn as asked, and the labels 3 and 47 stand where 0 and 50 would be; with the flag
// the drawn range itself becomes 0..50.
TEST(AxisScale, WholeDivisionsOrAskedEnds) {
  TOsX asked = ScaledX(Range(3, 47), 300);
  EXPECT_DOUBLE_EQ(asked.MinLin, 3);
  EXPECT_DOUBLE_EQ(asked.MaxLin, 47);
  EXPECT_EQ(asked.Gtr(3), 0);
  EXPECT_EQ(asked.Gtr(47), 300);
  asked.MakeLinDivisions();
  EXPECT_EQ(Labels(asked), (std::vector<std::string>{"3", "5", "10", "15", "20", "25", "30", "35",
                                                     "40", "45", "47"}));
  TOsX whole = ScaledX(Range(3, 47, true, false, true), 300);
  EXPECT_DOUBLE_EQ(whole.MinLin, 0);
  EXPECT_DOUBLE_EQ(whole.MaxLin, 50);
}

// Stepping by 0.2 from -1 can leave a tiny binary remainder at the middle division, yet its label
// has to read exactly "0". Large values have to be written out without an exponent.
TEST(AxisScale, LabelTextsAndAnExactZero) {
  TOsX ax = ScaledX(Range(0, 0, true, false, true), 300);
  ax.MakeLinDivisions();
  EXPECT_EQ(Labels(ax), (std::vector<std::string>{"-1", "-0.8", "-0.6", "-0.4", "-0.2", "0", "0.2",
                                                  "0.4", "0.6", "0.8", "1"}));
  TOsX big = ScaledX(Range(0, 2.5e9, true, false, true), 300);
  big.MakeLinDivisions();
  EXPECT_EQ(Labels(big).back(), "2500000000");
  EXPECT_EQ(Labels(big)[1], "500000000");
}

TEST(AxisScale, MappingAndItsLimits) {
  TOsX x = ScaledX(Range(0, 10), 300);
  EXPECT_EQ(x.Gtr(0), 0);
  EXPECT_EQ(x.Gtr(5), 150);
  EXPECT_EQ(x.Gtr(10), 300);
  // Results beyond the int range saturate, since converting such a double to int is undefined in
  // C++. The lower limit is -2147483647, and NaN ends there too.
  EXPECT_EQ(x.Gtr(1e300), 2147483647);
  EXPECT_EQ(x.Gtr(-1e300), -2147483647);
  EXPECT_EQ(x.Gtr(std::numeric_limits<double>::quiet_NaN()), -2147483647);
  TOsY y(Range(0, 10));
  // The Y axis gets its bottom pixel first because pixels count downwards: 2.5 of 0..10 lies at
  // 200 - 50 = 150.
  y.SetGlimits(200, 0);
  y.FindScale();
  EXPECT_EQ(y.Gtr(0), 200);
  EXPECT_EQ(y.Gtr(10), 0);
  EXPECT_EQ(y.Gtr(2.5), 150);
}

// Zero and negative numbers have no logarithm, so the axis turns linear and keeps the asked ends
// rather than moving the minimum.
TEST(AxisScale, LogarithmicAxisWithoutPositiveMinimumBecomesLinear) {
  for (double lo : {-1.0, 0.0}) {
    TOsX ax = ScaledX(Range(lo, 100, false), 300);
    EXPECT_TRUE(ax.Stp.Data.Blin) << lo;
    EXPECT_DOUBLE_EQ(ax.MinLin, lo);
    EXPECT_DOUBLE_EQ(ax.MaxLin, 100);
  }
}

TEST(AxisScale, LogarithmicDecades) {
  TOsX ax = ScaledX(Range(1, 1000, false, false, true), 300);
  EXPECT_FALSE(ax.Stp.Data.Blin);
  EXPECT_DOUBLE_EQ(ax.Min, 1);
  EXPECT_DOUBLE_EQ(ax.Max, 1000);
  // On a logarithmic axis MinLin and MaxLin are exponents while Min and Max stay plain values.
  // Three decades over 300 pixels give 100 pixels each, so ValueToPixel(100) goes through the
  // exponent 2 to pixel 200.
  EXPECT_DOUBLE_EQ(ax.MinLin, 0);
  EXPECT_DOUBLE_EQ(ax.MaxLin, 3);
  ax.MakeLogDivisions();
  ASSERT_EQ(ax.Nd, 4);
  EXPECT_EQ(Labels(ax), (std::vector<std::string>{"1", "10", "100", "1000"}));
  EXPECT_EQ(ax.Dpos[0], 0);
  EXPECT_EQ(ax.Dpos[1], 100);
  EXPECT_EQ(ax.Dpos[2], 200);
  EXPECT_EQ(ax.Dpos[3], 300);
  EXPECT_EQ(ax.ValueToPixel(100), 200);
}

TEST(AxisScale, LogarithmicFineDivisionsShowTheirLabels) {
  ScopedFixedMetric metric;
  TCanvas canv;
  TOsX wide(Range(1, 1000, false, true, true));
  wide.FindParams(TMyRect{0, 0, 3000, 100}, canv);
  // Nine divisions in each of three decades plus the closing one make 28. Only 1, 2, 3, 4 and 6 of
  // a decade are labelled even with ample room, which gives 3 x 5 + 1 = 16 texts.
  EXPECT_EQ(wide.Nd, 28);
  EXPECT_EQ(ShownLabels(wide),
            (std::vector<std::string>{"1", "2", "3", "4", "6", "10", "2", "3", "4", "6", "100", "2",
                                      "3", "4", "6", "1000"}));
  // On a narrow chart fewer are written, never overlapping, ends kept.
  TOsX narrow(Range(1, 1000, false, true, true));
  narrow.FindParams(TMyRect{0, 0, 150, 100}, canv);
  const auto shown = ShownLabels(narrow);
  EXPECT_LT(shown.size(), 16u);
  EXPECT_EQ(shown.front(), "1");
  EXPECT_EQ(shown.back(), "1000");
  // Starts far to the left because the first label is centred on its division and may begin at a
  // negative pixel.
  int prevRight = -1000;
  for (int i = 0; i < narrow.Nd; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!narrow.LblShow[k]) continue;
    // More than 5 pixels must stay free between the end of one shown label and the start of the
    // next.
    EXPECT_LT(prevRight + 5, narrow.LblPos[k].X) << narrow.LblTxt[k];
    prevRight = narrow.LblPos[k].X + canv.TextWidth(narrow.LblTxt[k]);
  }
}

// Fine divisions over 60 decades would number 60 x 9 + 1 = 541. The count stops at 100, and the
// last entry is given to the end of the axis, so that the end stays labelled and at its pixel.
TEST(AxisScale, LogarithmicAxisNeverExceedsOneHundredDivisions) {
  TOsX ax = ScaledX(Range(1e-30, 1e30, false, true, false), 3000);
  ax.MakeLogDivisions();
  EXPECT_EQ(ax.Nd, 100);
  EXPECT_EQ(ax.LblTxt[99], RealToStr(6, true, std::pow(10.0, ax.MaxLin)));
  EXPECT_EQ(ax.Dpos[99], 3000);
  EXPECT_TRUE(ax.LblShow[99]);
  // The linear count is cut the same way.
  TOsX lin = ScaledX(Range(0, 10), 300);
  // These fields are overwritten after scaling to force a count that FindScale would not choose:
  // 0..1000 with step 1 would need 1001 divisions.
  lin.Min = 0;
  lin.Max = 1000;
  lin.D = 1;
  lin.MakeLinDivisions();
  EXPECT_EQ(lin.Nd, 100);
  EXPECT_EQ(lin.Dpos[99], lin.Gstop);
}

TEST(AxisScale, BadRangesEndWithAFiniteMapping) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    TOsData d;
    // Expected drawn ends, as exponents for a logarithmic axis. A reversed range is swapped, and
    // an end that is not finite takes the value of the other one; the flat range that results is
    // widened, so NaN..10 becomes 10..10 and then 5..15. With both ends NaN the result is that of
    // 0..0.
    double minLin, maxLin;
  } cases[] = {
      {"minimum above maximum", Range(10, 0), 0, 10},
      {"NaN minimum", Range(nan, 10), 5, 15},
      {"NaN both", Range(nan, nan), -1, 1},
      {"infinite maximum", Range(4, inf), 2, 6},
      {"logarithmic NaN", Range(nan, 100, false), std::log10(50.0), std::log10(150.0)},
      {"logarithmic flat", Range(5, 5, false), std::log10(2.5), std::log10(7.5)},
      {"logarithmic flat, fine", Range(5, 5, false, true), std::log10(2.5), std::log10(7.5)},
      {"logarithmic reversed", Range(1000, 1, false), 0, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TOsX ax = ScaledX(k.d, 300);
    EXPECT_NEAR(ax.MinLin, k.minLin, 1e-12);
    EXPECT_NEAR(ax.MaxLin, k.maxLin, 1e-12);
    EXPECT_TRUE(std::isfinite(ax.Gmult));
    EXPECT_TRUE(std::isfinite(ax.Gshift));
    // Gtr takes the drawn coordinate, hence MinLin and not Min, which differ on a logarithmic
    // axis.
    EXPECT_EQ(ax.Gtr(ax.MinLin), 0);
    EXPECT_EQ(ax.Gtr(ax.MaxLin), 300);
    ax.Stp.Data.Blin ? ax.MakeLinDivisions() : ax.MakeLogDivisions();
    EXPECT_GE(ax.Nd, 2);
    EXPECT_LE(ax.Nd, 100);
  }
}

TEST(AxisLabels, HorizontalLabelsAreThinnedOut) {
  ScopedFixedMetric metric;
  TCanvas canv;
  TOsX ax(Range(0, 100000, true, false, true));
  const TMyRect r{0, 10, 100, 60};
  ax.FindParams(r, canv);
  ASSERT_EQ(ax.Nd, 6);
  // Characters are 6 pixels wide here and the labels are centred. "0" ends at 3 and "20000" would
  // start at 5, which is too close; "40000" covers 25 to 55, so "60000" at 45 is dropped; "80000"
  // would run to 95, into the end label at 82.
  EXPECT_EQ(ShownLabels(ax), (std::vector<std::string>{"0", "40000", "100000"}));
  // The labels' top is the bottom of a 13-pixel Y label centred on the
  // chart's bottom edge: 60 - 6 + 13.
  EXPECT_EQ(ax.LblPos[0], (TPoint{-3, 67}));
  EXPECT_EQ(ax.LblPos[2], (TPoint{25, 67}));
  EXPECT_EQ(ax.LblPos[5], (TPoint{82, 67}));
  ax.Title = "Mag vs Points";
  ax.PlaceTitle(r, canv);
  // The title of 13 characters is 78 pixels wide, so half of it, 39, is taken from the chart's
  // centre; it sits 2 pixels below the labels, which are 13 high.
  EXPECT_EQ(ax.NamePos, (TPoint{50 - 39, 67 + 13 + 2}));
}

TEST(AxisLabels, VerticalLabelsAreThinnedOut) {
  ScopedFixedMetric metric;
  TCanvas canv;
  TOsY tall(Range(0, 10, true, false, true));
  tall.FindParams(TMyRect{50, 0, 300, 100}, canv);
  ASSERT_EQ(tall.Nd, 6);
  EXPECT_EQ(ShownLabels(tall).size(), 6u);
  // Vertical labels end 5 pixels left of the chart and are centred on their division, 6 pixels up
  // from it.
  EXPECT_EQ(tall.LblPos[0], (TPoint{50 - 6 - 5, 94}));
  EXPECT_EQ(tall.LblPos[5], (TPoint{50 - 12 - 5, -6}));

  TOsY low(Range(0, 10, true, false, true));
  low.FindParams(TMyRect{10, 0, 300, 24}, canv);
  ASSERT_EQ(low.Nd, 3);
  // Three divisions over 24 pixels lie 12 apart, less than the label height of 13, so the middle
  // one gives way to the two ends.
  EXPECT_EQ(ShownLabels(low), (std::vector<std::string>{"0", "10"}));
  // 10 - 12 - 5 would be -7.
  EXPECT_EQ(low.LblPos[2].X, 0);  // never left of the panel

  low.Title = "dB";
  low.PlaceTitle(TMyRect{50, 30, 300, 100}, canv);
  EXPECT_EQ(low.NamePos, (TPoint{38, 30 - 19 - 2}));
  low.Title = "A long vertical title";
  low.PlaceTitle(TMyRect{50, 30, 300, 100}, canv);
  // At 126 pixels this title would start at 50 - 126 = -76; it is held at 1 instead.
  EXPECT_EQ(low.NamePos.X, 1);
}

TEST(AxisGrid, LinesOrShortTicks) {
  ScopedFixedMetric metric;
  for (bool shortTicks : {false, true}) {
    TCanvas canv;
    canv.SetSize(100, 100, clWhite);
    TOsData d = Range(0, 10, true, false, true);
    d.Bshort = shortTicks;
    TOsX ax(d);
    ax.FindParams(TMyRect{10, 10, 90, 90}, canv);
    canv.Pen = TPen{clBlack, 1, psSolid, pmCopy};
    ax.DrawGrid(canv, clBlack);
    const int x = ax.Dpos[1];
    EXPECT_EQ(canv.GetPixel(x, 90), clBlack);
    EXPECT_EQ(canv.GetPixel(x, 10), clBlack);
    EXPECT_EQ(canv.GetPixel(x, 9), clWhite);
    // Row 50 is far from both edges, so only a full grid line can colour it.
    EXPECT_EQ(canv.GetPixel(x, 50) == clBlack, !shortTicks);
    if (shortTicks) {
      // Ticks of Tick + 1 pixels at both edges.
      EXPECT_EQ(canv.GetPixel(x, 90 - 5), clBlack);
      EXPECT_EQ(canv.GetPixel(x, 90 - 6), clWhite);
      EXPECT_EQ(canv.GetPixel(x, 10 + 5), clBlack);
      EXPECT_EQ(canv.GetPixel(x, 10 + 6), clWhite);
    }
  }
}

TEST(AxisUnits, TreatUnitAndBounds) {
  TOsX ax(Range(0, 0.25));
  TUnits u;
  u.Pocet = 3;
  u.Nazov = {"", "%", "mU", ""};
  u.Prevod = {1, 100, 1000, 1};
  ax.TreatUnit(1, u);
  EXPECT_EQ(ax.Stp.Data.Nunit, 1);
  EXPECT_DOUBLE_EQ(ax.Stp.Data.Nasob, 100);
  EXPECT_EQ(ax.Stp.Data.Jedn, "%");
  // The unit changes only the factor and the name: the bounds text still shows 0.25, not 25.
  EXPECT_EQ(ax.GetBoundsStr(), "0 to 0.25");
  EXPECT_DOUBLE_EQ(ax.Stp.Data.LastMax, 0.25);
}

TEST(LimitLine, DefaultsAndSettings) {
  TLimLine l;
  EXPECT_DOUBLE_EQ(l.Value, 0.15);
  EXPECT_EQ(l.Pen.Color, RGBColor(255, 0, 255));
  EXPECT_EQ(l.Pen.Style, psDot);
  // Style 7 ends up as a solid pen, whereas 5 below selects psClear and so an invisible line.
  l.Nastav(TLimData{2.8, 7, 3, clGreen});
  EXPECT_DOUBLE_EQ(l.Value, 2.8);
  EXPECT_EQ(l.Pen.Style, psSolid);
  EXPECT_EQ(l.Pen.Width, 3);
  EXPECT_EQ(l.Pen.Color, clGreen);
  l.Nastav(TLimData{0, 5, 1, clRed});
  EXPECT_EQ(l.Pen.Style, psClear);
}

class AxisSetup : public TempHomeTest {};

TEST_F(AxisSetup, RoundTripAndLimits) {
  const std::string path = home_.Root() + "axis.stp";
  TOsSetup s;
  // A negative minimum on a logarithmic axis is stored and read back unchanged; the switch to
  // linear belongs to scaling, not to the setup.
  s.Data = Range(-0.25, 2.5e9, false, true, true);
  s.Data.MinDflt = -1;
  s.Data.MaxDflt = 1e-7;
  s.Data.Meno = "Freq";
  s.Data.Jedn = "MHz";
  s.Data.Nunit = 2;
  s.Data.UseDflt = true;
  s.Data.Bshort = true;
  {
    IniFile ini(path);
    s.WriteStp(ini, "DForm_0 DepotY_15");
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Opened only after the file was updated, so the values below come from disk and not from the
  // writer's memory.
  IniFile ini(path);
  EXPECT_EQ(ini.ReadSection("DForm_0 DepotY_15"),
            (std::vector<std::string>{"Meno", "MinDflt", "MaxDflt", "MinAsk", "MaxAsk", "Jedn",
                                      "Nunit", "UseDflt", "Bcele", "Blin", "Bfine", "Bshort"}));
  EXPECT_EQ(ini.ReadString("DForm_0 DepotY_15", "MinAsk", ""), "-0.25");
  EXPECT_EQ(ini.ReadString("DForm_0 DepotY_15", "MaxAsk", ""), "2500000000");
  TOsSetup r;
  r.ReadStp(ini, "DForm_0 DepotY_15");
  EXPECT_EQ(r.Data.Meno, "Freq");
  EXPECT_EQ(r.Data.Jedn, "MHz");
  EXPECT_DOUBLE_EQ(r.Data.MinAsk, -0.25);
  EXPECT_DOUBLE_EQ(r.Data.MaxAsk, 2.5e9);
  EXPECT_DOUBLE_EQ(r.Data.MinDflt, -1);
  EXPECT_DOUBLE_EQ(r.Data.MaxDflt, 1e-7);
  // LastMin and LastMax have no key of their own in the section; reading sets them from the asked
  // ends.
  EXPECT_DOUBLE_EQ(r.Data.LastMin, -0.25);
  EXPECT_DOUBLE_EQ(r.Data.LastMax, 2.5e9);
  EXPECT_EQ(r.Data.Nunit, 2);
  EXPECT_TRUE(r.Data.UseDflt);
  EXPECT_TRUE(r.Data.Bcele);
  EXPECT_FALSE(r.Data.Blin);
  EXPECT_TRUE(r.Data.Bfine);
  EXPECT_TRUE(r.Data.Bshort);

  IniFile bad(path + "2");
  bad.LoadFromText(
      "[A]\r\nMinAsk=-1E39\r\nMaxAsk=0,5\r\nMinDflt=abc\r\nMaxDflt=1E38\r\nNunit=7\r\n");
  TOsSetup b;
  // Values are preset so that a rejected key can be told from one that was read. -1E39 is refused
  // while 1E38 still passes.
  b.Data = Range(0.1, 0.2);
  b.Data.MinDflt = 3;
  b.Data.MaxDflt = 4;
  b.ReadStp(bad, "A");
  EXPECT_DOUBLE_EQ(b.Data.MinAsk, 0.1);  // out of range: kept
  EXPECT_DOUBLE_EQ(b.Data.MaxAsk, 0.5);  // decimal comma accepted
  EXPECT_DOUBLE_EQ(b.Data.MinDflt, 3);   // not a number: kept
  EXPECT_DOUBLE_EQ(b.Data.MaxDflt, 1e38);
  // A unit index of 7 is cut to 3.
  EXPECT_EQ(b.Data.Nunit, 3);

  IniFile reversed(path + "3");
  reversed.LoadFromText("[A]\r\nMinAsk=10\r\nMaxAsk=-10\r\n");
  TOsSetup c;
  c.ReadStp(reversed, "A");
  // Ends stored in the wrong order are swapped on reading.
  EXPECT_DOUBLE_EQ(c.Data.MinAsk, -10);
  EXPECT_DOUBLE_EQ(c.Data.MaxAsk, 10);
}

}  // namespace
