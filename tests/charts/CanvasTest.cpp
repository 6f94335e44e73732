/*
 * Draws on small canvases and checks the resulting pixels: colours, lines, shapes, chart markers,
 * clipping and text. The drawing tests size a canvas, set pen and brush, make the calls, then read
 * the buffer back pixel by pixel or compare two whole images through DifferingPixels. The inverted
 * exclusive-or pen turns a pixel p and a colour c into not (p xor c), so a second identical
 * drawing undoes the first. No canvas is shared between tests, and the text test swaps the
 * installed metric only for its own scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "charts/Canvas.h"
#include "charts/Raster.h"
#include "charts/ChartTestUtil.h"

namespace {

// A canvas with a background that is not plain, so that an exclusive-or
// that does not restore would show.
void PaintBackground(TCanvas& c) {
  c.SetSize(64, 48, clWhite);
  // The factors keep red at 252 or less and green at 235 or less, while blue wraps: x = 63, y = 47
  // gives 2961 & 255 = 145.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) c.SetPixel(x, y, RGBColor(x * 4, y * 5, (x * y) & 255));
}

TEST(CanvasColor, DelphiColorsAndSystemColors) {
  EXPECT_EQ(ColorToRgb(clRed), 0xFFFF0000u);
  EXPECT_EQ(ColorToRgb(clBlue), 0xFF0000FFu);
  EXPECT_EQ(ColorToRgb(RGBColor(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(ColorToRgb(clWindow), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToRgb(clWindowText), 0xFF000000u);
  EXPECT_EQ(ColorToPlain(clBtnFace), RGBColor(0xF0, 0xF0, 0xF0));
  // An unknown system colour index is black, not a crash.
  EXPECT_EQ(ColorToRgb(static_cast<TColor>(0x800000FFu)), 0xFF000000u);
}

TEST(CanvasLine, EndPixelIsLeftOut) {
  // A one-pixel line paints max(|dx|, |dy|) pixels: from (10, 8) to (2, 4) that is max(8, 4) = 8,
  // with the start counted and the end not.
  struct Case {
    int x1, y1, x2, y2, pixels;
  } cases[] = {
      {2, 3, 10, 3, 8},   // horizontal
      {5, 1, 5, 9, 8},    // vertical
      {1, 1, 9, 9, 8},    // diagonal
      {10, 8, 2, 4, 8},   // shallow, right to left
      {4, 4, 4, 4, 0},    // no length: nothing
  };
  for (const Case& k : cases) {
    TCanvas c;
    c.SetSize(16, 12, clWhite);
    c.Pen = TPen{clBlack, 1, psSolid, pmCopy};
    c.MoveTo(k.x1, k.y1);
    c.LineTo(k.x2, k.y2);
    int black = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x)
        if (c.GetPixel(x, y) == clBlack) ++black;
    EXPECT_EQ(black, k.pixels) << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2;
    EXPECT_EQ(c.GetPixel(k.x2, k.y2), clWhite);
    if (k.pixels) {
      EXPECT_EQ(c.GetPixel(k.x1, k.y1), clBlack);
    }
    // The pen still moves onto the pixel it left out, so a following LineTo paints that pixel as
    // its own start.
    EXPECT_EQ(c.PenPos, (TPoint{k.x2, k.y2}));
  }
}

TEST(CanvasLine, PolylineEqualsLineToChain) {
  const std::vector<TPoint> pts = {{1, 1}, {30, 5}, {12, 40}, {50, 44}, {50, 2}, {3, 20}};
  TCanvas a, b;
  a.SetSize(64, 48, clWhite);
  b.SetSize(64, 48, clWhite);
  a.Pen = b.Pen = TPen{clRed, 1, psSolid, pmCopy};
  a.Polyline(pts.data(), pts.size());
  b.MoveTo(pts[0].X, pts[0].Y);
  // Each corner is the unpainted end of one segment and the painted start of the next, so the
  // chain has no gaps. The image and the final pen position must both agree.
  for (size_t i = 1; i < pts.size(); ++i) b.LineTo(pts[i].X, pts[i].Y);
  EXPECT_EQ(DifferingPixels(a.Image(), b.Image()), 0);
  EXPECT_EQ(a.PenPos, b.PenPos);
}

TEST(CanvasShapes, RectangleHasExclusiveRightAndBottomEdges) {
  TCanvas c;
  c.SetSize(10, 10, clWhite);
  c.Pen = TPen{clBlue, 1, psSolid, pmCopy};
  c.Brush = TBrush{clYellow, bsSolid};
  c.Rectangle(1, 2, 6, 7);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x <= 5 && y >= 2 && y <= 6;
      const bool edge = inside && (x == 1 || x == 5 || y == 2 || y == 6);
      const TColor want = !inside ? clWhite : edge ? clBlue : clYellow;
      EXPECT_EQ(c.GetPixel(x, y), want) << x << "," << y;
    }
}

// Every drawing call of the inverted exclusive-or mode, drawn twice, gives the
// buffer back bit for bit.
TEST(CanvasXor, DrawingTwiceRestoresTheBuffer) {
  const std::vector<std::pair<std::string, std::function<void(TCanvas&)>>> draws = {
      {"line", [](TCanvas& c) { c.MoveTo(3, 40); c.LineTo(60, 2); }},
      {"wide line", [](TCanvas& c) { c.Pen.Width = 4; c.MoveTo(3, 3); c.LineTo(50, 30); }},
      {"dotted line", [](TCanvas& c) { c.Pen.Style = psDot; c.MoveTo(0, 20); c.LineTo(63, 21); }},
      {"rectangle", [](TCanvas& c) { c.Rectangle(5, 5, 30, 20); }},
      {"clear rectangle",
       [](TCanvas& c) { c.Brush.Style = bsClear; c.Rectangle(5, 5, 30, 20); }},
      {"ellipse", [](TCanvas& c) { c.Ellipse(10, 8, 41, 37); }},
      {"polygon", [](TCanvas& c) {
         const TPoint p[4] = {{5, 40}, {30, 2}, {60, 40}, {30, 30}};
         c.Polygon(p, 4);
       }},
      {"partly outside", [](TCanvas& c) { c.Ellipse(-10, -10, 12, 12); }},
  };
  for (const auto& [name, draw] : draws) {
    TCanvas c;
    PaintBackground(c);
    // QImage shares its data between copies, so copy() is needed for a snapshot that later drawing
    // cannot touch.
    const QImage before = c.Image().copy();
    for (int k = 0; k < 2; ++k) {
      // Set afresh in each pass because a draw entry may change width or style; both passes must
      // start from equal settings to cancel out.
      c.Pen = TPen{RGBColor(200, 30, 90), 1, psSolid, pmNotXor};
      c.Brush = TBrush{RGBColor(20, 200, 40), bsSolid};
      draw(c);
      // Without this check a call that paints nothing would pass, since the buffer would also be
      // unchanged at the end.
      if (k == 0) {
        EXPECT_GT(DifferingPixels(before, c.Image()), 0) << name;
      }
    }
    EXPECT_EQ(DifferingPixels(before, c.Image()), 0) << name;
  }
}

// On white, the inverted exclusive-or gives the pen and brush colours
// themselves: outline and inside are combined once each, never twice.
TEST(CanvasXor, FilledMarkersOnWhiteLookAsInCopyMode) {
  for (int tvar = 0; tvar <= 9; ++tvar) {
    TCanvas a, b;
    a.SetSize(40, 40, clWhite);
    b.SetSize(40, 40, clWhite);
    for (TCanvas* c : {&a, &b}) {
      // On white, not (white xor c) is c, so both modes agree as long as a pixel is touched once.
      // Blue and then yellow on one pixel would leave black in the exclusive-or canvas and yellow
      // in the other.
      c->Pen = TPen{clBlue, 1, psSolid, c == &a ? pmCopy : pmNotXor};
      c->Brush = TBrush{clYellow, bsSolid};
      TRaster::DotG(tvar, 6, 20, 20, *c);
    }
    EXPECT_EQ(DifferingPixels(a.Image(), b.Image()), 0) << "shape " << tvar;
  }
}

TEST(CanvasMarkers, SizeTwoMarkersCoverTheirPixels) {
  const int x = 10, y = 10, S = 2;
  auto draw = [&](int tvar) {
    auto c = std::make_unique<TCanvas>();
    c->SetSize(21, 21, clWhite);
    c->Pen = TPen{clBlue, 1, psSolid, pmCopy};
    c->Brush = TBrush{clYellow, bsSolid};
    TRaster::DotG(tvar, S, x, y, *c);
    return c;
  };
  // Square: 5 x 5 pixels, outline in the pen colour, inside in the brush colour.
  {
    auto c = draw(0);
    for (int py = 0; py < 21; ++py)
      for (int px = 0; px < 21; ++px) {
        const bool in = px >= x - S && px <= x + S && py >= y - S && py <= y + S;
        const bool edge = in && (px == x - S || px == x + S || py == y - S || py == y + S);
        EXPECT_EQ(c->GetPixel(px, py), !in ? clWhite : edge ? clBlue : clYellow) << px << "," << py;
      }
  }
  // Plus: the row x-S..x+S and the column y-S..y+S, nothing else.
  {
    auto c = draw(6);
    int painted = 0;
    for (int py = 0; py < 21; ++py)
      for (int px = 0; px < 21; ++px) {
        const bool on = (py == y && px >= x - S && px <= x + S) ||
                        (px == x && py >= y - S && py <= y + S);
        EXPECT_EQ(c->GetPixel(px, py) != clWhite, on) << px << "," << py;
        if (on) ++painted;
      }
    // Row and column have 5 pixels each and share the centre: 5 + 5 - 1.
    EXPECT_EQ(painted, 9);
  }
  // Single pixel in the pen colour; the size does not matter.
  {
    auto c = draw(10);
    EXPECT_EQ(c->GetPixel(x, y), clBlue);
    EXPECT_EQ(c->GetPixel(x + 1, y), clWhite);
    EXPECT_EQ(c->GetPixel(x, y + 1), clWhite);
  }
  // Every filled shape stays inside its box; the triangles 4 and 5 stand
  // above and below the point.
  struct Box {
    // Box corners are inclusive. Shape 4 may use rows 6 to 10 and shape 5 rows 10 to 14; shapes 0
    // and 6 are left out because they are checked pixel by pixel above.
    int tvar, x1, y1, x2, y2;
  } boxes[] = {
      {1, x - S, y - S, x + S, y + S}, {2, x - S, y - S, x + S, y + S},
      {3, x - S, y - S, x + S, y + S}, {4, x - S, y - 2 * S, x + S, y},
      {5, x - S, y, x + S, y + 2 * S}, {7, x - S, y - S, x + S, y + S},
      {8, x - S, y - S, x + S, y + S}, {9, x - S, y - S, x + S, y + S},
  };
  for (const Box& b : boxes) {
    auto c = draw(b.tvar);
    int painted = 0;
    for (int py = 0; py < 21; ++py)
      for (int px = 0; px < 21; ++px)
        if (c->GetPixel(px, py) != clWhite) {
          ++painted;
          EXPECT_TRUE(px >= b.x1 && px <= b.x2 && py >= b.y1 && py <= b.y2)
              << "shape " << b.tvar << " at " << px << "," << py;
        }
    // An empty canvas would satisfy the box test, so something must have been painted.
    EXPECT_GT(painted, 0) << "shape " << b.tvar;
  }
}

TEST(CanvasClip, DrawingStaysInsideTheRegion) {
  TCanvas c;
  c.SetSize(40, 40, clWhite);
  // QRegion takes x, y, width and height, so columns and rows 10 to 29 can be painted, and 30 is
  // the first outside.
  c.SetClip(QRegion(10, 10, 20, 20));
  c.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  c.MoveTo(0, 15);
  c.LineTo(40, 15);
  c.SetPixel(5, 5, clBlack);
  c.SetPixel(12, 12, clBlack);
  EXPECT_EQ(c.GetPixel(9, 15), clWhite);
  EXPECT_EQ(c.GetPixel(10, 15), clBlack);
  EXPECT_EQ(c.GetPixel(29, 15), clBlack);
  EXPECT_EQ(c.GetPixel(30, 15), clWhite);
  EXPECT_EQ(c.GetPixel(5, 5), clWhite);
  EXPECT_EQ(c.GetPixel(12, 12), clBlack);
  // An ellipse region: the corners of its box stay clear.
  c.SetClip(QRegion(QRect(0, 0, 40, 40), QRegion::Ellipse));
  c.Brush = TBrush{clRed, bsSolid};
  c.FillRect(0, 0, 40, 40);
  EXPECT_EQ(c.GetPixel(1, 1), clWhite);
  EXPECT_EQ(c.GetPixel(20, 20), clRed);
  c.NoClip();
  c.SetPixel(1, 1, clBlack);
  EXPECT_EQ(c.GetPixel(1, 1), clBlack);
}

TEST(CanvasLine, FarAwayEndsAreClippedWithoutTrouble) {
  TCanvas c;
  c.SetSize(50, 50, clWhite);
  c.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  c.MoveTo(25, 25);
  // The distance from 25 to -2147483647 is 2147483672, more than a signed 32-bit int holds. Both
  // differences are equal, so the line is an exact diagonal and must leave the buffer through (0,
  // 0).
  c.LineTo(-2147483647, -2147483647);
  c.MoveTo(25, 25);
  c.LineTo(2147483647, 25);
  EXPECT_EQ(c.GetPixel(49, 25), clBlack);
  EXPECT_EQ(c.GetPixel(0, 0), clBlack);
  // Wide pens and shapes far beyond the buffer.
  c.Pen.Width = 3;
  c.MoveTo(25, 40);
  c.LineTo(2147483647, 40);
  EXPECT_EQ(c.GetPixel(49, 40), clBlack);
  c.Pen.Width = 1;
  c.Brush.Style = bsClear;
  for (TPenMode mode : {pmCopy, pmNotXor}) {
    c.Pen.Mode = mode;
    // The box is 4294967294 wide, beyond a signed 32-bit int. Its outline lies far outside and the
    // brush is clear, so neither mode may change a pixel in the buffer.
    c.Ellipse(-2147483647, -2147483647, 2147483647, 2147483647);
    c.Rectangle(-2147483647, -2147483647, 2147483647, 2147483647);
  }
  EXPECT_EQ(c.GetPixel(40, 10), clWhite);
}

TEST(CanvasText, MeasuresThroughTheInstalledMetric) {
  // Replaces the installed metric until the test ends, so widths are 6 per character, 4 * 6 = 24,
  // whatever fonts the machine has.
  ScopedFixedMetric metric;
  TCanvas c;
  c.SetSize(100, 30, clWhite);
  EXPECT_EQ(c.TextWidth("abcd"), 24);
  EXPECT_EQ(c.TextHeight("M"), 13);
  c.Font.Color = clRed;
  c.Brush.Style = bsClear;
  c.TextOut(2, 2, "MMMM");
  bool red = false;
  for (int y = 0; y < 30 && !red; ++y)
    for (int x = 0; x < 100 && !red; ++x) red = c.GetPixel(x, y) == clRed;
  EXPECT_TRUE(red);
}

}  // namespace
