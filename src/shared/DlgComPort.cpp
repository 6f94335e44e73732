/*
 * Lets the user choose, test and search the settings of a serial port. Widget signals call
 * handlers of TComPortCtl, which work on the port through IComPortLink, change the controller's
 * public state and call OnChanged; the window has bound that to Refresh, which copies the state
 * back onto the controls. FormShow has to run before the closing buttons, since it records the
 * settings they put back. A handler ends the dialog by setting ModalResult, which Clicked looks at
 * once the handler returns. AutoFind lets window messages run inside its loop, so the Animating
 * flag keeps a second port action from starting meanwhile.
 */
#include "shared/DlgComPort.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/BuildKind.h"
#include "platform/DialogForms.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "shared/ErrorTable.h"
#include "shared/Framing.h"
#include "shared/Numeric.h"
#include "shared/Serial232.h"
#include "shared/TextFormat.h"

namespace {

// The search counts down from the first index to the last, both included, so it tries at most five
// rates, the fastest first.
constexpr int kSearchFirstIndex = 9;  // 115200 bit/s
constexpr int kSearchLastIndex = 5;   // 9600 bit/s
// What a test that did not connect reports when there was no real test.
constexpr int kNoAnswer = 7;

}  // namespace

// ---- TSerialPortLink ----------------------------------------------------------------

std::vector<std::string> TSerialPortLink::PortNames() {
  // Has to come before the shared list is read; PortDescs does the same, so either may be called
  // first.
  EnsureComPortList();
  return ComPortNames;
}
std::vector<std::string> TSerialPortLink::PortDescs() {
  EnsureComPortList();
  return ComPortDescs;
}
int TSerialPortLink::PortNum() { return T232PortNum(port_); }
int TSerialPortLink::BaudIdx() { return T232BaudIndex(port_); }
int TSerialPortLink::Parity() { return T232Parity(port_); }
TSerialTimeouts TSerialPortLink::RsTimeouts() { return T232GetRsTimeouts(port_); }
TSerialTimeouts TSerialPortLink::UsbTimeouts() { return T232GetUsbTimeouts(port_); }
int TSerialPortLink::Open(int Port, int SpeedIdx, const TSerialTimeouts& Usb,
                          const TSerialTimeouts& Rs, int Parity) {
  // Usb comes before Rs and both have the same type, so swapped arguments would still compile.
  return T232Open(port_, Port, SpeedIdx, Usb, Rs, Parity);
}
int TSerialPortLink::OpenDefaults() { return T232OpenDefaults(port_); }
int TSerialPortLink::Test() { return TestConnection(port_); }
std::string TSerialPortLink::OpenFailure() { return port_.LastErrorText; }
void TSerialPortLink::ProcessMessages() {
  // Handlers such as bStopClick run inside this call, so the caller must expect changed state when
  // it returns. Without an application object nothing happens.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---- TComPortCtl ------------------------------------------------------------------------

TComPortCtl::TComPortCtl(IComPortLink& L) : Link(L) {
  Ports = Link.PortDescs();
  for (int rate : BaudRateTable) BaudItems.push_back(std::to_string(rate));
  TmoutItems = {"1", "2", "4", "8", "16", "32"};
  Connected = false;
  // Needs Ports to be filled, because the selected entry is looked up against it. OnChanged is
  // still empty at this point, so the calls to Changed have no effect yet.
  NaplnForm();
  WriteMessage("", TMsgColor::Black);
  // RdCon is in milliseconds and the division drops the remainder: 2500 shows as "2", and 500 as
  // "0", which bConnectClick raises to 1.
  TmoutText = std::to_string(Link.RsTimeouts().RdCon / 1000);
}

void TComPortCtl::Changed() {
  if (OnChanged) OnChanged();
}

// Takes the settings from the port, not from the user's edits, so edits that have not been opened
// yet are overwritten. Port number 2 is looked up as "COM3".
void TComPortCtl::NaplnForm() {
  const std::string name = "COM" + std::to_string(Link.PortNum() + 1);
  const std::vector<std::string> names = Link.PortNames();
  // The first entry stands in when the port is not in the list; -1 means that the list is empty.
  PortItem = Ports.empty() ? -1 : 0;
  for (size_t i = 0; i < names.size() && i < Ports.size(); ++i) {
    if (names[i] == name) {
      PortItem = static_cast<int>(i);
      break;
    }
  }
  // The index is limited before it is used, so an out-of-range value cannot read past the table.
  BaudText = std::to_string(BaudRateTable[static_cast<size_t>(ClampInt(0, Link.BaudIdx(), kBaudCount - 1))]);
  ParityItem = ClampInt(0, Link.Parity(), 4);
  Changed();
}

// The counterpart of NaplnForm: turns the shown entries into Cport, SpdIndex and Par without
// touching the port. With no valid selection Cport stays 0, which is COM1.
void TComPortCtl::CitajForm() {
  Cport = 0;
  if (PortItem >= 0 && PortItem < static_cast<int>(Ports.size())) {
    // The port name at the entry's position; a description may hold "COM"
    // elsewhere than in its port name.
    const std::vector<std::string> names = Link.PortNames();
    const size_t i = static_cast<size_t>(PortItem);
    Cport = ComPortIndex(i < names.size() ? names[i] : Ports[i]);
  }
  int32_t baud = 0;
  // Text that is not a number counts as 115200. A number is first brought into 300..115200, so
  // 250000 is looked up as 115200.
  if (!TryStrToInt(Trim(BaudText), baud)) baud = 115200;
  SpdIndex = NearestBaudIndex(ClampInt(300, baud, 115200));
  Par = ClampInt(0, ParityItem, 4);
}

void TComPortCtl::WriteMessage(const std::string& Text, TMsgColor Color) {
  Msg = Text;
  MsgColor = Color;
  Changed();
}

void TComPortCtl::CommunAttemptMsg(int Result) {
  if (Result == 0) {
    WriteMessage("CONNECTION ESTABLISHED", TMsgColor::Green);
  } else {
    // A port that did not open says why (no such device, no rights).
    const std::string why = Link.OpenFailure();
    WriteMessage("COMMUNICATION FAIL:\r\n" + ErrorCodeText(Result) + (why.empty() ? "" : "\r\n" + why),
                 TMsgColor::Red);
  }
}

// Passes the port's present time-outs back in, so only port, speed and parity change.
int TComPortCtl::OpenWith(int Port, int SpeedIdx, int Parity) {
  return Link.Open(Port, SpeedIdx, Link.UsbTimeouts(), Link.RsTimeouts(), Parity);
}

int TComPortCtl::SearchTest(int SpeedIdx) {
  // The simulated unit answers only at the last index, so a search there runs through 9, 8, 7 and
  // 6 with result 7 before it connects at 5.
  if (IsSimBuild()) return SpeedIdx == kSearchLastIndex ? 0 : kNoAnswer;
  return Link.Test();
}

int TComPortCtl::ReplacedTest() {
  if (IsSimBuild()) return 0;
  return Link.Test();
}

// Leaves Msg alone, so a message set before the window opens is still there once it shows.
void TComPortCtl::FormShow() {
  OldPort = Link.PortNum();
  OldSpeedIndex = Link.BaudIdx();
  OldParity = Link.Parity();
  NaplnForm();
  // Taken after NaplnForm, so that it holds the rate of the port and not an older text.
  OldRateTxt = BaudText;
  StopEnabled = false;
  Changed();
}

// An earlier test was made on another port, so its message and its result no longer count.
void TComPortCtl::lbCommPortsClick(int Item) {
  PortItem = Item;
  Msg.clear();
  MsgColor = TMsgColor::Black;
  Connected = false;
  Changed();
}

void TComPortCtl::cbBaudRateChange(const std::string& Text) {
  BaudText = Text;
  Msg.clear();
  MsgColor = TMsgColor::Black;
  if (Text != OldRateTxt) Connected = false;
  Changed();
}

void TComPortCtl::rgParityClick(int Item) {
  // A test at one parity says nothing of another.
  if (Item != ParityItem) {
    Connected = false;
    Msg.clear();
    MsgColor = TMsgColor::Black;
  }
  ParityItem = Item;
  Changed();
}

void TComPortCtl::bAutoFindClick() {
  // Read before the loop, which changes the port's speed at each step.
  const int oldSpeed = Link.BaudIdx();
  DoStop = false;
  StopEnabled = true;
  Animating = true;
  CitajForm();  // the selected port (and parity) as the form shows them
  Changed();
  // A stop before the first test leaves this value, so the search is then reported as failed.
  int result = kNoAnswer;
  for (int idx = kSearchFirstIndex; idx >= kSearchLastIndex; --idx) {
    Changed();
    // Lets a click on Stop arrive; the check that follows leaves the loop before the port is
    // opened at the next rate.
    Link.ProcessMessages();
    if (DoStop) break;
    SpdIndex = idx;
    OpenWith(Cport, SpdIndex, Par);
    // Reads the settings back from the port, so the form shows the rate being tried.
    NaplnForm();
    WriteMessage("Searching for Communication...", TMsgColor::Blue);
    result = SearchTest(idx);
    Connected = result == 0;
    ExitEnabled = !Connected;
    if (Connected || DoStop) break;
  }
  // A stop outweighs a test that succeeded in the same step. The result is then 0 without a
  // connection, and the message below uses kNoAnswer in its place.
  if (DoStop) Connected = false;
  if (!Connected) {
    // Only the speed goes back to its earlier value; the port and parity chosen in the form stay
    // in use.
    OpenWith(Cport, oldSpeed, Par);
    NaplnForm();
  }
  // Cleared before the message is written, because writing it refreshes the window, which then
  // also hides the animation.
  Animating = false;
  CommunAttemptMsg(Connected ? 0 : (result == 0 ? kNoAnswer : result));
  StopEnabled = false;
  Changed();
}

// Only raises the flag. bAutoFindClick looks at it after the messages have run and after each
// test, so a test in progress is not cut short.
void TComPortCtl::bStopClick() {
  DoStop = true;
  StopEnabled = false;
  Changed();
}

void TComPortCtl::bConnectClick() {
  WriteMessage("Establishing Communication...", TMsgColor::Blue);
  StopEnabled = true;
  CitajForm();
  // Kept so that the time-out typed by the user applies to this one test only.
  const TSerialTimeouts ownRs = Link.RsTimeouts(), ownUsb = Link.UsbTimeouts();
  int32_t seconds = 0;
  // Text that is not a number falls back to the port's own time-out. The limits then apply to
  // either: "90" becomes 60 seconds, that is 60000 ms, and the box shows the corrected number.
  if (!TryStrToInt(Trim(TmoutText), seconds)) seconds = static_cast<int32_t>(ownRs.RdCon / 1000);
  seconds = ClampInt(1, seconds, 60);
  TmoutText = std::to_string(seconds);
  TSerialTimeouts rs = ownRs, usb = ownUsb;
  rs.RdCon = static_cast<uint32_t>(seconds) * 1000;
  usb.RdCon = rs.RdCon;
  Changed();
  Link.Open(Cport, SpdIndex, usb, rs, Par);
  const int result = ReplacedTest();
  Connected = result == 0;
  ExitEnabled = !Connected;
  CommunAttemptMsg(result);
  StopEnabled = false;
  // Puts the port's own time-outs back. This has to follow the message, because OpenFailure tells
  // of the latest opening and this one would replace the opening that was tested.
  Link.Open(Cport, SpdIndex, ownUsb, ownRs, Par);
  Changed();
}

void TComPortCtl::bDefaultsClick() {
  Msg.clear();
  MsgColor = TMsgColor::Black;
  Link.OpenDefaults();
  // The link has changed the settings by itself, so the form must read them again.
  NaplnForm();
  if (Link.PortNum() != OldPort || Link.BaudIdx() != OldSpeedIndex || Link.Parity() != OldParity)
    Connected = false;
  Changed();
}

// With a connection already tested, the dialog closes without reopening the port. Otherwise the
// form's settings are opened and tested; if that fails, the settings from FormShow return and the
// result is mrIgnore.
void TComPortCtl::bContinueClick() {
  if (Connected) {
    ModalResult = mrOk;
    Changed();
    return;
  }
  CitajForm();
  OpenWith(Cport, SpdIndex, Par);
  Connected = ReplacedTest() == 0;
  if (Connected) {
    ModalResult = mrOk;
  } else {
    OpenWith(OldPort, OldSpeedIndex, OldParity);
    ModalResult = mrIgnore;
  }
  Changed();
}

// Tests the restored settings, so cancelling still gives mrOk when they connect. It calls
// Link.Test directly, so the simulation build gets no automatic success here.
void TComPortCtl::bCancelClick() {
  OpenWith(OldPort, OldSpeedIndex, OldParity);
  Connected = Link.Test() == 0;
  ModalResult = Connected ? mrOk : mrCancel;
  ExitEnabled = !Connected;
  Changed();
}

void TComPortCtl::bExitClick() {
  if (ExitForbidden) return;
  if (Connected) {
    ModalResult = mrOk;
  } else {
    OpenWith(OldPort, OldSpeedIndex, OldParity);
    ModalResult = mrAbort;
  }
  Changed();
}

void TComPortCtl::bHelpClick() { Dialogs().ShowHelp(kHelpEstablishingCommunication); }

int TComPortCtl::FormClose() {
  // A connection outweighs a result set earlier; 0 means that no button has set one.
  if (Connected) return mrOk;
  return ModalResult != 0 ? ModalResult : mrCancel;
}

// ---- TDlgComPort --------------------------------------------------------------------------

TDlgComPort::TDlgComPort(T232& Port, QWidget* parent)
    : TDlgComPort(std::make_unique<TSerialPortLink>(Port), nullptr, parent) {}

// The caller keeps ownership of Link, which must outlive the dialog.
TDlgComPort::TDlgComPort(IComPortLink& Link, QWidget* parent)
    : TDlgComPort(nullptr, &Link, parent) {}

TDlgComPort::TDlgComPort(std::unique_ptr<IComPortLink> Own, IComPortLink* Link, QWidget* parent)
    : QDialog(parent), ownLink_(std::move(Own)) {
  // Own has been moved from by now, so the pointer has to come from ownLink_. One of the two must
  // be given, since the controller takes a reference to it.
  if (!Link) Link = ownLink_.get();
  setObjectName("DlgComPort");
  setWindowTitle(ToQ("COM Port Setting (8 data bits, 1 stop bit)"));

  gbPort = new QGroupBox(ToQ(" &Port "), this);
  lbCommPorts = new QListWidget(gbPort);
  lbCommPorts->setObjectName("lbCommPorts");
  auto* portLay = new QVBoxLayout(gbPort);
  portLay->addWidget(lbCommPorts);

  lbBaudRate = new QLabel(ToQ("Baud Rate:"), this);
  cbBaudRate = new QComboBox(this);
  cbBaudRate->setObjectName("cbBaudRate");
  cbBaudRate->setEditable(true);
  lbBaudRate->setBuddy(cbBaudRate);

  rgParity = new QGroupBox(ToQ("P&arity"), this);
  rgParity->setObjectName("rgParity");
  parityGroup_ = new QButtonGroup(this);
  auto* parLay = new QVBoxLayout(rgParity);
  const char* parityItems[] = {"0 None", "1 Odd", "2 Even", "3 High", "4 Low"};
  // The button ids 0..4 are the parity numbers that rgParityClick receives, and Refresh uses the
  // same numbers as positions in rbParity.
  for (int i = 0; i < 5; ++i) {
    auto* rb = new QRadioButton(ToQ(parityItems[i]), rgParity);
    parityGroup_->addButton(rb, i);
    parLay->addWidget(rb);
    rbParity.push_back(rb);
  }

  lbTmout = new QLabel(ToQ("Timeout"), this);
  cbTmout = new QComboBox(this);
  cbTmout->setObjectName("cbTmout");
  cbTmout->setEditable(true);
  lbTmoutUnit = new QLabel(ToQ("s"), this);

  auto makeButton = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(ToQ(caption), this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus;
    // turned off, Enter goes to Continue.
    b->setAutoDefault(false);
    return b;
  };
  bAutoFind = makeButton("bAutoFind", "&AutoFind");
  bStop = makeButton("bStop", "&Stop");
  bConnect = makeButton("bConnect", "&Connect");
  bDefaults = makeButton("bDefaults", "&Defaults");
  bContinue = makeButton("bContinue", "C&ontinue");
  bContinue->setDefault(true);
  bContinue->setToolTip(ToQ("Continue program using current COM settings"));
  bExit = makeButton("bExit", "&Exit");
  bExit->setToolTip(ToQ("Terminate program execution"));
  bCancel = makeButton("bCancel", "Cancel");
  bHelp = makeButton("bHelp", "&Help");

  gbResult = new QGroupBox(ToQ("Message"), this);
  lbMsg = new QLabel(gbResult);
  lbMsg->setObjectName("lbMsg");
  lbMsg->setMinimumHeight(36);
  lbMsg->setWordWrap(true);
  auto* msgLay = new QVBoxLayout(gbResult);
  msgLay->addWidget(lbMsg);

  gbAnim = new QGroupBox(this);
  Animate = new TNoteIndicator(gbAnim);
  auto* animLay = new QVBoxLayout(gbAnim);
  animLay->addWidget(Animate, 0, Qt::AlignCenter);
  gbAnim->setVisible(false);

  auto* settings = new QGridLayout;
  settings->addWidget(lbBaudRate, 0, 0);
  settings->addWidget(cbBaudRate, 0, 1, 1, 2);
  settings->addWidget(rgParity, 1, 0, 1, 3);
  settings->addWidget(lbTmout, 2, 0);
  settings->addWidget(cbTmout, 2, 1);
  settings->addWidget(lbTmoutUnit, 2, 2);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {bAutoFind, bStop, bConnect, bDefaults, bContinue, bCancel, bExit, bHelp})
    buttons->addWidget(b);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(gbPort, 2);
  top->addLayout(settings, 1);
  top->addLayout(buttons);

  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(gbResult);
  main->addWidget(gbAnim);

  ctl_ = std::make_unique<TComPortCtl>(*Link);
  // Bound only once ctl_ is set, because Refresh reads through ctl_. The state set up by the
  // controller's constructor reaches the controls with the Refresh at the end.
  ctl_->OnChanged = [this] { Refresh(); };

  connect(lbCommPorts, &QListWidget::currentRowChanged, this, [this](int row) {
    // Refresh sets the row itself, which emits this signal too; without the flag that would clear
    // the message and the connection state.
    if (!refreshing_ && !ctl_->Animating) ctl_->lbCommPortsClick(row);
  });
  connect(cbBaudRate, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!refreshing_ && !ctl_->Animating) ctl_->cbBaudRateChange(FromQ(t));
  });
  connect(parityGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    if (!refreshing_ && !ctl_->Animating) ctl_->rgParityClick(id);
  });
  connect(cbTmout, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!refreshing_) ctl_->cbTmoutChange(FromQ(t));
  });
  connect(bAutoFind, &QPushButton::clicked, this, [this] { Clicked(&TComPortCtl::bAutoFindClick); });
  // Bypasses Clicked, which drops every action while a search runs.
  connect(bStop, &QPushButton::clicked, this, [this] { ctl_->bStopClick(); });
  connect(bConnect, &QPushButton::clicked, this, [this] { Clicked(&TComPortCtl::bConnectClick); });
  connect(bDefaults, &QPushButton::clicked, this, [this] { Clicked(&TComPortCtl::bDefaultsClick); });
  connect(bContinue, &QPushButton::clicked, this, [this] { Clicked(&TComPortCtl::bContinueClick); });
  connect(bCancel, &QPushButton::clicked, this, [this] { Clicked(&TComPortCtl::bCancelClick); });
  connect(bExit, &QPushButton::clicked, this, [this] { Clicked(&TComPortCtl::bExitClick); });
  connect(bHelp, &QPushButton::clicked, this, [this] { ctl_->bHelpClick(); });

  Refresh();
}

TDlgComPort::~TDlgComPort() = default;

int TDlgComPort::ShowModal() { return exec(); }

void TDlgComPort::Clicked(void (TComPortCtl::*handler)()) {
  // While a search runs only its Stop button acts: the search lets the window
  // messages run, and a second action inside it would reopen the port under it.
  if (ctl_->Animating) return;
  ((*ctl_).*handler)();
  CloseIfDone();
}

void TDlgComPort::CloseIfDone() {
  if (ctl_->ModalResult != 0) done(ctl_->ModalResult);
}

void TDlgComPort::Refresh() {
  refreshing_ = true;
  const TComPortCtl& c = *ctl_;
  // Filled again only when the count differs, so an ordinary refresh leaves the list as it is.
  if (lbCommPorts->count() != static_cast<int>(c.Ports.size())) {
    lbCommPorts->clear();
    for (const std::string& p : c.Ports) lbCommPorts->addItem(ToQ(p));
  }
  lbCommPorts->setCurrentRow(c.PortItem);
  if (cbBaudRate->count() != static_cast<int>(c.BaudItems.size())) {
    cbBaudRate->clear();
    for (const std::string& b : c.BaudItems) cbBaudRate->addItem(ToQ(b));
  }
  // Comes after the filling, which changes the edit text by itself. Equal text is not set again,
  // since that would move the cursor while the user types.
  if (FromQ(cbBaudRate->currentText()) != c.BaudText) cbBaudRate->setEditText(ToQ(c.BaudText));
  if (c.ParityItem >= 0 && c.ParityItem < static_cast<int>(rbParity.size()))
    rbParity[static_cast<size_t>(c.ParityItem)]->setChecked(true);
  if (cbTmout->count() != static_cast<int>(c.TmoutItems.size())) {
    cbTmout->clear();
    for (const std::string& t : c.TmoutItems) cbTmout->addItem(ToQ(t));
  }
  if (FromQ(cbTmout->currentText()) != c.TmoutText) cbTmout->setEditText(ToQ(c.TmoutText));

  lbMsg->setText(ToQ(c.Msg));
  const char* colour = "black";
  switch (c.MsgColor) {
    case TMsgColor::Blue: colour = "#0000ff"; break;
    case TMsgColor::Green: colour = "#008000"; break;
    case TMsgColor::Red: colour = "#ff0000"; break;
    case TMsgColor::Black: break;
  }
  lbMsg->setStyleSheet(QString("color: %1;").arg(colour));
  // Red texts have two lines: they sit at the top.
  lbMsg->setAlignment(c.MsgColor == TMsgColor::Red ? (Qt::AlignLeft | Qt::AlignTop)
                                                    : (Qt::AlignLeft | Qt::AlignVCenter));

  bStop->setEnabled(c.StopEnabled);
  bExit->setEnabled(c.ExitEnabled && !c.ExitForbidden);
  // Refresh runs many times during a search; acting only on a change keeps the animation from
  // restarting each time.
  if (c.Animating != animating_) {
    animating_ = c.Animating;
    gbAnim->setVisible(animating_);
    if (animating_) Animate->Play(8);
    else Animate->Stop();
  }
  refreshing_ = false;
  // Paints at once, because a handler such as bConnectClick holds up the event loop until its test
  // is over.
  if (isVisible()) repaint();
}

void TDlgComPort::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ctl_->FormShow();
}

void TDlgComPort::closeEvent(QCloseEvent* event) {
  // A running search still uses the controller and the port, so the window may not close under it.
  if (ctl_->Animating) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);  // goes through reject()
}

// Esc and the window's close button both end here. The result comes from FormClose instead of the
// plain QDialog rejection, so a connected port still gives mrOk.
void TDlgComPort::reject() {
  if (ctl_->Animating) return;
  done(ctl_->FormClose());
}

int RunComPortAttemptDialog(T232& Port, int TestResult) {
  TDlgComPort dlg(Port);
  dlg.bContinue->setText(ToQ("C&ontinue"));
  dlg.Ctl().CommunAttemptMsg(TestResult);
  dlg.Refresh();
  return dlg.ShowModal();
}
