/*
 * Checks the chart traces, their drawing attributes and the settings keys that store them. The
 * plain tests fill traces in memory and compare counts, ranges and the text listing. The
 * TraceSetup tests go through an ini file or ini text instead, and read it into fresh objects.
 * Range calls answer through reference arguments, so several tests load these with marker values
 * first, to tell a result that was written from one that was left alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "charts/ChartWidgets.h"
#include "charts/Traces.h"
#include "common/TempHome.h"
#include "platform/IniFile.h"

namespace {

// Points beyond the limit are dropped; they do not push older ones out. After 20005 calls the last
// kept point is still i = 20000 with y = 40000, where a sliding window would end at 40008.
TEST(OneTrace, HoldsAtMost20001Points) {
  TOneTrace t;
  for (int i = 0; i < 20005; ++i) t.AddXY(i, 2 * i);
  EXPECT_EQ(t.Count(), 20001);
  EXPECT_EQ(t.Xvalues().size(), 20001u);
  EXPECT_EQ(t.Yvalues().size(), 20001u);
  EXPECT_DOUBLE_EQ(t.GetY(20000), 40000);
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_TRUE(t.Xvalues().empty());
}

// A flat range is widened by half the size of its value on both sides: 5 gives 2.5 to 7.5, and -4
// gives -6 to -2. Half of zero would leave no width, so 0 gives -1 to 1. The indices still name
// the first point.
TEST(OneTrace, RangeWithFirstExtremesAndFlatWidening) {
  struct Case {
    std::vector<double> y;
    double min, max;
    int imin, imax;
  } cases[] = {
      {{3, 1, 7, 1, 7}, 1, 7, 1, 2},  // first occurrence of each extreme
      {{5, 5, 5}, 2.5, 7.5, 0, 0},
      {{-4, -4}, -6, -2, 0, 0},
      {{0, 0, 0}, -1, 1, 0, 0},
  };
  for (const Case& k : cases) {
    TOneTrace t;
    for (size_t i = 0; i < k.y.size(); ++i) t.AddXY(static_cast<double>(i), k.y[i]);
    // These start values differ from all the expected results in the table, so an argument that
    // MinMaxY does not set makes the case fail.
    double mn = 99, mx = 99;
    int imin = 9, imax = 9;
    t.MinMaxY(mn, mx, imin, imax);
    EXPECT_DOUBLE_EQ(mn, k.min);
    EXPECT_DOUBLE_EQ(mx, k.max);
    EXPECT_EQ(imin, k.imin);
    EXPECT_EQ(imax, k.imax);
  }
  // An empty trace reports -1 for both indices and must leave the caller's two limits alone.
  TOneTrace empty;
  double mn = 11, mx = 12;
  int imin = 0, imax = 0;
  empty.MinMaxX(mn, mx, imin, imax);
  EXPECT_EQ(imin, -1);
  EXPECT_EQ(imax, -1);
  EXPECT_EQ(mn, 11);
  EXPECT_EQ(mx, 12);
  // The radius range is not widened.
  TOneTrace r;
  // Both points lie at radius 5, the root of 9 + 16, so the range is flat. Widening as for Y would
  // give 2.5 to 7.5.
  r.AddXY(3, 4);
  r.AddXY(-3, 4);
  r.MinMaxR(mn, mx, imin, imax);
  EXPECT_DOUBLE_EQ(mn, 5);
  EXPECT_DOUBLE_EQ(mx, 5);
}

TEST(Traces, VisibleRangesSkipHiddenAndEmptyTraces) {
  TTraces tr;
  ASSERT_TRUE(tr.Pridaj("a", nullptr, 4));
  ASSERT_TRUE(tr.Pridaj("b", nullptr, 4));
  ASSERT_TRUE(tr.Pridaj("c", nullptr, 4));
  tr[0].AddXY(0, 1);
  tr[0].AddXY(1, 3);
  tr[1].AddXY(0, -10);
  tr[1].AddXY(5, 20);
  // trace c stays empty and visible

  double mn = 0, mx = 0;
  // The result joins the ranges 1 to 3 and -10 to 20. The empty trace c must not pull a limit to
  // some default value.
  EXPECT_TRUE(tr.MinMaxYvisible(mn, mx));
  EXPECT_EQ(mn, -10);
  EXPECT_EQ(mx, 20);
  tr[1].Attr().Visible = false;
  EXPECT_TRUE(tr.MinMaxYvisible(mn, mx));
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(tr.MaxPtsVisible(), 2);
  EXPECT_EQ(tr.MaxPoints(), 2);
  // An empty trace still counts as visible here: a and c make 2, although c adds nothing to the
  // ranges.
  EXPECT_EQ(tr.CountVisible(), 2);

  tr[0].Attr().Visible = false;  // only the empty trace is visible
  // New markers, because the calls above have written to both variables. With no visible points
  // the call returns false and must not touch them.
  mn = 42;
  mx = 43;
  EXPECT_FALSE(tr.MinMaxYvisible(mn, mx));
  EXPECT_EQ(mn, 42);
  EXPECT_EQ(mx, 43);
  tr[2].Attr().Visible = false;  // all hidden
  EXPECT_FALSE(tr.MinMaxXvisible(mn, mx));
  // Passing the same two variables for both axes is enough here, since a call that returns false
  // is expected to write none of them.
  EXPECT_FALSE(tr.MinMaxXY(mn, mx, mn, mx));
  EXPECT_EQ(tr.MaxPtsVisible(), -1);
  EXPECT_EQ(mn, 42);

  TTraces none;
  EXPECT_EQ(none.MaxPoints(), -1);
}

TEST(Traces, AddRemoveAndEmpty) {
  TTraces tr;
  // The last argument is the largest number of traces allowed. The fifth call is refused and the
  // list stays at 4.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(tr.Pridaj("t" + std::to_string(i), nullptr, 4));
  EXPECT_FALSE(tr.Pridaj("fifth", nullptr, 4));
  EXPECT_EQ(tr.Count(), 4);
  EXPECT_FALSE(tr.Odstran(4));
  EXPECT_FALSE(tr.Odstran(-1));
  // Removal closes the gap: t0, t1, t2, t3 becomes t0, t2, t3, so index 1 now names t2.
  EXPECT_TRUE(tr.Odstran(1));
  EXPECT_EQ(tr.Count(), 3);
  EXPECT_EQ(tr.Strings(1), "t2");

  TOneTrace data;
  data.Title = "from data";
  data.AddXY(1, 2);
  data.Attr().LinePen.Color = clGreen;
  // The list name and the trace's own Title are separate: the name comes from the first argument,
  // while title, points and attributes come from the data trace. The new trace lands at index 3,
  // after the three that are left.
  EXPECT_TRUE(tr.Pridaj("name", &data, 4));
  EXPECT_EQ(tr.Strings(3), "name");
  EXPECT_EQ(tr[3].Title, "from data");
  EXPECT_EQ(tr[3].Count(), 1);
  EXPECT_EQ(tr[3].Attr().LinePen.Color, clGreen);

  // Vyprazdni drops the points but keeps the traces and their attributes, so all 4 remain, with no
  // points in the last one.
  tr.Vyprazdni();
  EXPECT_EQ(tr.Count(), 4);
  EXPECT_EQ(tr[3].Count(), 0);
  EXPECT_EQ(tr[3].Attr().LinePen.Color, clGreen);
}

TEST(Dots, NextShapeWrapsAndDefaults) {
  TDots d;
  EXPECT_EQ(d.Tvar, 0);
  EXPECT_EQ(d.Size(), 2);
  EXPECT_TRUE(d.Moving);
  EXPECT_FALSE(d.Visible);
  EXPECT_EQ(d.Border.Color, clBlue);
  EXPECT_EQ(d.Fill.Color, clWhite);
  // Shape 10 is followed by 0. NextTvar only works out the following shape; Tvar itself stays as
  // it was.
  d.Tvar = 10;
  EXPECT_EQ(d.NextTvar(), 0);
  EXPECT_EQ(d.Tvar, 10);
  d.Tvar = 3;
  EXPECT_EQ(d.NextTvar(), 4);
  TDrawAttrib a;
  EXPECT_EQ(a.LinePen.Color, clRed);
  EXPECT_TRUE(a.Visible);
  EXPECT_TRUE(a.LineVisible);
}

// The listing ends its lines with CR LF and shortens numbers: 1/3 prints as 0.333, while 0.25 gets
// no padding zeros.
TEST(Traces, ShowText) {
  TTraces tr;
  tr.Info = "Mag";
  tr.Pridaj("Mag", nullptr, 4);
  tr[0].AddXY(0, 0.25);
  tr[0].AddXY(12, 1.0 / 3);
  EXPECT_EQ(tr.Show(),
            "\r\nMag - 1 record\r\n\r\nRecord #1\r\nTitle = Mag\r\nCount = 2"
            "\r\n   0:  0   0.25\r\n   1:  12   0.333\r\n\r\n");
}

class TraceSetup : public TempHomeTest {
 protected:
  // Root() already ends in a slash, so the name is simply appended. The file goes away with the
  // fixture's temporary home.
  std::string Path() const { return home_.Root() + "setup.stp"; }
};

TEST_F(TraceSetup, AttributesRoundTripWithTheirKeys) {
  TDrawAttrib a;
  // The four visibility and moving flags are set opposite to their defaults, so a key that is not
  // read back shows up as a difference.
  a.Visible = false;
  a.LineVisible = false;
  a.LinePen = TPen{RGBColor(0, 128, 0), 3, psDashDot, pmCopy};
  a.Dots.Tvar = 9;
  a.Dots.Visible = true;
  a.Dots.Moving = false;
  a.Dots.Kakaj = true;
  a.Dots.Border = TPen{clBlue, 2, psClear, pmCopy};
  a.Dots.Fill = TBrush{clYellow, bsClear};
  a.Dots.LineWidth = 4;
  a.Dots.Dsize = 7;
  {
    // The inner block ends the writing object, so the checks below read through a second one
    // opened on the same path, after UpdateFile has succeeded.
    IniFile ini(Path());
    a.WriteStp(ini, "DForm_1", 2);
    ASSERT_TRUE(ini.UpdateFile());
  }
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"DForm_1 Trace_2"});
  // The comparison includes the order, so renaming a key or writing the keys in another order
  // fails here.
  const std::vector<std::string> keys = {
      "TraceVisible", "LineVisible", "LinePColor", "LinePStyle", "LinePWidth", "Tvar",
      "DotsVisible", "Moving", "Kakaj", "DotPColor", "DotPStyle", "DotPWidth", "DotBColor",
      "DotBStyle", "LineWidth", "Size"};
  EXPECT_EQ(ini.ReadSection("DForm_1 Trace_2"), keys);
  // Colours are stored as decimal numbers with red in the lowest byte: green 128 gives 128 * 256 =
  // 32768, and blue 255 gives 255 * 65536 = 16711680.
  EXPECT_EQ(ini.ReadString("DForm_1 Trace_2", "LinePColor", ""), "32768");
  EXPECT_EQ(ini.ReadString("DForm_1 Trace_2", "DotPColor", ""), "16711680");

  TDrawAttrib b;
  b.ReadStp(ini, "DForm_1", 2);
  EXPECT_EQ(b.Visible, a.Visible);
  EXPECT_EQ(b.LineVisible, a.LineVisible);
  EXPECT_EQ(b.LinePen, a.LinePen);
  EXPECT_EQ(b.Dots.Tvar, 9);
  EXPECT_TRUE(b.Dots.Visible);
  EXPECT_FALSE(b.Dots.Moving);
  EXPECT_TRUE(b.Dots.Kakaj);
  EXPECT_EQ(b.Dots.Border, a.Dots.Border);
  EXPECT_EQ(b.Dots.Fill, a.Dots.Fill);
  EXPECT_EQ(b.Dots.LineWidth, 4);
  EXPECT_EQ(b.Dots.Size(), 7);
}

// Two rules apply to values out of range. An unknown style falls back to solid (line style 7, fill
// style 3), while a number moves to the nearest limit, such as size 50 to 11 or Tvar -3 to 0. A
// flag that is not a number keeps its default.
TEST_F(TraceSetup, ValuesReadBackAreLimited) {
  struct Case {
    const char* key;
    const char* value;
    std::function<void(const TDrawAttrib&)> check;
  } cases[] = {
      {"LinePStyle", "7", [](const TDrawAttrib& a) { EXPECT_EQ(a.LinePen.Style, psSolid); }},
      {"LinePStyle", "5", [](const TDrawAttrib& a) { EXPECT_EQ(a.LinePen.Style, psClear); }},
      {"DotBStyle", "3", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.Fill.Style, bsSolid); }},
      {"DotBStyle", "1", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.Fill.Style, bsClear); }},
      {"Size", "0", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.Size(), 1); }},
      {"Size", "50", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.Size(), 11); }},
      {"Tvar", "12", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.Tvar, 10); }},
      {"Tvar", "-3", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.Tvar, 0); }},
      {"LinePWidth", "0", [](const TDrawAttrib& a) { EXPECT_EQ(a.LinePen.Width, 1); }},
      {"LineWidth", "500", [](const TDrawAttrib& a) { EXPECT_EQ(a.Dots.LineWidth, 100); }},
      {"TraceVisible", "x", [](const TDrawAttrib& a) { EXPECT_TRUE(a.Visible); }},
  };
  for (const Case& k : cases) {
    IniFile ini(Path());
    ini.LoadFromText(std::string("[S Trace_0]\r\n") + k.key + "=" + k.value + "\r\n");
    TDrawAttrib a;
    a.ReadStp(ini, "S", 0);
    // The checks are shared by one loop, so this adds the key and value at fault to a failure
    // message.
    SCOPED_TRACE(std::string(k.key) + "=" + k.value);
    k.check(a);
  }
}

TEST_F(TraceSetup, LabelKeysRoundTripAndLimits) {
  TTextLabel src;
  src.SetCaption("Chart one");
  src.SetVisible(false);
  src.SetTransparent(true);
  src.SetColor(RGBColor(1, 2, 3));
  TFont f;
  f.Name = "Courier";
  f.Size = 12;
  f.Color = clFuchsia;
  f.Style = fsBold | fsUnderline;
  src.SetFont(f);
  {
    IniFile ini(Path());
    WriteLabelStp(src, ini, "Capt", "DForm_0", true);
    // With the last argument false, caption and visibility are left out of the section.
    WriteLabelStp(src, ini, "Capt", "NoText", false);
    ASSERT_TRUE(ini.UpdateFile());
  }
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadSection("DForm_0"),
            (std::vector<std::string>{"CaptLCaption", "CaptLVisible", "CaptLTransp", "CaptLColor",
                                      "CaptLFont", "CaptLFColor", "CaptLFSize", "CaptLFBold",
                                      "CaptLFItalic", "CaptLFUnderl"}));
  EXPECT_FALSE(ini.ValueExists("NoText", "CaptLCaption"));
  EXPECT_FALSE(ini.ValueExists("NoText", "CaptLVisible"));

  TTextLabel dst;
  ReadLabelStp(dst, ini, "Capt", "DForm_0");
  EXPECT_EQ(dst.Caption(), "Chart one");
  EXPECT_FALSE(dst.Visible());
  EXPECT_TRUE(dst.Transparent());
  EXPECT_EQ(dst.Color(), RGBColor(1, 2, 3));
  EXPECT_EQ(dst.Font(), f);

  // A missing caption key reads as an empty text; the size is limited.
  IniFile other(Path() + "2");
  other.LoadFromText("[S]\r\nCaptLFSize=30\r\n");
  TTextLabel l;
  // The old caption is set so that the empty result proves it was overwritten, not merely never
  // set.
  l.SetCaption("old");
  ReadLabelStp(l, other, "Capt", "S");
  EXPECT_EQ(l.Caption(), "");
  EXPECT_EQ(l.Font().Size, 24);
  EXPECT_TRUE(l.Visible());

  // A label without a parent keeps its visibility as a flag only.
  TTextLabel buffer;
  buffer.SetVisible(true);
  EXPECT_TRUE(buffer.Visible());
  EXPECT_FALSE(buffer.isVisible());

  TTextLabel copy;
  // With false, only the look is copied: font and transparency arrive, while caption and
  // visibility stay. The source is hidden, so a copy that is still visible shows the difference.
  CopyLabelLook(src, copy, false);
  EXPECT_EQ(copy.Caption(), "");
  EXPECT_TRUE(copy.Visible());
  EXPECT_EQ(copy.Font(), f);
  EXPECT_TRUE(copy.Transparent());
  CopyLabelLook(src, copy, true);
  EXPECT_EQ(copy.Caption(), "Chart one");
  EXPECT_FALSE(copy.Visible());
}

}  // namespace
