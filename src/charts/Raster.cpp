/*
 * Draws a chart with its axes, limit line, traces, caption and movable text labels. A full repaint
 * sizes the buffer, lays out the chart rectangle, builds the clip regions, computes the axis
 * scales, and then draws axes, limit line, frame, traces and caption in that order. A running
 * sweep bypasses this and adds one point at a time, using pixel arrays kept in the two axis
 * objects. The chart rectangle, the canvas pen and the record of the current clip are shared by
 * nearly all of it, so a step that changes them must restore or invalidate them.
 */
#include "charts/Raster.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"

// ---- TDLabel ---------------------------------------------------------------------------------

TDLabel::TDLabel(TRaster* owner) : TTextLabel(owner), raster_(owner) {
  setCursor(Qt::PointingHandCursor);
  // A label takes the colour of the chart it stands on.
  if (owner) SetColor(owner->Color);
}

void TDLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = true;
  TTextLabel::mousePressEvent(event);
}

void TDLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The flag is read before it is cleared and before the base class handles the release, so a
  // release of another button ends the drag without a drop.
  const bool drop = dragging_ && event->button() == Qt::LeftButton;
  dragging_ = false;
  TTextLabel::mouseReleaseEvent(event);
  if (!drop || !raster_) return;
  // Dropped where the button is released, when that is the chart itself
  // (not this or another label).
  const QPoint global = event->globalPosition().toPoint();
  const QPoint inRaster = raster_->mapFromGlobal(global);
  // childAt gives the topmost child, so a short drag that ends over the label itself stops here
  // and leaves the label where it was.
  if (raster_->childAt(inRaster) != raster_->pBox1) return;
  const QPoint inBox = raster_->pBox1->mapFromGlobal(global);
  raster_->pBox1DragDrop(this, inBox.x(), inBox.y());
}

void TDLabel::contextMenuEvent(QContextMenuEvent* event) {
  if (!raster_) return;
  // popup() returns at once and the menu action runs later, so the label it applies to is
  // remembered here.
  raster_->PopupLabel = this;
  if (raster_->LabelPopupMenu) raster_->LabelPopupMenu->popup(event->globalPos());
}

// ---- TCapt ------------------------------------------------------------------------------------

TCapt::TCapt(QWidget* /*Owner*/, QWidget* Rodic, const std::string& Txt, bool Visi) {
  UpDn = capTop;
  CenterPosit = {200, 20};
  Lbl = new TTextLabel(Rodic);
  Lbl->setObjectName("lbCapt");
  Lbl->SetTransparent(true);
  Lbl->setCursor(Qt::PointingHandCursor);
  TFont f = Lbl->Font();
  f.Size = 8;
  f.Color = clRed;
  Lbl->SetFont(f);
  Lbl->SetCaption(Txt);
  Lbl->SetVisible(Visi);
  Lbl->OnClick = [this] { LblClick(); };
  GetTopLeft();
}

TCapt::~TCapt() { delete Lbl; }

// CenterPosit is an anchor: the label is centred on X, and for capTop its bottom edge sits on Y,
// otherwise its top edge. With the anchor at 200, 20 and a label of 60 by 14 pixels, the label
// goes to 170, 6. A parent without a width yet skips the fitting.
void TCapt::GetTopLeft() {
  int32_t left = CenterPosit.X - Lbl->Width() / 2;
  int32_t top = UpDn == capTop ? CenterPosit.Y - Lbl->Height() : CenterPosit.Y;
  // Inside the chart panel, never cut by its edges.
  if (const QWidget* p = Lbl->parentWidget(); p && p->width() > 0) {
    Lbl->FitWidth(p->width() - 2);
    // FitWidth may have changed the width, so the centring is worked out again before the clamp.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    left = CenterPosit.X - Lbl->Width() / 2;
    left = std::clamp(left, 1, std::max(1, p->width() - Lbl->Width() - 1));
    top = std::clamp(top, 0, std::max(0, p->height() - Lbl->Height()));
  }
  Lbl->move(left, top);
}

void TCapt::ChangePos(TPoint Poloha) {
  CenterPosit = Poloha;
  GetTopLeft();
}

void TCapt::Show() { Lbl->SetVisible(true); }

void TCapt::Hide() { Lbl->SetVisible(false); }

void TCapt::LblClick() {
  std::string result;
  int mr = mrCancel;
  InputText("Chart Caption", "Enter Caption Text", Lbl->Caption(), result, mr);
  if (mr == mrOk) Lbl->SetCaption(result);
  // A new text changes the label's width, so it has to be centred again around the same anchor.
  GetTopLeft();
  Show();
}

// ---- TLabelEdit ----------------------------------------------------------------------------------

void TLabelEdit::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  const int k = event->key();
  if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) && OnEnd) OnEnd();
}

// ---- TRaster: creation and layout -------------------------------------------------------------------

TRaster::TRaster(QWidget* Owner, const TOsData& StpX, const TOsData& StpY, const TRozne& StpIne)
    : QWidget(Owner),
      pBox1(new TPaintBox(this)),
      Canv(pBox1->Canvas()),
      Ox(StpX),
      Oy(StpY),
      LimLine(StpIne.Lim) {
  setObjectName("pnlPaint");
  setAutoFillBackground(false);
  if (Owner) setGeometry(Owner->rect());
  pBox1->setGeometry(rect());
  pBox1->OnMouseDown = [this](QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    pBox1MouseDown(p.x(), p.y());
  };
  edLabel = new TLabelEdit(this);
  edLabel->hide();
  edLabel->setContextMenuPolicy(Qt::NoContextMenu);
  edLabel->OnEnd = [this] { EndLabelEdit(true); };
  Capt = std::make_unique<TCapt>(Owner, this, StpIne.CapText, StpIne.CapVisible);
  iZoom = StpIne.Zoom;
}

TRaster::~TRaster() {
  // The caption object deletes its label, which is a child of this panel. That has to happen
  // before the QWidget base destructor deletes the remaining children, or the label would be
  // deleted twice.
  Capt.reset();
  DestroyVports();
}

void TRaster::AssignMenus(QMenu* childMenu, QAction* showHide, QAction* deleteAll,
                          QMenu* labelMenu) {
  ChildPopupMenu = childMenu;
  miShowHideLabels = showHide;
  miDeleteAllLabels = deleteAll;
  LabelPopupMenu = labelMenu;
  // During a label edit PopupMenu stays null; EndLabelEdit later takes the menu from
  // ChildPopupMenu.
  if (!Edit) PopupMenu = ChildPopupMenu;
  // The menu actions may arrive after the visibility was chosen, so the remembered state is
  // applied to them now.
  SetLabelItemsVisible(labelItemsVisible_);
}

void TRaster::SetDefaults() {
  Persist = false;
  // These numbers are just a start: CreateVports replaces all four sides through
  // PageLayoutConstants.
  ChartRect = {50, 50, 300, 200};
  if (!CreateVports()) Beep();
  FindRasterParams();
  Color = clWindow;
  FrmColor = clBlack;
  GrdColor = RGBColor(188, 188, 188);
  LblColor = clBlue;
  SetCanvasDefaults();
  ClipPort = vpRaster;
}

void TRaster::SetCanvasDefaults() {
  Canv.Font.Color = clRed;
  Canv.Font.Size = 8;
  Canv.Font.Style = 0;
  Canv.Pen.Mode = pmCopy;
  Canv.Pen.Style = psSolid;
  Canv.Pen.Width = 1;
  Canv.Brush.Style = bsClear;
}

// Derives the margins from the size of the text. With a digit 6 pixels wide and a text height of
// 13, Top becomes 23 and Left 43. FitAxisLabels may then widen the side margins but goes no lower
// than these.
void TRaster::PageLayoutConstants() {
  const int32_t w = Canv.TextWidth("0");
  const int32_t h = Canv.TextHeight("M");
  ChartRect.Top = 3 * h / 2 + 4;
  ChartRect.Bottom = ChartBottomFor(ClientHeight(), h);
  ChartRect.Left = 7 * w + 1;
  ChartRect.Right = ClientWidth() - 30;
  FitAxisLabels();
}

// The tighter of two limits counts. For a panel height of 300 and h = 13 they are 261 and 263, so
// 261 is used; from h = 19 on the second limit is the smaller one.
int32_t TRaster::ChartBottomFor(int32_t PanelHeight, int32_t h) {
  // Below the chart: half a line, the X labels, 2 pixels, the X title and a
  // pixel to spare.
  return std::min(PanelHeight - 2 * h - 13, PanelHeight - (5 * h + 1) / 2 - 4);
}

void TRaster::FitAxisLabels() {
  // The margins grow until the Y labels fit left of the chart and the end
  // labels of the X axis fit under it (two rounds: the labels depend on the
  // chart's size a little).
  const int32_t minLeft = ChartRect.Left, maxRight = ChartRect.Right;
  for (int round = 0; round < 2; ++round) {
    Oy.FindParams(ChartRect, Canv);
    Ox.FindParams(ChartRect, Canv);
    int32_t widest = 0;
    for (int32_t k = 0; k < Oy.Nd; ++k)
      if (Oy.LblShow[static_cast<size_t>(k)])
        widest = std::max(widest, Canv.TextWidth(Oy.LblTxt[static_cast<size_t>(k)]));
    // The X axis needs at least one label here: with Nd at 0, the index Nd - 1 would wrap to a
    // huge size_t.
    const int32_t first = Canv.TextWidth(Ox.LblTxt[0]);
    const int32_t last = Canv.TextWidth(Ox.LblTxt[static_cast<size_t>(Ox.Nd - 1)]);
    // For example, with minLeft 43, a widest Y label of 40 and a first X label of 30, the
    // candidates are 43, 46 and 17, so the chart starts at 46.
    const int32_t left = std::max({minLeft, widest + 6, first / 2 + 2});
    const int32_t right = std::min(maxRight, ClientWidth() - last / 2 - 2);
    if (left == ChartRect.Left && right == ChartRect.Right) break;
    ChartRect.Left = left;
    // In a very narrow panel the right limit could fall left of the left one; this keeps the
    // rectangle at least 2 pixels wide.
    ChartRect.Right = std::max(right, left + 2);
  }
}

void TRaster::SetPaintPnl(int32_t lft, int32_t tp, int32_t wid, int32_t hei, TAlign al) {
  Align = al;
  switch (al) {
    case alNone:
      setGeometry(lft, tp, wid, hei);
      break;
    case alTop:
    case alBottom:
      resize(width(), hei);
      break;
    case alLeft:
    case alRight:
      resize(wid, height());
      break;
    default:
      break;
  }
}

bool TRaster::CreateVports() {
  // The layout must come first, because the test below compares the new ChartRect with the one the
  // regions were built for.
  PageLayoutConstants();
  // The regions (the ellipse is costly to make) stay while the chart
  // rectangle and the panel size do.
  const QSize size(ClientWidth(), ClientHeight());
  if (vportsValid_ && vportRect_ == ChartRect && vportSize_ == size) {
    // Clearing the flag makes SetVport set the clip on the canvas even when Vport already says
    // vpCely.
    clipValid_ = false;
    SetVport(vpCely);
    return true;
  }
  DestroyVports();
  vportRect_ = ChartRect;
  vportSize_ = size;
  vportsValid_ = true;
  const TMyRect& r = ChartRect;
  clpCely = QRegion(0, 0, ClientWidth(), ClientHeight());
  // QRegion takes a width and a height, so the end minus the start is passed. With Left 50 and
  // Right 300 the region begins at 51 and is 251 wide, covering columns 51 to 301; the ellipse
  // below is one pixel wider and higher.
  clpRaster = QRegion(r.Left + 1, r.Top + 1, r.Right + 2 - (r.Left + 1), r.Bottom + 2 - (r.Top + 1));
  clpSmith = QRegion(QRect(r.Left + 1, r.Top + 1, r.Right + 3 - (r.Left + 1),
                           r.Bottom + 3 - (r.Top + 1)),
                     QRegion::Ellipse);
  clipValid_ = false;
  SetVport(vpCely);
  return true;
}

void TRaster::DestroyVports() {
  vportsValid_ = false;
  clpCely = QRegion();
  clpRaster = QRegion();
  clpSmith = QRegion();
  clipValid_ = false;
}

// Sets the clip region, with every value other than vpRaster and vpSmith meaning the whole panel.
// A repeated request is skipped while clipValid_ holds, so code that changes the canvas clip by
// another way must clear that flag.
void TRaster::SetVport(TVport vp) {
  if (vp != vpRaster && vp != vpSmith) vp = vpCely;
  if (clipValid_ && vp == Vport) return;
  Canv.SetClip(vp == vpRaster ? clpRaster : vp == vpSmith ? clpSmith : clpCely);
  Vport = vp;
  clipValid_ = true;
}

void TRaster::ClrVport(TVport vp) {
  Canv.Brush.Color = Color;
  Canv.Brush.Style = bsSolid;
  if (vp == vpRaster)
    Canv.FillRect(ChartRect.Left, ChartRect.Top, ChartRect.Right + 1, ChartRect.Bottom + 1);
  else
    Canv.FillRect(0, 0, ClientWidth(), ClientHeight());
  // The brush goes back to clear so that shapes drawn next are outlined and not filled with the
  // background.
  Canv.Brush.Style = bsClear;
}

void TRaster::SyncSize() {
  if (pBox1->geometry() != rect()) pBox1->setGeometry(rect());
  if (Canv.Width() != width() || Canv.Height() != height()) {
    Canv.SetSize(width(), height(), Color);
    // A resized buffer cannot be relied on to keep the clip, so the next SetVport has to set it
    // again.
    clipValid_ = false;
  }
}

void TRaster::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RepaintPanel();
  RearrangeLabels();
}

void TRaster::contextMenuEvent(QContextMenuEvent* event) {
  if (PopupMenu) PopupMenu->popup(event->globalPos());
}

// ---- TRaster: scale and drawing ----------------------------------------------------------------------

void TRaster::FindRasterParams() {
  // The scales come first and the titles are placed last, since placing needs both the finished
  // scale and the title text.
  Ox.FindParams(ChartRect, Canv);
  Oy.FindParams(ChartRect, Canv);
  MakeAxisTitles();
  Ox.PlaceTitle(ChartRect, Canv);
  Oy.PlaceTitle(ChartRect, Canv);
}

void TRaster::MakeAxisTitles() {
  const TOsData& x = Ox.Stp.Data;
  const TOsData& y = Oy.Stp.Data;
  // With Y named S11 in dB and X named Freq in GHz, the X title reads "S11 vs Freq (GHz)" and the
  // Y title "dB". Without a Y unit the Y title is its name.
  Ox.Title = y.Meno + " vs " + x.Meno;
  if (!x.Jedn.empty()) Ox.Title += " (" + x.Jedn + ")";
  Oy.Title = y.Jedn.empty() ? y.Meno : y.Jedn;
}

void TRaster::FindGtrXY() {
  Ox.FindGtr();
  Oy.FindGtr();
}

void TRaster::ClrGrBufXY() {
  Ox.ClrGrBuf();
  Oy.ClrGrBuf();
}

void TRaster::FillGrBufXY() {
  Ox.FillGrBuf();
  Oy.FillGrBuf();
}

void TRaster::DrawAxes() {
  Ox.DrawAxis(Canv, GrdColor, LblColor, FrmColor);
  Oy.DrawAxis(Canv, GrdColor, LblColor, FrmColor);
}

void TRaster::Ramik() {
  // The frame needs the whole-panel clip: the raster region starts at Left + 1 and Top + 1 and
  // would cut off the left and top edges.
  SetVport(vpCely);
  Canv.Pen.Color = FrmColor;
  Canv.Brush.Style = bsClear;
  Canv.Rectangle(ChartRect.Left, ChartRect.Top, ChartRect.Right + 1, ChartRect.Bottom + 1);
}

void TRaster::Draw() {
  SetVport(vpCely);
  // A running sweep can leave the inverting pen mode on the canvas; the axes must be drawn in
  // plain copy mode. The frame comes last so that it covers the ends of the grid and limit lines.
  Canv.Pen.Mode = pmCopy;
  Canv.Pen.Width = 1;
  DrawAxes();
  DrawLimitLine();
  Ramik();
}

void TRaster::DrawLimitLine() {
  if (LimLine.Pen.Style == psClear) return;
  SetVport(ClipPort);
  // PenBuf is a single shared slot that Circ uses too, so the two must not be nested.
  PenBuf = Canv.Pen;
  Canv.Pen = LimLine.Pen;
  const int32_t y = Oy.ValueToPixel(LimLine.Value);
  Canv.MoveTo(Ox.Gstart, y);
  Canv.LineTo(Ox.Gstop + 1, y);
  Canv.Pen = PenBuf;
}

void TRaster::PutCaption() {
  const int32_t x = (ChartRect.Left + ChartRect.Right) / 2;
  // A top caption ends 4 pixels above the chart; the other position lies below the X axis title.
  // Both need the current layout, and the title positions come from FindRasterParams, so this runs
  // after it.
  const int32_t y = Capt->UpDn == capTop ? ChartRect.Top - 4
                                         : Capt->Lbl->Font().Size + Ox.NamePos.Y + 1;
  Capt->ChangePos({x, y});
  // A caption above the chart shares its row with the Y axis title: it
  // moves right of the title (cut short when the room ends there).
  if (Capt->UpDn != capTop || Oy.Title.empty()) return;
  const QRect title = Canv.TextBox(Oy.NamePos.X, Oy.NamePos.Y, Oy.Title);
  TTextLabel* l = Capt->Lbl;
  if (!l->geometry().intersects(title)) return;
  // right() is the title's last pixel, so + 1 steps past it and 6 is the gap.
  const int32_t left = title.right() + 1 + 6;
  l->FitWidth(ClientWidth() - left - 1);
  l->move(left, l->y());
}

// Draws everything into the buffer without clearing it first; RepaintPanel and Redraw clear before
// they call this. The traces come after the frame.
void TRaster::pBox1Paint() {
  SyncSize();
  if (!CreateVports()) Beep();
  Canv.Brush.Style = bsClear;
  FindRasterParams();
  Draw();
  try {
    PutTrace();
  } catch (...) {
    // A failure while drawing the traces must not keep the caption away.
  }
  PutCaption();
}

void TRaster::RepaintPanel() {
  SyncSize();
  // Besides the layout, this sets the clip to the whole panel, so the clearing that follows is not
  // held to the chart region. The second call inside pBox1Paint finds the regions unchanged and
  // returns early.
  if (!CreateVports()) Beep();
  ClrVport(vpCely);
  pBox1Paint();
}

// Leaves an empty chart: axes, limit line and frame, but no traces. The scale is not computed
// again, unlike in Redraw.
void TRaster::ClrRaster() {
  SyncSize();
  ClrVport(vpRaster);
  // The labels are widgets above the buffer: they stay on top by themselves.
  Draw();
}

void TRaster::Redraw() {
  SyncSize();
  ClrVport(vpRaster);
  pBox1Paint();
  for (TDLabel* l : labels_) l->update();
}

void TRaster::ClrPaintPnl() {
  SyncSize();
  ClrVport(vpCely);
}

void TRaster::SetCircG(double Xc, double Yc, double R, TPoint& TL, TPoint& BR) const {
  // Pixel rows grow downwards, so the top edge comes from Yc + R and the bottom edge from Yc - R.
  TL = {Ox.Gtr(Xc - R), Oy.Gtr(Yc + R)};
  BR = {Ox.Gtr(Xc + R) + 1, Oy.Gtr(Yc - R) + 1};
}

void TRaster::Circ(double xc, double yc, double r, const TPen& Cpen) {
  TPoint tl, br;
  SetCircG(xc, yc, r, tl, br);
  PenBuf = Canv.Pen;
  const TBrush brush = Canv.Brush;
  Canv.Pen = Cpen;
  Canv.Brush.Style = bsClear;
  Canv.Ellipse(tl.X, tl.Y, br.X, br.Y);
  Canv.Pen = PenBuf;
  Canv.Brush = brush;
}

// ---- TRaster: traces -----------------------------------------------------------------------------------

void TRaster::TracesToPixels(TTraces& Tr) {
  const int32_t n = std::min(Tr.Count(), kMaxTraces);
  for (int32_t i = 0; i < n; ++i)
    if (Tr[i].Attr().Visible) TraceToPixels(Tr[i].Xvalues(), Tr[i].Yvalues(), i);
}

void TRaster::TraceToPixels(const TArrD& X, const TArrD& Y, int32_t i) {
  if (i < 0 || i >= kMaxTraces) return;
  // When the arrays differ in length the shorter one counts. Both pixel arrays get this size, and
  // PutTrace relies on it to limit its point count.
  const size_t n = std::min(X.size(), Y.size());
  TArrI& gx = Ox.g[static_cast<size_t>(i)];
  TArrI& gy = Oy.g[static_cast<size_t>(i)];
  gx.resize(n);
  gy.resize(n);
  for (size_t k = 0; k < n; ++k) {
    gx[k] = Ox.ValueToPixel(X[k]);
    gy[k] = Oy.ValueToPixel(Y[k]);
  }
}

// Replaces the whole pen, its mode included, so callers that need the inverting mode must set it
// after this call. Shapes 6 to 8 consist of lines alone and therefore take a solid pen of
// LineWidth instead of the border's style and width.
void TRaster::SetCanvForDots(TCanvas& Canv, const TOneTrace& Trace) {
  const TDots& d = Trace.Attr().Dots;
  Canv.Pen = d.Border;
  if (d.Tvar >= 6 && d.Tvar <= 8) {
    Canv.Pen.Style = psSolid;
    Canv.Pen.Width = d.LineWidth;
  }
  Canv.Brush = d.Fill;
}

// Size is the reach from the centre, not the full width. Shapes 4 and 5 are the exception: their
// tip sits on the point and they extend 2 * Size above or below it, which TracesInsideClip allows
// for.
void TRaster::DotG(TTvar Tvar, int32_t Size, int32_t x, int32_t y, TCanvas& Cnv) {
  const int32_t S = Size;
  auto line = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    Cnv.MoveTo(ax, ay);
    Cnv.LineTo(bx, by);
  };
  switch (Tvar) {
    case 0:
      Cnv.Rectangle(x - S, y - S, x + S + 1, y + S + 1);
      break;
    case 1:
      Cnv.Ellipse(x - S, y - S, x + S + 1, y + S + 1);
      break;
    case 2: {
      const TPoint p[3] = {{x, y - S}, {x - S, y + S}, {x + S, y + S}};
      Cnv.Polygon(p, 3);
      break;
    }
    case 3: {
      const TPoint p[3] = {{x, y + S}, {x - S, y - S}, {x + S, y - S}};
      Cnv.Polygon(p, 3);
      break;
    }
    case 4: {
      const TPoint p[3] = {{x, y}, {x + S, y - 2 * S}, {x - S, y - 2 * S}};
      Cnv.Polygon(p, 3);
      break;
    }
    case 5: {
      const TPoint p[3] = {{x, y}, {x + S, y + 2 * S}, {x - S, y + 2 * S}};
      Cnv.Polygon(p, 3);
      break;
    }
    case 6:
    case 8:
      line(x - S, y, x + S + 1, y);
      // The upright is drawn as two halves that end at the centre, where the horizontal line
      // already passes. With the inverting pen, pixels drawn twice would cancel out.
      line(x, y + S, x, y);
      line(x, y - S, x, y);
      if (Tvar == 8) {
        line(x - S + 1, y - S + 1, x, y);
        line(x + S - 1, y + S - 1, x, y);
        line(x - S + 1, y + S - 1, x, y);
        line(x + S - 1, y - S + 1, x, y);
      }
      break;
    case 7:
      line(x - S, y - S, x + S + 1, y + S + 1);
      line(x - S, y + S, x, y);
      line(x + S, y - S, x, y);
      break;
    case 9: {
      const TPoint p[4] = {{x, y + S}, {x - S, y}, {x, y - S}, {x + S, y}};
      Cnv.Polygon(p, 4);
      break;
    }
    case 10:
      Cnv.SetPixel(x, y, Cnv.Pen.Color);
      break;
    default:
      break;
  }
}

// Uses whatever pen and brush are set, so SetCanvForDots has to come first.
void TRaster::DrawMarkerAt(const TOneTrace& t, int32_t x, int32_t y) {
  DotG(t.Attr().Dots.Tvar, t.Attr().Dots.Dsize, x, y, Canv);
}

void TRaster::PutTrace() {
  if (!GTraces || GTraces->Count() == 0) return;
  TTraces& tr = *GTraces;
  // The conversion must precede TracesInsideClip, which tests the pixel arrays and not the values.
  TracesToPixels(tr);
  SetVport(ClipPort);
  // Traces wholly inside the clip region are drawn unclipped: clipping a
  // smooth line to a round region costs more than drawing it.
  if (TracesInsideClip(tr)) {
    Canv.NoClip();
    // NoClip went around SetVport, so the clip is marked unknown and the next SetVport sets it
    // again.
    clipValid_ = false;
  }
  // A full drawing is smooth; the running sweep's pieces are not (their
  // inverting pen must erase exactly what it drew).
  const TSmoothDrawing smooth(Canv);
  const int32_t n = std::min(tr.Count(), kMaxTraces);
  const int32_t order = tr.Count() == 1 ? 0 : tr.Postup;
  auto px = [&](int32_t j, int32_t k) {
    return TPoint{Ox.g[static_cast<size_t>(j)][static_cast<size_t>(k)],
                  Oy.g[static_cast<size_t>(j)][static_cast<size_t>(k)]};
  };
  auto count = [&](int32_t j) {
    return std::min<int32_t>(tr[j].Count(),
                             static_cast<int32_t>(Ox.g[static_cast<size_t>(j)].size()));
  };
  // Trace after trace: each line is followed by its own markers, and later traces cover earlier
  // ones. A single trace takes this way whatever Postup says.
  if (order != 1) {
    for (int32_t j = 0; j < n; ++j) {
      const TOneTrace& t = tr[j];
      const TDrawAttrib& a = t.Attr();
      if (!a.Visible) continue;
      const int32_t c = count(j);
      if (c <= 0) continue;
      if (a.LineVisible) {
        Canv.Pen = a.LinePen;
        pts_.resize(static_cast<size_t>(c));
        for (int32_t k = 0; k < c; ++k) pts_[static_cast<size_t>(k)] = px(j, k);
        Canv.Polyline(pts_.data(), pts_.size());
      }
      if (a.Dots.Visible) {
        SetCanvForDots(Canv, t);
        for (int32_t k = 0; k < c; ++k) {
          const TPoint p = px(j, k);
          DrawMarkerAt(t, p.X, p.Y);
        }
      }
    }
    return;
  }
  // Point after point across the traces: markers come after both segments
  // that meet at them.
  std::vector<int32_t> counts(static_cast<size_t>(n));
  int32_t maxCount = 0;
  for (int32_t j = 0; j < n; ++j) {
    counts[static_cast<size_t>(j)] = tr[j].Attr().Visible ? count(j) : 0;
    maxCount = std::max(maxCount, counts[static_cast<size_t>(j)]);
  }
  for (int32_t k = 0; k < maxCount; ++k) {
    for (int32_t j = 0; j < n; ++j) {
      const TOneTrace& t = tr[j];
      const TDrawAttrib& a = t.Attr();
      const int32_t c = counts[static_cast<size_t>(j)];
      if (!a.Visible || k >= c) continue;
      if (a.LineVisible) {
        Canv.Pen = a.LinePen;
        if (k == 0) {
          const TPoint p = px(j, 0);
          Canv.MoveTo(p.X, p.Y);
        } else {
          const TPoint p0 = px(j, k - 1), p1 = px(j, k);
          Canv.MoveTo(p0.X, p0.Y);
          Canv.LineTo(p1.X, p1.Y);
        }
      }
      if (a.Dots.Visible) {
        SetCanvForDots(Canv, t);
        // The marker of a point waits for the segment leaving it. With three points, step 1 draws
        // segment 0-1 and marker 0, and step 2 draws segment 1-2, marker 1 and then, as the last
        // step, marker 2. A trace of one point gets its marker in step 0.
        if (k > 0) {
          const TPoint p = px(j, k - 1);
          DrawMarkerAt(t, p.X, p.Y);
        }
        if (k == c - 1) {
          const TPoint p = px(j, k);
          DrawMarkerAt(t, p.X, p.Y);
        }
      }
    }
  }
}

// Tells whether clipping can be left out. Testing the points is enough because both regions are
// convex: a segment between two inner points stays inside. A doubtful case answers false, which
// merely costs the clipping.
bool TRaster::TracesInsideClip(const TTraces& Tr) const {
  const int32_t n = std::min(Tr.Count(), kMaxTraces);
  // How far a point's drawing reaches beyond the point.
  int32_t reach = 0;
  for (int32_t j = 0; j < n; ++j) {
    const TDrawAttrib& a = Tr[j].Attr();
    if (!a.Visible) continue;
    reach = std::max(reach, a.LinePen.Width);
    if (a.Dots.Visible)
      reach = std::max(reach, 2 * a.Dots.Dsize + a.Dots.Border.Width + a.Dots.LineWidth);
  }
  reach += 2;
  const TMyRect& r = ChartRect;
  const double cx = (r.Left + 1 + r.Right + 3) / 2.0, cy = (r.Top + 1 + r.Bottom + 3) / 2.0;
  // The smaller half-axis gives a circle that fits in the ellipse, so the test is on the strict
  // side. With Left 50 and Right 300 the horizontal half-axis is 126 and the centre column 177,
  // before the reach is taken off.
  const double rad = std::min(r.Right + 2 - r.Left, r.Bottom + 2 - r.Top) / 2.0 - reach;
  for (int32_t j = 0; j < n; ++j) {
    if (!Tr[j].Attr().Visible) continue;
    const TArrI& gx = Ox.g[static_cast<size_t>(j)];
    const TArrI& gy = Oy.g[static_cast<size_t>(j)];
    const size_t c = std::min(gx.size(), gy.size());
    for (size_t k = 0; k < c; ++k) {
      const int32_t x = gx[k], y = gy[k];
      if (ClipPort == vpSmith) {
        const double dx = x - cx, dy = y - cy;
        if (rad <= 0 || dx * dx + dy * dy > rad * rad) return false;
      } else if (x < r.Left + 1 + reach || x > r.Right + 1 - reach || y < r.Top + 1 + reach ||
                 y > r.Bottom + 1 - reach) {
        return false;
      }
    }
  }
  return true;
}

// Draws point i of a running sweep. The arrays g hold this sweep and g0 the previous one; i has to
// advance in order, since the segment starts at the pixel stored for i - 1. Without Persist the
// inverting pen is used, so drawing the same shape a second time removes it.
void TRaster::MoveTraceSection(TTraces& Traces, int32_t i) {
  if (Traces.Count() == 0 || i < 0) return;
  SetVport(ClipPort);
  const int32_t n = std::min(Traces.Count(), kMaxTraces);
  const TPenMode mode = Persist ? pmCopy : pmNotXor;
  for (int32_t j = 0; j < n; ++j) {
    TOneTrace& t = Traces[j];
    if (i >= t.Count()) continue;
    const size_t jj = static_cast<size_t>(j), ii = static_cast<size_t>(i);
    TArrI& gx = Ox.g[jj];
    TArrI& gy = Oy.g[jj];
    if (gx.size() < static_cast<size_t>(t.Count()) || gy.size() < static_cast<size_t>(t.Count())) {
      gx.resize(static_cast<size_t>(t.Count()));
      gy.resize(static_cast<size_t>(t.Count()));
    }
    // Pixels are stored for hidden traces as well, before the visibility test, so the arrays stay
    // complete.
    gx[ii] = Ox.ValueToPixel(t.GetX(i));
    gy[ii] = Oy.ValueToPixel(t.GetY(i));
    const TDrawAttrib& a = t.Attr();
    if (!a.Visible) continue;
    const TArrI& hx = Ox.g0[jj];
    const TArrI& hy = Oy.g0[jj];
    // The previous sweep is erased point by point only where it was at least
    // as long as this one.
    const bool erase = !Persist && hx.size() >= gx.size() && hy.size() >= gy.size();
    if (a.LineVisible && i > 0) {
      Canv.Pen = a.LinePen;
      Canv.Pen.Mode = mode;
      // The flag implies that the old arrays hold at least as many points as the trace has, so ii
      // is a valid index into them. Old and new segment use the same pen, as the removal needs.
      if (erase) {
        Canv.MoveTo(hx[ii - 1], hy[ii - 1]);
        Canv.LineTo(hx[ii], hy[ii]);
      }
      Canv.MoveTo(gx[ii - 1], gy[ii - 1]);
      Canv.LineTo(gx[ii], gy[ii]);
    }
    const TDots& d = a.Dots;
    if (d.Visible || d.Moving) {
      SetCanvForDots(Canv, t);
      // This has to follow SetCanvForDots, which has just replaced the pen and its mode.
      Canv.Pen.Mode = mode;
      if (d.Visible && !d.Moving) {
        if (erase) DrawMarkerAt(t, hx[ii], hy[ii]);
        DrawMarkerAt(t, gx[ii], gy[ii]);
      } else if (d.Visible && d.Moving && Persist) {
        DrawMarkerAt(t, gx[ii], gy[ii]);
      } else if (d.Moving && !Persist) {
        // The first marker removes the dot from its old place and the second sets it at the new
        // one. last_x and last_y must therefore match what is on the canvas, or the first call
        // leaves a stray marker.
        DrawMarkerAt(t, t.last_x, t.last_y);
        DrawMarkerAt(t, gx[ii], gy[ii]);
        t.last_x = gx[ii];
        t.last_y = gy[ii];
      }
    }
    if (d.Kakaj) {
      Canv.Pen.Color = a.LinePen.Color;
      // Copy mode makes this pixel stay: a later pass over it in the same mode does not invert it
      // away.
      Canv.Pen.Mode = pmCopy;
      DotG(10, d.Dsize, gx[ii], gy[ii], Canv);
    }
  }
}

// Removes the moving dot by drawing it once more where it was last set. A second call in a row
// would make it appear again.
void TRaster::EraseMovingDot(TTraces& Traces) {
  if (Persist) return;
  SetVport(ClipPort);
  const int32_t n = std::min(Traces.Count(), kMaxTraces);
  for (int32_t j = 0; j < n; ++j) {
    const TOneTrace& t = Traces[j];
    if (!t.Attr().Dots.Moving) continue;
    SetCanvForDots(Canv, t);
    Canv.Pen.Mode = pmNotXor;
    DrawMarkerAt(t, t.last_x, t.last_y);
  }
}

// ---- TRaster: labels ------------------------------------------------------------------------------------

void TRaster::SetLabelItemsVisible(bool v) {
  // The state is kept because the actions may not be assigned yet, and DeleteAllLabels also checks
  // it.
  labelItemsVisible_ = v;
  if (miShowHideLabels) miShowHideLabels->setVisible(v);
  if (miDeleteAllLabels) miDeleteAllLabels->setVisible(v);
}

TDLabel* TRaster::NewLabel() {
  auto* l = new TDLabel(this);
  l->SetCaption("NewLabel");
  // The new label goes where the mouse was last pressed on the chart, pulled in so that it fits
  // the panel.
  const int32_t left = ClampInt(1, ChildPopupMenuX, ClientWidth() - l->Width() - 2);
  const int32_t top = ClampInt(1, ChildPopupMenuY, ClientHeight() - l->Height() - 1);
  l->move(left, top);
  // The position is also stored as a fraction of the panel size for later resizes: 100 pixels in a
  // panel 400 wide give 0.25.
  l->x = ClientWidth() > 0 ? static_cast<double>(left) / ClientWidth() : 0.0;
  l->y = ClientHeight() > 0 ? static_cast<double>(top) / ClientHeight() : 0.0;
  labels_.push_back(l);
  // Labels hidden by ShowHideLabel come back too, so all labels are in view after one is added.
  for (TDLabel* o : labels_) o->SetVisible(true);
  SetLabelItemsVisible(true);
  SetEditLabel(l);
  return l;
}

TDLabel* TRaster::CopyLabel(TDLabel* Sender) {
  if (!Sender) return nullptr;
  auto* l = new TDLabel(this);
  l->SetFont(Sender->Font());
  l->SetColor(Sender->Color());
  l->SetCaption(Sender->Caption());
  l->SetTransparent(Sender->Transparent());
  l->x = Sender->x;
  l->y = Sender->y;
  l->move(Sender->Left() + 5, Sender->Top() + 5);
  l->SetVisible(true);
  labels_.push_back(l);
  return l;
}

void TRaster::DeleteLabel(TDLabel* Sender) {
  // The search also turns away null and labels that belong to another chart, or that were deleted
  // before.
  auto it = std::find(labels_.begin(), labels_.end(), Sender);
  if (it == labels_.end()) return;
  if (SelectedLabel == Sender) {
    // The editor is closed without taking its text, while SelectedLabel still points to a live
    // label.
    if (Edit) EndLabelEdit(false);
    SelectedLabel = nullptr;
  }
  if (PopupLabel == Sender) PopupLabel = nullptr;
  labels_.erase(it);
  Sender->hide();
  // The deletion waits for the event loop, since the call may come from an event of the label
  // itself.
  Sender->deleteLater();
}

void TRaster::DeleteAllLabels() {
  if (!labelItemsVisible_) return;
  MessageRequest q;
  q.text = "Delete all labels?";
  q.kind = MsgKind::Warning;
  q.buttons = mbYesNo;
  if (Dialogs().Message(q) != mrYes) return;
  while (!labels_.empty()) DeleteLabel(labels_.back());
  SetLabelItemsVisible(false);
}

void TRaster::ShowHideLabel() {
  // Each label is switched on its own, so a mix of shown and hidden labels is swapped rather than
  // made equal.
  for (TDLabel* l : labels_) l->SetVisible(!l->Visible());
}

void TRaster::ToggleLblTransp(TDLabel* Sender) {
  if (Sender) Sender->SetTransparent(!Sender->Transparent());
}

void TRaster::SetEditLabel(TDLabel* Sender) {
  if (!Sender) return;
  SelectedLabel = Sender;
  edLabel->setGeometry(Sender->Left(), Sender->Top(), Sender->Width() + 8, Sender->Height() + 8);
  edLabel->setText(ToQ(Sender->Caption()));
  edLabel->setFont(ToQFont(Sender->Font()));
  edLabel->show();
  edLabel->raise();
  edLabel->setFocus();
  Edit = true;
  // Without a menu the chart offers no context menu during the edit; EndLabelEdit brings it back.
  PopupMenu = nullptr;
}

// With takeText false the typed text is dropped, as happens on a mouse press on the chart. A call
// without a running edit does nothing, so it may be repeated.
void TRaster::EndLabelEdit(bool takeText) {
  if (!Edit) return;
  if (takeText && SelectedLabel) SelectedLabel->SetCaption(FromQ(edLabel->text()));
  edLabel->hide();
  Edit = false;
  PopupMenu = ChildPopupMenu;
}

void TRaster::RearrangeLabels() {
  for (TDLabel* l : labels_) {
    // The place is computed from the stored fraction, not from the current pixels, so a label
    // pushed in by a small panel returns when the panel grows. A fraction of 0.25 gives 100 at a
    // width of 400 and 200 at 800.
    const int32_t left = ClampInt(1, RoundLimited(ClientWidth() * l->x, 2147483647.0),
                                  ClientWidth() - l->Width() - 2);
    const int32_t top = ClampInt(1, RoundLimited(ClientHeight() * l->y, 2147483647.0),
                                 ClientHeight() - l->Height() - 1);
    l->move(left, top);
  }
}

void TRaster::FindControls(QWidget* Ctr1, QWidget* Ctr2) {
  // With Right 300 and both controls 80 wide, the first goes to x = 222 near the panel's top edge,
  // the second to 219, just inside the chart's upper right corner.
  if (Ctr1) Ctr1->move(ChartRect.Right - Ctr1->width() + 2, 2);
  if (Ctr2) Ctr2->move(ChartRect.Right - Ctr2->width() - 1, ChartRect.Top + 4);
}

void TRaster::pBox1MouseDown(int32_t X, int32_t Y) {
  ChildPopupMenuX = X;
  ChildPopupMenuY = Y;
  if (Edit) EndLabelEdit(false);
}

void TRaster::pBox1DragDrop(QWidget* Source, int32_t X, int32_t Y) {
  if (!Source) return;
  if (auto* l = dynamic_cast<TDLabel*>(Source)) {
    // The drop point becomes the label's top left corner. The paint box fills the panel from 0, 0,
    // so its coordinates serve for the panel too.
    const int32_t left = ClampInt(1, X, ClientWidth() - l->Width() - 2);
    const int32_t top = ClampInt(1, Y, ClientHeight() - l->Height() - 1);
    l->move(left, top);
    l->x = ClientWidth() > 0 ? static_cast<double>(left) / ClientWidth() : 0.0;
    l->y = ClientHeight() > 0 ? static_cast<double>(top) / ClientHeight() : 0.0;
    return;
  }
  QWidget* w = Source;
  // A drag may start on a text or drawing inside a floating frame, and then the frame should move.
  // This step must precede the QFrame test, because QLabel is itself a QFrame and would pass it.
  if (dynamic_cast<QLabel*>(w) || dynamic_cast<TPaintBox*>(w)) w = w->parentWidget();
  if (!w || w == this || !dynamic_cast<QFrame*>(w)) return;
  const int32_t left = ClampInt(1, X, ClientWidth() - w->width() - 2);
  const int32_t top = ClampInt(1, Y, ClientHeight() - w->height() - 2);
  w->move(left, top);
}
