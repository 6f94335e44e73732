// Named setup files: Save Setup (F2) and Load Setup (F3) with their tool
// buttons, the saving of a whole setup into a file and the loading of one,
// which takes the unit's setup and every window's section from the file.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <exception>

#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shared/Files.h"
#include "shared/InputDialogs.h"

namespace {

constexpr const char* kStpFilter = "Setup file (*.stp)|*.stp|Any file (*.*)|*.*";

// The forms that read their sections from a loaded setup, in this order. The
// single-shot window and the measurement setup keep their places; the
// device build has no windows of the tuner model or the scenarios.
struct TLoadedForm {
  TFormId Id;
  bool SimOnly;
};
constexpr TLoadedForm kReadOrder[] = {
    {TFormId::RvResForm, false},   {TFormId::RvSmallFrm, false},  {TFormId::LogForm, false},
    {TFormId::RvSamplForm, false}, {TFormId::TxTimingForm, false}, {TFormId::RzTuStpFrm, false},
    {TFormId::RvMdl, true},        {TFormId::RhoChart, true},     {TFormId::MakeSceForm, true},
    {TFormId::Tpic, true},         {TFormId::Scenario, true}};

// One form's reading; its error does not keep the others from being read.
template <typename F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

// The file a setup dialog opens on: the name of Path in its folder (Dir
// when Path has none).
std::string DialogPath(const std::string& Path, const std::string& Dir) {
  return FileInDir(Path, FileDirOrDefault(Path, Dir));
}

// The units' stored run and send states into the form's buffers, then every
// unit stopped and hushed (with the wait note), both remembered.
void PauseUnits(TForm1& f) {
  TUnitSession& s = f.Session();
  f.RunStatBuf = s.Tables.StoredRunStatus;
  f.SendStatBuf = s.Tables.StoredSendStatus;
  s.Link().AllDevicesStartStop(true, rmStop, -1, true);
  s.Link().AllDevicesSendHush(true, smHush, -1, true);
}

// The buffers back into the stored states.
void KeepBufferedStates(TForm1& f) {
  f.Session().Tables.StoredRunStatus = f.RunStatBuf;
  f.Session().Tables.StoredSendStatus = f.SendStatBuf;
}

void ReportNotSaved(const std::string& Path, const std::string& Why) {
  MessageBoxText("The setup could not be saved to\r\n" + Path +
                     (Why.empty() ? std::string() : "\r\n(" + Why + ")"),
                 "", MsgKind::Error, mbOK);
}

}  // namespace

void TForm1::CreateSetupFileItems() {
  QMenu* file = findChild<QMenu*>("miFile");
  QToolBar* tb = ToolBar("ToolBar1");
  if (!file || !tb) return;
  QAction* first = file->actions().value(0);
  struct TItem {
    const char* Menu;
    const char* Button;
    const char* Caption;
    const char* ButtonCaption;
    Qt::Key Key;
    void (TForm1::*Click)();
  };
  const TItem items[] = {
      {"SaveStp1", "sbSaveStp", "Sa&ve Setup...", "Save Setup", Qt::Key_F2, &TForm1::SaveStp1Click},
      {"LoadStp1", "sbLoadStp", "&Load Setup...", "Load Setup", Qt::Key_F3, &TForm1::LoadStp1Click}};
  for (const TItem& it : items) {
    auto* a = new QAction(QString::fromUtf8(it.Caption), this);
    a->setObjectName(it.Menu);
    a->setShortcut(QKeySequence(it.Key));
    file->insertAction(first, a);
    connect(a, &QAction::triggered, this, [this, click = it.Click] { (this->*click)(); });
    QAction* b = tb->addAction(QString::fromUtf8(it.ButtonCaption));
    b->setObjectName(it.Button);
    connect(b, &QAction::triggered, this, [this, click = it.Click] { (this->*click)(); });
  }
  file->insertSeparator(first);
}

// ---- saving ------------------------------------------------------------------------

void TForm1::SaveStp1Click() {
  std::string path = DialogPath(UserStpPath, UserDir);
  if (!Dialogs().SaveFile("Save Current System Setup", kStpFilter, "stp", path)) return;
  UserStpPath = path;
  // The file is replaced only once the new one is written whole, so that a
  // failed save leaves the old setup as it was; a read-only file is replaced
  // only when the user agrees.
  bool save = true;
  if (FileExists(UserStpPath) && (ReadFileInfo(UserStpPath).Attr & faReadOnly) != 0) {
    save = AskYesNo(UserStpPath + " is Read-Only - delete anyway");
    if (save) SetFileAttr(UserStpPath, 0);
  }
  if (save) {
    // Cancel keeps the comment offered; the setup is saved with it.
    std::string info = UserSetupInfo;
    int result = mrCancel;
    InputText("Enter Comment", "Comment :", UserSetupInfo, info, result);
    UserSetupInfo = info;
    SaveSetupFile(UserStpPath, UserSetupInfo);
  }
  ShowWaveformButtons();
}

bool TForm1::SaveSetupFile(const std::string& FileName, const std::string& Info) {
  // The automatic setup takes the same state. Its write is reported when the
  // program ends, as the folder's state is at the start.
  if (AutoIniFile) {
    WriteMainSettings(*AutoIniFile, Info);
    AutoIniFile->UpdateFile();
  }
  // The named file is written from scratch, the device section from the
  // device object as it stands: saving sends nothing to the unit and leaves
  // its run and send states alone.
  IniFile stp(FileName);
  stp.LoadFromText("");
  WriteMainSettings(stp, Info);
  std::string why;
  if (!stp.UpdateFile(&why)) {
    // Nothing is left pending for a second attempt when it goes.
    stp.LoadFromText("");
    ReportNotSaved(FileName, why);
    return false;
  }
  return true;
}

// ---- loading -----------------------------------------------------------------------

void TForm1::LoadStp1Click() {
  // Loading closes the display windows the measurement loop draws into.
  if (IsSweeping()) return;
  std::string path = DialogPath(UserStpPath, UserDir);
  if (!Dialogs().OpenFile("Load System Setup", kStpFilter, "stp", path)) return;
  // A file that is no setup is not remembered.
  const std::string previous = UserStpPath;
  UserStpPath = path;
  std::string info;
  if (!LoadSetupFile(path, info)) {
    UserStpPath = previous;
    return;
  }
  if (!info.empty()) ShowMessage("Setup info:\r\n" + info);
}

bool TForm1::LoadSetupFile(const std::string& FileName, std::string& Info) {
  // A file that cannot be read, or that holds neither the main form's nor
  // the unit's section, changes nothing.
  const bool exists = FileExists(FileName);
  IniFile ini(exists ? FileName : std::string());
  if (!exists || !ini.Reload()) {
    MessageBoxText("File \"" + FileName + "\" cannot be opened", "", MsgKind::Error, mbOK);
    return false;
  }
  if (!ini.SectionExists("RuvexForm") && !ini.SectionExists(RzStpSection(1))) {
    MessageBoxText("File \"" + FileName + "\" is not a setup file.\r\nThe current setup is kept.",
                   "", MsgKind::Error, mbOK);
    return false;
  }

  if (IDisplayMaker* maker = LinkAs<IDisplayMaker>()) maker->CloseAll(*this);
  ReadMainSettings(ini);
  ApplyUnitSetups(ini, Info);

  PauseUnits(*this);

  LoadDisplStp(ini);
  const bool sim = IsSimBuild();
  for (const TLoadedForm& f : kReadOrder) {
    if (f.SimOnly && !sim) continue;
    if (ISetupWindow* w = FormAs<ISetupWindow>(f.Id)) Guarded([&] { w->ReadStp(ini); });
  }
  if (sim) {
    if (ITunerPicture* pic = FormAs<ITunerPicture>(TFormId::Tpic)) Guarded([&] { pic->ReadShow(); });
  }

  // A loaded file is only read: nothing a window may have left in it is
  // written back.
  ini.LoadFromText("");
  KeepBufferedStates(*this);
  TUnitLink& link = Session_.Link();
  link.AllDevicesSendHush(false, smRestore, -1, false);
  link.AllDevicesStartStop(false, rmRestore, -1, false);
  ShowWaveformButtons();
  return true;
}

void TForm1::ApplyUnitSetups(IniFile& Ini, std::string& Info) {
  TRzWin& rz = Session_.Rz;
  PauseUnits(*this);
  // The device build keeps the unit's own setup: a loaded file does not
  // change it.
  if (IsSimBuild()) {
    rz.ReadStp(1, Ini, Info);
    if (ITunerSetupWindow* t = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm)) t->UpdateAtParams();
  }
  if (AutoIniFile) {
    rz.WriteStp(1, *AutoIniFile, "AutoSetup");
    AutoIniFile->UpdateFile();
  }
  RzSendWform_Msg(-1, false, false, "Waveform");
  KeepBufferedStates(*this);
}
