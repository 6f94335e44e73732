#pragma once

#include "mainwin/DialogHelpers.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TUnitSession;

// The arithmetic of the power calibration: the factor at activation, the
// multiplier being prepared, linear and in dB, and its limits, so that the
// new factor LinCalFact x LinMult stays within 0.1 .. 10 (-10 .. +10 dB).
struct TPowCalModel {
  double OriPowCorr = 1;  // the factor when the dialog was activated
  double LinCalFact = 1;  // the current linear factor
  double LogCalFact = 0;  // the same in dB
  double LinMult = 1, LogMult = 0;
  double LinMultMin = 0.1, LinMultMax = 10;
  double LogMultMin = -10, LogMultMax = 10;

  // Takes the device object's factor; the multiplier back to 1 (0 dB).
  void Activate(double UserPowCorr);
  // The range the multiplier is asked in: the limits moved a little inward
  // where they are not the outer bounds themselves.
  void InputRange(bool Log, double& Lo, double& Hi) const;
  // Sets the multiplier from a linear or a dB value and keeps the other
  // consistent.
  void SetMultiplier(bool Log, double Value);
  double NewFactor() const { return LinCalFact * LinMult; }
};

// The dialog "Power Measurement Calibration Factor": the user prepares a
// multiplier of the unit's user power calibration factor, linear or in dB,
// and writes it to the unit, or restores the factor to unity. Cancel, and a
// write or restore the unit did not take, leave the factor the dialog found.
// Shown modally.
class TPowCal : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TPowCal(TUnitSession& Session, QWidget* parent = nullptr);
  ~TPowCal() override;

  void rbLinClick();
  void rbLogClick();
  void bModifyClick();
  void bOKClick();
  void bRestoreClick();
  void bCancelClick();
  void bHelpClick();

  const TPowCalModel& Model() const { return M_; }
  bool LogChecked() const;
  void SetLogChecked(bool Log);
  // The texts of the value labels.
  QString MultText() const;
  QString CurrentText() const;
  QString NewText() const;

 protected:
  // Activation: the factor of the device object is taken.
  void FormShow() override;
  // Closing the window is Cancel.
  void reject() override { bCancelClick(); }
  // F1 is the Help button.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void CreateControls();
  void ShowMult();
  // Sends Factor; on failure the factor found at activation comes back.
  void WriteFactor(double Factor, const char* FailText, const char* OkText);

  TUnitSession& Session_;
  TPowCalModel M_;
  QRadioButton *rbLin = nullptr, *rbLog = nullptr;
  QLabel *lbMult = nullptr, *lbCurrCal = nullptr, *lbNewCal = nullptr;
  QPushButton *bModify = nullptr, *bOK = nullptr, *bRestore = nullptr, *bHelp = nullptr,
              *bCancel = nullptr;
};
