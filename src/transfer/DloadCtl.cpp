#include "transfer/DloadCtl.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/AsciiText.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "transfer/ErrTexts.h"

namespace xf {

namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool BareName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  return s.find_first_of("/\\:") == std::string::npos;
}

std::string BaseName(const std::string& path) {
  const size_t p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
  return s;
}

int Box(const std::string& text, MsgKind kind, unsigned buttons) {
  MessageRequest r;
  r.text = text;
  r.kind = kind;
  r.buttons = buttons;
  return Dialogs().Message(r);
}
void Info(const std::string& text) { Box(text, MsgKind::Information, mbOK); }
void Warn(const std::string& text) { Box(text, MsgKind::Warning, mbOK); }

// Result codes and their texts, kept in the tool's message slots from 100 on.
constexpr int kResultSlotBase = 100;
struct ResultTextEntry {
  int code;
  const char* text;
};
constexpr ResultTextEntry kResultTexts[] = {
    {trOk, "OK"},
    {trUnspecified, "Unspecified error"},
    {trCommError, "Communication error while transfering file"},
    {trDiskFull, "Server disk full"},
    {trNoResponse, "Server does not respond"},
    {trServerFileMissing, "File not found in server system"},
    {8, "File transferred incompletely"},
    {trTargetPathNotFound, "Target path not found"},
    {trRenameError, "File renaming eror"},
    {trSourceNotFound, "File not found in master PC"},
};

const char* const kRebootText = "Ruvex must be rebooted (to do that, switch power off and on).";

}  // namespace

std::string PlenmoDir() { return FindFileNoCase(XfermatDir(), "Plenmo") + "/"; }

TFileList ParseFileList(const std::string& Text) {
  TFileList list;
  list.Found = true;
  size_t pos = 0;
  while (pos <= Text.size()) {
    size_t nl = Text.find('\n', pos);
    if (nl == std::string::npos) nl = Text.size();
    std::string line = Trim(Text.substr(pos, nl - pos));
    pos = nl + 1;
    if (line.empty() || line[0] == ';' || line[0] == '[') continue;
    if (Upper(line).find("TUN.MEM") != std::string::npos) {
      const size_t plus = line.find('+');
      if (plus != std::string::npos) {
        if (Upper(line.substr(plus + 1)).find("MOTOR") != std::string::npos) list.Motors = true;
        line = Trim(line.substr(0, plus));
      }
    }
    TFileListEntry e;
    const size_t eq = line.find('=');
    e.Source = Trim(line.substr(0, eq));
    e.Target = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
    e.Valid = eq != std::string::npos && BareName(e.Source) && !e.Target.empty();
    list.Entries.push_back(e);
  }
  return list;
}

TFileList ReadFileList() {
  const std::string path = FindFileNoCase(PlenmoDir(), "Filelist.txt");
  TFileList list;
  std::ifstream f;
  if (FileExists(path)) f.open(path, std::ios::binary);
  if (f.is_open()) {
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    list = ParseFileList(text);
  }
  list.Path = path;
  return list;
}

void StoreResultTexts() {
  for (const ResultTextEntry& e : kResultTexts) SetErrText(kResultSlotBase + e.code, e.text);
}

std::string ResultText(int Result) {
  const std::string t = GetErrText(kResultSlotBase + Result);
  return t.empty() ? GetErrText(kResultSlotBase + trUnspecified) : t;
}

bool AskYesNo(const std::string& Question) {
  std::string q = Question;
  if (!q.empty() && static_cast<unsigned char>(q.back()) < ' ') q.pop_back();
  q += "?";
  return Box(q, MsgKind::Confirmation, mbYesNo) == mrYes;
}

TDloadCtl::TDloadCtl(T232& P, IDloadUi& U) : Port(P), Ui(U), sender_(P, &U) {}

void TDloadCtl::bComPortClick() {
  Connected = Ui.ShowComPortDialog();
  if (!Connected) Warn("Communication test failed!");
}

void TDloadCtl::ShowReport(const std::vector<std::string>& Lines) {
  std::vector<std::string> shown = Lines;
  if (shown.size() > kReportLinesShown) {
    const size_t more = shown.size() - kReportLinesShown;
    shown.resize(kReportLinesShown);
    shown.push_back("... " + std::to_string(more) + " more");
  }
  Info("File Transfer Report:\r\n" + Join(shown));
}

void TDloadCtl::bRunDloadClick() {
  if (!Connected) {
    bComPortClick();
    if (!Connected) return;
  }
  std::vector<std::string> files;
  const char* filter =
      "Server program Ulmaro.exe|ulmaro.exe|System config files (mem, cfg)|*.cfg;*.mem|Config "
      "files & Server|*.cfg;*.mem;ulmaro.exe|Autoexec.bat file|autoexec.bat|Any file (*.*)|*.*";
  if (!Dialogs().OpenFiles("Send Files Down: Select all source files", filter, XfermatDir(), files) ||
      files.empty()) {
    Info("No files selected");
    return;
  }
  ReprogMotors = false;
  std::vector<std::string> targets;
  for (const std::string& f : files) {
    const std::string name = BaseName(f);
    const std::string up = Upper(name);
    if (up == "AUTOEXEC.BAT" && !AskYesNo("Are you sure you wish to send  " + name)) return;
    if (up == "TUN.MEM" && MotorsChecked) ReprogMotors = AskYesNo("Are you sure you wish to reprogram motors");
    if (up == "AUTOEXEC.BAT") targets.push_back("C:\\AUTOEXEC.BAT");
    else if (up == "CONFIG.SYS") targets.push_back("C:\\CONFIG.SYS");
    else targets.push_back("C:\\SRV\\" + name);
  }
  sender_.NewRun();
  std::vector<std::string> lines;
  const size_t n = files.size();
  for (size_t i = 0; i < n; ++i) {
    Ui.SetPanels("WAIT", "Sending (" + std::to_string(i + 1) + " of " + std::to_string(n) +
                             ") : " + targets[i]);
    Idle();
    LastResult = sender_.SendFile(files[i], targets[i]);
    Ui.DebugLine(targets[i] + ": " + ResultText(LastResult));
    const char* tail = LastResult == trOk         ? " :   PASS"
                       : LastResult == trDiskFull ? " :   FAIL (DISK FULL)"
                                                  : " :   FAIL";
    lines.push_back(targets[i] + tail);
    if (LastResult == trDiskFull) break;
  }
  Ui.SetPanels("", "");
  ShowReport(lines);
  if (ReprogMotors) ReprogramMotors();
  ReprogMotors = false;
  MotorsChecked = false;
}

void TDloadCtl::bStopRzSrvClick() {
  NewServer = AskYesNo(
      "Is this NEW Ruvex version:\r\n   -  Server V 31 and more \r\n   -  Windows program V "
      "3.x.y.z\r\n\r\n(In case of doubt try New, then Old)");
  StopDevice();
}

void TDloadCtl::SendRestart() {
  SendCommand(Port, kCmdRestart);
  Ui.DebugLine("Restart sent");
}

void TDloadCtl::bRestartClick() {
  if (AskYesNo("Terminate Download server and restart Ruvex server")) SendRestart();
}

void TDloadCtl::bChunkSizeClick() {
  InputRequest r;
  r.caption = "Enter integer value";
  r.prompt = "Chunk size (1 to " + std::to_string(kMaxChunkSize) + ") :";
  std::string text = std::to_string(sender_.ChunkSize());
  r.text = text;
  for (;;) {
    if (Dialogs().Input(r, text) != mrOk) return;
    try {
      size_t used = 0;
      const long v = std::stol(Trim(text), &used);
      if (used == Trim(text).size()) {
        sender_.SetChunkSize(static_cast<int>(std::clamp<long>(v, 1, kMaxChunkSize)));
        break;
      }
    } catch (...) {
    }
    Dialogs().Beep(0, 0);
    text = r.text;
  }
  LastResult = sender_.SendChunkSizeNow();
  Ui.DebugLine("Chunk size " + std::to_string(sender_.ChunkSize()) + ": " + ResultText(LastResult));
}

bool TDloadCtl::StopDevice() {
  if (!IsOpen(Port)) {
    Ui.DebugLine("Stop: " + PortName(Port) + " is not open");
    return false;
  }
  bool failed = false;
  auto tenTimes = [&](uint8_t code) {
    for (int i = 0; i < 10; ++i) {
      SendCommand(Port, code);
      if (Port.ErrCode != 0) failed = true;
      Ui.Pause(200);
    }
  };
  if (NewServer) {
    tenTimes(kCmdRestart);
    return !failed;
  }
  const int oldPort = Port.PortNum, oldBaud = Port.BaudIdx, oldParity = Port.Parity;
  tenTimes(kCmdRestart);
  Ui.SetPanels("WAIT", "Stopping Ruvex...");
  Dialogs().ShowNote(NoteKind::Wait, "", "Stopping Ruvex...");
  tenTimes(kCmdStopOld);
  bool found = false;
  for (;;) {
    found = FindDownloadServer(Port, Ui);
    if (found) break;
    MessageRequest r;
    r.text = "RS232 connection with Ruvex could not be established.\r\nRetry?";
    r.kind = MsgKind::Warning;
    r.buttons = mbRetry | mbCancel;
    if (Dialogs().Message(r) != mrRetry) break;
  }
  if (found) Ui.SetPanels("WAIT", "Communication established...");
  SendText(Port, "END\r\n");
  Dialogs().HideNote(NoteKind::Wait);
  Ui.SetPanels("", "");
  if (Port.PortNum != oldPort || Port.BaudIdx != oldBaud || Port.Parity != oldParity ||
      !IsOpen(Port))
    Open(Port, oldPort, oldBaud, Port.UsbTimeouts, Port.RsTimeouts, oldParity);
  return found;
}

bool TDloadCtl::ReprogramMotors() {
  Ui.SetPanels("WAIT", "Reprogramming motors...");
  const bool ok = ReprogramMotorsExchange(Port, Ui, MotorResults);
  Ui.SetPanels("", "");
  if (!ok) {
    Warn("Reprogram Motors command fail !");
    return false;
  }
  auto res = [](uint8_t b) { return std::string(b == 0 ? "OK" : "Fail"); };
  Info("Reprogram Motors Results:\r\n   Parameters: " + res(MotorResults[0]) + "\r\n" +
       "   Zero Steps: " + res(MotorResults[1]) + "\r\n" + "   Init Data : " +
       res(MotorResults[2]));
  return MotorResults[0] == 0 && MotorResults[1] == 0 && MotorResults[2] == 0;
}

bool TDloadCtl::TransferFileList(bool& Motors) {
  const TFileList list = ReadFileList();
  Motors = list.Motors;
  if (!list.Found) {
    Warn("File list not found:\r\n" + list.Path);
    return false;
  }
  if (list.Entries.empty()) {
    Warn("No file to transfer found in file list:\r\n" + list.Path);
    return false;
  }
  const std::string dir = PlenmoDir();
  std::vector<std::string> invalid;
  std::vector<const TFileListEntry*> round;
  for (const TFileListEntry& e : list.Entries) {
    if (e.Valid) round.push_back(&e);
    else invalid.push_back(e.Source + " :   Invalid file list entry");
  }
  sender_.NewRun();
  bool allPassed = invalid.empty();
  bool first = true;
  while (true) {
    std::vector<std::string> lines = first ? invalid : std::vector<std::string>();
    std::vector<const TFileListEntry*> again;
    bool diskFull = false, others = false;
    const size_t n = round.size();
    for (size_t i = 0; i < n && !diskFull; ++i) {
      const TFileListEntry& e = *round[i];
      Ui.SetPanels("WAIT", "Sending files down: (" + std::to_string(i + 1) + " of " +
                               std::to_string(n) + ") : " + e.Source);
      Idle();
      LastResult = sender_.SendFile(FindFileNoCase(dir, e.Source), e.Target);
      Ui.DebugLine(e.Source + " -> " + e.Target + ": " + ResultText(LastResult));
      std::string tail;
      switch (LastResult) {
        case trOk: tail = " :   PASS"; break;
        case trDiskFull: tail = " :   FAIL (Server disk full)"; diskFull = true; break;
        case trTargetPathNotFound: tail = " :   FAIL (Target path not found)"; again.push_back(&e); break;
        case trSourceNotFound: tail = " :   Source file not found"; others = true; break;
        default: tail = " :   FAIL (Communication error)"; again.push_back(&e); break;
      }
      lines.push_back(e.Source + tail);
    }
    first = false;
    Ui.SetPanels("", "");
    ShowReport(lines);
    if (diskFull) {
      Warn("Server flash memory full - transfer aborted");
      return false;
    }
    if (others) allPassed = false;
    if (again.empty()) return allPassed;
    MessageRequest r;
    r.text = "Transfer of some files failed.\r\nRetry?";
    r.kind = MsgKind::Confirmation;
    r.buttons = mbYesNo;
    if (Dialogs().Message(r) != mrYes) return false;
    round = again;
  }
}

void TDloadCtl::bInstallClick() {
  bool ok = false, transferStarted = false;
  std::string reason;
  const bool can = AskYesNo("Is Ruvex now equipped with CAN bus server");
  auto run = [&]() -> bool {
    if (can) {
      if (AskYesNo("Is your Windows SW Version V2.2.1.1 or V2.2.1.2\r\n(Device S/N 001, 002, 003, "
                   "004, or 017)")) {
        Info("Before continuing, you have to install RS232 server to your Ruvex.\r\nTo do so, "
             "transfer Ulmaro.exe file taken from c:\\...\\Ruvex\\Rs232\r\nfolder down to Ruvex "
             "(consult Help), then resume the reinstallation.\r\n");
        reason = "RS232 server required, CAN server active.";
        return false;
      }
      Info("You have to stop Ulmaro Ruvex server by CAN bus Stop command,\r\nthen Okavar download "
           "server automatically starts running\r\n(indicated by one long beep).\r\n\r\nYou can "
           "stop Ulmaro now by starting Ruvex Windows program\r\nand clicking Ruvex|More|Halt "
           "Server menu item or hitting F7 key.\r\n\r\nClick OK when Ruvex is stopped and Okavar "
           "running. Then\r\nCOM Port Setting dialog appears: establish connection with\r\nOkavar "
           "by Connect buton, then click OK or Cancel.");
    } else {
      Info("Click OK when Ruvex is running, otherwise reboot it\r\nby switching power off and on. "
           "That may take up to\r\n30 seconds: wait for two long beeps, then click OK.\r\n\r\nIf "
           "prompted, retry to stop Ruvex server (Ulmaro).");
      if (!StopDevice()) {
        reason = "Ruvex stop fail.";
        return false;
      }
      Info("Ruvex stopped - wait for start of download server Okavar\r\n(indicated by one long "
           "beep), then click OK.\r\n\r\nCOM Port Setting dialog appears: establish connection "
           "with\r\nOkavar by Connect buton, then click OK or Cancel.");
    }
    if (!Connected) Connected = Ui.ShowComPortDialog();
    if (!Connected) {
      reason = "Communication fail.";
      return false;
    }
    if (!AskYesNo("Transfer of files is about to start - continue")) {
      if (AskYesNo("Okavar running. Do you wish to restart Ruvex server (Ulmaro)")) SendRestart();
      reason = "User break.";
      return false;
    }
    transferStarted = true;
    bool motors = false;
    if (!TransferFileList(motors)) {
      reason = "Some system files could not be transferred to Server.";
      return false;
    }
    if (motors) {
      Info("Files have been transferred successfully. Next, motors must be reprogrammed.\r\n" +
           std::string(kRebootText) +
           "\r\nThat may take up to 30 seconds: wait for two long beeps, then click OK.\r\n\r\nIf "
           "prompted, retry to stop Ruvex server (Ulmaro).");
      if (!StopDevice()) {
        reason = "Ruvex stop fail - motors could not be reprogrammed.";
        return false;
      }
      Ui.SetPanels("WAIT", "Reprogramming motors...");
      Info("Ruvex stopped - wait for start of download server Okavar\r\n(indicated by one long "
           "beep), then click OK.");
      if (!ReprogramMotors()) {
        reason = " Motors reprogramming fail.";
        return false;
      }
    }
    return true;
  };
  ok = run();
  std::string msg = std::string("Server reinstallation ") + (ok ? "completed." : "aborted") +
                    (reason.empty() ? (ok ? "" : ".") : ". Reason: \r\n" + reason) + "\r\n\r\n";
  if (!can) {
    if (transferStarted) msg += "Now " + std::string(kRebootText) + "\r\n";
  } else if (ok) {
    msg += "RS232 Ulmaro server has been installed. To reinstall CAN bus\r\nserver, send down "
           "Ulmaro.exe file from c:\\...\\Ruvex\\ExeCan folder.\r\nThen " +
           std::string(kRebootText) + "\r\n";
  }
  msg += "You can terminate this program if you wish.";
  Ui.SetPanels("", "");
  Box(msg, ok ? MsgKind::Information : MsgKind::Warning, mbOK);
}

}  // namespace xf
