// The main form's side of the measurement loop: Run/Pause, Stop and the
// related commands, the control enabling, the display fan-out and the host
// through which the loop reaches the unit, the line and the windows.

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include "device/CommandLayer.h"
#include "forms/Forms.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "device/RzWin.h"
#include "device/SweepLoop.h"
#include "device/UnitSession.h"
#include "device/UnitEvents.h"
#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"
#include "platform/DdeServer.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"

// ---- the host of the loop -----------------------------------------------------

class TForm1::TLoopHost : public ISweepHost {
 public:
  // The form owns this host through LoopHost_, so the reference f_ stays valid for as long as the
  // host exists.
  explicit TLoopHost(TForm1& f) : ISweepHost(&f.Session()), f_(f) {}

  // Clicks and close requests reach the form through this call while the loop runs, so the form's
  // handlers can be entered in the middle of a measurement.
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  void StartSimRecords() override { emit f_.Session_.Events.SweepStarted(); }

  // A button that is checked but disabled counts as off.
  bool OneShot() const override {
    const QAction* a = f_.Action("sbOneShot");
    return a && a->isEnabled() && a->isChecked();
  }
  // The check mark is the only store of this choice. miFinishSwpClick flips it, and the loop sees
  // the change the next time it asks.
  bool FinishSweep() const override {
    const QAction* a = f_.Action("miFinishSwp");
    return a && a->isChecked();
  }
  bool SuspOnLow() const override { return f_.SuspOnLow; }
  int PreTrigger() const override { return f_.n_pretrg; }
  void SetPreTrigger(int n) override { f_.n_pretrg = n; }
  bool DdeOn() const override {
    const QAction* a = f_.Action("miDdeOn");
    return a && a->isChecked();
  }
  int DdeWaitMs() const override { return f_.DdeWait_ms; }
  // The publisher is found through its link and not taken to be this form. DdeStr is filled even
  // when no server runs, since the form's SetDdeItemText then simply drops the text.
  void PublishDde() override {
    IDdePublisher* dde = LinkAs<IDdePublisher>();
    if (!dde) return;
    f_.DdeStr = dde->BuildDdeText();
    dde->SetDdeItemText(f_.DdeStr);
  }

  void ClearStatusBar() override { f_.ClrSBar1(); }
  void SetStatusText(int Panel, const std::string& Text) override { f_.SetStatusText(Panel, Text); }
  void SetProgressMax(int v) override { f_.pbSamples_->setMaximum(std::max(v, 0)); }
  // QProgressBar ignores a value outside its range, so an unclamped position would leave the bar
  // where it was. With a range of 0 to 100, a position of 130 shows as 100. The maximum therefore
  // has to be set before positions that rely on it.
  void SetProgressPos(int v) override {
    QProgressBar* pb = f_.pbSamples_;
    pb->setValue(std::clamp(v, pb->minimum(), pb->maximum()));
  }
  // Each call starts from the application's palette for the bar, so passing false brings back the
  // normal colour without an earlier one being remembered. The property "lostSample" records the
  // same state in readable form.
  void SetProgressRed(bool red) override {
    QProgressBar* pb = f_.pbSamples_;
    QPalette p = QApplication::palette(pb);
    if (red) p.setColor(QPalette::Highlight, Qt::red);
    pb->setPalette(p);
    pb->setProperty("lostSample", red);
  }

  void ResetTraces(bool ClrLast) override { f_.ResetTraces(ClrLast); }
  void ClearGrBufs() override { f_.ClearGrBufs(); }
  void ClearRasters(bool OnlyClearAndGo) override { f_.ClearRasters(OnlyClearAndGo); }
  void FillGrBufs() override { f_.FillGrBufs(); }
  void FillAllDisplays(TOneSweep& Sweep) override { f_.FillAllDisplays(Sweep); }
  void AddPointToDisplays(TOneSweep& Sweep, int i) override { f_.AddPointToDisplays(Sweep, i); }
  void EraseMovingDots() override { f_.EraseMovingDots(); }
  void ShowLastSweep() override { f_.ShowLastSweep(); }

  // Hidden windows get no results. The cast yields null for a missing window as well as for one of
  // another type, so isVisible is called only on an existing window. Small adds the second window
  // and does not replace the first.
  void ShowResults(const THresults& Res, bool Small) override {
    auto show = [&Res](TFormId id) {
      QWidget* w = Forms().Get(id);
      if (auto* r = dynamic_cast<IResultWindow*>(w); r && w->isVisible()) r->ShowResults(Res);
    };
    show(TFormId::RvResForm);
    if (Small) show(TFormId::RvSmallFrm);
  }

  bool LogReady() const override {
    const ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm);
    return log && log->LogReady();
  }
  void CancelLog(const std::string& Text) override {
    MessageBoxText(Text, "", MsgKind::Information, mbOK);
    if (ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm)) log->SetNotReady();
  }
  void LogMeasurementStarted() override {
    if (ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm)) log->PoSpusteniMer();
  }
  bool LogWantsRecord() const override {
    const ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm);
    return log && log->WantsRecord();
  }
  void LogRecord() override {
    if (ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm)) log->ZapisData();
  }
  void LogEventOff() override {
    if (ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm)) log->SetLogEventOn(false);
  }

  // The added bar gives the button an empty long part, and SetHint then uses the short text for
  // the status tip too. "Run" is stored as "Run|" and both tips read "Run".
  void SetRunHints(const std::string& Hint) override {
    f_.SetHint("miSweep", Hint);
    f_.SetHint("sbRun1", Hint + "|");
  }
  void SetRunPressed(bool on) override {
    if (QAction* a = f_.Action("sbRun1")) a->setChecked(on);
  }
  void ReleaseTest() override {
    if (QAction* a = f_.Action("sbTest")) a->setChecked(false);
  }
  void EnableControls(bool Value) override {
    f_.EnableMainMenus(Value);
    f_.EnableToolButtons(Value);
    f_.EnableDisplControls(Value);
    f_.EnableLogGroups(Value);
  }
  // Tpic selects which window is meant. If the selected one is missing nothing happens, and the
  // other is not switched in its place.
  void EnableTunerWindows(bool Tpic, bool Value) override {
    if (Tpic) {
      if (ITunerPicture* t = FormAs<ITunerPicture>(TFormId::Tpic))
        t->EnableDuringMeasurement(Value);
    } else if (ITunerSetupWindow* t = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm)) {
      t->EnablePageControl(Value);
    }
  }
  // This is a plain flag for readers of the field; IsSweeping asks the loop itself.
  void SetSweeping(bool on) override { f_.Sweeping = on; }

 private:
  TForm1& f_;
};

// The loop of the form works through the form's host unless a test installed
// its own.
void TForm1::SetSweepHost(ISweepHost* host) {
  // The form's own host is made once and kept, so passing nullptr later returns to the same
  // object.
  if (!LoopHost_) LoopHost_ = std::make_unique<TLoopHost>(*this);
  TestHost_ = host;
  // A change of host builds a new loop and destroys the former one. Call this only while no loop
  // runs, and do not keep a reference from SweepLoopObj across it.
  Loop_ = std::make_unique<TSweepLoop>(host ? *host : *LoopHost_, Session_.Rz);
}

// (Here, where the loop's host is a complete type.)
TForm1::TForm1(TUnitSession& Session, QWidget* parent, TStartup Startup)
    : QMainWindow(parent), Session_(Session), Startup_(Startup) {
  setObjectName("Form1");
  // The windows the start-up creates find the main form from here on.
  if (!Forms().Get(TFormId::Form1)) Forms().Set(TFormId::Form1, this);
  CreateControls();
  ConnectToolCommands();
  // IsSweeping uses Loop_ without a null test, so the loop must exist before FormCreate or any
  // window can ask for it.
  SetSweepHost(nullptr);
  StartDdeServer();
  FormCreate();
}

// The publisher link is withdrawn while the form is still whole, so nobody finds a half-destroyed
// publisher through it. The destructor has to stay in this file because deleting LoopHost_ needs
// the complete TLoopHost.
TForm1::~TForm1() { StopDdeServer(); }

// ---- commands -------------------------------------------------------------------

bool TForm1::IsSweeping() const { return Loop_->IsSweeping(); }

void TForm1::miSweepClick() {
  // Taken before RunPause, which changes the state. A click that arrives through ProcessMessages
  // finds the loop running, so it is a nested call and leaves the deferred close to the outer one.
  const bool wasRunning = Loop_->IsSweeping();
  // The hold blocks only a new start; a loop that already runs can still be paused or resumed.
  if (RunHeld_ && !wasRunning) return;
  Loop_->RunPause();
  // The outermost click ran the loop: a close asked for meanwhile is done now.
  if (!wasRunning && CloseDeferred_) close();
}

// Both measures are needed: disabling the actions stops the menu and the button, while the flag
// also stops RunPause, which calls miSweepClick directly.
void TForm1::HoldRun(bool On) {
  RunHeld_ = On;
  for (const char* name : {"miSweep", "sbRun1"})
    if (QAction* a = Action(name)) a->setEnabled(!On);
}

void TForm1::RzStop1Click() { Loop_->Stop(); }

void TForm1::miFinishSwpClick() {
  if (QAction* a = Action("miFinishSwp")) a->setChecked(!a->isChecked());
}

// SuspOnLow is the state that counts, and the menu's check mark is copied from it afterwards.
void TForm1::miSuspendClick() {
  SuspOnLow = !SuspOnLow;
  More1Click();
}

void TForm1::More1Click() {
  if (QAction* a = Action("miSuspend")) a->setChecked(SuspOnLow);
}

// Btest is flipped first and the button then follows it, so the two agree even when the call does
// not come from a click.
void TForm1::sbTestClick() {
  TRzWin& rz = Session_.Rz;
  rz.Btest = !rz.Btest;
  if (QAction* a = Action("sbTest")) a->setChecked(rz.Btest);
}

void TForm1::ClrSBar1() {
  for (QLabel* l : {Panel0_, Panel1_}) {
    QFont f = l->font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    l->setFont(f);
    l->clear();
  }
  // Repainting at once shows the cleared panels without waiting for the event loop, which may be
  // busy with a measurement.
  statusBar()->repaint();
}

void TForm1::SetStatusText(int panel, const std::string& text) {
  // Any number other than 0 addresses panel 1.
  QLabel* l = panel == 0 ? Panel0_ : Panel1_;
  l->setText(ToQ(text));
  l->repaint();
}

void TForm1::SetHint(const std::string& name, const std::string& hint) {
  QAction* a = Action(name);
  if (!a) return;
  a->setProperty("hint", ToQ(hint));
  // "Run|Starts the loop" gives the tool tip "Run" and the status tip "Starts the loop". Without a
  // bar, find returns npos, substr takes the whole text, and both tips are the same.
  const size_t bar = hint.find('|');
  const std::string shortHint = hint.substr(0, bar);
  const std::string longHint = bar == std::string::npos ? hint : hint.substr(bar + 1);
  a->setToolTip(ToQ(shortHint));
  a->setStatusTip(ToQ(longHint.empty() ? shortHint : longHint));
}

// Returns the full text given to SetHint, bar included, or an empty string for an unknown name.
std::string TForm1::Hint(const std::string& name) const {
  const QAction* a = Action(name);
  return a ? FromQ(a->property("hint").toString()) : std::string();
}

// ---- control enabling -------------------------------------------------------------

void TForm1::EnableMainMenus(bool Value) {
  for (QAction* top : menuBar()->actions()) {
    const QString name = top->objectName();
    if (name == "miRuvex") {
      // Run/Pause, Stop and Finish Sweep stay usable.
      if (QMenu* m = top->menu()) {
        const QList<QAction*> items = m->actions();
        // The three exceptions are known only by position, at indexes 0 to 2. Separators count as
        // items too, so a row inserted among the first three would change which commands stay
        // usable. With ten items, 3 to 9 are switched.
        for (qsizetype i = 3; i < items.size(); ++i) items[i]->setEnabled(Value);
      }
      // The menu's own entry is left alone, since disabling it would put the three usable items
      // out of reach.
      continue;
    }
    // The device build has no tuner: its menu stays off.
    if (name == "miTuner" && IsDeviceBuild()) continue;
    top->setEnabled(Value);
  }
}

void TForm1::EnableToolButtons(bool Value) {
  if (QToolBar* tb = ToolBar("ToolBar1")) {
    const QList<QAction*> buttons = tb->actions();
    // The first two actions of the bar keep their state; this too depends on the order in which
    // they were added.
    for (qsizetype i = 2; i < buttons.size(); ++i) buttons[i]->setEnabled(Value);
  }
  // The identity error keeps the signal tool bar off (the start-up set it so).
  if (QToolBar* sig = ToolBar("tbSignl")) sig->setEnabled(Value && !Session_.Rz.IdFail);
  if (Value) {
    // The points button follows the waveform again.
    const TRzWin& rz = Session_.Rz;
    // Only the flag of the selected waveform counts: with wfRectified selected, a set
    // Pulsed.Bsamples has no effect. Pulsed with its flag set disables the points button, and
    // pulsed without it enables the button.
    const bool samples = (rz.VarPar.Waveform == wfRectified && rz.Rectif.Bsamples) ||
                         (rz.VarPar.Waveform == wfPulsed && rz.Pulsed.Bsamples);
    if (QAction* a = Action("sbPoints")) a->setEnabled(rz.VarPar.Waveform == wfNone || !samples);
  }
}

void TForm1::EnableDisplControls(bool Value) {
  for (IDisplayWindow* d : DisplayWindows()) d->EnableControls(Value);
}

void TForm1::EnableLogGroups(bool Value) {
  if (ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm)) log->EnableLogGroups(Value);
}

// ---- display fan-out -------------------------------------------------------------

std::vector<IDisplayWindow*> TForm1::DisplayWindows() const {
  // The list is built anew on each call, so closed windows drop out by themselves. The pointers
  // are not owned and should not be kept across event processing, where a window may close.
  std::vector<IDisplayWindow*> out;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) {
    if (auto* d = dynamic_cast<IDisplayWindow*>(sub->widget())) out.push_back(d);
  }
  return out;
}

void TForm1::ResetTraces(bool ClrLast) {
  for (IDisplayWindow* d : DisplayWindows()) d->ResetTraces(ClrLast);
}

void TForm1::ClearRasters(bool OnlyClearAndGo) {
  for (IDisplayWindow* d : DisplayWindows()) d->ClearRaster(OnlyClearAndGo);
}

void TForm1::ClearGrBufs() {
  for (IDisplayWindow* d : DisplayWindows()) d->ClearGrBuf();
}

void TForm1::FillGrBufs() {
  for (IDisplayWindow* d : DisplayWindows()) d->FillGrBuf();
}

void TForm1::FillAllDisplays(TOneSweep& Sweep) {
  for (IDisplayWindow* d : DisplayWindows()) d->FillTraces(Sweep);
}

void TForm1::AddPointToDisplays(TOneSweep& Sweep, int i) {
  for (IDisplayWindow* d : DisplayWindows()) d->AddPoint(Sweep, i);
}

void TForm1::EraseMovingDots() {
  for (IDisplayWindow* d : DisplayWindows()) d->EraseMovingDots();
}

void TForm1::ShowSweep(TOneSweep& Sweep) {
  // ShowLastSweep and ShowMemSweeps draw through this method, so the test covers them as well.
  if (NoOpInThisBuild("ShowSweep")) return;
  for (IDisplayWindow* d : DisplayWindows()) d->ShowSweep(Sweep);
}

void TForm1::ShowLastSweep() { ShowSweep(Session_.Rz.LastSwp()); }

void TForm1::ShowMemSweeps() {
  // Old contents go first, because the loop below adds one stored sweep after another. With no
  // stored sweeps the displays stay cleared.
  ClearGrBufs();
  ClearRasters(false);
  TSweeps& mem = Session_.Rz.Sweeps();
  for (int i = 0; i < mem.Count(); ++i) ShowSweep(mem.Sweep(i));
}

void TForm1::RefreshXaxis() {
  for (IDisplayWindow* d : DisplayWindows()) d->RefreshXaxis();
}

void TForm1::BlankAll() {
  ResetTraces(true);
  ClearRasters(false);
  // Without this, the next Redraw1Click would bring the old trace back, since it draws the last
  // sweep again.
  Session_.Rz.LastSwp().Clear();
}
