/*
 * Shows the latest measurement result in two tool windows, a full panel and a small one, and holds
 * their unit menus and the end-of-run beep. Napln copies the result, or notes that there is none,
 * and runs the Show methods, which build the texts from that copy and the chosen units. A right
 * click on a watched value or unit reaches eventFilter, which opens a unit menu and redraws just
 * that group, without a new measurement. Window places are saved and loaded through one helper,
 * PlaceKeys.
 */
#include "charts/RvResFrm.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/ToolWindow.h"
#include "device/MeasRecord.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/Tone.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

// The reflection of both results windows: magnitude in the chosen unit and
// phase, of the load behind the tuner when asked for (the simulation build
// knows it) or else as measured; both cleared without a result.
void ShowReflection(QLabel* Mag, QLabel* Phase, const THresults* Res, bool AtLoad, TRunit Unit) {
  if (!Res) {
    Mag->clear();
    Phase->clear();
    return;
  }
  // AtLoad can be on where its control is hidden, because SetShowLoad sets it in any build. The
  // build test here then keeps the measured pair, Mag_m and Pha_m, on show.
  const bool load = AtLoad && IsSimBuild();
  Mag->setText(ToQ(ConvertToStr(Unit, load ? Res->Mag_z : Res->Mag_m)));
  Phase->setText(ToQ(Fmt("%6.1f", {load ? Res->Pha_z : Res->Pha_m})));
}

// The object name is also the lookup key of the Text methods, so a label renamed here is no longer
// found under its old name.
QLabel* Label(QWidget* parent, const char* name, const char* text = "") {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// The minimum width is measured from "-0000.000" in the label's own font, so values up to that
// length do not shift the layout as they change.
QLabel* Big(QWidget* parent, const char* name) {
  QLabel* l = Label(parent, name);
  QFont f("Monospace");
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSize(14);
  f.setBold(true);
  l->setFont(f);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(QFontMetrics(f).horizontalAdvance("-0000.000"));
  return l;
}

// An empty hint means no tool tip; a null hint is not allowed, since its first character is read.
QFrame* Panel(QWidget* parent, const char* name, const char* hint) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  if (*hint) p->setToolTip(hint);
  return p;
}

QFrame* Led(QWidget* parent, const char* name) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setFixedSize(14, 14);
  p->setFrameShape(QFrame::Panel);
  p->setFrameShadow(QFrame::Sunken);
  // SetLamp colours the lamp through the palette's Window role, and Qt paints that role as the
  // background of a child widget only with auto fill on. Without this line the lamp would not
  // change colour.
  p->setAutoFillBackground(true);
  return p;
}

// The neutral colour of a lamp with no state to show. It is taken from the application's palette
// at each call, so it follows a change of style.
QColor ButtonFace() { return QPalette().color(QPalette::Button); }

// The unit label is rewritten along with the value because in watts the prefix depends on the
// size: 0.25 W appears as 250 with "mW", 2500 W as 2.5 with "kW".
void SetPower(QLabel* value, QLabel* unit, double P, TPunit U, double Pi) {
  const TPowerText t = PowerText(P, U, Pi);
  value->setText(ToQ(t.Value));
  unit->setText(ToQ(t.Unit));
}

// Without a value there is no prefix to choose, so the plain unit name is shown, "W" for unit 0.
void BlankPower(QLabel* value, QLabel* unit, TPunit U) {
  value->setText("  ");
  unit->setText(PunitText(U));
}

std::string RflCaptionText(bool load, const TUnitSession& s) {
  if (load) return "Load";
  std::string c = "Input";
  if (s.Rz.BiTr().GetActive()) c += " (Transformed)";
  return c;
}

// Serves both directions: the window's present place is taken first, then the key object either
// writes it out or reads new values into it. Only a reader applies the place back to the window.
// The flag saved goes on to ApplyTo; the ReadStp methods set it by whether a "Top" key exists.
template <class Keys>
void PlaceKeys(QWidget& w, Keys& k, bool saved = false) {
  TWindowPlace place = TWindowPlace::Of(w);
  place.Keys_(k);
  if (k.Reads()) place.ApplyTo(w, saved);
}

// The tone frequency of the end-of-run beep.
constexpr int kToneFreq = 1108;

}  // namespace

// ---- pop-up menus ---------------------------------------------------------------

void PopUpPowerUnits(QWidget* parent, const QPoint& global, TPowUnits& Units, TKtoryVykon Which) {
  QMenu m(parent);
  m.setObjectName("pMenuPunits");
  // The position in this list is the unit number stored in Units and passed to PowerText, so the
  // order must stay that of TPunit.
  const char* items[] = {"&Watts", "&dBm", "d&BW", "dB &rel Pinc", "%  of &Pinc"};
  for (int tag = 0; tag < 5; ++tag) {
    QAction* a = m.addAction(items[tag]);
    a->setCheckable(true);
    a->setChecked(Units[Which] == tag);
    // The units from 3 up are ratios to the incident power. For the incident power itself they
    // would read 0 dB or 100 %, so they are disabled there.
    a->setEnabled(!(Which == Postup && tag >= 3));
    a->setData(tag);
  }
  // exec blocks until the menu closes and returns null when it is dismissed; the unit then stays
  // as it was.
  if (QAction* a = m.exec(global)) Units[Which] = a->data().toInt();
}

void PopUpReflUnits(QWidget* parent, const QPoint& global, TRunit& Unit, QAction* Extra) {
  QMenu m(parent);
  m.setObjectName("pMenuRunits");
  const char* items[] = {"&Mag", "&dB", "&VSWR", "%", "m&U"};
  for (int tag = 0; tag < 5; ++tag) {
    QAction* a = m.addAction(items[tag]);
    a->setCheckable(true);
    a->setChecked(Unit == tag);
    a->setData(tag);
  }
  if (Extra) {
    m.addSeparator()->setObjectName("N1");
    // Adding an action does not hand over its ownership, so Extra outlives this local menu and can
    // be offered again the next time.
    m.addAction(Extra);
  }
  QAction* a = m.exec(global);
  // Extra is no unit. If it carries no data, toInt would give 0 and choosing it would switch the
  // unit to magnitude, so it is left to act through its own signal.
  if (a && a != Extra) Unit = a->data().toInt();
}

// ---- TRvResForm ---------------------------------------------------------------------

TRvResForm::TRvResForm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      Session_(Session) {
  setObjectName("RvResForm");
  setWindowTitle("Ruvex Measurement Results");
  auto* top = new QVBoxLayout(this);

  gbRcoef = new QGroupBox("Reflection Coefficient - Load", this);
  gbRcoef->setObjectName("gbRcoef");
  auto* rg = new QGridLayout(gbRcoef);
  lbMag = Big(gbRcoef, "lbMag");
  lbPhase = Big(gbRcoef, "lbPhase");
  pRunit = Panel(gbRcoef, "pRunit", "Right-click to change unit");
  auto* ru = new QHBoxLayout(pRunit);
  ru->setContentsMargins(2, 0, 2, 0);
  lbRunit = Label(pRunit, "lbRunit", "Mag");
  ru->addWidget(lbRunit);
  cbNoTuner = new QCheckBox("Show Load", gbRcoef);
  cbNoTuner->setObjectName("cbNoTuner");
  cbNoTuner->setToolTip("Show load reflection as if tuner were not present");
  rg->addWidget(lbMag, 0, 0);
  rg->addWidget(pRunit, 0, 1);
  rg->addWidget(lbPhase, 0, 2);
  rg->addWidget(Label(gbRcoef, "lbDeg", "Deg"), 0, 3);
  rg->addWidget(cbNoTuner, 1, 0, 1, 4);
  top->addWidget(gbRcoef);

  auto* gbExt = new QGroupBox("Plane Ext", this);
  auto* eg = new QHBoxLayout(gbExt);
  lbPlaneExt = Label(gbExt, "lbPlaneExt");
  eg->addWidget(lbPlaneExt);
  top->addWidget(gbExt);

  auto* gbFreq = new QGroupBox("Frequency", this);
  auto* fg = new QGridLayout(gbFreq);
  lbFreq = Big(gbFreq, "lbFreq");
  pFreLed = Led(gbFreq, "pFreLed");
  lbFstatus = Label(gbFreq, "lbFstatus");
  lbFpast = Label(gbFreq, "lbFpast", "Previous");
  lbFpast->hide();
  lbFpast->clear();
  fg->addWidget(lbFreq, 0, 0);
  fg->addWidget(Label(gbFreq, "lbMHz", "MHz"), 0, 1);
  fg->addWidget(pFreLed, 0, 2);
  fg->addWidget(lbFstatus, 0, 3);
  fg->addWidget(lbFpast, 1, 0);
  top->addWidget(gbFreq);

  auto* gbPow = new QGroupBox("Power", this);
  auto* pg = new QGridLayout(gbPow);
  // Builds one power row and passes the value and unit labels back through the reference
  // parameters. The members are thus set before the event filters are installed and before the
  // first Napln.
  auto powerRow = [&](int row, const char* caption, const char* panelName, QLabel*& value,
                      const char* valueName, QLabel*& unit, const char* unitName) {
    QFrame* p = Panel(gbPow, panelName, "Right-click to change unit");
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(4, 0, 2, 0);
    unit = Label(p, unitName, "W");
    unit->setMinimumWidth(32);
    l->addWidget(unit);
    value = Big(gbPow, valueName);
    pg->addWidget(Label(gbPow, "", caption), row, 0);
    pg->addWidget(value, row, 1);
    pg->addWidget(p, row, 2);
    return p;
  };
  pIncUnit = powerRow(0, "Incident", "pIncUnit", lbPinc, "lbPinc", lbPincUnit, "lbPincUnit");
  pPrefl = powerRow(1, "Reflected", "pPrefl", lbPrefl, "lbPrefl", lbPreflUnit, "lbPreflUnit");
  pPabs = powerRow(2, "Absorbed", "pPabs", lbPabs, "lbPabs", lbPabsUnit, "lbPabsUnit");
  pPowLed = Led(gbPow, "pPowLed");
  lbPstatus = Label(gbPow, "lbPstatus");
  auto* ps = new QHBoxLayout();
  ps->addWidget(pPowLed);
  ps->addWidget(lbPstatus, 1);
  pg->addLayout(ps, 3, 1, 1, 2);
  top->addWidget(gbPow);

  auto* row = new QHBoxLayout();
  auto* gbTemp = new QGroupBox("Temper", this);
  auto* tg = new QHBoxLayout(gbTemp);
  pTemp = Panel(gbTemp, "pTemp", "Click to toggle unit");
  auto* tl = new QHBoxLayout(pTemp);
  tl->setContentsMargins(0, 0, 0, 0);
  lbTemp = Label(pTemp, "lbTemp");
  lbTemp->setMinimumWidth(40);
  lbTemp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbTunit = Label(pTemp, "lbTunit", "C");
  tl->addWidget(lbTemp);
  tl->addWidget(lbTunit);
  pTempLed = Led(gbTemp, "pTempLed");
  lbTstatus = Label(gbTemp, "lbTstatus");
  tg->addWidget(pTemp);
  tg->addWidget(pTempLed);
  tg->addWidget(lbTstatus, 1);
  row->addWidget(gbTemp, 1);
  auto* errBox = new QVBoxLayout();
  auto* errRow = new QHBoxLayout();
  errRow->addWidget(Label(this, "lbE", "E"));
  lbErr = Label(this, "lbErr");
  lbErr->setToolTip("Ruvex Error Byte (HER)");
  lbErr->setMinimumWidth(QFontMetrics(lbErr->font()).horizontalAdvance("000=00000000  "));
  errRow->addWidget(lbErr, 1);
  errBox->addLayout(errRow);
  row->addLayout(errBox);
  top->addLayout(row);

  auto* buttons = new QHBoxLayout();
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  connect(button("bStartStop", "Start/Stop"), &QPushButton::clicked, this, [] {
    if (IMainWindow* m = MainWindow()) m->RunPause();
  });
  // Close only hides the window, so the object and its copy of the last result live on and the
  // window can be shown again.
  connect(button("bClose", "Close"), &QPushButton::clicked, this, &QWidget::hide);
  connect(button("bHelp", "&Help"), &QPushButton::clicked, this, [] { ShowHelpContext(74, true); });
  top->addLayout(buttons);

  // eventFilter tells the rows apart by comparing with these pointers, so a widget added here also
  // needs a branch there. The unit labels of the reflection and power rows are not watched: they
  // ignore the right click, and Qt passes it on to the frame around them, which is.
  for (QWidget* w : {static_cast<QWidget*>(pRunit), static_cast<QWidget*>(lbMag),
                     static_cast<QWidget*>(pIncUnit), static_cast<QWidget*>(lbPinc),
                     static_cast<QWidget*>(pPrefl), static_cast<QWidget*>(lbPrefl),
                     static_cast<QWidget*>(pPabs), static_cast<QWidget*>(lbPabs),
                     static_cast<QWidget*>(pTemp), static_cast<QWidget*>(lbTemp),
                     static_cast<QWidget*>(lbTunit)})
    w->installEventFilter(this);
  connect(cbNoTuner, &QCheckBox::toggled, this, [this] { RflCaption(); });
  // With this as the context object, Qt drops the connection when the window is destroyed, so the
  // lambda cannot run on a deleted window.
  connect(&Session_.Events, &TUnitEvents::CounterLampChanged, this,
          [this](bool on) { FreLedCounterOnOff(on); });

  if (IsDeviceBuild()) cbNoTuner->hide();
  if (IMainWindow* m = MainWindow(); m && !m->StartupAborted()) {
    if (IniFile* ini = m->AutoSetup()) ReadStp(*ini);
  }
  RflCaption();
  SetExtCaption();
  // Starts in the state without a result: the status texts read "No data" and the power and
  // temperature lamps are neutral until the first measurement arrives.
  Napln(nullptr);
}

void TRvResForm::showEvent(QShowEvent* e) {
  PlaceOnFirstShow(*this);
  // Both texts come from the session, whose transformation and plane extension can change while
  // the window is hidden, so they are built again at each show.
  RflCaption();
  SetExtCaption();
  QWidget::showEvent(e);
}

bool TRvResForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::ContextMenu) {
    const QPoint g = static_cast<QContextMenuEvent*>(e)->globalPos();
    if (o == pRunit || o == lbMag) {
      PopUpReflUnits(this, g, Runit);
      lbRunit->setText(RunitText(Runit));
      ShowRefl();
      return true;
    }
    // Incident power is the starting assumption. A watched object of no power row, such as pTemp,
    // leaves with false and so gets its normal handling.
    TKtoryVykon which = Postup;
    if (o == pPrefl || o == lbPrefl) which = Odraz;
    else if (o == pPabs || o == lbPabs) which = Absorb;
    else if (o != pIncUnit && o != lbPinc) return false;
    PopUpPowerUnits(this, g, PowUnits, which);
    ShowPowers();
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
      (o == pTemp || o == lbTemp || o == lbTunit)) {
    // Returning true ends the event here, so one click toggles the unit once and is not handed on
    // to the frame around the label.
    ToggleTunit();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

void TRvResForm::ToggleTunit() {
  // Any value other than 0 goes back to 0, Celsius. ShowTemp then formats the stored Celsius value
  // again, so repeated toggling adds no rounding error.
  Tunit = Tunit == 0 ? 1 : 0;
  ShowTemp();
}

void TRvResForm::SetShowLoad(bool On) { cbNoTuner->setChecked(On); }

void TRvResForm::Napln(const THresults* Res) {
  HasRes_ = Res != nullptr;
  // The copy lets unit changes redraw later, when the caller's result may be gone. With null the
  // old Res_ stays in memory, but HasRes_ is false and keeps the Show methods from using it.
  if (Res) Res_ = *Res;
  RefreshAll();
}

void TRvResForm::RefreshAll() {
  ShowRefl();
  ShowFreq();
  ShowPowers();
  ShowTemp();
  ShowErr();
  update();
}

// The test for "Load" is the one ShowReflection makes. The two must change together, or the title
// would name one side while the numbers belong to the other.
void TRvResForm::RflCaption() {
  gbRcoef->setTitle(ToQ("Reflection Coefficient: " +
                        RflCaptionText(cbNoTuner->isChecked() && IsSimBuild(), Session_)));
}

void TRvResForm::SetExtCaption() { lbPlaneExt->setText(ToQ(Session_.Rz.PlaneExt().Msg())); }

void TRvResForm::SetLamp(QFrame* led, const QColor& c) {
  QPalette p = led->palette();
  p.setColor(QPalette::Window, c);
  led->setPalette(p);
}

// An unknown name gives an invalid colour, which differs from every real lamp colour.
QColor TRvResForm::Lamp(const char* Name) const {
  auto* f = findChild<QFrame*>(Name);
  return f ? f->palette().color(QPalette::Window) : QColor();
}

// An unknown name gives an empty string, just as a cleared label does, so the two cases cannot be
// told apart by the caller.
std::string TRvResForm::Text(const char* Name) const {
  auto* l = findChild<QLabel*>(Name);
  return l ? FromQ(l->text()) : std::string();
}

// Follows the counter between results. Switched on, the lamp only turns neutral: green or red
// depends on FreSubst, which ShowFreq judges when it next runs with a result.
void TRvResForm::FreLedCounterOnOff(bool CntOn) {
  SetLamp(pFreLed, CntOn ? ButtonFace() : QColor(Qt::blue));
  lbFstatus->setText(CntOn ? "Cnt ON" : "Cnt OFF");
}

void TRvResForm::ShowRefl() {
  ShowReflection(lbMag, lbPhase, HasRes_ ? &Res_ : nullptr, cbNoTuner->isChecked(), Runit);
}

void TRvResForm::ShowFreq() {
  if (!HasRes_) {
    lbFreq->clear();
    lbFstatus->setText("No data");
    SetLamp(pFreLed, ButtonFace());
    return;
  }
  // Hertz are shown as megahertz: 2450000000 gives 2450.00.
  lbFreq->setText(ToQ(Fmt("%7.2f", {Res_.FreD / 1000000})));
  // The counter state is tested first, so with the counter off the lamp is blue even if FreSubst
  // is set. It is read from the session and not from the result, so redrawing an old result shows
  // the present setting.
  if (Session_.Rz.VarPar.IsCntOn != 1) {
    SetLamp(pFreLed, Qt::blue);
    lbFstatus->setText("Cnt OFF");
  } else if (Res_.FreSubst) {
    SetLamp(pFreLed, Qt::red);
    lbFstatus->setText("Substit");
  } else {
    SetLamp(pFreLed, Qt::green);
    lbFstatus->setText("Valid");
  }
}

void TRvResForm::ShowPowers() {
  if (!HasRes_) {
    BlankPower(lbPinc, lbPincUnit, PowUnits[Postup]);
    BlankPower(lbPrefl, lbPreflUnit, PowUnits[Odraz]);
    BlankPower(lbPabs, lbPabsUnit, PowUnits[Absorb]);
    lbPstatus->setText("No data");
    SetLamp(pPowLed, ButtonFace());
    return;
  }
  // Incident power serves as the reference of all three rows. If it is zero, the rows set to dB or
  // per cent show "Error", while those in watts, dBm or dBW still show their values.
  SetPower(lbPinc, lbPincUnit, Res_.Pinc, PowUnits[Postup], Res_.Pinc);
  SetPower(lbPrefl, lbPreflUnit, Res_.Prfl, PowUnits[Odraz], Res_.Pinc);
  SetPower(lbPabs, lbPabsUnit, Res_.Pabs, PowUnits[Absorb], Res_.Pinc);
  // A low signal takes precedence over an overflow when both flags are set;
  // TRvSmallFrm::ShowPowers keeps the same order.
  if (Res_.LowSignal) {
    lbPstatus->setText("Low");
    SetLamp(pPowLed, Qt::blue);
  } else if (Res_.Oflow) {
    lbPstatus->setText("OverRng");
    SetLamp(pPowLed, Qt::red);
  } else {
    lbPstatus->setText("Normal");
    SetLamp(pPowLed, Qt::green);
  }
}

void TRvResForm::ShowTemp() {
  lbTunit->setText(Tunit == 0 ? "C" : "F");
  if (!HasRes_) {
    lbTemp->clear();
    lbTstatus->setText("No data");
    SetLamp(pTempLed, ButtonFace());
    return;
  }
  // Only the text is converted, 25 degrees C to 77.0 F for example. The lamp goes by the flags in
  // the result and so does not depend on the unit.
  lbTemp->setText(ToQ(Fmt("%3.1f", {Tunit == 0 ? Res_.Temp : CelsiusToFahrenheit(Res_.Temp)})));
  if (Res_.TooCold) {
    SetLamp(pTempLed, Qt::blue);
    lbTstatus->setText("Too cold");
  } else if (Res_.TooHot) {
    SetLamp(pTempLed, Qt::red);
    lbTstatus->setText("Too hot");
  } else {
    SetLamp(pTempLed, Qt::green);
    lbTstatus->setText("Normal");
  }
}

void TRvResForm::ShowErr() {
  // The error byte appears in decimal with leading zeros and then in binary: 5 gives "005="
  // followed by the text from WordToBin.
  lbErr->setText(HasRes_ ? ToQ(Fmt("%3.3d=%s", {Res_.ErrByte, WordToBin(Res_.ErrByte)}))
                         : QString("No data"));
}

void TRvResForm::WriteStp(IniFile& Ini) {
  // Only the window's place is stored in this section; the units picked in the menus are not
  // written here.
  TIniKeyWriter w(Ini, "RvResForm");
  PlaceKeys(*this, w);
}

void TRvResForm::ReadStp(IniFile& Ini) {
  if (IsDeviceBuild()) {
    // The device build places the panel at the main form's right edge.
    const QRect s = PrimaryScreenRect();
    // These values stand when there is no main window or it has no MDI area: the panel then goes
    // to the right edge of the screen, 110 pixels down.
    int top = 110, left = s.width() - width();
    if (IMainWindow* m = MainWindow(); m && m->MdiArea()) {
      const QWidget* main = m->MdiArea()->window();
      top = main->y() + 110;
      left = main->x() + main->width() - width();
    }
    // Keeps the top left corner at least 50 pixels inside the right and bottom edges. On a 1920 x
    // 1080 screen a left of 2000 becomes 1870.
    move(ClampInt(0, left, s.width() - 50), ClampInt(0, top, s.height() - 50));
    // Set before show, because show runs showEvent and with it PlaceOnFirstShow. In the
    // constructor this happens before the first Napln, so everything showEvent touches must have
    // been created by then.
    setProperty("rvPlaced", true);
    show();
    return;
  }
  TIniKeyReader r(Ini, "RvResForm");
  PlaceKeys(*this, r, Ini.ValueExists("RvResForm", "Top"));
}

// ---- TRvSmallFrm --------------------------------------------------------------------

TRvSmallFrm::TRvSmallFrm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), Session_(Session) {
  setObjectName("RvSmallFrm");
  QFont small = font();
  // One point smaller than the default but not below 7: 9 becomes 8. A font sized in pixels
  // reports -1 as its point size and also ends at 7.
  small.setPointSize(std::max(small.pointSize() - 1, 7));
  setFont(small);
  // The values tell their states by font colour (black, blue, red): they
  // keep a light face of their own whatever the program's visual style.
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  face.setColor(QPalette::WindowText, Qt::black);
  setPalette(face);
  setAutoFillBackground(true);
  auto* g = new QGridLayout(this);
  g->setContentsMargins(4, 4, 4, 4);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(1);
  auto value = [this](const char* name) {
    QLabel* l = Label(this, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(QFontMetrics(l->font()).horizontalAdvance("-0000.000"));
    return l;
  };
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPointSize(small.pointSize() + 2);
  fixed.setBold(true);
  pMag = Panel(this, "pMag", "Right-click to change format");
  auto* ml = new QHBoxLayout(pMag);
  ml->setContentsMargins(0, 0, 0, 0);
  lbMag = value("lbMag");
  ml->addWidget(lbMag);
  pRunit = Panel(this, "pRunit", "Right-click to change format");
  auto* rl = new QHBoxLayout(pRunit);
  rl->setContentsMargins(0, 0, 0, 0);
  lbRunit = Label(pRunit, "lbRunit", "Mag");
  rl->addWidget(lbRunit);
  lbPhase = value("lbPhase");
  lbFreq = value("lbFreq");
  lbMHz = Label(this, "lbMHz", "MHz");
  g->addWidget(pMag, 0, 1);
  g->addWidget(pRunit, 0, 2);
  g->addWidget(lbPhase, 1, 1);
  g->addWidget(Label(this, "lbDeg", "Deg"), 1, 2);
  g->addWidget(lbFreq, 2, 1);
  g->addWidget(lbMHz, 2, 2);
  // Builds one row of letter and frame. Unlike in the full panel, the value sits inside the frame
  // with its unit, and the frame spans both columns. Both labels are returned through the
  // reference parameters.
  auto power = [&](int row, const char* letter, const char* panelName, QLabel*& v,
                   const char* vName, QLabel*& u, const char* uName) {
    QLabel* l = Label(this, "", letter);
    l->setFont(fixed);
    QFrame* p = Panel(this, panelName, "Right-click to change unit");
    auto* pl = new QHBoxLayout(p);
    pl->setContentsMargins(0, 0, 0, 0);
    v = value(vName);
    v->setParent(p);
    u = Label(p, uName, "W");
    u->setMinimumWidth(QFontMetrics(u->font()).horizontalAdvance("dBm "));
    pl->addWidget(v);
    pl->addWidget(u);
    g->addWidget(l, row, 0);
    g->addWidget(p, row, 1, 1, 2);
    return p;
  };
  pPinc = power(3, "I", "pPinc", lbPinc, "lbPinc", lbPincUnit, "lbPincUnit");
  pPrefl = power(4, "R", "pPrefl", lbPrefl, "lbPrefl", lbPreflUnit, "lbPreflUnit");
  pPabs = power(5, "A", "pPabs", lbPabs, "lbPabs", lbPabsUnit, "lbPabsUnit");

  // The action belongs to the window and not to a menu, so its check mark lasts from one pop-up to
  // the next. It also holds the load setting that ShowRefl and RflCaption read.
  miLoad = new QAction("&Show Load", this);
  miLoad->setObjectName("miLoad");
  miLoad->setToolTip("Show load reflection as if tuner were not present");
  miLoad->setCheckable(true);
  miLoad->setVisible(IsSimBuild());
  connect(miLoad, &QAction::toggled, this, [this] { RflCaption(); });

  for (QWidget* w : {static_cast<QWidget*>(pMag), static_cast<QWidget*>(pRunit),
                     static_cast<QWidget*>(pPinc), static_cast<QWidget*>(pPrefl),
                     static_cast<QWidget*>(pPabs), static_cast<QWidget*>(lbMag),
                     static_cast<QWidget*>(lbPinc), static_cast<QWidget*>(lbPrefl),
                     static_cast<QWidget*>(lbPabs)})
    w->installEventFilter(this);

  if (IMainWindow* m = MainWindow(); m && !m->StartupAborted()) {
    if (IniFile* ini = m->AutoSetup()) ReadStp(*ini);
  }
  RflCaption();
  Napln(nullptr);
  if (IsDeviceBuild()) hide();
}

void TRvSmallFrm::showEvent(QShowEvent* e) {
  PlaceOnFirstShow(*this);
  QWidget::showEvent(e);
}

bool TRvSmallFrm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::ContextMenu) return QWidget::eventFilter(o, e);
  const QPoint g = static_cast<QContextMenuEvent*>(e)->globalPos();
  if (o == pMag || o == pRunit || o == lbMag) {
    PopUpReflUnits(this, g, Runit, IsSimBuild() ? miLoad : nullptr);
    lbRunit->setText(RunitText(Runit));
    ShowRefl();
    return true;
  }
  // After the tests only pPinc and lbPinc are left, so they need no branch. There is no way out
  // for other objects here: a further watched widget would open the incident power menu.
  TKtoryVykon which = Postup;
  if (o == pPrefl || o == lbPrefl) which = Odraz;
  else if (o == pPabs || o == lbPabs) which = Absorb;
  PopUpPowerUnits(this, g, PowUnits, which);
  ShowPowers();
  return true;
}

void TRvSmallFrm::SetShowLoad(bool On) { miLoad->setChecked(On); }

void TRvSmallFrm::RflCaption() {
  setWindowTitle(ToQ(RflCaptionText(miLoad->isChecked() && IsSimBuild(), Session_)));
}

std::string TRvSmallFrm::Text(const char* Name) const {
  auto* l = findChild<QLabel*>(Name);
  return l ? FromQ(l->text()) : std::string();
}

QColor TRvSmallFrm::TextColour(const char* Name) const {
  auto* l = findChild<QLabel*>(Name);
  return l ? l->palette().color(QPalette::WindowText) : QColor();
}

void TRvSmallFrm::Napln(const THresults* Res) {
  HasRes_ = Res != nullptr;
  if (Res) Res_ = *Res;
  ShowRefl();
  ShowFreq();
  ShowPowers();
  update();
}

namespace {
// QLabel draws plain text in the WindowText role, and TextColour reads the same role back.
void SetColour(QLabel* l, const QColor& c) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
}
}  // namespace

void TRvSmallFrm::ShowRefl() {
  ShowReflection(lbMag, lbPhase, HasRes_ ? &Res_ : nullptr, miLoad->isChecked(), Runit);
}

void TRvSmallFrm::ShowFreq() {
  if (!HasRes_) return;  // the labels keep their last texts
  lbFreq->setText(ToQ(Fmt("%7.2f", {Res_.FreD / 1000000})));
  // The order matches the lamp of the full panel: counter off is blue whatever FreSubst says, then
  // red for a substituted frequency, and black otherwise.
  const QColor c = Session_.Rz.VarPar.IsCntOn != 1 ? QColor(Qt::blue)
                   : Res_.FreSubst                 ? QColor(Qt::red)
                                                   : QColor(Qt::black);
  SetColour(lbFreq, c);
  SetColour(lbMHz, c);
}

void TRvSmallFrm::ShowPowers() {
  // Black also applies without a result, so a blue or red left by the previous result is reset
  // when the values are blanked.
  QColor c = Qt::black;
  if (!HasRes_) {
    BlankPower(lbPinc, lbPincUnit, PowUnits[Postup]);
    BlankPower(lbPrefl, lbPreflUnit, PowUnits[Odraz]);
    BlankPower(lbPabs, lbPabsUnit, PowUnits[Absorb]);
  } else {
    SetPower(lbPinc, lbPincUnit, Res_.Pinc, PowUnits[Postup], Res_.Pinc);
    SetPower(lbPrefl, lbPreflUnit, Res_.Prfl, PowUnits[Odraz], Res_.Pinc);
    SetPower(lbPabs, lbPabsUnit, Res_.Pabs, PowUnits[Absorb], Res_.Pinc);
    if (Res_.LowSignal) c = Qt::blue;
    else if (Res_.Oflow) c = Qt::red;
  }
  for (QLabel* l : {lbPinc, lbPincUnit, lbPrefl, lbPreflUnit, lbPabs, lbPabsUnit}) SetColour(l, c);
}

void TRvSmallFrm::WriteStp(IniFile& Ini) {
  TIniKeyWriter w(Ini, "RvSmallFrm");
  PlaceKeys(*this, w);
}

void TRvSmallFrm::ReadStp(IniFile& Ini) {
  TIniKeyReader r(Ini, "RvSmallFrm");
  PlaceKeys(*this, r, Ini.ValueExists("RvSmallFrm", "Top"));
}

// ---- beeper -------------------------------------------------------------------------

int ToneFrequency() { return ClampInt(32, kToneFreq, 10000); }

void PlayTone(int FreqHz, int DurationMs) { TonePlayer().PlayTone(FreqHz, DurationMs); }

// Sounds for 400 ms at 1108 Hz; kToneFreq lies within the limits of 32 and 10000 in ToneFrequency,
// so it passes unchanged.
void BeepDone() { PlayTone(ToneFrequency(), 400); }
