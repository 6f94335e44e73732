#pragma once

// The plot panel: one chart with its frame, axes, grid, limit line, caption,
// traces and free text labels, drawn into the back buffer of its paint box.
//
// Drawing happens in the buffer at once (the paint event only copies the
// buffer): pBox1Paint draws the whole chart, MoveTraceSection adds one point
// of a running sweep. A resize draws the whole chart again.
//
// Create panels with NewRaster<T>(...), which runs the virtual SetDefaults
// of the class once it is fully built:
//   auto* chart = NewRaster<TSmithRaster>(window, stpX, stpY, ine, ZSmith);

#include <QLineEdit>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/Axes.h"
#include "charts/Canvas.h"
#include "charts/ChartWidgets.h"
#include "charts/Traces.h"

class QAction;
class QMenu;
class TRaster;

// A free text label of a chart; x and y are its position as a fraction of
// the panel's client width and height. The mouse drags it (it is dropped
// where the left button is released over the chart); the right button opens
// the chart's label menu.
class TDLabel : public TTextLabel {
 public:
  explicit TDLabel(TRaster* owner);
  double x = 0;
  double y = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TRaster* raster_;
  bool dragging_ = false;
};

enum TCaptUpDn { capTop, capBott };

// The chart caption: a label centred on a point, above or below it.
class TCapt {
 public:
  // The label "lbCapt" is created on Rodic.
  TCapt(QWidget* Owner, QWidget* Rodic, const std::string& Txt, bool Visi);
  ~TCapt();
  TCapt(const TCapt&) = delete;
  TCapt& operator=(const TCapt&) = delete;

  TTextLabel* Lbl;
  TCaptUpDn UpDn = capTop;
  TPoint CenterPosit{200, 20};

  void GetTopLeft();
  void ChangePos(TPoint Poloha);
  void Show();
  void Hide();
  // Asks for the text ("Chart Caption"); Cancel keeps the old text. The
  // caption is then centred again and shown.
  void LblClick();
};

// The edit box of label editing; Enter or Esc (on release) ends the edit.
class TLabelEdit : public QLineEdit {
 public:
  explicit TLabelEdit(QWidget* parent) : QLineEdit(parent) {}
  std::function<void()> OnEnd;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
};

// Antialiased drawing on a canvas for its lifetime.
class TSmoothDrawing {
 public:
  explicit TSmoothDrawing(TCanvas& c) : c_(c), was_(c.Smooth) { c.Smooth = c.Antialiasing; }
  ~TSmoothDrawing() { c_.Smooth = was_; }
  TSmoothDrawing(const TSmoothDrawing&) = delete;
  TSmoothDrawing& operator=(const TSmoothDrawing&) = delete;

 private:
  TCanvas& c_;
  bool was_;
};

enum TVport { vpCely, vpRaster, vpSmith };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using TZoom = int32_t;  // 0..4

class TRaster : public QWidget {
 public:
  TRaster(QWidget* Owner, const TOsData& StpX, const TOsData& StpY, const TRozne& StpIne);
  ~TRaster() override;

  TPaintBox* pBox1;
  TCanvas& Canv;
  bool Persist = false;
  TOsX Ox;
  TOsY Oy;
  std::unique_ptr<TCapt> Capt;
  TLimLine LimLine;
  TZoom iZoom = 0;
  TPoint LastPoint;
  TMyRect ChartRect{50, 50, 300, 200};
  QRegion clpCely, clpRaster, clpSmith;
  TVport ClipPort = vpRaster;
  TVport Vport = vpCely;
  TColor Color = clWindow;  // the panel colour
  TColor FrmColor = clBlack;
  TColor GrdColor = RGBColor(188, 188, 188);
  TColor LblColor = clBlue;
  TAlign Align = alClient;
  TPen PenBuf;
  TTraces* GTraces = nullptr;
  int32_t ChildPopupMenuX = 0;
  int32_t ChildPopupMenuY = 0;
  bool Edit = false;
  TDLabel* SelectedLabel = nullptr;
  TLabelEdit* edLabel;

  // Menus of the owner (none in tests): the chart menu with its items
  // "Show/Hide Labels" and "Delete All Labels", and the label menu.
  QMenu* ChildPopupMenu = nullptr;
  QAction* miShowHideLabels = nullptr;
  QAction* miDeleteAllLabels = nullptr;
  QMenu* LabelPopupMenu = nullptr;
  // The panel's menu now (none while a label is edited).
  QMenu* PopupMenu = nullptr;
  // The label the label menu was last opened on.
  TDLabel* PopupLabel = nullptr;
  void AssignMenus(QMenu* childMenu, QAction* showHide, QAction* deleteAll, QMenu* labelMenu);

  // ---- virtual operations
  virtual void SetDefaults();
  virtual void FindRasterParams();
  virtual void MakeAxisTitles();
  virtual void Draw();
  virtual void DrawLimitLine();
  virtual void PageLayoutConstants();

  // ---- layout and regions
  int32_t ClientWidth() const { return width(); }
  int32_t ClientHeight() const { return height(); }
  void SetCanvasDefaults();
  // The chart's bottom edge in a panel of this height, for text lines of
  // height h: room for the X labels and the X title below it.
  static int32_t ChartBottomFor(int32_t PanelHeight, int32_t h);
  // Widens the chart's left and right margins so that the axis labels fit
  // inside the panel.
  void FitAxisLabels();
  void SetPaintPnl(int32_t lft, int32_t tp, int32_t wid, int32_t hei, TAlign al);
  bool CreateVports();
  void DestroyVports();
  void SetVport(TVport vp);
  void ClrVport(TVport vp);

  // ---- scale and drawing
  void FindGtrXY();
  void ClrGrBufXY();
  void FillGrBufXY();
  void DrawAxes();
  void Ramik();
  void PutCaption();
  // What the original's paint event did: the whole chart into the buffer.
  void pBox1Paint();
  // The whole panel cleared and drawn again (after a resize or a change of
  // settings).
  void RepaintPanel();
  void ClrRaster();
  void Redraw();
  void ClrPaintPnl();
  void SetCircG(double Xc, double Yc, double R, TPoint& TL, TPoint& BR) const;
  void Circ(double xc, double yc, double r, const TPen& Cpen);

  // ---- traces
  void AssignTraces(TTraces* Tr) { GTraces = Tr; }
  void TracesToPixels(TTraces& Tr);
  void TraceToPixels(const TArrD& X, const TArrD& Y, int32_t i);
  static void SetCanvForDots(TCanvas& Canv, const TOneTrace& Trace);
  static void DotG(TTvar Tvar, int32_t Size, int32_t x, int32_t y, TCanvas& Cnv);
  void PutTrace();
  // Whether every point of the visible traces, with its line and marker,
  // lies inside the clip region of the traces.
  bool TracesInsideClip(const TTraces& Tr) const;
  void MoveTraceSection(TTraces& Traces, int32_t i);
  void EraseMovingDot(TTraces& Traces);

  // ---- labels
  const std::vector<TDLabel*>& Labels() const { return labels_; }
  // Whether the items "Show/Hide Labels" and "Delete All Labels" are shown.
  bool LabelItemsVisible() const { return labelItemsVisible_; }
  TDLabel* NewLabel();
  TDLabel* CopyLabel(TDLabel* Sender);
  void DeleteLabel(TDLabel* Sender);
  void DeleteAllLabels();
  void ShowHideLabel();
  void ToggleLblTransp(TDLabel* Sender);
  void SetEditLabel(TDLabel* Sender);
  // Ends label editing; the label takes the edit box text when asked.
  void EndLabelEdit(bool takeText);
  void RearrangeLabels();
  void FindControls(QWidget* Ctr1, QWidget* Ctr2);
  // A mouse press on the chart.
  void pBox1MouseDown(int32_t X, int32_t Y);
  // A drop on the chart at (X, Y): a chart label is moved there; a label,
  // static text or paint box stands for its parent panel (a QFrame), which is
  // moved there; other sources are ignored.
  void pBox1DragDrop(QWidget* Source, int32_t X, int32_t Y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Paint box and buffer follow the panel's size.
  void SyncSize();
  void SetLabelItemsVisible(bool v);
  void DrawMarkerAt(const TOneTrace& t, int32_t x, int32_t y);

 private:
  std::vector<TDLabel*> labels_;
  bool labelItemsVisible_ = false;
  bool clipValid_ = false;
  // The chart rectangle and panel size the regions were made for.
  bool vportsValid_ = false;
  TMyRect vportRect_;
  QSize vportSize_;
  std::vector<TPoint> pts_;
};

// Builds a panel and runs its SetDefaults.
template <class T, class... A>
T* NewRaster(A&&... args) {
  T* r = new T(std::forward<A>(args)...);
  r->SetDefaults();
  return r;
}
