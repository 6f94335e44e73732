#include "tuner/TuSceFrm.h"

#include "tuner/MakeSceFrm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "device/Sweeps.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/WindowPlacement.h"
#include "shared/InputDialogs.h"
#include "tuner/SceMeasRun.h"

namespace {

constexpr char kSection[] = "TuScenarioForm";
constexpr char kFilter[] = "Scenario file (*.sce)|*.sce|Any file (*.*)|*.*";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

std::string Mm(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%1.3f", v);
  return b;
}

double CellReal(const QTableWidget* G, int R, int C) {
  const QTableWidgetItem* it = G->item(R, C);
  if (!it) return 0;
  bool ok = false;
  const double v = it->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

int32_t CellInt(const QTableWidget* G, int R, int C) {
  const QTableWidgetItem* it = G->item(R, C);
  if (!it) return 0;
  bool ok = false;
  const qlonglong v = it->text().trimmed().toLongLong(&ok);
  return ok ? static_cast<int32_t>(std::clamp<qlonglong>(v, 0, kSceMaxDwellMs)) : 0;
}

void ErrorBox(const std::string& Text) { MessageBoxText(Text, "", MsgKind::Error, mbOK); }

std::string FileNameOf(const std::string& Path) {
  const auto p = Path.find_last_of('/');
  return p == std::string::npos ? Path : Path.substr(p + 1);
}

// Draws the triangle marker in the row-number column: red on the row being
// played, black on the selected row while nothing plays.
class TSceRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    QStyledItemDelegate::paint(P, O, I);
    const QObject* g = parent();
    if (I.column() != 0 || !g) return;
    const int playing = g->property("IteratedRow").toInt();
    const int marked = playing >= 0 ? playing : g->property("SelectedRow").toInt();
    const bool mark = I.row() == marked;
    if (!mark) return;
    const QRect r = O.rect;
    const int right = r.right() + 1, mid = r.top() + r.height() / 2;
    const QPoint tri[3] = {{right - 8, mid - 7}, {right - 8, mid + 7}, {right - 1, mid}};
    P->save();
    P->setRenderHint(QPainter::Antialiasing, false);
    const QColor c = playing >= 0 ? QColor(Qt::red) : QColor(Qt::black);
    P->setPen(c);
    P->setBrush(c);
    P->drawPolygon(tri, 3);
    P->restore();
  }
};

}  // namespace

double TScenario::TOwnClock::DateTime() { return NowAsDateTime(); }

void TScenario::SetClock(ISceClock* Clock) { Clock_ = Clock ? Clock : &OwnClock_; }

TScenario::TScenario(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), S_(Session) {
  setObjectName("Scenario");
  setWindowTitle("Scenario");
  CreateControls();
  PlayTimer_.setSingleShot(true);
  connect(&PlayTimer_, &QTimer::timeout, this, [this] { PlayTick(Clock_->Ms() - PlayStartMs_); });
  NewPage("Page1");
  if (IMainWindow* m = MainWindow(); m && m->AutoSetup()) ReadStp(*m->AutoSetup());
}

TScenario::~TScenario() {
  PlayTimer_.stop();
  // A run still going when the program ends keeps its rows.
  if (Run_) {
    CloseRun(*Run_, true);
    if (IMainWindow* m = MainWindow()) m->HoldRun(false);
  }
  // The pages are kept for the next start.
  IMainWindow* m = MainWindow();
  bool any = false;
  for (int i = 0; i < PageCount(); ++i) any = any || RowsOf(Page(i)) > 0;
  if (m && any) SaveFile(m->UserFolder() + "RvSim0.sce");
}

void TScenario::CreateControls() {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  ToolBar = new QToolBar(this);
  auto tool = [this](const char* name, const char* text, const char* hint) {
    QAction* a = ToolBar->addAction(text);
    a->setObjectName(name);
    a->setToolTip(hint);
    return a;
  };
  sbPlay = tool("sbPlay", "Play", "Play/Stop scenario");
  sbPlay->setCheckable(true);
  connect(sbPlay, &QAction::triggered, this, [this](bool on) { sbPlayClick(on); });
  sbCyclic = tool("sbCyclic", "Cyc", "Cyclic repetition");
  sbCyclic->setCheckable(true);
  connect(sbCyclic, &QAction::toggled, this, [this](bool on) { Player_.SetCyclic(on); });
  sbMeasure = tool("sbMeasure", "Mea", "Measure at every row");
  sbMeasure->setCheckable(true);
  connect(sbMeasure, &QAction::triggered, this, [this](bool on) { sbMeasureClick(on); });
  connect(tool("sbAdd", "Add", "Insert current stub settings"), &QAction::triggered, this,
          [this] { sbAddClick(); });
  connect(tool("sbDel", "Del", "Delete selected row"), &QAction::triggered, this,
          [this] { sbDelClick(); });
  connect(tool("sbRnd", "Rnd", "Fill random"), &QAction::triggered, this, [this] { miRndClick(); });
  connect(tool("sbOpen", "Open", "Load scenario file"), &QAction::triggered, this,
          [this] { sbOpenClick(); });
  connect(tool("sbSave", "Save", "Save scenario file"), &QAction::triggered, this,
          [this] { sbSaveClick(); });
  connect(tool("sbCreateSce", "Cre", "Create scenario"), &QAction::triggered, this, [this] {
    if (auto* m = qobject_cast<TMakeSceForm*>(Forms().Create(TFormId::MakeSceForm))) {
      m->SetScePath(ScenarioPath);
      m->show();
      m->raise();
    }
  });
  connect(tool("sbHelp", "?", "Help on Stubs Motion Scenarios"), &QAction::triggered, this,
          [] { Dialogs().ShowHelp(123); });
  lay->addWidget(ToolBar);

  Pages = new QTabWidget(this);
  Pages->setObjectName("PageControl");
  Pages->setContextMenuPolicy(Qt::CustomContextMenu);
  lay->addWidget(Pages, 1);
  SBar1 = new QLabel(this);
  SBar1->setObjectName("SBar1");
  SBar1->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(SBar1);

  Popup = new QMenu(this);
  auto menu = [this](const char* name, const char* text, auto fn) {
    QAction* a = Popup->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  menu("miRnd", "Fill &Random!", [this] { miRndClick(); });
  Popup->addSeparator();
  menu("miNewPage", "&New Page", [this] { miNewPageClick(); });
  menu("miRenamePage", "R&ename Page", [this] { miRenamePageClick(); });
  menu("miCopyPage", "C&opy Page", [this] { miCopyPageClick(); });
  menu("miClrPage", "Clear Page", [this] { miClrPageClick(); });
  menu("miDeletePage", "&Delete Page", [this] { miDeletePageClick(); });
  menu("miDelAll", "Delete All", [this] { miDelAllClick(); });
  Popup->addSeparator();
  menu("miRest", "&Dwell time", [this] { miDwellClick(); });
  menu("miDwellAll", "Dwell All", [this] { miDwellAllClick(); });
  menu("miCount", "C&ount", [this] {
    RndCount = InputIntInRange("Count of random stub positions to fill", RndCount, 1, kSceMaxRows);
  });
  menu("miAddPeriod", "Adding &Period", [this] {
    AddPeriod = InputIntInRange("Periodicity of adding Zero/Max stub insertions", AddPeriod, 1,
                                kSceMaxRows);
  });
  menu("miMeasPerPosit", "Meas/Posit", [this] { miMeasPerPositClick(); });
  miSynchro = menu("miSynchro", "&Synchro", [] {});
  miAddZero = menu("miAddZero", "Add &Zero Positions", [] {});
  miAddMax = menu("miAddMax", "Add &Max Positions", [] {});
  Popup->addSeparator();
  miMeasure = menu("miMeasure", "Measure", [this] { miMeasureClick(); });
  for (QAction* a : {miSynchro, miAddZero, miAddMax, miMeasure}) a->setCheckable(true);
  connect(Popup, &QMenu::aboutToShow, this, [this] { PopupShow(); });
  connect(Pages, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Popup->popup(Pages->mapToGlobal(p)); });
  resize(440, 320);
}

void TScenario::PopupShow() {
  Popup->findChild<QAction*>("miRest")->setText(Q("&Dwell time  (" + std::to_string(Tdwell_ms) + " ms)"));
  Popup->findChild<QAction*>("miCount")->setText(Q("C&ount  (" + std::to_string(RndCount) + ")"));
  Popup->findChild<QAction*>("miAddPeriod")
      ->setText(Q("Adding &Period  (" + std::to_string(AddPeriod) + ")"));
  Popup->findChild<QAction*>("miMeasPerPosit")
      ->setText(Q("Meas/Posit (" + std::to_string(MeasPerPosit) + ")"));
}

void TScenario::sbMeasureClick(bool Down) {
  sbMeasure->setChecked(Down);
  miMeasure->setChecked(Down);
}

void TScenario::miMeasureClick() { sbMeasureClick(miMeasure->isChecked()); }

void TScenario::miMeasPerPositClick() {
  MeasPerPosit = InputIntInRange("Number of measurements for one setting", MeasPerPosit, 1, 1000);
}

// ---- pages ---------------------------------------------------------------------------

QTableWidget* TScenario::NewPage(const std::string& Name) {
  auto* g = new QTableWidget(0, 5);
  g->setHorizontalHeaderLabels({" Pos ", "S1 (mm)", "S2 (mm)", "S3 (mm)", "T (ms)"});
  g->verticalHeader()->hide();
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  g->setProperty("LastRow", 0);
  g->setProperty("SelectedRow", 0);
  g->setProperty("IteratedRow", -1);
  g->setItemDelegate(new TSceRowDelegate(g));
  connect(g, &QWidget::customContextMenuRequested, this,
          [this, g](const QPoint& p) { Popup->popup(g->viewport()->mapToGlobal(p)); });
  connect(g, &QTableWidget::cellClicked, this, [this, g](int r, int c) {
    if (Playing()) return;
    if (c == 0) SelectRow(r);
    if (c == 4 && r < RowsOf(g)) {
      const int32_t v = InputIntInRange("Dwell time", CellInt(g, r, 4), 0, kSceMaxDwellMs);
      g->item(r, 4)->setText(QString::number(v));
    }
  });
  connect(g, &QTableWidget::cellDoubleClicked, this, [this, g](int r, int) {
    if (!Playing() && r < RowsOf(g)) MoveToRow(r);
  });
  EnsureTail(g);
  Pages->addTab(g, Q(Name));
  Pages->setCurrentWidget(g);
  return g;
}

int TScenario::PageCount() const { return Pages->count(); }
QTableWidget* TScenario::Page(int i) const { return qobject_cast<QTableWidget*>(Pages->widget(i)); }
QTableWidget* TScenario::ActivePage() const { return qobject_cast<QTableWidget*>(Pages->currentWidget()); }
int TScenario::RowsOf(const QTableWidget* G) const { return G ? G->property("LastRow").toInt() : 0; }
int TScenario::SelectedRow() const {
  const QTableWidget* g = ActivePage();
  return g ? std::min(g->property("SelectedRow").toInt(), RowsOf(g)) : 0;
}

void TScenario::SelectRow(int Row) {
  QTableWidget* g = ActivePage();
  if (!g) return;
  g->setProperty("SelectedRow", std::clamp(Row, 0, RowsOf(g)));
  g->viewport()->update();
}

void TScenario::SetPlayingRow(int Row) {
  QTableWidget* g = PlayGrid_;
  if (!g) return;
  const QBrush black(Qt::black), red(Qt::red);
  for (int r : {PlayRow_, Row}) {
    if (r < 0 || r >= g->rowCount()) continue;
    for (int c = 0; c < 5; ++c)
      if (QTableWidgetItem* it = g->item(r, c)) it->setForeground(r == Row ? red : black);
  }
  PlayRow_ = Row;
  g->setProperty("IteratedRow", Row);
  if (Row >= 0 && g->item(Row, 0)) g->scrollToItem(g->item(Row, 0));
  g->viewport()->update();
}

void TScenario::EnsureTail(QTableWidget* G) {
  const int used = RowsOf(G);
  G->setRowCount(used + 1);
  for (int r = 0; r <= used; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (!G->item(r, c)) {
        auto* it = new QTableWidgetItem();
        if (c == 0 || c == 4) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        G->setItem(r, c, it);
      }
    }
    G->item(r, 0)->setText(QString::number(r + 1));
  }
  for (int c = 1; c < 5; ++c) G->item(used, c)->setText("");
  G->item(used, 0)->setFlags(G->item(used, 0)->flags());
}

void TScenario::SetRow(QTableWidget* G, int R, const TSceRow& Row) {
  for (int k = 0; k < 3; ++k) G->item(R, k + 1)->setText(Q(Mm(Row.S[k])));
  G->item(R, 4)->setText(QString::number(Row.T));
  G->item(R, 0)->setData(Qt::UserRole, Q(Row.Extra));
}

void TScenario::InsertRow(QTableWidget* G, int At, const TSceRow& Row) {
  const int used = RowsOf(G);
  const int at = std::clamp(At, 0, used);
  G->insertRow(at);
  G->setProperty("LastRow", used + 1);
  for (int c = 0; c < 5; ++c) {
    auto* it = new QTableWidgetItem();
    if (c == 0 || c == 4) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    G->setItem(at, c, it);
  }
  SetRow(G, at, Row);
  EnsureTail(G);
}

void TScenario::FillPage(QTableWidget* G, const TScePage& P) {
  G->setRowCount(0);
  G->setProperty("LastRow", 0);
  EnsureTail(G);
  for (const TSceRow& r : P.Rows) InsertRow(G, RowsOf(G), r);
  G->setProperty("SelectedRow", 0);
}

TScePage TScenario::PageOf(const QTableWidget* G) const {
  TScePage p;
  p.Name = S(Pages->tabText(Pages->indexOf(const_cast<QTableWidget*>(G))));
  for (int r = 0; r < RowsOf(G); ++r) {
    TSceRow row;
    for (int k = 0; k < 3; ++k) row.S[k] = CellReal(G, r, k + 1);
    row.T = CellInt(G, r, 4);
    row.Extra = RowExtra(G, r);
    p.Rows.push_back(row);
  }
  return p;
}

TSceFile TScenario::Scenario() const {
  TSceFile f;
  f.Info = SceInfo;
  for (int i = 0; i < PageCount(); ++i) f.Pages.push_back(PageOf(Page(i)));
  return f;
}

void TScenario::SetScenario(const TSceFile& File) {
  while (Pages->count() > 0) {
    QWidget* w = Pages->widget(0);
    Pages->removeTab(0);
    delete w;
  }
  SceInfo = File.Info;
  for (const TScePage& p : File.Pages) FillPage(NewPage(p.Name), p);
  if (Pages->count() == 0) NewPage("Page1");
  Pages->setCurrentIndex(0);
  SelectRow(0);
}

bool TScenario::PageNameUsed(const std::string& Name) const {
  for (int i = 0; i < PageCount(); ++i)
    if (S(Pages->tabText(i)) == Name) return true;
  return false;
}

std::string TScenario::FreePageName() const {
  for (int n = 1;; ++n) {
    const std::string name = "Page" + std::to_string(n);
    if (!PageNameUsed(name)) return name;
  }
}

void TScenario::miNewPageClick() { NewPage(FreePageName()); }

void TScenario::miRenamePageClick() {
  const int i = Pages->currentIndex();
  if (i < 0) return;
  const std::string old = S(Pages->tabText(i));
  std::string text = old;
  for (;;) {
    InputRequest req{"Rename Page", "Rename page \"" + old + "\" to:", text};
    if (Dialogs().Input(req, text) != mrOk) return;
    const std::string name = S(Q(text).trimmed());
    if (name == old) return;
    if (const std::string bad = ScePageNameError(text); !bad.empty()) {
      ErrorBox(bad);
      continue;
    }
    if (PageNameUsed(name)) {
      ErrorBox("Page with name \"" + name + "\" already exists!");
      continue;
    }
    Pages->setTabText(i, Q(name));
    return;
  }
}

std::string TScenario::CopyName(const std::string& Name) const {
  // "Name (n)" counts on from n, any other name gets " (1)".
  std::string base = Name + " ";
  int n = 1;
  if (Name.size() > 2 && Name.back() == ')') {
    const size_t open = Name.rfind('(');
    const std::string digits =
        open == std::string::npos ? "" : Name.substr(open + 1, Name.size() - open - 2);
    if (!digits.empty() && digits.size() < 9 &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
      base = Name.substr(0, open);
      n = std::stoi(digits) + 1;
    }
  }
  while (PageNameUsed(base + "(" + std::to_string(n) + ")")) ++n;
  return base + "(" + std::to_string(n) + ")";
}

void TScenario::miCopyPageClick() {
  QTableWidget* g = ActivePage();
  if (!g || Playing()) return;
  TScePage p = PageOf(g);
  p.Name = CopyName(p.Name);
  FillPage(NewPage(p.Name), p);
  SelectRow(0);
}

void TScenario::miClrPageClick() {
  if (Playing()) return;
  if (QTableWidget* g = ActivePage()) FillPage(g, {});
}

void TScenario::miDelAllClick() {
  if (Playing() || MessageBoxText("Delete all pages except one?", "", MsgKind::Confirmation,
                                  mbYesNo) != mrYes)
    return;
  while (PageCount() > 1) {
    QWidget* w = Pages->widget(PageCount() - 1);
    Pages->removeTab(PageCount() - 1);
    delete w;
  }
  FillPage(Page(0), {});
  Pages->setCurrentIndex(0);
  SelectRow(0);
}

void TScenario::miDeletePageClick() {
  const int i = Pages->currentIndex();
  if (i < 0 || Playing()) return;
  if (PageCount() == 1) {
    ErrorBox("You cannot delete the only remaining page!");
    return;
  }
  if (MessageBoxText("Delete \"" + S(Pages->tabText(i)) + "\" page?", "", MsgKind::Warning,
                     mbYesNo) != mrYes)
    return;
  QWidget* w = Pages->widget(i);
  Pages->removeTab(i);
  delete w;
}

// ---- rows ----------------------------------------------------------------------------

void TScenario::sbAddClick() {
  QTableWidget* g = ActivePage();
  if (!g) return;
  if (RowsOf(g) >= kSceMaxRows) {
    ShowMessage("Max position count has been reached (" + std::to_string(kSceMaxRows) + ")");
    return;
  }
  const int32_t max = S_.Image.MaxStepsUsed();
  const double mmps = S_.Image.MmPerStepUsed();
  TSceRow row;
  for (int k = 0; k < 3; ++k)
    row.S[k] = std::clamp<int32_t>(S_.Tuner.StubPos[k], 0, max) * mmps;
  row.T = Tdwell_ms;
  const int sel = SelectedRow();
  InsertRow(g, sel, row);
  SelectRow(sel + 1);
}

void TScenario::sbDelClick() {
  QTableWidget* g = ActivePage();
  if (!g) return;
  const int sel = SelectedRow();
  if (sel >= RowsOf(g)) {
    SelectRow(sel - 1);
    return;
  }
  g->removeRow(sel);
  g->setProperty("LastRow", RowsOf(g) - 1);
  EnsureTail(g);
  SelectRow(sel);
}

void TScenario::miRndClick() {
  QTableWidget* g = ActivePage();
  if (!g) return;
  const double m = S_.Image.MaxStepsUsed() * S_.Image.MmPerStepUsed();
  const int k = static_cast<int>(std::lround(m * 1000));
  auto rnd = [k] { return QRandomGenerator::global()->bounded(k + 1) / 1000.0; };
  int at = SelectedRow(), added = 0, sincePeriod = 0;
  while (added < RndCount) {
    if (RowsOf(g) >= kSceMaxRows) {
      ShowMessage("Max position count has been reached (" + std::to_string(kSceMaxRows) + ")");
      break;
    }
    TSceRow row;
    row.T = Tdwell_ms;
    if (sincePeriod >= AddPeriod - 1 && (miAddZero->isChecked() || miAddMax->isChecked())) {
      sincePeriod = 0;
      if (miAddZero->isChecked()) {
        InsertRow(g, at++, row);
        ++added;
      }
      if (miAddMax->isChecked() && added < RndCount && RowsOf(g) < kSceMaxRows) {
        row.S[0] = row.S[1] = row.S[2] = m;
        InsertRow(g, at++, row);
        ++added;
      }
      continue;
    }
    if (miSynchro->isChecked()) {
      row.S[0] = row.S[1] = row.S[2] = rnd();
    } else {
      for (double& s : row.S) s = rnd();
    }
    InsertRow(g, at++, row);
    ++added;
    ++sincePeriod;
  }
  SelectRow(at);
}

void TScenario::miDwellClick() {
  Tdwell_ms = InputIntInRange("Default dwell time (ms)", Tdwell_ms, 0, kSceMaxDwellMs);
}

void TScenario::miDwellAllClick() {
  QTableWidget* g = ActivePage();
  if (!g) return;
  const int32_t v = InputIntInRange("Change all dwell times to (ms)", Tdwell_ms, 0, kSceMaxDwellMs);
  for (int r = 0; r < RowsOf(g); ++r) g->item(r, 4)->setText(QString::number(v));
}

// ---- play ----------------------------------------------------------------------------

void TScenario::MoveToRow(int Row) {
  QTableWidget* g = Playing() && PlayGrid_ ? PlayGrid_ : ActivePage();
  if (!g || Row < 0 || Row >= RowsOf(g)) return;
  const int32_t max = S_.Image.MaxStepsUsed();
  const double mmps = S_.Image.MmPerStepUsed();
  for (int k = 0; k < 3; ++k)
    S_.Tuner.TargetPos[k] = static_cast<uint16_t>(SceMmToSteps(CellReal(g, Row, k + 1), mmps, max));
  (void)S_.Link().SendMotorPositions(false);
  emit S_.Events.MotorPositionsChanged();
}

void TScenario::EnableEditing(bool On) {
  for (const char* n : {"sbAdd", "sbDel", "sbRnd", "sbOpen", "sbSave", "sbHelp", "sbCreateSce"})
    if (QAction* a = findChild<QAction*>(n)) a->setEnabled(On);
  sbMeasure->setEnabled(On);
  // A measured run goes through its rows once.
  sbCyclic->setEnabled(On || !Measuring());
  // Nothing in the menu may change the pages while they play.
  for (QAction* a : Popup->actions()) a->setEnabled(On);
  Pages->tabBar()->setEnabled(On);
  for (int i = 0; i < PageCount(); ++i)
    Page(i)->setEditTriggers(On ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                : QAbstractItemView::NoEditTriggers);
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->EnableControls(On);
}

void TScenario::sbPlayClick(bool Down) {
  if (!Down) {
    EndPlay();
    return;
  }
  if (Playing()) return;
  if (sbMeasure->isChecked()) {
    StartMeasRun();
    return;
  }
  QTableWidget* g = ActivePage();
  if (!g || RowsOf(g) == 0) {
    ShowMessage("More than one point should be in the scenario.\r\nProcedure aborted.");
    sbPlay->setChecked(false);
    return;
  }
  if (SelectedRow() >= RowsOf(g)) {
    MessageBoxText("Select starting row!", "", MsgKind::Warning, mbOK);
    sbPlay->setChecked(false);
    return;
  }
  PlayGrid_ = g;
  EnableEditing(false);
  PlayStartMs_ = Clock_->Ms();
  Player_.Start(RowsOf(g), SelectedRow(), sbCyclic->isChecked(), 0);
  PlayTick(0);
}

void TScenario::PlayTick(int64_t NowMs) {
  if (!Playing() || !PlayGrid_) return;
  if (Run_) {
    MeasTick(NowMs);
    return;
  }
  const int row = Player_.Poll(NowMs, Dwells(PlayGrid_));
  if (row >= 0) ShowRow(row);
  if (!Playing()) {
    EndPlay();
    return;
  }
  // The next row is due after the dwell; Stop and closing act at once.
  PlayTimer_.start(static_cast<int>(std::max<int64_t>(0, Player_.DueMs() - NowMs)));
}

std::vector<int32_t> TScenario::Dwells(const QTableWidget* G) const {
  std::vector<int32_t> d;
  for (int r = 0; r < RowsOf(G); ++r) d.push_back(CellInt(G, r, 4));
  return d;
}

std::string TScenario::RowExtra(const QTableWidget* G, int Row) const {
  const QTableWidgetItem* it = G ? G->item(Row, 0) : nullptr;
  return it ? S(it->data(Qt::UserRole).toString()) : std::string();
}

void TScenario::ShowRow(int Row) {
  SBar1->setText(
      Q("Progress: " + std::to_string(Row + 1) + " of " + std::to_string(RowsOf(PlayGrid_))));
  MoveToRow(Row);
  SetPlayingRow(Row);
}

void TScenario::EndPlay() {
  PlayTimer_.stop();
  Player_.Stop();
  SetPlayingRow(-1);
  PlayGrid_ = nullptr;
  sbPlay->setChecked(false);
  std::unique_ptr<TSceMeasRun> run = std::move(Run_);
  if (run) {
    // The windows show the run's points, then the sweep takes its own size again.
    TRzWin& rz = S_.Rz;
    if (IMainWindow* m = MainWindow())
      for (IDisplayWindow* d : m->DisplayWindows()) d->ShowSweep(rz.LastSwp());
    rz.LastSwp().SetNwanted(rz.PtsPerSwp);
    if (IMainWindow* m = MainWindow()) m->HoldRun(false);
  }
  EnableEditing(true);
  if (run) CloseRun(*run, false);
  SBar1->clear();
}

std::string TScenario::StatusText() const { return S(SBar1->text()); }

// ---- files ---------------------------------------------------------------------------

bool TScenario::LoadFile(const std::string& Path) {
  const TSceRead r = ReadSceFile(Path);
  if (r.Invalid) {
    ErrorBox(r.Errors.empty() ? "Scenario file invalid" : r.Errors.front());
    return false;
  }
  for (const std::string& e : r.Errors) ErrorBox(e);
  SetScenario(r.File);
  ScenarioPath = Path;
  ShowCaption();
  return r.Errors.empty();
}

bool TScenario::SaveFile(const std::string& Path) {
  std::string err;
  if (!WriteSceFile(Path, Scenario(), &err)) {
    ErrorBox(err);
    return false;
  }
  return true;
}

void TScenario::ShowCaption() {
  setWindowTitle(ScenarioPath.empty() ? "Scenario" : Q(FileNameOf(ScenarioPath)));
}

void TScenario::sbOpenClick() {
  std::string path = ScenarioPath;
  if (!Dialogs().OpenFile("Load scenario file", kFilter, "sce", path)) return;
  LoadFile(path);
}

void TScenario::sbSaveClick() {
  bool any = false;
  for (int i = 0; i < PageCount(); ++i) any = any || RowsOf(Page(i)) > 0;
  if (!any) {
    ErrorBox("No data to save - procedure aborted");
    return;
  }
  std::string path = ScenarioPath;
  if (!Dialogs().SaveFile("Save scenario file", kFilter, "sce", path)) return;
  std::string info = SceInfo;
  InputRequest req{"Enter Comment", "Scenario Info:", SceInfo};
  if (Dialogs().Input(req, info) == mrOk) SceInfo = info;
  if (SaveFile(path)) {
    ScenarioPath = path;
    ShowCaption();
  }
}

// ---- window --------------------------------------------------------------------------

void TScenario::showEvent(QShowEvent* e) {
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->SetScenarioButton(true);
  if (!placed_ && !testAttribute(Qt::WA_Moved)) {
    // Beside the tuner picture when it is shown, so that both stay in view.
    const QWidget* pic = Forms().Get(TFormId::Tpic);
    if (pic && pic->isVisible()) {
      const QRect p = pic->frameGeometry(), scr = ScreenArea(pic);
      const QSize f = FrameSize(this);
      // To its right, else to its left, else below it.
      QPoint at(p.right() + 1, p.top());
      if (at.x() + f.width() > scr.right() + 1) at = {p.left() - f.width(), p.top()};
      if (at.x() < scr.left()) at = {p.left(), p.bottom() + 1};
      move(KeptOnScreen(at, f, scr));
    } else {
      PlaceCentredOver(this, Forms().Get(TFormId::Form1));
    }
    placed_ = true;
  }
  QWidget::showEvent(e);
}

void TScenario::closeEvent(QCloseEvent* e) {
  EndPlay();
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->SetScenarioButton(false);
  QWidget::closeEvent(e);
}

namespace {

template <class Keys>
void SceKeys(Keys& k, TScenario& F, bool& Shown, int& Top, int& Left, int& Height, bool& Synchro,
             bool& Zero, bool& Max, bool& Measure) {
  const QRect scr = PrimaryScreenRect();
  const int hi = std::max(0, scr.height() - 50), wi = std::max(0, scr.width() - 50);
  k.Bool("Visible", Shown);
  k.Str("ScenarioPath", F.ScenarioPath);
  k.Str("FSceMeasFile", F.FSceMeasFile);
  k.Str("FSceMeasInfo", F.FSceMeasInfo);
  k.Int("Top", Top, 0, hi);
  k.Int("Left", Left, 0, wi);
  k.Int("Height", Height, 0, hi);
  k.Int("Tdwell_ms", F.Tdwell_ms, 0, kSceMaxDwellMs);
  k.Int("MeasPerPosit", F.MeasPerPosit, 1, 1000);
  k.Int("RndCount", F.RndCount, 1, kSceMaxRows);
  k.Int("AddPeriod", F.AddPeriod, 1, kSceMaxRows);
  k.Bool("miSynchro", Synchro);
  k.Bool("miAddZero", Zero);
  k.Bool("miAddMax", Max);
  k.Bool("sbMeasure", Measure);
}

}  // namespace

void TScenario::WriteStp(IniFile& Ini) {
  bool shown = isVisible(), sy = miSynchro->isChecked(), z = miAddZero->isChecked(),
       mx = miAddMax->isChecked(), me = sbMeasure->isChecked();
  int top = y(), left = x(), h = height();
  TIniKeyWriter w(Ini, kSection);
  SceKeys(w, *this, shown, top, left, h, sy, z, mx, me);
}

void TScenario::ReadStp(IniFile& Ini) {
  bool shown = isVisible(), sy = miSynchro->isChecked(), z = miAddZero->isChecked(),
       mx = miAddMax->isChecked(), me = sbMeasure->isChecked();
  int top = y(), left = x(), h = height();
  const bool saved = Ini.ValueExists(kSection, "Top") || Ini.ValueExists(kSection, "Left");
  TIniKeyReader r(Ini, kSection);
  SceKeys(r, *this, shown, top, left, h, sy, z, mx, me);
  miSynchro->setChecked(sy);
  miAddZero->setChecked(z);
  miAddMax->setChecked(mx);
  sbMeasureClick(me);
  if (h > 100) resize(width(), h);
  if (saved) {
    PlaceSaved(this, QPoint(left, top));
    placed_ = true;
  }
  setVisible(shown);
}
