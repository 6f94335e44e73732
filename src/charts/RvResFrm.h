#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "charts/ResultTexts.h"
#include "device/MeasRecord.h"
#include "forms/WindowLinks.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class TUnitSession;
struct THresults;

// Which power a unit menu acts on: incident, reflected, absorbed.
enum TKtoryVykon { Postup = 0, Odraz = 1, Absorb = 2 };
using TPowUnits = std::array<TPunit, 3>;

// The power-unit pop-up of a result window: the five units, the two ratio
// units disabled for the incident power, the power's unit checked; the
// chosen unit is stored in Units[Which].
void PopUpPowerUnits(QWidget* parent, const QPoint& global, TPowUnits& Units, TKtoryVykon Which);
// The reflection-unit pop-up; Extra, when given, is added after a separator.
void PopUpReflUnits(QWidget* parent, const QPoint& global, TRunit& Unit, QAction* Extra = nullptr);

// "Ruvex Measurement Results": the latest measurement in large numbers with
// its counter, level and temperature lamps and the error byte.
class TRvResForm : public QWidget, public IResultWindow, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TRvResForm(TUnitSession& Session, QWidget* parent = nullptr);

  // Shows Res (nullptr: no data).
  void Napln(const THresults* Res);
  void ShowResults(const THresults& Res) override { Napln(&Res); }
  void RflCaption();
  void SetExtCaption();
  void FreLedCounterOnOff(bool CntOn);
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  // For the menus and tests.
  TPowUnits PowUnits{0, 0, 0};
  TRunit Runit = 0;
  int Tunit = 0;
  void RefreshAll();
  // A label's text by its component name ("lbPinc").
  std::string Text(const char* Name) const;
  // The colour of a lamp ("pFreLed", "pPowLed", "pTempLed").
  QColor Lamp(const char* Name) const;
  void SetShowLoad(bool On);
  void ToggleTunit();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void ShowRefl();
  void ShowFreq();
  void ShowPowers();
  void ShowTemp();
  void ShowErr();
  void SetLamp(QFrame* led, const QColor& c);

  TUnitSession& Session_;
  THresults Res_{};
  bool HasRes_ = false;
  QGroupBox* gbRcoef = nullptr;
  QCheckBox* cbNoTuner = nullptr;
  QLabel *lbMag, *lbPhase, *lbRunit, *lbPlaneExt, *lbFreq, *lbFstatus, *lbFpast;
  QLabel *lbPinc, *lbPincUnit, *lbPrefl, *lbPreflUnit, *lbPabs, *lbPabsUnit, *lbPstatus;
  QLabel *lbTemp, *lbTunit, *lbTstatus, *lbErr;
  QFrame *pFreLed, *pPowLed, *pTempLed, *pRunit, *pIncUnit, *pPrefl, *pPabs, *pTemp;
};

// "Num Results": the main numbers of the result panel, their states shown by
// font colours.
class TRvSmallFrm : public QWidget, public IResultWindow, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TRvSmallFrm(TUnitSession& Session, QWidget* parent = nullptr);

  void Napln(const THresults* Res);
  void ShowResults(const THresults& Res) override { Napln(&Res); }
  void RflCaption();
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  TPowUnits PowUnits{0, 0, 0};
  TRunit Runit = 0;
  std::string Text(const char* Name) const;
  QColor TextColour(const char* Name) const;
  void SetShowLoad(bool On);
  QAction* miLoad = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void ShowRefl();
  void ShowFreq();
  void ShowPowers();

  TUnitSession& Session_;
  THresults Res_{};
  bool HasRes_ = false;
  QLabel *lbMag, *lbRunit, *lbPhase, *lbFreq, *lbMHz;
  QLabel *lbPinc, *lbPincUnit, *lbPrefl, *lbPreflUnit, *lbPabs, *lbPabsUnit;
  QFrame *pRunit, *pMag, *pPinc, *pPrefl, *pPabs;
};

// The program's beeper: a tone of FreqHz for DurationMs.
void PlayTone(int FreqHz, int DurationMs);
// The end-of-run beep: 400 ms at the tone frequency (1108 Hz).
void BeepDone();
// The tone frequency of BeepDone, limited to 32..10000 Hz.
int ToneFrequency();
