#pragma once

#include <QDialog>

#include "charts/DisplayWindow.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TRzWin;

// "Chart Scaling": the spans of one chart of a display window (X and Y of a
// rectangular chart, the radius of a polar chart, the zoom of a Smith
// chart). Also refreshes the X axis of a chart that follows the points per
// sweep.
class TDlgRvScale : public QDialog, public IScaleDialog {
  Q_OBJECT

 public:
  // Rz: the device object whose last sweep gives the points per sweep.
  explicit TDlgRvScale(TRzWin& Rz, QWidget* parent = nullptr);

  bool SetScale(TDispl& D) override;
  bool ZmenOsX(TDispl& D) override;

  void AssignSenderDispl(TDispl* D) { SenderDispl = D; }
  // The dialog's steps, for the display window and the tests: fill the
  // controls, take them on OK, reload the last manual setting.
  void Fill();
  void TakeOk();
  void Back();
  // "Auto" and "Default": the chart's result (1 OK, 2 Cancel).
  int AutoClick();
  int DefaultClick();
  void Finish();

  QLineEdit *edXmin, *edXmax, *edPoints, *edYmin, *edYmax, *edPolarR;
  QCheckBox *cbAutoX, *cbCeleY;
  QGroupBox *rgSmithR, *gbPolar;
  QButtonGroup* smithItems;

 private:
  void UpdateStates();
  int PointsPerSweep() const;

  TRzWin& Rz_;
  TDispl* SenderDispl = nullptr;
  int Npts = 0;
  double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0, PolarR = 1;
  int SmithZoom = 0;
  bool Kruhovy = false, Pravouhly = true, Polar = false, Smith = false;
};
