/*
 * Turns what the user enters in the model window into the state of the simulated unit, and back.
 * The constructor builds the controls, ties the window to the model and then runs FormCreate,
 * which lays defaults, the saved setup section and a first bApplyClick over one another in that
 * order. Later changes mostly wait in the controls until bApplyClick reads them into Model and Sim
 * and FillEdits shows what was accepted, while the error boxes, the spiral box and leaving the
 * magnitude or phase edit act on Sim at once. Saving and loading share one key list, and the tuner
 * description is read separately, from the automatic setup file.
 */
#include "tuner/RvMdlFrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "device/CommandLayer.h"
#include "forms/Forms.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerMemFile.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "platform/WindowPlacement.h"
#include "shared/Complex.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"
#include "tuner/RzTuStpFrm.h"
#include "tuner/TnsReader.h"
#include "tuner/TunerKeys.h"
#include "tuner/TunerLinks.h"
#include "tuner/UpDown.h"

namespace {

constexpr const char* kSection = "Model";
constexpr int kHelpContext = 158;

std::string Text(const QLineEdit* e) { return FromQ(e->text()); }
void SetText(QLineEdit* e, const std::string& s) { e->setText(ToQ(s)); }

// A real from an edit: the value when it reads and lies in Lo..Hi, else Old.
double RealOr(const QLineEdit* e, double Lo, double Hi, double Old) {
  int32_t status = 0;
  return ReadRealCheckedStr(Text(e), 0, status, Hi, Lo, Old);
}
// The same, but a value outside Lo..Hi is limited to the range.
double RealLimited(const QLineEdit* e, double Lo, double Hi, double Old) {
  int32_t status = 0;
  return ReadRealCheckedStr(Text(e), 1, status, Hi, Lo, Old);
}
// An integer from an up-down's edit (the up-down's position when it does not
// read), limited to the up-down's range and written back.
int32_t IntFromUpDown(TUpDown* ud) {
  // Position is taken again after a failed read, so the result does not rest on what TryStrToInt
  // leaves in v. With the pause range 0..10000, a typed 20000 comes back as 10000 and a word
  // leaves the position as it was.
  int32_t v = ud->Position();
  if (!TryStrToInt(Text(ud->Associate()), v)) v = ud->Position();
  ud->SetPosition(v);
  return ud->Position();
}

std::string FreqText(double Hz) {
  // The frequency becomes a whole count of FreqResFactor steps, rounded to the nearest one. The
  // upper limit of 9.2e18 lies just under the largest int64_t (about 9.22e18), so the cast below
  // cannot overflow, and a negative frequency gives 0.
  const double count = std::nearbyint(ClampReal(0.0, Hz / FreqResFactor, 9.2e18));
  return FreqToTextUnit(static_cast<int64_t>(count), true);
}

QComboBox* StepBox(const std::vector<const char*>& items, QWidget* parent) {
  auto* cb = new QComboBox(parent);
  // Editable, so a step that is not in the list can be typed; the animation settings therefore
  // take the box's text, not its index.
  cb->setEditable(true);
  for (const char* s : items) cb->addItem(s);
  return cb;
}

}  // namespace

TRvMdl* RvMdl() { return Forms().As<TRvMdl>(TFormId::RvMdl); }

// ---- construction -------------------------------------------------------------------

TRvMdl::TRvMdl(TUnitSession& Session, QWidget* parent)
    : QDialog(parent),
      Model(Session.Image, Session.Tuner, Session.Rz),
      Sim(Model, Session.Rz),
      Session_(Session) {
  setObjectName("RvMdl");
  setWindowTitle("Ruvex Model");
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  // The main window is looked up at each call, so a setup file opened later is found too. This has
  // to be set before FormCreate, whose ReadStp may already call it.
  AutoSetupText = [] {
    IMainWindow* m = MainWindow();
    return m && m->AutoSetup() ? m->AutoSetup()->ToText() : std::string{};
  };
  // In its slot from the start: what its creation sets off (the rho chart's
  // watermark, the tuner setup window) already finds it.
  Forms().Set(TFormId::RvMdl, this);
  // The order matters: once ConnectModel has made this window the model's host, the model can ask
  // for the text of edFre, and FormCreate fills and reads the edits, so the controls must exist
  // before both.
  CreateControls();
  ConnectModel();
  FormCreate();
}

void TRvMdl::showEvent(QShowEvent* event) {
  // A window moved by hand before it is shown stays there.
  if (!placed_ && !testAttribute(Qt::WA_Moved)) {
    // Centring happens once. ReadStp sets placed_ before it shows the window, so a restored place
    // is not overwritten here.
    PlaceCentredOver(this, Forms().Get(TFormId::Form1));
    placed_ = true;
  }
  QDialog::showEvent(event);
}

TRvMdl::~TRvMdl() {
  // Done while Model and Sim are still alive, because the link holds a function that calls into
  // Sim. The registry slot is cleared only if it still holds this window, so another window
  // registered there meanwhile stays.
  DisconnectModel();
  if (Forms().Get(TFormId::RvMdl) == this) Forms().Set(TFormId::RvMdl, nullptr);
}

// The signals are connected at the very end, so the start values set along the way run no handler.
void TRvMdl::CreateControls() {
  auto* top = new QVBoxLayout(this);
  pcMdl = new QTabWidget(this);
  top->addWidget(pcMdl);

  // ---- DUT page ----
  tsDut = new QWidget;
  pcMdl->addTab(tsDut, "DUT");
  auto* dut = new QGridLayout(tsDut);

  rgRhoType = new QGroupBox("DUT type", tsDut);
  rgRhoTypeButtons = new QButtonGroup(this);
  auto* rgl = new QVBoxLayout(rgRhoType);
  const char* types[] = {"Defined", "Match", "Animated", "Chart"};
  for (int i = 0; i < 4; ++i) {
    auto* rb = new QRadioButton(types[i], rgRhoType);
    // The button ids 0..3 are the kDut constants, so DutType can return the checked id as it
    // stands. The captures above must keep that order.
    rgRhoTypeButtons->addButton(rb, i);
    rgl->addWidget(rb);
  }
  rgRhoTypeButtons->button(0)->setChecked(true);
  dut->addWidget(rgRhoType, 0, 0, 2, 1);

  gbDefined = new QGroupBox("Defined Reflection Coefficient", tsDut);
  auto* gdl = new QGridLayout(gbDefined);
  cbRfl = new QComboBox(gbDefined);
  cbRfl->addItems({"Mag", "dB", "VSWR"});
  edMag = new QLineEdit(gbDefined);
  edPha = new QLineEdit(gbDefined);
  udPha = new TUpDown(edPha, -180, 180, gbDefined);
  gdl->addWidget(cbRfl, 0, 0);
  gdl->addWidget(edMag, 0, 1, 1, 2);
  gdl->addWidget(new QLabel("Phase [deg]", gbDefined), 1, 0);
  gdl->addWidget(edPha, 1, 1);
  gdl->addWidget(udPha, 1, 2);
  dut->addWidget(gbDefined, 0, 1);

  auto* vals = new QGridLayout;
  auto addRow = [&](int row, const char* caption, QLineEdit*& ed) {
    ed = new QLineEdit(tsDut);
    vals->addWidget(new QLabel(caption, tsDut), row, 0);
    vals->addWidget(ed, row, 1);
  };
  addRow(0, "Reflection uncertainty", edRUncert);
  addRow(1, "Power [kW]", edPow);
  addRow(2, "Power uncertainty [%]", edPUncert);
  addRow(3, "Frequency", edFre);
  addRow(4, "Frequency uncertainty [%]", edFUncert);
  addRow(5, "Temperature [C]", edTemp);
  addRow(6, "Temperature uncertainty [C]", edTUncert);
  dut->addLayout(vals, 1, 1);

  auto* gbErr = new QGroupBox("Error bits", tsDut);
  auto* gel = new QVBoxLayout(gbErr);
  cblErrors = new QListWidget(gbErr);
  // Row 0 stands for the value 2 in ErrByte and row 1 for 16; ErrorBoxesFromErrByte and
  // cblErrorsClickCheck count on this order.
  for (const char* s : {"Bit 1: Overflow (2)", "Bit 4: Low Signal (16)"}) {
    auto* it = new QListWidgetItem(s, cblErrors);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    // A list item draws its check box only once it has a check state, so the state is set even
    // though it is "unchecked".
    it->setCheckState(Qt::Unchecked);
  }
  cblErrors->setMaximumHeight(48);
  gel->addWidget(cblErrors);
  dut->addWidget(gbErr, 2, 0, 1, 2);

  // ---- Animation page ----
  tsAnim = new QWidget;
  pcMdl->addTab(tsAnim, "Animation");
  auto* an = new QGridLayout(tsAnim);
  const char* heads[] = {"", "Centre", "Start", "Stop", "Step", ""};
  for (int c = 0; c < 6; ++c) an->addWidget(new QLabel(heads[c], tsAnim), 0, c);
  // Makes an edit with its up-down and stores both in the members passed by reference. The up-down
  // holds whole numbers within lo..hi, and edMagCExit later finds it through its associated edit.
  auto pair = [&](int row, int col, QLineEdit*& ed, TUpDown*& ud, int lo, int hi) {
    ed = new QLineEdit(tsAnim);
    ud = new TUpDown(ed, lo, hi, tsAnim);
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    h->addWidget(ed);
    h->addWidget(ud);
    an->addLayout(h, row, col);
  };
  an->addWidget(new QLabel("Magnitude [%]", tsAnim), 1, 0);
  pair(1, 1, edMagC, udMagC, 0, 100);
  pair(1, 2, edMag1, udMag1, 0, 100);
  pair(1, 3, edMag2, udMag2, 0, 100);
  cbMagStep = StepBox({"0.1", "0.2", "0.5", "1", "2", "5"}, tsAnim);
  an->addWidget(cbMagStep, 1, 4);
  cbReverseMag = new QCheckBox("R", tsAnim);
  an->addWidget(cbReverseMag, 1, 5);
  an->addWidget(new QLabel("Phase [deg]", tsAnim), 2, 0);
  pair(2, 1, edPhaC, udPhaC, -360, 360);
  pair(2, 2, edPha1, udPha1, -360, 360);
  pair(2, 3, edPha2, udPha2, -360, 360);
  cbPhaStep = StepBox({"0.5", "1", "2", "5", "10", "15", "30", "45", "90"}, tsAnim);
  an->addWidget(cbPhaStep, 2, 4);
  cbReversePha = new QCheckBox("R", tsAnim);
  an->addWidget(cbReversePha, 2, 5);
  cbNoSpiral = new QCheckBox("Do not spiral", tsAnim);
  an->addWidget(cbNoSpiral, 3, 0, 1, 3);
  an->addWidget(new QLabel("Pause", tsAnim), 4, 0);
  pair(4, 1, edPause, udPause, 0, 10000);
  an->addWidget(new QLabel("Meas/Posit", tsAnim), 5, 0);
  pair(5, 1, edDwell, udDwell, 1, 1000);
  an->setRowStretch(6, 1);
  udMag2->SetPosition(100);
  udPha2->SetPosition(360);

  // ---- File page (results-file playback is not offered in this build) ----
  tsFile = new QWidget;
  pcMdl->addTab(tsFile, "File");

  // ---- buttons ----
  auto* bl = new QHBoxLayout;
  bApply = new QPushButton("&Apply", this);
  bHelp = new QPushButton("&Help", this);
  bClose = new QPushButton("&Close", this);
  bl->addStretch(1);
  for (QPushButton* b : {bApply, bHelp, bClose}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in one of the
    // edits would then press one of them.
    b->setAutoDefault(false);
    bl->addWidget(b);
  }
  top->addLayout(bl);

  // ---- events ----
  connect(bApply, &QPushButton::clicked, this, [this] { bApplyClick(); });
  connect(bHelp, &QPushButton::clicked, this, [this] { bHelpClick(); });
  connect(bClose, &QPushButton::clicked, this, [this] { close(); });
  // idClicked comes from user clicks, not from setChecked, which is why SetDutType calls the
  // handler itself.
  connect(rgRhoTypeButtons, &QButtonGroup::idClicked, this, [this](int) { rgRhoTypeClick(); });
  connect(cbNoSpiral, &QCheckBox::clicked, this, [this] { cbNoSpiralClick(); });
  for (QLineEdit* e : {edMagC, edPhaC, edMag1, edMag2, edPha1, edPha2})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { edMagCExit(e); });
  connect(edMag, &QLineEdit::editingFinished, this, [this] { edMagExit(); });
  connect(edPha, &QLineEdit::editingFinished, this, [this] { edPhaExit(); });
  connect(edPhaC, &QLineEdit::textEdited, this, [this] { edPhaCChange(); });
  // itemChanged also fires when code changes a check state, so code that sets the boxes blocks the
  // list's signals first.
  connect(cblErrors, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* it) { cblErrorsClickCheck(cblErrors->row(it)); });
  // currentIndexChanged fires for changes made by code as well; FormCreate and StpKeys block it so
  // that edMag is not rewritten while they set the boxes.
  connect(cbRfl, &QComboBox::currentIndexChanged, this, [this] { cbRflChange(); });
  // A new step rewrites the magnitude edit, as a new format does.
  for (QComboBox* cb : {cbMagStep, cbPhaStep})
    connect(cb, &QComboBox::currentIndexChanged, this, [this] { cbRflChange(); });
}

void TRvMdl::ConnectModel() {
  Model.Host = this;
  // The function captures this window, so it must not outlive it; DisconnectModel takes it out
  // again.
  Session_.Link().SetSimMeasRecordSource(
      [this](int Avg, TMerObjekt& Mob) { Sim.GetMobBytes(Avg, Mob); });
  // Kept as a QPointer, which turns null if the events object is destroyed first; DisconnectModel
  // tests it before disconnecting.
  Events_ = &Session_.Events;
  TUnitEvents& events = *Events_;
  connect(&events, &TUnitEvents::TunerImageChanged, this, [this] { Model.TU_MdlDerivedData(); });
  // Every run of the measurement loop starts a sampled waveform's block
  // from its first sample.
  connect(&events, &TUnitEvents::SweepStarted, this, [this] { Sim.SetSmpl(true); });
}

void TRvMdl::DisconnectModel() {
  // Before the members go: nothing reaches the model from here on.
  if (Events_) disconnect(Events_, nullptr, this, nullptr);
  Model.Host = nullptr;
  // Session_ is used here from the destructor, so the session has to outlive the window.
  Session_.Link().SetSimMeasRecordSource(nullptr);
}

std::optional<complex> TRvMdl::UncertaintyTerm(double R, int32_t Avg) {
  return Sim.UncertaintyTerm(R, Avg);
}

// The device object's bilinear transform, in the direction asked for.
std::optional<complex> TRvMdl::BilinTransform(const complex& G, double f, bool InputToLoad) {
  const TBilinTransf& bt = Session_.Rz.BiTr();
  return InputToLoad ? bt.TransformInputToLoad(G, f) : bt.TransformLoadToInput(G, f);
}

std::optional<std::string> TRvMdl::GetFreqText() const { return Text(edFre); }

void TRvMdl::SetFreqText(const std::string& S) { SetText(edFre, S); }

void TRvMdl::FormCreate() {
  tsFile->setEnabled(false);
  pcMdl->setTabEnabled(pcMdl->indexOf(tsFile), false);
  // A value that is not above 0 means that the user has set no insertion limit; WriteStp then
  // writes no key for it.
  Model.UserMax_mm = -1;
  Model.MaxMag_mU = 1000;
  {
    // Unblocked, these index changes would run cbRflChange and put Sim's magnitude into edMag
    // before the default below has been read.
    const QSignalBlocker b1(cbMagStep), b2(cbPhaStep), b3(cbRfl);
    cbMagStep->setCurrentIndex(cbMagStep->findText("0.2"));
    cbPhaStep->setCurrentIndex(cbPhaStep->findText("1"));
    cbRfl->setCurrentIndex(kRflMag);
  }
  SetText(edMag, "0.2");
  udPha->SetPosition(33);
  Model.Runcert = 0;
  Model.f_Hz = 2.45e9;
  Sim.Funcert = 0;
  // Sim.Pow is in watts while the edit is in kW, so this default shows as 5.678.
  Sim.Pow = 5678;
  Sim.Puncert = 5;
  Sim.Temp = 25;
  Sim.Tuncert = 0;
  // FillEdits writes edMag from the magnitude in Sim, so the default text must be read into Sim
  // first or it would be lost.
  Sim.ReadDefinedMag(kRflMag, Text(edMag));
  FillEdits();
  udPause->SetPosition(udPause->Position());
  udDwell->SetPosition(udDwell->Position());
  if (IMainWindow* m = MainWindow(); m && m->AutoSetup()) ReadStp(*m->AutoSetup());
  // The setup key sets Sim.ErrByte directly and leaves the list alone, so the boxes are brought
  // into line here.
  ErrorBoxesFromErrByte();
  // bApplyClick reads magnitude and phase only for the "Defined" type, yet its FillEdits rewrites
  // both edits for each type. Reading them here first keeps the saved values when the saved type
  // is another one.
  Sim.ReadDefinedMag(cbRfl->currentIndex(), Text(edMag));
  ReadPhase();
  Sim.SimulRo = PolarDegToComplex(complex{Sim.Mg11, Sim.Faza});
  bApplyClick();
  Sim.smpl = 0;
  // A saved "Animated" type has turned to the Animation page while the keys were read; the window
  // still opens on the DUT page.
  pcMdl->setCurrentWidget(tsDut);
  Model.NTunBurst = 1;
  Data.clear();
}

// ---- edits ----------------------------------------------------------------------------

void TRvMdl::FillEdits() {
  // The way back from bApplyClick: an entry that was refused or limited is replaced on screen by
  // the value kept in Model or Sim.
  SetText(edMag, Sim.DefinedMagText(cbRfl->currentIndex()));
  SetText(edPha, IntToText(udPha->Position()));
  SetText(edRUncert, FloatToStrG(Model.Runcert));
  SetText(edPow, RealToStr(5, false, Sim.Pow / 1000.0));
  SetText(edPUncert, FloatToStrG(Sim.Puncert));
  SetText(edFre, FreqText(Model.f_Hz));
  SetText(edFUncert, FloatToStrG(Sim.Funcert));
  SetText(edTemp, FloatToStrG(Sim.Temp));
  SetText(edTUncert, FloatToStrG(Sim.Tuncert));
}

void TRvMdl::ReadPhase() {
  // Text that does not read keeps the old phase, and 200 is limited to 180. The up-down gets the
  // phase in whole degrees, so 33.4 sets it to 33.
  Sim.Faza = RealLimited(edPha, -180.0, 180.0, Sim.Faza);
  udPha->SetPosition(RoundLimited(Sim.Faza, 180));
}

void TRvMdl::ErrorBoxesFromErrByte() {
  const QSignalBlocker block(cblErrors);
  // A byte from the setup file may have both bits set, and 18 (2 + 16) ticks both boxes. Bits
  // without a box stay in ErrByte until the next tick rebuilds it.
  cblErrors->item(0)->setCheckState((Sim.ErrByte & 2) ? Qt::Checked : Qt::Unchecked);
  cblErrors->item(1)->setCheckState((Sim.ErrByte & 16) ? Qt::Checked : Qt::Unchecked);
}

TAnimSettings TRvMdl::AnimSettingsFromControls() const {
  TAnimSettings s;
  s.MagC = udMagC->Position();
  s.PhaC = udPhaC->Position();
  s.Mag1 = udMag1->Position();
  s.Mag2 = udMag2->Position();
  s.Pha1 = udPha1->Position();
  s.Pha2 = udPha2->Position();
  s.MagStepText = FromQ(cbMagStep->currentText());
  s.PhaStepText = FromQ(cbPhaStep->currentText());
  // The measurements per position travel both as the typed text and as the up-down's position.
  s.MeasPerPositText = Text(edDwell);
  s.MeasPerPositUpDown = udDwell->Position();
  s.NoSpiral = cbNoSpiral->isChecked();
  s.ReverseMag = cbReverseMag->isChecked();
  s.ReversePha = cbReversePha->isChecked();
  return s;
}

// Brings back the two steps and the measurements per position; the up-down positions of magnitude
// and phase and the check boxes are left as they are.
void TRvMdl::AnimSettingsToControls(const TAnimSettings& S) {
  const QSignalBlocker b1(cbMagStep), b2(cbPhaStep);
  cbMagStep->setEditText(ToQ(S.MagStepText));
  cbPhaStep->setEditText(ToQ(S.PhaStepText));
  int32_t n = udDwell->Position();
  // The up-down is moved before the edit is written, so the edit ends with the text from S
  // whatever the up-down has put there. Text that is no integer leaves the position alone.
  if (TryStrToInt(S.MeasPerPositText, n)) udDwell->SetPosition(n);
  SetText(edDwell, S.MeasPerPositText);
}

int TRvMdl::DutType() const {
  const int id = rgRhoTypeButtons->checkedId();
  // QButtonGroup reports -1 when no button is checked; that counts as "Defined".
  return id < 0 ? kDutDefined : id;
}

void TRvMdl::SetDutType(int Type) {
  // A number outside 0..3 goes to the nearest type: 7 selects "Chart" and -2 selects "Defined".
  if (QAbstractButton* b = rgRhoTypeButtons->button(ClampInt(0, Type, 3))) b->setChecked(true);
  rgRhoTypeClick();
}

// ---- handlers ---------------------------------------------------------------------------

void TRvMdl::bApplyClick() {
  // 1. The simulated measurement time.
  Sim.WaitCyclesCount = IntFromUpDown(udPause);
  // 2. - 3. The DUT.
  Sim.UseChart = false;
  // Both special modes are switched off before the type is looked at, so the cases below only need
  // to switch on their own.
  Sim.AnimRho.Active = false;
  switch (DutType()) {
    case kDutDefined:
      Sim.ReadDefinedMag(cbRfl->currentIndex(), Text(edMag));
      ReadPhase();
      // The pair holds magnitude and angle in degrees, not real and imaginary part: 0.2 at 33
      // degrees gives about 0.168 + j0.109.
      Sim.SimulRo = PolarDegToComplex(complex{Sim.Mg11, Sim.Faza});
      break;
    case kDutMatch:
      Sim.SimulRo = complex{0, 0};
      break;
    case kDutAnimated: {
      Sim.AnimRho.Active = true;
      TAnimSettings s = AnimSettingsFromControls();
      Sim.CitajAnim(s);
      // The same s goes back to the controls after CitajAnim has had it, so a text changed there
      // shows in the window.
      AnimSettingsToControls(s);
      break;
    }
    case kDutChart:
      Sim.UseChart = true;
      break;
    default:
      break;
  }
  // 4. Uncertainties, power, frequency, temperature.
  Model.Runcert = RealOr(edRUncert, 0.0, 1e12, Model.Runcert);
  // Limits and old value are in kW, the result in watts: "6" gives 6000, and 20000 is limited to
  // 10000 kW. The lower limit keeps the power above zero.
  Sim.Pow = RealLimited(edPow, 1e-12, 10000.0, Sim.Pow / 1000.0) * 1000.0;
  // Unlike the power, an uncertainty outside its range is refused, not limited: 150 keeps the
  // previous value and does not become 100.
  Sim.Puncert = RealOr(edPUncert, 0.0, 100.0, Sim.Puncert);
  // Must come before FillEdits, which rewrites the frequency edit from Model.f_Hz.
  Model.CitajFre(Text(edFre));
  Sim.Funcert = RealOr(edFUncert, 0.0, 100.0, Sim.Funcert);
  Sim.Temp = RealOr(edTemp, -1e12, 1e12, Sim.Temp);
  Sim.Tuncert = RealOr(edTUncert, -1e12, 1e12, Sim.Tuncert);
  // 5. The edits show the values in force.
  FillEdits();
  // 6. The rho chart.
  if (Sim.UseChart) {
    // The picked point is taken over before the chart is redrawn or opened. Without a chart window
    // SimulRo keeps its earlier value.
    IRhoChart* chart = FormAs<IRhoChart>(TFormId::RhoChart);
    if (chart) Sim.SimulRo = chart->MouseRho();
    if (RhoChartIsVisible()) RhoChartPutWmark(Session_.Events);
    else if (chart) chart->ShowChart();
  } else {
    // For the other types an open chart is redrawn, but a closed one is not opened.
    RhoChartPutWmarkIfVisible(Session_.Events);
  }
}

void TRvMdl::rgRhoTypeClick() {
  // Changes the look of the window and nothing in Sim; the chosen type takes effect with
  // bApplyClick.
  const bool defined = DutType() == kDutDefined;
  gbDefined->setEnabled(defined);
  // The edits take the window's button colour as their background while they do not apply, so they
  // look inactive.
  const QPalette::ColorRole role = defined ? QPalette::Base : QPalette::Button;
  for (QLineEdit* e : {edMag, edPha}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, palette().color(role));
    e->setPalette(p);
  }
  if (DutType() == kDutAnimated) pcMdl->setCurrentWidget(tsAnim);
}

void TRvMdl::cbNoSpiralClick() {
  // Without the spiral, the stop value, step and reversal of the magnitude are disabled. The
  // settings then go to Sim straight away, without waiting for Apply.
  const bool on = !cbNoSpiral->isChecked();
  edMag2->setEnabled(on);
  udMag2->setEnabled(on);
  cbMagStep->setEnabled(on);
  cbReverseMag->setEnabled(on);
  TAnimSettings s = AnimSettingsFromControls();
  Sim.CitajAnim(s);
  AnimSettingsToControls(s);
}

void TRvMdl::edMagCExit(QLineEdit* Edit) {
  TUpDown* ud = nullptr;
  for (TUpDown* u : {udMagC, udPhaC, udMag1, udMag2, udPha1, udPha2})
    if (u->Associate() == Edit) ud = u;
  // An edit that belongs to none of the six up-downs is ignored.
  if (!ud) return;
  std::string t = Text(Edit);
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  // A decimal comma has been turned into a point, so "45,6" moves the up-down to 46. The limit is
  // the largest int32_t, which keeps huge entries convertible before the up-down applies its own
  // range.
  if (TryStrToFloat(t, v)) ud->SetPosition(RoundLimited(v, 2147483647));
}

// Sim gets the magnitude as soon as the edit is left, so a following change of format converts the
// new value; SimulRo follows with Apply.
void TRvMdl::edMagExit() { Sim.ReadDefinedMag(cbRfl->currentIndex(), Text(edMag)); }

void TRvMdl::edPhaExit() { ReadPhase(); }

void TRvMdl::cblErrorsClickCheck(int Item) {
  // Row -1, or a row without an error bit, changes nothing.
  if (Item < 0 || Item > 1) return;
  {
    // Unticking the other row (1 - Item) would otherwise send itemChanged and enter this handler
    // again.
    const QSignalBlocker block(cblErrors);
    if (cblErrors->item(Item)->checkState() == Qt::Checked)
      cblErrors->item(1 - Item)->setCheckState(Qt::Unchecked);
  }
  // Built afresh from both boxes, so after a tick the byte is 0, 2 or 16.
  Sim.ErrByte = static_cast<uint8_t>((cblErrors->item(0)->checkState() == Qt::Checked ? 2 : 0) +
                                     (cblErrors->item(1)->checkState() == Qt::Checked ? 16 : 0));
}

// The text is made from the magnitude held in Sim, not from the old text: 0.2 shown as VSWR is (1
// + 0.2) / (1 - 0.2) = 1.5.
void TRvMdl::cbRflChange() { SetText(edMag, Sim.DefinedMagText(cbRfl->currentIndex())); }

void TRvMdl::bHelpClick() { ShowHelpContext(kHelpContext, true); }

// ---- setup section ----------------------------------------------------------------------

template <class Keys>
void TRvMdl::StpKeys(Keys& k, bool& Shown, int& Top, int& Left) {
  // One list serves the writer and the reader: Prop pairs a getter for saving with a setter for
  // loading. The order of the calls is thus also the order in which the controls are restored.
  const QRect scr = PrimaryScreenRect();
  auto edit = [](QLineEdit* ed) {
    return Prop([ed] { return Text(ed); }, [ed](const std::string& v) { SetText(ed, v); });
  };
  auto upDown = [&k](const char* key, TUpDown* ud) {
    // The up-down's own range bounds the key, so a change of range in CreateControls carries over
    // to the setup file.
    k.Int(key, Prop([ud] { return ud->Position(); }, [ud](int32_t v) { ud->SetPosition(v); }),
          ud->Min(), ud->Max());
  };
  // A step box's index and its edit text are set with its signals blocked.
  auto stepIndex = [](QComboBox* cb) {
    return Prop([cb] { return cb->currentIndex(); },
                [cb](int32_t v) {
                  const QSignalBlocker block(cb);
                  cb->setCurrentIndex(v);
                });
  };
  auto stepText = [](QComboBox* cb) {
    return Prop([cb] { return FromQ(cb->currentText()); },
                [cb](const std::string& v) {
                  const QSignalBlocker block(cb);
                  cb->setEditText(ToQ(v));
                });
  };
  auto check = [](QCheckBox* cb) {
    return Prop([cb] { return cb->isChecked(); }, [cb](bool on) { cb->setChecked(on); });
  };

  k.Bool("Visible", Shown);
  // At least 50 pixels remain between the window's corner and the screen edge: a height of 1080
  // allows 0..1030. The max keeps the range valid on a screen smaller than that.
  k.Int("Top", Top, 0, std::max(0, scr.height() - 50));
  k.Int("Left", Left, 0, std::max(0, scr.width() - 50));
  k.Int("DutType",
        Prop([this] { return DutType(); },
             [this](int32_t type) {
               SetDutType(type);
               if (type == kDutAnimated) pcMdl->setCurrentWidget(tsAnim);
             }),
        0, 3);
  k.Str("RhoMag", edit(edMag), Missing("0.2"));
  k.Int("RFormat", stepIndex(cbRfl), 0, 2);
  k.Str("RhoPha", edit(edPha), Missing("45"));
  upDown("UpDnPha", udPha);
  k.Str("RUncert", edit(edRUncert), Missing("0"));
  upDown("AniMagC", udMagC);
  upDown("AniPhaC", udPhaC);
  upDown("AniMag1", udMag1);
  upDown("AniMag2", udMag2);
  upDown("AniPha1", udPha1);
  upDown("AniPha2", udPha2);
  // -1 is allowed because a combo box reports it when no listed step is selected.
  k.Int("AniMagS", stepIndex(cbMagStep), -1, cbMagStep->count() - 1);
  k.Int("AniPhaS", stepIndex(cbPhaStep), -1, cbPhaStep->count() - 1);
  // The texts follow the indexes because selecting an index replaces the edit text; a typed step
  // such as 0.3 would be lost the other way round.
  k.Str("AniMagTxt", stepText(cbMagStep), Missing(""));
  k.Str("AniPhaTxt", stepText(cbPhaStep), Missing(""));
  upDown("AniPause", udPause);
  upDown("AniDwell", udDwell);
  k.Str("Pinc", edit(edPow), Missing("6"));
  k.Str("PUncert", edit(edPUncert), Missing("0"));
  // Goes straight to Sim, unlike the keys around it, which go through controls.
  k.Int("ErrByte", Sim.ErrByte, 0, 255);
  // A missing key falls back on the model's present frequency, not on a fixed text.
  k.Str("Freq", edit(edFre), Missing(FreqText(Model.f_Hz)));
  k.Str("FUncert", edit(edFUncert), Missing("0"));
  k.Str("Temp", edit(edTemp), Missing("25"));
  k.Str("TUncert", edit(edTUncert), Missing("0"));
  k.Str("MdlResPath", MdlResPath, Missing(""));
  k.Bool("cbReverseMag", check(cbReverseMag));
  k.Bool("cbReversePha", check(cbReversePha));
  k.Bool("cbNoSpiral", check(cbNoSpiral));
}

void TRvMdl::WriteStp(IniFile& Ini) {
  // The user's insertion limit is kept only when set; the tuner description
  // keys follow the window's own.
  if (Model.UserMax_mm > 0)
    Ini.WriteString(kSection, tunerkeys::kMaxInsertKey, FloatToStrG(Model.UserMax_mm));
  // Place and visibility are passed as copies, since StpKeys takes them by reference for the
  // reader's sake.
  bool shown = isVisible();
  int top = y(), left = x();
  TIniKeyWriter w(Ini, kSection);
  StpKeys(w, shown, top, left);
  WriteTunerKeys(Ini, kSection, Model.Img(), Model.State(), Model);
}

void TRvMdl::ReadStp(IniFile& Ini) {
  // The present place and visibility are the starting values handed to the reader. The keys mostly
  // fill controls, so Model and Sim take them over at the next bApplyClick, as in FormCreate.
  bool shown = isVisible();
  int top = y(), left = x();
  const bool saved = Ini.ValueExists(kSection, "Top") || Ini.ValueExists(kSection, "Left");
  TIniKeyReader r(Ini, kSection);
  StpKeys(r, shown, top, left);
  // A saved place is kept on the screen; without one the window opens
  // centred over the main window when it is first shown.
  if (saved) {
    PlaceSaved(this, QPoint(left, top));
    placed_ = true;
  }
  // Shown after the place is settled, so that showEvent finds placed_ set and does not centre a
  // restored window.
  setVisible(shown);

  ReadTunerKeysFromAutoSetup();
}

void TRvMdl::ReadTunerKeysFromAutoSetup() {
  // Whatever file the window's settings came from, the tuner description
  // comes from the automatic setup file.
  Model.UserMax_mm = -1;
  // The limit was reset just above so that one from an earlier file does not survive when this
  // text has none. An unset AutoSetupText gives an empty text.
  const std::string text = AutoSetupText ? AutoSetupText() : std::string{};
  // An ini file: its values are taken whole, as they were written.
  ReadTnsText(Model, reinterpret_cast<const uint8_t*>(text.data()), text.size(), TnsValues::Whole);
  // The derived tuner values are renewed before the chart, the stub picture and the setup window
  // are refreshed, so that these do not draw from old ones.
  UpdateTunerDerived(Session_.Image, Session_.Tuner, Session_.Events);
  RhoChartPutWmark(Session_.Events);
  TpicRefreshStubs();
  // The setup window may not exist, for instance while this one is still being built.
  if (TRzTuStpFrm* f = RzTuStpFrm()) {
    f->UpdateAtParams();
    f->FillSketch();
  }
}
