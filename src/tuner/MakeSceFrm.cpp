#include "tuner/MakeSceFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "platform/Dialogs.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMaker.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

}  // namespace

TMakeSceForm::TMakeSceForm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), S_(Session) {
  setObjectName("MakeSceForm");
  auto* top = new QHBoxLayout(this);
  auto* form = new QFormLayout();
  auto edit = [&](const char* caption, const char* name, const char* value) {
    auto* e = new QLineEdit(Q(value), this);
    e->setObjectName(name);
    e->setMaximumWidth(80);
    form->addRow(caption, e);
    return e;
  };
  edRstart = edit("Start (mU):", "edRstart", "0");
  edRstop = edit("Stop (mU):", "edRstop", "800");
  edRstep = edit("Step (mU):", "edRstep", "100");
  edStartAngle = edit("Start Angle (dg):", "edStartAngle", "-45");
  edStopAngle = edit("Stop Angle (dg):", "edStopAngle", "45");
  edRot = edit("Rot (dg):", "edRot", "0");
  edDwell = edit("Dwell (ms):", "edDwell", "500");
  rbRect = new QRadioButton("Rect", this);
  rbCirc = new QRadioButton("Circ", this);
  rbCirc->setChecked(true);
  auto* traj = new QHBoxLayout();
  traj->addWidget(rbRect);
  traj->addWidget(rbCirc);
  form->addRow("Trajectory", traj);
  auto check = [&](const char* caption, const char* name, bool on) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setChecked(on);
    form->addRow(c);
    return c;
  };
  cbClockwise = check("Clockwise", "cbClockwise", false);
  cbSegment = check("Segment", "cbSegment", false);
  cbShuttle = check("Shuttle", "cbShuttle", false);
  cbAddMatch = check("Add Match", "cbAddMatch", true);
  cbSkipMatches = check("Skip Matches", "cbSkipMatches", true);
  auto button = [&](const char* caption, auto fn) {
    auto* b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this, fn);
    form->addRow(b);
  };
  button("Create List", [this] { bCreateRhoClick(); });
  button("Clr List", [this] { meIn->clear(); });
  button("Make Sce", [this] { bMakeSceClick(); });
  button("Save Sce", [this] { bSaveSceClick(); });
  button("Clr Sce", [this] { meOut->clear(); });
  button("&Help", [] { Dialogs().ShowHelp(167); });
  for (QWidget* w : {static_cast<QWidget*>(rbRect), static_cast<QWidget*>(rbCirc),
                     static_cast<QWidget*>(cbSegment)})
    connect(static_cast<QAbstractButton*>(w), &QAbstractButton::toggled, this, [this] { EnableStates(); });
  top->addLayout(form);
  auto* memos = new QVBoxLayout();
  lbFile = new QLabel("No file", this);
  memos->addWidget(lbFile);
  meIn = new QPlainTextEdit(this);
  meIn->setObjectName("meIn");
  meOut = new QPlainTextEdit(this);
  meOut->setObjectName("meOut");
  auto* row = new QHBoxLayout();
  row->addWidget(meIn, 1);
  row->addWidget(meOut, 2);
  memos->addLayout(row, 1);
  top->addLayout(memos, 1);
  resize(760, 480);
  EnableStates();
}

void TMakeSceForm::EnableStates() {
  const bool seg = cbSegment->isChecked();
  edStartAngle->setEnabled(seg);
  edStopAngle->setEnabled(seg);
  cbClockwise->setEnabled(rbCirc->isChecked() || seg);
  cbShuttle->setEnabled(rbCirc->isChecked());
}

void TMakeSceForm::showEvent(QShowEvent* e) {
  setWindowTitle(S_.Rz.BiTr().GetActive() ? "Create Scenario (Transformed)"
                                          : "Create Scenario (Not Transformed)");
  QWidget::showEvent(e);
}

TTrajectory TMakeSceForm::ReadInputs() {
  std::string bad;
  auto read = [&](QLineEdit* e, const char* name, double lo, double hi, double def) {
    bool ok = false;
    double v = e->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < lo || v > hi) {
      bad += std::string(" - ") + name + " (" + e->text().toStdString() + ")";
      v = def;
    }
    v = std::round(v);
    e->setText(Q(Num(v)));
    return v;
  };
  TTrajectory t;
  t.StartMu = read(edRstart, "Start", 0, 1000, 0);
  t.StopMu = read(edRstop, "Stop", 0, 1000, 800);
  t.StepMu = read(edRstep, "Step", 10, 1000, 100);
  t.StartDeg = read(edStartAngle, "Start Angle", -360, 360, -45);
  t.StopDeg = read(edStopAngle, "Stop Angle", -360, 360, 45);
  t.RotDeg = read(edRot, "Rot", 0, 359, 0);
  read(edDwell, "Dwell", 0, 2147483647.0, 500);
  t.Circular = rbCirc->isChecked();
  t.Clockwise = cbClockwise->isChecked();
  t.Segment = cbSegment->isChecked();
  t.Shuttle = cbShuttle->isChecked();
  t.AddMatch = cbAddMatch->isChecked();
  if (!bad.empty())
    MessageBoxText("Incorrect inputs: " + bad + ".\r\nChanged to defaults.", "", MsgKind::Error, mbOK);
  return t;
}

void TMakeSceForm::bCreateRhoClick() {
  const TTrajectory t = ReadInputs();
  const double mhz = RvMdl() ? RvMdl()->Model.f_Hz / 1e6 : 2450;
  std::string text = "#\tMHz\tRfl_Re\tRfl_Im\r\n";
  char b[120];
  for (const auto& z : MakeTrajectory(t)) {
    std::snprintf(b, sizeof b, "\t%.3f\t%.4f\t%.4f\r\n", mhz, z.real(), z.imag());
    text += b;
  }
  text += "End\r\n";
  meIn->setPlainText(Q(text));
  lbFile->setText("No file");
}

std::string TMakeSceForm::ListText() const { return meIn->toPlainText().toStdString(); }
std::string TMakeSceForm::SceText() const { return meOut->toPlainText().toStdString(); }
void TMakeSceForm::SetListText(const std::string& Text) { meIn->setPlainText(Q(Text)); }

void TMakeSceForm::bMakeSceClick() {
  // The list: data lines of frequency (MHz), real and imaginary part.
  std::vector<std::complex<double>> rhos;
  double mhz = 0;
  std::istringstream in(ListText());
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    std::istringstream ls(line);
    double f = 0, re = 0, im = 0;
    if (ls >> f >> re >> im) {
      mhz = f;
      rhos.emplace_back(re, im);
    }
  }
  if (lines < 2) {
    MessageBoxText("Less than 2 lines in source file: Nlines=" + std::to_string(lines) +
                       "\r\nConsult Help for correct file structure.\r\n\r\nProcedure aborted.",
                   "", MsgKind::Error, mbOK);
    return;
  }
  if (rhos.empty()) {
    MessageBoxText("No valid data found.\r\nConsult Help for correct file structure.", "",
                   MsgKind::Error, mbOK);
    return;
  }
  TRvMdl* mdl = RvMdl();
  TTunerState& ts = S_.Tuner;
  const auto saved = std::make_tuple(ts.AtTarget, ts.AtToler, ts.AtHyst);
  ts.AtTarget = ts.AtToler = 0;
  ts.AtHyst = 0;
  const TMotPos keep = ts.TargetPos;
  const double mmps = S_.Image.MmPerStepUsed();
  const TSceTuner tune = [&](std::complex<double> g) -> std::array<double, 3> {
    if (!mdl) return {0, 0, 0};
    TTunerModel& m = mdl->Model;
    m.DerivedAt();
    m.TU_FillFreqPars(mhz * 1e6);
    const TBilinTransf& bt = S_.Rz.BiTr();
    const complex g0{g.real(), g.imag()};
    const complex l = bt.GetActive() ? bt.TransformInputToLoad(g0, mhz * 1e6) : g0;
    const std::complex<double> t =
        std::conj(std::complex<double>(l.re, l.im)) * std::polar(1.0, 2 * S_.Image.Theta_rad(3));
    m.TU_AutoTun(complex{t.real(), t.imag()});
    return {ts.TargetPos[0] * mmps, ts.TargetPos[1] * mmps, ts.TargetPos[2] * mmps};
  };
  bool ok = false;
  edDwell->text().toInt(&ok);
  const int32_t dwell = ok ? edDwell->text().toInt() : 500;
  TSceFile f;
  f.Info = "Made " + std::to_string(rhos.size()) + " points";
  f.Pages.push_back(MakeScePage("Page1", rhos, tune, dwell, mhz, cbSkipMatches->isChecked()));
  std::tie(ts.AtTarget, ts.AtToler, ts.AtHyst) = saved;
  ts.TargetPos = keep;
  if (mdl) mdl->Model.DerivedAt();
  meOut->setPlainText(Q(WriteSceText(f)));
}

void TMakeSceForm::bSaveSceClick() {
  if (meOut->toPlainText().isEmpty()) {
    MessageBoxText("No data to save - procedure aborted", "", MsgKind::Error, mbOK);
    return;
  }
  std::string path = FScePath;
  if (!Dialogs().SaveFile("Save scenario file", "Scenario file (*.sce)|*.sce|Any file (*.*)|*.*",
                          "sce", path))
    return;
  const TSceRead r = ReadSceText(SceText());
  std::string err;
  if (r.Invalid || !WriteSceFile(path, r.File, &err)) {
    MessageBoxText(err.empty() ? "Scenario file invalid" : err, "", MsgKind::Error, mbOK);
    return;
  }
  FScePath = path;
}
