#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "device/DataLog.h"
#include "forms/WindowLinks.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QFrame;
class TUnitSession;

// The "Data Logging" window: the user prepares a log file, sets the timing
// and limits, and watches the progress; the log itself (TDataLog) decides
// what is written. The measurement loop reaches it through ILogWindow.
class TLogForm : public QWidget, public ILogWindow, public ISetupWindow, private ILogHost {
  Q_OBJECT

 public:
  explicit TLogForm(TUnitSession& Session, QWidget* parent = nullptr);
  ~TLogForm() override;

  // ILogWindow
  bool LogReady() const override { return Log_.Status() == TLogStatus::Ready; }
  void SetNotReady() override;
  void PoSpusteniMer() override;
  bool WantsRecord() const override { return Log_.WantsRecord(); }
  void ZapisData() override { Log_.ZapisData(); }
  void SetLogEventOn(bool On) override { Log_.SetLogEventOn(On); }
  void EnableLogGroups(bool Value) override;
  char DecimalSeparator() const override { return Log_.Separator(); }

  // Section "LogForm".
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  // Prepare: the save dialog, then the file created empty.
  void bOpenClick();
  void bStopClick() { Log_.Stop(); }
  TDataLog& Log() { return Log_; }
  // The settings as the controls hold them.
  TLogSettings Settings() const;
  // The status text and the group caption shown.
  std::string StatusText() const;
  std::string FileGroupCaption() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // ILogHost
  void StartTimer(int IntervalMs) override;
  void StopTimer() override;
  void StatusChanged(TLogStatus Status) override;
  void ShowProgress(int Records, double Elapsed) override;
  double Now() const override;

  template <class Keys>
  void StpKeys(Keys& k);
  void ShowName();

  TDataLog Log_;
  QTimer* timLog = nullptr;
  QGroupBox *gbTiming = nullptr, *gbFile = nullptr, *gbProgr = nullptr, *gbStatus = nullptr;
  QSpinBox *udDurD = nullptr, *udDurH = nullptr, *udDurM = nullptr, *udDurS = nullptr;
  QSpinBox *udIntH = nullptr, *udIntM = nullptr, *udIntS = nullptr;
  QLineEdit *edMaxN = nullptr, *edSamples = nullptr, *edFileName = nullptr, *edFilePath = nullptr,
            *edLogInfo = nullptr;
  QPushButton *bOpen = nullptr, *bStop = nullptr, *bHelp = nullptr;
  QRadioButton *rbPoint = nullptr, *rbComma = nullptr;
  QLabel *lbTimElaps = nullptr, *lbRecorded = nullptr, *lbStatus = nullptr;
  QFrame* pStatLed = nullptr;
  bool savedPlace_ = false;
  std::string FileFilter = "Text file (*.txt, *.log)|*.txt;*.log|Any file (*.*)|*.*";
};
