#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "transfer/DloadCtl.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressDialog;
class QPushButton;

namespace xf {

class TDbgForm;

// The transfer tool's one window: the reinstallation, sending chosen files,
// stopping and restarting the unit, the COM port; the decisions are
// TDloadCtl's, on the port passed in. Its position is kept in section
// "Xfermat" of "Xfermat.ini" in the tool's folder.
class TDload : public QMainWindow, public IDloadUi {
  Q_OBJECT

 public:
  static constexpr int kFormHeight = 203;

  explicit TDload(T232& Port, QWidget* parent = nullptr);
  ~TDload() override;

  TDloadCtl& Ctl() { return ctl_; }
  TDbgForm* DbgForm() const { return dbg_; }
  std::string IniPath() const;
  // Section "Xfermat": Top and Left.
  void ReadSettings();
  void WriteSettings();
  bool Busy() const { return busy_; }
  // The search's progress window while it is shown.
  QProgressDialog* Progress() const;

  // IDloadUi
  void SetPanels(const std::string& Panel0, const std::string& Panel1) override;
  bool ShowComPortDialog() override;
  void DebugLine(const std::string& Line) override;
  void Pause(int Ms) override;
  void SearchProgress(const std::string& Text, int Step, int Steps) override;
  bool SearchCancelled() override;
  void SearchDone() override;

  QGroupBox* gbReinstall = nullptr;
  QGroupBox* gbSend = nullptr;
  QPushButton *bInstall = nullptr, *bStopRzSrv = nullptr, *bRunDload = nullptr,
              *bComPort = nullptr, *bRestart = nullptr, *bHelp = nullptr, *bClose = nullptr,
              *bDbgFrm = nullptr, *bChunkSize = nullptr;
  QCheckBox* cbMotors = nullptr;
  QLabel* lbWarnSmrtDrv = nullptr;
  QLabel* Panel0 = nullptr;
  QLabel* Panel1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs a button's work with the window's controls locked.
  void Run(void (TDloadCtl::*handler)());

  T232& Port;
  TDloadCtl ctl_;
  TDbgForm* dbg_ = nullptr;
  QPointer<QProgressDialog> progress_;
  bool busy_ = false;
};

}  // namespace xf
