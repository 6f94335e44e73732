#pragma once

#include <QDialog>
#include <string>

#include "charts/DisplayWindow.h"
#include "charts/Traces.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TPreviewBox;
class TShapeGrid;

// Line style names by pen style ordinal.
const char* LineStyleName(int Style);

// "Line Properties": edits a copy of one pen, copied back on OK.
class TPenFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TPenFrm(QWidget* parent = nullptr);
  void AssignSenderPen(TPen* Pen) { SenderPen = Pen; }
  // Fills the controls from a copy of the pen.
  void FormShow();
  void bOKClick();
  TPen PenBuf;
  QCheckBox* cbVisible;
  QComboBox* cobStyle;
  QSpinBox* udWidth;
  QPushButton* bColor;
  TPreviewBox* pbPreview;
  // The preview as drawn now.
  QImage Preview() const;

 private:
  void Sync();
  TPen* SenderPen = nullptr;
};

// "Trace Properties": the looks of a display window's traces and its
// "Persist" and "Clear and Go", with a live preview; applied on OK only.
// Also the display window's line-properties dialog (ITraceDialog).
class TDlgAttr : public QDialog, public ITraceDialog {
  Q_OBJECT

 public:
  explicit TDlgAttr(QWidget* parent = nullptr);

  bool TraceProperties(TGDisplForm& Frm) override;
  bool EditPen(const std::string& Caption, TPen& Pen) override;

  void AssignSenderForm(TGDisplForm* Fm) { SenderForm = Fm; }
  void FormShow();
  void SelectTrace(int i);
  void bOKClick();
  // A release on shape cell (column c, row r).
  void ShapeCellClicked(int c, int r);
  QImage Preview() const;

  int Ntraces = 0;
  TTracesAtrib AtrBuf;
  bool PersBuf = false, ClrGoBuf = false;
  TTraceTitles Mena;
  int SelTrace = 0;

  QComboBox *cobTraces, *cobLStyle;
  QCheckBox *cbTraceVisi, *cbLineVisi, *cbDotsVisi, *cbMoving, *cbPix, *cbBorder, *cbTransp,
      *cbPersist, *cbClrGo;
  QSpinBox *udLineW, *udDotSize, *udDLineW, *udBwidth;
  QPushButton *bLineColor, *bBorderColor, *bFillColor;
  TPreviewBox* pbPreview;
  TShapeGrid* dgTvarBodu;

 private:
  void FillControls();
  void Changed();
  TDrawAttrib& Sel() { return AtrBuf[static_cast<size_t>(SelTrace)]; }

  TGDisplForm* SenderForm = nullptr;
  bool filling_ = false;
};
