#pragma once


#include "device/TxTimingSetup.h"
#include "forms/WindowLinks.h"
#include "mainwin/DialogHelpers.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TUnitSession;

// The dialog "TX Timing": how often the unit measures and sends results and
// motor data on its own, and the events that make it send. It edits working
// copies of the device object's values (TTxTimingModel); Apply sends them
// with three commands, reports, shows what the unit took and closes with OK.
// Shown modally.
class TTxTimingForm : public TSetupDialog, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TTxTimingForm(TUnitSession& Session, QWidget* parent = nullptr);
  ~TTxTimingForm() override;

  // The working copies taken from the device object and shown.
  void PrevezmiNapln();
  // Section "TxTimingForm": "Visible", "Top", "Left"; ReadStp places the
  // dialog.
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  void bApplyClick();
  void bDefaultsClick();
  void bHelpClick();

  const TTxTimingModel& Model() const { return M_; }

 protected:
  void FormShow() override;

 private:
  void CreateControls();
  void ViewToControls();
  void ControlsToView();

  TUnitSession& Session_;
  TTxTimingModel M_;
  TTxTimingView V_;
  QLineEdit *edOnPeri = nullptr, *edTxPeri = nullptr, *edMotPeri = nullptr;
  QGroupBox* gbMask = nullptr;
  QCheckBox *cbRzData = nullptr, *cbRzTime = nullptr, *cbMotTime = nullptr;
  QPushButton *bApply = nullptr, *bDefaults = nullptr, *bHelp = nullptr, *bCancel = nullptr;
};
