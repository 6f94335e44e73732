/*
 * Draws a polar chart of reflection coefficients on which a point is picked by mouse or typed as
 * magnitude and angle, with area borders from the tuner model laid over it. Both ways of picking
 * end in TakePoint, which stores MouseRho_, rewrites the edits and hands the point to the
 * simulation when that follows the chart. PutWmark fills Area_ and sets AreaShown_, which the
 * plot's painting and ExportArea both check before they use the borders. The model window is
 * looked up anew on each use and may be absent, in which case there are no borders and the
 * frequency reads zero.
 */
#include "tuner/RoChart.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "platform/WindowPlacement.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMaker.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Both name tables are indexed by radio button id, and PutWmark casts the same ids to TAreaTyp and
// TRarPlane. The order here, the order of the button captions and the enum values therefore have
// to change together.
const char* const kAreaNames[] = {"None", "Realizable", "Matchable"};
const char* const kPlaneNames[] = {"Output", "Stub 3", "Stub 1", "Cal", "Transform"};
}  // namespace

// Tries Area_000.txt to Area_099.txt and returns the first name not in use, or an empty string
// when all 100 are taken. Folder is joined as it is, so it must end with a separator. Last keeps
// the latest name tried, which gives the caller something to show on failure. An error during the
// existence check counts as a free name.
std::string FirstFreeAreaFile(const std::string& Folder, std::string* Last) {
  char name[32];
  for (int n = 0; n < 100; ++n) {
    std::snprintf(name, sizeof name, "Area_%03d.txt", n);
    const std::string p = Folder + name;
    if (Last) *Last = p;
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

// The chart itself: grid, areas, marker, mouse pick.
class TRhoPlot : public QWidget {
 public:
  // The minimum side of 121 gives Dlzka() = 59, so the division by it in FromPx stays far from
  // zero.
  explicit TRhoPlot(TRhoChart& C) : QWidget(&C), C_(C) { setMinimumSize(121, 121); }
  // Chart units to pixels, with the imaginary axis pointing up while pixel y grows downwards. With
  // Side() 301 and Radius() 1, the centre is 150 and the scale 149, so 1+0i lands at (299, 150)
  // and 0+1i at (150, 1). At Radius() 0.5 it is 0.5+0i that lands at (299, 150).
  QPointF ToPx(double re, double im) const {
    const double st = Stred(), k = Dlzka() / C_.Radius();
    return {st + re * k, st - im * k};
  }
  // Exact inverse of ToPx; the two must stay so, or the marker would not appear under the cursor.
  complex FromPx(QPointF p) const {
    const double st = Stred(), k = C_.Radius() / Dlzka();
    return {(p.x() - st) * k, (st - p.y()) * k};
  }

 protected:
  // The plot is the square at the top left of the panel.
  int Side() const { return std::min(width(), height()); }
  double Stred() const { return (2 + Side() - 3) / 2.0; }
  double Dlzka() const { return Side() - 3 - Stred() + 1; }
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(QRect(0, 0, Side(), Side()), Qt::white);
    const double r = C_.Radius();
    const QColor grey(0xBC, 0xBC, 0xBC);
    // Five evenly spaced circles whose values scale with the zoom: at Radius() 0.5 they stand for
    // 0.1 to 0.5. The outermost is black.
    for (int k = 1; k <= 5; ++k) {
      g.setPen(k == 5 ? Qt::black : grey);
      const QPointF a = ToPx(-r * k / 5, r * k / 5), b = ToPx(r * k / 5, -r * k / 5);
      g.drawEllipse(QRectF(a, b));
    }
    g.setPen(grey);
    // Diagonals end at r/√2 on each axis, about 0.707 for r = 1, so that they stop on the outer
    // circle.
    const double d = r / std::sqrt(2.0);
    g.drawLine(ToPx(-r, 0), ToPx(r, 0));
    g.drawLine(ToPx(0, -r), ToPx(0, r));
    g.drawLine(ToPx(-d, -d), ToPx(d, d));
    g.drawLine(ToPx(-d, d), ToPx(d, -d));
    if (C_.AreaShown_) {
      // Blue belongs to Area_[0] and the Pair12 label, magenta to Area_[1] and Pair23. The
      // coloured labels are the only legend, so keep both in the same order.
      const QColor col[2] = {Qt::blue, Qt::magenta};
      for (int p = 0; p < 2; ++p) {
        QPolygonF poly;
        // Area_ holds integers in units of 1/30000, so 15000 is 0.5. The zoom is applied in ToPx,
        // which lets one set of points serve every radius.
        for (const QPoint& q : C_.Area_[p]) poly << ToPx(q.x() / 30000.0, q.y() / 30000.0);
        g.setPen(QPen(col[p], 2));
        g.drawPolyline(poly);
      }
      const TRhoChart::TAreaLabels t = C_.AreaLabels();
      const QFont font = g.font();
      QFont bold = font;
      bold.setBold(true);
      g.setFont(bold);
      const int lh = g.fontMetrics().height();
      const QRect box(4, 2, Side() - 8, Side() - 4);
      g.setPen(Qt::blue);
      g.drawText(box, Qt::AlignLeft | Qt::AlignTop, ToQ(t.Pair12));
      g.setPen(Qt::magenta);
      g.drawText(box.adjusted(0, lh, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQ(t.Pair23));
      g.setFont(font);
      g.setPen(Qt::black);
      g.drawText(box, Qt::AlignRight | Qt::AlignTop, ToQ(t.MaxInsert));
      g.drawText(box, Qt::AlignLeft | Qt::AlignBottom, ToQ(t.Tuner));
      g.drawText(box, Qt::AlignRight | Qt::AlignBottom, ToQ(t.Freq));
    }
    // The marker inverts what lies under it, so that it shows on the grid,
    // the borders and the white alike.
    const QPointF m = ToPx(C_.MouseRho_.re, C_.MouseRho_.im);
    const double b = C_.BodSize;
    // This mode combines the inverted source with what is already there, so the pen must be black:
    // its inverse is all ones and flips every bit, whereas white would leave the chart unchanged.
    g.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(std::round(m.x()) - b, std::round(m.y()) - b, 2 * b, 2 * b));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    Active_ = true;
    C_.TakePoint(FromPx(e->position()));
  }
  // Qt keeps sending moves to the pressed widget when the cursor leaves it, so a drag can yield
  // points beyond the outer circle.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (Active_) C_.TakePoint(FromPx(e->position()));
  }
  void mouseReleaseEvent(QMouseEvent*) override { Active_ = false; }

 private:
  TRhoChart& C_;
  bool Active_ = false;
};

TRhoChart::TRhoChart(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool), S_(Session) {
  setObjectName("RhoChart");
  setWindowTitle("Load Reflection Coefficient");
  Plot = new TRhoPlot(*this);
  // The controls to the right of the chart: the three groups, then the
  // point's edits and the buttons.
  Side = new QWidget(this);
  auto* lay = new QHBoxLayout(Side);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* groups = new QVBoxLayout();
  // Builds one titled group whose buttons get ids 0, 1, 2... in caption order. Radius(),
  // AreaKind() and Plane() read those ids back.
  auto group = [&](const char* title, const char* hint, std::initializer_list<const char*> items,
                   int checked) {
    auto* box = new QGroupBox(title, Side);
    box->setToolTip(hint);
    auto* v = new QVBoxLayout(box);
    v->setSpacing(1);
    auto* bg = new QButtonGroup(this);
    int id = 0;
    for (const char* it : items) {
      auto* rb = new QRadioButton(it, box);
      v->addWidget(rb);
      bg->addButton(rb, id);
      if (id++ == checked) rb->setChecked(true);
    }
    groups->addWidget(box);
    return std::make_pair(bg, box);
  };
  rgSmithR = group("Polar Radius", "Zoom chart", {" 1", " 0.5", " 0.25"}, 0).first;
  rgWmark = group("Show Area", "Draw areas covered when inserting stubs",
                  {"None", "Realizable", "Matchable"}, 0).first;
  std::tie(rgRef, RefBox) = group("Refer Area to", "Define plane to which Areas are referred",
                                  {"Output", "Stub 3", "Stub 1", "Cal", "Transform"}, 0);
  groups->addStretch(1);
  lay->addLayout(groups);
  auto* right = new QVBoxLayout();
  auto* form = new QFormLayout();
  edMag = new QLineEdit("0.000", Side);
  edDeg = new QLineEdit("0.0", Side);
  for (QLineEdit* e : {edMag, edDeg}) e->setMaximumWidth(64);
  pVswr = new QLabel("1.00", Side);
  pVswr->setFrameShape(QFrame::Panel);
  pVswr->setFrameShadow(QFrame::Sunken);
  form->addRow("Mag", edMag);
  form->addRow("Deg", edDeg);
  form->addRow("VSWR", pVswr);
  right->addLayout(form);
  bGo = new QPushButton("Apply", Side);
  bExport = new QPushButton("E", Side);
  bExport->setToolTip("Export Area borders to text file");
  bHills = new QPushButton("H", Side);
  bHills->setObjectName("bHills");
  bHills->setToolTip("Export Hills to text file");
  right->addWidget(bGo);
  right->addWidget(bExport);
  right->addWidget(bHills);
  right->addStretch(1);
  lay->addLayout(right);
  connect(bGo, &QPushButton::clicked, this, [this] { bGoClick(); });
  connect(edMag, &QLineEdit::returnPressed, this, [this] { bGoClick(); });
  connect(edDeg, &QLineEdit::returnPressed, this, [this] { bGoClick(); });
  connect(bExport, &QPushButton::clicked, this, [this] { ExportArea(); });
  connect(bHills, &QPushButton::clicked, this, [this] { bHillsClick(); });
  // Zooming only repaints, since the stored points do not depend on the radius. The other two
  // groups change what the model has to compute and so go through PutWmark.
  connect(rgSmithR, &QButtonGroup::idClicked, this, [this] { Plot->update(); });
  connect(rgWmark, &QButtonGroup::idClicked, this, [this] { EnableStates(); PutWmark(); });
  connect(rgRef, &QButtonGroup::idClicked, this, [this] { PutWmark(); });
  connect(&S_.Events, &TUnitEvents::WatermarkChanged, this, [this] { PutWmark(); });
  bHills->hide();
  resize(420, 300);
  EnableStates();
  // Comes last because ReadStp starts from the window's current size and resizes it, so the
  // default size has to be set before.
  if (IMainWindow* m = MainWindow(); m && m->AutoSetup()) ReadStp(*m->AutoSetup());
}

// The width asked for is ignored: height decides, and width follows from the square chart plus the
// controls. A client height of 300 becomes 301 if the controls need no more. The layout is
// activated first so that the size hint and the position of RefBox are current.
QSize TRhoChart::FittedSize(QSize Client) const {
  Side->layout()->activate();
  const QSize side = Side->sizeHint();
  // At least down to "Refer Area to", and odd, so that the chart has a
  // centre pixel.
  int h = std::max(Client.height(), RefBox->geometry().bottom() + 1 + 2);
  h = std::max(h, side.height());
  if (h % 2 == 0) ++h;
  const int right = h + kGap + side.width();
  return {right + 2, h};
}

void TRhoChart::LayOut() {
  const QSize want = FittedSize(size());
  Plot->setGeometry(0, 0, want.height(), want.height());
  Side->setGeometry(want.height() + kGap, 0, want.width() - 2 - want.height() - kGap, want.height());
  bHills->hide();
  // The resize leads back here through resizeEvent; the comparison ends that loop once the size
  // fits.
  if (size() != want) resize(want);
}

void TRhoChart::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayOut();
}

void TRhoChart::showEvent(QShowEvent* e) {
  LayOut();
  // Centres the window on its first showing only, and not if it was moved or ReadStp restored a
  // position.
  if (!placed_ && !testAttribute(Qt::WA_Moved)) PlaceCentredOver(this, Forms().Get(TFormId::Form1));
  placed_ = true;
  // The model may have changed while the window was hidden, so the borders are computed again and
  // the point is handed to the simulation again.
  PutWmark();
  TakePoint(MouseRho_);
  QWidget::showEvent(e);
}

TRhoChart::TAreaLabels TRhoChart::AreaLabels() const {
  TAreaLabels t;
  TRvMdl* mdl = RvMdl();
  char b[80];
  std::snprintf(b, sizeof b, "%0.2f mm", mdl ? mdl->Model.UserMax_mm : 0.0);
  t.MaxInsert = b;
  t.Tuner = TunerIdentityText(S_.Image);
  t.Freq = FreqToTextUnit(FreqIn10Hz(), true);
  return t;
}

int64_t TRhoChart::FreqIn10Hz() const {
  TRvMdl* mdl = RvMdl();
  const double hz = mdl ? mdl->Model.f_Hz : 0.0;
  // Tens of hertz, so 2.45e9 Hz gives 245000000. The clamp keeps the rounded value within int64_t.
  return static_cast<int64_t>(std::llround(std::clamp(hz / 10.0, -9e15, 9e15)));
}

double TRhoChart::Radius() const {
  const int id = rgSmithR->checkedId();
  return id == 1 ? 0.5 : id == 2 ? 0.25 : 1.0;
}
// checkedId() is -1 when nothing is checked; raising it to 0 keeps it a valid index into the name
// tables.
int TRhoChart::AreaKind() const { return std::max(0, rgWmark->checkedId()); }
int TRhoChart::Plane() const { return std::max(0, rgRef->checkedId()); }
// Checking a button from code does not emit idClicked, so the follow-up steps are called here. An
// unknown Kind leaves the selection as it was.
void TRhoChart::SetAreaKind(int Kind) {
  if (auto* b = rgWmark->button(Kind)) b->setChecked(true);
  EnableStates();
  PutWmark();
}

void TRhoChart::EnableStates() {
  const bool on = AreaKind() != 0;
  for (auto* b : rgRef->buttons()) b->setEnabled(on);
  bExport->setEnabled(on);
}

void TRhoChart::ShowChart() {
  show();
  raise();
  PutWmark();
}

void TRhoChart::PutWmark() {
  // Cleared first, so that with "None" or without a model the old contents of Area_ are neither
  // drawn nor exported.
  AreaShown_ = false;
  TRvMdl* mdl = RvMdl();
  if (AreaKind() != 0 && mdl) {
    mdl->Model.GetRhoArea(mdl->Model.f_Hz, static_cast<TAreaTyp>(AreaKind()),
                          static_cast<TRarPlane>(Plane()), Area_);
    AreaShown_ = true;
  }
  Plot->update();
}

// Common end of mouse picks, Apply and showing the window. For 0.3+0.4i the edits show 0.500 and
// 53.1. The angle comes from atan2, so a typed 270 comes back as -90.0.
void TRhoChart::TakePoint(const complex& Rho) {
  MouseRho_ = Rho;
  const double mag = std::hypot(Rho.re, Rho.im);
  const double deg = std::atan2(Rho.im, Rho.re) * 180.0 / kPi;
  char b[40];
  std::snprintf(b, sizeof b, "%5.3f", mag);
  edMag->setText(QString(b).trimmed());
  std::snprintf(b, sizeof b, "%6.1f", deg);
  edDeg->setText(QString(b).trimmed());
  std::snprintf(b, sizeof b, "%6.2f", MagToVswr(mag));
  pVswr->setText(QString(b).trimmed());
  if (TRvMdl* mdl = RvMdl(); mdl && mdl->Sim.UseChart) mdl->Sim.SimulRo = Rho;
  Plot->update();
}

// Order matters: the edits are read into MouseRho_ first, because TakePoint overwrites their text
// from that point. Applying without typing therefore rounds a mouse pick to the digits displayed.
void TRhoChart::bGoClick() {
  bHillsClick();
  TakePoint(MouseRho_);
}

// Turns the typed magnitude and angle into MouseRho_ without redrawing or informing the
// simulation; bGoClick does that afterwards. A decimal comma is accepted. 0.5 at 90 degrees gives
// 0+0.5i.
void TRhoChart::bHillsClick() {
  bool ok1 = false, ok2 = false;
  double mag = edMag->text().trimmed().replace(',', '.').toDouble(&ok1);
  double deg = edDeg->text().trimmed().replace(',', '.').toDouble(&ok2);
  if (!ok1 || !std::isfinite(mag)) mag = std::hypot(MouseRho_.re, MouseRho_.im);
  if (!ok2 || !std::isfinite(deg)) deg = std::atan2(MouseRho_.im, MouseRho_.re) * 180.0 / kPi;
  MouseRho_ = {mag * std::cos(deg * kPi / 180.0), mag * std::sin(deg * kPi / 180.0)};
}

// Returns the path written, or an empty string when no area is shown, the user declines, no name
// is free or the write fails. Ask false skips only the question; the result messages still appear.
// A given Folder takes precedence over the user folder.
std::string TRhoChart::ExportArea(bool Ask, std::string Folder) {
  if (!AreaShown_) return {};
  if (Ask && MessageBoxText("Export Area to Area_nnn.txt in User Folder?", "",
                            MsgKind::Confirmation, mbYesNo) != mrYes)
    return {};
  IMainWindow* m = MainWindow();
  const std::string folder = !Folder.empty() ? Folder : m ? m->UserFolder() : std::string();
  std::string last;
  const std::string path = FirstFreeAreaFile(folder, &last);
  if (path.empty()) {
    MessageBoxText("File write error\r\n" + last, "", MsgKind::Error, mbOK);
    return {};
  }
  const int32_t max = S_.Image.MaxStepsUsed();
  // One 24th of the largest step count, rounded: 2400 gives 100, and 10 gives 0.
  const int32_t steps = std::clamp<int32_t>(static_cast<int32_t>(std::lround(max / 24.0)), 0, max);
  std::string text;
  char b[200];
  text = std::string("Area=") + kAreaNames[AreaKind()] + " Referred to=" + kPlaneNames[Plane()] +
         " Freq=" + FreqToTextUnit(FreqIn10Hz(), false) + S_.Rz.GetSaveTxtInfo() + "\r\n\r\n";
  std::snprintf(b, sizeof b, "Stub: MaxSteps=%d MmPerStep=%1.3f Nquant=%d  Steps:\t%d\t%1.3f\tmm",
                max, S_.Image.MmPerStepUsed(), 25, steps, steps * S_.Image.MmPerStepUsed());
  text += std::string(b) + "\r\nNo\tA12.re\tA12.im\tA23.re\tA23.im\r\n";
  // Each row pairs the points of equal index from both borders, scaled by 30000 as in the plot.
  // The loop relies on each border having at least 100 points.
  for (int i = 0; i < 100; ++i) {
    std::snprintf(b, sizeof b, "%d\t%7.4f\t%7.4f\t%7.4f\t%7.4f\r\n", i, Area_[0][i].x() / 30000.0,
                  Area_[0][i].y() / 30000.0, Area_[1][i].x() / 30000.0, Area_[1][i].y() / 30000.0);
    text += b;
  }
  if (!WriteFileAtomically(path, text)) {
    MessageBoxText("File write error\r\n" + path, "", MsgKind::Error, mbOK);
    return {};
  }
  ShowMessage("Saved to\r\n" + path);
  return path;
}

void TRhoChart::closeEvent(QCloseEvent* e) {
  // Closing sets the model window's DUT type to 0 and then applies it, in that order, so that the
  // apply acts on the new type.
  if (TRvMdl* mdl = RvMdl()) {
    mdl->SetDutType(0);
    mdl->bApplyClick();
  }
  QWidget::closeEvent(e);
}

namespace {

// Shared by WriteStp and ReadStp so that key names and ranges cannot drift apart. The upper limits
// stay 50 pixels below the screen size, 1030 for a height of 1080, and max() keeps them from going
// negative.
template <class Keys>
void RhoChartKeys(Keys& k, int& Width, int& Height, int& Top, int& Left) {
  const QRect scr = PrimaryScreenRect();
  const int hi = std::max(0, scr.height() - 50), wi = std::max(0, scr.width() - 50);
  k.Int("Width", Width, 0, wi);
  k.Int("Height", Height, 0, hi);
  k.Int("Top", Top, 0, hi);
  k.Int("Left", Left, 0, wi);
}

}  // namespace

void TRhoChart::WriteStp(IniFile& Ini) {
  int w = width(), h = height(), t = y(), l = x();
  TIniKeyWriter k(Ini, "RhoChart");
  RhoChartKeys(k, w, h, t, l);
}

void TRhoChart::ReadStp(IniFile& Ini) {
  int w = width(), h = height(), t = y(), l = x();
  TIniKeyReader k(Ini, "RhoChart");
  RhoChartKeys(k, w, h, t, l);
  resize(w, h);
  // Only a stored position counts as placed; with a size alone, showEvent still centres the
  // window.
  if (Ini.ValueExists("RhoChart", "Top") || Ini.ValueExists("RhoChart", "Left")) {
    PlaceSaved(this, QPoint(l, t));
    placed_ = true;
  }
}
