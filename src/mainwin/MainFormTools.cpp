// The maintenance commands of the main form: server update, reinstallation,
// the resets, the file list and the server folders. The simulation build
// answers those that need a unit with a note; the device build hands them to
// the maintenance commands (forms/MaintenanceLink.h).

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

#include "device/UnitSession.h"
#include "forms/MaintenanceLink.h"
#include "forms/WindowLinks.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"

namespace {

const char kNotInSimulation[] = "Function is not applicable in simulation.";

// What the maintenance commands reach of the form.
class TMaintHost : public IMaintenanceHost {
 public:
  explicit TMaintHost(TForm1& Form) : f_(Form) {}
  TUnitSession& MaintSession() override { return f_.Session(); }
  void StopMeasurement() override {
    if (f_.IsSweeping()) f_.miSweepClick();
  }
  void SetMaintStatus(int Panel, const std::string& Text) override { f_.SetStatusText(Panel, Text); }
  void ClearStatusBar() override { f_.ClrSBar1(); }
  std::string MaintUserFolder() const override { return f_.UserDir; }

 private:
  TForm1& f_;
};

// True (after the note) in the simulation build.
bool NotInSimulation() {
  if (!IsSimBuild()) return false;
  ShowMessage(kNotInSimulation);
  return true;
}

}  // namespace

void TForm1::CreateToolsMenu(QMenu* Tools) {
  // The rows of the menu in their order, captioned from the start-up table;
  // "miReset" opens the submenu that the rows after it fill up to the next
  // separator ("").
  static const char* const rows[] = {
      "miSendToRuvex", "miLoadFromRuvex", "",
      "miUpdSrv", "miReinstall", "miMakeFileList",
      "miReset", "miFactoryRst", "miUsrReset", "miMakeUsrStp", "miMakeCfg", "miCreateFact", "",
      "miReprogMot",
  };
  auto caption = [](const char* name) { return QString::fromUtf8(StartCaption(name)); };
  QMenu* into = Tools;
  for (const char* name : rows) {
    if (!*name) {
      Tools->addSeparator();
      into = Tools;
    } else if (std::string_view(name) == "miReset") {
      into = Tools->addMenu(caption(name));
      into->setObjectName(name);
      into->menuAction()->setObjectName(name);
    } else {
      into->addAction(caption(name))->setObjectName(name);
    }
  }
}

void TForm1::ConnectToolCommands() {
  auto on = [this](const char* name, auto fn) {
    if (QAction* a = Action(name)) connect(a, &QAction::triggered, this, fn);
  };
  on("miUpdSrv", [this] { miUpdSrvClick(); });
  on("miReinstall", [this] { miReinstallClick(); });
  on("sbReinst", [this] { miReinstallClick(); });
  for (const char* name : {"miFactoryRst", "miUsrReset", "miMakeUsrStp", "miMakeCfg", "miCreateFact"})
    on(name, [this, name] { miFactoryRstClick(Action(name)); });
  on("miMakeFileList", [this] { miMakeFileListClick(); });

  // The development buttons that list or purge the unit's server folders.
  if (QToolBar* tb = ToolBar("ToolBar2")) {
    for (const auto& [name, caption, tag] : {std::tuple{"sbListSrvDir", "Lst", 0},
                                             std::tuple{"sbPurgeSrvDir", "Pur", 1}}) {
      QAction* a = Action(name);
      if (!a) {
        a = tb->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
      }
      a->setProperty("tag", tag);
      connect(a, &QAction::triggered, this, [this, a] {
        sbPurgeSrvDirMouseUp(a, QApplication::keyboardModifiers() == Qt::ControlModifier);
      });
    }
    SetHint("sbPurgeSrvDir", "Purge Srv Dirs: Ctrl=c:\\ else c:\\srv\\purge\\|");
  }
}

void TForm1::EndAfterUnitRestart() {
  MustTerminate = true;
  close();
}

void TForm1::miUpdSrvClick() {
  if (NotInSimulation()) return;
  if (UploadServer() == 1) EndAfterUnitRestart();
}

void TForm1::miReinstallClick() {
  if (NotInSimulation()) return;
  IMaintenance* m = LinkAs<IMaintenance>();
  TMaintHost host(*this);
  if (m && m->Reinstall(host)) EndAfterUnitRestart();
}

void TForm1::miFactoryRstClick(QAction* Sender) {
  if (!Sender) return;
  if (NotInSimulation()) return;
  IMaintenance* m = LinkAs<IMaintenance>();
  TMaintHost host(*this);
  if (m && m->Reset(host, Sender->property("tag").toInt())) EndAfterUnitRestart();
}

void TForm1::miMakeFileListClick() {
  TMaintHost host(*this);
  if (IMaintenance* m = LinkAs<IMaintenance>()) m->MakeFileList(host);
}

void TForm1::sbPurgeSrvDirMouseUp(QAction* Sender, bool Ctrl) {
  const bool purge = Sender->property("tag").toInt() == 1;
  if (IsSimBuild()) {
    if (!purge) ShowMessage("MDIChildCount=" + std::to_string(DisplayWindows().size()));
    return;
  }
  TMaintHost host(*this);
  if (IMaintenance* m = LinkAs<IMaintenance>()) m->ListOrPurgeServerDirs(host, purge, Ctrl);
}
