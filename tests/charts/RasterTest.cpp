/*
 * Draws charts at a fixed font size and checks them by layout numbers and by the pixels of the
 * canvas image. Data goes from the axis settings through Make, which builds a chart on the owner
 * widget and paints it, to traces that a test fills and hands over with AssignTraces; another
 * RepaintPanel is needed before they can be seen. The moving display works without that repaint:
 * points are added one by one, and MoveTraceSection draws them on the image at once. Labels keep
 * their place as shares of the panel size and are edited one at a time through edLabel.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <memory>
#include <vector>

#include "charts/ChartTestUtil.h"
#include "charts/Raster.h"
#include "platform/ScriptedDialogs.h"

namespace {

// Default and asked limits are set alike, so the span is the same whichever pair the chart takes.
// Tests change single fields afterwards, as Blin for a logarithmic axis.
TOsData Axis(const char* name, const char* unit, double lo, double hi) {
  TOsData d;
  d.Meno = name;
  d.Jedn = unit;
  d.MinDflt = lo;
  d.MaxDflt = hi;
  d.MinAsk = lo;
  d.MaxAsk = hi;
  d.UseDflt = true;
  d.Bcele = true;
  return d;
}

class RasterTest : public ::testing::Test {
 protected:
  RasterTest() : owner_(std::make_unique<QWidget>()) { owner_->resize(1000, 700); }

  TRaster* Make(const TOsData& x, const TOsData& y, TRozne ine = {}) {
    TRaster* r = NewRaster<TRaster>(owner_.get(), x, y, ine);
    r->RepaintPanel();
    return r;
  }
  TRaster* MakeDefault() { return Make(Axis("Points", "", 0, 10), Axis("Mag", "", 0, 1)); }

  // Members are destroyed in reverse order, so the owner goes first, while the fixed font metric
  // is still in force. Tests keep plain pointers to the charts and delete none of them.
  ScopedFixedMetric metric_;
  std::unique_ptr<QWidget> owner_;
};

TEST_F(RasterTest, LayoutFromTheFontSize) {
  TRaster* r = MakeDefault();
  ASSERT_EQ(r->width(), 1000);
  ASSERT_EQ(r->height(), 700);
  // "0" is 6 pixels wide, "M" 13 high.
  EXPECT_EQ(r->ChartRect, (TMyRect{43, 23, 970, 661}));
  // The region starts one pixel right of and below the chart rectangle and has its size with both
  // edges counted: 970 - 43 + 1 = 928 and 661 - 23 + 1 = 639.
  EXPECT_EQ(r->clpRaster.boundingRect(), QRect(44, 24, 928, 639));
  EXPECT_EQ(r->clpCely.boundingRect(), QRect(0, 0, 1000, 700));
  EXPECT_EQ(r->Ox.Gstart, 43);
  EXPECT_EQ(r->Ox.Gstop, 970);
  EXPECT_EQ(r->Oy.Gstart, 661);
  EXPECT_EQ(r->Oy.Gstop, 23);
  EXPECT_EQ(r->Canv.Width(), 1000);
  // The frame is drawn on the chart rectangle's edges, right and bottom included.
  const QImage& img = r->Canv.Image();
  EXPECT_EQ(PixelColor(img, 43, 300), clBlack);
  EXPECT_EQ(PixelColor(img, 970, 300), clBlack);
  EXPECT_EQ(PixelColor(img, 500, 661), clBlack);
  EXPECT_EQ(PixelColor(img, 971, 300), ColorToPlain(clWindow));
  EXPECT_EQ(r->ClipPort, vpRaster);
  EXPECT_FALSE(r->Persist);
}

// The horizontal title joins both names and adds the X unit in brackets if there is one. The
// vertical title is the Y unit, or the Y name where the unit is empty.
TEST_F(RasterTest, AxisTitles) {
  struct Case {
    const char* xUnit;
    const char* yUnit;
    const char* horizontal;
    const char* vertical;
  } cases[] = {
      {"", "", "Mag vs Points", "Mag"},
      {"ms", "dB", "Mag vs Points (ms)", "dB"},
  };
  for (const Case& k : cases) {
    TRaster* r = Make(Axis("Points", k.xUnit, 0, 10), Axis("Mag", k.yUnit, 0, 1));
    EXPECT_EQ(r->Ox.Title, k.horizontal);
    EXPECT_EQ(r->Oy.Title, k.vertical);
  }
}

TEST_F(RasterTest, CaptionPlacementAndItsDialog) {
  TRozne ine;
  ine.CapText = "Hello";
  ine.CapVisible = true;
  TRaster* r = Make(Axis("Points", "", 0, 10), Axis("Mag", "", 0, 1), ine);
  TTextLabel* l = r->Capt->Lbl;
  EXPECT_EQ(l->objectName(), "lbCapt");
  EXPECT_EQ(l->Caption(), "Hello");
  EXPECT_TRUE(l->Transparent());
  EXPECT_EQ(l->Font().Color, clRed);
  // Centred on the chart, its bottom 4 pixels above the chart's top edge.
  EXPECT_EQ(r->Capt->CenterPosit, (TPoint{506, 19}));
  // Five characters of 6 pixels make 30, so half the width is 15. The label's bottom sits on
  // CenterPosit, hence the full height of 13 above it.
  EXPECT_EQ(l->Left(), 506 - 15);
  EXPECT_EQ(l->Top(), 19 - 13);

  ScopedDialogs dlg;
  // Answers are queued before the click, because LblClick asks for the text and acts on the answer
  // before it returns.
  dlg.QueueInputCancel();
  r->Capt->Hide();
  r->Capt->LblClick();
  EXPECT_EQ(l->Caption(), "Hello");
  EXPECT_TRUE(l->Visible());  // shown even after Cancel
  dlg.QueueInput("A longer caption");
  r->Capt->LblClick();
  EXPECT_EQ(l->Caption(), "A longer caption");
  EXPECT_EQ(l->Left(), 506 - 48);
  ASSERT_EQ(dlg.CallsOf(ScriptedDialogs::CallKind::Input).size(), 2u);
  const auto call = dlg.CallsOf(ScriptedDialogs::CallKind::Input)[0];
  EXPECT_EQ(call.caption, "Chart Caption");
  EXPECT_EQ(call.text, "Enter Caption Text");
  EXPECT_EQ(call.inputText, "Hello");
  EXPECT_FALSE(dlg.Unexpected());
}

// A trace that runs right and comes back over its second point: in the order
// trace after trace every marker is drawn over all lines; point after point,
// the later segment crosses the marker drawn before it.
TEST_F(RasterTest, DrawingOrders) {
  struct Case {
    const char* what;
    int traces;
    int postup;
    bool markerOnTop;
  } cases[] = {
      {"one trace, order 1 asked", 1, 1, true},
      {"two traces, order 0", 2, 0, true},
      {"two traces, order 1", 2, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TRaster* r = Make(Axis("Points", "", 0, 4), Axis("Mag", "", 0, 1));
    TTraces tr;
    for (int j = 0; j < k.traces; ++j) tr.Pridaj("t", nullptr, 4);
    TDrawAttrib& a = tr[0].Attr();
    a.Dots.Visible = true;
    a.Dots.Dsize = 3;
    // The last segment, from 4 back to 1, covers the second point at 2; that is the place sampled
    // below.
    for (double x : {0.0, 2.0, 4.0, 1.0}) tr[0].AddXY(x, 0.5);
    // The second trace is hidden and just raises the count: with a single trace, order 1 gives the
    // same result as order 0.
    if (k.traces > 1) {
      tr[1].Attr().Visible = false;
      tr[1].AddXY(0, 0.1);
    }
    tr.Postup = k.postup;
    r->AssignTraces(&tr);
    r->RepaintPanel();
    const int x = r->Ox.Gtr(2), y = r->Oy.Gtr(0.5);
    EXPECT_EQ(PixelColor(r->Canv.Image(), x, y), k.markerOnTop ? clWhite : clRed);
    // Sampled one row off the trace, since on the row of the line itself the outline could be
    // overdrawn.
    EXPECT_EQ(PixelColor(r->Canv.Image(), x - 3, y - 1), clBlue);  // the marker's outline
  }
}

TEST_F(RasterTest, OrderOneSinglePointDrawsOnlyItsMarker) {
  TRaster* r = Make(Axis("Points", "", 0, 4), Axis("Mag", "", 0, 1));
  const QImage empty = r->Canv.Image().copy();
  TTraces tr;
  tr.Pridaj("a", nullptr, 4);
  tr.Pridaj("b", nullptr, 4);
  tr[0].AddXY(2, 0.5);
  tr[0].Attr().Dots.Visible = true;
  // Hidden, but needed: order 1 takes effect with more than one trace.
  tr[1].AddXY(0, 0);
  tr[1].Attr().Visible = false;
  tr.Postup = 1;
  r->AssignTraces(&tr);
  r->RepaintPanel();
  const int x = r->Ox.Gtr(2), y = r->Oy.Gtr(0.5);
  const QImage& img = r->Canv.Image();
  for (int py = 0; py < img.height(); ++py)
    for (int px = 0; px < img.width(); ++px)
      if ((img.pixel(px, py) & 0xFFFFFF) != (empty.pixel(px, py) & 0xFFFFFF)) {
        // The marker reaches 2 pixels from its centre. A change farther off would mean that a
        // segment was drawn although there is no second point to draw it to.
        ASSERT_TRUE(std::abs(px - x) <= 2 && std::abs(py - y) <= 2) << px << "," << py;
      }
  EXPECT_EQ(PixelColor(img, x - 2, y), clBlue);
}

class MovingDisplay : public RasterTest {
 protected:
  TRaster* Chart() {
    TRaster* r = Make(Axis("Points", "", 0, 10), Axis("Mag", "", 0, 1));
    // Comes before the first sweep of a chart, as FillGrBufXY comes at the end of each one; the
    // erasing of an earlier sweep rests on this order.
    r->ClrGrBufXY();
    return r;
  }
  // One sweep as the measurement loop runs it.
  static void Sweep(TRaster* r, TTraces& tr, int points, double y) {
    tr.Vyprazdni();
    // MoveTraceSection leaves the marker's pixel in last_x and last_y. Resetting both to -1, which
    // is off the panel, says that there is no marker yet; otherwise the first step would start
    // from the end of the sweep before.
    for (int j = 0; j < tr.Count(); ++j) tr[j].last_x = tr[j].last_y = -1;
    for (int i = 0; i < points; ++i) {
      tr[0].AddXY(i, y);
      r->MoveTraceSection(tr, i);
    }
    // The marker of the last point is still on the image and has to go before the sweep is closed.
    r->EraseMovingDot(tr);
    r->FillGrBufXY();
  }
  static void OneTrace(TTraces& tr) {
    tr.Pridaj("Mag", nullptr, 4);
    tr[0].Attr().Dots.Moving = true;
    tr[0].Attr().Dots.Visible = false;
  }
};

TEST_F(MovingDisplay, SecondSweepErasesTheFirst) {
  struct Case {
    int first, second;
  } cases[] = {{11, 11}, {4, 11}, {3, 3}};
  for (const Case& k : cases) {
    TTraces tr, alone;
    OneTrace(tr);
    OneTrace(alone);
    TRaster* r = Chart();
    const QImage background = r->Canv.Image().copy();
    Sweep(r, tr, k.first, 0.25);
    // Without this check, sweeps that drew nothing would pass the comparison below.
    EXPECT_GT(DifferingPixels(background, r->Canv.Image()), 0);
    Sweep(r, tr, k.second, 0.75);
    // The same as the second sweep drawn on a fresh chart.
    TRaster* fresh = Chart();
    Sweep(fresh, alone, k.second, 0.75);
    EXPECT_EQ(DifferingPixels(r->Canv.Image(), fresh->Canv.Image()), 0)
        << k.first << " then " << k.second;
    EXPECT_EQ(PixelColor(r->Canv.Image(), r->Ox.Gtr(2.5), r->Oy.Gtr(0.25)),
              PixelColor(background, r->Ox.Gtr(2.5), r->Oy.Gtr(0.25)));
  }
}

// A sweep erases as far as it has come. The second one ends at x = 5, so the old line is gone at
// 2.5 but still red at 8.5.
TEST_F(MovingDisplay, ALongerFirstSweepKeepsItsTail) {
  TTraces tr;
  OneTrace(tr);
  TRaster* r = Chart();
  const QImage background = r->Canv.Image().copy();
  Sweep(r, tr, 11, 0.25);
  Sweep(r, tr, 6, 0.75);
  EXPECT_EQ(PixelColor(r->Canv.Image(), r->Ox.Gtr(2.5), r->Oy.Gtr(0.25)),
            PixelColor(background, r->Ox.Gtr(2.5), r->Oy.Gtr(0.25)));
  EXPECT_EQ(PixelColor(r->Canv.Image(), r->Ox.Gtr(8.5), r->Oy.Gtr(0.25)), clRed);
}

TEST_F(MovingDisplay, PersistKeepsTheFirstSweep) {
  TTraces tr;
  OneTrace(tr);
  TRaster* r = Chart();
  r->Persist = true;
  Sweep(r, tr, 11, 0.25);
  Sweep(r, tr, 11, 0.75);
  EXPECT_EQ(PixelColor(r->Canv.Image(), r->Ox.Gtr(2.5), r->Oy.Gtr(0.25)), clRed);
  EXPECT_EQ(PixelColor(r->Canv.Image(), r->Ox.Gtr(2.5), r->Oy.Gtr(0.75)), clRed);
}

TEST_F(MovingDisplay, FirstPointShowsExactlyOneMovingMarker) {
  TTraces tr;
  OneTrace(tr);
  TRaster* r = Chart();
  const QImage background = r->Canv.Image().copy();
  tr[0].last_x = tr[0].last_y = -1;
  tr[0].AddXY(3, 0.5);
  r->MoveTraceSection(tr, 0);
  const int x = r->Ox.Gtr(3), y = r->Oy.Gtr(0.5);
  const QImage& img = r->Canv.Image();
  int changed = 0;
  for (int py = 0; py < img.height(); ++py)
    for (int px = 0; px < img.width(); ++px)
      if ((img.pixel(px, py) & 0xFFFFFF) != (background.pixel(px, py) & 0xFFFFFF)) {
        ++changed;
        EXPECT_TRUE(std::abs(px - x) <= 2 && std::abs(py - y) <= 2) << px << "," << py;
      }
  // The outline of the 5 x 5 square; its white inside leaves white and the
  // grid line unchanged in this mode.
  EXPECT_EQ(changed, 16);
  EXPECT_EQ(tr[0].last_x, x);
  EXPECT_EQ(tr[0].last_y, y);
  // Erasing it gives the chart back.
  r->EraseMovingDot(tr);
  EXPECT_EQ(DifferingPixels(background, r->Canv.Image()), 0);
}

TEST_F(MovingDisplay, PixelsLeaveATrailInTheLineColour) {
  TTraces tr;
  OneTrace(tr);
  // With the line and the point markers off, what stays is the one pixel per point that Kakaj
  // draws.
  tr[0].Attr().LineVisible = false;
  tr[0].Attr().Dots.Kakaj = true;
  tr[0].Attr().LinePen.Color = clGreen;
  TRaster* r = Chart();
  Sweep(r, tr, 11, 0.5);
  // The points 0 and 10 lie on the frame and are left out.
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(PixelColor(r->Canv.Image(), r->Ox.Gtr(i), r->Oy.Gtr(0.5)), clGreen) << i;
}

TEST_F(RasterTest, TracesOnALogarithmicAxisWithZeroValues) {
  TOsData y = Axis("Power", "W", 1, 1000);
  // The axis turns logarithmic, so Gtr takes exponents from here on: 10 is at Gtr(1) and 100 at
  // Gtr(2).
  y.Blin = false;
  TRaster* r = Make(Axis("Points", "", 0, 10), y);
  TTraces tr;
  tr.Pridaj("P", nullptr, 4);
  for (double v : {0.0, 10.0, 100.0, -5.0}) tr[0].AddXY(tr[0].Count(), v);
  r->AssignTraces(&tr);
  r->RepaintPanel();
  // 0 has the logarithm -oo (far below the chart), -5 none (the lower limit).
  EXPECT_EQ(r->Oy.g[0][0], 2147483647);
  EXPECT_EQ(r->Oy.g[0][1], r->Oy.Gtr(1));
  EXPECT_EQ(r->Oy.g[0][2], r->Oy.Gtr(2));
  EXPECT_EQ(r->Oy.g[0][3], -2147483647);
  // The segment between the two good points is drawn.
  const QImage& img = r->Canv.Image();
  bool red = false;
  // The segment is slanted, so rounding may put it a pixel beside the computed middle.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      red = red || PixelColor(img, r->Ox.Gtr(1.5) + dx, r->Oy.Gtr(1.5) + dy) == clRed;
  EXPECT_TRUE(red);
}

// ---- labels -----------------------------------------------------------------------------------

TEST_F(RasterTest, NewLabelIsPlacedAndEdited) {
  TRaster* r = MakeDefault();
  // NewLabel takes its place from the last mouse press, so the press has to come first.
  r->pBox1MouseDown(990, 5);
  TDLabel* l = r->NewLabel();
  ASSERT_EQ(r->Labels().size(), 1u);
  EXPECT_EQ(l->Caption(), "NewLabel");
  // 48 x 13 pixels, held inside the panel.
  EXPECT_EQ(l->Left(), 1000 - 48 - 2);
  EXPECT_EQ(l->Top(), 5);
  // Stored as a share of the panel size, from the corrected place and not from the click at 990.
  EXPECT_DOUBLE_EQ(l->x, 950.0 / 1000);
  EXPECT_DOUBLE_EQ(l->y, 5.0 / 700);
  EXPECT_TRUE(r->Edit);
  EXPECT_FALSE(r->edLabel->isHidden());
  // The editor opens on the label and is 8 pixels larger each way: 48 + 8 and 13 + 8.
  EXPECT_EQ(r->edLabel->geometry(), QRect(950, 5, 56, 21));
  EXPECT_EQ(r->PopupMenu, nullptr);
  EXPECT_TRUE(r->LabelItemsVisible());

  // Esc on release ends the edit and keeps the typed text, as Enter does.
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    r->SetEditLabel(l);
    r->edLabel->setText(key == Qt::Key_Escape ? "Typed" : "Entered");
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(r->edLabel, &release);
    EXPECT_FALSE(r->Edit);
    EXPECT_TRUE(r->edLabel->isHidden());
    EXPECT_EQ(l->Caption(), key == Qt::Key_Escape ? "Typed" : "Entered");
  }
  // A click on the chart drops the edit.
  r->SetEditLabel(l);
  r->edLabel->setText("dropped");
  r->pBox1MouseDown(100, 100);
  EXPECT_FALSE(r->Edit);
  EXPECT_EQ(l->Caption(), "Entered");
  EXPECT_EQ(r->ChildPopupMenuX, 100);
}

TEST_F(RasterTest, DroppedLabelsAndPanelsStayInside) {
  TRaster* r = MakeDefault();
  r->pBox1MouseDown(100, 100);
  TDLabel* l = r->NewLabel();
  r->EndLabelEdit(true);
  r->pBox1DragDrop(l, 2000, 3000);
  EXPECT_EQ(l->Left(), 1000 - 48 - 2);
  // The free margin is 1 pixel at the left, top and bottom but 2 at the right.
  EXPECT_EQ(l->Top(), 700 - 13 - 1);
  EXPECT_DOUBLE_EQ(l->x, 950.0 / 1000);
  EXPECT_DOUBLE_EQ(l->y, 686.0 / 700);
  r->pBox1DragDrop(l, -50, 300);
  EXPECT_EQ(l->Left(), 1);
  EXPECT_EQ(l->Top(), 300);

  auto* panel = new QFrame(owner_.get());
  panel->setGeometry(10, 10, 50, 20);
  auto* inPanel = new QLabel(panel);
  r->pBox1DragDrop(panel, 980, -5);
  EXPECT_EQ(panel->pos(), QPoint(1000 - 50 - 2, 1));
  r->pBox1DragDrop(inPanel, 300, 200);  // a label stands for its panel
  EXPECT_EQ(panel->pos(), QPoint(300, 200));
  auto* other = new QWidget(owner_.get());
  other->move(5, 5);
  r->pBox1DragDrop(other, 300, 300);  // ignored
  EXPECT_EQ(other->pos(), QPoint(5, 5));
}

TEST_F(RasterTest, CopyDeleteAndShowHideLabels) {
  TRaster* r = MakeDefault();
  r->pBox1MouseDown(200, 100);
  TDLabel* a = r->NewLabel();
  r->EndLabelEdit(false);
  TFont f = a->Font();
  f.Size = 14;
  a->SetFont(f);
  a->SetTransparent(true);
  TDLabel* b = r->CopyLabel(a);
  ASSERT_EQ(r->Labels().size(), 2u);
  EXPECT_EQ(b->Left(), a->Left() + 5);
  EXPECT_EQ(b->Top(), a->Top() + 5);
  // The shares are copied as they are, although the copy stands 5 pixels further on.
  EXPECT_DOUBLE_EQ(b->x, a->x);
  EXPECT_DOUBLE_EQ(b->y, a->y);
  EXPECT_EQ(b->Caption(), "NewLabel");
  EXPECT_EQ(b->Font(), f);
  EXPECT_TRUE(b->Transparent());
  r->ToggleLblTransp(b);
  EXPECT_FALSE(b->Transparent());

  r->ShowHideLabel();
  EXPECT_FALSE(a->Visible());
  EXPECT_FALSE(b->Visible());
  r->ShowHideLabel();
  EXPECT_TRUE(a->Visible());

  ScopedDialogs dlg;
  dlg.QueueMessage(mrNo);
  r->DeleteAllLabels();
  EXPECT_EQ(r->Labels().size(), 2u);
  ASSERT_EQ(dlg.MessageTexts(), std::vector<std::string>{"Delete all labels?"});
  EXPECT_EQ(dlg.Calls()[0].msgKind, MsgKind::Warning);
  EXPECT_EQ(dlg.Calls()[0].buttons, static_cast<unsigned>(mbYesNo));
  dlg.QueueMessage(mrYes);
  r->DeleteAllLabels();
  EXPECT_TRUE(r->Labels().empty());
  EXPECT_FALSE(r->LabelItemsVisible());
  // With the items hidden nothing is asked.
  r->DeleteAllLabels();
  EXPECT_EQ(dlg.MessageTexts().size(), 2u);
  EXPECT_FALSE(dlg.Unexpected());

  r->pBox1MouseDown(10, 10);
  TDLabel* c = r->NewLabel();
  // Deleting the label under edit has to end the edit and clear SelectedLabel, or both would refer
  // to a label that is gone.
  r->DeleteLabel(c);  // deleted while edited
  EXPECT_FALSE(r->Edit);
  EXPECT_EQ(r->SelectedLabel, nullptr);
  EXPECT_TRUE(r->Labels().empty());
}

TEST_F(RasterTest, LabelsFollowASizeChange) {
  TRaster* r = MakeDefault();
  r->pBox1MouseDown(500, 350);
  TDLabel* l = r->NewLabel();
  r->EndLabelEdit(true);
  r->pBox1MouseDown(990, 690);
  TDLabel* corner = r->NewLabel();
  r->EndLabelEdit(true);
  r->resize(400, 300);
  r->RearrangeLabels();
  // Half of the width stays half: 500 / 1000 of 400 is 200. For the corner label, 0.95 of 400 is
  // 380, which the margin then limits to 350.
  EXPECT_EQ(l->Left(), 200);
  EXPECT_EQ(l->Top(), 150);
  EXPECT_EQ(corner->Left(), 400 - 48 - 2);
  EXPECT_EQ(corner->Top(), 300 - 13 - 1);
  // The chart itself follows as well.
  r->RepaintPanel();
  EXPECT_EQ(r->Canv.Width(), 400);
  // The right margin stays 30 pixels, as 1000 - 970 before.
  EXPECT_EQ(r->ChartRect.Right, 370);
}

TEST_F(RasterTest, FindControlsPlacesTwoPanels) {
  TRaster* r = MakeDefault();
  // Both are destroyed before the owner, which takes them off its child list; otherwise Qt would
  // delete stack objects.
  QWidget a(owner_.get()), b(owner_.get());
  a.resize(80, 30);
  b.resize(60, 20);
  r->FindControls(&a, &b);
  // The first panel ends 1 pixel past the chart's right edge (892 + 80 - 1 = 971), the second 2
  // pixels inside it, at 968.
  EXPECT_EQ(a.pos(), QPoint(970 - 80 + 2, 2));
  EXPECT_EQ(b.pos(), QPoint(970 - 60 - 1, 23 + 4));
}

TEST_F(RasterTest, LimitLineOnTheChart) {
  TRozne ine;
  ine.Lim = TLimData{0.5, 0, 1, clGreen};
  TRaster* r = Make(Axis("Points", "", 0, 10), Axis("Mag", "", 0, 1), ine);
  const int y = r->Oy.Gtr(0.5);
  EXPECT_EQ(PixelColor(r->Canv.Image(), 500, y), clGreen);
  // Clipped to the chart (left of it, between the label and the frame).
  EXPECT_EQ(PixelColor(r->Canv.Image(), r->ChartRect.Left - 2, y), ColorToPlain(clWindow));
  r->LimLine.Pen.Style = psClear;
  r->RepaintPanel();
  EXPECT_NE(PixelColor(r->Canv.Image(), 500, y), clGreen);
}

}  // namespace
