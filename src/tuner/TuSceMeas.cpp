// The scenario window's measured run: the checks before it, its output files,
// the measurements at every row and the end of the run.
#include <QAction>
#include <QTableWidget>
#include <algorithm>

#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/Dialogs.h"
#include "shared/InputDialogs.h"
#include "tuner/SceMeasRun.h"
#include "tuner/TuSceFrm.h"

namespace {

constexpr char kOutFilter[] = "Text file (*.txt)|*.txt|Any file (*.*)|*.*";
// How often a run waiting for the measurement loop to end looks again (ms).
constexpr int kLoopWaitMs = 50;

void ErrorBox(const std::string& Text) { MessageBoxText(Text, "", MsgKind::Error, mbOK); }

bool PageHasExtra(const TScePage& P) {
  return std::any_of(P.Rows.begin(), P.Rows.end(),
                     [](const TSceRow& r) { return !r.Extra.empty(); });
}

}  // namespace

bool TScenario::RunError(int Code, const std::string& Text) {
  ErrorBox("Error " + std::to_string(Code) + ": " + Text + ".\r\nProcedure aborted.");
  sbPlay->setChecked(false);
  return false;
}

bool TScenario::StartMeasRun() {
  QTableWidget* g = ActivePage();
  if (!g || RowsOf(g) == 0) {
    ShowMessage("More than one point should be in the scenario.\r\nProcedure aborted.");
    sbPlay->setChecked(false);
    return false;
  }
  TRzWin& rz = S_.Rz;
  if (!rz.BiTr().GetActive() &&
      MessageBoxText("Transform of input reflection coefficient is not active. Continue?", "",
                     MsgKind::Confirmation, mbYesNo) != mrYes) {
    sbPlay->setChecked(false);
    return false;
  }
  IMainWindow* main = MainWindow();
  const char sep = main ? main->ResultsSeparator() : '.';

  // The unit must deliver whole measurements, stand still and leave the
  // stubs where the rows put them.
  const bool samples = (rz.VarPar.Waveform == 1 && rz.Rectif.Bsamples) ||
                       (rz.VarPar.Waveform == 2 && rz.Pulsed.Bsamples);
  if (samples) return RunError(1, "Sending of individual samples must be switched off");
  if (main && main->IsSweeping()) main->RunPause();
  TUnitLink& link = S_.Link();
  int mode = rmStop;
  if (link.StartStopUnit(mode, kMeasToutMs, true) != 0)
    return RunError(2, "Ruvex could not be stopped");
  const uint8_t at = S_.Tuner.AtActive;
  S_.Tuner.AtActive = 0;
  const TCmdResult r = link.SendAutotuneOnOff(false);
  if (r != TCmdResult::Ok) {
    ReportCommandResult("Autotune ON/OFF", r);
    S_.Tuner.AtActive = at;
    return RunError(3, "Autotuning could not be switched off");
  }
  ITunerPicture* pic = FormAs<ITunerPicture>(TFormId::Tpic);
  if (pic) {
    pic->SetAutotuneButton(S_.Tuner.AtActive != 0);
    pic->AllStubsHome();
  } else {
    (void)link.SendMotorsHome();
    emit S_.Events.MotorPositionsChanged();
  }

  // The output files.
  std::string path = FSceMeasFile;
  if (path.find('/') == std::string::npos && main) path = main->UserFolder() + path;
  if (!Dialogs().SaveFile("Prepare Output Files", kOutFilter, "txt", path)) {
    ShowMessage("Procedure aborted.");
    sbPlay->setChecked(false);
    return false;
  }
  auto run = std::make_unique<TSceMeasRun>(rz, MeasPerPosit, sep);
  if (!run->Create(path, Clock_->Ms(), nullptr)) {
    ErrorBox("Error 4: Output files could not be created.\r\nProcedure aborted.");
    sbPlay->setChecked(false);
    return false;
  }
  FSceMeasFile = path;
  std::string info = FSceMeasInfo;
  InputRequest req{"Enter Comment", "Comment :", FSceMeasInfo};
  if (Dialogs().Input(req, info) == mrOk) FSceMeasInfo = info;
  run->WriteHeadings(FSceMeasInfo, PageHasExtra(PageOf(g)));

  // From the first row, once.
  sbCyclic->setChecked(false);
  Run_ = std::move(run);
  // The run owns the unit and the last sweep until it ends: the main form's
  // Run/Pause may not start the measurement loop meanwhile.
  if (main) main->HoldRun(true);
  PlayGrid_ = g;
  EnableEditing(false);
  rz.LastSwp().Init(rz.PlaneExt().GetExtension());
  rz.LastSwp().SetNwanted(RowsOf(g) * MeasPerPosit);
  RunRows_ = RowsOf(g);
  RowsDone_ = 0;
  MeasRow_ = -1;
  MeasDone_ = 0;
  RowTime_ = -1;
  RunStart_ = Clock_->DateTime();
  PlayStartMs_ = Clock_->Ms();
  Player_.Start(RunRows_, 0, false, 0);
  sbPlay->setChecked(true);
  PlayTick(0);
  return true;
}

void TScenario::MeasTick(int64_t NowMs) {
  // While the measurement loop runs the unit is its own: the run waits.
  if (IMainWindow* m = MainWindow(); m && m->IsSweeping()) {
    PlayTimer_.start(kLoopWaitMs);
    return;
  }
  if (MeasRow_ >= 0) {
    if (MeasDone_ == 0 && NowMs < Player_.DueMs()) {
      PlayTimer_.start(static_cast<int>(Player_.DueMs() - NowMs));
      return;
    }
    if (RowTime_ < 0) RowTime_ = Clock_->DateTime();
    const TMeasOutcome o = MeasureOnce();
    if (!Run_) return;  // the run ended while the question was open
    if (o == TMeasOutcome::Abort) {
      EndPlay();
      return;
    }
    // The next measurement (or the same again) on the next turn, so that
    // Stop and closing the window act between them.
    if (o == TMeasOutcome::Retry || ++MeasDone_ < Run_->PerPosit()) {
      PlayTimer_.start(0);
      return;
    }
    Run_->EndPosition(MeasRow_ + 1, RowExtra(PlayGrid_, MeasRow_), RowTime_);
    ++RowsDone_;
    MeasRow_ = -1;
    std::string why;
    if (!Run_->Write(Clock_->Ms(), false, &why)) {
      ErrorBox("The output files could not be written: " + why);
      EndPlay();
      return;
    }
  }
  const int row = Player_.Poll(NowMs, Dwells(PlayGrid_));
  if (row < 0) {
    EndPlay();
    return;
  }
  ShowRow(row);
  MeasRow_ = row;
  MeasDone_ = 0;
  RowTime_ = -1;
  PlayTimer_.start(static_cast<int>(std::max<int64_t>(0, Player_.DueMs() - NowMs)));
}

TScenario::TMeasOutcome TScenario::MeasureOnce() {
  TRzWin& rz = S_.Rz;
  const bool ok = S_.Link().ReadMeasRecordFlag(rz.ContMeaTout) && rz.DekodMerData() && rz.Res.rz_ok;
  if (!ok) {
    Beep();
    const int a = MessageBoxText("Measurement error!\r\nRetry or abort.", "", MsgKind::Error,
                                 mbAbort | mbRetry);
    return a == mrRetry ? TMeasOutcome::Retry : TMeasOutcome::Abort;
  }
  for (TFormId id : {TFormId::RvResForm, TFormId::RvSmallFrm}) {
    QWidget* w = Forms().Get(id);
    auto* res = dynamic_cast<IResultWindow*>(w);
    if (res && w->isVisible()) res->ShowResults(rz.Res);
  }
  Run_->AddMeasurement(RowTime_);
  rz.LastSwp().Add(rz.Mob);
  return TMeasOutcome::Ok;
}

void TScenario::CloseRun(TSceMeasRun& Run, bool Quiet) {
  std::string why;
  const bool written =
      Run.Finish(RunStart_, Clock_->DateTime(), RowsDone_ < RunRows_, Clock_->Ms(), &why);
  if (Quiet) return;
  if (!written) ErrorBox("The output files could not be written: " + why);
  Beep();
  ShowTimedMessage(RowsDone_ == RunRows_ ? "Scenario completed" : "Scenario aborted", 1500);
}
