/*
 * Offers a small tool window whose buttons each send one command to the unit and report the
 * outcome in a status bar with a running count. The handlers share a pattern: send through the
 * session's link, refresh the displays on success, then call ReportCommand whatever the result.
 * The session's tables, tuner state and image are the shared state from which the displays are
 * drawn. The tuner half exists only outside the device build, and HasTuner guards its display and
 * handlers. Showing the window itself queries the unit for its run state and timeouts.
 */
#include "mainwin/TrgForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "forms/Forms.h"
#include "mainwin/DialogHelpers.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "shared/Format.h"
#include "shared/TextFormat.h"

namespace {

constexpr const char* kSection = "TrgForm";
// Index of the unit in the session's tables, used for the stored run and send states and the
// autotune settings.
constexpr int kUnit = 1;
constexpr uint8_t kPingByte = 25;

// One template serves both the key writer and the key reader, so the key name and the range 0 to 2
// cannot drift apart between saving and loading.
template <class Keys>
void IndicKeys(Keys& k, int& Indic) {
  k.Int("Indic", Indic, 0, 2);
}

}  // namespace

// Pads to three digits: 7 gives "007". The parameter has 8 bits, so after 255 the shown number
// starts again at "000".
std::string TrgCountText(uint8_t Count) { return Fmt("%.3d", {Count}); }

// An empty name with Ok false gives "(n.a.)" in quotes, followed by FAIL.
std::string TrgReportText(const std::string& Name, bool Ok) {
  return "\"" + (Name.empty() ? std::string("(n.a.)") : Name) + "\" " + (Ok ? "OK" : "FAIL");
}

// Steps become millimetres, and inches through 25.4 mm per inch. With 1000 steps of 0.01 mm, unit
// 0 gives "10.00", unit 1 gives "0.394" and any other value gives "1000".
std::string TrgPositionText(int32_t Pos, int Indic, double MmPerStep) {
  switch (Indic) {
    case 0: return Fmt("%0.2f", {Pos * MmPerStep});
    case 1: return Fmt("%0.3f", {Pos * MmPerStep / 25.4});
    default: return std::to_string(Pos);
  }
}

// An index out of range is named "Steps", matching the default case of TrgPositionText, so label
// and numbers agree.
const char* TrgIndicName(int Indic) {
  static const char* const kNames[] = {"mm", "inch", "Steps"};
  return kNames[Indic >= 0 && Indic <= 2 ? Indic : 2];
}

TTrgForm::TTrgForm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint),
      Session_(Session) {
  setObjectName("TrgForm");
  setWindowTitle("Single-Shots Commands");
  CreateControls();
  IMainWindow* main = MainWindow();
  // After a failed start-up the window has its controls but takes no place, setup or display unit.
  if (main && main->StartupAborted()) return;
  // The device build has no tuner: its group and separators go, and the
  // position unit is not set.
  gbTuner->setVisible(HasTuner());
  sep1->setVisible(HasTuner());
  sep2->setVisible(HasTuner());
  // Steps are the default unit. It is set before ReadStp so that a stored unit can replace it.
  if (HasTuner()) Indic_ = 2;
  // The default place comes before ReadStp for the same reason: a place from the automatic setup
  // file overrides it.
  PlaceBesideMainWindow(*this);
  if (main && main->AutoSetup()) ReadStp(*main->AutoSetup());
  CmdCount_ = 0;
  sbPanel1->clear();
  sbPanel2->clear();
  AlCnt = 0;
  // Comes after ReadStp, so in the device build the window starts hidden whatever the setup did.
  if (!HasTuner()) hide();
}

TTrgForm::~TTrgForm() = default;

bool TTrgForm::HasTuner() { return !IsDeviceBuild(); }

void TTrgForm::CreateControls() {
  auto* top = new QVBoxLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  top->setContentsMargins(4, 4, 4, 2);
  // Passing the form as context ends each connection with the form, so no handler can run on a
  // destroyed window.
  auto button = [this](QWidget* parent, const char* name, const char* caption, auto fn) {
    auto* b = DialogButton(parent, name, caption);
    connect(b, &QPushButton::clicked, this, fn);
    return b;
  };
  auto box = [](QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(ToQ(caption), parent);
    c->setObjectName(name);
    return c;
  };
  auto value = [](QWidget* parent, const char* name, int width) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(width);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto separator = [this](const char* name) {
    auto* f = new QFrame(this);
    f->setObjectName(name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
  };

  gbRuvex = new QGroupBox("RUVEX", this);
  gbRuvex->setObjectName("gbRuvex");
  auto* r = new QGridLayout(gbRuvex);
  r->addWidget(button(gbRuvex, "bRunStop", "R&un/Stop", [this] { bRunStopClick(); }), 0, 0);
  r->addWidget(button(gbRuvex, "bMeas", "&Measure", [this] { bMeasClick(); }), 0, 1);
  r->addWidget(button(gbRuvex, "bFetch", "&Fetch", [this] { bFetchClick(); }), 0, 2);
  r->addWidget(button(gbRuvex, "bClrFifo", "Clr Fif&o", [this] { bClrFifoClick(); }), 0, 3);
  cbRunning = box(gbRuvex, "cbRunning", "Running");
  cbSending = box(gbRuvex, "cbSending", "Sending");
  r->addWidget(cbRunning, 1, 0);
  r->addWidget(cbSending, 1, 1);
  r->addWidget(button(gbRuvex, "bQueryRun", "Query", [this] { bQueryRunClick(); }), 1, 2);
  r->addWidget(button(gbRuvex, "bSetRun", "Set", [this] { bSetRunClick(); }), 1, 3);
  bPing = button(gbRuvex, "bPing", "P", [this] { bPingClick(); });
  bPing->hide();
  top->addWidget(gbRuvex);

  sep1 = separator("pnSep1");
  top->addWidget(sep1);
  gbTuner = new QGroupBox("TUNER", this);
  gbTuner->setObjectName("gbTuner");
  auto* t = new QGridLayout(gbTuner);
  for (int i = 0; i < 3; ++i) {
    auto* head = new QLabel(ToQ("Stub " + std::to_string(i + 1)), gbTuner);
    head->setAlignment(Qt::AlignCenter);
    t->addWidget(head, 0, i + 1);
    // Index 0 gives the name "lbActPos1". The temporary string lives to the end of the statement
    // and the name is copied into a QString, so the c_str pointer does not outlast its text.
    lbActPos[i] = value(gbTuner, ("lbActPos" + std::to_string(i + 1)).c_str(), 60);
    lbCmpPos[i] = value(gbTuner, ("lbCmpPos" + std::to_string(i + 1)).c_str(), 60);
    t->addWidget(lbActPos[i], 1, i + 1);
    t->addWidget(lbCmpPos[i], 2, i + 1);
  }
  lbIndic = new QLabel(gbTuner);
  lbIndic->setObjectName("lbIndic");
  lbIndic->setToolTip("Click to change unit");
  lbIndic->setCursor(Qt::PointingHandCursor);
  // A label has no click signal; the event filter turns a mouse release on it into lbIndicClick.
  lbIndic->installEventFilter(this);
  t->addWidget(lbIndic, 0, 0);
  t->addWidget(new QLabel("Actual:", gbTuner), 1, 0);
  t->addWidget(new QLabel("Tune:", gbTuner), 2, 0);
  t->addWidget(new QLabel("Stat 1:", gbTuner), 3, 0);
  lbMotStat1 = value(gbTuner, "lbMotStat1", 60);
  t->addWidget(lbMotStat1, 3, 1);
  t->addWidget(new QLabel("Stat 2:", gbTuner), 3, 2, Qt::AlignRight);
  lbMotStat2 = value(gbTuner, "lbMotStat2", 60);
  t->addWidget(lbMotStat2, 3, 3);
  auto* tb = new QGridLayout;
  tb->addWidget(button(gbTuner, "bReadStubs", "&Read Stubs", [this] { bReadStubsClick(); }), 0, 0);
  tb->addWidget(button(gbTuner, "bMeaComp", "Me&aComp", [this] { bMeaCompClick(); }), 0, 1);
  QPushButton* meaTun = button(gbTuner, "bMeaTun", "Mea&Tun", [this] { bMeaTunClick(); });
  meaTun->setDefault(true);
  tb->addWidget(meaTun, 0, 2);
  tb->addWidget(button(gbTuner, "bMeaTunMea", "M&eaTunMea", [this] { bMeaTunMeaClick(); }), 0, 3);
  tb->addWidget(button(gbTuner, "bCompStubs", "&Compute", [this] { bCompStubsClick(); }), 1, 0);
  tb->addWidget(button(gbTuner, "bSetStubs", "Move Stu&bs", [this] { bSetStubsClick(); }), 1, 1);
  tb->addWidget(button(gbTuner, "bRefresh", "Refres&h", [this] { RefreshResults(); }), 1, 2);
  t->addLayout(tb, 4, 0, 1, 4);
  cbSendTune = box(gbTuner, "cbSendTune", "Send Tune Positions");
  // Uses clicked, not toggled: clicked comes only from the user, so the setChecked in FormShow
  // does not send a command to the unit.
  connect(cbSendTune, &QCheckBox::clicked, this, [this] { cbSendTuneClick(); });
  t->addWidget(cbSendTune, 5, 0, 1, 4);
  auto* at = new QHBoxLayout;
  // Has no handler of its own. Its state is sent when Set is pressed, and SendAutotune sets it to
  // the mode held in the table.
  cbAutotune = box(gbTuner, "cbAutotune", "Autotune");
  at->addWidget(cbAutotune);
  at->addWidget(button(gbTuner, "bSetAutotune", "Set", [this] { bSetAutotuneClick(); }));
  at->addWidget(button(gbTuner, "bQueryAutotune", "Query", [this] { bQueryAutotuneClick(); }));
  t->addLayout(at, 6, 0, 1, 4);
  top->addWidget(gbTuner);
  sep2 = separator("pnSep2");
  top->addWidget(sep2);

  gbTmouts = new QGroupBox("TIMEOUTS (ms)", this);
  gbTmouts->setObjectName("gbTmouts");
  auto* m = new QHBoxLayout(gbTmouts);
  m->addWidget(new QLabel("Ruvex:", gbTmouts));
  lbRzTmout = value(gbTmouts, "lbRzTmout", 50);
  m->addWidget(lbRzTmout);
  m->addWidget(new QLabel("Motors:", gbTmouts));
  lbMotTmout = value(gbTmouts, "lbMotTmout", 50);
  m->addWidget(lbMotTmout);
  m->addWidget(button(gbTmouts, "bGetTmouts", "Query", [this] { bGetTmoutsClick(); }));
  top->addWidget(gbTmouts);

  auto* bar = new QFrame(this);
  bar->setObjectName("sBar1");
  bar->setFrameShape(QFrame::StyledPanel);
  auto* b = new QHBoxLayout(bar);
  b->setContentsMargins(4, 1, 4, 1);
  sbPanel0 = new QLabel("Command #/Status:", bar);
  sbPanel1 = new QLabel(bar);
  sbPanel1->setObjectName("sBar1Panel1");
  sbPanel1->setMinimumWidth(30);
  sbPanel2 = new QLabel(bar);
  sbPanel2->setObjectName("sBar1Panel2");
  b->addWidget(sbPanel0);
  b->addWidget(sbPanel1);
  b->addWidget(sbPanel2, 1);
  top->addWidget(bar);
}

// ---- setup section ---------------------------------------------------------------------

void TTrgForm::WriteStp(IniFile& Ini) {
  WriteWindowPlace(*this, Ini, kSection, true);
  // Without a tuner the position unit has no meaning, so only the window's place is saved.
  if (!HasTuner()) return;
  TIniKeyWriter w(Ini, kSection);
  IndicKeys(w, Indic_);
}

void TTrgForm::ReadStp(IniFile& Ini) {
  if (HasTuner()) {
    TIniKeyReader r(Ini, kSection);
    IndicKeys(r, Indic_);
  }
  ReadWindowPlace(*this, Ini, kSection, true);
}

// ---- reports and displays --------------------------------------------------------------

void TTrgForm::ReportCommand(const std::string& Name, bool Ok) {
  // Failed commands count too, so a changed number shows that a new command ran even when the
  // report text is the same as before.
  ++CmdCount_;
  sbPanel1->setText(ToQ(TrgCountText(CmdCount_)));
  sbPanel2->setText(ToQ(TrgReportText(Name, Ok)));
}

QString TTrgForm::CountPanel() const { return sbPanel1->text(); }
QString TTrgForm::ReportPanel() const { return sbPanel2->text(); }

void TTrgForm::RefreshMotDisp() {
  if (!HasTuner()) return;
  const TTunerState& ts = Session_.Tuner;
  const double mm = Session_.Image.MmPerStepUsed();
  // The upper row shows StubPos and the lower, "Tune:", shows PrevPos, both in the chosen unit.
  for (int i = 0; i < 3; ++i) {
    lbActPos[i]->setText(ToQ(TrgPositionText(ts.StubPos[i], Indic_, mm)));
    lbCmpPos[i]->setText(ToQ(TrgPositionText(ts.PrevPos[i], Indic_, mm)));
  }
  // The two status labels use elements 1 and 2 of MotFlags, unlike the positions, which count from
  // 0.
  lbMotStat1->setText(ToQ(WordToBin(ts.MotFlags[1]) + " "));
  lbMotStat2->setText(ToQ(WordToBin(ts.MotFlags[2]) + " "));
}

void TTrgForm::RefreshResults() {
  const TRzWin& rz = Session_.Rz;
  if (rz.Res.je_rz) {
    // Only result windows that exist and are visible are updated. The cast gives null for a
    // missing window, and r is tested before w is used.
    for (TFormId id : {TFormId::RvResForm, TFormId::RvSmallFrm}) {
      QWidget* w = Forms().Get(id);
      if (auto* r = dynamic_cast<IResultWindow*>(w); r && w->isVisible()) r->ShowResults(rz.Res);
    }
  }
  if (!HasTuner()) return;
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) {
    try {
      p->RefreshStubs();
    } catch (const std::exception&) {
      // The picture is only a view: the window goes on without it.
    }
  }
  RefreshMotDisp();
}

bool TTrgForm::QueryRunSend() {
  // A unit that does not say keeps the remembered states.
  const TUnitTables& tables = Session_.Tables;
  // The remembered states are loaded first because ReadSrsState may leave either value untouched.
  // If the read fails, the boxes keep what they showed.
  uint8_t run = tables.StoredRunStatus[kUnit], send = tables.StoredSendStatus[kUnit];
  if (Session_.Link().ReadSrsState(run, send) != TCmdResult::Ok) return false;
  // Only the value 1 ticks a box; any other state shows as off.
  cbRunning->setChecked(run == 1);
  cbSending->setChecked(send == 1);
  return true;
}

bool TTrgForm::QueryTimeouts() {
  uint16_t rzMs = 0, motMs = 0;
  // On failure the labels keep their previous numbers, and the caller reports the failure.
  if (Session_.Link().ReadVersionWords(rzMs, motMs) != TCmdResult::Ok) return false;
  lbRzTmout->setText(QString::number(rzMs));
  lbMotTmout->setText(QString::number(motMs));
  return true;
}

void TTrgForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only a show by the program queries the unit; restoring a minimised window sends nothing.
  if (!e->spontaneous()) FormShow();
}

// Sends two queries, so each opening raises the command count by two. The status bar ends on the
// timeout report, which replaces the run state report.
void TTrgForm::FormShow() {
  if (HasTuner()) {
    cbSendTune->setChecked(Session_.Tables.AtOnOff[kUnit] != 0);
    lbIndic->setText(TrgIndicName(Indic_));
    RefreshMotDisp();
  }
  ReportCommand("Query Run/Send", QueryRunSend());
  ReportCommand("Query Timeouts", QueryTimeouts());
}

void TTrgForm::HelpRequest() {
  MinimizeApplication();
  Dialogs().ShowHelpKeyword(kHelpKeyword);
}

void TTrgForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    // F1 ends here; other keys go on to the base class.
    HelpRequest();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool TTrgForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbIndic && event->type() == QEvent::MouseButtonRelease) {
    lbIndicClick();
    // Returning true consumes the release, so the label does not handle it as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- the unit's commands -----------------------------------------------------------------

void TTrgForm::bRunStopClick() {
  TUnitLink& link = Session_.Link();
  std::string notes;
  uint8_t run = Session_.Tables.StoredRunStatus[kUnit], send = Session_.Tables.StoredSendStatus[kUnit];
  if (link.ReadSrsState(run, send) != TCmdResult::Ok) {
    run = 1;  // taken as running: the unit is stopped
    notes += "G";
  }
  int mode = run == 1 ? rmStop : rmStart;
  // Success is 0 here, not TCmdResult::Ok as with the other link calls.
  if (link.StartStopUnit(mode, kMeasToutMs, true) != 0) notes += "S";
  // Runs even after a failed start or stop, so the boxes show the state the unit reports, not the
  // one requested.
  if (!QueryRunSend()) notes += "Q";
  ReportCommand((notes.empty() ? "" : notes + " ") + "Run/Stop", notes.empty());
}

void TTrgForm::bMeasClick() { MeasureShot(Cmd::Measure, "Measure", false); }

void TTrgForm::bFetchClick() {
  const bool ok = Session_.Link().SingleShot(Cmd::Fetch, false) == TCmdResult::Ok;
  if (ok) RefreshResults();
  ReportCommand("Fetch", ok);
}

void TTrgForm::bClrFifoClick() {
  ReportCommand("Clear Ruvex FIFO", Session_.Link().SingleShot(Cmd::ClrFifo, false) == TCmdResult::Ok);
}

void TTrgForm::bQueryRunClick() { ReportCommand("Query Run/Send", QueryRunSend()); }

void TTrgForm::bSetRunClick() {
  // Both boxes are sent in one command, so a change to one also sends the other as it stands.
  // Press Query first to start from the unit's own state.
  const TCmdResult r = Session_.Link().SendSrsCommand(cbRunning->isChecked() ? 1 : 0,
                                                      cbSending->isChecked() ? 1 : 0, kMeasToutMs);
  ReportCommand("Set Run/Send", r == TCmdResult::Ok);
}

void TTrgForm::bGetTmoutsClick() { ReportCommand("Query Timeouts", QueryTimeouts()); }

void TTrgForm::bPingClick() {
  uint8_t b = kPingByte;
  ReportCommand("PingPong", Session_.Link().SendPing(b) == TCmdResult::Ok);
}

// ---- the tuner's commands ------------------------------------------------------------------

void TTrgForm::MeasureShot(const TCommand& C, const char* Name, bool Tune) {
  if (Tune) emit Session_.Events.SingleTuneRequested();
  // The simulation decodes the tuner model's record; the unit's record is
  // decoded as it arrives. Either way the outcome is the report's.
  const bool ok = Session_.Link().SingleShot(C, true) == TCmdResult::Ok;
  if (ok) {
    // After a successful tune the reached positions become the "Tune:" values. This must precede
    // RefreshResults, which draws both rows; otherwise the lower row would show the earlier
    // positions.
    if (Tune) Session_.Tuner.PrevPos = Session_.Tuner.StubPos;
    RefreshResults();
  }
  ReportCommand(Name, ok);
}

void TTrgForm::bReadStubsClick() {
  // The tuner group is hidden in the device build; the guard also stops a call that does not come
  // from its button.
  if (!HasTuner()) return;
  const bool ok = Session_.Link().ReadTunerStatus74() == TCmdResult::Ok;
  if (ok) RefreshResults();
  ReportCommand("Read Stubs", ok);
}

void TTrgForm::bCompStubsClick() {
  if (!HasTuner()) return;
  const bool ok = Session_.Link().SingleShot(Cmd::Compute, false) == TCmdResult::Ok;
  if (ok) RefreshResults();
  ReportCommand("Compute", ok);
}

void TTrgForm::bMeaCompClick() {
  if (HasTuner()) MeasureShot(Cmd::MeasCompute, "Measure & Compute", false);
}

void TTrgForm::bMeaTunClick() {
  if (HasTuner()) MeasureShot(Cmd::MeasTune, "Measure & Tune", true);
}

void TTrgForm::bMeaTunMeaClick() {
  if (HasTuner()) MeasureShot(Cmd::MeasTuneMeas, "Measure-Tune-Measure", true);
}

void TTrgForm::bSetStubsClick() {
  if (!HasTuner()) return;
  TTunerState& ts = Session_.Tuner;
  // SendMotorPositions takes no arguments, so the goal is handed over in the tuner state and must
  // be set before the call. The goal is PrevPos, the values in the "Tune:" row.
  ts.TargetPos = ts.PrevPos;
  const bool ok = Session_.Link().SendMotorPositions() == TCmdResult::Ok;
  if (ok) RefreshResults();
  ReportCommand("Move Stubs", ok);
}

void TTrgForm::cbSendTuneClick() {
  if (!HasTuner()) return;
  const bool on = cbSendTune->isChecked();
  // The choice is recorded before it is sent and stays recorded if the command fails; the next
  // FormShow sets the box from this table.
  Session_.Tables.AtOnOff[kUnit] = on ? 1 : 0;
  const bool ok = Session_.Link().SendAutotuneOnOff(on) == TCmdResult::Ok;
  ReportCommand(std::string("Send Tune Posit ") + (on ? "ON" : "OFF"), ok);
}

// Mode 0 switches autotune off, 1 switches it on and 2 only asks, as the two callers use it. The
// box and the picture's button are then set from the table, not from the requested mode, so both
// show the recorded mode even after a failure.
void TTrgForm::SendAutotune(int Mode, const char* Name) {
  const bool ok = Session_.Link().SendAutotuneMode(Mode) == TCmdResult::Ok;
  const bool on = Session_.Tables.AtMode[kUnit] != 0;
  cbAutotune->setChecked(on);
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->SetAutotuneButton(on);
  ReportCommand(Name, ok);
}

void TTrgForm::bSetAutotuneClick() {
  if (HasTuner()) SendAutotune(cbAutotune->isChecked() ? 1 : 0, "Autotune ON/OFF");
}

void TTrgForm::bQueryAutotuneClick() {
  if (HasTuner()) SendAutotune(2, "Query Autotune");
}

void TTrgForm::lbIndicClick() {
  if (!HasTuner()) return;
  // Cycles mm, inch, Steps and back to mm: from 2, (2 + 1) % 3 gives 0.
  Indic_ = (Indic_ + 1) % 3;
  lbIndic->setText(TrgIndicName(Indic_));
  // The picture, if there is one, is refreshed together with this window's numbers when the unit
  // changes.
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->RefreshStubs();
  RefreshMotDisp();
}
