/*
 * Carries out the maintenance commands on the unit and talks the user through them. Reinstall and
 * Reset both stop the measurement and the unit first, ask for confirmation, do the work over the
 * host session's TUnitLink and sum up the outcome in a message box. Their return value is true
 * when the unit was told to restart or the reset reported status 0, the cases in which the user
 * has been told that the program terminates. The class holds no state of its own: what a command
 * needs comes from the host and from the dialogs.
 */
#include "maintenance/Maintenance.h"

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "shared/FileTransfer.h"
#include "shared/Files.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"
#include "shared/TextFormat.h"

namespace {

const char kNotStopped[] = "Ruvex could not be stopped:\r\nTry to stop manually, then come back again.";

// Stops the measurement loop and the unit (with the wait note, stored).
bool StopAll(IMaintenanceHost& Host) {
  // The loop is stopped before the unit, so that it is not left measuring on a unit that has been
  // stopped. Any result but Ok counts as not stopped, and both callers then give up before
  // changing anything.
  Host.StopMeasurement();
  return Host.MaintSession().Link().DeviceStartStop(true, rmStop, kMeasToutMs, true) ==
         TCmdResult::Ok;
}

// Keeps the trailing slash so that a file name can be appended directly: "a/b/list.txt" gives
// "a/b/", and a bare "list.txt" gives "./".
std::string Folder(const std::string& Path) {
  const size_t slash = Path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : Path.substr(0, slash + 1);
}

// The file list's folder: "Reinstall/" in the user folder when it is there.
std::string ReinstallFolder(IMaintenanceHost& Host, bool Create) {
  const std::string user = Host.MaintUserFolder();
  const std::string dir = FindFileNoCase(user, "Reinstall");
  // An existing folder is used in whatever case it is spelled. If there is none and it is not to
  // be created, or cannot be, the user folder itself serves, so the result is always usable as a
  // prefix.
  if (DirExists(dir)) return dir + "/";
  if (Create && MakeDirs(user + "Reinstall")) return user + "Reinstall/";
  return user;
}

// "Abort to cancel": Escape cancels too, so that it never starts a
// reinstallation.
bool ConfirmReinstall() {
  MessageRequest q;
  q.text = "Ruvex firmware reinstallation is about to start.\r\nPress OK to continue or Abort to cancel.";
  q.kind = MsgKind::Confirmation;
  q.buttons = mbOK | mbAbort;
  q.escapeResult = mrAbort;
  return Dialogs().Message(q) == mrOk;
}

}  // namespace

// Result is the unit's transfer status, or the 13 that ReinstallFiles sets itself when the local
// file is missing. Codes without a case of their own still give a plain FAIL line.
std::string ReinstallReportLine(const std::string& Source, int32_t Result) {
  switch (Result) {
    case 0: return Source + " :  PASS";
    case 13: return Source + " :  Source file not found";
    case 11: return Source + " :  FAIL (Target path not found)";
    case 10: return Source + " :  FAIL (Ruvex disk full)";
    case 138: return Source + " :  FILE REJECTED (Ruvex Identity Error)";
    case 7:
    case 8: return Source + " :  FAIL (Communication error)";
    default: return Source + " :  FAIL";
  }
}

// Reset takes the empty text as the sign of an unknown type and refuses it, so a new reset type
// needs its text here before it can run.
std::string ResetConfirmText(int Type) {
  switch (Type) {
    case 1:
      return "RUVEX is about to be restored to the state as it left factory.\r\n"
             "After completion, this program has to terminate.";
    case 100:
      return "RUVEX is about to be restored to the User-predefined state.\r\n"
             "After completion, this program has to terminate.";
    case 101: return "Current RUVEX state is about to be stored as User-defined state.";
    case 102:
      return "Current RUVEX state is about to be stored in Ruv.cfg and Tun.cfg files:\r\n"
             "This state will then become the new power-up state.";
    case 103: return "Current RUVEX state is about to be stored as Factory Default.";
    default: return "";
  }
}

std::vector<std::string> ResetMaskFiles(int32_t Mask) {
  // The position in this table is the bit number, so the order must not change and the loop limit
  // must match the number of names. A mask of 5 (bits 0 and 2) gives RUV.CFG and START.CFG.
  static const char* const names[] = {
      "RUV.CFG",  "TUN.CFG",     "START.CFG",  "ULMARO.CFG", "RS232.CFG", "CAN.CFG",
      "BBOX.CFG", "DAQ.CFG",     "ULMARO.EXE", "SRVDNET.EXE", "LOADER.EXE", "OKAVAR.EXE",
      "START.EXE", "RUV.MEM",    "TUN.MEM",    "CIP.MEM",    "AUTOEXEC.BAT", "CONFIG.SYS"};
  std::vector<std::string> files;
  const auto m = static_cast<uint32_t>(Mask);
  for (int bit = 0; bit < 18; ++bit)
    if (m & (1u << bit)) files.push_back(names[bit]);
  return files;
}

// ---- reinstallation -------------------------------------------------------------

TReinstallResult TMaintenance::ReinstallFiles(IMaintenanceHost& Host, bool& Motors) {
  // Cleared first, so the early returns leave a defined value.
  Motors = false;
  const std::string start = ReinstallFolder(Host, false);
  // The list's name is matched without regard to case, as the unit's users
  // write it.
  std::string path = FindFileNoCase(start, kFileListName);
  if (!Dialogs().OpenFile("Reinstall Ruvex: Open FileList",
                          "FileList files (*.txt)|*.txt|Any file (*.*)|*.*", "txt", path) ||
      path.empty() || !FileExists(path))
    return TReinstallResult::NoList;

  // Sources are looked up beside the list the user chose, which need not be the folder the dialog
  // started in.
  const std::string folder = Folder(path);
  const TFileList list = ReadFileList(path);
  Motors = list.Motors;
  // A list with nothing but invalid lines also ends here, before any report is shown.
  if (list.Entries.empty()) return TReinstallResult::NoEntry;

  TUnitLink& link = Host.MaintSession().Link();
  std::vector<TFileListEntry> entries = list.Entries;
  std::vector<std::string> invalid = list.Invalid;  // reported in the first pass only
  TReinstallResult result = TReinstallResult::Ok;
  // Each pass sends the current entries, shows a report and, if the user agrees, starts again with
  // the failed ones alone. If 2 of 45 entries fail, the second pass counts "1 of 2" and "2 of 2".
  for (;;) {
    std::vector<TFileListEntry> failed;
    std::vector<std::string> report;
    for (const std::string& line : invalid) report.push_back(line + " :  Invalid entry - not sent");
    invalid.clear();
    ShowBusyForm("Sending files to Ruvex...");
    Host.SetMaintStatus(0, "WAIT");
    bool diskFull = false;
    const int n = static_cast<int>(entries.size());
    for (int i = 0; i < n; ++i) {
      const TFileListEntry& e = entries[static_cast<size_t>(i)];
      SetBusyInfo(Fmt("Sending (%d of %d) to: %s", {i + 1, n, e.Dest}));
      const std::string local = FindFileNoCase(folder, e.Source);
      // A missing local file gets 13 without a call to the unit.
      const int32_t r = FileExists(local) ? link.SendFile(local, e.Dest) : 13;
      report.push_back(ReinstallReportLine(e.Source, r));
      // A full disk ends the whole transfer without offering a retry; the entries after this one
      // are not tried and do not appear in the report.
      if (r == kStatusDiskFull) {
        diskFull = true;
        break;
      }
      // A missing source is reported but not put up for retry, since sending again would not make
      // it appear.
      if (r != 0 && r != 13) failed.push_back(e);
    }
    HideBusyForm();
    std::string text = "File Transfer Report:\r\n";
    for (const std::string& line : report) text += "\r\n" + line;
    ShowMessage(text);
    if (diskFull) {
      result = TReinstallResult::DiskFull;
      break;
    }
    if (failed.empty()) {
      result = TReinstallResult::Ok;
      break;
    }
    // Stands if the user declines the retry; a later pass without failures replaces it with Ok.
    result = TReinstallResult::SomeFailed;
    std::string ask = "Transfer of the following files failed:";
    for (const TFileListEntry& e : failed) ask += "\r\n" + e.Source + "=" + e.Dest;
    ask += "\r\nRetry?";
    if (MessageBoxText(ask, "", MsgKind::Error, mbYes | mbNo) != mrYes) break;
    entries = failed;
  }
  Host.ClearStatusBar();
  return result;
}

bool TMaintenance::Reinstall(IMaintenanceHost& Host) {
  std::string cause;
  MsgKind kind = MsgKind::Information;
  bool ok = false;
  bool restart = false;
  bool motors = false;
  if (!StopAll(Host)) {
    cause = kNotStopped;
    kind = MsgKind::Error;
  } else if (!ConfirmReinstall()) {
    cause = "User abort.";
  } else {
    // From here on files on the unit may be replaced, so a restart is offered even after a partial
    // transfer. NoList and NoEntry take it back because nothing was sent.
    restart = true;
    const TReinstallResult r = ReinstallFiles(Host, motors);
    ok = r == TReinstallResult::Ok;
    switch (r) {
      case TReinstallResult::Ok: break;
      case TReinstallResult::NoList:
        cause = "Open FileList operation cancelled.";
        restart = false;
        break;
      case TReinstallResult::NoEntry:
        cause = "No valid file for Reinstall found in FileList file.";
        restart = false;
        break;
      case TReinstallResult::DiskFull: cause = "Ruvex disk full - file transfer aborted."; break;
      case TReinstallResult::SomeFailed:
        cause = "Some FileList files could not be transferred to Ruvex.";
        break;
    }
    if (!ok) kind = MsgKind::Error;
  }

  std::string text = "Ruvex reinstallation ";
  text += ok ? "completed successfully." : "cancelled, incomplete or failed.";
  if (!cause.empty()) text += "\r\nCause:\r\n" + cause;
  if (restart) {
    text += "\r\n\r\nNow, for the complete or partial Reinstall to take effect:\r\n"
            "  1. Ruvex device must be restarted\r\n"
            "  2. This program must be terminated\r\n"
            "Otherwise, the system may behave erratically.\r\n"
            "Press OK to execute or Cancel to skip these operations.";
    // Cancel skips the restart but does not undo the transfer; the files already sent stay on the
    // unit.
    if (MessageBoxText(text, "", kind, mbOK | mbCancel) != mrOk) restart = false;
    if (restart) Host.MaintSession().Link().SendRss('P');
  } else {
    MessageBoxText(text, "", kind, mbOK);
  }
  return restart;
}

// ---- resets ---------------------------------------------------------------------

bool TMaintenance::Reset(IMaintenanceHost& Host, int Tag) {
  if (!StopAll(Host)) {
    MessageBoxText(kNotStopped, "", MsgKind::Error, mbOK);
    return false;
  }
  TUnitLink& link = Host.MaintSession().Link();
  const std::string confirm = ResetConfirmText(Tag);
  if (confirm.empty()) {
    MessageBoxText(Fmt("Unknown Reset type requested (%d): operation aborted", {Tag}), "",
                   MsgKind::Error, mbOK);
    return false;
  }
  if (MessageBoxText(confirm + "\r\nPress OK to continue or Cancel to abort the operation.", "",
                     MsgKind::Confirmation, mbOK | mbCancel) != mrOk) {
    return false;
  }
  int autoRun = 0;
  // Type 102 alone asks for this value; the other types send 0. By the prompt's bits, 3 means both
  // Run and Send.
  if (Tag == 102) autoRun = InputIntInRange("Desired Autorun: Bit0=Run Bit1=Send", 1, 0, 3);

  ShowWaitPlease("", "Resetting Ruvex...");
  uint8_t status = kResetFailStatus;
  int32_t mask = kResetFailValue;
  const TCmdResult r = link.SendReset(Tag, autoRun, kResetFileMask, status, mask);
  // The wait note is taken down before any result box, on success and failure alike.
  HideWaitPlease();
  // status and mask are looked at only after an Ok; otherwise the command's own error is reported.
  if (r != TCmdResult::Ok) {
    ReportCommandResult("Reset", r);
    return false;
  }
  std::string tail;
  if (status == 0) {
    tail = "\r\nNow this program will terminate.";
    if (kResetFileMask & 0x18000) tail += "\r\nPlease, cycle DC power supply of RUVEX device, too.";
  }
  // A status above 1 is checked first, because the mask is then not reported at all.
  if (status > 1) {
    MessageBoxText("Command result = " + std::to_string(status) + ":\r\n" +
                       "Incorrect input parameters - reset not executed",
                   "", MsgKind::Error, mbOK);
  } else if (mask != 0) {
    // The number shows the whole mask, while names follow for bits 0 to 17 only, so a higher bit
    // is visible in the binary text without a file name.
    std::string text = "Operation result = " + std::to_string(mask) + " = " + IntToBin(mask) +
                       ":\r\nSome files were not present or could not be copied.\r\n"
                       "This may not necessarily mean error.\r\n";
    for (const std::string& name : ResetMaskFiles(mask)) text += "  " + name + "\r\n";
    MessageBoxText(text + tail, "", MsgKind::Information, mbOK);
  } else {
    MessageBoxText("Reset executed successfully." + tail, "", MsgKind::Information, mbOK);
  }
  // Files named in the mask do not count as failure: status 0 with a nonzero mask still returns
  // true.
  return status == 0;
}

// ---- file list and server folders ------------------------------------------------

void TMaintenance::MakeFileList(IMaintenanceHost& Host) {
  // Unlike reinstalling, saving may create the Reinstall folder, so that the list starts out where
  // ReinstallFiles looks for it.
  std::string path = ReinstallFolder(Host, true) + kFileListName;
  if (!Dialogs().SaveFile("Save FileList", "Text file (*.txt)|*.txt|Any file (*.*)|*.*", "txt", path) ||
      path.empty())
    return;
  if (!WriteCompleteFileList(path))
    MessageBoxText("The file list could not be written:\r\n" + path, "", MsgKind::Error, mbOK);
}

void TMaintenance::ListOrPurgeServerDirs(IMaintenanceHost& Host, bool Purge, bool Ctrl) {
  // Purging deletes the unit's folders: it is done only when confirmed.
  if (Purge) {
    const std::string what = Ctrl ? "everything on the unit's disk below C:\\" : "the unit's folder C:\\SRV\\PURGE\\";
    if (MessageBoxText("This deletes " + what + ".\r\nAre you sure you wish to continue?", "",
                       MsgKind::Warning, mbYes | mbNo) != mrYes)
      return;
  }
  const TCmdResult r = Host.MaintSession().Link().SendServerDirs(Purge ? 1 : 0, Ctrl ? 1 : 0);
  ReportCommandResult("List/Purge Ruvex dirs", r);
}

void InstallMaintenance() {
  // Static because the registry is given its address, which must stay valid after this function
  // returns.
  static TMaintenance maintenance;
  Forms().SetLink<IMaintenance>(&maintenance);
}
