/*
 * Shows the tuner from the side and lets the user move its three stubs by jog buttons, end
 * buttons, dragging or typed values. The session's tuner state is the shared centre: a move writes
 * TargetPos, the link sends it, and labels and panel are redrawn from StubPos. Sending passes the
 * targets of all motors together, so each move first copies StubPos to TargetPos, or the other
 * stubs would go to stale targets. Events of the session bring changes made elsewhere into the
 * window. The panel paints directly from that state and passes stub drags back to TTpic.
 */
#include "tuner/Tpic.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/WindowPlacement.h"
#include "shared/InputDialogs.h"

namespace {

constexpr char kSection[] = "TunPic";

// Layout of the drawing (pixels of the drawing panel).
constexpr int kGenLeft = 5, kGenW = 33, kFlangeW = 7, kGuideW = 171, kLoadW = 45;
constexpr int kMotW = 47, kStubW = 23, kMotPitch = 52;
// Neighbouring blocks overlap by 2 pixels, the width of the thick pen, so that two frames meet as
// one line. The chain gives 36 here, 41 for the guide, 210 for the second flange and 215 for the
// load.
constexpr int kFlng1Left = kGenLeft + kGenW - 2;
constexpr int kGuideLeft = kFlng1Left + kFlangeW - 2;
constexpr int kFlng2Left = kGuideLeft + kGuideW - 2;
constexpr int kLoadLeft = kFlng2Left + kFlangeW - 2;
constexpr int kCentre = kGuideLeft + kGuideW / 2;
constexpr int kLoadX0 = kFlng2Left + kFlangeW / 2;
constexpr int kClientW = kLoadLeft + kLoadW + 5;
constexpr int kLabelTop = 2, kLabelH = 16;
constexpr int kBtnTop = 20, kBtnW = 20, kBtnH = 18;
constexpr int kMotTop = 58, kMotH = 26;
constexpr int kGuideTop = kMotTop + kMotH, kGuideH = 84;
constexpr int kBlockTop = kGuideTop - 8, kBlockH = kGuideH + 16;
constexpr int kErrTop = kBlockTop + kBlockH + 4;
constexpr int kMarkTop = kErrTop + 18, kMarkH = 16;
constexpr int kPanelH = kMarkTop + kMarkH + 2;

// Motors are numbered from 1 and motor 2 sits on the centre: 74, 126 and 178. Arrays indexed by
// motor use Mo - 1.
int MotCentre(int Mo) { return kCentre + (Mo - 2) * kMotPitch; }
QRect StubRect(int Mo, int Height) { return {MotCentre(Mo) - 11, kGuideTop, kStubW, Height}; }

}  // namespace

// The drawing panel: the tuner side view and the stub drags.
class TTpicPanel : public QWidget {
 public:
  explicit TTpicPanel(TTpic& Pic) : QWidget(&Pic), P(Pic) {
    // Without this the palette's window colour set in SetColor would not be painted behind the
    // drawing.
    setAutoFillBackground(true);
    setFixedSize(kClientW, kPanelH);
    Color = QColor(Qt::white);
    SetColor(Color);
  }
  void SetColor(const QColor& C) {
    Color = C;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, C);
    // The labels on the panel keep dark text whatever the program's style.
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    update();
  }
  QColor Color;
  int MarkX = kLoadX0;
  bool MarkShown = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing, false);
    const QPen thick(Qt::black, 2);
    auto block = [&](int x, int y, int w, int h, const QColor& fill) {
      g.setPen(thick);
      g.setBrush(fill);
      // drawRect with an outline reaches one pixel further than the size given, hence the - 1.
      g.drawRect(x, y, w - 1, h - 1);
    };
    const QColor silver(192, 192, 192);
    block(kGenLeft, kBlockTop, kGenW, kBlockH, silver);
    block(kFlng1Left, kBlockTop, kFlangeW, kBlockH, silver);
    block(kGuideLeft, kGuideTop, kGuideW, kGuideH, QColor(Qt::white));
    block(kFlng2Left, kBlockTop, kFlangeW, kBlockH, silver);
    block(kLoadLeft, kBlockTop, kLoadW, kBlockH, silver);
    g.setPen(Qt::black);
    g.drawText(QRect(kGenLeft, kBlockTop, kGenW, kBlockH), Qt::AlignCenter, "GEN");
    g.drawText(QRect(kLoadLeft, kBlockTop, kLoadW, kBlockH), Qt::AlignCenter, "LOAD");
    const TTunerState& ts = P.S_.Tuner;
    const TMotorState st = MotorStateOf(ts.MotFlags[2]);
    for (int mo = 1; mo <= 3; ++mo) {
      block(MotCentre(mo) - 23, kMotTop, kMotW, kMotH, silver);
      // A dragged stub is drawn at the pointer's height, the others at the height of their known
      // position.
      const int h = (P.DragMo_ == mo) ? P.DragHeight_ : P.Scale_.Height(ts.StubPos[mo - 1]);
      QColor fill = st.Error[mo - 1] ? QColor(Qt::red) : QColor(Qt::yellow);
      g.setPen(QPen(Qt::black, 1));
      // Outline while dragged, hatched when the state could not be read, solid otherwise; red
      // marks a motor with an error.
      if (P.DragMo_ == mo)
        g.setBrush(Qt::NoBrush);
      else if (st.ReadFail)
        g.setBrush(QBrush(fill, Qt::DiagCrossPattern));
      else
        g.setBrush(fill);
      g.drawRect(StubRect(mo, h).adjusted(0, 0, -1, -1));
      g.drawText(QRect(MotCentre(mo) - 24, kGuideTop + 2, 12, 14), Qt::AlignCenter,
                 QString::number(mo));
    }
    // Reference planes: the input plane at stub 1, the load plane at the
    // load flange, and the load plane moved by the plane extension.
    g.setPen(QPen(Qt::blue, 1));
    auto mark = [&](int x, const char* text) {
      g.drawLine(x, kMarkTop - 14, x, kMarkTop + kMarkH - 2);
      g.drawText(QRect(x - 26, kMarkTop, 24, kMarkH), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    mark(MotCentre(1), "\u0393i");
    // With a plane extension the flange keeps a dashed line and the labelled mark stands beside it
    // at MarkX.
    if (MarkShown) {
      g.setPen(QPen(Qt::darkGreen, 1, Qt::DashLine));
      g.drawLine(kLoadX0, kMarkTop - 14, kLoadX0, kMarkTop + kMarkH - 2);
      g.setPen(QPen(Qt::blue, 1));
      mark(MarkX, "\u0393L");
    } else {
      mark(kLoadX0, "\u0393L");
    }
  }
  // The button is not checked, so a right click on a stub starts a drag and does not open the
  // colour dialog on release.
  void mousePressEvent(QMouseEvent* e) override {
    const TTunerState& ts = P.S_.Tuner;
    for (int mo = 1; mo <= 3; ++mo) {
      if (StubRect(mo, P.Scale_.Height(ts.StubPos[mo - 1])).contains(e->pos())) {
        P.DragStart(mo);
        LastY = e->pos().y();
        return;
      }
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (P.DragMo_ == 0) return;
    const int y = e->pos().y();
    // The height follows the pointer's movement, not its place. After an overshoot, DragHeight_
    // stands at the limit, so moving back acts on the stub without first returning to the edge.
    P.DragTo(P.DragMo_, P.DragHeight_ + (y - LastY));
    LastY = y;
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (P.DragMo_ != 0) {
      P.DragEnd(P.DragMo_);
      return;
    }
    if (e->button() == Qt::RightButton) {
      const QColor c = QColorDialog::getColor(Color, this);
      if (c.isValid()) SetColor(c);
    }
  }

 private:
  TTpic& P;
  int LastY = 0;
};

namespace {

// A label that answers a click.
class TClickLabel : public QLabel {
 public:
  TClickLabel(QWidget* parent, std::function<void()> click) : QLabel(parent), Click(std::move(click)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Sliding off the label before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->pos())) Click();
  }

 private:
  std::function<void()> Click;
};

// A jog button: press and release reach the picture with the modifiers and
// the mouse button.
class TJogButton : public QToolButton {
 public:
  TJogButton(QWidget* parent, TTpic& Pic, int Mo, TJogDir Dir)
      : QToolButton(parent), P(Pic), Mo_(Mo), Dir_(Dir) {
    setText(Dir == TJogDir::Up ? "\u25B2" : "\u25BC");
    setToolTip("Step size=Medium;  Ctrl=1;  Shift/RightClick=Max");
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // The base class keeps the pressed look of the button; JogPress is called for any mouse
    // button, since the right one means the largest step.
    QToolButton::mousePressEvent(e);
    P.JogPress(Mo_, Dir_, e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier,
               e->button() == Qt::RightButton);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QToolButton::mouseReleaseEvent(e);
    P.JogRelease();
  }

 private:
  TTpic& P;
  int Mo_;
  TJogDir Dir_;
};

}  // namespace

// Builds the controls first, because the event handlers and ReadStp write to the labels and the
// panel. Settings come next, then the drawing scale, then the read of the tuner status that gives
// the first positions.
TTpic::TTpic(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint),
      S_(Session) {
  setObjectName("Tpic");
  setWindowTitle("Tuner View");
  QFont f = font();
  f.setFamily("Tahoma");
  f.setPixelSize(13);
  setFont(f);
  CreateControls();
  for (int mo = 1; mo <= 3; ++mo) {
    tmMo[mo - 1] = new QTimer(this);
    // The timers start in JogPress only; a held button then repeats its step ten times a second.
    tmMo[mo - 1]->setInterval(100);
    connect(tmMo[mo - 1], &QTimer::timeout, this, [this, mo] { Tick(mo); });
  }
  TUnitEvents& ev = S_.Events;
  connect(&ev, &TUnitEvents::MotorPositionsChanged, this, [this] { ShowMotPositAll(); });
  connect(&ev, &TUnitEvents::StepSizesChanged, this,
          [this](int32_t a, int32_t b, int32_t c) { SetStepSize(a, b, c); });
  connect(&ev, &TUnitEvents::TuneTimeMeasured, this, [this](double s) { ShowTuneTime(s); });
  connect(&ev, &TUnitEvents::TunerImageChanged, this, [this] { RefreshStubs(); });

  // Creation: the saved section, the status read, targets from positions.
  if (IMainWindow* m = MainWindow(); m && m->AutoSetup()) ReadStp(*m->AutoSetup());
  // ReadStp sets the caption too, but it is skipped when there is no setup file.
  lbIndic->setText(IndicCaption(Indic_));
  SetStepSize(1, 10, 100);
  GetStubDrawParams();
  (void)S_.Link().ReadTunerStatus74();
  // Targets begin at the positions just read, so sending them would ask for no movement.
  S_.Tuner.TargetPos = S_.Tuner.StubPos;
  ShowMotPositAll();
  if (const QWidget* sce = Forms().Get(TFormId::Scenario)) SetScenarioButton(sce->isVisible());
  // With an identity error the controls are locked and autotuning is switched off in the state, on
  // the button and in the unit.
  if (S_.Rz.IdFail) {
    ToolBar3->setEnabled(false);
    pTun->setEnabled(false);
    setWindowTitle("Tuner View disabled (ID Error)");
    S_.Tuner.AtActive = 0;
    sbAuto->setChecked(false);
    (void)S_.Link().SendAutotuneMode(0);
  }
}

TTpic::~TTpic() = default;

void TTpic::CreateControls() {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  ToolBar3 = new QToolBar(this);
  ToolBar3->setIconSize(QSize(16, 16));
  auto tool = [&](const char* name, const char* text, const char* hint) {
    QAction* a = ToolBar3->addAction(text);
    a->setObjectName(name);
    a->setToolTip(hint);
    return a;
  };
  connect(tool("sbAllHome", "Home", "All stubs home"), &QAction::triggered, this,
          [this] { sbAllHomeClick(); });
  connect(tool("sbTune1", "T1", "One autotuning step"), &QAction::triggered, this,
          [this] { sbTune1Click(); });
  sbAuto = tool("sbAuto", "AT", "Autotuning ON/OFF");
  sbAuto->setCheckable(true);
  // triggered comes from the user's action and not from setChecked, so SetAutotuneButton and
  // RefreshPicture can update the button without running the handler. The same holds for sbScenar.
  connect(sbAuto, &QAction::triggered, this, [this](bool on) { sbAutoClick(on); });
  connect(tool("sbReadPos", "Rd", "Stub position reading"), &QAction::triggered, this,
          [this] { sbReadPosClick(); });
  sbScenar = tool("sbScenar", "Sce", "Show scenario dialog");
  sbScenar->setCheckable(true);
  connect(sbScenar, &QAction::triggered, this, [this](bool on) { sbScenarClick(on); });
  QAction* stop = tool("sbSoftStop", "St", "Stop motors");
  stop->setVisible(false);
  connect(tool("sbHelp", "?", "Help on Tuner View window"), &QAction::triggered, this,
          [] { Dialogs().ShowHelp(119); });
  lay->addWidget(ToolBar3);

  pTun = new TTpicPanel(*this);
  pTun->setObjectName("pTun");
  lay->addWidget(pTun);
  for (int mo = 1; mo <= 3; ++mo) {
    const int c = MotCentre(mo);
    auto* lb = new TClickLabel(pTun, [this, mo] { lbMotorClick(mo); });
    lb->setObjectName(QString("lbMotor%1").arg(mo));
    lb->setToolTip("Click to set");
    lb->setAlignment(Qt::AlignCenter);
    lb->setGeometry(c - 25, kLabelTop, 50, kLabelH);
    lbMotor[mo - 1] = lb;
    auto button = [&](const char* name, const char* text, const char* hint, int x, int y) {
      auto* b = new QToolButton(pTun);
      b->setObjectName(QString("%1%2").arg(name).arg(mo));
      b->setText(text);
      b->setToolTip(hint);
      b->setGeometry(x, y, kBtnW, kBtnH);
      return b;
    };
    // End buttons stand left of the motor's centre line and jog buttons right of it, two rows
    // each.
    connect(button("sbTop", "0", "Zero extension", c - kBtnW + 1, kBtnTop), &QToolButton::clicked,
            this, [this, mo] { ZeroMax(mo, false); });
    connect(button("sbBott", "M", "Max extension", c - kBtnW + 1, kBtnTop + kBtnH + 1),
            &QToolButton::clicked, this, [this, mo] { ZeroMax(mo, true); });
    auto* up = new TJogButton(pTun, *this, mo, TJogDir::Up);
    up->setObjectName(QString("sbUp%1").arg(mo));
    up->setGeometry(c + 1, kBtnTop, kBtnW, kBtnH);
    auto* dn = new TJogButton(pTun, *this, mo, TJogDir::Down);
    dn->setObjectName(QString("sbDn%1").arg(mo));
    dn->setGeometry(c + 1, kBtnTop + kBtnH + 1, kBtnW, kBtnH);
  }
  // The unit and tune time labels fill the space right of motor 3: from 178 - 23 + 47 + 4 = 206,
  // with a width of 265 - 206 - 3 = 56 pixels.
  const int unitLeft = MotCentre(3) - 23 + kMotW + 4;
  lbIndic = new TClickLabel(pTun, [this] { pIndicClick(); });
  lbIndic->setObjectName("lbIndic");
  lbIndic->setToolTip("Click to change unit");
  lbIndic->setAlignment(Qt::AlignCenter);
  lbIndic->setFrameShape(QFrame::Panel);
  lbIndic->setFrameShadow(QFrame::Raised);
  lbIndic->setGeometry(unitLeft, kBtnTop, kClientW - unitLeft - 3, kBtnH);
  pTuneTime = new TClickLabel(pTun, [this] { sbTune1Click(); });
  pTuneTime->setObjectName("pTuneTime");
  pTuneTime->setToolTip("Click: Single tune step + show time");
  pTuneTime->setAlignment(Qt::AlignCenter);
  pTuneTime->setFrameShape(QFrame::Panel);
  pTuneTime->setFrameShadow(QFrame::Sunken);
  pTuneTime->setGeometry(unitLeft, kBtnTop + kBtnH + 1, kClientW - unitLeft - 3, kBtnH);
  lbMotErr = new QLabel(pTun);
  lbMotErr->setObjectName("lbMotErr");
  QFont bold = font();
  bold.setBold(true);
  lbMotErr->setFont(bold);
  lbMotErr->setStyleSheet("color: red");
  lbMotErr->setGeometry(kGuideLeft, kErrTop, kGuideW, 16);
  lbMotErr->setAlignment(Qt::AlignCenter);
  lbMotErr->hide();
  lbExt = new QLabel(pTun);
  lbExt->setObjectName("lbExt");
  lbExt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbExt->hide();
  // Comes last, as the toolbar's size hint depends on the actions added above.
  setFixedSize(kClientW, ToolBar3->sizeHint().height() + kPanelH);
}

void TTpic::SetStepSize(int32_t St1, int32_t St2, int32_t St3) {
  // The sizes are held within the travel in use; UrobKrok picks one of the three by the index that
  // JogStepIndex gave.
  StepSize = LimitStepSizes(St1, St2, St3, S_.Image.MaxStepsUsed());
}

void TTpic::GetStubDrawParams() {
  // The scale keeps its own copy of the travel, so it must be made anew when MaxStepsUsed changes;
  // otherwise heights and dragged steps no longer match the tuner.
  Scale_ = TStubScale::Make(kGuideH, S_.Image.MaxStepsUsed());
  pTun->update();
}

QString TTpic::MotorText(int Mo) const { return lbMotor[Mo - 1]->text(); }
// isHidden tests the label's own state, so the text is also returned while the window itself is
// not on screen.
QString TTpic::MotErrText() const { return lbMotErr->isHidden() ? QString() : lbMotErr->text(); }

void TTpic::ShowMotPosit(int Mo) {
  lbMotor[Mo - 1]->setText(QString::fromStdString(
      ShowIndic(S_.Tuner.StubPos[Mo - 1], Indic_, S_.Image.MmPerStepUsed())));
  ShowMotorState();
}

void TTpic::ShowMotPositAll() {
  for (int mo = 1; mo <= 3; ++mo)
    lbMotor[mo - 1]->setText(QString::fromStdString(
        ShowIndic(S_.Tuner.StubPos[mo - 1], Indic_, S_.Image.MmPerStepUsed())));
  ShowMotorState();
}

void TTpic::ShowMotorState() {
  // The second motor status byte carries the error bits (the first holds
  // the motors' configuration).
  const TMotorState st = MotorStateOf(S_.Tuner.MotFlags[2]);
  lbMotErr->setText(QString::fromStdString(st.Text));
  lbMotErr->setVisible(!st.Text.empty());
  pTun->update();
}

void TTpic::ZastavTimery() {
  for (QTimer* t : tmMo) t->stop();
}

bool TTpic::ReadShow() {
  // After a failed read the position labels keep their last text; just the error line and the stub
  // pattern are refreshed.
  if (S_.Link().ReadTunerStatus74() != TCmdResult::Ok) {
    ShowMotorState();
    return false;
  }
  ShowMotPositAll();
  return true;
}

// The result is dropped; the callers show the position from the tuner state afterwards in either
// case.
void TTpic::SendTargets(bool Wait) { (void)S_.Link().SendMotorPositions(Wait); }

void TTpic::UrobKrok(int Mo) {
  // Marks a step in progress, so that a timer tick arriving while the command is being sent does
  // not start a second step of the same motor.
  KrokBezi[Mo - 1] = true;
  const int32_t max = S_.Image.MaxStepsUsed();
  S_.Tuner.TargetPos[Mo - 1] = static_cast<uint16_t>(
      JogTarget(S_.Tuner.StubPos[Mo - 1], StepSize[Steps[Mo - 1]], Smery[Mo - 1], max));
  SendTargets(false);
  ShowMotPosit(Mo);
  KrokBezi[Mo - 1] = false;
}

void TTpic::JogPress(int Mo, TJogDir Dir, bool Ctrl, bool Shift, bool Right) {
  TTunerState& ts = S_.Tuner;
  ts.TargetPos = ts.StubPos;
  Smery[Mo - 1] = Dir;
  // Leaves before the timer starts when the stub cannot go further in this direction. The targets
  // are already reset, but nothing is sent.
  if (!JogAllowed(ts.StubPos[Mo - 1], Dir, S_.Image.MaxStepsUsed())) return;
  Steps[Mo - 1] = JogStepIndex(Ctrl, Shift, Right);
  // The first step comes at once; the timer adds the next ones, so a short click makes a single
  // step.
  UrobKrok(Mo);
  tmMo[Mo - 1]->start();
}

void TTpic::Tick(int Mo) {
  if (KrokBezi[Mo - 1]) return;
  UrobKrok(Mo);
  const int32_t t = S_.Tuner.TargetPos[Mo - 1];
  // Ends the repetition when the target has reached either end, even if the button is still held.
  if (t <= 0 || t >= S_.Image.MaxStepsUsed()) tmMo[Mo - 1]->stop();
}

// Stops the timers of all three motors, so no jog goes on whichever button reports the release.
void TTpic::JogRelease() { ZastavTimery(); }

void TTpic::ZeroMax(int Mo, bool Max) {
  TTunerState& ts = S_.Tuner;
  ts.TargetPos = ts.StubPos;
  ts.TargetPos[Mo - 1] = Max ? S_.Image.MaxStepsUsed() : 0;
  // Stopped before sending, so that a pending jog tick cannot replace the end position with a step
  // of its own.
  tmMo[Mo - 1]->stop();
  SendTargets(true);
  ShowMotPosit(Mo);
}

void TTpic::DragStart(int Mo) {
  S_.Tuner.TargetPos = S_.Tuner.StubPos;
  // A running jog would send targets while the drag changes them.
  ZastavTimery();
  DragMo_ = Mo;
  DragHeight_ = Scale_.Height(S_.Tuner.StubPos[Mo - 1]);
  pTun->update();
}

void TTpic::DragTo(int Mo, int HeightPx) {
  // Moves of another motor, or after the drag was dropped by EnableControls, are ignored.
  if (DragMo_ != Mo) return;
  const int32_t s = Scale_.StepsOf(HeightPx);
  // A drag cannot draw a stub beyond its travel.
  DragHeight_ = (s == 0 || s == Scale_.MaxSteps) ? Scale_.Height(s) : HeightPx;
  TTunerState& ts = S_.Tuner;
  ts.TargetPos[Mo - 1] = static_cast<uint16_t>(s);
  // The state follows the pointer, so labels and picture show the new place, but nothing is sent
  // to the motor before DragEnd.
  ts.StubPos = ts.TargetPos;
  lbMotor[Mo - 1]->setText(QString::fromStdString(ShowIndic(s, Indic_, S_.Image.MmPerStepUsed())));
  pTun->update();
}

void TTpic::DragEnd(int Mo) {
  if (DragMo_ != Mo) return;
  // Cleared before sending, so that a repaint during the wait draws the stub filled and from its
  // position again.
  DragMo_ = 0;
  SendTargets(true);
  ShowMotPosit(Mo);
}

void TTpic::lbMotorClick(int Mo) {
  TTunerState& ts = S_.Tuner;
  ts.TargetPos = ts.StubPos;
  const int32_t max = S_.Image.MaxStepsUsed();
  const double mmps = S_.Image.MmPerStepUsed();
  const std::string head = "Set Motor " + std::to_string(Mo) + " to ";
  const int32_t cur = ts.StubPos[Mo - 1];
  int32_t target = cur;
  // Without a valid mm per step no length can be converted, so steps are asked for even when
  // another unit is shown.
  if (Indic_ == TIndic::Steps || mmps <= 0) {
    target = InputIntInRange(head + "steps ", cur, 0, max);
  } else {
    double mult = 1;
    char suffix = ' ';
    const bool inch = Indic_ == TIndic::Inch;
    // k is the length of one step in the unit shown. With 0.01 mm per step and inches, k is
    // 0.0003937, and an entry of 0.5 gives 1270 steps.
    const double k = inch ? mmps / 25.4 : mmps;
    const double v = InputRealInRange(head + (inch ? "inch " : "mm "), mult, suffix, 0, max * k,
                                      cur * k);
    target = static_cast<int32_t>(std::lround(v / k));
  }
  // Rounding may step over an end of the travel, so the target is limited again before it is
  // narrowed to 16 bits.
  ts.TargetPos[Mo - 1] = static_cast<uint16_t>(std::clamp<int32_t>(target, 0, max));
  SendTargets(true);
  ShowMotPosit(Mo);
}

void TTpic::pIndicClick() {
  // Changes the display only; positions and targets stay in steps.
  Indic_ = NextIndic(Indic_);
  lbIndic->setText(IndicCaption(Indic_));
  ShowMotPositAll();
}

void TTpic::sbAllHomeClick() {
  pTuneTime->clear();
  // Jogging ends first, so that no tick sends a new target while the stubs go home. The status is
  // read afterwards to show where they stand.
  ZastavTimery();
  (void)S_.Link().SendMotorsHome();
  ReadShow();
}

void TTpic::sbTune1Click() {
  pTuneTime->clear();
  IMainWindow* m = MainWindow();
  // A single tune is refused unless the main window is sweeping. The time label, cleared above, is
  // filled again when TuneTimeMeasured arrives.
  if (!m || !m->IsSweeping()) {
    ShowMessage("Start measurement first");
    return;
  }
  ZastavTimery();
  const TCmdResult r = S_.Link().SendSingleTune();
  if (r != TCmdResult::Ok) ReportCommandResult("Single Tune", r);
}

void TTpic::sbAutoClick(bool Down) {
  pTuneTime->clear();
  // Sets just the flag in the tuner state; no command goes to the unit from here.
  S_.Tuner.AtActive = Down ? 1 : 0;
}

void TTpic::sbReadPosClick() {
  pTuneTime->clear();
  if (!ReadShow()) ReportCommandResult("Read Stub Position", 1);
}

void TTpic::sbScenarClick(bool Down) {
  pTuneTime->clear();
  if (QWidget* sce = Forms().Get(TFormId::Scenario)) sce->setVisible(Down);
}

void TTpic::ShowTuneTime(double Seconds) {
  TuneTime = Seconds;
  // 0.2346 s is shown as 235 ms.
  pTuneTime->setText(QString::number(std::lround(Seconds * 1000)) + " ms");
}

void TTpic::pbTunPaint() {
  const double e = S_.Rz.PlaneExt().GetExtension();
  const int markW = 24;
  // The mark shows the direction of the extension, not its size: it moves 9 pixels left or 29
  // right. Values within 0.001 of zero count as no extension.
  if (e < -0.001) {
    pTun->MarkX = kLoadX0 - 9;
    pTun->MarkShown = true;
  } else if (e > 0.001) {
    pTun->MarkX = kLoadX0 + markW + 5;
    pTun->MarkShown = true;
  } else {
    pTun->MarkX = kLoadX0;
    pTun->MarkShown = false;
  }
  lbExt->setText(QString::fromStdString(S_.Rz.PlaneExt().Msg()));
  lbExt->adjustSize();
  // The text ends 2 pixels left of the mark's own label; a long one is held at the panel's left
  // edge instead of starting outside it.
  lbExt->setGeometry(std::max(0, pTun->MarkX - markW - 4 - lbExt->width()), kMarkTop,
                     lbExt->width(), kMarkH);
  lbExt->setVisible(pTun->MarkShown);
  pTun->update();
}

void TTpic::EnableDuringMeasurement(bool Value) {
  // The controls stay usable while measuring; only the jog timers stop.
  if (!Value) ZastavTimery();
}

void TTpic::RefreshStubs() {
  // The scale comes first, since the image may have brought another travel and the stubs are
  // redrawn with it.
  GetStubDrawParams();
  ShowMotPositAll();
}

void TTpic::RefreshPicture() {
  GetStubDrawParams();
  ShowMotPositAll();
  // Autotuning and the scenario window can change while this window is hidden, so both buttons are
  // taken from the present state.
  sbAuto->setChecked(S_.Tuner.AtActive != 0);
  if (const QWidget* sce = Forms().Get(TFormId::Scenario)) SetScenarioButton(sce->isVisible());
  pbTunPaint();
}

void TTpic::EnableControls(bool Value) {
  if (!Value) {
    ZastavTimery();
    // A drag in progress ends where the stub stands.
    DragMo_ = 0;
    pTun->update();
  }
  // Under an identity error they stay disabled.
  const bool on = Value && !S_.Rz.IdFail;
  ToolBar3->setEnabled(on);
  pTun->setEnabled(on);
}

void TTpic::SetAutotuneButton(bool Down) { sbAuto->setChecked(Down); }
void TTpic::SetScenarioButton(bool Down) { sbScenar->setChecked(Down); }

void TTpic::showEvent(QShowEvent* e) {
  RefreshPicture();
  // Centring happens at the first showing only, and not when the window has already been moved.
  // ReadStp sets placed_ for a saved place.
  if (!placed_ && !testAttribute(Qt::WA_Moved)) {
    PlaceCentredOver(this, Forms().Get(TFormId::Form1));
    placed_ = true;
  }
  QWidget::showEvent(e);
}

namespace {

// One list of keys serves both reading and writing, so names and limits agree in the two
// directions; a new setting needs one line here and a variable in both callers.
template <class Keys>
void TunPicKeys(Keys& k, bool& Shown, int& Top, int& Left, int& Indic, int& Color) {
  const QRect scr = PrimaryScreenRect();
  k.Bool("Visible", Shown);
  // The limit leaves at least 50 pixels between the saved corner and the screen's edge; on a tiny
  // screen it becomes 0.
  k.Int("Top", Top, 0, std::max(0, scr.height() - 50));
  k.Int("Left", Left, 0, std::max(0, scr.width() - 50));
  k.Int("Indic", Indic, 0, 2);
  k.Int("Bcolor", Color);
}

// Red sits in the lowest byte: pure red is 255 and pure blue 16711680. The alpha part is not kept.
int ColorToInt(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
QColor IntToColor(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

}  // namespace

void TTpic::WriteStp(IniFile& Ini) {
  // The shared key list takes references, so the state is first copied into variables.
  bool shown = isVisible();
  int top = y(), left = x(), ind = static_cast<int>(Indic_), col = ColorToInt(pTun->Color);
  TIniKeyWriter w(Ini, kSection);
  TunPicKeys(w, shown, top, left, ind, col);
}

void TTpic::ReadStp(IniFile& Ini) {
  bool shown = isVisible();
  // The present state serves as the starting value, so what the reader leaves alone stays as it
  // is.
  int top = y(), left = x(), ind = static_cast<int>(Indic_), col = ColorToInt(pTun->Color);
  // Asked separately, because after reading a saved place can no longer be told from the present
  // one.
  const bool saved = Ini.ValueExists(kSection, "Top") || Ini.ValueExists(kSection, "Left");
  TIniKeyReader r(Ini, kSection);
  TunPicKeys(r, shown, top, left, ind, col);
  // Limited once more so that the number is a valid unit before the cast.
  Indic_ = static_cast<TIndic>(std::clamp(ind, 0, 2));
  lbIndic->setText(IndicCaption(Indic_));
  pTun->SetColor(IntToColor(col));
  if (saved) {
    PlaceSaved(this, QPoint(left, top));
    placed_ = true;
  }
  ShowMotPositAll();
  // Comes last: showing runs showEvent, which would centre the window if placed_ were not yet set.
  setVisible(shown);
}
