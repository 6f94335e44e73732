// The display window's layout: the client area, the tool panel, the plot
// panel and the floating legend and time panel.
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QResizeEvent>

#include <algorithm>
#include <vector>

#include "charts/Gdispl.h"
#include "charts/PanelPlacement.h"
#include "platform/QtText.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

// ---- layout ------------------------------------------------------------------------------------

void TGDisplForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutClient();
}

// The menu bar is placed by hand at its preferred height and pnlClient takes what is left, never
// less than zero. FormResize comes last because it reads the new size of pnlClient.
void TGDisplForm::LayoutClient() {
  const int32_t mh = MainMenu->sizeHint().height();
  MainMenu->setGeometry(0, 0, width(), mh);
  pnlClient->setGeometry(0, mh, width(), std::max(0, height() - mh));
  FormResize();
}

void TGDisplForm::FormResize() {
  const int32_t cw = pnlClient->width();
  const int32_t ch = pnlClient->height();
  // The tool panel keeps its full width at the right edge. In a client narrower than kToolWidth
  // its x turns negative, so its left part is cut off.
  pnlTools->setGeometry(cw - kToolWidth, 0, kToolWidth, ch);
  if (Dspl && Dspl->Grf) {
    // The plot gets the width left of the tool panel, held to at least 1 by 1 however small the
    // window is.
    Dspl->Grf->SetPaintPnl(0, 0, std::max(1, cw - kToolWidth), std::max(1, ch), alNone);
    Dspl->Grf->RearrangeLabels();
  }
  PlaceFloatingPanels();
}

void TGDisplForm::PlaceFloatingPanels() {
  // Not while the controls are still being made.
  if (!pnlClient || !pLegend || !pTime) return;
  // Each pass starts again from the stored fractions, not from where the panels now stand, so a
  // panel that had to give way returns to its own place once there is room.
  PlacePanel(pLegend, Lgnd_x, Lgnd_y);
  PlacePanel(pTime, Time_x, Time_y);
  // The caption stays where the chart puts it; the legend and then the time
  // panel give way to what lies before them.
  const QRect area(1, 1, std::max(1, pnlClient->width() - kToolWidth - 3),
                   std::max(1, pnlClient->height() - 3));
  std::vector<QRect> taken;
  if (const TCapt* capt = Dspl && Dspl->Grf ? Dspl->Grf->Capt.get() : nullptr) {
    const TTextLabel* cap = capt->Lbl;
    // isVisibleTo asks about the caption relative to pnlClient, so it counts even while the window
    // itself is not yet shown. A caption without text takes no room.
    if (cap->isVisibleTo(pnlClient) && !cap->Caption().empty())
      taken.emplace_back(cap->mapTo(pnlClient, QPoint(0, 0)), cap->size());
  }
  for (QWidget* p : {static_cast<QWidget*>(pLegend), static_cast<QWidget*>(pTime)}) {
    if (p->isHidden()) continue;
    const QRect r = PlaceClear(p->geometry(), taken, area);
    p->move(r.topLeft());
    // The rectangle recorded is the one after the move, so the time panel avoids the legend's
    // final place. A hidden legend is skipped above and blocks nothing.
    taken.push_back(r);
  }
}

bool TGDisplForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  const bool shape = t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide;
  // (A chart being freed has let go of its caption first.)
  const TCapt* capt = Dspl && Dspl->Grf ? Dspl->Grf->Capt.get() : nullptr;
  const bool caption = capt && watched == capt->Lbl;
  // Moves count for the caption only. PlaceFloatingPanels itself moves the legend and time panel,
  // so answering their moves would make it call itself again.
  if ((caption && (shape || t == QEvent::Move)) ||
      (shape && (watched == pLegend || watched == pTime)))
    PlaceFloatingPanels();
  return QWidget::eventFilter(watched, event);
}

void TGDisplForm::PlacePanel(QWidget* p, double fx, double fy) {
  const int32_t cw = pnlClient->width();
  const int32_t ch = pnlClient->height();
  // Left of the tool panel.
  const int32_t aw = std::max(1, cw - kToolWidth);
  // The fraction is of the whole client width, tool panel included, to match StoreFractions; only
  // the upper limit leaves the tool panel out. With fx 0.25 and cw 800 the left edge is 200, and
  // at cw 1200 it is 300.
  const int32_t left = ClampInt(1, RoundLimited(fx * cw, 65535), aw - p->width() - 2);
  const int32_t top = ClampInt(1, RoundLimited(fy * ch, 65535), ch - p->height() - 2);
  p->move(left, top);
}

void TGDisplForm::StoreFractions(QWidget* p, double& fx, double& fy) {
  const int32_t cw = pnlClient->width();
  const int32_t ch = pnlClient->height();
  // An empty client gives 0 instead of a division by zero.
  fx = cw > 0 ? static_cast<double>(p->x()) / cw : 0.0;
  fy = ch > 0 ? static_cast<double>(p->y()) / ch : 0.0;
}

bool TGDisplForm::DropPanel(QWidget* Source, QPoint Global) {
  TRaster* g = Dspl ? Dspl->Grf : nullptr;
  if (!g) return false;
  // The drop point arrives in screen coordinates, while both the hit test and pBox1DragDrop work
  // in those of pBox1.
  const QPoint p = g->pBox1->mapFromGlobal(Global);
  if (!g->pBox1->rect().contains(p)) return false;
  g->pBox1DragDrop(Source, p.x(), p.y());
  return true;
}

void TGDisplForm::AttachRaster(TRaster* r) {
  r->AssignMenus(PopupMenu1, miShowHideLabels, miDeleteAllLabels, pmLabel);
  const int32_t cw = pnlClient->width();
  const int32_t ch = pnlClient->height();
  r->SetPaintPnl(0, 0, std::max(1, cw - kToolWidth), std::max(1, ch), alNone);
  // Below the legend, the time panel and the tool panel.
  r->lower();
  r->show();
  // The floating panels keep clear of the caption wherever it goes.
  r->Capt->Lbl->installEventFilter(this);
}

// ---- legend and time panel ---------------------------------------------------------------------------

void TGDisplForm::PaintLegend() {
  // Dspl and its Grf must exist here; neither is checked.
  TTraces& tr = Dspl->TracesToDraw;
  const int32_t n = std::min(tr.Count(), kMaxTraces);
  const TFont font;
  ITextMetric& metric = TextMetric();
  int32_t rows = 0;
  int32_t textWidth = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!tr[i].Attr().Visible) continue;
    ++rows;
    textWidth = std::max(textWidth, metric.TextWidth(font, tr.Strings(i)));
  }
  const int32_t w = std::max(40, 31 + textWidth + 6);
  // Rows are 15 apart with 12 above the first centre and 12 below the last: three visible traces
  // give 12 + 30 + 12 = 54, with centres at 12, 27 and 42.
  const int32_t h = rows > 0 ? 12 + 15 * (rows - 1) + 12 : 24;
  pLegend->resize(w, h);
  pbLegend->setGeometry(0, 0, w, h);

  TCanvas& c = pbLegend->Canvas();
  c.SetSize(w, h, Dspl->Grf->Color);
  c.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  c.Brush.Style = bsClear;
  c.Rectangle(0, 0, w, h);
  int32_t y = 12;
  for (int32_t i = 0; i < n; ++i) {
    const TOneTrace& t = tr[i];
    const TDrawAttrib& a = t.Attr();
    if (!a.Visible) continue;
    if (a.LineVisible) {
      c.Pen = a.LinePen;
      // The trace's own pen may carry another drawing mode, so copy mode is set again after each
      // pen change.
      c.Pen.Mode = pmCopy;
      c.MoveTo(5, y);
      c.LineTo(26, y);
    }
    if (a.Dots.Visible || a.Dots.Moving) {
      TRaster::SetCanvForDots(c, t);
      c.Pen.Mode = pmCopy;
      TRaster::DotG(a.Dots.Tvar, a.Dots.Dsize, 15, y, c);
    }
    c.Font = font;
    c.Font.Color = a.LinePen.Color;
    c.Brush.Style = bsClear;
    const std::string& name = tr.Strings(i);
    c.TextOut(31, y - c.TextHeight(name) / 2, name);
    // Only visible traces reach this step, which keeps y in line with the row count behind the
    // height.
    y += 15;
  }
  c.End();
  pbLegend->update();
}

void TGDisplForm::RefreshTime() {
  std::string s;
  DateTimeText(2, s, NowDateTime());
  lbTime->setText(ToQ(s));
  const TFont font;
  // The panel is sized to the text just set, so its width can change from one refresh to the next.
  const int32_t w = TextMetric().TextWidth(font, s) + 8;
  const int32_t h = TextMetric().TextHeight(font) + 6;
  pTime->resize(w, h);
  lbTime->setGeometry(0, 0, w, h);
}
