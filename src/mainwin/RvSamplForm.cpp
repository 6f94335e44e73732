/*
 * Edits the sampling records of the main program through three layers: the caller's records, a
 * model with working copies, and a view of texts and flags bound to the controls. AssignPointers
 * must come before the dialog is shown, because FormShow copies the records through those pointers
 * into the model and fills the view and controls. Refresh and Apply go the other way, from
 * controls to view to model, and then fill the page again with what the model made of the input.
 * Only Apply writes the model's records back to the caller. The page constants double as tab
 * indexes, so tab order and TSamplPage must agree.
 */
#include "mainwin/RvSamplForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "mainwin/DialogHelpers.h"
#include "platform/AsciiText.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"

namespace {

constexpr const char* kSection = "RvSamplForm";
constexpr int kHelpSampling = 107;

// The bindings of the controls to the fields of the view.
struct TLabelField {
  // The field is a pointer to member, so a row names a field without a view object; V_.*field then
  // reaches it in the form's view.
  QLabel* label;
  std::string TRvSamplView::*field;
};
struct TBoxField {
  QCheckBox* box;
  bool TRvSamplView::*field;
};
struct TComboField {
  QComboBox* combo;
  int32_t TRvSamplView::*field;
};

// One page: rows of caption, edit and unit.
class TPageGrid {
 public:
  // row_ is the row being filled. Edit places the caption and edit but does not advance it; Unit,
  // UnitList or Next ends the row. Two Edit calls without one of these between them would share
  // the same cells.
  explicit TPageGrid(QWidget* page) : page_(page), g_(new QGridLayout(page)) {}
  // With shown set, the edit is an output: read-only, skipped by the keyboard focus and coloured
  // like the window.
  QLineEdit* Edit(const char* caption, const char* name, bool shown = false) {
    auto* e = new QLineEdit(page_);
    e->setObjectName(name);
    e->setFixedWidth(80);
    e->setReadOnly(shown);
    if (shown) {
      e->setFocusPolicy(Qt::NoFocus);
      e->setStyleSheet("QLineEdit { background: palette(window); }");
    }
    g_->addWidget(new QLabel(ToQ(caption), page_), row_, 0);
    g_->addWidget(e, row_, 1);
    return e;
  }
  // The unit after the edit of the last row.
  QLabel* Unit(const char* text = "") {
    auto* l = new QLabel(ToQ(text), page_);
    g_->addWidget(l, row_++, 2);
    return l;
  }
  QComboBox* UnitList(const char* name) {
    auto* c = new QComboBox(page_);
    c->setObjectName(name);
    c->addItems({"us", "ms", "s"});
    g_->addWidget(c, row_++, 2);
    return c;
  }
  void Next() { ++row_; }
  QCheckBox* Box(const char* caption, const char* name) {
    auto* c = new QCheckBox(ToQ(caption), page_);
    c->setObjectName(name);
    g_->addWidget(c, row_++, 0, 1, 3);
    return c;
  }
  QPushButton* Defaults() {
    auto* b = new QPushButton("Defaults", page_);
    // Push buttons in a dialog are auto-default unless told otherwise. Without this, Enter could
    // trigger the defaults question instead of Apply.
    b->setAutoDefault(false);
    // An empty row takes the spare height and pushes the button to the bottom of the page, so
    // pages with few rows still have it at the lower edge.
    g_->setRowStretch(row_++, 1);
    g_->addWidget(b, row_++, 2);
    return b;
  }
  QGridLayout* Grid() { return g_; }

 private:
  QWidget* page_;
  QGridLayout* g_;
  int row_ = 0;
};

}  // namespace

TRvSamplForm::TRvSamplForm(QWidget* parent)
    : TSetupDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("RvSamplForm");
  setWindowTitle("Ruvex Sampling Setup (Ctrl+Q)");
  CreateControls();
  // Runs after CreateControls because the tabs must exist before one can be selected.
  pcSettings->setCurrentIndex(spCW);
}

TRvSamplForm::~TRvSamplForm() = default;

// The tabs must be added in the order CW, rectified, pulsed: their indexes 0, 1 and 2 are cast to
// TSamplPage and also select the question in bDefaultsClick.
void TRvSamplForm::CreateControls() {
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  pcSettings = new QTabWidget(this);
  pcSettings->setObjectName("pcSettings");
  top->addWidget(pcSettings);

  tsCW = new QWidget;
  TPageGrid cw(tsCW);
  edNsCW = cw.Edit("Sample Count", "edNsCW");
  cw.Next();
  edFsCW = cw.Edit("Sampling Rate", "edFsCW");
  cw.Unit("Hz");
  edTcntCW = cw.Edit("Count Time", "edTcntCW");
  cw.Unit("us");
  edTsCW = cw.Edit("Sampling Time", "edTsCW", true);
  lbTsCWUnit = cw.Unit();
  edTstepCW = cw.Edit("Sampling Step", "edTstepCW", true);
  lbTstepCWUnit = cw.Unit();
  lbTsTooLong = new QLabel("Sampling Time is very long!", tsCW);
  lbTsTooLong->setObjectName("lbTsTooLong");
  lbTsTooLong->setStyleSheet("color: red");
  // The row is fixed by hand: the five edits above fill rows 0 to 4, so the warning goes to row 5
  // and the Next below steps past it. A row added above must move this number too.
  cw.Grid()->addWidget(lbTsTooLong, 5, 0, 1, 3);
  cw.Next();
  QPushButton* bDfltCW = cw.Defaults();
  pcSettings->addTab(tsCW, "CW");

  tsRect = new QWidget;
  TPageGrid re(tsRect);
  edFripple = re.Edit("Ripple Freq", "edFripple");
  re.Unit("Hz");
  edNripples = re.Edit("Ripple Periods", "edNripples");
  re.Next();
  edNsRect = re.Edit("Sample Count", "edNsRect");
  re.Next();
  edAccLvlRect = re.Edit("Accept Level", "edAccLvlRect");
  re.Unit("%");
  edTcntRect = re.Edit("Count Time", "edTcntRect");
  re.Unit("us");
  cbSendSmplRect = re.Box("Send Samples", "cbSendSmplRect");
  edTsRect = re.Edit("Sampling Time", "edTsRect", true);
  lbTsRectUnit = re.Unit();
  edFsRect = re.Edit("Sampling Rate", "edFsRect", true);
  re.Unit("Hz");
  edTstepRect = re.Edit("Sampling Step", "edTstepRect", true);
  lbTstepRectUnit = re.Unit();
  QPushButton* bDfltRect = re.Defaults();
  pcSettings->addTab(tsRect, "Rectified");

  tsPuls = new QWidget;
  TPageGrid pu(tsPuls);
  edTsPuls = pu.Edit("Sampling Time", "edTsPuls");
  cobTsUnitPuls = pu.UnitList("cobTsUnitPuls");
  edNsPuls = pu.Edit("Sample Count", "edNsPuls");
  pu.Next();
  edTmaxPuls = pu.Edit("Max Period", "edTmaxPuls");
  cobTmaxPulsUnit = pu.UnitList("cobTmaxPulsUnit");
  edAccLvlPuls = pu.Edit("Accept Level", "edAccLvlPuls");
  pu.Unit("%");
  edTcntPuls = pu.Edit("Count Time", "edTcntPuls");
  pu.Unit("us");
  cbSendSmplPuls = pu.Box("Send Samples", "cbSendSmplPuls");
  edFsPuls = pu.Edit("Sampling Rate", "edFsPuls", true);
  pu.Unit("Hz");
  edTstepPuls = pu.Edit("Sampling Step", "edTstepPuls", true);
  lbTstepPulsUnit = pu.Unit();
  QPushButton* bDfltPuls = pu.Defaults();
  pcSettings->addTab(tsPuls, "Pulsed");

  // The trigger controls of the sampled kinds and the counter.
  auto* shared = new QGridLayout;
  // The caption goes in column col and the edit in col + 1, so the two calls with 0 and 2 fill
  // columns 0 to 3 of row 0.
  auto sharedEdit = [&](const char* caption, const char* name, const char* hint, int col) {
    auto* l = new QLabel(ToQ(caption), this);
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setFixedWidth(64);
    SetHint(l, hint);
    SetHint(e, hint);
    shared->addWidget(l, 0, col);
    shared->addWidget(e, 0, col + 1);
    return e;
  };
  edTrgLvl = sharedEdit("Trig Level", "edTrgLvl", "Triggering level (%)|", 0);
  edPreTrig = sharedEdit("Pre-Trig", "edPreTrig", "Number of pre-trigger points to display|", 2);
  // Each box spans two columns of row 1, which is why the callers pass 0, 2 and 4.
  auto sharedBox = [&](const char* caption, const char* name, const char* hint, int col) {
    auto* c = new QCheckBox(ToQ(caption), this);
    c->setObjectName(name);
    SetHint(c, hint);
    shared->addWidget(c, 1, col, 1, 2);
    return c;
  };
  cbFreeRun = sharedBox("Free Run", "cbFreeRun", "Measure without triggering|", 0);
  cbCounterOn =
      sharedBox("Counter ON", "cbCounterOn", "Enable/disable Ruvex internal frequency counter|", 2);
  cbOneShot = sharedBox("Single-Shot", "cbOneShot",
                        "Individual samples sent once, then Ruvex is stopped|", 4);
  top->addLayout(shared);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption) {
    auto* b = DialogButton(this, name, caption);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* bApply = button("bApply", "&Apply");
  QPushButton* bCancel = button("bCancel", "&Cancel");
  QPushButton* bRefresh = button("bRefresh", "&Refresh");
  QPushButton* bHelp = button("bHelp", "&Help");
  // Enter in an edit applies the setup and closes the dialog.
  bApply->setDefault(true);
  top->addLayout(buttons);

  bDfltCW->setObjectName("bDfltCW");
  bDfltRect->setObjectName("bDfltRect");
  bDfltPuls->setObjectName("bDfltPuls");
  connect(bDfltCW, &QPushButton::clicked, this, [this] { bDefaultsClick(spCW); });
  connect(bDfltRect, &QPushButton::clicked, this, [this] { bDefaultsClick(spRectified); });
  connect(bDfltPuls, &QPushButton::clicked, this, [this] { bDefaultsClick(spPulsed); });
  connect(bApply, &QPushButton::clicked, this, [this] { bApplyClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bRefresh, &QPushButton::clicked, this, [this] { bRefreshClick(); });
  connect(bHelp, &QPushButton::clicked, this, [this] { bHelpClick(); });
  // Connected last on purpose of order: adding the first tab already emits currentChanged, and
  // pcSettingsChange uses the trigger controls, which are still null at that point.
  connect(pcSettings, &QTabWidget::currentChanged, this, [this] { pcSettingsChange(); });
}

// Only the pointers are kept. The records stay the caller's and must live for as long as the
// dialog can be shown or applied. A null pointer is allowed; its record is then neither read nor
// written.
void TRvSamplForm::AssignPointers(TFixPar* fpar, TVarPar* vpar, TRectif* rect, TPulsed* puls,
                                  int* pretrg, QAction* one_shot, uint8_t* trg_meth,
                                  bool* opt_puls) {
  fPFix = fpar;
  fPVar = vpar;
  fPRect = rect;
  fPPuls = puls;
  fPPretrg = pretrg;
  fOneShotBtn = one_shot;
  fPTrgMethod = trg_meth;
  fPOptPuls = opt_puls;
}

// Starts from default records and overwrites those for which a pointer was given, so each show
// drops edits that were not applied and takes the caller's present values.
void TRvSamplForm::FormShow() {
  TSamplRecords r;
  if (fPFix) r.FmaxSmpl = fPFix->FmaxSmpl;
  if (fPVar) r.Var = *fPVar;
  if (fPRect) r.Rect = *fPRect;
  if (fPPuls) r.Puls = *fPPuls;
  if (fPPretrg) r.PreTrg = *fPPretrg;
  if (fOneShotBtn) r.OneShot = fOneShotBtn->isChecked();
  if (fPTrgMethod) r.TrgMethod = *fPTrgMethod;
  if (fPOptPuls) r.OptPuls = *fPOptPuls;
  M_.Take(r, V_);
  pcSettings->setTabVisible(spPulsed, r.OptPuls);
  // The stored waveform is held to the range 0 to 2 before it selects a tab. A stored pulsed
  // waveform without the pulsed option falls back to the CW page, since its tab has just been
  // hidden.
  int page = ClampInt(0, r.Var.Waveform, 2);
  if (page == spPulsed && !r.OptPuls) page = spCW;
  // Signals are blocked so that the page handler does not run before the controls are filled. The
  // explicit call at the end replaces it, and is also needed when the index does not change.
  pcSettings->blockSignals(true);
  pcSettings->setCurrentIndex(page);
  pcSettings->blockSignals(false);
  ViewToControls();
  pcSettingsChange();
}

// currentIndex gives -1 for a tab widget without pages; the clamp turns that into the CW page
// instead of an invalid enum value.
TSamplPage TRvSamplForm::CurrentPage() const {
  return static_cast<TSamplPage>(ClampInt(0, pcSettings->currentIndex(), 2));
}

// Trigger level, pre-trigger, free run and single-shot apply to the sampled pages only. The
// counter box is left out of the list because it stays usable on the CW page too.
void TRvSamplForm::pcSettingsChange() {
  const bool sampled = CurrentPage() != spCW;
  for (QWidget* w : std::initializer_list<QWidget*>{edTrgLvl, edPreTrig, cbFreeRun, cbOneShot})
    w->setEnabled(sampled);
  // An empty style sheet takes the yellow away again when the CW page is chosen.
  for (QLineEdit* e : {edTrgLvl, edPreTrig})
    e->setStyleSheet(sampled ? "QLineEdit { background: yellow; color: black; }" : "");
}

// The order carries the data round: all controls go into the view, the current page goes from the
// view into the model, and the model fills that page again, so corrected and calculated values
// reach the screen. ReadPage and FillPage are given the current page only.
void TRvSamplForm::RefreshPage() {
  ControlsToView();
  M_.ReadPage(CurrentPage(), V_);
  M_.FillPage(CurrentPage(), V_);
  ViewToControls();
  // Asked for after the controls are refilled, so the corrected values are already on screen when
  // the message appears.
  const std::string box = M_.TakeErrorBox();
  if (!box.empty()) MessageBoxText(box, "", MsgKind::Error, mbOK);
}

void TRvSamplForm::bRefreshClick() { RefreshPage(); }

// Inputs are read and corrected first. A correction brings up the error box but does not stop the
// apply: the corrected values are written and the dialog closes with mrOk. The fixed parameters
// and the pulsed option are inputs only and are not written back.
void TRvSamplForm::bApplyClick() {
  RefreshPage();
  const TSamplRecords& r = M_.My;
  if (fPVar) *fPVar = r.Var;
  if (fPRect) *fPRect = r.Rect;
  if (fPPuls) *fPPuls = r.Puls;
  if (fPPretrg) *fPPretrg = r.PreTrg;
  if (fOneShotBtn) fOneShotBtn->setChecked(r.OneShot);
  if (fPTrgMethod) *fPTrgMethod = r.TrgMethod;
  done(mrOk);
}

void TRvSamplForm::bDefaultsClick(TSamplPage Page) {
  static constexpr const char* kQuestions[] = {"Set CW sampling to defaults",
                                               "Set Rectified sampling to defaults",
                                               "Set Pulsed sampling to defaults"};
  // Answering no leaves model, view and controls as they are. After yes, the caller's records
  // still keep their values until Apply.
  if (!AskYesNo(kQuestions[Page])) return;
  M_.Defaults(Page);
  M_.FillPage(Page, V_);
  ViewToControls();
}

void TRvSamplForm::bHelpClick() { ShowHelpContext(kHelpSampling, true); }

void TRvSamplForm::WriteStp(IniFile& Ini) {
  // Section names are compared without regard to ASCII case, so a section spelled "RVSAMPLFORM" is
  // removed as well and no old keys stay beside the newly written place.
  for (const std::string& name : Ini.ReadSections())
    if (SameTextAscii(name, kSection)) Ini.EraseSection(name);
  WriteWindowPlace(*this, Ini, kSection, false);
}

void TRvSamplForm::ReadStp(IniFile& Ini) { ReadWindowPlace(*this, Ini, kSection, false); }

// ---- controls and view ----------------------------------------------------------------

std::vector<std::pair<QLineEdit*, std::string TRvSamplView::*>> TRvSamplForm::EditBindings() const {
  using V = TRvSamplView;
  // One table serves both directions, so a new edit needs a single row here to be filled and read.
  // The rows hold the control pointers of the moment and are therefore valid only after
  // CreateControls. The read-only edits are listed too, so their shown text returns to the view
  // unchanged.
  return {{edNsCW, &V::NsCW},
          {edFsCW, &V::FsCW},
          {edTcntCW, &V::TcntCW},
          {edTsCW, &V::TsCW},
          {edTstepCW, &V::TstepCW},
          {edFripple, &V::Fripple},
          {edNripples, &V::Nripples},
          {edNsRect, &V::NsRect},
          {edAccLvlRect, &V::AccLvlRect},
          {edTcntRect, &V::TcntRect},
          {edTsRect, &V::TsRect},
          {edFsRect, &V::FsRect},
          {edTstepRect, &V::TstepRect},
          {edTsPuls, &V::TsPuls},
          {edNsPuls, &V::NsPuls},
          {edTmaxPuls, &V::TmaxPuls},
          {edAccLvlPuls, &V::AccLvlPuls},
          {edTcntPuls, &V::TcntPuls},
          {edFsPuls, &V::FsPuls},
          {edTstepPuls, &V::TstepPuls},
          {edTrgLvl, &V::TrgLvl},
          {edPreTrig, &V::PreTrig}};
}

void TRvSamplForm::ViewToControls() {
  for (const auto& [edit, field] : EditBindings()) edit->setText(ToQ(V_.*field));
  // The unit labels are outputs of the model; ControlsToView does not read them back.
  for (const TLabelField& f : {TLabelField{lbTsCWUnit, &TRvSamplView::TsCWUnit},
                               TLabelField{lbTstepCWUnit, &TRvSamplView::TstepCWUnit},
                               TLabelField{lbTsRectUnit, &TRvSamplView::TsRectUnit},
                               TLabelField{lbTstepRectUnit, &TRvSamplView::TstepRectUnit},
                               TLabelField{lbTstepPulsUnit, &TRvSamplView::TstepPulsUnit}})
    f.label->setText(ToQ(V_.*f.field));
  for (const TBoxField& f : {TBoxField{cbSendSmplRect, &TRvSamplView::SendSmplRect},
                             TBoxField{cbSendSmplPuls, &TRvSamplView::SendSmplPuls},
                             TBoxField{cbFreeRun, &TRvSamplView::FreeRun},
                             TBoxField{cbCounterOn, &TRvSamplView::CounterOn},
                             TBoxField{cbOneShot, &TRvSamplView::OneShot}})
    f.box->setChecked(V_.*f.field);
  // The index stands for the list order set in UnitList: 0 is us, 1 is ms, 2 is s. Clamping keeps
  // a value outside that range from leaving the box without a selection.
  for (const TComboField& f : {TComboField{cobTsUnitPuls, &TRvSamplView::TsPulsUnit},
                               TComboField{cobTmaxPulsUnit, &TRvSamplView::TmaxPulsUnit}})
    f.combo->setCurrentIndex(ClampInt(0, V_.*f.field, 2));
  lbTsTooLong->setVisible(V_.TsTooLong);
}

// Takes all pages, not just the visible one, so text typed on another page is still in the view
// when ViewToControls next writes the controls.
void TRvSamplForm::ControlsToView() {
  for (const auto& [edit, field] : EditBindings()) V_.*field = FromQ(edit->text());
  V_.SendSmplRect = cbSendSmplRect->isChecked();
  V_.SendSmplPuls = cbSendSmplPuls->isChecked();
  V_.FreeRun = cbFreeRun->isChecked();
  V_.CounterOn = cbCounterOn->isChecked();
  V_.OneShot = cbOneShot->isChecked();
  V_.TsPulsUnit = cobTsUnitPuls->currentIndex();
  V_.TmaxPulsUnit = cobTmaxPulsUnit->currentIndex();
}
