#include "transfer/XfDlgComPort.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/DialogForms.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "transfer/XfHelp.h"

namespace xf {

namespace {

// The message-table texts of the connection results.
std::string ResultMessage(int r) {
  switch (r) {
    case 5: return "TX timeout";
    case 7: return "Server does not respond";
    case 15: return "CreateFile procedure fail";
    case 16: return "GetCommState procedure fail";
    case 17: return "SetCommState procedure fail";
    case 18: return "SetCommTimeouts procedure fail";
    case 117: return "Bad password received from Server";
    case 123: return "COM port with specified number is not available";
    default: return "Error " + std::to_string(r);
  }
}

int TextToInt(const std::string& s, int def) {
  try {
    size_t used = 0;
    const int v = std::stoi(s, &used);
    return used == s.size() ? v : def;
  } catch (...) {
    return def;
  }
}

}  // namespace

TDlgComPort::TDlgComPort(T232& P, QWidget* parent) : QDialog(parent), Port(P) {
  setObjectName("DlgComPort");
  setWindowTitle("COM Port Setting (8 data bits, 1 stop bit)");

  auto* gbPort = new QGroupBox(" &Port ", this);
  lbCommPorts = new QListWidget(gbPort);
  (new QVBoxLayout(gbPort))->addWidget(lbCommPorts);
  auto* lbBaud = new QLabel("Baud Rate:", this);
  cbBaudRate = new QComboBox(this);
  cbBaudRate->setEditable(true);
  lbBaud->setBuddy(cbBaudRate);
  rgParity = new QGroupBox("P&arity", this);
  parityGroup_ = new QButtonGroup(this);
  auto* parLay = new QVBoxLayout(rgParity);
  int id = 0;
  for (const char* item : {"0 None", "1 Odd", "2 Even", "3 High", "4 Low"}) {
    auto* rb = new QRadioButton(item, rgParity);
    parityGroup_->addButton(rb, id++);
    parLay->addWidget(rb);
    rbParity.push_back(rb);
  }
  auto* lbTmout = new QLabel("Timeout", this);
  cbTmout = new QComboBox(this);
  cbTmout->setEditable(true);
  for (const char* t : {"1", "2", "4", "8", "16", "32"}) cbTmout->addItem(t);
  auto* lbUnit = new QLabel("s", this);
  auto makeButton = [this](const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    return b;
  };
  bAutoFind = makeButton("&AutoFind");
  bStop = makeButton("&Stop");
  bConnect = makeButton("&Connect");
  bDefaults = makeButton("&Defaults");
  bContinue = makeButton("C&ontinue");
  bContinue->setDefault(true);
  bContinue->setToolTip("Continue program using current COM settings");
  bExit = makeButton("&Exit");
  bExit->setToolTip("Terminate program execution");
  bExit->setEnabled(false);
  bCancel = makeButton("Cancel");
  bHelp = makeButton("&Help");
  gbResult = new QGroupBox("Message", this);
  lbMsg = new QLabel(gbResult);
  lbMsg->setMinimumHeight(36);
  lbMsg->setWordWrap(true);
  (new QVBoxLayout(gbResult))->addWidget(lbMsg);
  gbAnim = new QGroupBox(this);
  Animate = new TNoteIndicator(gbAnim);
  (new QVBoxLayout(gbAnim))->addWidget(Animate, 0, Qt::AlignCenter);
  gbAnim->setVisible(false);

  auto* settings = new QGridLayout;
  settings->addWidget(lbBaud, 0, 0);
  settings->addWidget(cbBaudRate, 0, 1, 1, 2);
  settings->addWidget(rgParity, 1, 0, 1, 3);
  settings->addWidget(lbTmout, 2, 0);
  settings->addWidget(cbTmout, 2, 1);
  settings->addWidget(lbUnit, 2, 2);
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

  // Creation.
  for (const std::string& d : Ports().Descs) lbCommPorts->addItem(ToQ(d));
  for (int32_t r : BaudRateTable) cbBaudRate->addItem(QString::number(r));
  Connected = false;
  NaplnForm();
  WriteMessage("", Color::Black);
  cbTmout->setEditText(QString::number(std::max<uint32_t>(1, Port.RsTimeouts.RdCon / 1000)));

  connect(lbCommPorts, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) lbCommPortsClick();
  });
  connect(cbBaudRate, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) cbBaudRateChange();
  });
  connect(parityGroup_, &QButtonGroup::idClicked, this, [this] { WriteMessage("", Color::Black); });
  connect(bAutoFind, &QPushButton::clicked, this, [this] { bAutoFindClick(); });
  connect(bStop, &QPushButton::clicked, this, [this] { bStopClick(); });
  connect(bConnect, &QPushButton::clicked, this, [this] { bConnectClick(); });
  connect(bDefaults, &QPushButton::clicked, this, [this] { bDefaultsClick(); });
  connect(bContinue, &QPushButton::clicked, this, [this] { bContinueClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  connect(bExit, &QPushButton::clicked, this, [this] { bExitClick(); });
  connect(bHelp, &QPushButton::clicked, this, [this] { bHelpClick(); });
}

int TDlgComPort::ShowModal() { return exec(); }

void TDlgComPort::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TDlgComPort::FormShow() {
  OldPort = Port.PortNum;
  OldSpeedIndex = Port.BaudIdx;
  OldParity = Port.Parity;
  NaplnForm();
  OldRateTxt = FromQ(cbBaudRate->currentText());
  bStop->setEnabled(false);
}

void TDlgComPort::NaplnForm() {
  filling_ = true;
  const std::string name = "COM" + std::to_string(Port.PortNum + 1);
  int row = 0;
  const std::vector<std::string>& names = Ports().Names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) row = static_cast<int>(i);
  if (lbCommPorts->count() > 0) lbCommPorts->setCurrentRow(row);
  cbBaudRate->setEditText(QString::number(BaudRateTable[Port.BaudIdx % kBaudCount]));
  if (Port.Parity < rbParity.size()) rbParity[Port.Parity]->setChecked(true);
  filling_ = false;
}

void TDlgComPort::CitajForm() {
  const int row = lbCommPorts->currentRow();
  const std::vector<std::string>& names = Ports().Names;
  Cport = row >= 0 && static_cast<size_t>(row) < names.size() ? std::max(0, ComPortIndex(names[row])) : 0;
  int rate = TextToInt(FromQ(cbBaudRate->currentText()), 115200);
  if (rate < 300 || rate > 115200) rate = 115200;
  SpdIndex = NearestBaudIndex(rate);
  Par = std::max(0, parityGroup_->checkedId());
}

void TDlgComPort::WriteMessage(const std::string& Text, Color C) {
  static const char* const css[] = {"color: black;", "color: blue;", "color: green;", "color: red;"};
  lbMsg->setStyleSheet(css[static_cast<int>(C)]);
  lbMsg->setText(NoteText(Text));
  lbMsg->repaint();
}

std::string TDlgComPort::MessageText() const {
  QString t = lbMsg->text();
  t.replace("\n", "\r\n");
  return FromQ(t);
}

void TDlgComPort::CommunAttemptMsg(int Result) {
  if (Result == 0) WriteMessage("CONNECTION ESTABLISHED", Color::Green);
  else WriteMessage("COMMUNICATION FAIL:\r\n" + ResultMessage(Result), Color::Red);
}

int TDlgComPort::OpenWith(int P, int SpeedIdx, int Parity) {
  return Open(Port, P, SpeedIdx, Port.UsbTimeouts, Port.RsTimeouts, Parity);
}

void TDlgComPort::lbCommPortsClick() {
  WriteMessage("", Color::Black);
  Connected = false;
}

void TDlgComPort::cbBaudRateChange() {
  WriteMessage("", Color::Black);
  if (FromQ(cbBaudRate->currentText()) != OldRateTxt) Connected = false;
}

void TDlgComPort::bAutoFindClick() {
  const int remembered = Port.BaudIdx;
  DoStop = false;
  bStop->setEnabled(true);
  gbAnim->setVisible(true);
  Animate->Play(8);
  CitajForm();
  int result = 7;
  Connected = false;
  for (int idx = 9; idx >= 5 && !Connected && !DoStop; --idx) {
    QApplication::processEvents();
    if (DoStop) break;
    SpdIndex = idx;
    result = OpenWith(Cport, SpdIndex, Par);
    NaplnForm();
    WriteMessage("Searching for Communication...", Color::Blue);
    if (result == 0) result = TestConnection(Port);
    Connected = result == 0;
  }
  if (DoStop) Connected = false;
  if (!Connected) {
    OpenWith(Cport, remembered, Par);
    NaplnForm();
  }
  Animate->Stop();
  gbAnim->setVisible(false);
  CommunAttemptMsg(DoStop && result == 0 ? 7 : result);
  bStop->setEnabled(false);
}

void TDlgComPort::bStopClick() {
  DoStop = true;
  bStop->setEnabled(false);
}

void TDlgComPort::bConnectClick() {
  WriteMessage("Establishing Communication...", Color::Blue);
  bStop->setEnabled(true);
  CitajForm();
  // A number is limited to 1..60 s; another text takes the port's own
  // read time-out constant in seconds.
  int secs = TextToInt(FromQ(cbTmout->currentText()), -1000000);
  if (secs == -1000000) secs = static_cast<int>(Port.RsTimeouts.RdCon / 1000);
  secs = std::clamp(secs, 1, 60);
  cbTmout->setEditText(QString::number(secs));
  const TSerialTimeouts own = Port.RsTimeouts, ownUsb = Port.UsbTimeouts;
  TSerialTimeouts rs = own, usb = ownUsb;
  rs.RdCon = usb.RdCon = static_cast<uint32_t>(secs * 1000);
  int result = Open(Port, Cport, SpdIndex, usb, rs, Par);
  if (result == 0) result = TestConnection(Port);
  Connected = result == 0;
  CommunAttemptMsg(result);
  bStop->setEnabled(false);
  Open(Port, Cport, SpdIndex, ownUsb, own, Par);
}

void TDlgComPort::bDefaultsClick() {
  WriteMessage("", Color::Black);
  OpenDefaults(Port);
  NaplnForm();
  if (Port.PortNum != OldPort || Port.BaudIdx != OldSpeedIndex || Port.Parity != OldParity)
    Connected = false;
}

void TDlgComPort::Finish(int Result) { done(Result); }

void TDlgComPort::bContinueClick() {
  if (Connected) return Finish(mrOk);
  CitajForm();
  int result = OpenWith(Cport, SpdIndex, Par);
  if (result == 0) result = TestConnection(Port);
  Connected = result == 0;
  if (Connected) return Finish(mrOk);
  OpenWith(OldPort, OldSpeedIndex, OldParity);
  Finish(mrIgnore);
}

void TDlgComPort::bCancelClick() {
  int result = OpenWith(OldPort, OldSpeedIndex, OldParity);
  if (result == 0) result = TestConnection(Port);
  Connected = result == 0;
  Finish(Connected ? mrOk : mrCancel);
}

void TDlgComPort::bExitClick() {
  if (Connected) return Finish(mrOk);
  OpenWith(OldPort, OldSpeedIndex, OldParity);
  Finish(mrAbort);
}

void TDlgComPort::bHelpClick() { HelpCommand(kHelpContext, kHelpTopic); }

void TDlgComPort::reject() {
  // Escape and the window's close button are the Cancel button.
  bCancelClick();
}

}  // namespace xf
