#pragma once

// The tuner setup window ("System Info"): what the program knows about the
// analyzer and the tuner (identities, motors, autotune parameters, a sketch
// with the tuner's distances), the autotune value dialogs that send new values
// to the unit, and the loading of a tuner memory image (.mem) and a tuner
// description text (.tns). Section "TuStpFrm" of the setup files.
//
// The device build shows the analyzer page only; its load buttons and grid
// clicks do nothing.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/WindowLinks.h"

class IniFile;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TUnitSession;

class TRzTuStpFrm : public QWidget, public ITunerSetupWindow, public ISetupWindow {
  Q_OBJECT

 public:
  // Builds the controls and runs FormCreate (which reads the section from the
  // main form's automatic setup file when there is one); it shows and sets
  // the tuner of Session.
  explicit TRzTuStpFrm(TUnitSession& Session, QWidget* parent = nullptr);
  ~TRzTuStpFrm() override;

  // Fills all grids and the sketch labels (the device build: the analyzer
  // grid only).
  void FillSgAll();
  void FillRzDev();
  void FillTuDev();
  void FillMot();
  void FillAuto();
  void FillSketch();
  // UpdateTunerDerived, the autotune grid refilled, the tuner picture's
  // autotune button set from the tuner state.
  void UpdateAtParams() override;
  // The page control is disabled while the measurement loop runs.
  void EnablePageControl(bool Value) override;

  // The autotune dialogs (also called by the main form's tuner menu).
  void AtSetTarget();
  void AtSetToler();
  void AtSetSkipped();
  void AtSetSmooth();
  void AtSetWaitForRF();
  void AtSetDelay();
  void AtSetHyst();
  void AtSetMaxMag();
  void AtSetDefaults();
  void AtSetParam(TAtParam Param) override;

  // "Load &Mem" and "&Load Tns": the open dialog, then the load.
  void bLoadMemClick();
  void bLoadTnsClick();
  // The loads of a chosen file.
  void LoadMemFile(const std::string& Path);
  void LoadTnsFile(const std::string& Path);

  // Grid clicks.
  void sgAutoClick(int Row);
  void sgMotClick(int Row);
  // The page control's tab changed: refill its grid and size the form.
  void pcTuStpChange();

  // Section "TuStpFrm".
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  // ---- controls ----
  QTabWidget* pcTuStp = nullptr;
  QWidget* tsRuv = nullptr;
  QWidget* tsTun = nullptr;
  QWidget* tsMotors = nullptr;
  QWidget* tsAuto = nullptr;
  QWidget* tsElectr = nullptr;
  QWidget* tsSketch = nullptr;
  QTableWidget* sgRzDev = nullptr;
  QTableWidget* sgTuDev = nullptr;
  QTableWidget* sgMot = nullptr;
  QTableWidget* sgAuto = nullptr;
  QTableWidget* sgSerReact = nullptr;
  QTableWidget* sgParSusc = nullptr;
  QLabel* lbD1 = nullptr;
  QLabel* lbD2 = nullptr;
  QLabel* lbD3 = nullptr;
  QLabel* lbLtotal = nullptr;
  QLabel* lbLcal = nullptr;
  QLabel* lbHmax = nullptr;
  QPushButton* bLoadMem = nullptr;
  QPushButton* bLoadTns = nullptr;

  // Rows of the autotune grid.
  enum AutoRow {
    arTarget, arToler, arSkipped, arSmooth, arWaitRF, arDelay, arHyst, arMaxMag, arDefaults,
    arCount
  };
  // Rows of the motor grid.
  enum MotRow { mrStep, mrTravel, mrInRate, mrOutRate, mrTravelTime, mrCount };

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TUnitSession& Session_;
  bool placed_ = false;  // moved to a saved place or placed at its first showing
  void CreateControls();
  void FormCreate();
  void AtSetInt(const std::string& Prompt, int32_t Lo, int32_t Hi, const std::string& Name,
                const std::function<int32_t()>& Get, const std::function<void(int32_t)>& Set,
                bool Tso);
  void RefreshAfterLoad(bool Derived);
  void SizeToPage();
  std::string UserFolder() const;
};

// The tuner setup window in its slot of the form registry (nullptr when there
// is none).
TRzTuStpFrm* RzTuStpFrm();

// Texts of the grids.
std::string WaveguideText(bool Coax, int32_t WgA_um, int32_t WgB_um);
std::string HysteresisText(uint8_t Degrees);
