#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "forms/WindowLinks.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
struct TCommand;
class TUnitSession;

// The texts of the single-shot window's status bar: the command number as
// three digits (the count is one byte and wraps to "000"), and the last
// command in double quotes ("(n.a.)" without a name) with "OK" or "FAIL".
std::string TrgCountText(uint8_t Count);
std::string TrgReportText(const std::string& Name, bool Ok);
// A stub position of Pos steps in the unit Indic: 0 mm ("%0.2f"), 1 inch
// ("%0.3f"), 2 steps.
std::string TrgPositionText(int32_t Pos, int Indic, double MmPerStep);
// The name of the position unit Indic: "mm", "inch", "Steps".
const char* TrgIndicName(int Indic);

// The window "Single-Shots Commands": single unit commands sent by hand
// (start or stop, one measurement, the latest results, the command queue,
// the run and send states, the time-outs) and, in the simulation build, the
// tuner's stub positions and autotune. Each command ends with its report in
// the status bar, by the command's outcome. Stays on top; keeps section
// "TrgForm" of the setup files.
class TTrgForm : public QWidget, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TTrgForm(TUnitSession& Session, QWidget* parent = nullptr);
  ~TTrgForm() override;

  // "Visible", "Top", "Left" and (simulation build) "Indic".
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  // Counts the command and shows it with its outcome.
  void ReportCommand(const std::string& Name, bool Ok);
  void RefreshMotDisp();
  void RefreshResults();
  bool QueryRunSend();
  bool QueryTimeouts();

  void bRunStopClick();
  void bMeasClick();
  void bFetchClick();
  void bClrFifoClick();
  void bQueryRunClick();
  void bSetRunClick();
  void bGetTmoutsClick();
  void bPingClick();
  void bReadStubsClick();
  void bCompStubsClick();
  void bMeaCompClick();
  void bMeaTunClick();
  void bMeaTunMeaClick();
  void bSetStubsClick();
  void cbSendTuneClick();
  void bSetAutotuneClick();
  void bQueryAutotuneClick();
  void lbIndicClick();

  uint8_t CmdCount() const { return CmdCount_; }
  int Indic() const { return Indic_; }
  // The status bar's panels 1 and 2.
  QString CountPanel() const;
  QString ReportPanel() const;

  // F1: the window's help page by its keyword; the application is
  // minimised, so the help viewer is what the user sees.
  void HelpRequest();
  static constexpr const char* kHelpKeyword = "single-shot commands window";

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void FormShow();
  // The tuner group exists in this build.
  static bool HasTuner();
  // A single shot that may carry a measurement record; Tune: the tuner model
  // is told first that the next tuning is a single tune, and the tune
  // positions take the reached positions.
  void MeasureShot(const TCommand& Cmd, const char* Name, bool Tune);
  void SendAutotune(int Mode, const char* Name);

  TUnitSession& Session_;
  uint8_t CmdCount_ = 0;
  int Indic_ = 2;
  int AlCnt = 0;
  QGroupBox *gbRuvex = nullptr, *gbTuner = nullptr, *gbTmouts = nullptr;
  QFrame *sep1 = nullptr, *sep2 = nullptr;
  QCheckBox *cbRunning = nullptr, *cbSending = nullptr, *cbSendTune = nullptr,
            *cbAutotune = nullptr;
  QLabel *lbActPos[3] = {}, *lbCmpPos[3] = {};
  QLabel *lbMotStat1 = nullptr, *lbMotStat2 = nullptr, *lbIndic = nullptr;
  QLabel *lbRzTmout = nullptr, *lbMotTmout = nullptr;
  QLabel *sbPanel0 = nullptr, *sbPanel1 = nullptr, *sbPanel2 = nullptr;
  QPushButton* bPing = nullptr;
};
