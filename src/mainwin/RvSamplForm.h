#pragma once

#include <string>
#include <utility>
#include <vector>

#include "device/SamplingSetup.h"
#include "forms/WindowLinks.h"
#include "mainwin/DialogHelpers.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The dialog "Ruvex Sampling Setup (Ctrl+Q)": the waveform kind (a page each
// for CW, rectified and pulsed), its sample count, rate, times and counter
// time, the accept levels and the trigger settings of the sampled kinds. It
// edits working copies (TRvSamplModel) of the records handed over by
// AssignPointers and writes them back only on Apply, which closes it with
// OK; the main form then sends the setup. Shown modally.
class TRvSamplForm : public TSetupDialog, public ISamplingSetupDialog, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TRvSamplForm(QWidget* parent = nullptr);
  ~TRvSamplForm() override;

  void AssignPointers(TFixPar* fpar, TVarPar* vpar, TRectif* rect, TPulsed* puls, int* pretrg,
                      QAction* one_shot, uint8_t* trg_meth, bool* opt_puls) override;
  // Section "RvSamplForm": "Top" and "Left".
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  void bRefreshClick();
  void bApplyClick();
  void bDefaultsClick(TSamplPage Page);
  void bHelpClick();

  const TRvSamplModel& Model() const { return M_; }

 protected:
  void FormShow() override;

 private:
  void CreateControls();
  void pcSettingsChange();
  TSamplPage CurrentPage() const;
  // Reads the current page and fills it again; reports the corrected inputs.
  void RefreshPage();
  void ViewToControls();
  void ControlsToView();
  // Each edit with its field of the view.
  std::vector<std::pair<QLineEdit*, std::string TRvSamplView::*>> EditBindings() const;

  TFixPar* fPFix = nullptr;
  TVarPar* fPVar = nullptr;
  TRectif* fPRect = nullptr;
  TPulsed* fPPuls = nullptr;
  int* fPPretrg = nullptr;
  QAction* fOneShotBtn = nullptr;
  uint8_t* fPTrgMethod = nullptr;
  bool* fPOptPuls = nullptr;

  TRvSamplModel M_;
  TRvSamplView V_;
  QTabWidget* pcSettings = nullptr;
  QWidget *tsCW = nullptr, *tsRect = nullptr, *tsPuls = nullptr;
  QLineEdit *edNsCW = nullptr, *edFsCW = nullptr, *edTcntCW = nullptr, *edTsCW = nullptr,
            *edTstepCW = nullptr;
  QLabel *lbTsCWUnit = nullptr, *lbTstepCWUnit = nullptr, *lbTsTooLong = nullptr;
  QLineEdit *edFripple = nullptr, *edNripples = nullptr, *edNsRect = nullptr,
            *edAccLvlRect = nullptr, *edTcntRect = nullptr, *edTsRect = nullptr,
            *edFsRect = nullptr, *edTstepRect = nullptr;
  QLabel *lbTsRectUnit = nullptr, *lbTstepRectUnit = nullptr;
  QCheckBox* cbSendSmplRect = nullptr;
  QLineEdit *edTsPuls = nullptr, *edNsPuls = nullptr, *edTmaxPuls = nullptr,
            *edAccLvlPuls = nullptr, *edTcntPuls = nullptr, *edFsPuls = nullptr,
            *edTstepPuls = nullptr;
  QComboBox *cobTsUnitPuls = nullptr, *cobTmaxPulsUnit = nullptr;
  QLabel* lbTstepPulsUnit = nullptr;
  QCheckBox* cbSendSmplPuls = nullptr;
  QLineEdit *edTrgLvl = nullptr, *edPreTrig = nullptr;
  QCheckBox *cbFreeRun = nullptr, *cbCounterOn = nullptr, *cbOneShot = nullptr;
};
