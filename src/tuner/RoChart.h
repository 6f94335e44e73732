#pragma once

// The rho chart "Load Reflection Coefficient" (simulation build): a polar
// chart of the reflection plane on which the simulated load is picked with
// the mouse or typed, and on which the areas the stubs reach are drawn and
// exported to "Area_nnn.txt" in the user folder.

#include <QWidget>
#include <cstdint>
#include <string>

#include "forms/WindowLinks.h"
#include "tuner/TunerModel.h"

class QButtonGroup;
class QGroupBox;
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
  // The hidden "H": the typed magnitude and angle into the point, nothing
  // drawn.
  void bHillsClick();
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
  QPushButton* bHills = nullptr;

  // The texts drawn with a shown area.
  struct TAreaLabels {
    std::string Pair12 = "1 + 2", Pair23 = "2 + 3";
    std::string MaxInsert;  // top right: the model's usable insertion
    std::string Tuner;      // bottom left: the tuner's identity
    std::string Freq;       // bottom right: the model frequency
  };
  TAreaLabels AreaLabels() const;
  // The window size for a client area: as high as asked but at least down
  // to "Refer Area to" and odd, the chart square on the left, the controls
  // beside it, 2 pixels to spare on the right.
  QSize FittedSize(QSize Client) const;
  // Marker half size, pixels.
  static constexpr int BodSize = 3;

  void WriteStp(IniFile& Ini) override;
  void ReadStp(IniFile& Ini) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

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
  QGroupBox* RefBox = nullptr;
  QPushButton* bGo = nullptr;
  QPushButton* bExport = nullptr;
  QWidget* Side = nullptr;
  bool placed_ = false;
  static constexpr int kGap = 4;  // between the chart and its controls
  void EnableStates();
  void LayOut();
  int64_t FreqIn10Hz() const;
};
