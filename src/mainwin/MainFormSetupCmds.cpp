// The main form's setup dialogs and the bilinear transform of the device
// menu: "Sampling Setup...", "TX Timing...", "Measurement Setup..." and the
// "Transform" submenu with Load, Active and Clear.

#include <QAction>
#include <QDialog>
#include <QMenu>

#include "device/Catalogue.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "device/MeasTimeout.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/QtText.h"
#include "shared/Files.h"
#include "shared/InputDialogs.h"

void TForm1::CreateSetupMenuItems(QMenu* Ruvex) {
  auto item = [this, Ruvex](QMenu* menu, const char* name, const char* caption) {
    QAction* a = (menu ? menu : Ruvex)->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
  };
  QAction* sampl = item(nullptr, "miSamplSetup", "&Sampling Setup...");
  sampl->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(sampl, &QAction::triggered, this, [this] { miSamplSetupClick(); });
  connect(item(nullptr, "miTxTiming", "TX T&iming..."), &QAction::triggered, this,
          [this] { miTxTimingClick(); });
  Ruvex->addSeparator()->setObjectName("N11");
  connect(item(nullptr, "miMeasSetup", "Measurement Setup..."), &QAction::triggered, this,
          [this] { miMeasSetupClick(); });
  QMenu* bilin = Ruvex->addMenu("Transform");
  bilin->setObjectName("miBilinTransf");
  bilin->menuAction()->setObjectName("miBilinTransf");
  bilin->menuAction()->setCheckable(true);
  connect(item(bilin, "miLoadBilin", "Load"), &QAction::triggered, this,
          [this] { miLoadBilinClick(); });
  QAction* active = item(bilin, "miBilinActive", "Active (NO)");
  active->setCheckable(true);
  connect(active, &QAction::triggered, this, [this] { miBilinActiveClick(); });
  connect(item(bilin, "miBilinClr", "Clear"), &QAction::triggered, this,
          [this] { miBilinClrClick(); });
  connect(bilin, &QMenu::aboutToShow, this, [this] { miBilinTransfClick(); });
  connect(Ruvex, &QMenu::aboutToShow, this, [this] {
    if (QAction* a = Action("miBilinTransf")) a->setChecked(Session_.Rz.BiTr().GetActive());
  });
  miBilinTransfClick();
}

// ---- setup dialogs -----------------------------------------------------------------

void TForm1::miSamplSetupClick() {
  auto* dlg = dynamic_cast<QDialog*>(Forms().Get(TFormId::RvSamplForm));
  if (!dlg || dlg->exec() != QDialog::Accepted) return;
  TRzWin& rz = Session_.Rz;
  BlankAll();
  rz.LastSwp().Init(rz.PlaneExt().GetExtension());
  TUnitLink& link = Session_.Link();
  if (rz.VarPar.Waveform == wfNone) {
    link.SendAveraging(rz.VarPar.Vrpt, rz.VarPar.Trpt, false);
    link.SendFrequencyParam(kCodeFreqSampl, rz.VarPar.FsamplCw, false);
  }
  link.SendCounterSetup(rz.VarPar.TcountCw, rz.VarPar.IsCntOn != 0, false);
  RzSendWform_Msg(MeasTimeoutMs(rz, -1), true, true, "Waveform");
  if (QAction* a = Action("sbFreeRun")) a->setChecked(rz.TrgMethod == 0);
}

void TForm1::miTxTimingClick() {
  if (auto* dlg = dynamic_cast<QDialog*>(Forms().Get(TFormId::TxTimingForm))) dlg->exec();
}

void TForm1::miMeasSetupClick() {
  if (QWidget* w = Forms().Get(TFormId::MstpForm)) {
    w->show();
    w->raise();
    w->activateWindow();
  }
}

// ---- bilinear transform ------------------------------------------------------------

void TForm1::miBilinTransfClick() {
  const TBilinTransf& bt = Session_.Rz.BiTr();
  const bool loaded = bt.GetSLoaded();
  if (QAction* a = Action("miBilinActive")) {
    a->setEnabled(loaded);
    a->setChecked(bt.GetActive());
    a->setText(bt.GetActive() ? "Active" : "Active (NO)");
  }
  if (QAction* a = Action("miBilinClr")) a->setEnabled(loaded);
  if (QAction* a = Action("miLoadBilin")) {
    std::string dir, name, ext;
    SplitFileName(bt.Path, dir, name, ext);
    a->setText(loaded ? ToQ("Load (" + name + ext + ")") : QString("Load"));
  }
  if (QAction* a = Action("miBilinTransf")) a->setChecked(bt.GetActive());
}

void TForm1::miLoadBilinClick() {
  TBilinTransf& bt = Session_.Rz.BiTr();
  bt.LoadAndConvert(bt.Path, UserDir);
  BilinChanged();
}

void TForm1::miBilinActiveClick() {
  TBilinTransf& bt = Session_.Rz.BiTr();
  bt.SetActive(!bt.GetActive());
  BilinChanged();
}

void TForm1::miBilinClrClick() {
  if (!AskYesNo("Clear the transform of input reflection coefficient")) return;
  Session_.Rz.BiTr().Clear();
  BilinChanged();
}

void TForm1::BilinChanged() {
  miBilinTransfClick();
  emit Session_.Events.BilinTransformChanged();
  emit Session_.Events.WatermarkChanged();
}
