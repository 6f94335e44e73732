// The main form's commands for all units at once (the multi-unit menu and
// its development buttons), and the development buttons that test the notes
// and read an S-parameter file into the debug window.

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <string>

#include "device/BilinTransf.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "mainwin/MainForm.h"
#include "platform/Dialogs.h"
#include "shared/DbgForm.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"

namespace {

constexpr int kAnimSteps = 5;
// With five steps of 300 ms each, a test note stays up for about 1.5 seconds.
constexpr int kAnimStepMs = 300;

}  // namespace

// Adds the multi-unit submenu and the development buttons. Each half is skipped if its menu or
// tool bar is not found, and the CAN bus row must already exist for the submenu to land next to
// it.
void TForm1::CreateUnitRows() {
  auto add = [this](QMenu* m, const char* name, const char* caption) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
  };
  if (QMenu* commun = findChild<QMenu*>("miCommun")) {
    QMenu* multi = new QMenu("&Multi CAN", commun);
    multi->setObjectName("miMultiCan");
    multi->menuAction()->setObjectName("miMultiCan");
    // Right below the CAN bus item.
    const QList<QAction*> items = commun->actions();
    const qsizetype at = items.indexOf(Action("miCanBus"));
    // Qt inserts before an action, so the row after the CAN bus item is needed. With that item at
    // index 2 of 5 this is items[3]; if it is last or absent the pointer is null and the submenu
    // goes to the end.
    QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    if (before)
      commun->insertMenu(before, multi);
    else
      commun->addMenu(multi);
    // Choosing or copying between units: the link reaches one unit, so
    // these rows stay hidden and off (the build table).
    add(multi, "miSelectRz", "&Select Unit");
    add(multi, "miCopyToAll", "&Copy Setup to All");
    add(multi, "miStopPossible", "Stop &Possible");
    add(multi, "miBrCast", "&Broadcast");
    connect(add(multi, "miStopAll", "S&top All"), &QAction::triggered, this,
            [this] { miStopAllClick(); });
    connect(add(multi, "miStartAll", "St&art All"), &QAction::triggered, this,
            [this] { miStartAllClick(); });
  }
  if (QToolBar* tb2 = ToolBar("ToolBar2")) {
    auto button = [this, tb2](const char* name, const char* caption, auto fn) {
      QAction* a = tb2->addAction(QString::fromUtf8(caption));
      a->setObjectName(name);
      connect(a, &QAction::triggered, this, fn);
    };
    button("sbStopAll", "StopAll", [this] { miStopAllClick(); });
    button("sbRunAll", "RunAll", [this] { miStartAllClick(); });
    button("sbAnim1", "Anim1", [this] { sbAnimClick(1); });
    button("sbAnim2", "Anim2", [this] { sbAnimClick(2); });
    button("sbLoadSPars", "SPars", [this] { sbLoadSParsClick(); });
  }
}

// A true result from the link's calls for all units is treated as failure, hence the negation:
// this returns true when the stop went through.
bool TForm1::miStopAllClick() {
  return !Session_.Link().AllDevicesStartStop(true, rmStop, kMeasToutMs, true);
}

bool TForm1::miStartAllClick() {
  TUnitLink& link = Session_.Link();
  // The hush command follows only if the start did not fail; a failed start returns false at once.
  if (link.AllDevicesStartStop(true, rmStart, kMeasToutMs, true)) return false;
  return !link.AllDevicesSendHush(true, smSend, kMeasToutMs, true);
}

// Which 1 tests the wait note, any other value the busy note. The two have separate calls for
// opening, text and hiding, so the same flag must pick all three or a note would stay open.
void TForm1::sbAnimClick(int Which) {
  const bool wait = Which == 1;
  if (wait)
    ShowWaitPlease("", "Wait note test");
  else
    ShowBusyForm("Busy note test");
  for (int i = 1; i <= kAnimSteps; ++i) {
    const std::string step = Fmt("Step %d of %d", {i, kAnimSteps});
    if (wait)
      PisSpravu(step, false);
    else
      SetBusyInfo(step);
    Dialogs().Sleep(kAnimStepMs);
  }
  if (wait)
    HideWaitPlease();
  else
    HideBusyForm();
}

void TForm1::sbLoadSParsClick() {
  TBilinTransf& bt = Session_.Rz.BiTr();
  TArrD ff;
  TArrS SS;
  // A false result ends the command before the debug window is touched. The path is read again
  // afterwards for the title.
  if (!bt.LoadSParams(bt.Path, UserDir, ff, SS)) return;
  TDbgForm* d = DbgForm();
  if (!d) return;
  d->Zapis("S-parameters of " + bt.Path);
  d->Zapis("f_Hz\tS11.re\tS11.im\tS12.re\tS12.im\tS21.re\tS21.im\tS22.re\tS22.im");
  // Stops at the shorter of the two arrays, so a frequency without parameters, or the reverse,
  // gives no row.
  for (size_t i = 0; i < ff.size() && i < SS.size(); ++i) {
    std::string row = Fmt("%g", {ff[i]});
    // Each complex value adds two tab-separated columns. Four of them plus the frequency make the
    // nine columns of the header.
    for (const complex& s : SS[i]) row += Fmt("\t%g\t%g", {s.re, s.im});
    d->Zapis(row);
  }
  d->show();
  d->raise();
}
