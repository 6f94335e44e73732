/*
 * Prepares a multiplier for the power calibration factor and sends the resulting factor to the
 * unit. Showing the dialog loads the model from the session's device object, and bModifyClick then
 * changes only the model. Write and Restore both go through WriteFactor, which is where a new
 * factor reaches the device object and the unit. The model holds the multiplier in linear form and
 * in dB at once, so the radio buttons only choose which of the two is shown and asked for.
 */
#include "mainwin/DlgPcal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr int kHelpPowCal = 180;

}  // namespace

// ---- the arithmetic ---------------------------------------------------------------

void TPowCalModel::Activate(double UserPowCorr) {
  OriPowCorr = UserPowCorr;
  LinCalFact = UserPowCorr;
  LogCalFact = PowToDb(LinCalFact);
  // With a factor of 2 the multiplier may run from 0.05 to 5, in dB from about -13.01 to 6.99. The
  // factor has to be above zero, because it is divided by here and its logarithm is taken.
  LinMultMin = 0.1 / LinCalFact;
  LinMultMax = 10 / LinCalFact;
  LogMultMin = -10 - LogCalFact;
  LogMultMax = 10 - LogCalFact;
  LinMult = 1;
  LogMult = 0;
}

void TPowCalModel::InputRange(bool Log, double& Lo, double& Hi) const {
  if (Log) {
    // For a factor of 2 the upper dB limit of about 6.99 becomes 6.989, while the lower one of
    // about -13.01 is not above -9.999 and stays. For a factor of 1 both limits stay at -10 and
    // 10.
    Lo = LogMultMin > -9.999 ? LogMultMin + 0.001 : LogMultMin;
    Hi = LogMultMax < 9.999 ? LogMultMax - 0.001 : LogMultMax;
  } else {
    Lo = LinMultMin > 0.10001 ? LinMultMin * 1.001 : LinMultMin;
    Hi = LinMultMax < 9.999 ? LinMultMax * 0.999 : LinMultMax;
  }
}

void TPowCalModel::SetMultiplier(bool Log, double Value) {
  if (Log) {
    LogMult = Value;
    LinMult = std::pow(10.0, Value / 10);
  } else {
    LinMult = Value;
    // The value must be above zero here; the lower limit from InputRange is, as long as the factor
    // is positive. A multiplier of 2 gives about 3.01 dB.
    LogMult = 10 * std::log10(Value);
  }
}

// ---- the dialog ---------------------------------------------------------------------

TPowCal::TPowCal(TUnitSession& Session, QWidget* parent)
    : TSetupDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Session_(Session) {
  setObjectName("PowCal");
  setWindowTitle("Power Measurement Calibration Factor");
  setModal(true);
  CreateControls();
}

TPowCal::~TPowCal() = default;

void TPowCal::CreateControls() {
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  auto button = [this](const char* name, const char* caption) {
    auto* b = DialogButton(this, name, caption);
    return b;
  };
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setMinimumWidth(70);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
  };

  auto* gbMult = new QGroupBox("CAL Factor Multiplier", this);
  auto* m = new QHBoxLayout(gbMult);
  rbLin = new QRadioButton("Lin", gbMult);
  rbLin->setObjectName("rbLin");
  rbLin->setChecked(true);
  rbLog = new QRadioButton("dB", gbMult);
  rbLog->setObjectName("rbLog");
  lbMult = label("lbMult");
  bModify = button("bModify", "&Modify");
  m->addWidget(rbLin);
  m->addWidget(rbLog);
  m->addWidget(lbMult);
  m->addWidget(bModify);
  top->addWidget(gbMult);

  auto* gbCal = new QGroupBox("Lin CAL Factor", this);
  auto* g = new QGridLayout(gbCal);
  lbCurrCal = label("lbCurrCal");
  lbNewCal = label("lbNewCal");
  bOK = button("bOK", "&Write");
  bRestore = button("bRestore", "Restore");
  g->addWidget(new QLabel("Current:", gbCal), 0, 0);
  g->addWidget(lbCurrCal, 0, 1);
  g->addWidget(bRestore, 0, 2);
  g->addWidget(new QLabel("New:", gbCal), 1, 0);
  g->addWidget(lbNewCal, 1, 1);
  g->addWidget(bOK, 1, 2);
  top->addWidget(gbCal);

  auto* row = new QHBoxLayout;
  bHelp = button("bHelp", "&Help");
  bCancel = button("bCancel", "Cancel");
  row->addStretch(1);
  row->addWidget(bHelp);
  row->addWidget(bCancel);
  top->addLayout(row);
  // DialogButton turns auto-default off, so this is what makes Write the button for Enter;
  // bOKClick still asks before it sends.
  bOK->setDefault(true);

  connect(rbLin, &QRadioButton::clicked, this, [this] { rbLinClick(); });
  connect(rbLog, &QRadioButton::clicked, this, [this] { rbLogClick(); });
  connect(bModify, &QPushButton::clicked, this, [this] { bModifyClick(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bRestore, &QPushButton::clicked, this, [this] { bRestoreClick(); });
  connect(bHelp, &QPushButton::clicked, this, [this] { bHelpClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
}

void TPowCal::FormShow() {
  M_.Activate(Session_.Rz.UserPowCorr);
  lbCurrCal->setText(ToQ(RealToStr3(M_.LinCalFact)));
  // Activate has just set the multiplier to 1, so the new factor equals the current one.
  lbNewCal->setText(ToQ(RealToStr3(M_.LinCalFact)));
  ShowMult();
}

bool TPowCal::LogChecked() const { return rbLog->isChecked(); }

void TPowCal::SetLogChecked(bool Log) {
  (Log ? rbLog : rbLin)->setChecked(true);
  // setChecked does not emit clicked, so neither radio handler runs and the label has to be
  // refreshed here.
  ShowMult();
}

QString TPowCal::MultText() const { return lbMult->text(); }
QString TPowCal::CurrentText() const { return lbCurrCal->text(); }
QString TPowCal::NewText() const { return lbNewCal->text(); }

void TPowCal::ShowMult() {
  lbMult->setText(ToQ(RealToStr3(LogChecked() ? M_.LogMult : M_.LinMult)));
}

void TPowCal::rbLinClick() { ShowMult(); }
void TPowCal::rbLogClick() { ShowMult(); }

void TPowCal::bModifyClick() {
  const bool log = LogChecked();
  double lo = 0, hi = 0;
  M_.InputRange(log, lo, hi);
  const std::string prompt = std::string("Calibration Factor Multiplier") + (log ? " (dB) " : " (Lin) ");
  const double current = log ? M_.LogMult : M_.LinMult;
  // A bad entry brings an error and the same question again; only a good value or Cancel leaves
  // the loop, and Cancel leaves the model as it was.
  for (;;) {
    double mult = 1;
    char suffix = ' ';
    bool bad = false, cancelled = false;
    const double v = InputRealRangeCancel(prompt, mult, suffix, lo, hi, current, bad, &cancelled);
    if (cancelled) return;
    if (!bad) {
      M_.SetMultiplier(log, v);
      break;
    }
    MessageBoxText(kFreqReEnterText, "", MsgKind::Error, mbOK);
  }
  ShowMult();
  lbCurrCal->setText(ToQ(RealToStr3(M_.LinCalFact)));
  // With a current factor of 2 and a multiplier of 1.5 this shows the value 3; nothing has been
  // sent yet.
  lbNewCal->setText(ToQ(RealToStr3(M_.NewFactor())));
}

void TPowCal::WriteFactor(double Factor, const char* FailText, const char* OkText) {
  TRzWin& rz = Session_.Rz;
  // SendPowerCal is given no value, so the factor has to be in the device object before the call.
  rz.UserPowCorr = Factor;
  if (Session_.Link().SendPowerCal() != TCmdResult::Ok) {
    // The unit did not take it: the program keeps the factor the unit has.
    rz.UserPowCorr = M_.OriPowCorr;
    MessageBoxText(FailText, "", MsgKind::Error, mbOK);
  } else {
    ShowMessage(OkText);
  }
  // Success and failure both close the dialog with mrOk, so its result does not tell the caller
  // whether the unit took the factor.
  done(mrOk);
}

void TPowCal::bOKClick() {
  if (!AskYesNo("Confirm: Write CAL factor multiplier " + RealToStr3(M_.LinMult) + " = " +
                RealToStr3(M_.LogMult) + " dB"))
    return;
  WriteFactor(M_.NewFactor(), "ERROR while writing CAL factor", "CAL factor written successfully");
}

void TPowCal::bRestoreClick() {
  // Restore sends 1 whatever multiplier was prepared; answering No keeps the dialog open with that
  // multiplier.
  if (!AskYesNo("Confirm: Restore CAL factor to unity")) return;
  WriteFactor(1, "ERROR while restoring CAL factor", "CAL factor restored successfully");
}

void TPowCal::bCancelClick() {
  Session_.Rz.UserPowCorr = M_.OriPowCorr;
  // done, not reject: reject is overridden to call this handler and would recurse without end.
  done(mrCancel);
}

void TPowCal::bHelpClick() { ShowHelpContext(kHelpPowCal, true); }

void TPowCal::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    bHelpClick();
    return;
  }
  // The other keys go to the base class, which swallows Escape.
  TSetupDialog::keyPressEvent(e);
}
