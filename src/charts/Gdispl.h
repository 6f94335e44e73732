#pragma once

// The display window: an MDI child of the main form that shows one chart of
// the measured sweep in one of twenty display kinds, with its menus, tool
// buttons, legend and date-time panel, and its own section of the setup
// files ("DForm_" + number).
//
//   TRasterDepot  the stored chart settings of every kind (RasterDepot.h)
//   TDispl        one chart: its kinds, plot panel and traces
//   TGDisplForm   the window
//
// The window's traces are filled by its ConvertAll procedure from SrcData
// (the device object's last sweep); the measurement loop reaches the windows
// through the functions of DisplayWindow.h.

#include <QFrame>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "charts/DisplayKinds.h"
#include "charts/Raster.h"
#include "charts/RasterDepot.h"
#include "charts/Traces.h"
#include "forms/WindowLinks.h"

class IniFile;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class TGDisplForm;
class TOneSweep;
class TRzWin;

using TConvAllProc = std::function<void(TGDisplForm& Frm, TOneSweep* Data)>;
using TBilinActiveFunc = std::function<bool()>;

// ---- unit state --------------------------------------------------------------------------

// The four default trace looks (new windows take them).
TTracesAtrib& DfltTraceAttribs();
// Creates the default trace looks again: slot 0 the attribute defaults, slot
// 1 blue with round markers, slot 2 green with diamonds of size 3, slot 3
// black with triangles of size 3.
void CreateDfltTraceAttribs();
// The global depot and the global caption style.
TRasterDepot& GlobalDepot();
TTextLabel& GlobalCaptLabel();
// The kind the next new window takes (updated whenever a chart is built).
TDispInterv& LastDisplKind();
// The offered display kinds and the X kinds written to setup files (the
// main form hands its DispSet and SetOsiX over).
void SetDisplSets(const TSetOfDisp& DispSet, const TSetOsiX& SetOsiX);
const TSetOfDisp& OfferedDispSet();
const TSetOsiX& WrittenXSet();

// ---- TDispl ----------------------------------------------------------------------------------

class TDispl {
 public:
  // Takes the owner's FormDepot (not owned) and builds the chart of Kind.
  TDispl(TGDisplForm* Owner, TDispInterv Kind);
  ~TDispl();
  TDispl(const TDispl&) = delete;
  TDispl& operator=(const TDispl&) = delete;

  OxInterv TypX = 3;
  TDispInterv AkeY = TDispKind::Mag;
  TGDisplForm* ParentForm;
  double LimFdrMag = 0;  // limit magnitude shared by the reflection kinds
  double LimTdrMag = 0;  // limit magnitude shared by the TDR kinds
  TRasterDepot* Depot;
  TRaster* Grf = nullptr;  // owned
  TTraces TracesToDraw;
  bool AutoX = true;  // the X span follows the point count

  // Changes the kind; the X kind always follows from TY.
  void SetTypXY(OxInterv TX, TDispInterv TY);
  OxInterv GetTypX() const { return TypX; }
  TDispInterv GetTypY() const { return AkeY; }
  // Clears every trace's points; with ClrLast also the moving marker's last
  // position.
  void ResetTracesToDraw(bool ClrLast);
  // Builds the plot panel of AkeY from the given settings.
  void VytvorNovyRaster(QWidget* Owner, const TOsSetup& StpX, const TRozne& StpIne,
                        const TOsSetup& StpY);
  // Stores the chart's settings into the depot.
  void DajDoSkladu();
  void DajDoSkladuX(OxInterv Kind);
  void DajDoSkladuY(TDispInterv Kind);
  // 1 when the spans were changed, 2 when not (message shown).
  int32_t Autoscale();
  // Default Y span; result 1.
  int32_t DefaultY();
  // The Y default span for the chosen unit.
  void ModifDefaultY();
  // Keys "DsplTyp", "X-axis" and "AutoX".
  void WriteStp(IniFile& Ini, const std::string& Section) const;
  // TY limited to 0..19 and, outside the offered kinds, the lowest offered
  // kind; TX limited to 0..7.
  void ReadStp(IniFile& Ini, const std::string& Section, TDispInterv& TY, OxInterv& TX);

  // ---- limit line sharing
  // The Y unit factor of the chart.
  double YNasob() const;
  // The chart's limit line from the shared limit of its kind.
  void LimToLine();
  // The shared limit of the chart's kind from its limit line.
  void LimFromLine();
  // Every stored limit of the depot from the shared limits.
  void RederiveLimits();
  // The chart's limit line value as it should be shown now.
  double SharedLimitOnChart() const;

 private:
  // A kind with a plot panel: Kind itself, else the lowest offered kind.
  static TDispInterv UsableKind(TDispInterv Kind);
};

// ---- TGDisplForm -----------------------------------------------------------------------------

// A frame the mouse can drag onto the chart (the legend and the time panel).
// A press and release without moving is a click.
class TDragPanel : public QFrame {
 public:
  explicit TDragPanel(QWidget* parent);
  // The child the mouse acts on (the panel's paint box or label).
  void SetBody(QWidget* body);
  // Dropped at a global position; returns whether it was taken.
  std::function<bool(QWidget* Source, QPoint Global)> OnDrop;
  std::function<void()> OnEndDrag;
  std::function<void()> OnClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Press(QMouseEvent* e);
  void Move(QMouseEvent* e);
  void Release(QWidget* source, QMouseEvent* e);
  QWidget* body_ = nullptr;
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressAt_;
};

class TGDisplForm : public QWidget, public IDisplayWindow {
 public:
  // The window with its controls, a chart of the last chosen kind and the
  // settings of the global depot.
  explicit TGDisplForm(QWidget* parent = nullptr);
  ~TGDisplForm() override;

  // ---- fields
  TTracesAtrib FrmAtr;
  bool PersistBuf = false;
  TOneSweep* SrcData = nullptr;
  // The device object that decodes the stored records (none: nothing is
  // decoded).
  TRzWin* Device = nullptr;
  bool IsRflDisplay = false;
  bool AtribRewriteEnabled = false;
  bool CaptAtribRewriteEnabled = false;
  double Lgnd_x = 0, Lgnd_y = 0, Time_x = 0, Time_y = 0;
  int32_t MinH = 0;
  std::unique_ptr<TDispl> Dspl;
  TConvAllProc ConvertAll;
  TBilinActiveFunc BilinActive;
  bool ClearAndGo = true;
  std::unique_ptr<TRasterDepot> FormDepot;
  std::unique_ptr<TTextLabel> FormCaptBuf;

  // ---- interface
  void AssignConvAllProc(TConvAllProc p) { ConvertAll = std::move(p); }
  void AssignData(TOneSweep* Data) { SrcData = Data; }
  void AssignDevice(TRzWin* Rz) { Device = Rz; }
  void AssignBilinActive(TBilinActiveFunc f) { BilinActive = std::move(f); }
  void PutTrace();
  void SetCaption();
  std::string Caption() const;
  void RecreateDisplay(OxInterv TX, TDispInterv TY);
  void SaveAllDisplSettings();
  void WriteStp(IniFile& Ini, int32_t N) override;
  void ReadStp(IniFile& Ini, const std::string& Section);
  void ClipbToBmp() override;
  void SaveAttrib();
  void FormToUnitAtrib();
  const TDrawAttrib& GetFormAtrib(int32_t i) const;
  void FillFormAtrib(int32_t i, const TDrawAttrib& At);

  // Show Load is checked (the fill takes the load-side reflection).
  bool ShowLoad() const;
  void SetClearAndGo(bool v);
  void SetPersist(bool v);
  // ---- what the main form and the measurement loop do with the window
  void ResetTraces(bool ClrLast) override;
  void ClearRaster(bool OnlyClearAndGo) override;
  void ClearGrBuf() override;
  void FillGrBuf() override;
  void FillTraces(TOneSweep& Sweep) override;
  // Point i of the sweep into the traces and onto the chart.
  void AddPoint(TOneSweep& Sweep, int i) override;
  void EraseMovingDots() override;
  void ShowSweep(TOneSweep& Sweep) override;
  // The scale dialog's X axis refresh; the chart is repainted when the axis
  // changed.
  void RefreshXaxis() override;
  // Enables or disables the window's controls while the loop runs.
  void EnableControls(bool Value) override;

  // ---- commands (menu items, buttons)
  void SelectKind(TDispInterv Kind);
  void UnitChange(int32_t U);
  void ScaleSetClick();
  void AutoscaleClick();
  void DefaultClick();
  void TracePropertiesClick();
  void ShowLoadClick(QObject* Sender);
  void LegendClick();
  void LimitValueClick();
  void LimitStyleClick();
  void CaptVisibleClick();
  void CaptTextClick();
  void CaptFontClick();
  void CaptColorClick();
  void CaptTransparentClick();
  void LabelsClick();
  void TimeClick();
  void ArrangePanelsClick();
  void BlankClick();
  void ClearAndGoClick();
  void PersistClick();
  // The menus' states when they open.
  void DisplayMenuPopup();
  void ChartMenuPopup();
  void LabelMenuPopup();
  // The legend drawn again (size from the visible traces).
  void PaintLegend();
  // The time panel's text: "dd-Mon-yyyy hh:mm" now.
  void RefreshTime();
  // Resize handler: plot panel, tool panel, legend and time panel.
  void FormResize();

  // ---- controls
  QMenuBar* MainMenu = nullptr;
  QMenu* miDisplay = nullptr;
  QMenu* miUnits = nullptr;
  QActionGroup* KindGroup = nullptr;
  std::array<QAction*, 4> miUnit{};
  QAction* miSetScale = nullptr;
  QAction* miAutoscale = nullptr;
  QAction* miDefault = nullptr;
  QAction* miProperties = nullptr;
  QAction* N2 = nullptr;
  QAction* miShowLoad = nullptr;
  QMenu* miChart = nullptr;
  QAction* miLegend = nullptr;
  QAction* miLimValue = nullptr;
  QAction* miLimStyle = nullptr;
  QAction* miCaptVisible = nullptr;
  QAction* miCaptText = nullptr;
  QAction* miCaptFont = nullptr;
  QAction* miCaptColor = nullptr;
  QAction* miCaptTransp = nullptr;
  QAction* miLabels = nullptr;
  QAction* miTime = nullptr;
  QAction* miArrange = nullptr;
  QAction* miBlank = nullptr;
  QAction* miClearGo = nullptr;
  QAction* miPersist = nullptr;
  QMenu* PopupMenu1 = nullptr;  // the chart's menu
  QAction* miNewLabel = nullptr;
  QAction* miShowHideLabels = nullptr;
  QAction* miDeleteAllLabels = nullptr;
  QMenu* pmLabel = nullptr;  // the label menu
  QAction* miLblFont = nullptr;
  QAction* miLblColor = nullptr;
  QAction* miLblEdit = nullptr;
  QAction* miLblCopy = nullptr;
  QAction* miLblTransp = nullptr;
  QAction* miLblDelete = nullptr;
  QWidget* pnlClient = nullptr;  // the client area below the menu
  QWidget* pnlTools = nullptr;   // the tool panel at the right
  QToolButton* sbScale = nullptr;
  QToolButton* sbAuto = nullptr;
  QToolButton* sbDflt = nullptr;
  QToolButton* sbBlank = nullptr;
  QToolButton* sbRedraw = nullptr;
  QToolButton* sbClearGo = nullptr;
  QToolButton* sbPersist = nullptr;
  QToolButton* sbGmaI = nullptr;
  QToolButton* sbGmaL = nullptr;
  TDragPanel* pLegend = nullptr;
  TPaintBox* pbLegend = nullptr;
  TDragPanel* pTime = nullptr;
  QLabel* lbTime = nullptr;
  QTimer* Timer1 = nullptr;

  // Where the chart panels live.
  QWidget* ChartParent() const { return pnlClient; }
  // Places a newly built plot panel and hands it the menus.
  void AttachRaster(TRaster* r);
  // The widget that carries the window's frame (its MDI sub-window when it
  // has one).
  QWidget* FrameWidget();

  static constexpr int32_t kToolWidth = 28;
  // The narrowest client area.
  static constexpr int32_t kMinClientWidth = 240;
  // The plot panel in the smallest client area.
  static QSize MinChartSize();

  // The size of a new window: a client area of 330 x 220 below the menu.
  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Caption, legend and time panel changes place the floating panels anew.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Legend and time panel at their fractional places, left of the tool
  // panel, clear of the caption and of each other.
  void PlaceFloatingPanels();
  void FormCreate();
  void UpdateShowLoadControls();
  void ApplyTraceLooks();
  // Moves a panel to its fractional position, limited to the client.
  void PlacePanel(QWidget* p, double fx, double fy);
  void StoreFractions(QWidget* p, double& fx, double& fy);
  // Drops a dragged panel onto the chart.
  bool DropPanel(QWidget* Source, QPoint Global);
  // Caption state into the caption style buffer and the chart.
  void CaptStyleToBuf();
  void LayoutClient();
};
