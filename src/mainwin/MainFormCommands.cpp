// Menu commands of the main form: leaving the program, the display windows
// and their arrangement, the tuner setup and model windows, autotune on/off.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "forms/Forms.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "device/TunerState.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/WindowPlacement.h"
#include "platform/BuildKind.h"

namespace {


void ToggleForm(TFormId id) { ToggleWindow(Forms().Get(id)); }

bool FormVisible(TFormId id) {
  const QWidget* w = Forms().Get(id);
  return w && w->isVisible();
}

}  // namespace

void TForm1::miExitClick() {
  WriteIni = true;
  close();
}

void TForm1::miExitNoIniClick() {
  WriteIni = false;
  close();
}

void TForm1::miNewDispClick() {
  if (IDisplayMaker* maker = LinkAs<IDisplayMaker>()) maker->CreateDisplay(*this, nullptr, "");
}

void TForm1::TileHoriz1Click() {
  // One window under the other, each the full width of the client area.
  const QList<QMdiSubWindow*> subs = MdiArea_->subWindowList();
  std::vector<QMdiSubWindow*> shown;
  for (QMdiSubWindow* s : subs)
    if (s->isVisible() && !s->isMinimized()) shown.push_back(s);
  if (shown.empty()) return;
  const QRect area = MdiArea_->viewport()->rect();
  const int h = std::max(area.height() / static_cast<int>(shown.size()), 1);
  // No window lower than it allows (its tool buttons and axes stay whole):
  // when they do not all fit, the area scrolls.
  MdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  int total = 0;
  for (QMdiSubWindow* s : shown) total += std::max(h, s->minimumSize().height());
  const int width =
      total > area.height()
          ? area.width() - MdiArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MdiArea_)
          : area.width();
  int y = 0;
  for (QMdiSubWindow* s : shown) {
    s->showNormal();
    const int sh = std::max(h, s->minimumSize().height());
    s->setGeometry(0, y, width, sh);
    y += sh;
  }
}

void TForm1::Redraw1Click() {
  ClearRasters(false);
  ShowLastSweep();
}

void TForm1::miCloseAllClick() {
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) {
    if (dynamic_cast<IDisplayWindow*>(sub->widget())) sub->close();
  }
}

void TForm1::miSysInfoClick() { ToggleForm(TFormId::RzTuStpFrm); }

void TForm1::Model1Click() {
  if (NoOpInThisBuild("Model1Click")) return;
  if (QWidget* w = Forms().Get(TFormId::RvMdl)) {
    w->show();
    w->raise();
    w->activateWindow();
  }
}

void TForm1::View2Click() {
  if (QAction* a = Action("miSysInfo")) a->setChecked(FormVisible(TFormId::RzTuStpFrm));
}

