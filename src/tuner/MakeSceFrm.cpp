/*
 * Runs the window that turns trajectory settings into a list of reflection points, and such a list
 * into a tuner scenario. The path goes from the input fields through a computed trajectory to the
 * text of the left memo, and from there through parsed blocks and one autotune per point to the
 * lines of the right memo. Both memos can also be edited, saved and copied, so the second step
 * works from the text alone. The file label is shared state: while it reads "No file", the list
 * counts as made from the inputs. Making a scenario borrows the session's tuner settings and puts
 * them back afterwards.
 */
#include "tuner/MakeSceFrm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "platform/WindowPlacement.h"
#include "shared/TextFormat.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMaker.h"

namespace {

constexpr char kSection[] = "MakeSce";
constexpr char kNoFile[] = "No file";
// No reflection list comes near this size.
constexpr std::uintmax_t kMaxListBytes = 64u << 20;

QString Q(const std::string& s) { return ToQ(s); }

std::string Num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Memo text as the lines of a file: CR LF after every line.
std::string WithCrLf(const QString& Text) {
  std::string out;
  const std::string t = FromQ(Text);
  out.reserve(t.size() + t.size() / 16);
  std::istringstream in(t);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\r\n";
  }
  return out;
}

// A line end at the very end adds no empty line, and empty text gives no lines. The scenario can
// thus go through the memo and back with each "Add Sce" without gaining blank lines.
std::vector<std::string> MemoLines(const QString& Text) {
  std::vector<std::string> out;
  std::istringstream in(FromQ(Text));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string FileNameOf(const std::string& Path) {
  return std::filesystem::path(Path).filename().string();
}

// The list's errors go to a box with OK and Abort.
class TListBoxes : public IRhoListHost {
 public:
  bool GoOn(const std::string& Message) override {
    // Only Abort gives false.
    return MessageBoxText(Message, "", MsgKind::Error, mbOK | mbAbort) != mrAbort;
  }
};

}  // namespace

TMakeSceForm::TMakeSceForm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), S_(Session) {
  setObjectName("MakeSceForm");
  auto* top = new QHBoxLayout(this);
  auto* panel = new QWidget(this);
  auto* side = new QVBoxLayout(panel);
  side->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout();
  // The object name is also the key under which MakeSceKeys stores the field, so changing a name
  // loses the value users have saved.
  auto edit = [&](const char* caption, const char* name, const char* value) {
    auto* e = new QLineEdit(Q(value), panel);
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
  rbRect = new QRadioButton("Rect", panel);
  rbCirc = new QRadioButton("Circ", panel);
  rbCirc->setChecked(true);
  auto* traj = new QHBoxLayout();
  traj->addWidget(rbRect);
  traj->addWidget(rbCirc);
  form->addRow("Trajectory", traj);
  side->addLayout(form);
  auto* checks = new QGridLayout();
  int n = 0;
  auto check = [&](const char* caption, const char* name, bool on) {
    auto* c = new QCheckBox(caption, panel);
    c->setObjectName(name);
    c->setChecked(on);
    // Two boxes to a row: the third, with n = 2, goes to row 1, column 0.
    checks->addWidget(c, n / 2, n % 2);
    ++n;
    return c;
  };
  cbClockwise = check("Clockwise", "cbClockwise", false);
  cbSegment = check("Segment", "cbSegment", false);
  cbShuttle = check("Shuttle", "cbShuttle", false);
  cbAddMatch = check("Add Match", "cbAddMatch", true);
  cbSkipMatches = check("Skip Matches", "cbSkipMatches", true);
  side->addLayout(checks);
  auto* buttons = new QGridLayout();
  int b = 0;
  auto button = [&](const char* caption, const char* name, auto fn) {
    auto* pb = new QPushButton(caption, panel);
    pb->setObjectName(name);
    connect(pb, &QPushButton::clicked, this, fn);
    // Fills a column of six before starting the next, so the order of the calls below is the
    // layout. The seventh button, "Make Sce", has b = 6 and lands at row 0, column 1.
    buttons->addWidget(pb, b % 6, b / 6);
    ++b;
  };
  // The list's buttons in the left column, the scenario's in the right.
  button("Create List", "bCreateRho", [this] { bCreateRhoClick(); });
  button("Load List", "bLoad", [this] { bLoadClick(); });
  button("Save List", "bSaveIn", [this] { bSaveInClick(); });
  button("List to Clipb", "bInpToClipb", [this] { bInpToClipbClick(); });
  button("Clr List", "bClrIn", [this] { meIn->clear(); });
  button("Clr All", "bClrAll", [this] { bClrAllClick(); });
  button("Make Sce", "bMakeSce", [this] { bMakeSceClick(false); });
  button("Add Sce", "bAddSce", [this] { bMakeSceClick(true); });
  button("Save Sce", "bSaveSce", [this] { bSaveSceClick(); });
  button("Sce to Clipb", "bSceToClip", [this] { bSceToClipClick(); });
  button("Clr Sce", "bClrSce", [this] { meOut->clear(); });
  button("&Help", "bHelp", [] { Dialogs().ShowHelp(167); });
  side->addLayout(buttons);
  side->addStretch(1);
  // Connected only now that the boxes exist, because EnableStates reads and sets several of them.
  // The earlier setChecked on rbCirc therefore triggers nothing.
  for (QAbstractButton* w : {static_cast<QAbstractButton*>(rbRect), static_cast<QAbstractButton*>(rbCirc),
                             static_cast<QAbstractButton*>(cbSegment)})
    connect(w, &QAbstractButton::toggled, this, [this] { EnableStates(); });
  top->addWidget(panel);
  auto* memos = new QVBoxLayout();
  lbFile = new QLabel(kNoFile, this);
  lbFile->setObjectName("lbFile");
  lbFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  memos->addWidget(lbFile);
  // The list on the left, the scenario filling the rest, a splitter between.
  Splitter = new QSplitter(Qt::Horizontal, this);
  meIn = new QPlainTextEdit(Splitter);
  meIn->setObjectName("meIn");
  meIn->setLineWrapMode(QPlainTextEdit::NoWrap);
  meOut = new QPlainTextEdit(Splitter);
  meOut->setObjectName("meOut");
  meOut->setLineWrapMode(QPlainTextEdit::NoWrap);
  for (QPlainTextEdit* m : {meIn, meOut})
    m->setTabStopDistance(m->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  // The memos already sit in the splitter through their parent; adding them again settles their
  // order, which the stretch factors and sizes below refer to by position.
  Splitter->addWidget(meIn);
  Splitter->addWidget(meOut);
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  Splitter->setChildrenCollapsible(false);
  Splitter->setSizes({220, 420});
  memos->addWidget(Splitter, 1);
  top->addLayout(memos, 1);
  resize(900, 480);
  // Keeps the caption right when the transformation is switched while the window is open;
  // showEvent covers the time before.
  connect(&S_.Events, &TUnitEvents::BilinTransformChanged, this, [this] { FrmCaption(); });
  // Has to come after the widgets are built, since reading the setup writes into them. Without a
  // main window or a setup the values given above stay.
  if (IMainWindow* m = MainWindow(); m && m->AutoSetup()) ReadStp(*m->AutoSetup());
  lbFile->setText(kNoFile);
  EnableStates();
}

// The angles matter only for a segment, the direction for circles or a segment, and the shuttle
// only for circles. Disabling a box leaves its tick as it is, and ReadInputs still passes that
// tick on.
void TMakeSceForm::EnableStates() {
  const bool seg = cbSegment->isChecked();
  edStartAngle->setEnabled(seg);
  edStopAngle->setEnabled(seg);
  cbClockwise->setEnabled(rbCirc->isChecked() || seg);
  cbShuttle->setEnabled(rbCirc->isChecked());
}

void TMakeSceForm::FrmCaption() {
  setWindowTitle(S_.Rz.BiTr().GetActive() ? "Create Scenario (Transformed)"
                                          : "Create Scenario (Not Transformed)");
}

void TMakeSceForm::showEvent(QShowEvent* e) {
  FrmCaption();
  // Centres the window once, on the first show, and only if nothing has placed it yet. Later shows
  // keep the place the user gave it.
  if (!placed_ && !testAttribute(Qt::WA_Moved)) PlaceCentredOver(this, Forms().Get(TFormId::Form1));
  placed_ = true;
  QWidget::showEvent(e);
}

// An empty or absolute path comes back unchanged, as does a relative one when there is no main
// window. The folder and the name are joined as they are, so the folder has to bring its own
// separator.
std::string TMakeSceForm::InFolder(const std::string& Path) const {
  if (Path.empty() || std::filesystem::path(Path).is_absolute()) return Path;
  IMainWindow* m = MainWindow();
  return m ? m->UserFolder() + Path : Path;
}

// Reads all the fields, writes the values used back into them and reports the bad ones in a single
// box at the end. A value outside its range is replaced by the default and not moved to the
// nearest limit: 1200 for Stop becomes 800.
TTrajectory TMakeSceForm::ReadInputs() {
  std::string bad;
  auto read = [&](QLineEdit* e, const char* name, double lo, double hi, double def) {
    bool ok = false;
    // A decimal comma is accepted like a point.
    double v = e->text().trimmed().replace(',', '.').toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < lo || v > hi) {
      bad += std::string(" - ") + name + " (" + FromQ(e->text()) + ")";
      v = def;
    }
    // Rounded after the range check, so a Step of 9.6 is refused although it would round to 10,
    // while "12,6" becomes 13.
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
  // Only checks and tidies the field; the trajectory has no dwell time, and bMakeSceClick reads
  // the field itself.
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
  // Without a model window the list is made for 2.45 GHz. The same frequency goes into each row.
  const double hz = RvMdl() ? RvMdl()->Model.f_Hz : 2.45e9;
  const std::string mhz = HzToMHzStr(hz);
  std::string text = "#\tMHz\tRfl_Re\tRfl_Im\n";
  char b[120];
  for (const auto& z : MakeTrajectory(t)) {
    // Tab-separated with an empty first column, to match the heading. A point 0.1+0j fills the
    // last two columns with 0.1000 and 0.0000.
    std::snprintf(b, sizeof b, "\t%s\t%.4f\t%.4f\n", mhz.c_str(), z.real(), z.imag());
    text += b;
  }
  text += "End";
  meIn->setPlainText(Q(text));
  QGuiApplication::clipboard()->setText(meIn->toPlainText());
  // Marks the list as computed from the inputs, which makes bMakeSceClick add them to the
  // scenario's information.
  lbFile->setText(kNoFile);
}

std::string TMakeSceForm::ListText() const { return FromQ(meIn->toPlainText()); }
std::string TMakeSceForm::SceText() const { return FromQ(meOut->toPlainText()); }
void TMakeSceForm::SetListText(const std::string& Text) { meIn->setPlainText(Q(Text)); }
void TMakeSceForm::SetSceText(const std::string& Text) { meOut->setPlainText(Q(Text)); }
std::string TMakeSceForm::FileLabel() const { return FromQ(lbFile->text()); }

void TMakeSceForm::bLoadClick() {
  std::string path = InFolder(RhoListFile_);
  if (!Dialogs().OpenFile("Load Text File", "Text file (*.txt)|*.txt|Any file (*.*)|*.*", "txt",
                          path)) {
    lbFile->setText(kNoFile);
    return;
  }
  std::error_code ec;
  // The size is asked for before reading, so that a huge file picked by mistake is refused without
  // being loaded into memory.
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream f(path, std::ios::binary);
  if (ec || !f) {
    MessageBoxText("File read error\r\n" + path, "", MsgKind::Error, mbOK);
    return;
  }
  std::string text;
  if (size <= kMaxListBytes) {
    std::ostringstream ss;
    ss << f.rdbuf();
    text = ss.str();
  }
  // A zero byte is taken as the sign of a binary file. The memo and the label are still untouched
  // here, so a refused file leaves the present list in place.
  if (size > kMaxListBytes || text.find('\0') != std::string::npos) {
    MessageBoxText("Not a text file - procedure aborted\r\n" + path, "", MsgKind::Error, mbOK);
    return;
  }
  meIn->setPlainText(Q(text));
  // From now on the list counts as coming from a file, and the input fields are left out of the
  // scenario's information.
  lbFile->setText(Q(path));
}

void TMakeSceForm::bSaveInClick() {
  if (meIn->toPlainText().isEmpty()) {
    MessageBoxText("No data to save - procedure aborted", "", MsgKind::Error, mbOK);
    return;
  }
  std::string path = InFolder(RhoListFile_);
  if (!Dialogs().SaveFile("Save Text File", "Mem Sweep text file (*.txt)|*.txt|Any file (*.*)|*.*",
                          "txt", path))
    return;
  std::string why;
  if (!WriteFileAtomically(path, WithCrLf(meIn->toPlainText()), &why)) {
    MessageBoxText("File write error\r\n" + path + (why.empty() ? "" : "\r\n" + why), "",
                   MsgKind::Error, mbOK);
    return;
  }
  // Kept only after a successful write; the next load or save dialog then starts from this path.
  RhoListFile_ = path;
}

void TMakeSceForm::bInpToClipbClick() { QGuiApplication::clipboard()->setText(meIn->toPlainText()); }
void TMakeSceForm::bSceToClipClick() { QGuiApplication::clipboard()->setText(meOut->toPlainText()); }

void TMakeSceForm::bClrAllClick() {
  meIn->clear();
  meOut->clear();
}

// Describes the inputs in one line. The preset values give "0 to 800 step 100 mU. Rot=0 dg."; with
// Segment ticked, "Segm -45 to 45 dg cclkw. " comes before the Rot part.
std::string TMakeSceForm::InputsInfo() const {
  auto t = [](QLineEdit* e) { return FromQ(e->text().trimmed()); };
  std::string s = t(edRstart) + " to " + t(edRstop) + " step " + t(edRstep) + " mU. ";
  if (cbSegment->isChecked())
    s += "Segm " + t(edStartAngle) + " to " + t(edStopAngle) + " dg " +
         (cbClockwise->isChecked() ? "clkw" : "cclkw") + (cbShuttle->isChecked() ? "+shtl" : "") +
         ". ";
  return s + "Rot=" + t(edRot) + " dg.";
}

// Makes the scenario from the list's text; Add keeps the present scenario and writes behind it.
// The tuner state is changed for the time of the work, so a return added between the saving and
// the restoring must restore it too.
void TMakeSceForm::bMakeSceClick(bool Add) {
  const std::string list = ListText();
  const int lines = RhoListLineCount(list);
  if (lines < 2) {
    MessageBoxText("Less than 2 lines in source file: Nlines=" + std::to_string(lines) +
                       "\r\nConsult Help for correct file structure.\r\n\r\nProcedure aborted.",
                   "", MsgKind::Error, mbOK);
    return;
  }
  TRvMdl* mdl = RvMdl();
  TTunerState& ts = S_.Tuner;
  ITunerSetupWindow* setup = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm);
  // The autotune goes straight to each point: no target, tolerance or
  // hysteresis while the rows are made.
  const auto saved = std::make_tuple(ts.AtTarget, ts.AtToler, ts.AtHyst);
  // The autotune leaves its result in the shared TargetPos, so the real target is kept aside as
  // well.
  const TMotPos keep = ts.TargetPos;
  ts.AtTarget = ts.AtToler = 0;
  ts.AtHyst = 0;
  if (setup) setup->UpdateAtParams();
  const double mmps = S_.Image.MmPerStepUsed();
  // Gives the three motor positions in millimetres for one reflection at one frequency. It
  // captures local variables by reference, so it must not outlive this call.
  const TSceTuner tune = [&](std::complex<double> g, double f) -> std::array<double, 3> {
    // Without a model the rows are still made, with all three positions at 0.
    if (!mdl) return {0, 0, 0};
    TTunerModel& m = mdl->Model;
    m.DerivedAt();
    // Sets the model to this point's frequency; it has to precede the autotune, as the frequency
    // may differ from row to row.
    m.TU_FillFreqPars(f);
    const TBilinTransf& bt = S_.Rz.BiTr();
    const complex g0{g.real(), g.imag()};
    // With an active transformation the listed value is meant at its input, so it is first
    // converted to the load side at the same frequency.
    const complex l = bt.GetActive() ? bt.TransformInputToLoad(g0, f) : g0;
    // The tuning goal is the conjugate of the load's reflection, turned by twice the angle. With
    // angle 0, 0.5+0.2j becomes 0.5-0.2j; with an angle of 45 degrees, 0.5 becomes 0.5j. The
    // magnitude stays the same.
    const std::complex<double> t =
        std::conj(std::complex<double>(l.re, l.im)) * std::polar(1.0, 2 * S_.Image.Theta_rad(3));
    m.TU_AutoTun(complex{t.real(), t.imag()});
    // TargetPos is in motor steps, hence the factor.
    return {ts.TargetPos[0] * mmps, ts.TargetPos[1] * mmps, ts.TargetPos[2] * mmps};
  };
  TListBoxes boxes;
  const std::vector<TRhoListBlock> blocks = ReadRhoList(list, boxes);
  TSceBlockMaking how;
  bool ok = false;
  // Read here again because the list may have been loaded or typed, in which case ReadInputs has
  // not run. Text that is no whole number gives 500.
  how.DwellMs = edDwell->text().trimmed().toInt(&ok);
  if (!ok) how.DwellMs = 500;
  how.SkipMatches = cbSkipMatches->isChecked();
  const TBilinTransf& bt = S_.Rz.BiTr();
  how.HeadInfo = TunerIdentityText(S_.Image) + ". Transf=" +
                 (bt.GetActive() ? FileNameOf(bt.Path) : std::string("NO")) + ". ";
  // Taken from the label and not from the text, so a list edited by hand after "Create List" still
  // counts as made.
  const bool made = FileLabel() == kNoFile;
  // The present scenario is passed on in both modes; the flags given to WriteSceBlock tell them
  // apart.
  std::vector<std::string> out = MemoLines(meOut->toPlainText());
  int blockNo = 0;
  for (const TRhoListBlock& block : blocks) {
    ++blockNo;
    how.Info = QString::fromStdString(block.Info).trimmed().toStdString();
    if (!how.Info.empty()) how.Info += ". ";
    if (made) how.Info += InputsInfo();
    const bool first = blockNo == 1;
    // The first flag is true only for block 1 of a new scenario, the second for block 1 in either
    // mode. With three blocks, "Make Sce" passes true, false, false as the first flag and "Add
    // Sce" passes false each time.
    WriteSceBlock(out, first && !Add, first, blockNo, block, how, tune);
  }
  // Restored before any message box or early return below, so the borrowed settings do not stay in
  // force while a box waits for an answer.
  std::tie(ts.AtTarget, ts.AtToler, ts.AtHyst) = saved;
  ts.TargetPos = keep;
  if (mdl) mdl->Model.DerivedAt();
  if (setup) setup->UpdateAtParams();
  // Tested only after the restoring. The scenario memo keeps its former text in this case.
  if (blocks.empty()) {
    MessageBoxText("No valid data found.\r\nConsult Help for correct file structure.", "",
                   MsgKind::Error, mbOK);
    return;
  }
  std::string text;
  for (const std::string& l : out) text += l + "\n";
  meOut->setPlainText(Q(text));
}

void TMakeSceForm::bSaveSceClick() {
  if (meOut->toPlainText().isEmpty()) {
    MessageBoxText("No data to save - procedure aborted", "", MsgKind::Error, mbOK);
    return;
  }
  std::string path = InFolder(FScePath);
  if (!Dialogs().SaveFile("Save Scenario File", "Scenario file (*.sce)|*.sce|Any file (*.*)|*.*",
                          "sce", path))
    return;
  std::string why;
  // The memo separates its lines with a bare line feed, so the text is converted to CR LF for the
  // file.
  if (!WriteFileAtomically(path, WithCrLf(meOut->toPlainText()), &why)) {
    MessageBoxText("File write error\r\n" + path + (why.empty() ? "" : "\r\n" + why), "",
                   MsgKind::Error, mbOK);
    return;
  }
  FScePath = path;
}

namespace {

QString EditText(QLineEdit* e) { return e->text(); }

// One list of keys serves both the reader and the writer, so names and limits cannot drift apart.
// The position and size go through the caller's variables, because the reader's caller applies
// them only after the whole list is done.
template <class Keys>
void MakeSceKeys(Keys& k, TMakeSceForm& F, int& Top, int& Left, int& Width, int& Height) {
  const QRect scr = PrimaryScreenRect();
  // The limits keep at least 50 pixels of the window's corner on the primary screen: a height of
  // 1080 allows a Top up to 1030.
  k.Int("Top", Top, 0, std::max(0, scr.height() - 50));
  k.Int("Left", Left, 0, std::max(0, scr.width() - 50));
  // The inner maximum keeps the upper limit from falling below the lower one: a screen 700 wide
  // would give 600 and is raised to 640.
  k.Int("Width", Width, 640, std::max(640, scr.width() - 100));
  k.Int("Height", Height, 250, std::max(250, scr.height() - 100));
  // The pair of radio buttons is stored as one number, 1 for Circ and 0 for Rect.
  k.Int("rgTrajectory", Prop([&F] { return F.rbCirc->isChecked() ? 1 : 0; },
                             [&F](int v) { (v == 1 ? F.rbCirc : F.rbRect)->setChecked(true); }),
        0, 1);
  // The texts are stored as typed, without a check here; ReadInputs checks them when a list is
  // made.
  for (QLineEdit* e : {F.edRstart, F.edRstop, F.edRstep, F.edStartAngle, F.edStopAngle, F.edRot,
                       F.edDwell})
    k.Str(e->objectName().toStdString(),
          Prop([e] { return FromQ(EditText(e)); }, [e](const std::string& v) { e->setText(ToQ(v)); }));
  for (QCheckBox* c : {F.cbClockwise, F.cbSegment, F.cbAddMatch, F.cbSkipMatches, F.cbShuttle})
    k.Bool(c->objectName().toStdString(),
           Prop([c] { return c->isChecked(); }, [c](bool v) { c->setChecked(v); }));
}

}  // namespace

void TMakeSceForm::WriteStp(IniFile& Ini) {
  int top = y(), left = x(), w = width(), h = height();
  TIniKeyWriter k(Ini, kSection);
  MakeSceKeys(k, *this, top, left, w, h);
}

void TMakeSceForm::ReadStp(IniFile& Ini) {
  int top = y(), left = x(), w = width(), h = height();
  // Asked of the file itself, because after reading, a missing key cannot be told from one that
  // holds the present position.
  const bool saved = Ini.ValueExists(kSection, "Top") || Ini.ValueExists(kSection, "Left");
  TIniKeyReader k(Ini, kSection);
  MakeSceKeys(k, *this, top, left, w, h);
  resize(w, h);
  // Without a saved position placed_ stays false, and the first show centres the window.
  if (saved) {
    PlaceSaved(this, QPoint(left, top));
    placed_ = true;
  }
  // Needed even if no box changed, since the toggled signals fire only on a change.
  EnableStates();
}
