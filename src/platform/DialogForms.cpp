/*
 * Builds the program's small Qt dialogs: a text input box, notes shown while the caller is busy,
 * and a message box with a chosen set of buttons. The notes derive from TPaintedDialog, whose
 * PaintNow gets their content onto the screen even when the caller then blocks the event loop.
 * Input box and notes measure their text and set a fixed pixel size themselves, while the message
 * box leaves that to Qt layouts. A note is prepared first (Activate or Start) and shown afterwards
 * with ShowPainted; later text changes lay it out again and repaint it if visible.
 */
#include "platform/DialogForms.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/QtText.h"

namespace {

// Caption of a box that was given none: the kind's name, as the class
// library's message dialogs show it; a plain box shows the application name.
QString KindCaption(MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Warning");
    case MsgKind::Error: return QStringLiteral("Error");
    case MsgKind::Information: return QStringLiteral("Information");
    case MsgKind::Confirmation: return QStringLiteral("Confirm");
    case MsgKind::Custom: break;
  }
  return QCoreApplication::applicationName();
}

// These pointers do not own the forms. The first form built registers itself and clears its
// pointer when destroyed; a second one alive at that time is not put in its place.
TInputForm* g_inputForm = nullptr;
TMsgForm* g_msgForm = nullptr;
TCakaj* g_cakaj = nullptr;
TRobimM* g_robimM = nullptr;

// A dialog-bordered window without the help and close decorations.
constexpr Qt::WindowFlags kNoteFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                       Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

void CentreOnScreen(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = w->frameGeometry();
  frame.moveCenter(area.center());
  w->move(frame.topLeft());
}

// Size of a label's text as it will be shown (several lines allowed).
QSize TextSize(const QLabel* label) {
  // No wrapping is asked for, so lines break at newlines only. An empty text still gets one line's
  // height, which keeps the layouts from collapsing.
  const QFontMetrics fm(label->font());
  const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop,
                                  label->text());
  return QSize(r.width(), std::max(r.height(), fm.height()));
}

}  // namespace

QString NoteText(const std::string& text) {
  QString s = ToQ(text);
  // Pairs are replaced first; the other way round, each pair would turn into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

std::string StandardButtonCaption(int result) {
  switch (result) {
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrYes: return "&Yes";
    case mrNo: return "&No";
    case mrAbort: return "&Abort";
    case mrRetry: return "&Retry";
    case mrIgnore: return "&Ignore";
    default: return "";
  }
}

// ---- TNoteIndicator ---------------------------------------------------------

TNoteIndicator::TNoteIndicator(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  timer_->setInterval(120);
  connect(timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % frames_;
    update();
  });
  setFixedSize(sizeHint());
}

// At least one frame, because frames_ is the divisor in the timer step and in paintEvent.
void TNoteIndicator::Play(int stopFrame) {
  frames_ = std::max(1, stopFrame);
  frame_ = 0;
  timer_->start();
  update();
}

void TNoteIndicator::Stop() { timer_->stop(); }

QSize TNoteIndicator::sizeHint() const { return QSize(40, 40); }

void TNoteIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(width() / 2.0, height() / 2.0);
  const double r = std::min(width(), height()) / 2.0 - 5;
  const QColor on = palette().color(QPalette::Highlight);
  const QColor off = palette().color(QPalette::Mid);
  // Places the dots on a circle, starting at the top and going clockwise, as y grows downward. In
  // the 40 by 40 widget r is 15: with 8 frames, dot 0 is at (20, 5) and dot 2 at (35, 20). The 5
  // taken off the radius leaves room for the highlighted dot, whose own radius is 4.
  for (int i = 0; i < frames_; ++i) {
    const double a = 2 * M_PI * i / frames_ - M_PI / 2;
    const QPointF d(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    p.setPen(Qt::NoPen);
    p.setBrush(i == frame_ ? on : off);
    const double dot = i == frame_ ? 4.0 : 2.5;
    p.drawEllipse(d, dot, dot);
  }
}

// ---- TPaintedDialog -----------------------------------------------------------

void TPaintedDialog::paintEvent(QPaintEvent* event) {
  ++paints_;
  QDialog::paintEvent(event);
}

void TPaintedDialog::PaintNow() {
  // Window system events are handled, but clicks and keys stay queued, so the user cannot start
  // something else in the middle of the caller's work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Until the window system has mapped a window just shown, its repaints are
  // dropped; wait for the mapping (briefly), or the note stays blank while
  // the caller blocks.
  QElapsedTimer waited;
  waited.start();
  while (isVisible() && !testAttribute(Qt::WA_Mapped) && waited.elapsed() < kMapWaitMs) {
    QThread::msleep(2);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TPaintedDialog::ShowPainted() {
  show();
  raise();
  PaintNow();
}

// ---- TInputForm ---------------------------------------------------------------

TInputForm::TInputForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  lbPrompt = new QLabel(this);
  edValue = new QLineEdit(this);
  bOK = new QPushButton(QStringLiteral("&OK"), this);
  bCancel = new QPushButton(QStringLiteral("Cancel"), this);
  bOK->setDefault(true);
  bOK->setAutoDefault(true);
  // With autoDefault on, Cancel would become the default button when it has the focus, and Enter
  // would press it instead of OK.
  bCancel->setAutoDefault(false);
  connect(bOK, &QPushButton::clicked, this, &TInputForm::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  setModal(true);
  if (!g_inputForm) g_inputForm = this;
}

TInputForm::~TInputForm() {
  if (g_inputForm == this) g_inputForm = nullptr;
}

TInputForm* TInputForm::Instance() { return g_inputForm; }

void TInputForm::Prepare(const std::string& caption, const std::string& prompt,
                         const std::string& text) {
  setWindowTitle(ToQ(caption));
  lbPrompt->setText(NoteText(prompt));
  edValue->setText(ToQ(text));
}

void TInputForm::LayOut() {
  const QSize prompt = TextSize(lbPrompt);
  lbPrompt->setGeometry(12, 8, prompt.width(), prompt.height());
  const int editLeft = 12;
  const int editTop = 8 + prompt.height() + 8;
  const int editWidth = std::max(kEditWidth, prompt.width());
  edValue->setGeometry(editLeft, editTop, editWidth, edValue->sizeHint().height());
  const int buttonsTop = editTop + edValue->height() + 8;
  const QSize bs = bOK->sizeHint().expandedTo(bCancel->sizeHint()).expandedTo(QSize(75, 25));
  const int clientWidth = editWidth + editLeft + 12;
  // For an edit 300 wide the client is 324 wide and its centre 162. With buttons 75 wide, OK spans
  // 83 to 158 and Cancel starts at 166, a gap of 8.
  const int centre = clientWidth / 2;
  bOK->setGeometry(centre - 4 - bs.width(), buttonsTop, bs.width(), bs.height());
  bCancel->setGeometry(centre + 4, buttonsTop, bs.width(), bs.height());
  setFixedSize(clientWidth, buttonsTop + bs.height() + 8);
  edValue->selectAll();
  edValue->setFocus();
}

void TInputForm::showEvent(QShowEvent* event) {
  // Done on each show, so texts set by Prepare since the last one are measured afresh and the edit
  // text is selected again, ready to be typed over.
  LayOut();
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

void TInputForm::bOKClick() {
  // Cancel goes to reject and leaves Result as it was, so check the dialog's return code before
  // using Result.
  Result = FromQ(edValue->text());
  accept();
}

// ---- TMsgForm -----------------------------------------------------------------

TMsgForm::TMsgForm(QWidget* parent) : TPaintedDialog(parent, kNoteFlags) {
  setWindowTitle(QStringLiteral("Wait..."));
  lbMsg = new QLabel(this);
  if (!g_msgForm) g_msgForm = this;
}

TMsgForm::~TMsgForm() {
  if (g_msgForm == this) g_msgForm = nullptr;
}

TMsgForm* TMsgForm::Instance() { return g_msgForm; }

// Sets up the note without showing it. Negative life times become 0, and those above
// kMaxLifeTimeMs are cut to it.
void TMsgForm::Activate(const std::string& caption, const std::string& text, int lifeTimeMs) {
  setWindowTitle(ToQ(caption));
  lbMsg->setText(NoteText(text));
  LifeTimeMs = std::clamp(lifeTimeMs, 0, kMaxLifeTimeMs);
  const QSize label = TextSize(lbMsg);
  // A text 60 wide gives 105 with the label at 22; one 200 wide gives 224 with the label at 12.
  // The two rules meet at the border: 81 gives 105 too.
  const int clientWidth = label.width() <= 80 ? 105 : label.width() + 24;
  lbMsg->setGeometry((clientWidth - label.width()) / 2, 12, label.width(), label.height());
  setFixedSize(clientWidth, 12 + label.height() + 12);
  CentreOnScreen(this);
}

// ---- TCakaj -------------------------------------------------------------------

TCakaj::TCakaj(QWidget* parent) : TPaintedDialog(parent, kNoteFlags) {
  setWindowTitle(QStringLiteral("Wait please..."));
  lbSprava = new QLabel(this);
  lbSprava->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Animate = new TNoteIndicator(this);
  if (!g_cakaj) g_cakaj = this;
}

TCakaj::~TCakaj() {
  if (g_cakaj == this) g_cakaj = nullptr;
}

TCakaj* TCakaj::Instance() { return g_cakaj; }

void TCakaj::LayOut() {
  // FullMsg is the source and the label a copy with plain newlines, so change FullMsg and call
  // LayOut rather than set the label.
  lbSprava->setText(NoteText(FullMsg));
  const QSize label = TextSize(lbSprava);
  const int clientWidth = std::max(label.width() + 8, Animate->width() + 8);
  lbSprava->setGeometry((clientWidth - label.width()) / 2, 8, label.width(), label.height());
  const int animTop = 8 + label.height() + 8;
  Animate->move((clientWidth - Animate->width()) / 2, animTop);
  setFixedSize(clientWidth, animTop + Animate->height() + 8);
}

void TCakaj::Start(const std::string& caption, const std::string& msg, int stopFrame) {
  setWindowTitle(caption.empty() ? QStringLiteral("Wait please...") : ToQ(caption));
  FullMsg = msg;
  LayOut();
  Animate->Play(stopFrame);
  CentreOnScreen(this);
}

// Resizes without centring again, so a shown note keeps its place while its text grows. A hidden
// one is only laid out.
void TCakaj::SetFullMsg(const std::string& msg) {
  FullMsg = msg;
  LayOut();
  if (isVisible()) PaintNow();
}

// Adds a line, or starts over when clr is set. After "a", adding "b" gives the two with CR LF
// between them; the first line gets no break in front.
void TCakaj::PisSpravu(const std::string& msg, bool clr) {
  if (clr) FullMsg.clear();
  if (!FullMsg.empty()) FullMsg += "\r\n";
  FullMsg += msg;
  SetFullMsg(FullMsg);
}

// ---- TRobimM ------------------------------------------------------------------

TRobimM::TRobimM(QWidget* parent)
    : TPaintedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("System Busy"));
  lbInfo = new QLabel(this);
  lbInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Animate = new TNoteIndicator(this);
  if (!g_robimM) g_robimM = this;
  LayOut();
}

TRobimM::~TRobimM() {
  if (g_robimM == this) g_robimM = nullptr;
}

TRobimM* TRobimM::Instance() { return g_robimM; }

void TRobimM::LayOut() {
  const QSize label = TextSize(lbInfo);
  const int clientWidth = std::max(280, label.width() + 24);
  Animate->move((clientWidth - Animate->width()) / 2, 12);
  const int labelTop = 12 + Animate->height() + 8;
  lbInfo->setGeometry(12, labelTop, clientWidth - 24, label.height());
  setFixedSize(clientWidth, labelTop + label.height() + 12);
}

void TRobimM::Start(const std::string& caption, int stopFrame) {
  // Qt hides a visible window when its flags change, so show the form after Start, not before.
  // Start also empties the text, so SetBusyInfo has to follow it.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowTitle(ToQ(caption));
  lbInfo->clear();
  LayOut();
  Animate->Play(stopFrame);
  CentreOnScreen(this);
}

void TRobimM::SetBusyInfo(const std::string& text) {
  lbInfo->setText(NoteText(text));
  LayOut();
  if (isVisible()) PaintNow();
}

// ---- TMessageForm -------------------------------------------------------------

namespace {

// When has comes back false, the returned pixmap is a mere filler and must not be shown.
QStyle::StandardPixmap KindIcon(MsgKind kind, bool& has) {
  has = true;
  switch (kind) {
    case MsgKind::Warning: return QStyle::SP_MessageBoxWarning;
    case MsgKind::Error: return QStyle::SP_MessageBoxCritical;
    case MsgKind::Information: return QStyle::SP_MessageBoxInformation;
    case MsgKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
    case MsgKind::Custom: break;
  }
  has = false;
  return QStyle::SP_MessageBoxInformation;
}

}  // namespace

TMessageForm::TMessageForm(const MessageRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      request_(request) {
  setWindowTitle(request.caption.empty() ? KindCaption(request.kind) : ToQ(request.caption));
  setModal(true);
  auto* top = new QHBoxLayout;
  bool hasIcon = false;
  const QStyle::StandardPixmap sp = KindIcon(request.kind, hasIcon);
  if (hasIcon) {
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(sp, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
  }
  text_ = new QLabel(NoteText(request.text), this);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(text_, 1);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // Help does not close the box, so it is kept apart. A request for Help alone, or for nothing,
  // gets OK, or the box would have no button to answer with.
  unsigned b = request.buttons & ~mbHelp;
  if (b == 0) b = mbOK;
  const int def = DefaultMessageResult(request);
  // This list fixes the order on screen, whatever the order of the bits. If a result has two
  // captions in the request, the later one wins.
  for (int r : {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore}) {
    if (!(b & ButtonOfResult(r))) continue;
    std::string caption = StandardButtonCaption(r);
    for (const auto& [result, text] : request.buttonCaptions)
      if (result == r) caption = text;
    auto* button = new QPushButton(ToQ(caption), this);
    // Otherwise a button that gets the focus would become the default, and Enter would press it
    // instead of the one for def.
    button->setAutoDefault(false);
    if (r == def) {
      button->setDefault(true);
      button->setFocus();
    }
    connect(button, &QPushButton::clicked, this, [this, r] { done(r); });
    buttons_.push_back({r, button});
    row->addWidget(button);
  }
  if (request.buttons & mbHelp) {
    help_ = new QPushButton(QStringLiteral("&Help"), this);
    help_->setAutoDefault(false);
    connect(help_, &QPushButton::clicked, this,
            [this] { Dialogs().ShowHelp(request_.helpTopic); });
    row->addWidget(help_);
  }
  row->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // F1 shows the box's help topic, with or without a Help button.
  if (request.helpTopic != 0) {
    auto* f1 = new QAction(this);
    f1->setShortcut(Qt::Key_F1);
    connect(f1, &QAction::triggered, this, [this] { Dialogs().ShowHelp(request_.helpTopic); });
    addAction(f1);
  }
}

// Finds a button by the result it gives, or returns null when the box does not have it. Help is
// not in this list.
QPushButton* TMessageForm::Button(int result) const {
  for (const auto& [r, button] : buttons_)
    if (r == result) return button;
  return nullptr;
}

// Escape and the window's close button both arrive here. When the request yields mrNone the box
// stays open, and one of its buttons must be pressed.
void TMessageForm::reject() {
  const int r = EscapeMessageResult(request_);
  if (r != mrNone) done(r);
}
