#pragma once

// The tuner picture "Tuner View" (simulation build): a side view of the
// three-stub tuner whose stubs are drawn as deep as they stand, with the
// controls that move them (drag, jog buttons, zero and maximum, a typed
// value), home, reading, one autotuning step, autotune on and off and the
// scenario window's switch. Section "TunPic" of the setup files.

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

#include "forms/WindowLinks.h"
#include "tuner/TunerPicGeom.h"

class QLabel;
class QToolBar;
class QToolButton;
class TUnitSession;
class TTpicPanel;

class TTpic : public QWidget, public ITunerPicture, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TTpic(TUnitSession& Session, QWidget* parent = nullptr);
  ~TTpic() override;

  void SetStepSize(int32_t St1, int32_t St2, int32_t St3);
  const std::array<int32_t, 3>& StepSizes() const { return StepSize; }
  // Labels, stub heights and the motor state from the current positions.
  void ShowMotPosit(int Mo);
  void ShowMotPositAll();
  void ZastavTimery();
  // Reads the tuner status; false (only the motor state shown) on failure.
  bool ReadShow() override;
  void GetStubDrawParams();
  // One jog step of motor Mo (1..3).
  void UrobKrok(int Mo);
  // Places the load-plane mark from the plane extension.
  void pbTunPaint();

  // Jog press and release of motor Mo (Up: decreasing the insertion).
  void JogPress(int Mo, TJogDir Dir, bool Ctrl, bool Shift, bool Right);
  void JogRelease();
  // Zero (Max false) or maximum extension of motor Mo.
  void ZeroMax(int Mo, bool Max);
  // Typed position of motor Mo.
  void lbMotorClick(int Mo);
  void pIndicClick();
  // The tool bar.
  void sbAllHomeClick();
  void sbTune1Click();
  void sbAutoClick(bool Down);
  void sbReadPosClick();
  void sbScenarClick(bool Down);
  // A stub dragged to Height pixels (press, move, release).
  void DragStart(int Mo);
  void DragTo(int Mo, int HeightPx);
  void DragEnd(int Mo);

  TIndic Indic() const { return Indic_; }
  const TStubScale& Scale() const { return Scale_; }
  QString MotorText(int Mo) const;
  QString MotErrText() const;
  double TuneTime = 0;  // seconds of the last single tune

  // ITunerPicture
  void EnableDuringMeasurement(bool Value) override;
  void RefreshStubs() override;
  void RefreshPicture() override;
  void SetAutotuneButton(bool Down) override;
  void SetScenarioButton(bool Down) override;
  void EnableControls(bool Value) override;
  void AllStubsHome() override { sbAllHomeClick(); }
  // ISetupWindow: section "TunPic".
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend class TTpicPanel;
  TUnitSession& S_;
  TStubScale Scale_;
  TIndic Indic_ = TIndic::Mm;
  std::array<int32_t, 3> StepSize{1, 10, 100};
  std::array<int, 3> Steps{1, 1, 1};
  std::array<TJogDir, 3> Smery{TJogDir::Down, TJogDir::Down, TJogDir::Down};
  std::array<bool, 3> KrokBezi{};
  std::array<QTimer*, 3> tmMo{};
  int DragMo_ = 0;  // the stub being dragged (1..3), 0 none
  int DragHeight_ = 0;
  bool placed_ = false;

  QToolBar* ToolBar3 = nullptr;
  QAction* sbAuto = nullptr;
  QAction* sbScenar = nullptr;
  TTpicPanel* pTun = nullptr;
  std::array<QLabel*, 3> lbMotor{};
  QLabel* lbIndic = nullptr;
  QLabel* pTuneTime = nullptr;
  QLabel* lbMotErr = nullptr;
  QLabel* lbExt = nullptr;

  void CreateControls();
  void Tick(int Mo);
  void ShowMotorState();
  void ShowTuneTime(double Seconds);
  void SendTargets(bool Wait);
};
