/*
 * Lays out and draws round charts: concentric circles about the origin, a Smith chart and a
 * reflection chart labelled in VSWR, the last two with five zoom levels. FindRasterParams asks the
 * virtual FindRpolar for the radius R, gives both axes the range -R to R, and then has MakeCircles
 * turn chart units into pixel boxes, lines and labels. The drawing methods only replay those
 * stored pixels, so the layout has to run again before drawing whenever size, zoom or font
 * changes. The last of the Nk circles is drawn as the frame.
 */
#include "charts/CircRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

// Each row holds the chart radius, five resistances and five reactances. The chart's centre stands
// for r = 1, x = 0, so the values close in on that point as the radius shrinks. A value has to
// give a circle that reaches into the radius: r = 1.2 comes to (1.2 - 1) / (1.2 + 1) = 0.091 from
// the centre, inside 0.1. No reactance may be 0, since FillSmithArray divides by it.
const std::array<TSmithLevel, 5> SmithLevels = {{
    {1.0, {0.2, 0.5, 1, 2, 5}, {0.2, 0.5, 1, 2, 5}},
    {0.5, {0.4, 0.6, 1, 1.5, 2.5}, {0.2, 0.4, 0.7, 0.9, 1.1}},
    {0.3, {0.6, 0.8, 1, 1.3, 1.6}, {0.1, 0.2, 0.3, 0.4, 0.5}},
    {0.1, {0.85, 0.9, 1, 1.1, 1.2}, {0.04, 0.07, 0.1, 0.14, 0.17}},
    {0.05, {0.92, 0.96, 1, 1.04, 1.08}, {0.017, 0.033, 0.05, 0.067, 0.083}},
}};

// Radius, number of values in use, then the VSWR values in rising order; the zeros after them are
// padding and are not read. The largest value stays inside the radius: 2.6 gives 1.6 / 3.6 = 0.44,
// below 0.5.
const std::array<TVswrLevel, 5> VswrLevels = {{
    {1.0, 9, {1.2, 1.5, 2, 3, 4, 5, 7, 10, 20}},
    {0.5, 8, {1.2, 1.4, 1.6, 1.8, 2, 2.2, 2.4, 2.6, 0}},
    {0.3, 8, {1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 0}},
    {0.1, 4, {1.05, 1.1, 1.15, 1.2, 0, 0, 0, 0, 0}},
    {0.05, 5, {1.02, 1.04, 1.06, 1.08, 1.1, 0, 0, 0, 0}},
}};

namespace {

constexpr double kMinRadius = 1e-12;

// A value with two decimals, trailing zeros and a bare point removed.
std::string TwoDecimals(double v) { return TidyRealText(Fmt("%.2f", {v}), 0, true); }

int32_t ZoomIndex(int32_t z) { return ClampInt(0, z, 4); }

}  // namespace

// ---- TCircRaster ---------------------------------------------------------------------------

TCircRaster::TCircRaster(QWidget* Owner, const TOsData& StpX, const TOsData& StpY,
                         const TRozne& StpIne)
    : TRaster(Owner, StpX, StpY, StpIne) {}

void TCircRaster::SetDefaults() {
  NcircWanted = 6;
  TRaster::SetDefaults();
  ClipPort = vpSmith;
  CircLblColor = clBlue;
}

void TCircRaster::PageLayoutConstants() {
  const int32_t w = Canv.TextWidth("0");
  const int32_t h = Canv.TextHeight("M");
  const int32_t W = ClientWidth();
  const int32_t top = 3 * h / 2 + 4;
  const int32_t bottom = ChartBottomFor(ClientHeight(), h);
  // Room for labels on both sides of the circle.
  const int32_t margin = 7 * w + 1;
  // The square (its width exceeds its height by one pixel) fits the smaller
  // side and is centred in the room left by the labels.
  const int32_t byHeight = bottom - top + 1;
  const int32_t byWidth = W - 2 * margin;
  // The smaller room decides. With byHeight 300, byWidth 314 and W 400 the side is 300, Left 50
  // and Right 350. The floor of 2 keeps a rectangle with some extent in a tiny window.
  const int32_t side = std::max(2, std::min(byHeight, byWidth));
  ChartRect.Left = std::max(0, (W - side) / 2);
  ChartRect.Right = ChartRect.Left + side;
  ChartRect.Top = top + std::max(0, (byHeight - side) / 2);
  ChartRect.Bottom = ChartRect.Top + side - 1;
}

void TCircRaster::FindRpolar() {
  const TOsData& y = Oy.Stp.Data;
  Rpolar = y.UseDflt ? y.MaxDflt : y.MaxAsk;
}

void TCircRaster::FindRasterParams() {
  FindRpolar();
  // A radius of 0, below 0 or not a number would leave no chart to map.
  const double R = Rpolar > kMinRadius ? Rpolar : kMinRadius;
  const TMyRect& r = ChartRect;
  Ox.Gstart = r.Left;
  Ox.Gstop = r.Right;
  Ox.TickStart = r.Bottom;
  Ox.TickEnd = r.Top;
  Oy.Gstart = r.Bottom;
  Oy.Gstop = r.Top;
  Oy.TickStart = r.Left;
  Oy.TickEnd = r.Right;
  // Both axes get the same symmetric linear range; with different ranges the circles would be
  // mapped to ellipses.
  for (TOs* a : {static_cast<TOs*>(&Ox), static_cast<TOs*>(&Oy)}) {
    a->Stp.Data.Blin = true;
    a->Stp.Data.Bshort = false;
    a->D = R;
    a->Min = a->MinLin = -R;
    a->Max = a->MaxLin = R;
    a->Min1 = 0;
    a->Max1 = 0;
    a->FindGtr();
    a->MakeLinDivisions();
    a->PlaceLabels(r, Canv);
  }
  MakeAxisTitles();
  Ox.PlaceTitle(r, Canv);
  Oy.PlaceTitle(r, Canv);
  // HideCollidingLabels only examines labels still marked as shown, so without this reset a label
  // hidden in one layout would stay hidden in the next.
  Kr.LblShow.fill(true);
  // Comes after the axis loop, because the circles, lines and labels are placed with the mapping
  // of both axes.
  MakeCircles();
}

void TCircRaster::MakeAxisTitles() {
  Ox.Title = Ox.Stp.Data.Meno;
  Oy.Title = Oy.Stp.Data.Meno;
}

void TCircRaster::Draw() {
  SetVport(vpCely);
  Canv.Pen.Mode = pmCopy;
  Canv.Pen.Width = 1;
  DrawAxes();
  Kruznice();
  DrawLimitLine();
  Ramik();
}

// Sequence for the charts that carry labels at their circles instead of axes. The labels come
// last, so that they lie over the lines.
void TCircRaster::DrawWithoutAxes() {
  SetVport(vpCely);
  Canv.Pen.Mode = pmCopy;
  Canv.Pen.Width = 1;
  Kruznice();
  DrawLimitLine();
  Ramik();
  OznacKruhovy();
}

void TCircRaster::NoAxisTitles() {
  Ox.Title.clear();
  Oy.Title.clear();
}

void TCircRaster::DrawLimitLine() {
  SetVport(ClipPort);
  // The viewport is already switched at this point, so it changes even when there is no limit line
  // to draw.
  if (LimLine.Pen.Style == psClear) return;
  Circ(0, 0, LimLine.Value, LimLine.Pen);
}

void TCircRaster::Kruznice() {
  const TSmoothDrawing smooth(Canv);
  Canv.Pen.Mode = pmCopy;
  Canv.Pen.Style = psSolid;
  Canv.Pen.Color = GrdColor;
  // The circles are drawn from the inside outwards; a solid brush would paint each larger one over
  // those before it.
  Canv.Brush.Style = bsClear;
  for (int32_t k = 0; k < Nk; ++k) {
    if (k == Nk - 1) Canv.Pen.Color = FrmColor;
    const size_t i = static_cast<size_t>(k);
    Canv.Ellipse(Kr.TL[i].X, Kr.TL[i].Y, Kr.BR[i].X, Kr.BR[i].Y);
  }
  Canv.Pen.Color = GrdColor;
  for (int32_t k = 0; k < Nli; ++k) {
    const size_t i = static_cast<size_t>(k);
    Canv.MoveTo(Li.Zac[i].X, Li.Zac[i].Y);
    Canv.LineTo(Li.Kon[i].X, Li.Kon[i].Y);
  }
}

void TCircRaster::OznacKruhovy() {
  Canv.Font.Color = CircLblColor;
  for (int32_t k = 0; k < Nlbl && k < kMaxCircles; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (!Kr.LblShow[i]) continue;
    // The text itself selects the turn: -450 tenths of a degree is 45 degrees clockwise.
    // HideCollidingLabels makes the same test, and the two have to agree or the measured box is
    // not the one drawn.
    Canv.Font.Orientation = Kr.LblTxt[i] == "To Load" ? -450 : 0;
    Canv.TextOut(Kr.LblPos[i].X, Kr.LblPos[i].Y, Kr.LblTxt[i]);
  }
  Canv.Font.Orientation = 0;
}

void TCircRaster::SetCircle(int32_t k, double xc, double yc, double r) {
  if (k < 0 || k >= kMaxCircles) return;
  SetCircG(xc, yc, r, Kr.TL[static_cast<size_t>(k)], Kr.BR[static_cast<size_t>(k)]);
}

// Takes the box from ChartRect directly, so no rounding of the mapping can move the frame. The
// canvas leaves out the right and bottom edges, hence the + 1: with Right = 350 the box ends at
// 351 and column 350 is still painted.
void TCircRaster::SetOuterCircle(int32_t k) {
  if (k < 0 || k >= kMaxCircles) return;
  Kr.TL[static_cast<size_t>(k)] = {ChartRect.Left, ChartRect.Top};
  Kr.BR[static_cast<size_t>(k)] = {ChartRect.Right + 1, ChartRect.Bottom + 1};
}

void TCircRaster::SetLine(int32_t k, double x1, double y1, double x2, double y2) {
  if (k < 0 || k >= kMaxLines) return;
  Li.Zac[static_cast<size_t>(k)] = {Ox.Gtr(x1), Oy.Gtr(y1)};
  Li.Kon[static_cast<size_t>(k)] = {Ox.Gtr(x2), Oy.Gtr(y2)};
}

// Four lines at 45 degrees, one per quadrant, from radius r0 out to r1. Dividing by the root of 2
// gives the coordinate on each axis: radius 0.5 starts at (0.354, 0.354).
void TCircRaster::SetDiagonals(double r0, double r1) {
  const double a = r0 / Sqrt2, b = r1 / Sqrt2;
  SetLine(0, a, a, b, b);
  SetLine(1, -a, a, -b, b);
  SetLine(2, -a, -a, -b, -b);
  SetLine(3, a, -a, b, -b);
}

// Order is the priority: a label stays only if its box lies wholly in the panel and meets no box
// kept before it. A hidden label takes up no room, so a later one may use its place. The font's
// orientation is changed for measuring and put back at the end.
void TCircRaster::HideCollidingLabels(const std::vector<int32_t>& Order) {
  const QRect panel(0, 0, ClientWidth(), ClientHeight());
  std::vector<QRect> kept;
  const int32_t orientation = Canv.Font.Orientation;
  for (int32_t k : Order) {
    if (k < 0 || k >= Nlbl || k >= kMaxCircles) continue;
    const size_t i = static_cast<size_t>(k);
    if (!Kr.LblShow[i] || Kr.LblTxt[i].empty()) continue;
    Canv.Font.Orientation = Kr.LblTxt[i] == "To Load" ? -450 : 0;
    const QRect box = Canv.TextBox(Kr.LblPos[i].X, Kr.LblPos[i].Y, Kr.LblTxt[i]);
    bool show = panel.contains(box);
    for (const QRect& o : kept) show = show && !o.intersects(box);
    Kr.LblShow[i] = show;
    if (show) kept.push_back(box);
  }
  Canv.Font.Orientation = orientation;
}

void TCircRaster::SetLabel(int32_t k, const std::string& text, int32_t x, int32_t y) {
  if (k < 0 || k >= kMaxCircles) return;
  Kr.LblTxt[static_cast<size_t>(k)] = text;
  Kr.LblPos[static_cast<size_t>(k)] = {x, y};
}

void TCircRaster::MakeCircles() {
  const double R = std::max(Oy.MaxLin, kMinRadius);
  // Slack for rounding: 6 * 0.1 comes out slightly above 0.6 in floating point, and the sixth
  // circle would be lost without it.
  const double t = R / 1000;
  double coarse = 1, fine = 1;
  NiceSteps(0, R, NcircWanted, coarse, fine);
  auto countFor = [&](double s) {
    int32_t k = 0;
    while (k < kMaxCircles && (k + 1) * s <= R + t) ++k;
    return k;
  };
  // The fine step is used unless it gives more circles than wanted. For R = 1 and six wanted, a
  // fine step of 0.1 would give ten, so a coarse step of 0.2 with five circles would be taken.
  double step = fine;
  int32_t n = countFor(fine);
  if (n > NcircWanted) {
    step = coarse;
    n = countFor(coarse);
  }
  // Keeps one slot free for the circle of radius R that may be appended below.
  n = std::min(n, kMaxCircles - 1);
  Nk = n;
  for (int32_t k = 0; k < n; ++k) SetCircle(k, 0, 0, (k + 1) * step);
  if (R - (Nk - 1) * step > t) {
    SetCircle(Nk, 0, 0, R);
    ++Nk;
  }
  Nli = 4;
  SetDiagonals(step, R);
  Nlbl = 0;
}

// ---- TSmithRaster ----------------------------------------------------------------------------

TSmithRaster::TSmithRaster(QWidget* Owner, const TOsData& StpX, const TOsData& StpY,
                           const TRozne& StpIne, TSmith typ)
    : TCircRaster(Owner, StpX, StpY, StpIne), Typ(typ) {
  // The table is constant: have it before the first layout.
  FillSmithArray();
}

void TSmithRaster::SetDefaults() {
  TCircRaster::SetDefaults();
  FillSmithArray();
  Capt->UpDn = capBott;
}

// Each value fills four slots. For a resistance they are r, the circle's radius 1 / (r + 1), its
// leftmost point and 0; r = 1 gives radius 0.5 and leftmost point 0. For a reactance they are x,
// the radius 1 / x and the point (u, v) where its circle crosses the chart circle.
void TSmithRaster::FillSmithArray() {
  for (size_t lv = 0; lv < SmithArray.size(); ++lv) {
    const TSmithLevel& L = SmithLevels[lv];
    TSmithItem& it = SmithArray[lv];
    it.A = L.A;
    const double A = L.A;
    for (size_t j = 0; j < 5; ++j) {
      const double r = L.r[j];
      it.ReZ[4 * j] = r;
      it.ReZ[4 * j + 1] = 1 / (r + 1);
      it.ReZ[4 * j + 2] = 1 - 2 / (r + 1);
      it.ReZ[4 * j + 3] = 0;
      const double x = L.x[j];
      it.ImZ[4 * j] = x;
      it.ImZ[4 * j + 1] = 1 / x;
      const double e = A * A + 1;
      // Combining u² + v² = A² with the reactance circle about (1, 1/x) leaves u² - d u + (q - A²)
      // / (x² + 1) = 0. The smaller root is the crossing wanted; for A = 1 the other is the point
      // (1, 0) that all these circles share. With A = 1 and x = 1: d = 1, q = 1, disc = 1, so u =
      // 0 and v = 1.
      const double d = x * x * e / (x * x + 1);
      const double q = (x * e / 2) * (x * e / 2);
      const double disc = std::max(0.0, d * d - 4 * (q - A * A) / (x * x + 1));
      const double u = (d - std::sqrt(disc)) / 2;
      const double v = std::sqrt(std::max(0.0, A * A - u * u));
      it.ImZ[4 * j + 2] = u;
      it.ImZ[4 * j + 3] = v;
    }
  }
}

void TSmithRaster::FindRpolar() {
  // Writes the zoom back as well, so that MakeCircles, which runs later, reads the same table row
  // as the radius.
  if (Oy.Stp.Data.UseDflt) iZoom = 0;
  Rpolar = SmithArray[static_cast<size_t>(ZoomIndex(iZoom))].A;
}

void TSmithRaster::MakeAxisTitles() { NoAxisTitles(); }

void TSmithRaster::Draw() { DrawWithoutAxes(); }

void TSmithRaster::Kruznice() {
  const TSmoothDrawing smooth(Canv);
  Canv.Pen.Mode = pmCopy;
  Canv.Pen.Style = psSolid;
  Canv.Pen.Color = GrdColor;
  Canv.Brush.Style = bsClear;
  if (Canv.Smooth) {
    // The parts of the circles inside the chart circle, as smooth arcs (a
    // smooth circle cut by a round clip region has ragged ends).
    SetVport(vpCely);
    for (int32_t k = 0; k < Nk - 1; ++k) ArcInsideChart(k);
  } else {
    SetVport(vpSmith);
    for (int32_t k = 0; k < Nk - 1; ++k) {
      const size_t i = static_cast<size_t>(k);
      Canv.Ellipse(Kr.TL[i].X, Kr.TL[i].Y, Kr.BR[i].X, Kr.BR[i].Y);
    }
  }
  // The frame is drawn in the full viewport, so that the round clip cannot cut into its outline.
  SetVport(vpCely);
  if (Nk > 0) {
    const size_t i = static_cast<size_t>(Nk - 1);
    Canv.Pen.Color = FrmColor;
    Canv.Ellipse(Kr.TL[i].X, Kr.TL[i].Y, Kr.BR[i].X, Kr.BR[i].Y);
  }
  Canv.Pen.Color = GrdColor;
  for (int32_t k = 0; k < Nli; ++k) {
    const size_t i = static_cast<size_t>(k);
    Canv.MoveTo(Li.Zac[i].X, Li.Zac[i].Y);
    Canv.LineTo(Li.Kon[i].X, Li.Kon[i].Y);
  }
}

void TSmithRaster::ArcInsideChart(int32_t k) {
  if (k < 0 || k >= Nk - 1 || Nk < 1) return;
  // Centres and radii in pixels, as the canvas draws an ellipse in its box.
  auto circle = [](TPoint tl, TPoint br, double& cx, double& cy, double& rx, double& ry) {
    // The far edges are exclusive and pixel centres lie at .5: a box from 10 to 21 covers columns
    // 10 to 20, giving rx = 5 and cx = 15.5.
    rx = (br.X - tl.X - 1) / 2.0;
    ry = (br.Y - tl.Y - 1) / 2.0;
    cx = tl.X + 0.5 + rx;
    cy = tl.Y + 0.5 + ry;
  };
  const size_t i = static_cast<size_t>(k), o = static_cast<size_t>(Nk - 1);
  double cx, cy, rx, ry, ox, oy, orx, ory;
  circle(Kr.TL[i], Kr.BR[i], cx, cy, rx, ry);
  circle(Kr.TL[o], Kr.BR[o], ox, oy, orx, ory);
  const double R = std::min(orx, ory), r = std::max(rx, ry);
  if (!(r > 0) || !(R > 0)) return;
  const double d = std::hypot(cx - ox, cy - oy);
  // Half a pixel of slack lets a circle that touches the frame from inside count as whole, as the
  // resistance circles do at radius 1.
  if (d + r <= R + 0.5) {
    Canv.Ellipse(Kr.TL[i].X, Kr.TL[i].Y, Kr.BR[i].X, Kr.BR[i].Y);
    return;
  }
  if (d >= R + r || d + R <= r) return;  // outside the chart, or around it
  // The arc of the points nearer the chart's centre than R.
  const double half = std::acos(std::clamp((d * d + r * r - R * R) / (2 * d * r), -1.0, 1.0));
  // The arc is centred on the direction towards the chart's centre and reaches half to either
  // side, an angle from the cosine rule. With d = r = R the cosine is 0.5, so half is 60 degrees.
  // Concentric circles have left by now, so d is not 0 in that division.
  const double mid = std::atan2(oy - cy, ox - cx);
  // About one segment per three pixels of arc: r = 200 and half = 1.05 give 140. The limits keep
  // short arcs round and long ones affordable.
  const int n = std::clamp(static_cast<int>(r * 2 * half / 3), 8, 1000);
  arc_.resize(static_cast<size_t>(n) + 1);
  for (int j = 0; j <= n; ++j) {
    const double t = mid - half + 2 * half * j / n;
    arc_[static_cast<size_t>(j)] = QPointF(cx + rx * std::cos(t), cy + ry * std::sin(t));
  }
  Canv.SmoothPolyline(arc_.data(), arc_.size());
}

void TSmithRaster::MakeCircles() {
  // The YSmith chart is the other one mirrored left to right, so s multiplies every horizontal
  // chart coordinate. Circles and their labels share indexes: 0 to 4 resistance, 5 to 9 upper
  // reactance, 10 to 14 lower reactance, 15 the frame.
  const double s = Typ == YSmith ? -1.0 : 1.0;
  const TSmithItem& it = SmithArray[static_cast<size_t>(ZoomIndex(iZoom))];
  Nk = 16;
  for (int32_t j = 0; j < 5; ++j) {
    const size_t b = static_cast<size_t>(4 * j);
    const double rr = it.ReZ[b + 1];
    SetCircle(j, s * (1 - rr), 0, rr);
    const double rx = it.ImZ[b + 1];
    SetCircle(5 + j, s, rx, rx);
    SetCircle(10 + j, s, -rx, rx);
  }
  SetOuterCircle(15);

  const int32_t y0 = Oy.Gtr(0);
  const int32_t xc = Ox.Gtr(0);
  Nli = 1;
  Li.Zac[0] = {Ox.Gstart, y0};
  Li.Kon[0] = {Ox.Gstop, y0};

  Nlbl = 18;
  const int32_t h = Canv.TextHeight("M");
  for (int32_t j = 0; j < 5; ++j) {
    const size_t b = static_cast<size_t>(4 * j);
    // Resistance: centred on the circle's leftmost point, just above the axis.
    const std::string rt = TwoDecimals(it.ReZ[b]) + " ";
    const int32_t rw = Canv.TextWidth(rt);
    SetLabel(j, rt, Ox.Gtr(s * it.ReZ[b + 2]) - rw / 2, y0 - 2 - h);
    // Reactance: at the crossing with the chart circle, and mirrored below.
    const std::string num = TwoDecimals(s * it.ImZ[b]);
    const std::string xt = num + " ";
    const int32_t xw = Canv.TextWidth(xt);
    const int32_t px = Ox.Gtr(s * it.ImZ[b + 2]);
    const int32_t py = Oy.Gtr(it.ImZ[b + 3]);
    // The text is kept outside the circle: it ends left of a crossing on the left side and starts
    // right of one on the right. Within 20 pixels of the middle it is centred over the crossing.
    int32_t left;
    if (px < xc - 20)
      left = px - xw - 1;
    else if (px > xc + 20)
      left = px + 1;
    else
      left = px - xw / 2;
    SetLabel(5 + j, xt, left, py - (h + 1));
    // Flips the sign in the text itself, "0.5" to "-0.5" and "-0.5" to "0.5", as the upper labels
    // of a YSmith chart are already negative.
    const std::string mirrored = (!num.empty() && num[0] == '-' ? num.substr(1) : "-" + num) + " ";
    SetLabel(10 + j, mirrored, left, 2 * y0 - py + 1);
  }
  SetLabel(15, "", 0, 0);
  SetLabel(16, "R=" + RealToStr3(it.A), ChartRect.Left, ChartRect.Top - 1 - h);
  const std::string zy = Typ == YSmith ? "Y" : "Z";
  SetLabel(17, zy, ChartRect.Right - Canv.TextWidth(zy), ChartRect.Top - 1 - h);
  // The radius and the chart's letter first, then the resistances, then the
  // reactances.
  std::vector<int32_t> order{16, 17};
  for (int32_t k = 0; k < 15; ++k) order.push_back(k);
  HideCollidingLabels(order);
}

// ---- TOvenRaster -------------------------------------------------------------------------------

void TOvenRaster::SetDefaults() {
  TCircRaster::SetDefaults();
  Capt->UpDn = capBott;
}

void TOvenRaster::FindRpolar() {
  if (Oy.Stp.Data.UseDflt) iZoom = 0;
  Rpolar = VswrLevels[static_cast<size_t>(ZoomIndex(iZoom))].R;
}

void TOvenRaster::MakeAxisTitles() { NoAxisTitles(); }

void TOvenRaster::Draw() { DrawWithoutAxes(); }

void TOvenRaster::DrawLimitLine() {
  SetVport(ClipPort);
  if (LimLine.Pen.Style == psClear) return;
  // The limit is kept as a VSWR and has to become a reflection magnitude, the unit of this chart's
  // radii.
  Circ(0, 0, VswrToMag(LimLine.Value), LimLine.Pen);
}

void TOvenRaster::MakeCircles() {
  const TVswrLevel& L = VswrLevels[static_cast<size_t>(ZoomIndex(iZoom))];
  const int32_t n = L.n;
  const double R = L.R;
  const int32_t h = Canv.TextHeight("M");
  const int32_t xc = Ox.Gtr(0);
  const int32_t yc = Oy.Gtr(0);
  Nk = n + 1;
  Nlbl = n;
  std::array<double, 9> rho{};
  for (int32_t i = 0; i < n; ++i) {
    const size_t ii = static_cast<size_t>(i);
    // Reflection magnitude of a VSWR: 3 gives 2 / 4 = 0.5. The label goes beside the circle's
    // topmost point.
    rho[ii] = (L.v[ii] - 1) / (L.v[ii] + 1);
    SetCircle(i, 0, 0, rho[ii]);
    SetLabel(i, RealToStr3(L.v[ii]), xc + 4, Oy.Gtr(rho[ii]) - h / 2);
  }
  SetOuterCircle(n);
  // Inner labels give way to the last one and to their lower neighbour.
  const size_t last = static_cast<size_t>(n - 1);
  for (int32_t i = 1; i < n - 1; ++i) {
    const size_t ii = static_cast<size_t>(i);
    const int32_t y = Kr.LblPos[ii].Y;
    // Pixel rows grow downwards, so outer labels have smaller Y. With h = 13 and labels at 100, 92
    // and 84, the one at 92 is hidden; the one at 84 then has no shown neighbour to clear and
    // stays.
    bool show = Kr.LblPos[last].Y < y - h;
    if (show && Kr.LblShow[ii - 1]) show = Kr.LblPos[ii - 1].Y - y >= h;
    Kr.LblShow[ii] = show;
  }
  Nli = 6;
  SetDiagonals(rho[0], R);
  Li.Zac[4] = {Ox.Gstart, yc};
  Li.Kon[4] = {Ox.Gstop, yc};
  Li.Zac[5] = {xc, Oy.Gstart};
  Li.Kon[5] = {xc, Oy.Gstop};

  const TMyRect& r = ChartRect;
  int32_t k = n;
  auto add = [&](const std::string& text, int32_t x, int32_t y) {
    SetLabel(k, text, x, y);
    ++k;
  };
  add("Ref Plane: 0", xc + 4 - Canv.TextWidth("Ref Plane: 0"), r.Top - 2 - h);
  add("(VSWR)", xc + 12, r.Top - 2 - h);
  // The marks run clockwise from the top, 0.125 for each quarter turn.
  add("0.125", Ox.Gtr(R) + 4, yc - h / 2);
  add("0.25", xc - Canv.TextWidth("0.25") / 2, r.Bottom + 2);
  add("0.375", Ox.Gtr(-R) - 4 - Canv.TextWidth("0.375"), yc - h / 2);
  const double d = R / Sqrt2;
  // OznacKruhovy and HideCollidingLabels compare with this exact text to turn it, so a new wording
  // has to be changed there too.
  add("To Load", Ox.Gtr(d), Oy.Gtr(d) - Canv.TextWidth("To Load") / 2 - h / 2);
  // Has to remain the last mark added, because the order below gives index k - 1 the first claim
  // to its place.
  add("R=" + RealToStr3(R), r.Left, r.Top - 1 - h);
  Nlbl = k;
  // The radius first, then the VSWR circles, then the other marks.
  std::vector<int32_t> order{k - 1};
  for (int32_t i = 0; i < k - 1; ++i) order.push_back(i);
  HideCollidingLabels(order);
}
