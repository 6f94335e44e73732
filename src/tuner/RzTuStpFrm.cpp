/*
 * Shows the identity, motor and autotune data of a unit session in small read-only grids, and
 * turns clicks on them into value dialogs. Data flows from the session's FixPar, Image and Tuner
 * through the Fill methods into the grids, and SizeToPage then fits the window to the page in
 * front. An edit goes the other way: the value is put into the tuner state, sent to the unit from
 * there, and put back if the command does not succeed. Loading a file replaces the tuner data and
 * then refreshes the grids, the chart's watermark and the tuner picture. The chart model reached
 * through RvMdl() is shared with other windows and may be absent, so its users test it first.
 */
#include "tuner/RzTuStpFrm.h"

#include <QGridLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "device/AppState.h"
#include "device/CommandLayer.h"
#include "forms/Forms.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerMemFile.h"
#include "device/TunerState.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "platform/WindowPlacement.h"
#include "shared/ErrorTable.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/TnsReader.h"
#include "tuner/TunerLinks.h"

namespace {

constexpr const char* kSection = "TuStpFrm";
constexpr const char* kCaption = "System Info";
// Not the window's exact width: the tab widget takes it less 8 as its minimum (267), and the grids
// take it less 20 as their usual width (255).
constexpr int kFormWidth = 275;
constexpr int kTextIndent = 5;
constexpr int kTabStop = 7;

// The tuner state's autotune defaults.
const TTunerState kDefaults{};

// Tabs expanded to stops of kTabStop characters.
QString ExpandTabs(const QString& s) {
  QString out;
  for (QChar c : s) {
    if (c == '\t') {
      // The loop body runs before the test, so a tab gives at least one space: after "ab" it adds
      // five to reach column 7, and when the text already ends at column 7 it goes on to 14.
      do out += ' ';
      while (out.size() % kTabStop != 0);
    } else {
      out += c;
    }
  }
  return out;
}

// Grid cells: the grid colour, the text from the top left, indented.
class TGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Replaces the base painting entirely, so no selection or focus mark is drawn. SizeGrid measures
  // with the same ExpandTabs and kTextIndent; a change to the text layout here has to be made
  // there too, or texts get cut off.
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    p->save();
    p->fillRect(opt.rect, opt.palette.color(QPalette::Base));
    // A disabled grid is drawn in the palette's disabled text colour, which is how the autotune
    // grid looks after an ID error.
    p->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Active
                                                                  : QPalette::Disabled,
                                QPalette::Text));
    const QRect r = opt.rect.adjusted(kTextIndent, 0, 0, 0);
    p->drawText(r, Qt::AlignLeft | Qt::AlignTop, ExpandTabs(index.data().toString()));
    p->restore();
  }
};

QTableWidget* MakeGrid(QWidget* parent) {
  auto* g = new QTableWidget(0, 2, parent);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::NoSelection);
  g->setFocusPolicy(Qt::NoFocus);
  // With both scroll bars off, a row or text outside the grid cannot be reached, so SizeGrid has
  // to make the grid large enough for its whole content.
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A view does not take ownership of its delegate; the grid is given as the delegate's parent so
  // that both are deleted together.
  g->setItemDelegate(new TGridDelegate(g));
  g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
  return g;
}

// Sets the grid's rows to the caption / value pairs.
void FillGrid(QTableWidget* g, const std::vector<std::pair<std::string, std::string>>& rows) {
  g->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < 2; ++c) {
      const std::string& t = c == 0 ? rows[static_cast<size_t>(r)].first : rows[static_cast<size_t>(r)].second;
      QTableWidgetItem* it = g->item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        g->setItem(r, c, it);
      }
      it->setText(ToQ(t));
    }
  }
}

// The grid's height for its rows; its columns as wide as their texts, the
// first at least its share of the usual grid width, both together at least
// that width, and the grid as wide as both.
void SizeGrid(QTableWidget* g, double FirstShare, int Usual) {
  int h = 2 * g->frameWidth();
  for (int r = 0; r < g->rowCount(); ++r) h += g->rowHeight(r);
  g->setFixedHeight(h);
  const QFontMetrics fm(g->font());
  int need[2] = {0, 0};
  // The indent is counted twice, although the delegate shifts the text once: the second one leaves
  // a margin at the right.
  for (int r = 0; r < g->rowCount(); ++r)
    for (int c = 0; c < 2; ++c)
      if (const QTableWidgetItem* it = g->item(r, c))
        need[c] = std::max(need[c], fm.horizontalAdvance(ExpandTabs(it->text())) + 2 * kTextIndent);
  const int first = std::max(need[0], static_cast<int>(Usual * FirstShare));
  const int second = std::max(need[1], Usual - first);
  g->setColumnWidth(0, first);
  g->setColumnWidth(1, second);
  // The frame is added on both sides because the fixed width is that of the whole widget, while
  // the column widths cover the cells alone.
  g->setFixedWidth(first + second + 2 * g->frameWidth());
}

std::string Mm3(double mm) { return RealToStr3(mm) + " mm"; }

// Works from the "Used" step values, the ones shown in the motor grid; FullTravelMm further down
// takes MaxSteps and MmPerStep instead, and the two results may differ.
double TravelMmOf(const TTunerImage& im) { return im.MaxStepsUsed() * im.MmPerStepUsed(); }

// The command carries the six values together and reads them from the tuner state, so a caller
// must store its new value there before calling. Without a command link nothing is sent and the
// result is Fail, which callers treat like a refusal.
TCmdResult SendAtp(TUnitSession& S) {
  TUnitLink* c = S.Rz.Commands();
  if (!c) return TCmdResult::Fail;
  const TTunerState& s = S.Tuner;
  return c->SendAutotuneParams(s.AtTarget, s.AtToler, s.AtSkip, s.AtWaitRF != 0, s.AtSmooth,
                               s.AtDelay);
}

// The hysteresis travels in a command of its own, which is why AtSetInt has its Tso flag and
// AtSetDefaults sends twice.
TCmdResult SendTso(TUnitSession& S) {
  TUnitLink* c = S.Rz.Commands();
  if (!c) return TCmdResult::Fail;
  return c->SendTsoCommand(S.Tuner.AtHyst);
}

// A sketch of the tuner: the line with its three stubs.
class TTunerSketch : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return QSize(240, 70); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    // All sizes follow the widget. At the hinted 240 by 70 the line starts at y 35 and is 17 high,
    // the stubs stand at x 98, 142 and 186, and they reach from y 6 down to 43, the middle of the
    // line.
    const QRect line(10, h / 2, w - 20, h / 4);
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRect(line);
    for (int k = 1; k <= 3; ++k) {
      const int x = 10 + (w - 20) * (k + 1) / 5;
      p.setBrush(palette().color(QPalette::Mid));
      p.drawRect(QRect(x - 4, 6, 8, line.top() + line.height() / 2 - 6));
      p.drawText(QRect(x + 6, 2, 20, 14), Qt::AlignLeft, QString::number(k));
    }
  }
};

}  // namespace

TRzTuStpFrm* RzTuStpFrm() { return Forms().As<TRzTuStpFrm>(TFormId::RzTuStpFrm); }

// The sizes come in micrometres and are shown in millimetres. The order of the two differs by
// type: a coaxial line names WgB first, a rectangular guide WgA first.
std::string WaveguideText(bool Coax, int32_t WgA_um, int32_t WgB_um) {
  const std::string a = RealToStr3(WgA_um / 1000.0), b = RealToStr3(WgB_um / 1000.0);
  if (Coax) return "Coaxial " + b + " mm/" + a + " mm";
  return a + " mm x " + b + " mm";
}

// The second figure is the angle in thousandths of a radian, the arc it spans on a circle of
// radius 1000 mU: 10 degrees give 174.5, shown as 175 mU.
std::string HysteresisText(uint8_t Degrees) {
  return Fmt("%d  (%0.0f mU)", {static_cast<int>(Degrees), Degrees * 1000.0 * std::numbers::pi / 180.0});
}

// ---- construction -------------------------------------------------------------------

TRzTuStpFrm::TRzTuStpFrm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent), Session_(Session) {
  setObjectName("RzTuStpFrm");
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(kCaption);
  // In its slot from the start, so that what its creation sets off finds it.
  Forms().Set(TFormId::RzTuStpFrm, this);
  CreateControls();
  FormCreate();
}

// The slot is cleared just when it still holds this window; if another one has been registered
// meanwhile, that entry stays.
TRzTuStpFrm::~TRzTuStpFrm() {
  if (Forms().Get(TFormId::RzTuStpFrm) == this) Forms().Set(TFormId::RzTuStpFrm, nullptr);
}

void TRzTuStpFrm::CreateControls() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  // The layout holds the window at its size hint, so the window cannot be resized by hand and
  // follows the grid sizes that SizeToPage sets.
  top->setSizeConstraint(QLayout::SetFixedSize);
  pcTuStp = new QTabWidget(this);
  // At least the usual width; wider when the texts need it.
  pcTuStp->setMinimumWidth(kFormWidth - 8);
  top->addWidget(pcTuStp);

  // Makes a page, optionally with a grid in it, and adds it as the next tab. The call order below
  // is therefore the tab order, and the returned layout lets the caller add more widgets to the
  // page.
  auto page = [&](QWidget*& ts, const char* caption, QTableWidget** grid) {
    // Made without a parent; addTab hands the page over to the tab widget, which then owns it.
    ts = new QWidget;
    auto* l = new QVBoxLayout(ts);
    l->setContentsMargins(2, 2, 2, 2);
    if (grid) {
      *grid = MakeGrid(ts);
      l->addWidget(*grid);
    }
    pcTuStp->addTab(ts, caption);
    return l;
  };
  page(tsRuv, "Ruvex", &sgRzDev);
  page(tsTun, "Tuner", &sgTuDev);
  page(tsMotors, "Motors", &sgMot);
  page(tsAuto, "Autotune", &sgAuto);

  // Electrical page: kept hidden, nothing acts on it.
  QVBoxLayout* el = page(tsElectr, "Electrical", nullptr);
  sgSerReact = MakeGrid(tsElectr);
  sgParSusc = MakeGrid(tsElectr);
  el->addWidget(sgSerReact);
  el->addWidget(new QPushButton("Modify...", tsElectr));
  el->addWidget(sgParSusc);
  el->addWidget(new QPushButton(" Load stub calibration...", tsElectr));

  QVBoxLayout* sl = page(tsSketch, "Sketch", nullptr);
  sl->addWidget(new TTunerSketch(tsSketch));
  auto* lg = new QGridLayout;
  // A caption and its value take two grid columns, so logical column 1 uses the columns 2 and 3.
  auto label = [&](int row, int col, const char* caption, QLabel*& lb) {
    lg->addWidget(new QLabel(caption, tsSketch), row, 2 * col);
    lb = new QLabel(tsSketch);
    lg->addWidget(lb, row, 2 * col + 1);
  };
  label(0, 0, "D1", lbD1);
  label(1, 0, "D2", lbD2);
  label(2, 0, "D3", lbD3);
  label(0, 1, "Ltotal", lbLtotal);
  label(1, 1, "Lcal", lbLcal);
  label(2, 1, "Hmax", lbHmax);
  sl->addLayout(lg);

  auto* bl = new QHBoxLayout;
  bLoadMem = new QPushButton("Load &Mem", this);
  bLoadMem->setToolTip("Load tuner memory binary file");
  bLoadTns = new QPushButton("&Load Tns", this);
  bLoadTns->setToolTip("Load tuner setup (*.tns text file)");
  bl->addWidget(bLoadMem);
  bl->addWidget(bLoadTns);
  bl->addStretch(1);
  top->addLayout(bl);

  connect(bLoadMem, &QPushButton::clicked, this, [this] { bLoadMemClick(); });
  connect(bLoadTns, &QPushButton::clicked, this, [this] { bLoadTnsClick(); });
  // Connected after all pages exist: adding the first tab already changes the current index, and
  // pcTuStpChange would otherwise run while most grids are still null.
  connect(pcTuStp, &QTabWidget::currentChanged, this, [this] { pcTuStpChange(); });
  connect(sgAuto, &QTableWidget::cellClicked, this, [this](int row, int) { sgAutoClick(row); });
  connect(sgMot, &QTableWidget::cellClicked, this, [this](int row, int) { sgMotClick(row); });
  // The hand shows over the autotune grid and over the motor grid's travel row.
  sgAuto->viewport()->setCursor(Qt::PointingHandCursor);
  // Without mouse tracking cellEntered comes just while a button is held down, and the cursor
  // would not change on a plain move over the rows.
  sgMot->setMouseTracking(true);
  connect(sgMot, &QTableWidget::cellEntered, this, [this](int row, int) {
    const bool hand = IsSimBuild() && row == mrTravel;
    sgMot->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
}

// When the start was aborted or the program is ending, this returns before anything is hidden,
// read or filled, and the controls stay as CreateControls left them.
void TRzTuStpFrm::FormCreate() {
  if ((MainWindow() && MainWindow()->StartupAborted()) || ApplicationTerminating()) return;
  bLoadMem->setVisible(true);
  bLoadTns->setVisible(false);
  // Hiding a tab keeps its page and index in the tab widget, so indexOf goes on finding it.
  pcTuStp->setTabVisible(pcTuStp->indexOf(tsElectr), false);
  if (IsDeviceBuild()) {
    for (QWidget* ts : {tsTun, tsAuto, tsMotors, tsElectr, tsSketch})
      pcTuStp->setTabVisible(pcTuStp->indexOf(ts), false);
    bLoadMem->setVisible(false);
    bLoadTns->setVisible(false);
    // The choice of the first page must not run pcTuStpChange here; FillSgAll and SizeToPage below
    // do the filling and sizing in one go. The page itself still changes, because the blocker
    // silences just the tab widget's own signals.
    const QSignalBlocker block(pcTuStp);
    pcTuStp->setCurrentWidget(tsRuv);
  } else {
    const QSignalBlocker block(pcTuStp);
    pcTuStp->setCurrentWidget(tsAuto);
  }
  // ReadStp may show the window at this point, before the grids have their texts, so the
  // SizeToPage after the filling is needed to give it its final size.
  if (IMainWindow* m = MainWindow(); m && m->AutoSetup()) ReadStp(*m->AutoSetup());
  FillSgAll();
  SizeToPage();
  // A disabled grid gets no mouse clicks, so sgAutoClick is not reached from it and the autotune
  // dialogs do not open that way.
  if (Session_.Rz.IdFail) {
    sgAuto->setEnabled(false);
    setWindowTitle("System Info: Autotune disabled (ID Error)");
  }
}

// ---- grids -------------------------------------------------------------------------------

void TRzTuStpFrm::FillRzDev() {
  const TFixPar& fp = Session_.Rz.FixPar;
  // The frequency is stored in kHz and widened to 64 bits before the multiplication: 2450000 kHz
  // become 2450000000 Hz, which no longer fits a signed 32-bit integer.
  FillGrid(sgRzDev, {{"Name", fp.Nickname},
                     {"Model", fp.MdlNme},
                     {"Manufacturer", fp.Manuf},
                     {"   Internal model",
                      Fmt("%s V%d.%d", {fp.IntMdl, static_cast<int>(fp.ModelNo),
                                        static_cast<int>(fp.ModifNo)})},
                     {"   Serial No", IntToText(fp.SerNum)},
                     {"Waveguide", WaveguideText(fp.IsCoax != 0, fp.WgA_um, fp.WgB_um)},
                     {"Nominal frequency", FreqIntToText(int64_t{fp.FnominKHz} * 1000, true)}});
}

void TRzTuStpFrm::FillTuDev() {
  const TTunerImage& im = Session_.Image;
  // The tuner's sizes come from its image, but whether the line is coaxial is taken from the
  // analyzer's parameters.
  const bool coax = Session_.Rz.FixPar.IsCoax != 0;
  FillGrid(sgTuDev, {{"Name", im.TuNick()},
                     {"Model", im.TuModel()},
                     {"Manufacturer", im.TuManuf()},
                     {"   Internal model",
                      Fmt("%s V%d.%d", {im.TuIntMdl(), static_cast<int>(im.ModelNo()),
                                        static_cast<int>(im.ModifNo())})},
                     {"   Serial No", IntToText(im.SerNum())},
                     {"Waveguide", WaveguideText(coax, im.WgA_um(), im.WgB_um())},
                     {"Nominal frequency", FreqIntToText(int64_t{im.FnominKHz()} * 1000, true)}});
}

void TRzTuStpFrm::FillMot() {
  const TTunerImage& im = Session_.Image;
  const uint16_t steps = im.MaxStepsUsed();
  const uint16_t inRate = im.InRateUsed();
  // Without a pull-in rate there is no travel time to show.
  const std::string travelTime =
      inRate > 0 ? Fmt("%0.0f ms", {steps * 1000.0 / inRate}) : std::string{};
  // The order of these pairs must match MotRow, because sgMotClick and the cursor code know the
  // travel row by its number. The full travel time is steps divided by the pull-in rate: 3000
  // steps at 1000 Hz take 3000 ms.
  FillGrid(sgMot, {{"Step size", Fmt("%0.3f mm", {im.MmPerStepUsed()})},
                   {"Max steps / Travel",
                    Fmt("%d / %s mm", {static_cast<int>(steps), RealToStr3(TravelMmOf(im))})},
                   {"Pull-in rate", Fmt("%d Hz", {static_cast<int>(inRate)})},
                   {"Pull-out rate", Fmt("%d Hz", {static_cast<int>(im.OutRateUsed())})},
                   {"Full travel time", travelTime}});
}

void TRzTuStpFrm::FillAuto() {
  const TTunerState& s = Session_.Tuner;
  const TRvMdl* mdl = RvMdl();
  // The order of these pairs must match AutoRow, since sgAutoClick picks the dialog by row number.
  // The maximum magnitude comes from the chart model, not from the tuner state, and its cell is
  // empty while there is no model.
  FillGrid(sgAuto, {{"Target [milliunits]", Fmt("%d", {static_cast<int>(s.AtTarget)})},
                    {"Tolerance [milliunits]", Fmt("%d", {static_cast<int>(s.AtToler)})},
                    {"Skipped measurements", IntToText(s.AtSkip)},
                    {"Smoothing count", IntToText(s.AtSmooth)},
                    {"Wait if RF power is low", s.AtWaitRF ? "YES" : "NO"},
                    {"Tuning delay (0..31)", IntToText(s.AtDelay)},
                    {"Hysteresis (degrees)", HysteresisText(s.AtHyst)},
                    {"Max tune Mag [milliunits]", mdl ? IntToText(mdl->Model.MaxMag_mU) : ""},
                    {"[Defaults...]", ""}});
}

void TRzTuStpFrm::FillSketch() {
  const TTunerImage& im = Session_.Image;
  // The labels give the stub distances counted from the other end of the tuner: with a total
  // length of 200000 um and a StubDist(1) of 60000 um, D1 reads 140 mm.
  const double ltot = im.Ltot_um();
  lbD1->setText(ToQ(Mm3((ltot - im.StubDist(1)) / 1000.0)));
  lbD2->setText(ToQ(Mm3((ltot - im.StubDist(2)) / 1000.0)));
  lbD3->setText(ToQ(Mm3((ltot - im.StubDist(3)) / 1000.0)));
  lbLtotal->setText(ToQ(Mm3(ltot / 1000.0)));
  lbLcal->setText(ToQ(Mm3(im.Lref_um() / 1000.0)));
  lbHmax->setText(ToQ(Mm3(TravelMmOf(im))));
}

void TRzTuStpFrm::FillSgAll() {
  FillRzDev();
  if (IsDeviceBuild()) return;
  FillTuDev();
  FillAuto();
  FillMot();
  FillSketch();
}

void TRzTuStpFrm::UpdateAtParams() {
  // The derived values are updated before the grid and the button are set, so that both show the
  // state as it is afterwards.
  UpdateTunerDerived(Session_.Image, Session_.Tuner, Session_.Events);
  FillAuto();
  TpicSetAutotuneButton(Session_.Tuner.AtActive != 0);
}

void TRzTuStpFrm::EnablePageControl(bool Value) { pcTuStp->setEnabled(Value); }

void TRzTuStpFrm::SizeToPage() {
  QWidget* cur = pcTuStp->currentWidget();
  // Pages with the Ignored policy add nothing to the tab widget's size hint. Without this the
  // window would stay as large as its largest page, whichever tab is in front.
  for (int i = 0; i < pcTuStp->count(); ++i) {
    QWidget* w = pcTuStp->widget(i);
    w->setSizePolicy(w == cur ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                     w == cur ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  // The usual width, or that of all the tabs side by side.
  const int usual = std::max(kFormWidth - 20, pcTuStp->tabBar()->sizeHint().width() - 12);
  // The four grids get the same usual width, so the window keeps its width from tab to tab unless
  // a longer text widens one of them.
  SizeGrid(sgRzDev, 0.5, usual);
  SizeGrid(sgTuDev, 0.5, usual);
  SizeGrid(sgMot, 0.5, usual);
  SizeGrid(sgAuto, 0.57, usual);
  // The tab widget is fitted first, because the window's own size is then computed around it.
  pcTuStp->adjustSize();
  adjustSize();
}

void TRzTuStpFrm::pcTuStpChange() {
  QWidget* cur = pcTuStp->currentWidget();
  // The analyzer page is tested first as it exists in all builds; the device build then stops at
  // sizing, so tuner data is not filled there. The Electrical page matches no branch and is merely
  // sized.
  if (cur == tsRuv) FillRzDev();
  else if (IsDeviceBuild()) return SizeToPage();
  else if (cur == tsTun) FillTuDev();
  else if (cur == tsMotors) FillMot();
  else if (cur == tsAuto) FillAuto();
  else if (cur == tsSketch) FillSketch();
  SizeToPage();
}

// ---- autotune dialogs -------------------------------------------------------------------

void TRzTuStpFrm::AtSetInt(const std::string& Prompt, int32_t Lo, int32_t Hi,
                           const std::string& Name, const std::function<int32_t()>& Get,
                           const std::function<void(int32_t)>& Set, bool Tso) {
  const int32_t old = Get();
  const int32_t v = InputIntInRange(Prompt, old, Lo, Hi);
  if (v != old) {
    Set(v);
    const TCmdResult r = Tso ? SendTso(Session_) : SendAtp(Session_);
    ReportCommandResult(Name, r);
    if (r != TCmdResult::Ok) Set(old);
  }
  UpdateAtParams();
}

void TRzTuStpFrm::AtSetTarget() {
  TTunerState& s = Session_.Tuner;
  // The limits are magnitudes in thousandths, so 1000 stands for a reflection coefficient of 1. In
  // all these dialogs the upper limit also fits the field's type, which keeps the narrowing casts
  // from losing bits.
  AtSetInt("Reflection coefficient target (Mag in milliunits) ", 0, 1000, "Target",
           [&] { return s.AtTarget; }, [&](int32_t v) { s.AtTarget = static_cast<uint16_t>(v); },
           false);
}

void TRzTuStpFrm::AtSetToler() {
  TTunerState& s = Session_.Tuner;
  AtSetInt("Reflection coefficient tolerance (Mag in milliunits) ", 0, 1000, "Tolerance",
           [&] { return s.AtToler; }, [&](int32_t v) { s.AtToler = static_cast<uint16_t>(v); },
           false);
}

void TRzTuStpFrm::AtSetSkipped() {
  TTunerState& s = Session_.Tuner;
  AtSetInt("Number of skipped measurements before new tuning", 0, 255, "Skipped Measurements",
           [&] { return s.AtSkip; }, [&](int32_t v) { s.AtSkip = static_cast<uint8_t>(v); },
           false);
}

void TRzTuStpFrm::AtSetSmooth() {
  TTunerState& s = Session_.Tuner;
  // The lower limit is 1 and not 0, as the value is a number of measurements to average and an
  // average needs at least one.
  AtSetInt("Smoothing count\r\n(Number of averaged measurements for one tuning step)", 1, 255,
           "Smoothing count", [&] { return s.AtSmooth; },
           [&](int32_t v) { s.AtSmooth = static_cast<uint8_t>(v); }, false);
}

void TRzTuStpFrm::AtSetDelay() {
  TTunerState& s = Session_.Tuner;
  // The range repeats the one written in the grid's caption, "Tuning delay (0..31)"; a change to
  // the limit concerns both places.
  AtSetInt("Tuning delay after microwave power onset.\r\nUnit defined in Tun.cfg.", 0, 31,
           "Tuning delay", [&] { return s.AtDelay; },
           [&](int32_t v) { s.AtDelay = static_cast<uint8_t>(v); }, false);
}

void TRzTuStpFrm::AtSetHyst() {
  TTunerState& s = Session_.Tuner;
  // The last argument is true here alone: this value goes out through SendTso, not with the
  // six-value autotune command.
  AtSetInt("Hysteresis for stubs 1-3 swapping (degrees) ", 0, 255, "Hysteresis",
           [&] { return s.AtHyst; }, [&](int32_t v) { s.AtHyst = static_cast<uint8_t>(v); },
           true);
}

// A click toggles the flag without asking. A value other than 0 counts as on and becomes 0; on
// failure the exact earlier value returns, not just its truth.
void TRzTuStpFrm::AtSetWaitForRF() {
  TTunerState& s = Session_.Tuner;
  const uint8_t old = s.AtWaitRF;
  s.AtWaitRF = old ? 0 : 1;
  const TCmdResult r = SendAtp(Session_);
  ReportCommandResult("Wait for RF", r);
  if (r != TCmdResult::Ok) s.AtWaitRF = old;
  UpdateAtParams();
}

// This limit lives in the chart model and is not sent to the unit, so there is no command result
// and nothing to undo. The watermark is renewed even when the value stays the same, the grid just
// when it changes.
void TRzTuStpFrm::AtSetMaxMag() {
  TRvMdl* mdl = RvMdl();
  if (!mdl) return;
  const int32_t old = mdl->Model.MaxMag_mU;
  const int32_t v = InputIntInRange("Max. magnitude to tune (milliunits)", old, 0, 1000);
  if (v != old) mdl->Model.MaxMag_mU = static_cast<uint16_t>(v);
  RhoChartPutWmarkIfVisible(Session_.Events);
  if (v != old) UpdateAtParams();
}

void TRzTuStpFrm::AtSetParam(TAtParam Param) {
  switch (Param) {
    case TAtParam::Target: AtSetTarget(); break;
    case TAtParam::Toler: AtSetToler(); break;
    case TAtParam::Skip: AtSetSkipped(); break;
    case TAtParam::Smooth: AtSetSmooth(); break;
    case TAtParam::WaitRF: AtSetWaitForRF(); break;
    case TAtParam::Delay: AtSetDelay(); break;
    case TAtParam::Hyst: AtSetHyst(); break;
    case TAtParam::Defaults: AtSetDefaults(); break;
  }
}

void TRzTuStpFrm::AtSetDefaults() {
  if (!AskYesNo("Set autotune parameters to defaults")) return;
  TTunerState& s = Session_.Tuner;
  // A copy of the whole state, taken before the first change, from which the refused values are
  // restored.
  const TTunerState old = s;
  // The autotune block back to its defaults; autotune stays on or off.
  s.AtToler = kDefaults.AtToler;
  s.AtSkip = kDefaults.AtSkip;
  s.AtDelay = kDefaults.AtDelay;
  s.AtSmooth = kDefaults.AtSmooth;
  s.AtWaitRF = kDefaults.AtWaitRF;
  s.AtTarget = kDefaults.AtTarget;
  TCmdResult r = SendAtp(Session_);
  // The hysteresis is touched just after the first command succeeded. So if the second one fails,
  // the six other values stay at their defaults and the hysteresis alone goes back; the reported
  // result is that of the last command sent.
  if (r == TCmdResult::Ok) {
    s.AtHyst = kDefaults.AtHyst;
    r = SendTso(Session_);
    // What the unit did not take is shown as it still is there.
    if (r != TCmdResult::Ok) s.AtHyst = old.AtHyst;
  } else {
    s.AtActive = old.AtActive;
    s.AtToler = old.AtToler;
    s.AtSkip = old.AtSkip;
    s.AtDelay = old.AtDelay;
    s.AtSmooth = old.AtSmooth;
    s.AtWaitRF = old.AtWaitRF;
    s.AtTarget = old.AtTarget;
  }
  ReportCommandResult("Autotune Defaults", r);
  // Set whatever the unit answered, since this value is the program's own. 1000 milliunits is the
  // top of the range offered by AtSetMaxMag.
  if (TRvMdl* mdl = RvMdl()) mdl->Model.MaxMag_mU = 1000;
  RhoChartPutWmarkIfVisible(Session_.Events);
  UpdateAtParams();
}

void TRzTuStpFrm::sgAutoClick(int Row) {
  if (IsDeviceBuild()) return;
  switch (Row) {
    case arTarget: AtSetTarget(); break;
    case arToler: AtSetToler(); break;
    case arSkipped: AtSetSkipped(); break;
    case arSmooth: AtSetSmooth(); break;
    case arWaitRF: AtSetWaitForRF(); break;
    case arDelay: AtSetDelay(); break;
    case arHyst: AtSetHyst(); break;
    case arMaxMag: AtSetMaxMag(); break;
    case arDefaults: AtSetDefaults(); break;
    default: break;
  }
}

// Only the travel row asks for a value; a click on another row just recomputes and redraws.
void TRzTuStpFrm::sgMotClick(int Row) {
  if (IsDeviceBuild()) return;
  const TTunerImage& im = Session_.Image;
  if (Row == mrTravel) {
    double mult = 1;
    char suffix = ' ';
    // The entry may not exceed the waveguide's WgB size, converted to mm: 43180 um allow up to
    // 43.18 mm. The factor and suffix are required by the call and not read afterwards.
    const double v = InputRealInRange("Max. stub insertion (mm), 0=default", mult, suffix, 0.0,
                                      im.WgB_um() / 1000.0, TravelMmOf(im));
    if (TRvMdl* mdl = RvMdl()) mdl->Model.UserMax_mm = v;
  }
  // Comes after the new limit is stored and before the grid is filled, so that the grid, the
  // watermark and the picture are drawn from updated values.
  UpdateTunerDerived(Session_.Image, Session_.Tuner, Session_.Events);
  FillMot();
  RhoChartPutWmarkIfVisible(Session_.Events);
  TpicRefresh();
}

// ---- loading -------------------------------------------------------------------------------

std::string TRzTuStpFrm::UserFolder() const {
  if (IMainWindow* m = MainWindow(); m && !m->UserFolder().empty()) return m->UserFolder();
  return ProgramSettingsDir();
}

// The tuner's full travel, mm.
double FullTravelMm(const TTunerImage& Im) { return Im.MaxSteps() * Im.MmPerStep(); }

// After a file brought a new tuner description: a usable insertion that was
// just the old tuner's full travel, or that the new tuner cannot reach,
// follows the new tuner (a file that sets the usable insertion itself is
// left alone).
void FollowNewTravel(const TTunerImage& Im, double OldUser, double OldFull) {
  TRvMdl* mdl = RvMdl();
  // The exact comparison is intended: the caller saved this very value before the load, so a
  // difference means that the file set its own. Values of 0 or less are no usable insertion and
  // are left as they are.
  if (!mdl || mdl->Model.UserMax_mm != OldUser || !(OldUser > 0)) return;
  const double full = FullTravelMm(Im);
  // The tolerance absorbs rounding in steps times step size. If the old travel was 40 mm and the
  // new one is 30 mm, a setting of 40 or 35 becomes -1, while 25 is kept.
  const bool wasFull = std::fabs(OldUser - OldFull) <= 1e-9 * std::max(1.0, OldFull);
  if (wasFull || OldUser > full) mdl->Model.UserMax_mm = -1;
}

// Derived values have to be current before the grids, the chart and the picture are redrawn from
// them; a caller passes false when the load calls for no such update.
void TRzTuStpFrm::RefreshAfterLoad(bool Derived) {
  if (Derived) UpdateTunerDerived(Session_.Image, Session_.Tuner, Session_.Events);
  FillSgAll();
  RhoChartPutWmark(Session_.Events);
  TpicRefreshStubs();
  TpicSetAutotuneButton(Session_.Tuner.AtActive != 0);
}

void TRzTuStpFrm::bLoadMemClick() {
  if (IsDeviceBuild()) return;
  // The path is the dialog's suggestion on the way in and the chosen file on the way out.
  std::string path = UserFolder() + "tun.mem";
  if (!Dialogs().OpenFile("Load Tuner Memory File (binary)",
                          "Tuner memory file (*.mem)|*.mem|Any file (*.*)|*.*", "mem", path))
    return;
  LoadMemFile(path);
}

void TRzTuStpFrm::LoadMemFile(const std::string& Path) {
  // Both values must be taken before the load, which writes the new description into the same
  // image. Without a model -1 stands in, and FollowNewTravel then does nothing.
  const double oldUser = RvMdl() ? RvMdl()->Model.UserMax_mm : -1, oldFull = FullTravelMm(Session_.Image);
  int version = -1;
  const int rc = LoadTunerMemFile(Path, Session_.Image, Session_.Tuner, version);
  // On an error the user sees the message with the path, and neither the insertion limit nor the
  // display is touched.
  if (rc != kMemFileOk) {
    MessageBoxText(ErrorCodeText(rc) + ": " + Path, "", MsgKind::Error, mbOK);
    return;
  }
  FollowNewTravel(Session_.Image, oldUser, oldFull);
  RefreshAfterLoad(version == 1 || version == 2);
}

void TRzTuStpFrm::bLoadTnsClick() {
  if (IsDeviceBuild()) return;
  std::string path = UserFolder() + "tun.tns";
  if (!Dialogs().OpenFile("Load Tuner Setup File (text)",
                          "Tuner setup text file (*.tns)|*.tns|Any file (*.*)|*.*", "tns", path))
    return;
  LoadTnsFile(path);
}

void TRzTuStpFrm::LoadTnsFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  // A read error ends the reading: what was read stays applied.
  std::vector<uint8_t> data;
  if (f) data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (TRvMdl* mdl = RvMdl()) {
    // Read before ReadTnsText for the same reason as in LoadMemFile: afterwards the old setting
    // could no longer be compared.
    const double oldUser = mdl->Model.UserMax_mm, oldFull = FullTravelMm(Session_.Image);
    ReadTnsText(mdl->Model, data.data(), data.size());
    FollowNewTravel(Session_.Image, oldUser, oldFull);
  }
  RefreshAfterLoad(true);
}

// ---- setup section -----------------------------------------------------------------------

namespace {

// The window's keys (platform/IniKeys.h), its place kept on the screen.
template <class Keys>
void PlaceKeys(Keys& k, bool& Shown, int& Top, int& Left) {
  const QRect scr = PrimaryScreenRect();
  k.Bool("Visible", Shown);
  k.Int("Top", Top, 0, std::max(0, scr.height() - 50));
  k.Int("Left", Left, 0, std::max(0, scr.width() - 50));
}

}  // namespace

void TRzTuStpFrm::WriteStp(IniFile& Ini) {
  bool shown = isVisible();
  int top = y(), left = x();
  TIniKeyWriter w(Ini, kSection);
  PlaceKeys(w, shown, top, left);
}

void TRzTuStpFrm::ReadStp(IniFile& Ini) {
  if (IsDeviceBuild()) {
    const QRect scr = PrimaryScreenRect();
    const int maxTop = std::max(0, scr.height() - 50), maxLeft = std::max(0, scr.width() - 50);
    // The device build places the window beside the main form.
    const QWidget* main = Forms().Get(TFormId::Form1);
    // A fixed offset from the main form, or from the screen's corner when there is none: a main
    // form at y 100 puts the window at 540 before clamping. The setup file is not read in this
    // build.
    const int top = (main ? main->y() : 0) + 440, left = (main ? main->x() : 0) + 350;
    PlaceSaved(this, QPoint(ClampInt(0, left, maxLeft), ClampInt(0, top, maxTop)));
    placed_ = true;
    setVisible(true);
    return;
  }
  bool shown = isVisible();
  int top = y(), left = x();
  // One of the two keys is enough to count as a saved place. This is asked separately because the
  // numbers alone cannot tell a stored position from the current one.
  const bool saved = Ini.ValueExists(kSection, "Top") || Ini.ValueExists(kSection, "Left");
  TIniKeyReader r(Ini, kSection);
  PlaceKeys(r, shown, top, left);
  // A saved place is kept on the screen; without one the window opens
  // centred over the main window when it is first shown.
  if (saved) {
    PlaceSaved(this, QPoint(left, top));
    placed_ = true;
  }
  // Last, because showing runs showEvent, which centres the window unless placed_ is already set.
  setVisible(shown);
}

// Centring happens at the first showing at most: placed_ then stays true, so a window closed and
// opened again keeps its position.
void TRzTuStpFrm::showEvent(QShowEvent* event) {
  // The page is filled and sized to its texts before it is seen.
  SizeToPage();
  // A window moved by hand before it is shown stays there.
  if (!placed_ && !testAttribute(Qt::WA_Moved)) {
    PlaceCentredOver(this, Forms().Get(TFormId::Form1));
    placed_ = true;
  }
  QWidget::showEvent(event);
}
