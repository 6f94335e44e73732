#pragma once

// The scenario maker "Create Scenario" (simulation build): a list of
// reflection coefficients along a trajectory or loaded from a text file,
// then for each the stub positions the tuner model's autotune finds for it,
// written as scenario text that the scenario window plays.

#include <QWidget>
#include <string>

#include "forms/WindowLinks.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class TUnitSession;
struct TTrajectory;

class TMakeSceForm : public QWidget, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TMakeSceForm(TUnitSession& Session, QWidget* parent = nullptr);

  // "Create List": the trajectory from the inputs into the list memo (and
  // onto the clipboard).
  void bCreateRhoClick();
  // "Load List" / "Save List" / "List to Clipb".
  void bLoadClick();
  void bSaveInClick();
  void bInpToClipbClick();
  // "Make Sce" (Add false) and "Add Sce" (Add true): the list read, each
  // block's coefficients tuned and written as scenario text.
  void bMakeSceClick(bool Add = false);
  void bSaveSceClick();
  void bSceToClipClick();
  void bClrAllClick();
  void SetScePath(const std::string& Value) { FScePath = Value; }
  const std::string& ScePath() const { return FScePath; }
  const std::string& RhoListFile() const { return RhoListFile_; }
  // The caption by the bilinear transform's state.
  void FrmCaption();
  // The inputs read and limited (bad ones back to their defaults, named in
  // one message).
  TTrajectory ReadInputs();
  std::string ListText() const;
  std::string SceText() const;
  void SetListText(const std::string& Text);
  void SetSceText(const std::string& Text);
  std::string FileLabel() const;

  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

  QLineEdit *edRstart, *edRstop, *edRstep, *edStartAngle, *edStopAngle, *edRot, *edDwell;
  QRadioButton *rbRect, *rbCirc;
  QCheckBox *cbClockwise, *cbSegment, *cbShuttle, *cbAddMatch, *cbSkipMatches;
  QSplitter* Splitter = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TUnitSession& S_;
  QPlainTextEdit* meIn = nullptr;
  QPlainTextEdit* meOut = nullptr;
  QLabel* lbFile = nullptr;
  std::string RhoListFile_ = "RhoList01.txt";
  std::string FScePath;
  bool placed_ = false;
  void EnableStates();
  // The info text a block made from "Create List" inputs gets.
  std::string InputsInfo() const;
  std::string InFolder(const std::string& Path) const;
};
