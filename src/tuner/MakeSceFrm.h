#pragma once

// The scenario maker "Create Scenario" (simulation build): a list of
// reflection coefficients along a trajectory, then for each the stub
// positions the tuner model's autotune finds for it, written as scenario
// text that the scenario window plays.

#include <QWidget>
#include <complex>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TUnitSession;
struct TTrajectory;

class TMakeSceForm : public QWidget {
  Q_OBJECT

 public:
  explicit TMakeSceForm(TUnitSession& Session, QWidget* parent = nullptr);

  // "Create List": the trajectory from the inputs into the list memo.
  void bCreateRhoClick();
  // "Make Sce": the scenario text from the list.
  void bMakeSceClick();
  void bSaveSceClick();
  void SetScePath(const std::string& Value) { FScePath = Value; }
  // The inputs read and limited (bad ones back to their defaults, named in
  // one message).
  TTrajectory ReadInputs();
  std::string ListText() const;
  std::string SceText() const;
  void SetListText(const std::string& Text);

  QLineEdit *edRstart, *edRstop, *edRstep, *edStartAngle, *edStopAngle, *edRot, *edDwell;
  QRadioButton *rbRect, *rbCirc;
  QCheckBox *cbClockwise, *cbSegment, *cbShuttle, *cbAddMatch, *cbSkipMatches;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TUnitSession& S_;
  QPlainTextEdit* meIn = nullptr;
  QPlainTextEdit* meOut = nullptr;
  QLabel* lbFile = nullptr;
  std::string FScePath;
  void EnableStates();
};
