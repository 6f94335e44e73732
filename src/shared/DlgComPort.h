#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SerialLine.h"

class QButtonGroup;
class T232;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TNoteIndicator;

// The COM port dialog: choose the port, baud rate and parity of the serial
// line, test the connection to the unit, search the baud rates, and then
// continue, cancel or end the program.
//
// The decisions live in TComPortCtl, which works on the serial port through
// IComPortLink and keeps the state the window shows; the window TDlgComPort
// forwards the user's clicks and edits and shows that state. Tests drive the
// controller without a window.

// Help topic "Establishing Communication".
inline constexpr int kHelpEstablishingCommunication = 35;

// What the dialog needs of the serial port.
class IComPortLink {
 public:
  virtual ~IComPortLink() = default;
  // The ports present: names ("COM3") and their descriptions, same positions.
  virtual std::vector<std::string> PortNames() = 0;
  virtual std::vector<std::string> PortDescs() = 0;
  // The port's current settings.
  virtual int PortNum() = 0;  // zero-based ("COM1" is 0)
  virtual int BaudIdx() = 0;  // index into the baud-rate table
  virtual int Parity() = 0;   // 0..4
  virtual TSerialTimeouts RsTimeouts() = 0;
  virtual TSerialTimeouts UsbTimeouts() = 0;
  // (Re)opens the port; 0 or an error number.
  virtual int Open(int Port, int SpeedIdx, const TSerialTimeouts& Usb, const TSerialTimeouts& Rs,
                   int Parity) = 0;
  // COM1, 115200 bit/s, no parity, default time-outs.
  virtual int OpenDefaults() = 0;
  // The connection test: 0 connected, else a message-table number.
  virtual int Test() = 0;
  // Why the port could not be opened the last time ("" when it opened).
  virtual std::string OpenFailure() = 0;
  // Lets the window messages run (between the rates of a search).
  virtual void ProcessMessages() = 0;
};

// IComPortLink on a serial port record (the session's port).
class TSerialPortLink : public IComPortLink {
 public:
  explicit TSerialPortLink(T232& Port) : port_(Port) {}

  std::vector<std::string> PortNames() override;
  std::vector<std::string> PortDescs() override;
  int PortNum() override;
  int BaudIdx() override;
  int Parity() override;
  TSerialTimeouts RsTimeouts() override;
  TSerialTimeouts UsbTimeouts() override;
  int Open(int Port, int SpeedIdx, const TSerialTimeouts& Usb, const TSerialTimeouts& Rs,
           int Parity) override;
  int OpenDefaults() override;
  int Test() override;
  std::string OpenFailure() override;
  void ProcessMessages() override;

 private:
  T232& port_;
};

// Colours of the message line.
enum class TMsgColor { Black, Blue, Green, Red };

// The dialog's logic and the state of its controls.
class TComPortCtl {
 public:
  // Creation: the port list, the baud items, not connected, the port's
  // settings shown, the message cleared, the time-out box from the port's
  // RS232 read total time-out constant in seconds.
  explicit TComPortCtl(IComPortLink& Link);

  // ---- what the window shows ------------------------------------------------
  std::vector<std::string> Ports;      // lbCommPorts items (descriptions)
  int PortItem = -1;                   // selected entry, -1 none
  std::vector<std::string> BaudItems;  // cbBaudRate items
  std::string BaudText = "115200";     // cbBaudRate text
  int ParityItem = 0;                  // rgParity item
  std::vector<std::string> TmoutItems;  // cbTmout items
  std::string TmoutText;               // cbTmout text
  std::string Msg;                     // lbMsg
  TMsgColor MsgColor = TMsgColor::Black;
  bool StopEnabled = false;
  bool ExitEnabled = true;
  // Exit stays off whatever the connection state (the dialog was opened
  // from the running program, which it must not end).
  bool ExitForbidden = false;
  bool Animating = false;
  int ModalResult = 0;                 // set when a button closes the dialog

  // Called whenever the state changed (the window refreshes itself), and
  // before the window messages run during a search.
  std::function<void()> OnChanged;

  // ---- fields ------------------------------------------------------------------
  int Cport = 0, SpdIndex = 0, Par = 0;  // the settings read from the form
  int OldPort = 0, OldSpeedIndex = 0, OldParity = 0;
  std::string OldRateTxt;
  bool Connected = false;
  bool DoStop = false;

  // ---- routines ----------------------------------------------------------------
  void NaplnForm();
  void CitajForm();
  void WriteMessage(const std::string& Text, TMsgColor Color);
  void CommunAttemptMsg(int Result);
  bool GetCommunResult() const { return Connected; }
  void SetCommunResult(bool Value) { Connected = Value; }

  // ---- events ------------------------------------------------------------------
  void FormShow();
  void lbCommPortsClick(int Item);
  void cbBaudRateChange(const std::string& Text);
  void rgParityClick(int Item);
  void cbTmoutChange(const std::string& Text) { TmoutText = Text; }
  void bAutoFindClick();
  void bStopClick();
  void bConnectClick();
  void bDefaultsClick();
  void bContinueClick();
  void bCancelClick();
  void bExitClick();
  void bHelpClick();
  // The window is closed: the result (OK when connected, else the one set
  // or Cancel).
  int FormClose();

 private:
  void Changed();
  int OpenWith(int Port, int SpeedIdx, int Parity);
  // The connection test of the search at SpeedIdx, of "Connect" and
  // "Continue" (Replaced: the simulation build counts them as connected).
  int SearchTest(int SpeedIdx);
  int ReplacedTest();

  IComPortLink& Link;
};

// The window.
class TDlgComPort : public QDialog {
  Q_OBJECT

 public:
  // The dialog on a serial port record.
  explicit TDlgComPort(T232& Port, QWidget* parent = nullptr);
  // The dialog on what Link does with its port.
  explicit TDlgComPort(IComPortLink& Link, QWidget* parent = nullptr);
  ~TDlgComPort() override;

  TComPortCtl& Ctl() { return *ctl_; }

  // Shows the dialog modally; the modal result (mrOk, mrIgnore, mrCancel,
  // mrAbort).
  int ShowModal();

  // The controller's state onto the controls.
  void Refresh();

  // Controls.
  QGroupBox* gbPort = nullptr;
  QListWidget* lbCommPorts = nullptr;
  QLabel* lbBaudRate = nullptr;
  QComboBox* cbBaudRate = nullptr;
  QGroupBox* rgParity = nullptr;
  std::vector<QRadioButton*> rbParity;
  QLabel* lbTmout = nullptr;
  QComboBox* cbTmout = nullptr;
  QLabel* lbTmoutUnit = nullptr;
  QPushButton* bAutoFind = nullptr;
  QPushButton* bStop = nullptr;
  QPushButton* bConnect = nullptr;
  QPushButton* bDefaults = nullptr;
  QPushButton* bContinue = nullptr;
  QPushButton* bExit = nullptr;
  QPushButton* bCancel = nullptr;
  QPushButton* bHelp = nullptr;
  QGroupBox* gbResult = nullptr;
  QLabel* lbMsg = nullptr;
  QGroupBox* gbAnim = nullptr;
  TNoteIndicator* Animate = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  TDlgComPort(std::unique_ptr<IComPortLink> Own, IComPortLink* Link, QWidget* parent);
  void Clicked(void (TComPortCtl::*handler)());
  void CloseIfDone();

  std::unique_ptr<IComPortLink> ownLink_;
  std::unique_ptr<TComPortCtl> ctl_;
  QButtonGroup* parityGroup_ = nullptr;
  bool refreshing_ = false;
  bool animating_ = false;
};

// The dialog as a failed connection attempt shows it: "C&ontinue" in place of
// the continue button's text and the attempt's message (TestResult as
// CommunAttemptMsg takes it), on Port. Returns the modal result.
int RunComPortAttemptDialog(T232& Port, int TestResult);
