#pragma once

// The rho chart "Load Reflection Coefficient" (simulation build): a polar
// chart of the reflection plane on which the simulated load is picked with
// the mouse or typed, and on which the areas the stubs reach are drawn and
// exported to "Area_nnn.txt" in the user folder.

#include <QWidget>
#include <string>

#include "forms/WindowLinks.h"
#include "tuner/TunerModel.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class TUnitSession;
class TRhoPlot;

// The first "Area_000.txt" .. "Area_099.txt" of Folder that does not exist;
// empty when all do (Last gets the last name tried).
std::string FirstFreeAreaFile(const std::string& Folder, std::string* Last = nullptr);

class TRhoChart : public QWidget, public IRhoChart, public ISetupWindow {
  Q_OBJECT

 public:
  explicit TRhoChart(TUnitSession& Session, QWidget* parent = nullptr);

  complex MouseRho() const override { return MouseRho_; }
  void ShowChart() override;
  // Recomputes the area (when shown) and redraws.
  void PutWmark();
  // Takes a picked or typed point.
  void TakePoint(const complex& Rho);
  void bGoClick();
  // "E": the area borders to the first free Area_nnn.txt of Folder (the
  // user folder when empty); the path written, empty when nothing was.
  std::string ExportArea(bool Ask = true, std::string Folder = {});
  double Radius() const;
  int AreaKind() const;
  int Plane() const;
  void SetAreaKind(int Kind);
  QLineEdit* edMag = nullptr;
  QLineEdit* edDeg = nullptr;
  QLabel* pVswr = nullptr;

  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class TRhoPlot;
  TUnitSession& S_;
  complex MouseRho_{};
  TRhoArea Area_{};
  bool AreaShown_ = false;
  TRhoPlot* Plot = nullptr;
  QButtonGroup* rgSmithR = nullptr;
  QButtonGroup* rgWmark = nullptr;
  QButtonGroup* rgRef = nullptr;
  QPushButton* bExport = nullptr;
  void EnableStates();
};
