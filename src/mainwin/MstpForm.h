#pragma once

#include <QWidget>
#include <string>

#include "device/MstpSetup.h"
#include "forms/WindowLinks.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TUnitSession;

// The dialog "CW Measurement Setup": periods of the signal, offset,
// frequency and temperature measurements, ADC ranges, counter, CW sampling,
// sending periods and the send event mask of the unit. It edits working
// copies of the device object's values (TMstpModel); Apply sends the whole
// setup with six commands and then shows what the device object holds. Not
// modal; it refreshes itself when a measurement setup was sent while it is
// visible.
class TMstpForm : public QWidget, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TMstpForm(TUnitSession& Session, QWidget* parent = nullptr);
  ~TMstpForm() override;

  // The working copies taken from the device object and shown.
  void PrevezmiNapln();
  // Section "MstpForm": "Visible", "Top", "Left". ReadStp places the dialog
  // and shows or hides it.
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  void bApplyClick();
  void bDefaultsClick();
  void bCloseClick();
  void bHelpClick();
  // A click on the sample step or time label.
  void lbSmplTimeClick();

  const TMstpModel& Model() const { return M_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormCreate();
  void CreateControls();
  void FormShow();
  // The range radio groups from the offered ranges (once).
  void BuildRangeLists();
  void FillControls();
  // Edits and boxes to and from the model's view.
  void ControlsToView();
  void ViewToControls();
  void ShowMask(bool FromBoxes);
  void cbEqualClick();
  void edVrptChange();

  TUnitSession& Session_;
  TMstpModel M_;
  TMstpView V_;
  bool RngCreated = false;
  bool filling_ = false;

  QLineEdit *edOnPeri = nullptr, *edOfsPeri = nullptr, *edFperi = nullptr, *edTcount = nullptr,
            *edTperi = nullptr, *edTrpt = nullptr, *edFsampl = nullptr, *edVrpt = nullptr,
            *edTxPeri = nullptr, *edMotPeri = nullptr;
  QGroupBox *rgOnRngBox = nullptr, *rgOfsRngBox = nullptr, *gbMask = nullptr;
  QButtonGroup *rgOnRng = nullptr, *rgOfsRng = nullptr;
  QCheckBox *cbEqual = nullptr, *cbCntOn = nullptr;
  QCheckBox *cbRzData = nullptr, *cbRzTime = nullptr, *cbMotTime = nullptr, *cbSwap = nullptr;
  QLabel *lbMethod = nullptr, *lbHowOnOff = nullptr, *lbMinTc = nullptr, *lbSmplStep = nullptr,
         *lbSmplTime = nullptr;
  QPushButton *bApply = nullptr, *bDefaults = nullptr, *bHelp = nullptr, *bClose = nullptr;
};
