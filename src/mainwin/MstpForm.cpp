/*
 * Builds a stay-on-top dialog that edits a unit's measurement setup: periods, ADC ranges,
 * sampling, counter, averaging and send mask. PrevezmiNapln loads the session's values into the
 * model M_ and its text view V_, and ViewToControls copies V_ into the widgets. Apply runs the
 * other way: ControlsToView gathers the widgets into V_, M_ reads V_, the link sends the result,
 * and the form reloads from the session. The range buttons are built when the form is shown and
 * must exist before the values are filled in. While filling_ is set, the edit handlers that check
 * it do nothing.
 */
#include "mainwin/MstpForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "device/Catalogue.h"
#include "mainwin/DialogHelpers.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"

namespace {

// WriteStp and ReadStp must use the same section; renaming it cuts the form off from placements
// already stored.
constexpr const char* kSection = "MstpForm";
// These two placeholders replace the computed time and step once typing has made them stale.
constexpr const char* kSmplTimeIdle = "Click here...";
constexpr const char* kSmplStepIdle = "...to refresh";
// Indexed by AkoOnOff, so the length must match the 0 to 2 limits used in ViewToControls and
// eventFilter.
constexpr std::array<const char*, 3> kOnOffNames = {"Off", "On", "On-Off"};

// The hint may be null. The callers here pass null because the hint sits on the caption label
// beside the edit.
QLineEdit* Edit(QWidget* parent, const char* name, const char* hint) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(64);
  if (hint) SetHint(e, hint);
  return e;
}

QLabel* Label(const char* text, QWidget* parent, const char* hint = nullptr) {
  auto* l = new QLabel(ToQ(text), parent);
  if (hint) SetHint(l, hint);
  return l;
}

// "Caption: [edit] unit" in a row of a grid.
void EditRow(QGridLayout* g, int row, QLabel* caption, QLineEdit* e, const char* unit) {
  g->addWidget(caption, row, 0);
  g->addWidget(e, row, 1);
  // The unit label is created without a parent; the layout gives it one, because each grid passed
  // in is already installed on a group box.
  if (unit) g->addWidget(new QLabel(ToQ(unit)), row, 2);
}

}  // namespace

// CreateControls must run before FormCreate, which already uses the labels and the motor period
// edit.
TMstpForm::TMstpForm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Session_(Session) {
  setObjectName("MstpForm");
  setWindowTitle("CW Measurement Setup");
  setAttribute(Qt::WA_AlwaysShowToolTips);
  CreateControls();
  FormCreate();
  // A hidden form can ignore the event because showing it reloads everything. A visible form is
  // refilled from the session, which replaces text typed but not yet applied.
  connect(&Session_.Events, &TUnitEvents::MeasSetupSent, this, [this] {
    if (isVisible()) PrevezmiNapln();
  });
}

TMstpForm::~TMstpForm() = default;

void TMstpForm::CreateControls() {
  auto* top = new QVBoxLayout(this);
  // Keeps the window at its size hint, so it grows by itself when the range buttons are added
  // later.
  top->setSizeConstraint(QLayout::SetFixedSize);
  auto* groups = new QGridLayout;
  top->addLayout(groups);

  auto group = [&](const char* name, const char* caption, int row, int col, int rowSpan = 1) {
    auto* g = new QGroupBox(ToQ(caption), this);
    g->setObjectName(name);
    groups->addWidget(g, row, col, rowSpan, 1, Qt::AlignTop);
    return g;
  };
  // The button group is returned through the reference, so the member pointer is set here. The box
  // starts with an empty layout that BuildRangeLists fills later through box->layout().
  auto rangeGroup = [&](QWidget* parent, const char* name, QButtonGroup*& buttons) {
    auto* box = new QGroupBox("Range", parent);
    box->setObjectName(name);
    new QVBoxLayout(box);
    buttons = new QButtonGroup(box);
    return box;
  };

  // SIGNAL
  QGroupBox* gbSignal = group("gbSignal", "SIGNAL", 0, 0);
  auto* gs = new QGridLayout(gbSignal);
  edOnPeri = Edit(gbSignal, "edOnPeri", nullptr);
  EditRow(gs, 0, Label("Period:", gbSignal, "Time betweeen two signal measurements|"), edOnPeri,
          "ms");
  rgOnRngBox = rangeGroup(gbSignal, "rgOnRng", rgOnRng);
  SetHint(rgOnRngBox, "ADC range for signal|");
  gs->addWidget(rgOnRngBox, 1, 0, 1, 3);
  lbMethod = Label("Method:", gbSignal, "Signal and Ofset handling|");
  lbHowOnOff = Label("", gbSignal, "Click to change|");
  lbHowOnOff->installEventFilter(this);
  gs->addWidget(lbMethod, 2, 0);
  gs->addWidget(lbHowOnOff, 2, 1, 1, 2);

  // OFFSET
  QGroupBox* gbOfset = group("gbOfset", "OFFSET", 1, 0);
  auto* go = new QGridLayout(gbOfset);
  edOfsPeri = Edit(gbOfset, "edOfsPeri", nullptr);
  EditRow(go, 0, Label("Period:", gbOfset, "Time betweeen two offset measurements|"), edOfsPeri,
          "s");
  rgOfsRngBox = rangeGroup(gbOfset, "rgOfsRng", rgOfsRng);
  SetHint(rgOfsRngBox, "ADC range for offset|");
  go->addWidget(rgOfsRngBox, 1, 0, 1, 3);
  cbEqual = new QCheckBox("Range as Signal ", gbOfset);
  cbEqual->setObjectName("cbEqual");
  SetHint(cbEqual, "Offset range = last signal range|");
  go->addWidget(cbEqual, 2, 0, 1, 3);

  // FREQUENCY
  QGroupBox* gbFreq = group("gbFreq", "FREQUENCY", 0, 1);
  auto* gf = new QGridLayout(gbFreq);
  edFperi = Edit(gbFreq, "edFperi", nullptr);
  EditRow(gf, 0, Label("Period:", gbFreq, "Time between two frequency measurements|"), edFperi,
          "ms");
  edTcount = Edit(gbFreq, "edTcount", nullptr);
  EditRow(gf, 1, Label("Count Time CW (us):", gbFreq, "Counter gating time| for CW mode|"),
          edTcount, nullptr);
  gf->addWidget(Label("Recommended Min:", gbFreq, "...to achieve good accuracy|"), 2, 0);
  lbMinTc = Label("", gbFreq);
  lbMinTc->setObjectName("lbMinTc");
  gf->addWidget(lbMinTc, 2, 1, 1, 2);
  cbCntOn = new QCheckBox("Counter ON", gbFreq);
  cbCntOn->setObjectName("cbCntOn");
  SetHint(cbCntOn, "Enable/disable frequency counter|");
  gf->addWidget(cbCntOn, 3, 0, 1, 3);

  // TEMPERATURE
  QGroupBox* gbTemp = group("gbTemp", "TEMPERATURE", 1, 1);
  auto* gt = new QGridLayout(gbTemp);
  edTperi = Edit(gbTemp, "edTperi", nullptr);
  EditRow(gt, 0, Label("Period:", gbTemp, "Time betweeen two temperature measurements|"), edTperi,
          "s");
  edTrpt = Edit(gbTemp, "edTrpt", nullptr);
  EditRow(gt, 1, Label("Avrg:", gbTemp, "Temperature averaging|"), edTrpt, nullptr);

  // SAMPLING
  QGroupBox* gbSampl = group("gbSampl", "SAMPLING", 0, 2);
  auto* gm = new QGridLayout(gbSampl);
  edFsampl = Edit(gbSampl, "edFsampl", nullptr);
  EditRow(gm, 0, Label("Fsampl:", gbSampl, "Sampling frequency|"), edFsampl, "Hz");
  edVrpt = Edit(gbSampl, "edVrpt", nullptr);
  EditRow(gm, 1, Label("Nsampl:", gbSampl, "Sample count for one measurement|"), edVrpt, nullptr);
  gm->addWidget(Label("Step:", gbSampl, "Time between two samples = 1/Fsampl|"), 2, 0);
  lbSmplStep = Label(kSmplStepIdle, gbSampl, "Click to refresh|");
  lbSmplStep->setObjectName("lbSmplStep");
  gm->addWidget(lbSmplStep, 2, 1, 1, 2);
  gm->addWidget(Label("Time:", gbSampl, "Sampling time = Avrg/Fsampl|"), 3, 0);
  lbSmplTime = Label(kSmplTimeIdle, gbSampl, "Click to refresh|");
  lbSmplTime->setObjectName("lbSmplTime");
  gm->addWidget(lbSmplTime, 3, 1, 1, 2);
  // QLabel has no clicked signal, so clicks on these labels reach the form through eventFilter.
  for (QLabel* l : {lbSmplStep, lbSmplTime}) {
    l->installEventFilter(this);
    l->setCursor(Qt::PointingHandCursor);
    l->setMinimumWidth(80);
  }

  // SEND PERIOD
  QGroupBox* gbSend = group("gbSend", "SEND PERIOD", 1, 2);
  auto* gp = new QGridLayout(gbSend);
  edTxPeri = Edit(gbSend, "edTxPeri", nullptr);
  EditRow(gp, 0, Label("Results:", gbSend, "Results sending period|"), edTxPeri, "ms");
  edMotPeri = Edit(gbSend, "edMotPeri", nullptr);
  EditRow(gp, 1, Label("Motors:", gbSend, "Motor Data sending period|"), edMotPeri, "ms");

  // SEND EVENT MASK
  gbMask = new QGroupBox("SEND EVENT MASK", this);
  gbMask->setObjectName("gbMask");
  auto* gk = new QGridLayout(gbMask);
  auto box = [&](const char* name, const char* caption, int row, int col, bool enabled) {
    auto* c = new QCheckBox(ToQ(caption), gbMask);
    c->setObjectName(name);
    c->setEnabled(enabled);
    gk->addWidget(c, row, col);
    // The clicked signal comes from the user and not from setChecked, so filling the form does not
    // run ShowMask.
    connect(c, &QCheckBox::clicked, this, [this] { ShowMask(true); });
    return c;
  };
  cbRzData = box("cbRzData", "Results Ready", 0, 0, true);
  cbRzTime = box("cbRzTime", "Result Time", 0, 1, true);
  cbMotTime = box("cbMotTime", "Motors Time", 0, 2, true);
  // Although disabled, this box still carries Mask[3]: ViewToControls ticks it and ControlsToView
  // reads it back, so the value survives the trip through the form.
  cbSwap = box("cbSwap", "(not used)", 0, 3, false);
  // These four boxes are not kept in members and do not feed V_.Mask; they just fill the second
  // row.
  box("CheckBox1", "(not used)", 1, 0, false);
  box("CheckBox2", "(not used)", 1, 1, false);
  box("CheckBox3", "(not used)", 1, 2, false);
  box("CheckBox5", "(not used)", 1, 3, false);
  top->addWidget(gbMask);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto button = [&](const char* name, const char* caption, void (TMstpForm::*slot)()) {
    auto* b = DialogButton(this, name, caption);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  bApply = button("bApply", "&Apply", &TMstpForm::bApplyClick);
  bApply->setDefault(true);
  bDefaults = button("bDefaults", "&Defaults", &TMstpForm::bDefaultsClick);
  bHelp = button("bHelp", "&Help", &TMstpForm::bHelpClick);
  bClose = button("bClose", "&Close", &TMstpForm::bCloseClick);
  top->addLayout(buttons);

  // textEdited fires for typing but not for setText, so cbEqualClick can rewrite this edit without
  // calling itself again.
  connect(edOfsPeri, &QLineEdit::textEdited, this, [this] { cbEqualClick(); });
  connect(cbEqual, &QCheckBox::clicked, this, [this] { cbEqualClick(); });
  connect(edFsampl, &QLineEdit::textEdited, this, [this] { edVrptChange(); });
  connect(edVrpt, &QLineEdit::textEdited, this, [this] { edVrptChange(); });
  // Enter in an edit applies, as the default button of the form does.
  for (QLineEdit* e : {edOnPeri, edOfsPeri, edFperi, edTcount, edTperi, edTrpt, edFsampl, edVrpt,
                       edTxPeri, edMotPeri})
    connect(e, &QLineEdit::returnPressed, this, [this] { bApplyClick(); });
}

void TMstpForm::FormCreate() {
  IMainWindow* main = MainWindow();
  // An aborted startup skips placement, stored settings and the device build's hiding. Without a
  // main window the form is still set up, but no stored placement is read.
  if (main && main->StartupAborted()) return;
  RngCreated = false;
  // The default position comes first so that a stored one, read next, can override it.
  PlaceBesideMainWindow(*this);
  if (main && main->AutoSetup()) ReadStp(*main->AutoSetup());
  lbHowOnOff->setVisible(false);
  lbMethod->setVisible(false);
  // Matches bApplyClick, which does not send the motor period in the device build.
  edMotPeri->setEnabled(!IsDeviceBuild());
  // The device build starts with the dialog hidden whatever its stored
  // "Visible" says (its menu command is hidden there).
  if (IsDeviceBuild()) hide();
}

void TMstpForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. Reloading then would wipe edits in progress.
  if (!e->spontaneous()) FormShow();
}

void TMstpForm::FormShow() {
  SetHint(lbMinTc, "For max. counting error 4 ppm");
  // The buttons must exist before PrevezmiNapln ticks the current range, or the lookup by id finds
  // nothing to check.
  BuildRangeLists();
  PrevezmiNapln();
}

void TMstpForm::BuildRangeLists() {
  // Once built, the lists stay as they are until RngCreated is cleared, even if the offered ranges
  // change.
  if (RngCreated) return;
  M_.Ranges.Build(OfferedRanges(Session_.Rz, Session_.Link().DeviceInfoRead()));
  for (auto [box, buttons] : {std::pair{rgOnRngBox, rgOnRng}, std::pair{rgOfsRngBox, rgOfsRng}}) {
    // buttons() returns a copy of the list, and a deleted button leaves its group by itself, so
    // deleting inside the loop is fine.
    for (QAbstractButton* b : buttons->buttons()) delete b;
    const auto& items = M_.Ranges.Items();
    for (size_t i = 0; i < items.size(); ++i) {
      auto* r = new QRadioButton(ToQ(items[i]), box);
      // The id is the item's index in M_.Ranges, the same number V_ holds. With V_.OnRngItem at 2,
      // the third button is checked.
      buttons->addButton(r, static_cast<int>(i));
      box->layout()->addWidget(r);
    }
  }
  RngCreated = true;
}

// Discards whatever the form holds and starts again from the session. The limits and build kind
// are set in M_ before Take so that they are in place when it runs.
void TMstpForm::PrevezmiNapln() {
  const TRzWin& rz = Session_.Rz;
  M_.FmaxSmpl = rz.FixPar.FmaxSmpl;
  M_.MinTcUs = rz.GetTcountMinRecommended_us();
  M_.DeviceBuild = IsDeviceBuild();
  M_.Take(rz.MstpCW, rz.VarPar, rz.MotRefreshMs, V_);
  ViewToControls();
}

// Shows the model's own values without rereading the session, which lets new defaults appear
// before they are sent.
void TMstpForm::FillControls() {
  M_.Fill(V_);
  ViewToControls();
}

void TMstpForm::ViewToControls() {
  filling_ = true;
  lbMinTc->setText(ToQ(V_.MinTc));
  edOnPeri->setText(ToQ(V_.OnPeri));
  edOfsPeri->setText(ToQ(V_.OfsPeri));
  edFperi->setText(ToQ(V_.Fperi));
  edTperi->setText(ToQ(V_.Tperi));
  edTxPeri->setText(ToQ(V_.TxPeri));
  cbRzData->setChecked(V_.Mask[0]);
  cbRzTime->setChecked(V_.Mask[1]);
  cbMotTime->setChecked(V_.Mask[2]);
  cbSwap->setChecked(V_.Mask[3]);
  gbMask->setTitle(ToQ(V_.MaskCaption));
  // button() returns null when no button has this id; the earlier selection then stays.
  if (QAbstractButton* b = rgOnRng->button(V_.OnRngItem)) b->setChecked(true);
  if (QAbstractButton* b = rgOfsRng->button(V_.OfsRngItem)) b->setChecked(true);
  cbEqual->setChecked(V_.Equal);
  // Limits only the index used for the name; the value in M_.Mstp is left as it is.
  const int how = ClampInt(0, M_.Mstp.AkoOnOff, 2);
  lbHowOnOff->setText(kOnOffNames[how]);
  rgOfsRngBox->setEnabled(V_.OfsRngEnabled);
  cbCntOn->setChecked(V_.CntOn);
  edVrpt->setText(ToQ(V_.Vrpt));
  edTrpt->setText(ToQ(V_.Trpt));
  edTcount->setText(ToQ(V_.Tcount));
  edFsampl->setText(ToQ(V_.Fsampl));
  edMotPeri->setText(ToQ(V_.MotPeri));
  lbSmplStep->setText(ToQ(V_.SmplStep));
  lbSmplTime->setText(ToQ(V_.SmplTime));
  filling_ = false;
}

// Copies the raw text without checking or converting it; the numbers are worked out later by the
// model's Read methods.
void TMstpForm::ControlsToView() {
  V_.OnPeri = FromQ(edOnPeri->text());
  V_.OfsPeri = FromQ(edOfsPeri->text());
  V_.Fperi = FromQ(edFperi->text());
  V_.Tperi = FromQ(edTperi->text());
  V_.TxPeri = FromQ(edTxPeri->text());
  V_.Tcount = FromQ(edTcount->text());
  V_.Trpt = FromQ(edTrpt->text());
  V_.Fsampl = FromQ(edFsampl->text());
  V_.Vrpt = FromQ(edVrpt->text());
  V_.MotPeri = FromQ(edMotPeri->text());
  // checkedId() is -1 when nothing is selected, for instance before the buttons are built; that
  // becomes item 0.
  V_.OnRngItem = rgOnRng->checkedId() < 0 ? 0 : rgOnRng->checkedId();
  V_.OfsRngItem = rgOfsRng->checkedId() < 0 ? 0 : rgOfsRng->checkedId();
  V_.Equal = cbEqual->isChecked();
  V_.CntOn = cbCntOn->isChecked();
  // The order must match the Mask indexes in ViewToControls, or ticks would move to other events.
  V_.Mask = {cbRzData->isChecked(), cbRzTime->isChecked(), cbMotTime->isChecked(),
             cbSwap->isChecked()};
}

// Updates only the group title. True builds the mask from the ticks, false takes the one in M_;
// neither changes M_.Mstp.TxMask, which waits for Apply.
void TMstpForm::ShowMask(bool FromBoxes) {
  ControlsToView();
  const uint8_t mask = FromBoxes ? MaskFromBoxes(V_.Mask) : M_.Mstp.TxMask;
  gbMask->setTitle(ToQ(MstpMaskCaption(mask)));
}

// Serves both typing in the offset period and clicking the Equal box, since ReadOffsetPeriod works
// from the whole view.
void TMstpForm::cbEqualClick() {
  if (filling_) return;
  ControlsToView();
  M_.ReadOffsetPeriod(V_);
  const int pos = edOfsPeri->cursorPosition();
  edOfsPeri->setText(ToQ(V_.OfsPeri));
  // setText moves the cursor to the end, so it is put back, limited to the new length. With the
  // cursor at 4 and a new text of 2 characters, it lands at 2.
  edOfsPeri->setCursorPosition(std::min(pos, static_cast<int>(V_.OfsPeri.size())));
  rgOfsRngBox->setEnabled(V_.OfsRngEnabled);
}

void TMstpForm::edVrptChange() {
  if (filling_) return;
  lbSmplTime->setText(kSmplTimeIdle);
  lbSmplStep->setText(kSmplStepIdle);
}

// Recomputes step and time without sending anything. The two edits are rewritten as well, to show
// the text ReadSampling left in V_.
void TMstpForm::lbSmplTimeClick() {
  ControlsToView();
  M_.ReadSampling(V_);
  filling_ = true;
  edVrpt->setText(ToQ(V_.Vrpt));
  edFsampl->setText(ToQ(V_.Fsampl));
  lbSmplStep->setText(ToQ(V_.SmplStep));
  lbSmplTime->setText(ToQ(V_.SmplTime));
  filling_ = false;
}

bool TMstpForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    if (o == lbSmplStep || o == lbSmplTime) {
      lbSmplTimeClick();
      return true;
    }
    if (o == lbHowOnOff) {
      // The choice goes straight into M_.Mstp because ControlsToView does not carry it. The name
      // lookup below has no clamp and relies on the result staying within 0 to 2.
      M_.Mstp.AkoOnOff = static_cast<uint8_t>(CycleIndex(M_.Mstp.AkoOnOff, 0, 2, '+'));
      lbHowOnOff->setText(kOnOffNames[M_.Mstp.AkoOnOff]);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void TMstpForm::keyPressEvent(QKeyEvent* e) {
  // Enter applies; Escape does not throw the edits away.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    bApplyClick();
    return;
  }
  if (e->key() == Qt::Key_Escape) return;
  QWidget::keyPressEvent(e);
}

// Each command is tried even if an earlier one failed, and its result goes into a fixed slot of
// mok. ApplyReport receives the slots by position, so the order here must stay in step with it.
void TMstpForm::bApplyClick() {
  ControlsToView();
  M_.ReadView(V_);
  TUnitLink& link = Session_.Link();
  constexpr TCmdResult ok = TCmdResult::Ok;
  TMultiOk mok{};
  mok[0] = link.SendTxTiming(4, M_.Mstp, false) == ok;
  mok[1] = link.ReadHro() == ok;
  mok[2] = link.SendAveraging(M_.VPar.Vrpt, M_.VPar.Trpt, false) == ok;
  mok[3] = link.SendFrequencyParam(kCodeFreqSampl, M_.VPar.FsamplCw, false) == ok;
  mok[4] = link.SendCounterSetup(M_.VPar.TcountCw, M_.VPar.IsCntOn != 0, false) == ok;
  // In the device build the || stops before the send, so the motor period is not transmitted and
  // its slot counts as success.
  mok[5] = IsDeviceBuild() || link.SendMotRefreshMs(M_.MotPer) == ok;
  if (IsDeviceBuild()) {
    const std::string report = TMstpModel::ApplyReport(mok, Session_.Rz.IdFail);
    // An empty report means success and gives a brief note; otherwise the text is shown as an
    // error. Other builds show no message here.
    if (report.empty())
      ShowTimedMessage(kMeasSetupOkNote, 1000);
    else
      MessageBoxText(report, "", MsgKind::Error, mbOK);
  }
  // Runs whatever the outcome, so the form ends up showing the session's values rather than the
  // typed text.
  PrevezmiNapln();
}

// Changes only the model and the form; nothing reaches the unit until Apply. Answering no leaves
// everything untouched.
void TMstpForm::bDefaultsClick() {
  if (!AskYesNo("Set all to recommended defaults")) return;
  M_.Defaults();
  FillControls();
}

// The form is hidden, not destroyed, and can be shown again. Edits not applied are lost then,
// because showing it reloads from the session.
void TMstpForm::bCloseClick() { hide(); }

void TMstpForm::bHelpClick() { ShowMessage("Info: Help cancelled"); }

// Only the window placement is stored here; the measurement values come from the session.
void TMstpForm::WriteStp(IniFile& Ini) { WriteWindowPlace(*this, Ini, kSection, true); }

void TMstpForm::ReadStp(IniFile& Ini) {
  ReadWindowPlace(*this, Ini, kSection, true);
}
