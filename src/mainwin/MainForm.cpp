/*
 * Builds the main window, brings it into its start state, saves its settings and closes it.
 * CreateControls makes the menus, tool bars and status bar and gives the actions object names;
 * FormCreate relies on those names and on the display area, so it has to run afterwards.
 * FormCreate settles the user folder before it reads the setup file, and starts the device last.
 * On closing, AskClose gets the answer and FinishClose acts on it. While the measurement loop
 * runs, closeEvent separates the two steps and keeps the answer in CloseDeferred_.
 */
#include "mainwin/MainForm.h"

#include "platform/AsciiText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QToolBar>
#include <QKeySequence>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "forms/Forms.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/Program.h"
#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "device/SweepLoop.h"
#include "shared/WrapToolBar.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/VersionInfo.h"
#include "shared/DbgForm.h"
#include "shared/Files.h"
#include "shared/Serial232.h"
#include "shared/TextFormat.h"

namespace fs = std::filesystem;

TForm1* Form1() { return Forms().As<TForm1>(TFormId::Form1); }

QColor TColorToQColor(TColor c) {
  // TColor holds red in the lowest byte: 0xFF8000 is red 0, green 128, blue 255, the reverse of
  // the usual RGB notation.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor QColorToTColor(const QColor& c) {
  // Red 255, green 128, blue 0 gives 0x0080FF; the alpha value is dropped.
  return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

namespace {

// ---- first-run files ----------------------------------------------------------


void CopyMatching(const std::string& fromDir, const std::string& toDir, const std::string& prefix,
                  const std::string& suffix) {
  // With an error code the iterator does not throw: a source folder that is missing or cannot be
  // read simply ends the loop with nothing copied.
  std::error_code ec;
  for (fs::directory_iterator it(fromDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (!StartsEndsAscii(name, prefix, suffix)) continue;
    // A file the user already has is kept, even when its name differs from the default's only in
    // upper and lower case.
    if (fs::exists(FindFileNoCase(toDir, name), ec)) continue;
    // A file that cannot be copied is passed over without a message, and the loop goes on with the
    // next one.
    std::error_code copyEc;
    fs::copy_file(it->path(), fs::path(toDir) / name, fs::copy_options::skip_existing, copyEc);
  }
}

// An empty path counts as not writable, so a user folder that could not be determined leads to the
// same warning as a read-only one.
bool FolderWritable(const std::string& dir) { return !dir.empty() && access(dir.c_str(), W_OK) == 0; }

}  // namespace

void CopyDefaultFiles(const std::string& exeDir, const std::string& userDir) {
  CopyMatching(exeDir, userDir, "RvSim", ".ini");
  // Names are appended directly, so userDir must end in a slash. The subfolder is made before the
  // copy because copy_file does not create folders.
  const std::string tunMem = userDir + "TunMem/";
  MakeDirs(tunMem);
  CopyMatching(exeDir, tunMem, "Tu", ".mem");
}

// ---- creation -----------------------------------------------------------------


void TForm1::CreateControls() {
  // The display area comes first because "Tile Vertically" below connects straight to it, and
  // SetColor later paints its background.
  MdiArea_ = new QMdiArea(this);
  MdiArea_->setObjectName("MdiArea");
  setCentralWidget(MdiArea_);

  // Menu items carry their component names; their commands are connected by
  // the parts that implement them.
  auto item = [this](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
  };
  auto submenu = [this](QMenu* parentMenu, const char* name, const char* caption) {
    QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(caption))
                          : menuBar()->addMenu(QString::fromUtf8(caption));
    m->setObjectName(name);
    // The menu's own action gets the name too: Action searches for QAction objects only and would
    // not find a submenu by the name of its QMenu.
    m->menuAction()->setObjectName(name);
    return m;
  };

  QMenu* file = submenu(nullptr, "miFile", "&File");
  QAction* exit = item(file, "miExit", "E&xit");
  exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  connect(exit, &QAction::triggered, this, [this] { miExitClick(); });
  QAction* exitNoIni = item(file, "miExitNoIni", "Exit (no setup)");
  exitNoIni->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
  connect(exitNoIni, &QAction::triggered, this, [this] { miExitNoIniClick(); });

  QMenu* commun = submenu(nullptr, "miCommun", "&Communication");
  item(commun, "miComPort", "&COM Port...");
  item(commun, "miCanBus", "&CAN Bus");
  item(commun, "miDdeOn", "DDE Server")->setCheckable(true);
  CreateDdeMenuRows(commun);

  // The device menu: Run/Pause, Stop and Finish Sweep come first and stay
  // usable while the measurement runs.
  QMenu* ruvex = submenu(nullptr, "miRuvex", "&Ruvex");
  QAction* sweep = item(ruvex, "miSweep", "&Run/Pause");
  sweep->setShortcut(QKeySequence(Qt::Key_F9));
  connect(sweep, &QAction::triggered, this, [this] { miSweepClick(); });
  connect(item(ruvex, "RzStop1", "S&top"), &QAction::triggered, this, [this] { RzStop1Click(); });
  item(ruvex, "miFinishSwp", "&Finish sweep before stopping")->setCheckable(true);
  ruvex->addSeparator();
  CreateSetupMenuItems(ruvex);
  ruvex->addSeparator();
  QMenu* more = submenu(ruvex, "More1", "&More");
  QAction* susp = item(more, "miSuspend", "&Suspend on Low Signal");
  susp->setCheckable(true);
  // triggered follows a user's click but not setChecked, so code that changes the check mark has
  // to set SuspOnLow itself.
  connect(susp, &QAction::triggered, this, [this](bool on) { SuspOnLow = on; });
  connect(more, &QMenu::aboutToShow, this, [this] { More1Click(); });

  BuildTunerMenu(submenu(nullptr, "miTuner", "T&uner"));

  QMenu* view = submenu(nullptr, "View2", "&View");
  QAction* sysInfo = item(view, "miSysInfo", "&System Info");
  sysInfo->setCheckable(true);
  connect(sysInfo, &QAction::triggered, this, [this] { miSysInfoClick(); });
  item(view, "miViewDbg", "&Debug Window");
  item(view, "miShowAllRz", "Show &All Units");
  connect(item(view, "Model1", "Mode&l"), &QAction::triggered, this, [this] { Model1Click(); });
  connect(view, &QMenu::aboutToShow, this, [this] { View2Click(); });
  submenu(view, "miStyle", "&Style");
  item(view, "miFormColor", "&Main Window Color...");

  QMenu* window = submenu(nullptr, "miWindow", "&Window");
  connect(item(window, "miNewDisp", "&New Display"), &QAction::triggered, this,
          [this] { miNewDispClick(); });
  connect(item(window, "Cascade1", "&Cascade"), &QAction::triggered, this,
          [this] { Cascade1Click(); });
  connect(item(window, "TileHoriz1", "Tile &Horizontally"), &QAction::triggered, this,
          [this] { TileHoriz1Click(); });
  connect(item(window, "TileVert1", "Tile &Vertically"), &QAction::triggered, MdiArea_,
          &QMdiArea::tileSubWindows);
  window->addSeparator();
  QAction* blank = item(window, "Blank1", "&Blank All");
  blank->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  connect(blank, &QAction::triggered, this, [this] { BlankAll(); });
  QAction* redraw = item(window, "Redraw1", "&Redraw");
  redraw->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(redraw, &QAction::triggered, this, [this] { Redraw1Click(); });
  connect(item(window, "miCloseAll", "C&lose All"), &QAction::triggered, this,
          [this] { miCloseAllClick(); });

  // The title comes from the start table; without a caption there, fromUtf8 would get a null
  // pointer and the menu would have an empty title.
  CreateToolsMenu(submenu(nullptr, "miTools", StartCaption("miTools")));

  QMenu* vyroba = submenu(nullptr, "miVyroba", "Vyvoj a vyroba");
  item(vyroba, "miBrCastDbg", "&Broadcast Debug");
  item(vyroba, "Show1", "&Show");

  // The standard and the signal bar each take their own rows and wrap their
  // buttons in a narrow window; the development bar is never shown.
  bool firstBar = true;
  auto toolBar = [this, &firstBar](const char* name, const char* title, bool wrap = true) {
    QToolBar* tb = wrap ? new TWrapToolBar(QString::fromUtf8(title), this)
                        : new QToolBar(QString::fromUtf8(title), this);
    tb->setObjectName(name);
    // The standard bar opens the first row and the signal bar gets a break before it. The
    // development bar does not wrap, so it adds no break and leaves firstBar alone.
    if (wrap && !firstBar) addToolBarBreak();
    addToolBar(tb);
    if (wrap) firstBar = false;
    return tb;
  };
  auto button = [](QToolBar* tb, const char* name, const char* caption, bool checkable = false) {
    QAction* a = tb->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
  };
  // Run and Stop come first: they stay usable while the measurement runs.
  QToolBar* tb1 = toolBar("ToolBar1", "Standard");
  // Run is checkable, so Qt has already flipped its mark when miSweepClick runs; the menu's
  // Run/Pause calls the same handler and has no mark.
  connect(button(tb1, "sbRun1", "Run", true), &QAction::triggered, this, [this] { miSweepClick(); });
  connect(button(tb1, "sbRzStop", "Stop"), &QAction::triggered, this, [this] { RzStop1Click(); });
  connect(button(tb1, "sbNewDisp", "New Display"), &QAction::triggered, this,
          [this] { miNewDispClick(); });
  button(tb1, "sbReinst", "Reinstall");
  connect(button(tb1, "sbTun", "Tuner"), &QAction::triggered, this, [this] { miTuViewClick(); });
  QToolBar* sig = toolBar("tbSignl", "Signal");
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"sbCW", "CW"}, {"sbRect", "Rect"}, {"sbPuls", "Puls"}, {"sbSampl", "Samples"},
           {"sbOneShot", "1x"}, {"sbPreTrg", "PreTrg"}, {"sbTrgLvl", "TrgLvl"},
           {"sbFreeRun", "FreeRun"}, {"sbTsmpl", "Tsmpl"}, {"sbNsampl", "Nsmpl"},
           {"sbFreqOnly", "Freq"}, {"sbPoints", "Points"}})
    button(sig, name, caption, true);
  button(sig, "sbFsmpl", "Fsmpl");
  button(sig, "sbPlaneExt", "PlaneExt");
  QToolBar* tb2 = toolBar("ToolBar2", "Development", false);
  connect(button(tb2, "sbTest", "Test", true), &QAction::triggered, this, [this] { sbTestClick(); });

  CreateResultItems();
  CreateSetupFileItems();

  QStatusBar* sb = statusBar();
  sb->setObjectName("SBar1");
  Panel0_ = new QLabel(sb);
  Panel0_->setObjectName("SBar1Panel0");
  Panel0_->setMinimumWidth(120);
  Panel1_ = new QLabel(sb);
  Panel1_->setObjectName("SBar1Panel1");
  sb->addWidget(Panel0_);
  // The stretch of 1 gives the hint panel the width that the first panel and the progress bar
  // leave.
  sb->addWidget(Panel1_, 1);
  pbSamples_ = new QProgressBar(sb);
  pbSamples_->setObjectName("pbSamples");
  pbSamples_->setVisible(false);
  sb->addPermanentWidget(pbSamples_);

  ruvex->addSeparator();
  CreateValueRows(ruvex);
  CreateCommandRows();
}

void TForm1::FormCreate() {
  SpravyRz.clear();
  SetColor(kMainFormColor);

  if (IsSimBuild()) {
    setWindowTitle(ToQ("Vaxilon - Simulation V " + ProgramFileVersion()));
  } else {
    SetMainCaption();
  }

  BkgColor = QColorToTColor(QApplication::palette().color(QPalette::Dark));
  MustTerminate = false;
  AbortPgm = false;
  n_pretrg = 0;
  DdeDelim = 0;
  DdeWait_ms = 0;
  SaveRzStpEnabled = false;

  SetStartRect();

  RzSearchCount = 1;
  RzSearchList.Fill(0);
  // The search list is filled from index 1, matching a count of 1; slot 0 stays 0.
  RzSearchList[1] = 1;
  IniRzIndex = 1;

  // The numbers are attached to the actions as dynamic properties. A name the form does not have
  // is passed over, here and in the tag loop below.
  for (const char* name : {"miSendToRuvex", "miLoadFromRuvex", "miUpdSrv"}) {
    if (QAction* a = Action(name)) a->setProperty("helpContext", 91);
  }
  const std::pair<const char*, int> tags[] = {
      {"miFactoryRst", 1}, {"miUsrReset", 100}, {"miMakeUsrStp", 101},
      {"miMakeCfg", 102},  {"miCreateFact", 103}};
  for (const auto& [name, tag] : tags) {
    if (QAction* a = Action(name)) a->setProperty("tag", tag);
  }

  // The seed changes once a second, so two starts within the same second get the same random
  // sequence.
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  DispSet.reset();
  // Everything is cleared first, so 8, 9 and 12 to 14 stay unset.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 15}) DispSet.set(static_cast<size_t>(k));
  SetOsiX.reset();
  SetOsiX.set(3);
  SetOsiX.set(4);

  // Needed before OpenUserFolder, which copies the default files from this folder. The help file's
  // name is appended directly, so the path has to end in a separator.
  ExeDir = GetExeDir();
  HelpFile = ExeDir + "RuvexHelp.chm";

  // Sets UserDir, from which the paths of "Ruvex.cfg" and the setup file below are built. With an
  // empty UserDir they would be bare names, looked for in the working folder.
  OpenUserFolder();

  Session_.Tables.Reset();

  CfgExists = FileExists(FindFileNoCase(UserDir, "Ruvex.cfg"));
  // A missing or unreadable file gives an empty setup: everything starts
  // from its defaults.
  AutoIniFile = std::make_unique<IniFile>(GetAutoIniFilepath());
  ReadMainSettings(*AutoIniFile);

  // Applied after the settings are read, so the build's table has the last word on the visible and
  // enabled state of the controls it lists.
  ApplyStartControlStates();

  // The stored port setup is loaded before StartDevice, so that the device starts with it.
  if (Startup_ == TStartup::WithUnit) T232LoadSetup(Session_.Port());
  // From here an ordinary close asks whether to save; with WriteIni false AskClose returns NoSave
  // without a question.
  WriteIni = true;
  if (Startup_ == TStartup::WithUnit) StartDevice();
}

void TForm1::SetStartRect() {
  // No task bar to leave room for: the screen's available area, in the normal
  // window state.
  QRect avail(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) avail = s->availableGeometry();
  StartRect = avail;
  setWindowState(Qt::WindowNoState);
  // An available area of 1920 x 1040 gives a window of 1910 x 1030; neither side goes below 100.
  setGeometry(avail.x(), avail.y(), std::max(avail.width() - 10, 100),
              std::max(avail.height() - 10, 100));
  // The device build keeps the position just set but takes its fixed size; StartRect still holds
  // the whole available area.
  if (IsDeviceBuild()) resize(kDeviceMainWidth, kDeviceMainHeight);
}

void TForm1::OpenUserFolder() {
  std::string path;
  const int r = GetUserProfileDir(ProgramSettingsSubDir(), true, path);
  UserDir = path;
  // Temporary files of a save that a crash or a kill broke off.
  RemoveStaleTemporaries(UserDir);
  RemoveStaleTemporaries(UserDir + "BackupSetups/");
  // The defaults are copied only in the run that creates the folder, so a default file the user
  // deletes later does not come back at the next start.
  if (r == upCreated) CopyDefaultFiles(ExeDir, UserDir);
  // upNoProfile and the codes above it count as failure. The second test catches a folder that was
  // found but cannot be written. Either way the user is only warned and the start goes on.
  if (r >= upNoProfile || !FolderWritable(UserDir)) {
    std::string folder = ProgramSettingsDir();
    if (folder.empty()) folder = path;
    MessageBoxText("The settings folder\r\n" + folder +
                       "\r\ncannot be created or written.\r\nSettings will not be saved.",
                   "", MsgKind::Warning, mbOK);
  }
}

void TForm1::ApplyStartControlStates() {
  const bool sim = IsSimBuild();
  for (const TStartState& s : StartStates()) {
    const TCtl visible = sim ? s.simVisible : s.devVisible;
    const TCtl enabled = sim ? s.simEnabled : s.devEnabled;
    // A name is tried as an action first and as a tool bar only when no action has it; a name that
    // fits neither is passed over.
    if (QAction* a = Action(s.name)) {
      if (visible != TCtl::Keep) a->setVisible(visible == TCtl::On);
      if (enabled != TCtl::Keep) a->setEnabled(enabled == TCtl::On);
    } else if (QToolBar* tb = ToolBar(s.name)) {
      if (visible != TCtl::Keep) tb->setVisible(visible == TCtl::On);
      if (enabled != TCtl::Keep) tb->setEnabled(enabled == TCtl::On);
    }
  }
}

// ---- files --------------------------------------------------------------------

std::string TForm1::AutoIniFileName() { return IsSimBuild() ? "RvSim0.ini" : "Tool0.ini"; }

// The name is appended as it is, so UserDir has to end in a slash.
std::string TForm1::GetIniFilepath(const std::string& Name) const { return UserDir + Name; }

std::string TForm1::GetAutoIniFilepath() const { return GetIniFilepath(AutoIniFileName()); }

// ---- display windows ----------------------------------------------------------

QWidget* TForm1::CreateDisplayWindow(IniFile* ini, const std::string& section) {
  // Without a linked display maker there is no window, and the caller gets a null pointer.
  IDisplayMaker* maker = LinkAs<IDisplayMaker>();
  if (!maker) return nullptr;
  QWidget* w = maker->CreateDisplay(*this, ini, section);
  // The maker may already have put the widget into a subwindow; adding it again would wrap it
  // twice, so only a widget without one is added and shown.
  if (w && !qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    MdiArea_->addSubWindow(w);
    w->show();
  }
  return w;
}

void TForm1::LoadDisplStp(IniFile& Ini) {
  // The device build takes no window from the file (no "DForm_" section name
  // is that short): it always starts with one default window.
  const size_t nameLimit = IsSimBuild() ? 8 : 1;
  // "DForm_" has six characters, so the limit of 8 lets "DForm_1" and "DForm_99" through and
  // leaves out "DForm_100".
  for (const std::string& sec : Ini.ReadSections()) {
    if (sec.find("DForm_") != std::string::npos && sec.size() <= nameLimit)
      CreateDisplayWindow(&Ini, sec);
  }
  // Also reached when the file named no window or none could be created, so that the form does not
  // start empty where a display maker exists.
  if (MdiArea_->subWindowList().isEmpty()) CreateDisplayWindow(nullptr, "");
  RefreshXaxis();
}

// ---- settings -----------------------------------------------------------------

std::string TForm1::WriteBackupSetup() {
  // An empty result means that no backup was written: no user folder, no backup folder, or a
  // failed write.
  if (UserDir.empty()) return {};
  const std::string dir = UserDir + "BackupSetups/";
  if (!MakeDirs(dir)) return {};
  std::string folder, name, ext;
  SplitFileName(AutoIniFileName(), folder, name, ext);
  // The name joins the automatic setup's name, "RvSim0" in the simulation build, with the date and
  // time, so a backup does not replace those of earlier sessions.
  const std::string path = dir + name + DateTimeFileSuffix(true, NowDateTime()) + ".stp";
  IniFile ini(path);
  WriteMainSettings(ini, "BackupSetup");
  return ini.UpdateFile() ? path : std::string{};
}

// ---- closing ------------------------------------------------------------------

void TForm1::SaveSerialSetup() {
  // The simulation build has no port whose setup could be kept.
  if (Startup_ != TStartup::WithUnit || !IsDeviceBuild()) return;
  std::string why;
  // A failed save is reported with its reason, but it does not hold up the closing.
  if (!T232SaveSetup(Session_.Port(), &why)) {
    MessageBoxText("The serial port setup could not be saved to\r\n" +
                       FindFileNoCase(ProgramSettingsDir(), "Rs232.stp") + "\r\n(" + why + ")",
                   "", MsgKind::Error, mbOK);
  }
}

TForm1::TCloseChoice TForm1::AskClose() {
  // A start-up that ended the program asks nothing; the port chosen on the
  // way is kept.
  if (AbortPgm) {
    SaveSerialSetup();
    return TCloseChoice::Aborted;
  }

  const std::string title = ApplicationTitle();
  // This question offers no way back: OK saves, and any other answer closes without saving.
  if (MustTerminate) {
    MessageRequest q;
    q.text = "Terminating " + title + "\r\n(Press Abort or Escape to terminate without saving setup)";
    q.kind = MsgKind::Confirmation;
    q.buttons = mbOK | mbAbort;
    q.escapeResult = mrAbort;  // as the text says
    const int r = Dialogs().Message(q);
    return r == mrOk ? TCloseChoice::Save : TCloseChoice::NoSave;
  }
  if (WriteIni) {
    const int r = MessageBoxText(
        "Terminate " + title + "?\r\n(Press Abort to terminate without saving setup)", "",
        MsgKind::Confirmation, mbYes | mbNo | mbAbort);
    if (r == mrNo) return TCloseChoice::Cancel;
    // No has already returned above, so whatever is not Yes, such as Abort, closes without saving.
    return r == mrYes ? TCloseChoice::Save : TCloseChoice::NoSave;
  }
  return TCloseChoice::NoSave;
}

void TForm1::FinishClose(TCloseChoice Choice) {
  // An aborted start leaves here with the loop flags, the setup file and the debug window's setup
  // untouched; FormClose still lets the window close.
  if (Choice == TCloseChoice::Aborted || Choice == TCloseChoice::Cancel) return;

  // The measurement loop is asked to end.
  TRzWin& rz = Session_.Rz;
  rz.MozeKoncit = true;
  rz.MaKoncit = true;
  rz.Skonci = true;

  if (Choice == TCloseChoice::Save) {
    SaveSerialSetup();
    // The pointer is null when the form closes before FormCreate opened the file, or once an
    // earlier pass has released it below.
    if (AutoIniFile) {
      WriteMainSettings(*AutoIniFile, "AutoSetup");
      // A failed write is only reported; the close was already agreed to and goes on.
      if (!AutoIniFile->UpdateFile()) {
        MessageBoxText("The setup could not be saved to\r\n" + AutoIniFile->FileName(), "",
                       MsgKind::Error, mbOK);
      }
    }
  } else {
    // Closing without saving leaves the automatic setup file as it is, but the current settings
    // still go to a dated backup; its result is not looked at.
    WriteBackupSetup();
  }
  if (TDbgForm* dbg = DbgForm()) dbg->WriteStp();

  AutoIniFile.reset();
  if (QWidget* sce = Forms().Get(TFormId::Scenario)) {
    // The entry is cleared before the delete, so that code running during the destruction does not
    // get the dying window from Forms().
    Forms().Set(TFormId::Scenario, nullptr);
    delete sce;
  }
}

bool TForm1::FormClose() {
  const TCloseChoice choice = AskClose();
  // Only Cancel keeps the window open; an aborted start passes through FinishClose, which does
  // nothing for it, and counts as closed.
  if (choice == TCloseChoice::Cancel) return false;
  FinishClose(choice);
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A close that comes while the measurement loop runs (from inside its
  // message processing) asks its question at once, but must not take the
  // form away under the loop: the loop is told to end after its round and
  // the closing is done once it has. No keeps the loop running.
  if (IsSweeping()) {
    event->ignore();
    // The answer given first stands: further close events during the same round are ignored
    // without asking again.
    if (CloseDeferred_) return;  // already answered
    const TCloseChoice choice = AskClose();
    if (choice == TCloseChoice::Cancel) return;
    // Stored before the loop is told, so that the close that follows its end finds the answer.
    CloseDeferred_ = choice;
    Loop_->RequestClose();
    return;
  }
  // The loop has ended and the question was answered earlier, so it is not asked again. The stored
  // answer is cleared before it is used and cannot serve a second close.
  if (CloseDeferred_) {
    const TCloseChoice choice = *CloseDeferred_;
    CloseDeferred_.reset();
    FinishClose(choice);
  } else if (!FormClose()) {
    // Without this Qt would close the window although the user chose to stay.
    event->ignore();
    return;
  }
  event->accept();
  // The program ends with its main form (other top-level windows may still be
  // open). Only a running loop is told to end: outside one, exit() would make
  // every later local event loop return at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// ---- controls -----------------------------------------------------------------

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    AppHintToStatus(FromQ(static_cast<QStatusTipEvent*>(event)->tip()));
    // Returning here keeps QMainWindow from showing the tip as a temporary status bar message,
    // which would hide both panels while it is up.
    return true;
  }
  return QMainWindow::event(event);
}

// Qt sends an empty tip when the pointer leaves a menu item, and that clears the panel.
void TForm1::AppHintToStatus(const std::string& hint) { Panel1_->setText(ToQ(hint)); }

std::string TForm1::StatusText(int panel) const {
  // Any number other than 0 gives the text of the second panel.
  const QLabel* l = panel == 0 ? Panel0_ : Panel1_;
  return FromQ(l->text());
}

void TForm1::SetColor(TColor c) {
  Color_ = c;
  MdiArea_->setBackground(QBrush(TColorToQColor(c)));
}

QAction* TForm1::Action(const std::string& name) const {
  // The search goes through all nested children and gives the first match or null, so names have
  // to be unique among the actions, and callers have to test the result.
  return findChild<QAction*>(QString::fromStdString(name));
}

QToolBar* TForm1::ToolBar(const std::string& name) const {
  // Because the type is part of the search, an action and a tool bar with the same name would not
  // be mixed up.
  return findChild<QToolBar*>(QString::fromStdString(name));
}
