// The display window (TGDisplForm) and its draggable panels.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <vector>

#include "charts/ColorPick.h"
#include "charts/DisplayWindow.h"
#include "charts/Gdispl.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr int32_t kClientWidth = 330;
constexpr int32_t kClientHeight = 220;
// The tool buttons from the top: their height and the gap below each.
constexpr int32_t kToolTop = 2;
constexpr int32_t kToolButtonHeight = 22;
// The gaps group the buttons. There is one entry per tool button, in the order of the button()
// calls in CreateControls.
constexpr std::array<int32_t, 9> kToolGaps = {1, 1, 4, 1, 4, 1, 4, 1, 0};
// Bottom edge of the last button: 2 + 9 * 22 + 17 = 217. It repeats the layout arithmetic of
// CreateControls so that MinChartSize needs no window; change both together.
constexpr int32_t ToolButtonsBottom() {
  int32_t y = kToolTop;
  for (int32_t g : kToolGaps) y += kToolButtonHeight + g;
  return y;
}
// Smallest window a setup file may ask for.
constexpr int32_t kMinFrameSize = 100;

constexpr const char* kLabelsHelpText =
    "To label the Display Window, use mouse as follows:\r\n\r\n"
    "1. Right-click the Display Window to create,\r\n"
    "    show/hide and delete labels.\r\n"
    "2. Right-click an existing label to edit, copy, delete it\r\n"
    "    or to change its font and background color.\r\n"
    "3. Drag an existing label to move it to another position.\r\n\r\n"
    "For more details, click Help button.";

// The fixed size stands in when there is no primary screen, so that limits taken from it stay
// usable.
QRect AvailableScreen() {
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

// The text before "|" of a hint.
QString ShortHint(const char* hint) {
  const std::string h = hint;
  // "Set scale|" becomes "Set scale". Without a bar, find returns npos and substr keeps the whole
  // text.
  return ToQ(h.substr(0, h.find('|')));
}

FontSpec ToFontSpec(const TFont& f) {
  FontSpec s;
  s.family = f.Name;
  s.pointSize = f.Size;
  s.bold = (f.Style & fsBold) != 0;
  s.italic = (f.Style & fsItalic) != 0;
  s.underline = (f.Style & fsUnderline) != 0;
  s.strikeOut = (f.Style & fsStrikeOut) != 0;
  return s;
}

// f comes in by value and is changed in part, so font fields the chooser does not cover keep the
// label's values.
TFont FromFontSpec(const FontSpec& s, TFont f) {
  f.Name = s.family;
  f.Size = s.pointSize;
  f.Style = static_cast<uint8_t>((s.bold ? fsBold : 0) | (s.italic ? fsItalic : 0) |
                                 (s.underline ? fsUnderline : 0) | (s.strikeOut ? fsStrikeOut : 0));
  return f;
}

// The font chooser on a label.
bool ChooseLabelFont(TTextLabel& l) {
  FontSpec s = ToFontSpec(l.Font());
  if (!Dialogs().ChooseFont(s)) return false;
  // Reached after OK only; on Cancel the label keeps its font.
  l.SetFont(FromFontSpec(s, l.Font()));
  return true;
}

// A background colour for a label, which makes it opaque.
bool ChooseLabelColor(TTextLabel& l) {
  TColor c = l.Color();
  if (!PickColor(c)) return false;
  l.SetColor(c);
  l.SetTransparent(false);
  return true;
}

void RunPause() {
  if (IMainWindow* m = MainWindow()) m->RunPause();
}

}  // namespace

// Returns true and sets c after a choice. On Cancel the returned colour is invalid and c is left
// alone, so callers can pass a live field directly.
bool PickColor(TColor& c) {
  const uint32_t rgb = ColorToRgb(c);
  const QColor q = QColorDialog::getColor(QColor::fromRgb(rgb));
  if (!q.isValid()) return false;
  c = RGBColor(q.red(), q.green(), q.blue());
  return true;
}

// ---- TDragPanel ------------------------------------------------------------------------------

TDragPanel::TDragPanel(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }

void TDragPanel::SetBody(QWidget* body) {
  body_ = body;
  // The body covers the panel and gets the mouse events first; the filter lets a press on it drag
  // the whole panel.
  body->installEventFilter(this);
}

// The three mouse events are consumed, so the body does not see them. Others, such as paint, pass
// through.
bool TDragPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        Press(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseMove:
        Move(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseButtonRelease:
        Release(body_, static_cast<QMouseEvent*>(event));
        return true;
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TDragPanel::mousePressEvent(QMouseEvent* event) { Press(event); }
void TDragPanel::mouseMoveEvent(QMouseEvent* event) { Move(event); }
// The drop handler gets the body as source when there is one, as it does from the filter, so both
// ways report the same widget.
void TDragPanel::mouseReleaseEvent(QMouseEvent* event) { Release(body_ ? body_ : this, event); }

// Records the press and nothing more; whether it becomes a click or a drag is decided by Move and
// Release. Global coordinates are used because events arrive from two widgets.
void TDragPanel::Press(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  pressAt_ = e->globalPosition().toPoint();
}

void TDragPanel::Move(QMouseEvent* e) {
  if (!pressed_ || dragging_) return;
  // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 4 begins
  // the drag. The panel itself stays put until the drop.
  if ((e->globalPosition().toPoint() - pressAt_).manhattanLength() >=
      QApplication::startDragDistance()) {
    dragging_ = true;
    setCursor(Qt::DragMoveCursor);
  }
}

// Ends as a drop if the pointer passed the start distance at any time, even if it came back, and
// otherwise as a click.
void TDragPanel::Release(QWidget* source, QMouseEvent* e) {
  if (!pressed_ || e->button() != Qt::LeftButton) return;
  // The state is cleared before the callbacks run, because one of them may open a dialog with its
  // own event loop.
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    unsetCursor();
    // The drop comes before the end of the drag, so that OnEndDrag stores the position the drop
    // has produced.
    if (OnDrop) OnDrop(source, e->globalPosition().toPoint());
    if (OnEndDrag) OnEndDrag();
  } else if (OnClick) {
    OnClick();
  }
}

// ---- TGDisplForm: creation ----------------------------------------------------------------------

TGDisplForm::TGDisplForm(QWidget* parent) : QWidget(parent) {
  // FormCreate uses the menus, panels and timer, so the controls must exist first.
  CreateControls();
  FormCreate();
}

TGDisplForm::~TGDisplForm() {
  // The chart first: its panel refers to the traces of the chart object.
  Dspl.reset();
  FormDepot.reset();
  FormCaptBuf.reset();
}

// Builds menus, tool buttons and panels and connects them. Dspl does not exist yet; the handlers
// reach it through this when they run, so nothing here may call them.
void TGDisplForm::CreateControls() {
  setObjectName("GDisplForm");
  setFocusPolicy(Qt::StrongFocus);

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu1");
  // Keeps the menu bar inside the window; on macOS it would otherwise move to the top of the
  // screen.
  MainMenu->setNativeMenuBar(false);

  auto item = [this](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(ToQ(caption));
    a->setObjectName(name);
    return a;
  };
  // Hangs the menu under parent, or under bar when parent is null, so one of the two must be
  // given.
  auto submenu = [](QMenu* parent, QMenuBar* bar, const char* name, const char* caption) {
    QMenu* m = parent ? parent->addMenu(ToQ(caption)) : bar->addMenu(ToQ(caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
  };
  // A menu item with its command.
  auto cmd = [this, &item](QMenu* menu, const char* name, const char* caption, auto handler) {
    QAction* a = item(menu, name, caption);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  // Shortcuts act on the window that has the focus, not on every window of
  // the main form.
  auto shortcut = [this](QAction* a, QKeySequence k) {
    a->setShortcut(k);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The widget shortcut context refers to the widgets an action was added to, so the window must
    // hold the action as well as the menu.
    addAction(a);
  };

  // Display
  miDisplay = submenu(nullptr, MainMenu, "miDisplay", "&Display");
  KindGroup = new QActionGroup(this);
  // Optional exclusiveness permits no checked item, which is needed when the chart's kind is not
  // in this menu.
  KindGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const TSetOfDisp& offered = OfferedDispSet();
  for (TDispKind k : AllDispKinds()) {
    // Leaves out kinds that are not offered, TDR kinds, and kinds without a panel.
    if (!offered.test(static_cast<size_t>(k)) || IsTdrKind(k) || !HasPanel(k)) continue;
    QAction* a = item(miDisplay, "", DispKindInfo(k).MenuItem);
    a->setObjectName(QString("miKind%1").arg(KindNumber(k)));
    a->setCheckable(true);
    // DisplayMenuPopup compares this tag with the chart's kind to place the check mark.
    a->setProperty("tag", KindNumber(k));
    KindGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, k] { SelectKind(k); });
  }
  miDisplay->addSeparator();
  miUnits = submenu(miDisplay, nullptr, "miUnits", "Units");
  miUnits->menuAction()->setProperty("tag", -1);
  auto* unitGroup = new QActionGroup(this);
  unitGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // Four fixed slots. Their texts, visibility and check marks are filled in when the menu opens,
  // since they depend on the chart's kind.
  for (int32_t u = 0; u < 4; ++u) {
    QAction* a = miUnits->addAction(QString());
    a->setObjectName(QString("miUnit%1").arg(u));
    a->setCheckable(true);
    a->setProperty("tag", u);
    unitGroup->addAction(a);
    miUnit[static_cast<size_t>(u)] = a;
    connect(a, &QAction::triggered, this, [this, u] { UnitChange(u); });
  }
  connect(miDisplay, &QMenu::aboutToShow, this, [this] { DisplayMenuPopup(); });

  // Scale
  QMenu* scale = submenu(nullptr, MainMenu, "miScale", "&Scale");
  miSetScale = cmd(scale, "miSetScale", "&Set Scale...", [this] { ScaleSetClick(); });
  shortcut(miSetScale, QKeySequence(Qt::CTRL | Qt::Key_Y));
  miAutoscale = cmd(scale, "miAutoscale", "&Autoscale", [this] { AutoscaleClick(); });
  shortcut(miAutoscale, QKeySequence(Qt::CTRL | Qt::Key_A));
  miDefault = cmd(scale, "miDefault", "&Default", [this] { DefaultClick(); });
  shortcut(miDefault, QKeySequence(Qt::CTRL | Qt::Key_D));

  // Trace
  QMenu* trace = submenu(nullptr, MainMenu, "miTrace", "&Trace");
  miProperties = item(trace, "miProperties", "&Properties...");
  N2 = trace->addSeparator();
  N2->setObjectName("N2");
  miShowLoad = item(trace, "miShowLoad", "&Show Load");
  miShowLoad->setCheckable(true);
  connect(miProperties, &QAction::triggered, this, [this] { TracePropertiesClick(); });
  connect(miShowLoad, &QAction::triggered, this, [this] {
    // The handler decides the state; the item only shows it.
    miShowLoad->setChecked(!miShowLoad->isChecked());
    // Qt flips a checkable item before triggered fires, and the line above undoes that. From
    // unchecked, the handler sees unchecked again and turns the load display on; without the undo
    // it would see checked and leave it off.
    ShowLoadClick(miShowLoad);
  });

  // Chart
  miChart = submenu(nullptr, MainMenu, "miChart", "&Chart");
  miLegend = cmd(miChart, "miLegend", "Legen&d", [this] { LegendClick(); });
  QMenu* lim = submenu(miChart, nullptr, "miLimLine", "&Limit Line");
  miLimValue = cmd(lim, "miLimValue", "&Value", [this] { LimitValueClick(); });
  miLimStyle = cmd(lim, "miLimStyle", "&Style...", [this] { LimitStyleClick(); });
  QMenu* capt = submenu(miChart, nullptr, "miCaption", "&Caption");
  miCaptVisible = cmd(capt, "miCaptVisible", "&Visible", [this] { CaptVisibleClick(); });
  miCaptText = cmd(capt, "miCaptText", "&Text", [this] { CaptTextClick(); });
  miCaptFont = cmd(capt, "miCaptFont", "&Font...", [this] { CaptFontClick(); });
  miCaptColor = cmd(capt, "miCaptColor", "&Color...", [this] { CaptColorClick(); });
  miCaptTransp = cmd(capt, "miCaptTransp", "T&ransparent", [this] { CaptTransparentClick(); });
  miCaptTransp->setVisible(false);
  miLabels = cmd(miChart, "miLabels", "L&abels...", [this] { LabelsClick(); });
  miTime = cmd(miChart, "miTime", "&Time", [this] { TimeClick(); });
  miArrange = cmd(miChart, "miArrange", "Arrange &Panels", [this] { ArrangePanelsClick(); });
  miBlank = cmd(miChart, "miBlank", "&Blank", [this] { BlankClick(); });
  miClearGo = cmd(miChart, "miClearGo", "Cl&ear and Go", [this] { ClearAndGoClick(); });
  miPersist = cmd(miChart, "miPersist", "Pe&rsist", [this] { PersistClick(); });
  for (QAction* a : {miLegend, miCaptVisible, miTime, miClearGo, miPersist}) a->setCheckable(true);
  connect(miChart, &QMenu::aboutToShow, this, [this] { ChartMenuPopup(); });

  // The chart's pop-up menu and the label menu.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  miNewLabel = cmd(PopupMenu1, "miNewLabel", "&New Label", [this] { Dspl->Grf->NewLabel(); });
  miShowHideLabels = cmd(PopupMenu1, "miShowHideLabels", "&Show/Hide Labels",
                         [this] { Dspl->Grf->ShowHideLabel(); });
  miDeleteAllLabels = cmd(PopupMenu1, "miDeleteAllLabels", "&Delete All Labels",
                          [this] { Dspl->Grf->DeleteAllLabels(); });
  miShowHideLabels->setVisible(false);
  miDeleteAllLabels->setVisible(false);

  pmLabel = new QMenu(this);
  pmLabel->setObjectName("pmLabel");
  // The label menu acts on the label it was opened on.
  auto onLabel = [this](auto act) {
    return [this, act] {
      // The label is looked up when the command is chosen; with none set, the command does
      // nothing.
      if (TDLabel* l = Dspl->Grf->PopupLabel) act(*Dspl->Grf, *l);
    };
  };
  miLblFont = cmd(pmLabel, "miLblFont", "&Font...",
                  onLabel([](TRaster&, TDLabel& l) { ChooseLabelFont(l); }));
  miLblColor = cmd(pmLabel, "miLblColor", "C&olor...",
                   onLabel([](TRaster&, TDLabel& l) { ChooseLabelColor(l); }));
  miLblEdit = cmd(pmLabel, "miLblEdit", "&Edit",
                  onLabel([](TRaster& g, TDLabel& l) { g.SetEditLabel(&l); }));
  miLblCopy = cmd(pmLabel, "miLblCopy", "&Copy",
                  onLabel([](TRaster& g, TDLabel& l) { g.CopyLabel(&l); }));
  miLblTransp = cmd(pmLabel, "miLblTransp", "Transparent",
                    onLabel([](TRaster& g, TDLabel& l) { g.ToggleLblTransp(&l); }));
  miLblTransp->setCheckable(true);
  miLblDelete = cmd(pmLabel, "miLblDelete", "&Delete",
                    onLabel([](TRaster& g, TDLabel& l) { g.DeleteLabel(&l); }));
  connect(pmLabel, &QMenu::aboutToShow, this, [this] { LabelMenuPopup(); });

  // The client area: plot panel, tool panel, legend and time panel.
  pnlClient = new QWidget(this);
  pnlClient->setObjectName("pnlClient");
  pnlTools = new QWidget(pnlClient);
  pnlTools->setObjectName("pnlTools");

  int32_t y = kToolTop;
  size_t index = 0;
  auto button = [this, &y, &index](const char* name, const char* text, const char* hint) {
    // index steps through kToolGaps with each call, so a tenth button needs a tenth gap entry.
    const int32_t gapAfter = kToolGaps[index++];
    auto* b = new QToolButton(pnlTools);
    b->setObjectName(name);
    b->setText(ToQ(text));
    b->setToolTip(ShortHint(hint));
    b->setStatusTip(ShortHint(hint));
    // A click leaves the focus where it was, so the window goes on receiving its keys and
    // shortcuts.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(2, y, 24, kToolButtonHeight);
    y += kToolButtonHeight + gapAfter;
    return b;
  };
  sbScale = button("sbScale", "Scl", "Set scale|");
  sbAuto = button("sbAuto", "A", "Autoscale|");
  sbDflt = button("sbDflt", "Dflt", "Default scale|");
  sbBlank = button("sbBlank", "Clr", "Clear screen|");
  sbRedraw = button("sbRedraw", "Rd", "Clear screen and redraw traces|");
  sbClearGo = button("sbClearGo", "CG", "Clear and Go|");
  sbPersist = button("sbPersist", "P", "Persist|");
  sbGmaI = button("sbGmaI", "Gi", "Show input reflection coefficient|");
  sbGmaL = button("sbGmaL", "GL", "Show load reflection coefficient|");
  for (QToolButton* b : {sbClearGo, sbPersist, sbGmaI, sbGmaL}) b->setCheckable(true);
  // Auto-exclusive buttons form a group among siblings that have the flag, so "CG" and "P" stay
  // independent of this pair.
  sbGmaI->setAutoExclusive(true);
  sbGmaL->setAutoExclusive(true);
  sbGmaI->setChecked(true);
  connect(sbScale, &QToolButton::clicked, this, [this] { ScaleSetClick(); });
  connect(sbAuto, &QToolButton::clicked, this, [this] { AutoscaleClick(); });
  connect(sbDflt, &QToolButton::clicked, this, [this] { DefaultClick(); });
  connect(sbBlank, &QToolButton::clicked, this, [this] { BlankClick(); });
  connect(sbRedraw, &QToolButton::clicked, this, [this] { Dspl->Grf->Redraw(); });
  // The button has already changed state when clicked arrives, so isChecked() is the new value.
  connect(sbClearGo, &QToolButton::clicked, this, [this] { SetClearAndGo(sbClearGo->isChecked()); });
  connect(sbPersist, &QToolButton::clicked, this, [this] { SetPersist(sbPersist->isChecked()); });
  connect(sbGmaI, &QToolButton::clicked, this, [this] { ShowLoadClick(sbGmaI); });
  connect(sbGmaL, &QToolButton::clicked, this, [this] { ShowLoadClick(sbGmaL); });

  pLegend = new TDragPanel(pnlClient);
  pLegend->setObjectName("pLegend");
  pbLegend = new TPaintBox(pLegend);
  pbLegend->setObjectName("pbLegend");
  pLegend->SetBody(pbLegend);
  pLegend->OnDrop = [this](QWidget* s, QPoint g) { return DropPanel(s, g); };
  pLegend->OnEndDrag = [this] { StoreFractions(pLegend, Lgnd_x, Lgnd_y); };
  pLegend->installEventFilter(this);
  // A click on the legend opens the trace looks.
  pLegend->OnClick = [this] { TracePropertiesClick(); };

  pTime = new TDragPanel(pnlClient);
  pTime->setObjectName("pTime");
  pTime->setFrameShape(QFrame::Box);
  pTime->setAutoFillBackground(true);
  lbTime = new QLabel(pTime);
  lbTime->setObjectName("lbTime");
  lbTime->setAlignment(Qt::AlignCenter);
  lbTime->setFont(ToQFont(TFont()));
  pTime->SetBody(lbTime);
  pTime->OnDrop = [this](QWidget* s, QPoint g) { return DropPanel(s, g); };
  pTime->OnEndDrag = [this] { StoreFractions(pTime, Time_x, Time_y); };
  pTime->installEventFilter(this);
  pTime->OnClick = [this] {
    RefreshTime();
    Dialogs().Beep(1000, 100);
  };

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // The clock text is at most about half a minute behind while the timer runs; the timer is
  // started when the time panel is shown.
  Timer1->setInterval(30000);
  connect(Timer1, &QTimer::timeout, this, [this] {
    // An exception must not pass out of the slot into Qt's event loop.
    try {
      RefreshTime();
    } catch (...) {
      // The clock text is not worth an error.
    }
  });
}

// Starts the window from the shared defaults: depot, caption look and trace looks are taken over
// before the chart exists, then put on the chart once it does.
void TGDisplForm::FormCreate() {
  // While these are false, the next RecreateDisplay puts the buffers on the chart instead of
  // refilling them from it. ReadStp needs that, or the looks it has just loaded would be
  // overwritten.
  AtribRewriteEnabled = false;
  CaptAtribRewriteEnabled = false;
  FormDepot = std::make_unique<TRasterDepot>();
  FormDepot->Assign(GlobalDepot());
  FormCaptBuf = std::make_unique<TTextLabel>(nullptr);
  CopyLabelLook(GlobalCaptLabel(), *FormCaptBuf, false);

  resize(kClientWidth, MainMenu->sizeHint().height() + kClientHeight);
  LayoutClient();

  // Both arrays must have the same length, as the index runs over the window's own.
  for (size_t i = 0; i < FrmAtr.size(); ++i) FrmAtr[i] = DfltTraceAttribs()[i];

  Dspl = std::make_unique<TDispl>(this, LastDisplKind());
  UpdateShowLoadControls();
  CopyLabelLook(*FormCaptBuf, *Dspl->Grf->Capt->Lbl, false);
  ApplyTraceLooks();
  SetPersist(PersistBuf);
  PaintLegend();
  RefreshTime();

  // The legend at the top, right-aligned left of the tool panel; the time
  // panel left of the legend, hidden.
  const int32_t cw = pnlClient->width();
  // The legend's width is used here, so PaintLegend must have run before.
  pLegend->move(cw - kToolWidth - 2 - pLegend->width(), 1);
  pTime->move(pLegend->x() - pTime->width() - 1, pLegend->y());
  pTime->hide();
  StoreFractions(pLegend, Lgnd_x, Lgnd_y);
  StoreFractions(pTime, Time_x, Time_y);
  pLegend->raise();
  pTime->raise();

  SetClearAndGo(true);
  // The last button starts at 195 and is 22 high, so this is 195 + 22 + 2 = 219, the same height
  // that MinChartSize computes.
  MinH = sbGmaL->y() + sbGmaL->height() + 2;
  setMinimumSize(kMinClientWidth, MainMenu->sizeHint().height() + MinH);
  FormResize();
  Dspl->Grf->RepaintPanel();
}

QSize TGDisplForm::MinChartSize() { return QSize(kMinClientWidth - kToolWidth, ToolButtonsBottom() + 2); }

QSize TGDisplForm::sizeHint() const {
  return QSize(kClientWidth, MainMenu->sizeHint().height() + kClientHeight);
}

// Inside an MDI area the subwindow carries place and state, so saving and restoring must act on it
// rather than on this widget.
QWidget* TGDisplForm::FrameWidget() {
  if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) return s;
  return this;
}

// ---- state ---------------------------------------------------------------------------------------

void TGDisplForm::UpdateShowLoadControls() {
  IsRflDisplay = IsReflKind(Dspl->AkeY);
  // The choice between input and load reflection is shown for reflection kinds in the simulation
  // build alone.
  const bool show = IsSimBuild() && IsRflDisplay;
  miShowLoad->setVisible(show);
  N2->setVisible(show);
  sbGmaI->setVisible(show);
  sbGmaL->setVisible(show);
}

void TGDisplForm::ApplyTraceLooks() {
  TTraces& tr = Dspl->TracesToDraw;
  // FrmAtr has kMaxTraces slots, so further traces keep the looks they have.
  const int32_t n = std::min(tr.Count(), kMaxTraces);
  for (int32_t i = 0; i < n; ++i) tr[i].SetAttr(FrmAtr[static_cast<size_t>(i)]);
}

bool TGDisplForm::ShowLoad() const { return IsSimBuild() && miShowLoad->isChecked(); }

void TGDisplForm::SetClearAndGo(bool v) {
  ClearAndGo = v;
  sbClearGo->setChecked(v);
}

// PersistBuf is not touched: the value reaches it with the next SaveAttrib, and RecreateDisplay
// passes it back here.
void TGDisplForm::SetPersist(bool v) {
  if (Dspl && Dspl->Grf) Dspl->Grf->Persist = v;
  sbPersist->setChecked(v);
}

void TGDisplForm::PutTrace() { Dspl->Grf->PutTrace(); }

void TGDisplForm::SetCaption() {
  std::string c = DispKindInfo(Dspl->AkeY).Caption;
  if (IsReflKind(Dspl->AkeY)) {
    // A load display gets " - Load" and no note about the transformation. Otherwise the note
    // follows, as in " - Input (Transformed)" in the simulation build.
    if (IsSimBuild() && ShowLoad()) {
      c += " - Load";
    } else {
      if (IsSimBuild()) c += " - Input";
      // BilinActive is a callback that may be empty, so it is tested before it is called.
      if (!BilinActive)
        c += " (Bi not assigned)";
      else if (BilinActive())
        c += " (Transformed)";
    }
  }
  setWindowTitle(ToQ(c));
}

std::string TGDisplForm::Caption() const { return FromQ(windowTitle()); }

void TGDisplForm::CaptStyleToBuf() { CopyLabelLook(*Dspl->Grf->Capt->Lbl, *FormCaptBuf, false); }

// Changes the chart's kind and keeps its looks. The old chart's looks are saved before SetTypXY
// and put back after it, the last sweep is converted for the new kind, and painting comes last so
// that it uses the restored looks.
void TGDisplForm::RecreateDisplay(OxInterv TX, TDispInterv TY) {
  if (AtribRewriteEnabled)
    SaveAttrib();
  else
    AtribRewriteEnabled = true;
  if (CaptAtribRewriteEnabled)
    CaptStyleToBuf();
  else
    CaptAtribRewriteEnabled = true;
  Dspl->SetTypXY(TX, TY);
  // Needs both a sweep and the callback; without them the chart starts with no converted data.
  if (SrcData && ConvertAll) ConvertAll(*this, SrcData);
  UpdateShowLoadControls();
  SetCaption();
  CopyLabelLook(*FormCaptBuf, *Dspl->Grf->Capt->Lbl, false);
  ApplyTraceLooks();
  SetPersist(PersistBuf);
  PaintLegend();
  pLegend->raise();
  pTime->raise();
  Dspl->Grf->RepaintPanel();
}

// The reverse of ApplyTraceLooks, with Persist added. Slots beyond the chart's trace count keep
// their earlier looks.
void TGDisplForm::SaveAttrib() {
  TTraces& tr = Dspl->TracesToDraw;
  const int32_t n = std::min(tr.Count(), kMaxTraces);
  for (int32_t i = 0; i < n; ++i) FrmAtr[static_cast<size_t>(i)] = tr[i].Attr();
  PersistBuf = Dspl->Grf->Persist;
}

void TGDisplForm::FormToUnitAtrib() {
  for (size_t i = 0; i < FrmAtr.size(); ++i) DfltTraceAttribs()[i] = FrmAtr[i];
}

const TDrawAttrib& TGDisplForm::GetFormAtrib(int32_t i) const {
  // Reading clamps the index, so -1 gives slot 0 and a large index the last slot; FillFormAtrib
  // ignores such an index instead.
  return FrmAtr[static_cast<size_t>(ClampInt(0, i, kMaxTraces - 1))];
}

void TGDisplForm::FillFormAtrib(int32_t i, const TDrawAttrib& At) {
  if (i < 0 || i >= kMaxTraces) return;
  FrmAtr[static_cast<size_t>(i)] = At;
}

// Works from the chart through the window's buffers to the shared defaults. Caption and traces are
// taken into FormCaptBuf and FrmAtr before these are passed on; reversed, the defaults would get
// stale looks. FormCreate starts the next window from them.
void TGDisplForm::SaveAllDisplSettings() {
  Dspl->DajDoSkladu();
  GlobalDepot().Assign(*FormDepot);
  CaptStyleToBuf();
  CopyLabelLook(*FormCaptBuf, GlobalCaptLabel(), false);
  SaveAttrib();
  FormToUnitAtrib();
}

void TGDisplForm::EnableControls(bool Value) {
  // The scale buttons and the "Gi" and "GL" pair are not in this list and keep their state.
  for (QToolButton* b : {sbBlank, sbRedraw, sbClearGo, sbPersist}) b->setEnabled(Value);
  for (QAction* a : MainMenu->findChildren<QAction*>()) a->setEnabled(Value);
  for (QMenu* m : MainMenu->findChildren<QMenu*>()) m->menuAction()->setEnabled(Value);
  // Covers the actions added to the window itself for their shortcuts.
  for (QAction* a : actions()) a->setEnabled(Value);
}

// ---- the measurement loop's calls -------------------------------------------------------------

void TGDisplForm::ResetTraces(bool ClrLast) { Dspl->ResetTracesToDraw(ClrLast); }

void TGDisplForm::ClearRaster(bool OnlyClearAndGo) {
  // With OnlyClearAndGo set, a window whose "Clear and Go" is off keeps its picture; without it
  // the raster is cleared in either case.
  if (!OnlyClearAndGo || ClearAndGo) Dspl->Grf->ClrRaster();
}

void TGDisplForm::ClearGrBuf() { Dspl->Grf->ClrGrBufXY(); }

void TGDisplForm::FillGrBuf() { Dspl->Grf->FillGrBufXY(); }

void TGDisplForm::FillTraces(TOneSweep& Sweep) { FillTracesAll(*this, &Sweep); }

void TGDisplForm::AddPoint(TOneSweep& Sweep, int i) {
  // False means that the record left no point, so there is no section to draw.
  if (!FillTracesOne(*this, Sweep, i)) return;
  // The section ends at the trace's newest point (a record without device
  // data leaves no point, so this need not be i).
  TTraces& tr = Dspl->TracesToDraw;
  // After 50 points in trace 0 the index is 49, whatever i was.
  Dspl->Grf->MoveTraceSection(tr, tr[0].Count() - 1);
}

void TGDisplForm::EraseMovingDots() { Dspl->Grf->EraseMovingDot(Dspl->TracesToDraw); }

void TGDisplForm::ShowSweep(TOneSweep& Sweep) {
  FillTracesAll(*this, &Sweep);
  PutTrace();
}

// Lets the scaling dialog adapt the X axis to the points per sweep without opening it. Nothing
// happens for circular charts or when the dialog is not available.
void TGDisplForm::RefreshXaxis() {
  IScaleDialog* dlg = FormAs<IScaleDialog>(TFormId::DlgRvScale);
  if (!dlg || !dlg->ZmenOsX(*Dspl)) return;
  // Set after each change of scale in this window, before the panel is repainted.
  FormDepot->RewriteEnabled = true;
  Dspl->Grf->RepaintPanel();
}

// ---- setup section --------------------------------------------------------------------------------

namespace {

// The window's place, its panels and switches as its section keeps them.
struct TFormPlace {
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;
  int32_t LgndTop = 0, LgndLeft = 0;
  bool LgndShow = false;
  int32_t TimeTop = 0, TimeLeft = 0;
  bool TimeShow = false;
  bool ClearAndGo = false, Persist = false, GmaL = false;
};

void CaptureFrame(const QWidget& frame, TFormPlace& p) {
  // The minimised state is tested first, so it wins when a window reports both.
  p.WindowState = frame.isMinimized() ? 1 : frame.isMaximized() ? 2 : 0;
  const QRect g = frame.geometry();
  p.Top = g.y();
  p.Left = g.x();
  p.Width = g.width();
  p.Height = g.height();
}

void CapturePanels(const QWidget& legend, const QWidget& time, TFormPlace& p) {
  p.LgndTop = legend.y();
  p.LgndLeft = legend.x();
  // isHidden tells whether the panel itself was switched off. isVisible would also be false while
  // the window is minimised or not yet shown, and the panel would then be saved as off.
  p.LgndShow = !legend.isHidden();
  p.TimeTop = time.y();
  p.TimeLeft = time.x();
  p.TimeShow = !time.isHidden();
}

// The keys of the window's frame (platform/IniKeys.h): the rectangle only
// for a window neither minimised nor maximised. A bad file must not ask for
// a window (and a back buffer) larger than the screen, nor put it out of
// reach.
template <class Keys>
void FrameKeys(Keys& k, TFormPlace& p) {
  const QRect scr = AvailableScreen();
  k.Int("WindowState", p.WindowState, 0, 2, Missing(0));
  // For a minimised or maximised window the rectangle is skipped, as it would not be the normal
  // one.
  if (k.When(p.WindowState == 0)) {
    // At least 50 pixels stay on the screen: with 768 usable rows, Top goes up to 718.
    k.Int("Top", p.Top, 0, scr.height() - 50);
    k.Int("Left", p.Left, 0, scr.width() - 50);
    k.Int("Width", p.Width, kMinFrameSize, scr.width());
    k.Int("Height", p.Height, kMinFrameSize, scr.height());
  }
}

// The keys of the panels and switches, after the frame's; the panels are
// kept inside the client area of width cw and height ch.
template <class Keys>
void PanelKeys(Keys& k, TFormPlace& p, int32_t cw, int32_t ch) {
  // The limits follow the client size: in a client area 330 wide, the legend's left edge may lie
  // from 1 to 320.
  k.Int("LgndTop", p.LgndTop, 1, ch - 10);
  k.Int("LgndLeft", p.LgndLeft, 1, cw - 10);
  k.Bool("LgndShow", p.LgndShow);
  k.Int("pTimeTop", p.TimeTop, 1, ch - 5);
  k.Int("pTimeLeft", p.TimeLeft, 1, cw - 10);
  k.Bool("pTimeShow", p.TimeShow);
  k.Bool("ClearAndGo", p.ClearAndGo);
  k.Bool("Persist", p.Persist);
  k.Bool("sbGmaL", p.GmaL, Missing(false));
}

}  // namespace

void TGDisplForm::WriteStp(IniFile& Ini, int32_t N) {
  // Brings PersistBuf and FrmAtr up to date from the chart; both are written below, so this must
  // come first.
  SaveAttrib();
  Dspl->DajDoSkladu();
  CaptStyleToBuf();
  // Window number 2 is kept in section "DForm_2".
  const std::string sec = "DForm_" + IntToText(N);
  TFormPlace place;
  CaptureFrame(*FrameWidget(), place);
  CapturePanels(*pLegend, *pTime, place);
  place.ClearAndGo = ClearAndGo;
  place.Persist = PersistBuf;
  place.GmaL = sbGmaL->isChecked();
  TIniKeyWriter w(Ini, sec);
  FrameKeys(w, place);
  // The limits come from the present client area, just as ReadStp takes them after it has set the
  // window's size.
  PanelKeys(w, place, pnlClient->width(), pnlClient->height());
  Dspl->WriteStp(Ini, sec);
  WriteLabelStp(*FormCaptBuf, Ini, "Capt", sec, false);
  FormDepot->WriteStp(Ini, sec, WrittenXSet(), OfferedDispSet());
  for (int32_t i = 0; i < kMaxTraces; ++i) FrmAtr[static_cast<size_t>(i)].WriteStp(Ini, sec, i);
}

// Restores in dependent steps: the frame, the layout, the panels that are limited by that layout,
// the buffers, and last the chart, which is rebuilt from the buffers.
void TGDisplForm::ReadStp(IniFile& Ini, const std::string& Section) {
  QWidget* fr = FrameWidget();
  TFormPlace place;
  // The record starts from the window as it stands, so its fields hold valid values before any key
  // is read.
  CaptureFrame(*fr, place);
  TIniKeyReader r(Ini, Section);
  FrameKeys(r, place);
  if (place.WindowState == 0) {
    fr->setGeometry(place.Left, place.Top, place.Width, place.Height);
  } else if (fr->isWindow() || fr != this) {
    if (place.WindowState == 1)
      fr->showMinimized();
    else
      fr->showMaximized();
  }
  LayoutClient();

  // Captured after the layout, since the frame may have a new size by now and the next keys are
  // limited by the client area.
  CapturePanels(*pLegend, *pTime, place);
  place.ClearAndGo = ClearAndGo;
  place.Persist = PersistBuf;
  PanelKeys(r, place, pnlClient->width(), pnlClient->height());
  pLegend->move(place.LgndLeft, place.LgndTop);
  // Stored at once, because FormResize runs at the end of this method.
  StoreFractions(pLegend, Lgnd_x, Lgnd_y);
  pTime->move(place.TimeLeft, place.TimeTop);
  StoreFractions(pTime, Time_x, Time_y);
  SetClearAndGo(place.ClearAndGo);
  // Only the buffer is set here; RecreateDisplay below hands it to the chart and the button.
  PersistBuf = place.Persist;
  pLegend->setVisible(place.LgndShow);
  pTime->setVisible(place.TimeShow);
  RefreshTime();
  if (place.TimeShow)
    Timer1->start();
  else
    Timer1->stop();
  // "Gi" is the starting state, so only a saved "GL" needs a call; builds other than the
  // simulation ignore it.
  if (place.GmaL) ShowLoadClick(sbGmaL);

  for (int32_t i = 0; i < kMaxTraces; ++i) FrmAtr[static_cast<size_t>(i)].ReadStp(Ini, Section, i);
  FormDepot->ReadStp(Ini, Section);
  ReadLabelStp(*FormCaptBuf, Ini, "Capt", Section);
  CopyLabelLook(*FormCaptBuf, *Dspl->Grf->Capt->Lbl, false);

  TDispInterv ty = Dspl->AkeY;
  OxInterv tx = Dspl->TypX;
  // This call takes the Y kind before the X kind, while RecreateDisplay takes X first.
  Dspl->ReadStp(Ini, Section, ty, tx);
  RecreateDisplay(tx, ty);
  FormResize();
}

// ---- commands --------------------------------------------------------------------------------------

void TGDisplForm::SelectKind(TDispInterv Kind) {
  RecreateDisplay(XKindOf(Kind), Kind);
  // With a main window the refresh of the X axis goes through it; a window on its own refreshes
  // itself.
  if (IMainWindow* m = MainWindow())
    m->RefreshXaxis();
  else
    RefreshXaxis();
}

void TGDisplForm::UnitChange(int32_t U) {
  try {
    TRaster* g = Dspl->Grf;
    const TUnits& units = UnitsY(Dspl->AkeY);
    // The last valid unit is Pocet - 1: with two units, a request for 3 selects 1.
    g->Oy.TreatUnit(ClampInt(0, U, units.Pocet - 1), units);
    // The default span and the limit line follow the new unit before the data are converted and
    // painted, so that axis, line and traces agree.
    Dspl->ModifDefaultY();
    Dspl->LimToLine();
    if (SrcData && ConvertAll) ConvertAll(*this, SrcData);
    g->RepaintPanel();
  } catch (...) {
    // The chart keeps what was set before the error.
  }
}

void TGDisplForm::ScaleSetClick() {
  IScaleDialog* dlg = FormAs<IScaleDialog>(TFormId::DlgRvScale);
  if (!dlg || !dlg->SetScale(*Dspl)) return;
  FormDepot->RewriteEnabled = true;
  Dspl->Grf->RepaintPanel();
}

void TGDisplForm::AutoscaleClick() {
  // Only 1 counts as a new scale; any other result leaves the picture alone.
  if (Dspl->Autoscale() != 1) return;
  FormDepot->RewriteEnabled = true;
  Dspl->Grf->RepaintPanel();
}

void TGDisplForm::DefaultClick() {
  Dspl->DefaultY();
  FormDepot->RewriteEnabled = true;
  Dspl->Grf->RepaintPanel();
}

void TGDisplForm::TracePropertiesClick() {
  ITraceDialog* dlg = FormAs<ITraceDialog>(TFormId::DlgAttr);
  if (!dlg || !dlg->TraceProperties(*this)) return;
  // The dialog has written straight to the traces, so the window's copy is brought up to date for
  // the next change of kind.
  SaveAttrib();
  // From now on RecreateDisplay saves the traces' looks before it rebuilds the chart.
  AtribRewriteEnabled = true;
  PaintLegend();
  PutTrace();
}

// Takes the new state from the sender: "GL" means load, "Gi" input, and any other sender switches
// to the opposite of the menu item's state.
void TGDisplForm::ShowLoadClick(QObject* Sender) {
  // The device build always shows the input reflection.
  if (!IsSimBuild()) return;
  bool load;
  if (Sender == sbGmaL)
    load = true;
  else if (Sender == sbGmaI)
    load = false;
  else
    load = !miShowLoad->isChecked();
  miShowLoad->setChecked(load);
  // An auto-exclusive button that is checked refuses to be unchecked, so when going back to input
  // it is the next line, checking "Gi", that releases this one.
  sbGmaL->setChecked(load);
  sbGmaI->setChecked(!load);
  SetCaption();
}

// A hidden panel is shown and a shown one hidden, by its own flag, even while the window is
// minimised.
void TGDisplForm::LegendClick() { pLegend->setVisible(pLegend->isHidden()); }

void TGDisplForm::LimitValueClick() {
  TRaster* g = Dspl->Grf;
  const TDispInterv kind = Dspl->AkeY;
  // Brings the line up to date first, because its value is offered in the input box.
  Dspl->LimToLine();
  std::string prompt = std::string("Limit value - ") + LimitName(kind);
  const std::string& unit = g->Oy.Stp.Data.Jedn;
  // A unit is added to the prompt only when it is given in parentheses.
  if (!unit.empty() && unit[0] == '(') prompt += " " + unit;
  double mult = 1;
  char suffix = ' ';
  const double v = InputRealScaled(prompt, mult, suffix, g->LimLine.Value);
  // The value goes to the line and the depot before LimFromLine and RederiveLimits, which work on
  // from it. Clearing before PutTrace removes the line drawn at the old value.
  g->LimLine.Value = v;
  FormDepot->SetLimValue(kind, v);
  Dspl->LimFromLine();
  Dspl->RederiveLimits();
  g->ClrRaster();
  g->PutTrace();
}

void TGDisplForm::LimitStyleClick() {
  TRaster* g = Dspl->Grf;
  // The dialog edits this copy, so Cancel leaves both the line and the depot as they were.
  TPen pen = g->LimLine.Pen;
  ITraceDialog* dlg = FormAs<ITraceDialog>(TFormId::DlgAttr);
  if (!dlg || !dlg->EditPen("Limit Line Properties", pen)) return;
  g->LimLine.Pen = pen;
  FormDepot->SetLimPen(Dspl->AkeY, pen.Style, pen.Width, pen.Color);
  g->ClrRaster();
  g->PutTrace();
}

void TGDisplForm::CaptVisibleClick() {
  TCapt& c = *Dspl->Grf->Capt;
  // A visible caption is hidden and a hidden one with text is shown. One without text would show
  // nothing, so it is opened as the Text command does.
  if (c.Lbl->Visible())
    c.Hide();
  else if (c.Lbl->Caption().empty())
    c.LblClick();
  else
    c.Show();
}

void TGDisplForm::CaptTextClick() { Dspl->Grf->Capt->LblClick(); }

void TGDisplForm::CaptFontClick() {
  if (!ChooseLabelFont(*Dspl->Grf->Capt->Lbl)) return;
  Dspl->Grf->Capt->GetTopLeft();
  // The buffer must follow the label, or a later rebuild from it would bring back the old font.
  CaptStyleToBuf();
}

void TGDisplForm::CaptColorClick() {
  if (ChooseLabelColor(*Dspl->Grf->Capt->Lbl)) CaptStyleToBuf();
}

void TGDisplForm::CaptTransparentClick() {
  Dspl->Grf->Capt->Lbl->SetTransparent(false);
  CaptStyleToBuf();
}

void TGDisplForm::LabelsClick() {
  MessageRequest q;
  q.text = kLabelsHelpText;
  q.kind = MsgKind::Information;
  q.buttons = mbOK | mbHelp;
  q.helpTopic = 67;
  Dialogs().Message(q);
}

void TGDisplForm::TimeClick() {
  const bool show = pTime->isHidden();
  pTime->setVisible(show);
  // Refreshed at once, as the timer's first tick comes only after a full interval.
  RefreshTime();
  if (show)
    Timer1->start();
  else
    Timer1->stop();
}

void TGDisplForm::ArrangePanelsClick() {
  Dspl->Grf->FindControls(pLegend, pTime);
  StoreFractions(pLegend, Lgnd_x, Lgnd_y);
  StoreFractions(pTime, Time_x, Time_y);
  pLegend->show();
  // The time panel's timer runs only while the panel is shown, so it is started here if the panel
  // was hidden.
  if (pTime->isHidden()) {
    pTime->show();
    RefreshTime();
    Timer1->start();
  }
}

void TGDisplForm::BlankClick() { Dspl->Grf->ClrRaster(); }

// Toggles from the window's own flag and not from the menu item's check mark, which Qt has already
// flipped.
void TGDisplForm::ClearAndGoClick() { SetClearAndGo(!ClearAndGo); }

void TGDisplForm::PersistClick() { SetPersist(!Dspl->Grf->Persist); }

void TGDisplForm::DisplayMenuPopup() {
  const TDispInterv kind = Dspl->AkeY;
  for (QAction* a : KindGroup->actions())
    a->setChecked(a->property("tag").toInt() == KindNumber(kind));
  const TUnits& units = UnitsY(kind);
  const TOsData& y = Dspl->Grf->Oy.Stp.Data;
  std::string caption = "&Units";
  // A unit "(dB)" gives the title "&Units  (dB)"; a unit without parentheses leaves the title
  // plain.
  if (!y.Jedn.empty() && y.Jedn[0] == '(') caption = "&Units  " + y.Jedn;
  miUnits->setTitle(ToQ(caption));
  // With a single unit there is nothing to choose.
  miUnits->menuAction()->setEnabled(units.Pocet > 1);
  for (int32_t u = 0; u < 4; ++u) {
    QAction* a = miUnit[static_cast<size_t>(u)];
    const std::string& name = units.Nazov[static_cast<size_t>(u)];
    a->setText(ToQ(name.empty() ? std::string("None") : name));
    // With two units, slots 0 and 1 are shown and slots 2 and 3 hidden.
    a->setVisible(u < units.Pocet);
    a->setChecked(u == y.Nunit);
  }
}

// Copies the real states into the check marks just before the menu opens, since they can also
// change through buttons, dragging dialogs or a setup file.
void TGDisplForm::ChartMenuPopup() {
  miLegend->setChecked(!pLegend->isHidden());
  miTime->setChecked(!pTime->isHidden());
  miCaptVisible->setChecked(Dspl->Grf->Capt->Lbl->Visible());
  miClearGo->setChecked(ClearAndGo);
  miPersist->setChecked(Dspl->Grf->Persist);
}

void TGDisplForm::LabelMenuPopup() {
  TDLabel* l = Dspl->Grf->PopupLabel;
  // Without a label the mark is cleared.
  miLblTransp->setChecked(l && l->Transparent());
}

// ---- picture, keys, closing ------------------------------------------------------------------------------

void TGDisplForm::ClipbToBmp() {
  const QClipboard* cb = QGuiApplication::clipboard();
  // No clipboard, or one without a picture, leaves the chart as it is.
  if (!cb) return;
  const QImage picture = cb->image();
  if (picture.isNull()) return;
  // This format has no alpha channel and can be painted on directly.
  QImage bmp = picture.convertToFormat(QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is drawn on the chart.
    QPainter p(&bmp);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(ColorToRgb(clBtnFace)), 1));
    p.setBrush(Qt::NoBrush);
    // A one pixel outline covers one pixel more than the size given, so 99 frames an image 100
    // pixels wide to its last column.
    p.drawRect(0, 0, bmp.width() - 1, bmp.height() - 1);
  }
  // At the panel's corner, outside the chart rectangle too.
  Dspl->Grf->SetVport(vpCely);
  Dspl->Grf->Canv.Draw(0, 0, bmp);
}

void TGDisplForm::keyPressEvent(QKeyEvent* event) {
  // Space starts or pauses in any state; Escape does so only during a sweep and is otherwise
  // passed on like other keys.
  if (event->key() == Qt::Key_Space ||
      (event->key() == Qt::Key_Escape && MainWindow() && MainWindow()->IsSweeping())) {
    RunPause();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TGDisplForm::closeEvent(QCloseEvent* event) {
  // Saves while the chart still exists, so that the next window opened starts with these settings.
  SaveAllDisplSettings();
  // A closed window need not be destroyed, and its timer would go on ticking.
  Timer1->stop();
  event->accept();
}
