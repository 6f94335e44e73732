/*
 * Builds the data logging window and connects its controls to the log object Log_, which does the
 * recording. Control values travel to Log_ as a TLogSettings snapshot, taken when a file is
 * prepared and when measuring starts. In the other direction, StartTimer, StatusChanged and
 * ShowProgress drive the window's timer, status lamp and progress labels, and each timer tick is
 * passed on to Log_. The same key list saves the window to the setup file and restores it, so the
 * controls must exist before the setup is read.
 */
#include "charts/LogFrm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "charts/ToolWindow.h"
#include "device/Sweeps.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shared/Numeric.h"

namespace {

// WriteStp, ReadStp and the test for a saved position share this section name; changing it orphans
// the settings already saved.
constexpr const char* kSection = "LogForm";

struct TStatusLook {
  const char* text;
  QColor lamp;
  const char* caption;
};

// The status value is the row index, so the rows must stand in the order of the TLogStatus
// enumerators. A new status needs its row at the matching position, otherwise the index runs past
// the table or shows the wrong look.
const TStatusLook& Look(TLogStatus s) {
  static const TStatusLook looks[] = {
      {"Not ready", Qt::red, " - not prepared"},      {"Ready", Qt::yellow, " - prepared"},
      {"Logging...", QColor(0, 255, 0), " - open"},  {"Aborted", QColor(192, 192, 192), " - closed"},
      {"Completed", Qt::blue, " - closed"},          {"Illegal end", Qt::black, " - closed"}};
  return looks[static_cast<int>(s)];
}

// The object name doubles as the setup file key and the range as the limits used there (see
// StpKeys). Renaming a box therefore loses its saved value.
QSpinBox* UpDown(QWidget* parent, const char* name, int max) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(0, max);
  s->setMinimumWidth(48);
  return s;
}

}  // namespace

// Log_ receives this window while none of the controls exist yet. StatusChanged and ShowProgress
// use the labels, so they may be called only once the body has created them.
TLogForm::TLogForm(TUnitSession& Session, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), Log_(Session.Rz, *this) {
  setObjectName("LogForm");
  setWindowTitle("Data Logging");
  timLog = new QTimer(this);
  connect(timLog, &QTimer::timeout, this, [this] { Log_.TimerTick(); });

  auto* top = new QVBoxLayout(this);
  gbTiming = new QGroupBox("Timing", this);
  auto* tg = new QGridLayout(gbTiming);
  tg->addWidget(new QLabel("Logging Duration", gbTiming), 0, 0);
  udDurD = UpDown(gbTiming, "udDurD", 99);
  udDurH = UpDown(gbTiming, "udDurH", 23);
  udDurM = UpDown(gbTiming, "udDurM", 59);
  udDurS = UpDown(gbTiming, "udDurS", 59);
  udIntH = UpDown(gbTiming, "udIntH", 23);
  udIntM = UpDown(gbTiming, "udIntM", 59);
  udIntS = UpDown(gbTiming, "udIntS", 59);
  int col = 1;
  for (auto [w, suffix] : {std::pair{udDurD, "d"}, {udDurH, "h"}, {udDurM, "m"}, {udDurS, "s"}}) {
    w->setSuffix(suffix);
    tg->addWidget(w, 0, col++);
  }
  tg->addWidget(new QLabel("Sampling Repetition Time", gbTiming), 1, 0);
  // Starts one column further right than the row above, which begins with days; hours, minutes and
  // seconds then line up in columns 2 to 4.
  col = 2;
  for (auto [w, suffix] : {std::pair{udIntH, "h"}, {udIntM, "m"}, {udIntS, "s"}}) {
    w->setSuffix(suffix);
    tg->addWidget(w, 1, col++);
  }
  top->addWidget(gbTiming);

  gbFile = new QGroupBox("Log File", this);
  auto* fg = new QGridLayout(gbFile);
  auto edit = [this](const char* name, const char* hint) {
    auto* e = new QLineEdit(gbFile);
    e->setObjectName(name);
    if (*hint) e->setToolTip(hint);
    return e;
  };
  edMaxN = edit("edMaxN", "1 to 10 000 000");
  edSamples = edit("edSamples", "Recorded measurements per one logging event");
  // Starting values, in force unless the setup read at the end of the constructor replaces them.
  edMaxN->setText("0");
  edSamples->setText("1");
  bOpen = new QPushButton("&Prepare...", gbFile);
  bOpen->setObjectName("bOpen");
  bOpen->setToolTip("Find and open log file");
  edFileName = edit("edFileName", "");
  edFilePath = edit("edFilePath", "");
  edFileName->setReadOnly(true);
  edFilePath->setReadOnly(true);
  edLogInfo = edit("edLogInfo", "");
  edLogInfo->setPlaceholderText("Enter your comment");
  fg->addWidget(new QLabel("Records", gbFile), 0, 0);
  fg->addWidget(edMaxN, 0, 1);
  fg->addWidget(new QLabel("Smpl/Event:", gbFile), 0, 2);
  fg->addWidget(edSamples, 0, 3);
  fg->addWidget(bOpen, 0, 4);
  fg->addWidget(new QLabel("Name", gbFile), 1, 0);
  fg->addWidget(edFileName, 1, 1, 1, 4);
  fg->addWidget(new QLabel("Path", gbFile), 2, 0);
  fg->addWidget(edFilePath, 2, 1, 1, 4);
  fg->addWidget(new QLabel("Info", gbFile), 3, 0);
  fg->addWidget(edLogInfo, 3, 1, 1, 4);
  auto* sep = new QGroupBox("Separator", gbFile);
  sep->setObjectName("rgDecSepar");
  auto* sl = new QHBoxLayout(sep);
  rbPoint = new QRadioButton("Point", sep);
  rbComma = new QRadioButton("Comma", sep);
  // Radio buttons under one parent exclude each other, so with one checked from the start exactly
  // one stays checked. Settings can therefore ask rbComma alone.
  rbPoint->setChecked(true);
  sl->addWidget(rbPoint);
  sl->addWidget(rbComma);
  fg->addWidget(sep, 4, 0, 1, 5);
  top->addWidget(gbFile);

  auto* row = new QHBoxLayout();
  gbProgr = new QGroupBox("Progress", this);
  auto* pg = new QGridLayout(gbProgr);
  lbTimElaps = new QLabel(gbProgr);
  lbTimElaps->setObjectName("lbTimElaps");
  lbRecorded = new QLabel(gbProgr);
  lbRecorded->setObjectName("lbRecorded");
  pg->addWidget(new QLabel("Elapsed", gbProgr), 0, 0);
  pg->addWidget(lbTimElaps, 0, 1);
  pg->addWidget(new QLabel("Recorded", gbProgr), 1, 0);
  pg->addWidget(lbRecorded, 1, 1);
  row->addWidget(gbProgr, 1);
  gbStatus = new QGroupBox("Status", this);
  auto* sg = new QHBoxLayout(gbStatus);
  pStatLed = new QFrame(gbStatus);
  pStatLed->setObjectName("pStatLed");
  pStatLed->setFixedSize(18, 18);
  pStatLed->setFrameShape(QFrame::Panel);
  pStatLed->setFrameShadow(QFrame::Sunken);
  // The lamp is the frame's background colour. Without automatic filling, the palette set in
  // StatusChanged would not show.
  pStatLed->setAutoFillBackground(true);
  lbStatus = new QLabel(gbStatus);
  lbStatus->setObjectName("lbStatus");
  lbStatus->setMinimumWidth(80);
  sg->addWidget(pStatLed);
  sg->addWidget(lbStatus, 1);
  row->addWidget(gbStatus, 1);
  auto* buttons = new QVBoxLayout();
  bStop = new QPushButton("Stop", this);
  bStop->setObjectName("bStop");
  bStop->setToolTip("Stop logging");
  bHelp = new QPushButton("&Help", this);
  bHelp->setObjectName("bHelp");
  buttons->addWidget(bStop);
  buttons->addWidget(bHelp);
  row->addLayout(buttons);
  top->addLayout(row);

  connect(bOpen, &QPushButton::clicked, this, [this] { bOpenClick(); });
  connect(bStop, &QPushButton::clicked, this, [this] { bStopClick(); });
  connect(bHelp, &QPushButton::clicked, this, [] { ShowHelpContext(88, true); });

  // First status report, placed after the last control because it sets the lamp, the status text,
  // the file group title and the Prepare button.
  Log_.SetStatus(TLogStatus::NotReady);
  ShowProgress(0, 0);
  // The setup is read only when a main window exists, its startup was not aborted and it supplies
  // a setup file. Otherwise the values set above stand.
  if (IMainWindow* m = MainWindow(); m && !m->StartupAborted()) {
    if (IniFile* ini = m->AutoSetup()) ReadStp(*ini);
  }
  ShowName();
  // The device build always starts with the window hidden.
  if (IsDeviceBuild()) hide();
}

// Closes the log while the controls it may report to still exist; as child widgets they are
// deleted later, by the QWidget destructor. An exception leaving a destructor would end the
// program, so it is swallowed here.
TLogForm::~TLogForm() {
  try {
    Log_.Close();
  } catch (...) {
  }
}

void TLogForm::showEvent(QShowEvent* e) {
  PlaceOnFirstShow(*this);
  QWidget::showEvent(e);
}

void TLogForm::closeEvent(QCloseEvent* e) {
  // Closing hides the window; logging goes on.
  e->accept();
}

void TLogForm::SetNotReady() {
  Log_.CancelPrepare();
}

// Reads the controls again at the start of measuring, so edits made after Prepare are handed over
// too.
void TLogForm::PoSpusteniMer() { Log_.PoSpusteniMer(Settings()); }

// The status group and the Stop button are left out, so logging can still be stopped while the
// other groups are disabled.
void TLogForm::EnableLogGroups(bool Value) {
  for (QWidget* w : {static_cast<QWidget*>(gbTiming), static_cast<QWidget*>(gbFile),
                     static_cast<QWidget*>(gbProgr)})
    w->setEnabled(Value);
}

// Record and sample counts are passed on as raw text. The range in the tooltip of edMaxN is not
// enforced here, so whoever receives the settings has to parse and check them.
TLogSettings TLogForm::Settings() const {
  TLogSettings s;
  s.DurD = udDurD->value();
  s.DurH = udDurH->value();
  s.DurM = udDurM->value();
  s.DurS = udDurS->value();
  s.IntH = udIntH->value();
  s.IntM = udIntM->value();
  s.IntS = udIntS->value();
  s.MaxN = FromQ(edMaxN->text());
  s.Samples = FromQ(edSamples->text());
  s.Comma = rbComma->isChecked();
  s.Info = FromQ(edLogInfo->text());
  return s;
}

void TLogForm::bOpenClick() {
  // A log that is being written ends with Stop first.
  if (Log_.Status() == TLogStatus::Logging) return;
  // The present log name is the suggestion for the dialog; without one it opens at the user
  // folder, if there is a main window.
  std::string path = Log_.FileName();
  if (path.empty()) {
    if (IMainWindow* m = MainWindow()) path = m->UserFolder();
  }
  // The dialog takes path as its suggestion and returns the choice in it. Cancelling is not
  // neutral: it also withdraws a preparation made earlier.
  if (!Dialogs().SaveFile("Prepare Log File", FileFilter, "txt", path)) {
    Log_.CancelPrepare();
  } else if (!Log_.Prepare(path, Settings())) {
    MessageBoxText("File \"" + path + "\" cannot be opened", "", MsgKind::Error, mbOK);
  }
  // Runs after each outcome, so the two fields show the name Log_ holds now rather than the one
  // typed in the dialog.
  ShowName();
}

// Splits the full name for display: "/data/run1.txt" shows "run1.txt" and "/data/", while a bare
// "run1.txt" leaves the path field empty.
void TLogForm::ShowName() {
  const std::string& f = Log_.FileName();
  const std::filesystem::path p(f);
  edFileName->setText(ToQ(p.filename().string()));
  edFilePath->setText(ToQ(p.has_parent_path() ? p.parent_path().string() + "/" : std::string()));
}

std::string TLogForm::StatusText() const { return FromQ(lbStatus->text()); }
std::string TLogForm::FileGroupCaption() const { return FromQ(gbFile->title()); }

// QTimer with interval 0 fires on every pass of the event loop, and a negative interval is
// invalid; both become 1 ms.
void TLogForm::StartTimer(int IntervalMs) { timLog->start(std::max(IntervalMs, 1)); }
void TLogForm::StopTimer() { timLog->stop(); }

void TLogForm::StatusChanged(TLogStatus Status) {
  const TStatusLook& l = Look(Status);
  lbStatus->setText(l.text);
  QPalette p = pStatLed->palette();
  p.setColor(QPalette::Window, l.lamp);
  pStatLed->setPalette(p);
  gbFile->setTitle(QString("Log File") + l.caption);
  // Matches the check in bOpenClick: no other file can be chosen while one is being written.
  bOpen->setEnabled(Status != TLogStatus::Logging);
}

void TLogForm::ShowProgress(int Records, double Elapsed) {
  lbRecorded->setText(QString::number(Records));
  lbTimElaps->setText(ToQ(TDataLog::DurationStr(Elapsed, Log_.Separator())));
}

double TLogForm::Now() const { return NowAsDateTime(); }

template <class Keys>
void TLogForm::StpKeys(Keys& k) {
  using namespace inikeys;
  // Runs for writing and for reading. The place starts as the window's present geometry, which is
  // what gets written; on reading, the keys replace it and only then is it applied to the window.
  TWindowPlace place = TWindowPlace::Of(*this);
  place.Keys_(k);
  if (k.Reads()) place.ApplyTo(*this, savedPlace_);
  auto spin = [](QSpinBox* s) {
    // The lambdas capture the pointer by value, since the parameter s is gone once spin has
    // returned.
    return Prop([s] { return s->value(); }, [s](int v) { s->setValue(v); });
  };
  auto text = [](QLineEdit* e) {
    return Prop([e] { return FromQ(e->text()); }, [e](const std::string& v) { e->setText(ToQ(v)); });
  };
  // On reading, "," selects Comma and any other text selects Point, so one button is checked even
  // for a damaged entry.
  k.Str("Separator",
        Prop([this] { return std::string(rbComma->isChecked() ? "," : "."); },
             [this](const std::string& v) { (v == "," ? rbComma : rbPoint)->setChecked(true); }));
  k.Str("MaxSamples", text(edMaxN));
  k.Str("LogSamples", text(edSamples));
  // Key and limits come from the box itself: udDurH is saved under "udDurH" with the range 0 to
  // 23.
  for (QSpinBox* s : {udDurD, udDurH, udDurM, udDurS, udIntH, udIntM, udIntS})
    k.Int(FromQ(s->objectName()), spin(s), s->minimum(), s->maximum());
  // The name is kept in Log_, not in a control, so reading it does not update the name fields;
  // ReadStp calls ShowName for that.
  k.Str("LogFileName", Prop([this] { return Log_.FileName(); },
                            [this](const std::string& v) { Log_.SetFileName(v); }));
  k.Str("edLogInfo", text(edLogInfo));
}

void TLogForm::WriteStp(IniFile& Ini) {
  TIniKeyWriter w(Ini, kSection);
  StpKeys(w);
}

void TLogForm::ReadStp(IniFile& Ini) {
  // Must be set before StpKeys, which hands it to ApplyTo. The presence of "Top" tells a saved
  // window position from a section without one.
  savedPlace_ = Ini.ValueExists(kSection, "Top");
  TIniKeyReader r(Ini, kSection);
  StpKeys(r);
  ShowName();
}
