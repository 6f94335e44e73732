// The main form's tuner menu: the tuner picture, homing and reading the
// stubs, autotune on and off, the autotune parameters (asked by the tuner
// setup window), the scenario window and the motor refresh period. The
// device build has no tuner windows: these commands do nothing there.

#include <QAction>
#include <QMenu>
#include <string>

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "shared/InputDialogs.h"

namespace {

// Forwards one autotune parameter to the tuner setup window, which does the asking. When that
// window does not exist the call ends without a message.
void AskSetupWindow(TAtParam Param, const char* Handler) {
  if (NoOpInThisBuild(Handler)) return;
  if (ITunerSetupWindow* t = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm)) t->AtSetParam(Param);
}

// False both for a form that does not exist and for one that is merely hidden, so callers can use
// the result directly as a check mark.
bool Visible(TFormId Id) {
  const QWidget* w = Forms().Get(Id);
  return w && w->isVisible();
}

ITunerPicture* Picture() { return FormAs<ITunerPicture>(TFormId::Tpic); }

}  // namespace

// Every row gets an object name because miTunerClick later finds the rows by name to rewrite their
// captions; a renamed row would silently keep its first caption. The helper returns the action so
// that a caller can also make it checkable.
void TForm1::BuildTunerMenu(QMenu* Tuner) {
  auto item = [this, Tuner](const char* name, const char* caption, auto handler) {
    QAction* a = Tuner->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  item("miTuView", "&View", [this] { miTuViewClick(); })->setCheckable(true);
  // This row and "miAtActive" below run the same toggle, so either one switches autotune and both
  // have to show the same state.
  item("miAutoT", "&Autotune  (OFF)", [this] { miAtActiveClick(); });
  Tuner->addSeparator();
  item("miAtActive", "&Active", [this] { miAtActiveClick(); });
  item("miTarget", "Target", [] { AskSetupWindow(TAtParam::Target, "miTargetClick"); });
  item("miToler", "&Toler", [] { AskSetupWindow(TAtParam::Toler, "miTolerClick"); });
  item("miSkip", "&Skip", [] { AskSetupWindow(TAtParam::Skip, "miSkipClick"); });
  item("miTuSmooth", "S&mooth", [] { AskSetupWindow(TAtParam::Smooth, "miTuSmoothClick"); });
  item("miWaitRF", "Wait &RF", [] { AskSetupWindow(TAtParam::WaitRF, "miWaitRFClick"); });
  item("miTuDelay", "De&lay", [] { AskSetupWindow(TAtParam::Delay, "miTuDelayClick"); });
  item("miHyst", "&Hysteresis", [] { AskSetupWindow(TAtParam::Hyst, "miHystClick"); });
  item("Defaults1", "&Defaults", [] { AskSetupWindow(TAtParam::Defaults, "Defaults1Click"); });
  Tuner->addSeparator();
  item("miHome", "&Home", [this] { miHomeClick(); });
  item("miRead", "&Read", [this] { miReadClick(); });
  item("miScenario", "&Scenario", [this] { miScenarioClick(); })->setCheckable(true);
  item("miMrefresh", "&Motors Refresh", [this] { miMrefreshClick(); });
  // The captions carry live values, so they are rewritten each time the menu is about to open.
  connect(Tuner, &QMenu::aboutToShow, this, [this] { miTunerClick(); });
}

// Copies the tuner state into the captions and check marks. It runs before the menu opens and
// again at the end of miAtActiveClick.
void TForm1::miTunerClick() {
  if (NoOpInThisBuild("miTunerClick")) return;
  const TTunerState& ts = Session_.Tuner;
  const bool on = ts.AtActive != 0;
  // The default of -1 for checked leaves the row's check state alone; 0 or 1 makes the row
  // checkable and sets it. The tolerance row passes nothing, while the two autotune rows pass the
  // on flag.
  auto set = [this](const char* name, const std::string& text, int checked = -1) {
    if (QAction* a = Action(name)) {
      a->setText(QString::fromStdString(text));
      if (checked >= 0) {
        a->setCheckable(true);
        a->setChecked(checked != 0);
      }
    }
  };
  // The mark comes from the window itself, so it is right even when the window was closed by other
  // means than this menu.
  if (QAction* a = Action("miTuView")) a->setChecked(Visible(TFormId::Tpic));
  set("miAutoT", on ? "&Autotune  (ON)" : "&Autotune  (OFF)", on);
  set("miAtActive", on ? "&Active  (YES)" : "&Active  (NO)", on);
  set("miToler", "&Toler  (" + std::to_string(ts.AtToler) + ")");
  set("miTarget", "Target  (" + std::to_string(ts.AtTarget) + ")");
  set("miTuSmooth", "S&mooth  (" + std::to_string(ts.AtSmooth) + ")");
  set("miTuDelay", "De&lay  (" + std::to_string(ts.AtDelay) + ")");
  set("miWaitRF", std::string("Wait &RF  (") + (ts.AtWaitRF ? "YES" : "NO") + ")");
  set("miSkip", "&Skip  (" + std::to_string(ts.AtSkip) + ")");
  if (QAction* a = Action("miScenario")) a->setChecked(Visible(TFormId::Scenario));
  set("miMrefresh", "&Motors Refresh  (" + std::to_string(Session_.Rz.MotRefreshMs) + " ms)");
  set("miHyst", "&Hysteresis  (" + std::to_string(ts.AtHyst) + ")");
}

// Flips autotune in the unit and then brings the places that show it into line. The stored state
// changes only after a successful send.
void TForm1::miAtActiveClick() {
  if (NoOpInThisBuild("miAtActiveClick")) return;
  const std::string name = "Autotune ON/OFF";
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeAutotune)) {
    ReportCommandResult(name, TCmdResult::Disabled);
    return;
  }
  TTunerState& ts = Session_.Tuner;
  // Any nonzero state counts as on. From 0 the click sends true and stores 1; the next click sends
  // false and stores 0.
  const bool on = ts.AtActive == 0;
  const TCmdResult r = link.SendAutotuneOnOff(on);
  if (r == TCmdResult::Ok) ts.AtActive = on ? 1 : 0;
  // These refreshes also run after a failed send. Qt has by then flipped the check mark of the
  // clicked row, and redrawing from the unchanged AtActive puts it back.
  if (ITunerSetupWindow* t = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm)) t->UpdateAtParams();
  if (ITunerPicture* p = Picture()) p->SetAutotuneButton(ts.AtActive != 0);
  miTunerClick();
  ReportCommandResult(name, r);
}

void TForm1::miTuViewClick() {
  if (NoOpInThisBuild("miTuViewClick")) return;
  QWidget* w = Forms().Get(TFormId::Tpic);
  if (!w) return;
  if (w->isVisible()) {
    w->close();
  } else {
    w->show();
    w->raise();
  }
  // Visibility is read back instead of assumed, because a Qt window may refuse to close and the
  // click itself has already flipped the mark.
  if (QAction* a = Action("miTuView")) a->setChecked(w->isVisible());
}

void TForm1::miHomeClick() {
  if (NoOpInThisBuild("miHomeClick")) return;
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeMotorsHome)) {
    ReportCommandResult("Motors", TCmdResult::Disabled);
    return;
  }
  const TCmdResult r = link.SendMotorsHome();
  // Only a failure is reported here; the stub picture is refreshed in both cases.
  if (r != TCmdResult::Ok) ReportCommandResult("Motors", r);
  if (ITunerPicture* p = Picture()) p->RefreshStubs();
}

void TForm1::miReadClick() {
  if (NoOpInThisBuild("miReadClick")) return;
  const TCmdResult r = Session_.Link().ReadTunerStatus74();
  // The picture is redrawn only after a successful read, since a failed one brings no new
  // positions to show.
  if (r == TCmdResult::Ok) {
    if (ITunerPicture* p = Picture()) p->RefreshStubs();
  } else {
    ReportCommandResult("Read Stub Position", r);
  }
}

void TForm1::miScenarioClick() {
  if (NoOpInThisBuild("miScenarioClick")) return;
  QWidget* w = Forms().Get(TFormId::Scenario);
  if (!w) return;
  w->setVisible(!w->isVisible());
  // The tuner picture has its own scenario button, which must follow the window. The menu row is
  // brought up to date when the menu next opens.
  if (ITunerPicture* p = Picture()) p->SetScenarioButton(w->isVisible());
}

void TForm1::miMrefreshClick() {
  if (NoOpInThisBuild("miMrefreshClick")) return;
  const std::string name = "Motors Refresh Period";
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeMotRefresh)) {
    ReportCommandResult(name, TCmdResult::Disabled);
    return;
  }
  TRzWin& rz = Session_.Rz;
  const uint16_t old = rz.MotRefreshMs;
  // The limits are those of the 16-bit field, so an accepted value fits it. Getting the old value
  // back ends the command with nothing sent or reported.
  const int32_t v = InputIntInRange("Period [ms] of sending motors data", old, 0, 65535);
  if (v == old) return;
  const TCmdResult r = link.SendMotRefreshMs(v);
  // A failure puts back the period read before the send, whatever the send left in the field. A
  // success is announced to the listeners of the measurement setup.
  if (r != TCmdResult::Ok) rz.MotRefreshMs = old;
  else emit Session_.Events.MeasSetupSent();
  ReportCommandResult(name, r);
}
