#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "transfer/XfHelp.h"
#include "transfer/XfSerial.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TNoteIndicator;

namespace xf {

// The transfer tool's COM port dialog: choose port, baud rate and parity,
// test the connection to the download server, search the rates, then
// continue or cancel. Every change is applied at once to the port, which is
// reopened for each attempt. The tool cannot be ended from here: "Exit" is
// disabled.
class TDlgComPort : public QDialog {
  Q_OBJECT

 public:
  // Help topic "Establishing Communication".
  static constexpr int kHelpTopic = kTopicComPort;

  explicit TDlgComPort(T232& Port, QWidget* parent = nullptr);

  // Modal; mrOk (connected), mrIgnore, mrCancel or mrAbort.
  int ShowModal();
  bool GetCommunResult() const { return Connected; }
  void SetCommunResult(bool Value) { Connected = Value; }

  void NaplnForm();   // the port's settings onto the form
  void CitajForm();   // the form into Cport, SpdIndex, Par
  void CommunAttemptMsg(int Result);
  std::string MessageText() const;

  // Buttons and edits.
  void FormShow();
  void lbCommPortsClick();
  void cbBaudRateChange();
  void bAutoFindClick();
  void bStopClick();
  void bConnectClick();
  void bDefaultsClick();
  void bContinueClick();
  void bCancelClick();
  void bExitClick();
  void bHelpClick();

  QListWidget* lbCommPorts = nullptr;
  QComboBox* cbBaudRate = nullptr;
  QGroupBox* rgParity = nullptr;
  std::vector<QRadioButton*> rbParity;
  QComboBox* cbTmout = nullptr;
  QPushButton *bAutoFind = nullptr, *bStop = nullptr, *bConnect = nullptr, *bDefaults = nullptr,
              *bContinue = nullptr, *bExit = nullptr, *bCancel = nullptr, *bHelp = nullptr;
  QGroupBox* gbResult = nullptr;
  QLabel* lbMsg = nullptr;
  QGroupBox* gbAnim = nullptr;
  TNoteIndicator* Animate = nullptr;

  int Cport = 0, SpdIndex = 0, Par = 0;
  int OldPort = 0, OldSpeedIndex = 0, OldParity = 0;
  std::string OldRateTxt;
  bool Connected = false;
  bool DoStop = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  enum class Color { Black, Blue, Green, Red };
  void WriteMessage(const std::string& Text, Color C);
  int OpenWith(int Port, int SpeedIdx, int Parity);
  void Finish(int Result);

  T232& Port;
  QButtonGroup* parityGroup_ = nullptr;
  bool filling_ = false;
};

}  // namespace xf
