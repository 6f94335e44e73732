// The main form's communication, server, view, window, help and data
// commands and the tool buttons that share them.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QToolBar>
#include <array>
#include <cmath>
#include <filesystem>

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "platform/AsciiText.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "platform/Shell.h"
#include "platform/VisualStyle.h"
#include "platform/WindowPlacement.h"
#include "shared/DbgForm.h"
#include "shared/DlgComPort.h"
#include "shared/ErrorTable.h"
#include "shared/FileTransfer.h"
#include "shared/Files.h"
#include "shared/Format.h"
#include "shared/TextFormat.h"
#include "shared/InputDialogs.h"

namespace {

// The style menu's items by tag, in the order of VisualStyleNames().
constexpr std::array<const char*, 4> kStyleItems = {"miStyleDflt", "miStyleWin10", "miStyleSlate",
                                                   "miStyleIceberg"};


bool Shown(const QWidget* w) { return w && w->isVisible(); }

// Shows the window of a registry slot modally (created on first use); false
// when the slot has no window.
bool ShowModalForm(TFormId id) {
  QWidget* w = Forms().Create(id);
  if (!w) return false;
  if (auto* d = qobject_cast<QDialog*>(w)) {
    d->exec();
  } else {
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->raise();
  }
  return true;
}

// The target on the unit of a file sent to it.
std::string UnitTargetOf(const std::string& upperName) {
  if (upperName.find("AUTOEXEC.BAT") != std::string::npos) return "C:\\AUTOEXEC.BAT";
  if (upperName.find("CONFIG.SYS") != std::string::npos) return "C:\\CONFIG.SYS";
  return "C:\\SRV\\" + upperName;
}

constexpr int kHelpContents = 0;

// Results of a file sent to the unit that the line does not give.
constexpr int32_t kResultIdentityError = 138;
constexpr int32_t kResultUploadForbidden = 139;

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}
std::string DirOf(const std::string& path) {
  const std::string d = std::filesystem::path(path).parent_path().string();
  return d.empty() ? d : d + "/";
}

}  // namespace

std::string SendReportLine(const std::string& upperName, int32_t result) {
  switch (result) {
    case 0: return upperName + " :   PASS";
    case kStatusDiskFull: return upperName + " :   FAIL (DISK FULL)";
    case kResultUploadForbidden: return upperName + " :   Upload forbidden - use Zentiro";
    case kResultIdentityError: return upperName + " :   File rejected - Ruvex Identity Error";
    default: return upperName + " :   FAIL (" + std::to_string(result) + ")";
  }
}

void TForm1::CreateCommandRows() {
  auto find = [this](const char* name) { return findChild<QMenu*>(QString::fromUtf8(name)); };
  auto on = [this](QAction* a, auto fn) {
    if (a) connect(a, &QAction::triggered, this, fn);
    return a;
  };
  auto add = [this](QMenu* m, const char* name, const char* caption) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
  };
  auto submenu = [](QMenu* parent, const char* name, const char* caption) {
    QMenu* m = parent->addMenu(QString::fromUtf8(caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
  };

  MdiArea_->viewport()->installEventFilter(this);

  // Communication.
  on(Action("miComPort"), [this] { miComPortClick(); });
  // miCanBus stays disabled (the build table) and does nothing.
  on(Action("miSendToRuvex"), [this] { miSendToRuvexClick(); });
  on(Action("miLoadFromRuvex"), [this] { miLoadFromRuvexClick(); });
  on(Action("miReprogMot"), [this] { miReprogMotClick(); });
  if (QMenu* commun = find("miCommun")) {
    QMenu* sw = submenu(commun, "miSwitchSrv", "S&witch Server");
    on(add(sw, "miStartRs232", "&RS232"), [this] { miStartServerClick("RS232", 'a'); });
    on(add(sw, "miStartCan", "&CAN Bus"), [this] { miStartServerClick("CAN Bus", 'b'); });
    on(add(sw, "miStartDld", "RS232 &Download"),
       [this] { miStartServerClick("RS232 Download", '`'); });
    connect(sw, &QMenu::aboutToShow, this, [this] {
      if (QAction* a = Action("miStartCan")) a->setEnabled(Session_.Rz.OptCAN);
    });
    on(add(commun, "miRestart", "Res&tart Server"), [this] { miRstSrvClick(); });
  }
  if (QMenu* more = find("More1")) {
    on(add(more, "miStopSrv", "&Halt Server"), [this] { miStopSrvClick(); });
    QAction* rst = on(add(more, "miRstSrv", "R&estart Server"), [this] { miRstSrvClick(); });
    rst->setShortcut(QKeySequence(Qt::Key_F7));
  }

  // View.
  if (QMenu* view = find("View2")) {
    on(Action("miViewDbg"), [] {
      if (TDbgForm* d = DbgForm()) ToggleWindow(d);
    });
    if (QAction* a = Action("miViewDbg")) a->setCheckable(true);
    QAction* tb1 = on(add(view, "miTbar1", "Standard &Toolbar"), [this] {
      if (QToolBar* t = ToolBar("ToolBar1")) t->setVisible(!t->isVisible());
    });
    tb1->setCheckable(true);
    QAction* tbs = on(add(view, "miTbarSgnl", "Si&gnal Toolbar"), [this] {
      if (QToolBar* t = ToolBar("tbSignl")) t->setVisible(!t->isVisible());
    });
    tbs->setCheckable(true);
    if (!Action("miTrgWind")) {
      QAction* trg = on(add(view, "miTrgWind", "Singl&e-Shots Commands"),
                        [] { ToggleWindow(Forms().Create(TFormId::TrgForm)); });
      trg->setCheckable(true);
    }
    connect(view, &QMenu::aboutToShow, this, [this] { View2Checks(); });
    on(Action("miFormColor"), [this] { miFormColorClick(); });
    if (QMenu* style = find("miStyle")) {
      for (int tag = 0; tag < static_cast<int>(kStyleItems.size()); ++tag) {
        QAction* a = on(add(style, kStyleItems[tag], VisualStyleNames()[tag].c_str()),
                        [this, tag] { miStyleClick(tag); });
        a->setCheckable(true);
        a->setChecked(tag == 0);
      }
    }
  }

  // Window.
  if (QMenu* window = find("miWindow")) {
    on(add(window, "ArrangeIcons1", "&Arrange Icons"), [this] {
      // Minimised windows in a row along the bottom of the client area.
      int x = 0;
      for (QMdiSubWindow* s : MdiArea_->subWindowList()) {
        if (!s->isMinimized()) continue;
        s->move(x, MdiArea_->viewport()->height() - s->height());
        x += s->width();
      }
    });
    QMenu* arr = submenu(window, "miArrange", "Arran&ge");
    on(add(arr, "ArrNrml", "&Normal"), [this] { ArrangeWindows(0); });
    on(add(arr, "ArrForm", "&Main Window"), [this] { ArrangeWindows(1); });
    on(add(arr, "ArrChld", "&Display Maximised"), [this] { ArrangeWindows(2); });
    on(add(arr, "ArrFrmChld", "Main &and Display"), [this] { ArrangeWindows(3); });
    QAction* focus = on(add(window, "FocusMain", "&Focus Next"),
                        [this] { MdiArea_->activateNextSubWindow(); });
    focus->setShortcut(QKeySequence(Qt::Key_F8));
    QAction* impress = on(add(window, "Impress1", "&Impress All"), [this] { ShowLastSweep(); });
    impress->setShortcut(QKeySequence(Qt::Key_F10));
  }

  // Help.
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("miHelpMenu");
  help->menuAction()->setObjectName("miHelpMenu");
  QAction* contents = on(add(help, "miHelp", "&Contents"), [] { Dialogs().ShowHelp(kHelpContents); });
  contents->setShortcut(QKeySequence(Qt::Key_F1));
  on(add(help, "miOpenUserFolder", "Open &User Folder"), [this] { miOpenUserFolderClick(); });
  if (!Action("miAbout")) on(add(help, "miAbout", "&About..."), [] { ShowModalForm(TFormId::RvAbt); });
  if (!Action("miPowCal")) {
    if (QMenu* ruvex = find("miRuvex")) {
      on(add(ruvex, "miPowCal", "&Pow Cal Factor"), [this] {
        if (Session_.Link().CommandDisabled(kCodePowerCal)) {
          ReportCommandResult("Power Calib Factor", TCmdResult::Disabled);
          return;
        }
        ShowModalForm(TFormId::PowCal);
      });
    }
  }

  // The data menu (hidden).
  QMenu* data = menuBar()->addMenu("&Data");
  data->setObjectName("Data1");
  data->menuAction()->setObjectName("Data1");
  data->menuAction()->setVisible(false);
  on(add(data, "Add1", "&Add Last Sweep"), [this] { Add1Click(); });
  on(add(data, "ClrAll1", "&Clear All"), [this] { ClrAll1Click(); });
  on(add(data, "View1", "&View"), [] { ShowMessage("Currently not implemented"); });
  on(add(data, "LoadRes", "&Load Results"), [] { ShowMessage("Currently not implemented"); });
  for (const char* n : {"View1", "LoadRes"})
    if (QAction* a = Action(n)) a->setVisible(false);

  // Standard tool bar.
  if (QToolBar* tb = ToolBar("ToolBar1")) {
    auto button = [tb](const char* name, const char* caption) {
      QAction* a = tb->addAction(QString::fromUtf8(caption));
      a->setObjectName(name);
      return a;
    };
    on(button("sbCascade", "Cascade"), [this] { Cascade1Click(); });
    on(button("sbImpressAll", "Impress"), [this] { ShowLastSweep(); });
    on(button("sbBlankAll", "Blank"), [this] { BlankAll(); });
    on(button("sbRefresh", "Redraw"), [this] { Redraw1Click(); });
    on(button("sbRzMem", "Sys Info"), [this] { miSysInfoClick(); });
  }

  // The development tool bar (hidden, never shown).
  if (QToolBar* tb2 = ToolBar("ToolBar2")) {
    auto button = [tb2](const char* name, const char* caption) {
      QAction* a = tb2->addAction(QString::fromUtf8(caption));
      a->setObjectName(name);
      return a;
    };
    on(button("sbClrCom", "Pi"), [] { ShowMessage(std::to_string(M_PI)); });
    // The server folder buttons are the maintenance rows' (MainFormTools.cpp).
    // Without an action in either build: hidden and disabled by the build
    // table.
    for (const char* n : {"sbComStat", "sbReadMem", "sbReadMotChar"}) button(n, n + 2);
    on(button("sbFsubst", "Fsubst"), [this] { miFsubstClick(); });
    on(button("sbFtoler", "Ftoler"), [this] { Ftoler1Click(); });
    on(button("sbAdd", "Add"), [this] { Add1Click(); });
    on(button("sbPut", "Put"), [this] {
      ClearRasters(false);
      ShowLastSweep();
    });
    on(button("sbPutM", "PutM"), [this] { ShowMemSweeps(); });
    on(button("sbWfrm", "Wfrm"), [this] { sbWfrmClick(); });
  }
  CreateUnitRows();
}

// ---- communication ----------------------------------------------------------------------

void TForm1::miComPortClick() {
  TDlgComPort dlg(Session_.Port(), this);
  dlg.bContinue->setText("&Return");
  // The program runs on: the dialog cannot end it.
  dlg.Ctl().ExitForbidden = true;
  dlg.bExit->setEnabled(false);
  if (dlg.ShowModal() != mrOk)
    MessageBoxText("Communication test failed or skipped.", "", MsgKind::Warning, mbOK);
}

void TForm1::miStopSrvClick() {
  if (!AskYesNo("Are you sure you wish to terminate Ruvex Server program\r\nand start RS232 "
                "download Server?\r\n\r\n(You can restart Ruvex Server by switching its power "
                "supply OFF and ON)\r\n"))
    return;
  Session_.Link().SendRss('S');
}

void TForm1::miRstSrvClick() {
  if (!AskYesNo("Are you sure you wish to terminate and restart Ruvex Server program?\r\nIf yes, "
                "you should also restart this Vaxilon program.\r\n\r\nContinue"))
    return;
  Session_.Link().SendRss('P');
}

void TForm1::miStartServerClick(const std::string& Mode, char Code) {
  const std::string text = "RUVEX internal Server program is about to be\r\nterminated and "
                           "restarted in " +
                           Mode + " mode.\r\n\r\nThis Vaxilon program will also terminate.\r\n"
                           "Then you should restart its " +
                           Mode + " version.\r\n\r\nPress OK to continue.";
  if (MessageBoxText(text, "", MsgKind::Confirmation, mbOK | mbCancel) != mrOk) return;
  Session_.Link().SendRss(Code);
  MustTerminate = true;
  close();
}

void TForm1::miReprogMotClick() {
  if (NoOpInThisBuild("ReprogramMotorsStep")) return;
  if (!AskYesNo("Are you sure you wish to reprogram motors")) return;
  ShowWaitPlease("", "Reprogramming motors...");
  std::array<uint8_t, kTunerInfoReplyLen> flags{};
  const TCmdResult r = Session_.Link().ReadTunerInfo(flags);
  HideWaitPlease();
  if (r != TCmdResult::Ok) {
    ReportCommandResult("Reprogram Motors", r);
    return;
  }
  auto ok = [&](int i) { return std::string(flags[i] == 0 ? "OK" : "FAIL"); };
  ShowMessage("Reprogram Motors Results:\r\n   Parameters: " + ok(0) + "\r\n   Zero Steps: " +
              ok(1) + "\r\n   Init Data: " + ok(2));
  if (flags[0] != 0 || flags[1] != 0 || flags[2] != 0) return;
  if (MessageBoxText("Now, for the motors reprogramming to take effect:\r\n  1. Ruvex device must "
                     "be restarted\r\n  2. This program must be terminated\r\nOtherwise, the "
                     "system may behave erratically.\r\nPress OK to execute or Cancel to skip "
                     "these operations.",
                     "", MsgKind::Information, mbOK | mbCancel) != mrOk)
    return;
  Session_.Link().SendRss('P');
  MustTerminate = true;
  close();
}

void TForm1::miSendToRuvexClick() {
  std::vector<std::string> paths;
  if (!Dialogs().OpenFiles("Send Files to Ruvex: Select all source files",
                           "System config files (*.cfg)|*.cfg|System memory files (*.mem)|*.mem|"
                           "Server program Ulmaro.exe|ulmaro.exe|Config & Memory files & "
                           "Server|*.cfg;*.mem;ulmaro.exe|Autoexec.bat & Config.sys|"
                           "autoexec.bat;config.sys|Any file (*.*)|*.*",
                           UserDir, paths) ||
      paths.empty()) {
    ShowMessage("No files selected - operation cancelled");
    return;
  }
  const bool byPath = TakesStep(TBuildStep::SystemFileQuestionByPath);
  for (const std::string& p : paths) {
    const std::string up = UpperCase(p);
    const std::string looked = byPath ? up : UpperCase(NameOf(p));
    if ((looked.find("AUTOEXEC.BAT") != std::string::npos ||
         looked.find("CONFIG.SYS") != std::string::npos) &&
        !AskYesNo("Are you sure you wish to send  " + up))
      return;
  }
  TUnitLink& link = Session_.Link();
  if (link.AllDevicesStartStop(true, rmStop, -1, false)) return;
  ShowBusyForm("Sending files to Ruvex...");
  SetStatusText(0, "WAIT");
  std::string report;
  int32_t diskFull = -1;
  const int n = static_cast<int>(paths.size());
  for (int i = 0; i < n; ++i) {
    const std::string& path = paths[static_cast<size_t>(i)];
    const std::string name = UpperCase(NameOf(path));
    SetBusyInfo(Fmt("Sending (%d of %d) : %s", {i + 1, n, path.c_str()}));
    int32_t r;
    if (name.find("TUN.MEM") != std::string::npos && TakesStep(TBuildStep::RefuseTunerMemoryUpload))
      r = kResultUploadForbidden;
    else if (diskFull >= 0)
      r = diskFull;
    else
      r = link.SendFile(path, UnitTargetOf(name));
    if (r == kStatusDiskFull) diskFull = r;
    report += "\r\n" + SendReportLine(name, r);
  }
  HideBusyForm();
  link.AllDevicesStartStop(false, rmRestore, -1, false);
  ShowMessage("File Transfer Report:" + report);
  ClrSBar1();
}

void TForm1::miLoadFromRuvexClick() {
  static const char* const kSources[] = {"Ruv.cfg", "Tun.cfg", "Rs232.cfg", "Can.cfg",
                                         "Ulmaro.exe"};
  std::string path = UserDir + "Edit only for ANY FILE type";
  int filterIndex = 0;
  if (!Dialogs().SaveFile("Load Files from Ruvex",
                          "Ruvex config|Ruv.cfg|Tuner config|Tun.cfg|RS232 config|Rs232.cfg|CAN "
                          "config|Can.cfg|Server|Ulmaro.exe|Any file|*.*",
                          "", path))
    return;
  // The chosen filter entry is not reported by the dialog service: a chosen
  // name that is one of the fixed files takes its entry.
  std::string name = NameOf(path);
  for (int i = 0; i < 5; ++i)
    if (UpperCase(name) == UpperCase(kSources[i])) filterIndex = i + 1;
  if (filterIndex > 0) name = kSources[filterIndex - 1];
  TUnitLink& link = Session_.Link();
  if (link.AllDevicesStartStop(true, rmStop, -1, false)) return;
  const std::string source = "c:\\srv\\" + name;
  const std::string target = DirOf(path) + name;
  ShowBusyForm("Receiving file from Ruvex...");
  SetBusyInfo("Receiving " + source);
  const int32_t r = link.ReceiveFile(source, target);
  HideBusyForm();
  link.AllDevicesStartStop(false, rmRestore, -1, false);
  ShowMessage(name + " transfer " +
              (r == 0 ? std::string("OK") : "FAIL:  " + ErrorNumberText("RS232", r)));
}

// ---- view -----------------------------------------------------------------------------------

void TForm1::View2Checks() {
  auto check = [this](const char* name, bool on) {
    if (QAction* a = Action(name)) {
      a->setCheckable(true);
      a->setChecked(on);
    }
  };
  check("miSysInfo", Shown(Forms().Get(TFormId::RzTuStpFrm)));
  check("miViewDbg", Shown(DbgForm()));
  check("miResMaxi", Shown(Forms().Get(TFormId::RvResForm)));
  check("miResMini", Shown(Forms().Get(TFormId::RvSmallFrm)));
  check("miLogWin", Shown(Forms().Get(TFormId::LogForm)));
  check("miTrgWind", Shown(Forms().Get(TFormId::TrgForm)));
  check("miTbar1", ToolBar("ToolBar1") && !ToolBar("ToolBar1")->isHidden());
  check("miTbarSgnl", ToolBar("tbSignl") && !ToolBar("tbSignl")->isHidden());
}

void TForm1::miFormColorClick() {
  if (NoOpInThisBuild("miFormColorClick") || Session_.Rz.IdFail) return;
  const TColor c = Color();
  uint32_t rgb = static_cast<uint32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  if (!Dialogs().ChooseColor(rgb)) return;
  const TColor chosen =
      static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  SetColor(chosen);
  BkgColor = chosen;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == MdiArea_->viewport()) {
    miFormColorClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::miStyleClick(int Tag) {
  if (Tag < 0 || Tag >= static_cast<int>(kStyleItems.size())) return;
  if (!ApplyVisualStyle(VisualStyleNames()[Tag])) return;
  for (int i = 0; i < static_cast<int>(kStyleItems.size()); ++i)
    if (QAction* a = Action(kStyleItems[i])) a->setChecked(i == Tag);
}

bool TForm1::miOpenUserFolderClick() {
  if (OpenFolder(UserDir)) return true;
  MessageBoxText("The user folder " + UserDir + " could not be opened.", "", MsgKind::Error, mbOK);
  return false;
}

// ---- window arrangement ------------------------------------------------------------------

void TForm1::ArrangeWindows(int How) {
  if (How == 1 || How == 3) {
    showNormal();
    setGeometry(StartRect);
  }
  QMdiSubWindow* active = MdiArea_->activeSubWindow();
  if (!active && !MdiArea_->subWindowList().isEmpty()) active = MdiArea_->subWindowList().first();
  if (active) {
    if (How == 2 || How == 3) {
      active->showMaximized();
    } else {
      active->showNormal();
      int h = MdiArea_->height() - 30;
      active->setGeometry(0, 0, std::max(MdiArea_->width() - 30, 50), std::max(h, 50));
    }
  }
  if (TDbgForm* d = DbgForm()) {
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    d->move(screen.width() - d->width() - 5, StartRect.height() - d->height() - 5);
  }
}

// ---- data ------------------------------------------------------------------------------------

void TForm1::Add1Click() {
  TRzWin& rz = Session_.Rz;
  TOneSweep& last = rz.LastSwp();
  if (last.Count() <= 0) {
    Beep();
    return;
  }
  std::string comment;
  int mr = mrCancel;
  InputText("Add Last Sweep as #" + std::to_string(rz.Sweeps().Count() + 1), "Enter comment",
            last.Info, comment, mr);
  if (mr != mrOk) return;
  last.Info = comment;
  if (!rz.Sweeps().Pridaj(comment, last)) Beep();
}

void TForm1::ClrAll1Click() {
  if (AskYesNo("Confirm deleting all traces from memory")) Session_.Rz.Sweeps().Clear();
}

void TForm1::sbWfrmClick() {
  TUnitLink& link = Session_.Link();
  if (link.CommandDisabled(kCodeSig)) {
    ReportCommandResult("Switching Waveform", TCmdResult::Disabled);
    return;
  }
  TRzWin& rz = Session_.Rz;
  static const char* const kNames[] = {"CW", "Rectified", "Pulsed"};
  const TWaveform old = rz.VarPar.Waveform;
  rz.VarPar.Waveform = static_cast<TWaveform>((old + 1) % 3);
  const TCmdResult r = link.SendVarParams(true);
  ReportCommandResult(std::string("Switching Waveform to ") + kNames[rz.VarPar.Waveform], r);
  if (r != TCmdResult::Ok) rz.VarPar.Waveform = old;
  ShowWaveformButtons();
}
