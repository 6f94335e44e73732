/*
 * Edits the unit's sending periods and its event mask through three layers: the widgets, the text
 * view V_ and the working copies in M_. FormShow pulls the values from Session_.Rz through M_ and
 * V_ to the widgets; Apply takes the opposite way and sends from M_. ControlsToView has to run
 * before M_ reads V_, and ViewToControls after M_ has filled it, or a layer works on stale values.
 * The build kind decides whether the motor period can be edited and sent.
 */
#include "mainwin/TxTimingForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "device/Catalogue.h"
#include "mainwin/DialogHelpers.h"
#include "device/MstpSetup.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"

namespace {

// WriteStp and ReadStp share this name; a change would leave places stored in existing setup files
// unread.
constexpr const char* kSection = "TxTimingForm";
constexpr int kHelpTxTiming = 139;

}  // namespace

TTxTimingForm::TTxTimingForm(TUnitSession& Session, QWidget* parent)
    : TSetupDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Session_(Session) {
  setObjectName("TxTimingForm");
  setWindowTitle("TX Timing");
  CreateControls();
  // What the creation does unless the main form is aborting its start.
  IMainWindow* main = MainWindow();
  // The controls exist by now even when the start is aborted; only the stored place and the
  // build's adjustments are skipped. Without a main form the place is skipped but the adjustments
  // still run.
  if (main && main->StartupAborted()) return;
  if (main && main->AutoSetup()) ReadStp(*main->AutoSetup());
  edMotPeri->setEnabled(!IsDeviceBuild());
  if (IsDeviceBuild()) hide();
}

TTxTimingForm::~TTxTimingForm() = default;

void TTxTimingForm::CreateControls() {
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  auto* gbPeri = new QGroupBox("PERIODICITY", this);
  auto* g = new QGridLayout(gbPeri);
  auto row = [&](int r, const char* name, const char* caption, const char* hint) {
    auto* l = new QLabel(ToQ(caption), gbPeri);
    SetHint(l, hint);
    auto* e = new QLineEdit(gbPeri);
    e->setObjectName(name);
    e->setFixedWidth(72);
    SetHint(e, hint);
    g->addWidget(l, r, 0);
    g->addWidget(e, r, 1);
    g->addWidget(new QLabel("ms", gbPeri), r, 2);
    connect(e, &QLineEdit::returnPressed, this, [this] { bApplyClick(); });
    return e;
  };
  edOnPeri = row(0, "edOnPeri", "Measurement:", "Ruvex measurement period|");
  edTxPeri = row(1, "edTxPeri", "Results Refresh:", "Results sending period|");
  edMotPeri = row(2, "edMotPeri", "Motors Refresh:", "Motor Data sending period|");
  top->addWidget(gbPeri);

  gbMask = new QGroupBox("SEND EVENT MASK", this);
  gbMask->setObjectName("gbMask");
  auto* m = new QVBoxLayout(gbMask);
  auto box = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(ToQ(caption), gbMask);
    c->setObjectName(name);
    m->addWidget(c);
    // The signal is clicked, not toggled, because setChecked does not emit it. With toggled, the
    // first setChecked in ViewToControls would copy the boxes not yet set back over V_.Mask.
    connect(c, &QCheckBox::clicked, this, [this] {
      ControlsToView();
      gbMask->setTitle(ToQ(TTxTimingModel::CaptionOfBoxes(V_)));
    });
    return c;
  };
  cbRzData = box("cbRzData", "Results Ready");
  cbRzTime = box("cbRzTime", "Results Refresh");
  cbMotTime = box("cbMotTime", "Motors Refresh");
  top->addWidget(gbMask);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    auto* b = DialogButton(this, name, caption);
    buttons->addWidget(b);
    return b;
  };
  bApply = button("bApply", "&Apply");
  bDefaults = button("bDefaults", "&Defaults");
  bHelp = button("bHelp", "&Help");
  bCancel = button("bCancel", "&Cancel");
  bApply->setDefault(true);
  connect(bApply, &QPushButton::clicked, this, [this] { bApplyClick(); });
  connect(bDefaults, &QPushButton::clicked, this, [this] { bDefaultsClick(); });
  connect(bHelp, &QPushButton::clicked, this, [this] { bHelpClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  top->addLayout(buttons);
}

void TTxTimingForm::FormShow() { PrevezmiNapln(); }

// Overwrites M_ and V_, so edits not yet applied are lost; the device object itself is only read.
void TTxTimingForm::PrevezmiNapln() {
  const TRzWin& rz = Session_.Rz;
  M_.DeviceBuild = IsDeviceBuild();
  M_.Take(rz.MstpCW, rz.VarPar, rz.MotRefreshMs, V_);
  ViewToControls();
}

void TTxTimingForm::ViewToControls() {
  edOnPeri->setText(ToQ(V_.OnPeri));
  edTxPeri->setText(ToQ(V_.TxPeri));
  edMotPeri->setText(ToQ(V_.MotPeri));
  cbRzData->setChecked(V_.Mask[0]);
  cbRzTime->setChecked(V_.Mask[1]);
  cbMotTime->setChecked(V_.Mask[2]);
  gbMask->setTitle(ToQ(V_.MaskCaption));
}

void TTxTimingForm::ControlsToView() {
  V_.OnPeri = FromQ(edOnPeri->text());
  V_.TxPeri = FromQ(edTxPeri->text());
  V_.MotPeri = FromQ(edMotPeri->text());
  // The order is that of ViewToControls: 0 results ready, 1 results refresh, 2 motors refresh.
  V_.Mask = {cbRzData->isChecked(), cbRzTime->isChecked(), cbMotTime->isChecked()};
}

void TTxTimingForm::bApplyClick() {
  ControlsToView();
  M_.ReadView(V_);
  // The whole measurement setup goes out (kind 4), as the measurement setup
  // dialog sends it.
  TUnitLink& link = Session_.Link();
  std::array<bool, 3> mok{};
  // Each outcome has its own slot, and a failure does not stop the commands after it. In the
  // device build the motor period is not sent and counts as done: if only ReadHro fails there, mok
  // is {true, false, true}.
  mok[0] = link.SendTxTiming(4, M_.Mstp, false) == TCmdResult::Ok;
  mok[1] = link.ReadHro() == TCmdResult::Ok;
  mok[2] = IsDeviceBuild() || link.SendMotRefreshMs(M_.MotPer) == TCmdResult::Ok;
  if (IsDeviceBuild()) {
    const std::string report = TTxTimingModel::ApplyReport(mok, Session_.Rz.IdFail);
    if (report.empty())
      ShowTimedMessage(kMeasSetupOkNote, 1000);
    else
      MessageBoxText(report, "", MsgKind::Error, mbOK);
  }
  // Taken again from the device object, so the fields show its values and not the typed text. The
  // dialog then closes with mrOk whatever mok holds.
  PrevezmiNapln();
  done(mrOk);
}

// Changes only the working copies and the controls; the unit gets the defaults when Apply is
// pressed, and Cancel sends nothing.
void TTxTimingForm::bDefaultsClick() {
  if (!AskYesNo("Set all to recommended defaults")) return;
  M_.Defaults();
  M_.Fill(V_);
  ViewToControls();
}

void TTxTimingForm::bHelpClick() { ShowHelpContext(kHelpTxTiming, true); }

void TTxTimingForm::WriteStp(IniFile& Ini) { WriteWindowPlace(*this, Ini, kSection, true); }

void TTxTimingForm::ReadStp(IniFile& Ini) { ReadWindowPlace(*this, Ini, kSection, false); }
