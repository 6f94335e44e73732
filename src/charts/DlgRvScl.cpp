/*
 * Edits the spans of one chart, where the kind of its Y axis decides which group of controls
 * applies. SetScale assigns the chart, Fill loads members and fields from it, and UpdateStates
 * enables what fits the kind. OK goes through TakeOk, which reads the fields back into the chart,
 * while Auto and Default let the chart set itself and then close the dialog. ZmenOsX works on the
 * chart it is given without showing the dialog. Repainting is left to the caller, which learns
 * from the return value whether it is needed.
 */
#include "charts/DlgRvScl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "charts/Gdispl.h"
#include "charts/Raster.h"
#include "device/RzWin.h"
#include "platform/QtText.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(90);
  return e;
}

double Parse(const QLineEdit* e, double lo, double hi, double def) {
  int32_t status = 0;
  // The reader takes the upper bound before the lower one, the reverse of this helper. Its status
  // is not looked at, so OK closes the dialog without a message about an entry.
  return ReadRealCheckedStr(FromQ(e->text()), 1, status, hi, lo, def);
}

// Gives three looks: enabled, disabled with its text still readable, and disabled, grey and empty.
// The last one clears the text, so fields must be filled before this runs.
void Look(QLineEdit* e, bool enabled, bool keepText) {
  e->setEnabled(enabled);
  QPalette p = e->palette();
  const bool window = enabled || keepText;
  p.setColor(QPalette::Base, QPalette().color(window ? QPalette::Base : QPalette::Button));
  e->setPalette(p);
  if (!window) e->clear();
}

// Kinds 4 to 9: kind 4 uses the radius, 5 to 7 the zoom buttons, and 8 and 9 neither.
bool IsCircular(TDispInterv kind) {
  const int k = KindNumber(kind);
  return k >= 4 && k <= 9;
}

}  // namespace

TDlgRvScale::TDlgRvScale(TRzWin& Rz, QWidget* parent) : QDialog(parent), Rz_(Rz) {
  setObjectName("DlgRvScale");
  setWindowTitle("Chart Scaling");
  auto* top = new QGridLayout(this);

  auto* gx = new QGroupBox("&X-AXIS", this);
  auto* xl = new QGridLayout(gx);
  edXmin = Edit(gx, "edXmin");
  edXmax = Edit(gx, "edXmax");
  edPoints = Edit(gx, "edPoints");
  cbAutoX = new QCheckBox("Automatic", gx);
  cbAutoX->setObjectName("cbAutoX");
  xl->addWidget(new QLabel("Xmin", gx), 0, 0);
  xl->addWidget(edXmin, 0, 1);
  xl->addWidget(new QLabel("Xmax", gx), 1, 0);
  xl->addWidget(edXmax, 1, 1);
  xl->addWidget(new QLabel("Points", gx), 2, 0);
  xl->addWidget(edPoints, 2, 1);
  xl->addWidget(cbAutoX, 3, 0, 1, 2);
  top->addWidget(gx, 0, 0);

  auto* gy = new QGroupBox("&Y-AXIS", this);
  auto* yl = new QGridLayout(gy);
  edYmin = Edit(gy, "edYmin");
  edYmax = Edit(gy, "edYmax");
  cbCeleY = new QCheckBox("Integral", gy);
  cbCeleY->setObjectName("cbCeleY");
  cbCeleY->setToolTip("Span = 0 to Points-1");
  yl->addWidget(new QLabel("Ymin", gy), 0, 0);
  yl->addWidget(edYmin, 0, 1);
  yl->addWidget(new QLabel("Ymax", gy), 1, 0);
  yl->addWidget(edYmax, 1, 1);
  yl->addWidget(cbCeleY, 2, 0, 1, 2);
  top->addWidget(gy, 0, 1);

  rgSmithR = new QGroupBox("SMITH  R", this);
  rgSmithR->setObjectName("rgSmithR");
  auto* sl = new QVBoxLayout(rgSmithR);
  // The ids 0 to 4 are the zoom values themselves, so checkedId() can be stored in SmithZoom
  // directly.
  smithItems = new QButtonGroup(this);
  const char* items[] = {" 1", " 0.5", " 0.3", " 0.1", " 0.05"};
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(items[i], rgSmithR);
    smithItems->addButton(r, i);
    sl->addWidget(r);
  }
  top->addWidget(rgSmithR, 1, 0);
  gbPolar = new QGroupBox("POLAR  R", this);
  auto* pl = new QVBoxLayout(gbPolar);
  edPolarR = Edit(gbPolar, "edPolarR");
  pl->addWidget(edPolarR);
  pl->addStretch();
  top->addWidget(gbPolar, 1, 1);

  auto* buttons = new QVBoxLayout();
  auto button = [&](const char* caption, const char* hint) {
    auto* b = new QPushButton(caption, this);
    if (*hint) b->setToolTip(hint);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* ok = button("&OK", "Accept settings in dialog box");
  ok->setDefault(true);
  QPushButton* cancel = button("Cancel", "");
  QPushButton* autoB = button("&Auto", "Autoscale display to accomodate all measured traces");
  QPushButton* dflt = button("&Default", "Set span of display to default values");
  QPushButton* back = button("&Back", "Go back to last manually entered settings");
  QPushButton* help = button("&Help", "");
  buttons->addStretch();
  top->addLayout(buttons, 0, 2, 2, 1);

  connect(ok, &QPushButton::clicked, this, [this] {
    TakeOk();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A result other than 1 closes the dialog as rejected, so SetScale returns false and the window
  // does not repaint.
  connect(autoB, &QPushButton::clicked, this, [this] { done(AutoClick() == 1 ? Accepted : Rejected); });
  connect(dflt, &QPushButton::clicked, this, [this] { done(DefaultClick() == 1 ? Accepted : Rejected); });
  connect(back, &QPushButton::clicked, this, [this] { Back(); });
  connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(54, false); });
  connect(cbAutoX, &QCheckBox::clicked, this, [this] { UpdateStates(); });
  connect(cbCeleY, &QCheckBox::clicked, this, [this] { UpdateStates(); });
  // finished follows OK, Cancel, Auto and Default alike, so the Integral box is stored however the
  // dialog closes.
  connect(this, &QDialog::finished, this, [this] { Finish(); });
}

int TDlgRvScale::PointsPerSweep() const { return Rz_.LastSwp().Nwanted(); }

// Returns false for circular charts, which have no X span to follow. True means a rectangular
// chart, even when AutoX is off and nothing was changed here.
bool TDlgRvScale::ZmenOsX(TDispl& D) {
  if (IsCircular(D.AkeY)) return false;
  Npts = PointsPerSweep();
  if (D.AutoX) {
    TOsData& x = D.Grf->Ox.Stp.Data;
    x.MinAsk = 0;
    // 201 points give the span 0 to 200. With one point or none the upper end is 1, so the span
    // does not shrink to zero.
    x.MaxAsk = Npts > 1 ? Npts - 1 : 1;
    x.UseDflt = false;
  }
  return true;
}

// Members that do not apply to the chart's kind keep their earlier values. The texts go in before
// UpdateStates, which empties the fields that do not apply.
void TDlgRvScale::Fill() {
  TDispl& d = *SenderDispl;
  const int k = KindNumber(d.AkeY);
  Kruhovy = IsCircular(d.AkeY);
  Pravouhly = !Kruhovy;
  Polar = k == 4;
  Smith = Kruhovy && !Polar;
  Npts = PointsPerSweep();
  cbAutoX->setChecked(d.AutoX);
  const TOsData& x = d.Grf->Ox.Stp.Data;
  const TOsData& y = d.Grf->Oy.Stp.Data;
  if (Pravouhly) {
    Xmin = x.MinAsk;
    Xmax = x.MaxAsk;
    Ymin = y.MinAsk;
    Ymax = y.MaxAsk;
  }
  if (Polar) PolarR = y.MaxAsk;
  // Kinds 8 and 9 are circular too but do not read the zoom. The clamp keeps it on one of the five
  // buttons.
  if (k >= 5 && k <= 7) SmithZoom = ClampInt(0, d.Grf->iZoom, 4);
  cbCeleY->setChecked(y.Bcele);
  edXmin->setText(ToQ(RealToStr3(Xmin)));
  edXmax->setText(ToQ(RealToStr3(Xmax)));
  edYmin->setText(ToQ(RealToStr3(Ymin)));
  edYmax->setText(ToQ(RealToStr3(Ymax)));
  edPolarR->setText(ToQ(RealToStr3(PolarR)));
  edPoints->setText(QString::number(Npts));
  UpdateStates();
  if (Pravouhly) edYmax->setFocus();
  else if (Polar) edPolarR->setFocus();
  else rgSmithR->setFocus();
}

void TDlgRvScale::UpdateStates() {
  const int k = SenderDispl ? KindNumber(SenderDispl->AkeY) : 0;
  // A single point gives no span to follow, so Automatic needs at least two.
  cbAutoX->setEnabled(Pravouhly && Npts > 1);
  const bool xOn = Pravouhly && !cbAutoX->isChecked();
  // In automatic mode a rectangular chart still shows its X limits, but they cannot be edited.
  Look(edXmin, xOn, Pravouhly);
  Look(edXmax, xOn, Pravouhly);
  Look(edPoints, false, true);
  Look(edYmin, Pravouhly, false);
  Look(edYmax, Pravouhly, false);
  cbCeleY->setEnabled(Pravouhly);
  Look(edPolarR, Polar, false);
  const bool smithOn = k >= 5 && k <= 7;
  rgSmithR->setEnabled(smithOn);
  // An exclusive group refuses to uncheck its checked button. Exclusiveness is lifted for the loop
  // so that all can be cleared when the kind has no zoom.
  smithItems->setExclusive(false);
  for (QAbstractButton* b : smithItems->buttons()) b->setChecked(smithOn && smithItems->id(b) == SmithZoom);
  smithItems->setExclusive(true);
}

// Reads fields into members first, then writes members to the chart, touching only what its kind
// uses.
void TDlgRvScale::TakeOk() {
  TDispl& d = *SenderDispl;
  const int k = KindNumber(d.AkeY);
  if (Pravouhly) {
    d.AutoX = cbAutoX->isChecked();
    if (d.AutoX) {
      Xmin = 0;
      Xmax = Npts - 1;
      // One point gives 0 to 0, which is widened to 0 to 1.
      if (Xmax <= Xmin) Xmax = Xmin + 1;
    } else {
      Xmin = Parse(edXmin, -1e38, 1e38, 0);
      Xmax = Parse(edXmax, -1e38, 1e38, 100);
    }
    Ymin = Parse(edYmin, -1e38, 1e38, 1);
    Ymax = Parse(edYmax, -1e38, 1e38, 10);
    // Limits typed the wrong way round are exchanged: 100 and 0 become 0 and 100.
    if (Xmin > Xmax) std::swap(Xmin, Xmax);
    if (Ymin > Ymax) std::swap(Ymin, Ymax);
  }
  if (Polar) PolarR = Parse(edPolarR, 0.000001, 1000000, 1);
  else if (Kruhovy && smithItems->checkedId() >= 0) SmithZoom = smithItems->checkedId();
  TOsData& x = d.Grf->Ox.Stp.Data;
  TOsData& y = d.Grf->Oy.Stp.Data;
  if (Pravouhly) {
    x.MinAsk = Xmin;
    x.MaxAsk = Xmax;
    y.MinAsk = Ymin;
    y.MaxAsk = Ymax;
    // LastMin and LastMax are what Back brings up again, so they take the manually entered values
    // here.
    y.LastMin = Ymin;
    y.LastMax = Ymax;
  } else if (Polar) {
    y.MaxAsk = PolarR;
    y.LastMax = PolarR;
  } else if (k >= 5 && k <= 7) {
    d.Grf->iZoom = SmithZoom;
  }
  x.UseDflt = false;
  y.UseDflt = false;
}

// Changes members and fields but not the chart; the limits take effect with OK. X limits are not
// part of it.
void TDlgRvScale::Back() {
  const TOsData& y = SenderDispl->Grf->Oy.Stp.Data;
  if (Polar) {
    PolarR = y.LastMax;
    edPolarR->setText(ToQ(RealToStr3(PolarR)));
  } else {
    Ymin = y.LastMin;
    Ymax = y.LastMax;
    edYmin->setText(ToQ(RealToStr3(Ymin)));
    edYmax->setText(ToQ(RealToStr3(Ymax)));
  }
}

// The chart changes itself at once, and text typed into the fields is not read.
int TDlgRvScale::AutoClick() { return SenderDispl->Autoscale(); }
int TDlgRvScale::DefaultClick() { return SenderDispl->DefaultY(); }

void TDlgRvScale::Finish() {
  if (SenderDispl) SenderDispl->Grf->Oy.Stp.Data.Bcele = cbCeleY->isChecked();
}

bool TDlgRvScale::SetScale(TDispl& D) {
  AssignSenderDispl(&D);
  Fill();
  return exec() == Accepted;
}
