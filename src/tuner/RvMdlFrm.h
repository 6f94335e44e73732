#pragma once

// The model window of the simulation build ("Ruvex Model"): it sets up the
// simulated device under test and unit (reflection, power, frequency,
// temperature, their uncertainties, error bits, animation) and owns the tuner
// model and the simulated unit that the command layer takes its measurement
// records from. Section "Model" of the setup files.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/MeasRecord.h"
#include "device/UnitEvents.h"
#include "forms/WindowLinks.h"
#include "tuner/SimUnit.h"
#include "tuner/TunerModel.h"

class IniFile;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TUpDown;
class TUnitSession;

// DUT types of the "DUT" page.
inline constexpr int kDutDefined = 0;
inline constexpr int kDutMatch = 1;
inline constexpr int kDutAnimated = 2;
inline constexpr int kDutChart = 3;

class TRvMdl : public QDialog, public ISetupWindow, private ITunerModelHost {
  Q_OBJECT

 public:
  // Builds the controls and runs FormCreate (which reads the section "Model"
  // of the automatic setup file when the main form has one open).
  // The model works on Session's tuner image, tuner state and device object.
  explicit TRvMdl(TUnitSession& Session, QWidget* parent = nullptr);
  ~TRvMdl() override;

  // The model on the session's tuner image, tuner state and device object,
  // and the simulated unit around it.
  TTunerModel Model;
  TSimUnit Sim;
  std::string MdlResPath;         // kept in the setup file
  std::vector<std::string> Data;  // holds nothing in this build

  // The text of the automatic setup file that ReadStp reads once more as a
  // tuner description. By default the main form's automatic setup file (""
  // without one).
  std::function<std::string()> AutoSetupText;

  // ---- routines of the model ----
  void TU_MdlAnalyzIni(const std::string& sa, const std::string& s) { Model.TU_MdlAnalyzIni(sa, s); }
  void TU_MdlDerivedData() { Model.TU_MdlDerivedData(); }
  void GetMobBytes(int32_t Avg, TMerObjekt& Mob) { Sim.GetMobBytes(Avg, Mob); }
  void GetFreAndRo(int32_t Avg, double& f, complex& Rinp, complex& Rloa) {
    Sim.GetFreAndRo(Avg, f, Rinp, Rloa);
  }
  void SetSmpl(bool Nuluj) { Sim.SetSmpl(Nuluj); }
  void GetRhoArea(double f, TAreaTyp typ, TRarPlane plane, TRhoArea& Rar) {
    Model.GetRhoArea(f, typ, plane, Rar);
  }

  // ---- handlers ----
  // Takes the window's settings into the model.
  void bApplyClick();
  void rgRhoTypeClick();
  void cbNoSpiralClick();
  // One of the six animation edits was left: a text that reads as a real
  // moves its up-down to the rounded value.
  void edMagCExit(QLineEdit* Edit);
  void edMagExit();
  void edPhaExit();
  void edPhaCChange() {}
  // The two error items exclude each other; ErrByte follows them.
  void cblErrorsClickCheck(int Item);
  void cbRflChange();
  void bHelpClick();

  // Section "Model".
  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  int DutType() const;
  void SetDutType(int Type);

  // ---- controls ----
  QTabWidget* pcMdl = nullptr;
  QWidget* tsDut = nullptr;
  QWidget* tsAnim = nullptr;
  QWidget* tsFile = nullptr;
  QGroupBox* rgRhoType = nullptr;
  QButtonGroup* rgRhoTypeButtons = nullptr;
  QGroupBox* gbDefined = nullptr;
  QComboBox* cbRfl = nullptr;
  QLineEdit* edMag = nullptr;
  QLineEdit* edPha = nullptr;
  TUpDown* udPha = nullptr;
  QLineEdit* edRUncert = nullptr;
  QLineEdit* edPow = nullptr;
  QLineEdit* edPUncert = nullptr;
  QLineEdit* edFre = nullptr;
  QLineEdit* edFUncert = nullptr;
  QLineEdit* edTemp = nullptr;
  QLineEdit* edTUncert = nullptr;
  QListWidget* cblErrors = nullptr;
  // Animation page.
  QLineEdit* edMagC = nullptr;
  TUpDown* udMagC = nullptr;
  QLineEdit* edPhaC = nullptr;
  TUpDown* udPhaC = nullptr;
  QLineEdit* edMag1 = nullptr;
  TUpDown* udMag1 = nullptr;
  QLineEdit* edMag2 = nullptr;
  TUpDown* udMag2 = nullptr;
  QLineEdit* edPha1 = nullptr;
  TUpDown* udPha1 = nullptr;
  QLineEdit* edPha2 = nullptr;
  TUpDown* udPha2 = nullptr;
  QComboBox* cbMagStep = nullptr;
  QComboBox* cbPhaStep = nullptr;
  QCheckBox* cbReverseMag = nullptr;
  QCheckBox* cbReversePha = nullptr;
  QCheckBox* cbNoSpiral = nullptr;
  QLineEdit* edPause = nullptr;
  TUpDown* udPause = nullptr;
  QLineEdit* edDwell = nullptr;
  TUpDown* udDwell = nullptr;
  QPushButton* bApply = nullptr;
  QPushButton* bHelp = nullptr;
  QPushButton* bClose = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TUnitSession& Session_;
  bool placed_ = false;  // moved to a saved place or placed at its first showing
  void CreateControls();
  void FormCreate();
  // Ties the window to its model, the simulated unit's records and the
  // unit events, and unties it.
  void ConnectModel();
  void DisconnectModel();
  // The events the window listens to (those of the session current when it
  // was made).
  QPointer<TUnitEvents> Events_;
  // ---- what the model asks of the window ----
  void EnableForm() override { setEnabled(true); }
  std::optional<complex> UncertaintyTerm(double R, int32_t Avg) override;
  std::optional<complex> BilinTransform(const complex& G, double f, bool InputToLoad) override;
  std::optional<std::string> GetFreqText() const override;
  void SetFreqText(const std::string& S) override;
  void FillEdits();
  void ReadPhase();
  void ErrorBoxesFromErrByte();
  TAnimSettings AnimSettingsFromControls() const;
  void AnimSettingsToControls(const TAnimSettings& S);
  void ReadTunerKeysFromAutoSetup();
  // The window's own keys in the order they are written, with their limits
  // and defaults (platform/IniKeys.h); its place and visibility go through
  // the arguments, applied by ReadStp after the rest.
  template <class Keys>
  void StpKeys(Keys& k, bool& Shown, int& Top, int& Left);
};

// The model window in its slot of the form registry (nullptr when there is none).
TRvMdl* RvMdl();
