// The unit start-up at the end of the main form's creation, in both builds:
// connection, identification, server check and upload, the unit's memory,
// the saved device setup, the waveform setup, the windows that need a unit
// and the units' run and send states.

#include <QAction>
#include <QProgressBar>
#include <QToolBar>
#include <exception>

#include "device/CommandLayer.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "device/MeasTimeout.h"
#include "mainwin/Program.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/VersionInfo.h"
#include "shared/FileTransfer.h"
#include "shared/Files.h"
#include "shared/Format.h"
#include "shared/Framing.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"
#include "shared/Serial232.h"
#include "shared/TextFormat.h"

namespace {

// The server versions this program works with, and the one it works best
// with.
constexpr int kCompatibleServers[] = {58, 59};
constexpr int kBestServer = 59;
constexpr int kMinCompatible = 58;
constexpr int kMaxCompatible = 59;

constexpr const char* kIdErrorCaption = " - ID Error!";
constexpr TColor kIdErrorColor = 0x43B4F3;  // orange

bool IsCompatibleServer(int v) {
  for (int c : kCompatibleServers)
    if (c == v) return true;
  return false;
}

int ErrorBox(const std::string& text, unsigned buttons, int helpTopic = 0) {
  return MessageBoxText(text, "", MsgKind::Error, buttons, helpTopic);
}

std::string NameOf(const std::string& path) {
  std::string dir, name, ext;
  SplitFileName(path, dir, name, ext);
  return name + ext;
}

}  // namespace

// ---- caption ------------------------------------------------------------------------

void TForm1::SetMainCaption() {
  std::string c = std::string("Zentiro") + " for RUVEX Analyzers" + " (RS232)";
  c += " V " + ProgramFileVersion();
  c += " - SERVICE TOOL";
  setWindowTitle(ToQ(c));
}

// ---- the whole start-up ------------------------------------------------------------

void TForm1::AbortStartup() {
  std::string text;
  for (const std::string& line : SpravyRz) text += line + "\r\n";
  text += "Vaxilon will now terminate.";
  MessageBoxText(text, "", MsgKind::Information, mbOK);
  AbortPgm = true;
  TerminateApplication();
}

void TForm1::StartDevice() {
  TUnitLink& link = Session_.Link();
  // Start-up mode of the link for as long as this runs: a unit that stops
  // answering can be left with Abort, or ignored for the rest of it.
  link.SetStartup(true);
  struct TStartupEnd {
    TUnitLink& link;
    ~TStartupEnd() { link.SetStartup(false); }
  } startupEnd{link};
  StartDeviceSteps();
  if (AbortPgm) return;
  if (link.StartupAborted()) {
    AbortStartupWithReport();
    return;
  }
  // What failed quietly after an Ignore, in one box.
  if (!link.StartupReport().empty()) {
    std::string text = "RUVEX start-up report:\r\n";
    for (const std::string& line : link.StartupReport()) text += line + "\r\n";
    MessageBoxText(text, "", MsgKind::Warning, mbOK);
  }
}

void TForm1::AbortStartupWithReport() {
  for (const std::string& line : Session_.Link().StartupReport()) SpravyRz.push_back(line);
  AbortStartup();
}

void TForm1::StartDeviceSteps() {
  TUnitLink& link = Session_.Link();
  TRzWin& rz = Session_.Rz;
  const bool sim = IsSimBuild();

  std::string msg;
  if (!link.CheckConnectionMsg(msg)) {
    SpravyRz.push_back(msg);
    AbortStartup();
    return;
  }

  link.ReadDeviceInfo();
  link.SelectDeviceInfo();
  if (link.StartupAborted()) {
    AbortStartupWithReport();
    return;
  }
  // The simulated unit offers pulsed sampling and the CAN interface; known
  // before the controls that depend on them are set.
  if (sim) {
    rz.OptPuls = true;
    rz.OptCAN = true;
  }

  const int init = InitUnits();
  if (link.StartupAborted()) {
    AbortStartupWithReport();
    return;
  }
  if (init == 2) {
    SpravyRz.push_back("Fatal error in RUVEX initialization process.");
    AbortStartupWithReport();
    return;
  }
  if (init == 3) {
    SpravyRz.push_back("Server upload successful.");
    AbortStartup();
    return;
  }

  while (link.ReadFixedParams() != TCmdResult::Ok) {
    if (link.StartupAborted()) {
      AbortStartupWithReport();
      return;
    }
    if (link.StartupQuiet()) {
      link.AddStartupReport("RUVEX Memory Read fail.");
      break;
    }
    if (ErrorBox("RUVEX Memory Read fail.", mbAbort | mbRetry) != mrRetry) {
      AbortStartup();
      return;
    }
  }
  if (rz.SrvVerNum >= 36) link.ReadHro();

  if (sim) {
    for (;;) {
      const bool ok = link.ReadMemoryBlock3600() == TCmdResult::Ok;
      Session_.Image.SetTunerPresent(ok ? 1 : 0);
      if (ok) break;
      if (ErrorBox("TUNER Memory Read fail.", mbAbort | mbRetry) != mrRetry) {
        AbortPgm = true;
        TerminateApplication();
        return;
      }
    }
    if (rz.SrvVerNum >= 36) link.SendTroCommand();
    if (rz.SrvVerNum >= 55) link.SendMotRefreshMs(32768);
  }

  std::string info;
  if (AutoIniFile) rz.ReadStp(1, *AutoIniFile, info);
  // Frequency-only (profile) measurement off.
  bool freqOnly = false;
  link.QueryFlag98(freqOnly);

  SetHint("sbPlaneExt", "Plane extension (" + rz.PlaneExt().Msg() + ")|");
  if (QAction* a = Action("sbPuls")) a->setEnabled(rz.OptPuls);

  RzSendWform_Msg(-1, false, false, "Waveform");
  SaveRzStpEnabled = true;

  CreateUnitWindows();

  auto set = [this](const char* name, int visible, int enabled) {
    if (QAction* a = Action(name)) {
      if (visible >= 0) a->setVisible(visible != 0);
      if (enabled >= 0) a->setEnabled(enabled != 0);
    }
  };
  if (sim) {
    const int tuner = Session_.Image.TunerPresent() ? 1 : 0;
    set("miTuner", -1, tuner);
    set("sbTun", tuner, -1);
    set("miReprogMot", 0, -1);
  } else {
    set("miTuner", 0, 0);
    set("sbTun", 0, -1);
    set("miReprogMot", 0, -1);
    set("miMrefresh", 0, -1);
  }

  ReadStoredUnitStates();
  link.AllDevicesSendHush(false, smRestore, -1, false);
  link.AllDevicesStartStop(false, rmRestore, -1, false);
}

void TForm1::CreateUnitWindows() {
  TRzWin& rz = Session_.Rz;
  TFormRegistry& forms = Forms();
  forms.Create(TFormId::RzTuStpFrm);
  if (!forms.Get(TFormId::RvSamplForm)) {
    if (auto* d = dynamic_cast<ISamplingSetupDialog*>(forms.Create(TFormId::RvSamplForm))) {
      d->AssignPointers(&rz.FixPar, &rz.VarPar, &rz.Rectif, &rz.Pulsed, &n_pretrg,
                        Action("sbOneShot"), &rz.TrgMethod, &rz.OptPuls);
      if (AutoIniFile) d->ReadStp(*AutoIniFile);
    }
  }
  if (IsSimBuild()) {
    forms.Create(TFormId::Tpic);
    if (ITunerSetupWindow* t = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm)) t->UpdateAtParams();
    forms.Create(TFormId::Scenario);
  }
}

void TForm1::ReadStoredUnitStates() {
  TUnitTables& tables = Session_.Tables;
  RunStatBuf.Fill(0);
  SendStatBuf.Fill(0);
  if (AutoIniFile) ReadStoredStates(*AutoIniFile, RunStatBuf, SendStatBuf);
  tables.StoredRunStatus = RunStatBuf;
  tables.StoredSendStatus = SendStatBuf;
}

// ---- the units ------------------------------------------------------------------------

void TForm1::ShowIdentityState() {
  TRzWin& rz = Session_.Rz;
  if (rz.IdFail) {
    MessageBoxText(
        "Ruvex Identity Error:\r\nRuv.mem or Tun.mem from another unit have been detected in "
        "RUVEX.\r\nOnly limited set of commands will be enabled.",
        "", MsgKind::Warning, mbOK);
    // Once, also when the initialisation is retried.
    const std::string caption = FromQ(windowTitle());
    const std::string mark = kIdErrorCaption;
    if (caption.size() < mark.size() ||
        caption.compare(caption.size() - mark.size(), mark.size(), mark) != 0)
      setWindowTitle(ToQ(caption + mark));
  }
  const bool ok = !rz.IdFail;
  if (QAction* a = Action("miAutoT")) a->setEnabled(ok);
  if (QToolBar* tb = ToolBar("tbSignl")) tb->setEnabled(ok);
  // The device build keeps the colour command off in any case.
  if (IsSimBuild())
    if (QAction* a = Action("miFormColor")) a->setEnabled(ok);
  SetColor(ok ? BkgColor : kIdErrorColor);
}

int TForm1::InitUnits() {
  TUnitLink& link = Session_.Link();
  TRzWin& rz = Session_.Rz;
  const bool sim = IsSimBuild();
  TUnitTables& tables = Session_.Tables;

  RunStatBuf = tables.StoredRunStatus;
  SendStatBuf = tables.StoredSendStatus;
  link.AllDevicesStartStop(true, rmStop, -1, true);
  if (link.StartupAborted()) return 2;
  link.AllDevicesSendHush(false, smHush, -1, true);

  for (;;) {
    if (link.StartupAborted()) return 2;
    TUnitArray<std::string> texts;
    bool failed[kMaxUnits + 1] = {};
    bool anyFailed = false, fatal = false, terminate = false;
    auto fail = [&](int unit, const std::string& text, bool isFatal) {
      texts[unit] = text;
      failed[unit] = true;
      anyFailed = true;
      if (isFatal) fatal = true;
    };

    for (int i = 1; i <= RzSearchCount && i <= kMaxUnits; ++i) {
      if (link.SendChunkSize(BlockSize) != TCmdResult::Ok) {
        fail(i, "FATAL: Send Chunk Size command fail.", true);
        continue;
      }
      const int r = CheckServerVersion();
      if (link.StartupAborted()) return 2;
      if (r == mrAbort) {
        fail(i, "USER BREAK: Incompatible or unknown RUVEX Server.", true);
        continue;
      }
      if (r == mrYes) {
        const int up = UploadServer();
        if (up == 1) {
          fail(i, "Terminating Vaxilon after Server upload.", false);
          terminate = true;
          continue;
        }
        if (up == 3) {
          fail(i, "WARNING: Server Ulmaro.exe upload fail.", false);
          continue;
        }
      }

      ShowIdentityState();

      // The unit's memory, each read only after the one before succeeded.
      TCmdResult c = link.ReadFixedParams();
      if (c == TCmdResult::Ok) c = link.ReadBlock64(rz.VarPar);
      if (c == TCmdResult::Ok) {
        rz.TrgMethod = GetTop2Bits(rz.VarPar.TrgMeth_AccLvl);
        c = link.ReadBlock52();
      }
      if (c == TCmdResult::Ok) c = link.ReadBlock59();
      if (c != TCmdResult::Ok) {
        fail(i, Fmt("FATAL: Ruvex Memory Read fail (%d)", {ResultCode(c)}), true);
        continue;
      }
      RunStatBuf[i] = rz.VarPar.AutoRun & 1;
      SendStatBuf[i] = (rz.VarPar.AutoRun >> 1) & 1;

      if (rz.SrvVerNum >= 36) link.ReadHro();
      if (sim) {
        const bool tuner = link.ReadMemoryBlock3600() == TCmdResult::Ok;
        Session_.Image.SetTunerPresent(tuner ? 1 : 0);
        if (!tuner) {
          fail(i, "FATAL: Tuner Memory Read fail.", true);
          continue;
        }
        link.ReadAutotuneParams();
        if (rz.SrvVerNum >= 36) link.SendTroCommand();
        if (rz.SrvVerNum >= 55) link.SendMotRefreshMs(32768);
      }

      std::string info;
      if (AutoIniFile) rz.ReadStp(i, *AutoIniFile, info);
      RzSendWform_Msg(-1, false, false, "Waveform");
    }

    int result = 0;
    if (anyFailed) result = terminate ? 3 : (fatal ? 2 : 1);
    if (result == 0 || result == 3) return result;
    const std::string text = std::string(result == 1 ? "Non-fatal " : "Fatal ") +
                             "RUVEX initialization fail.\r\n" + texts[1];
    if (link.StartupAborted()) return 2;
    if (link.StartupQuiet()) {
      link.AddStartupReport(texts[1]);
      return result;
    }
    if (ErrorBox(text, mbOK | mbRetry) != mrRetry) return result;
    // Retry: the initialisation again, without stopping the units again.
  }
}

int TForm1::CheckServerVersion() {
  if (IsSimBuild()) return mrOk;
  TUnitLink& link = Session_.Link();
  TRzWin& rz = Session_.Rz;

  while (link.ReadServerVersion() != TCmdResult::Ok) {
    if (link.StartupAborted()) return mrAbort;
    if (link.StartupQuiet()) {
      link.AddStartupReport("Reading of RUVEX internal firmware version failed.");
      return mrIgnore;
    }
    const int r = ErrorBox(
        "Reading of RUVEX internal firmware version failed.\r\n"
        "This app may behave erratically.\r\n\r\n"
        "  -  Press Abort to terminate this app.\r\n"
        "  -  Press Retry to retry the reading.\r\n"
        "  -  Press Ignore to continue (ignore\r\n"
        "        possible error messages).",
        mbAbortRetryIgnore, 27);
    if (r != mrRetry) return r == mrAbort ? mrAbort : mrIgnore;
  }
  if (IsCompatibleServer(rz.SrvVerNum)) return mrOk;

  const std::string CRLF = "\r\n";
  const std::string ver = "V " + std::to_string(rz.SrvVerNum) + "  " + rz.SrvInfo + ".";
  const std::string range = Fmt("%d - %d.", {kMinCompatible, kMaxCompatible});
  const std::string best = std::to_string(kBestServer);

  if (rz.SrvVerNum > kMaxCompatible) {
    const std::string text =
        "Mismatch detected between Vaxilon and RUVEX unit\r\n"
        "firmware (Server). This Vaxilon is older than optimal\r\n"
        "for controlling the connected RUVEX unit.\r\n"
        "Some commands may not work.\r\n"
        "  -  RUVEX unit Server version:  \r\n      " +
        ver + CRLF + "  -  This Vaxilon is compatible with Servers " + range + CRLF +
        "A newer Vaxilon installation is recommended for the control" + CRLF +
        "of this RUVEX unit." + CRLF + CRLF + "  -  Press Help for instructions." + CRLF +
        "  -  Press Abort to terminate Vaxilon." + CRLF +
        "  -  Press Ignore to continue and upload later" + CRLF +
        "        (ignore possible error messages)." + CRLF;
    const int r = ErrorBox(text, mbAbort | mbIgnore | mbHelp, 27);
    return r == mrAbort ? mrAbort : mrIgnore;
  }
  const std::string text =
      "Mismatch detected between Vaxilon and RUVEX unit\r\n"
      "firmware (Server). Some commands may not work.\r\n"
      "  -  This Vaxilon is compatible with Servers " +
      range + CRLF + "  -  Best Server version:  " + best + CRLF +
      "  -  RUVEX unit Server version:  " + CRLF + "      " + ver + CRLF + CRLF +
      "Upload a new Server now?" + CRLF + "  -  Press Help for instructions." + CRLF +
      "  -  Press Yes to upload new Server now." + CRLF +
      "  -  Press No to continue and upload later" + CRLF +
      "        (ignore possible error messages)." + CRLF + "  -  Press Abort to terminate Vaxilon.";
  const int r = ErrorBox(text, mbYes | mbNo | mbAbort | mbHelp, 91);
  if (r == mrYes || r == mrNo) return r;
  return mrAbort;
}

int TForm1::UploadServer() {
  TUnitLink& link = Session_.Link();
  int result = 3;
  try {
    std::string path = UserDir + "Ulmaro.exe";
    const bool chosen = Dialogs().OpenFile("Send Server to Ruvex",
                                           "Server program Ulmaro.exe|Ulmaro.exe|", "exe", path);
    if (!chosen || path.empty() || !AskYesNo("Are you sure you wish to continue") ||
        !link.StopDeviceOrAbort()) {
      ShowMessage("Operation aborted");
      return 3;
    }

    SetStatusText(0, "WAIT");
    ShowBusyForm("Sending files to Ruvex...");
    const std::string name = UpperCase(NameOf(path));
    std::string line = name;
    bool sent = false;
    int32_t r = 0;
    if (name == "ULMARO.EXE") {
      SetBusyInfo("Sending Ulmaro.exe");
      r = link.SendFile(path, "C:\\SRV\\" + name);
      sent = true;
      if (r == 0)
        line += std::string(" :   PASS") + "\r\n\r\n" + "Ruvex will now be restarted." + "\r\n" +
                "Vaxilon will now terminate.";
      else if (r == kStatusDiskFull)
        line += " :   FAIL (DISK FULL)";
      else
        line += " :   FAIL (" + std::to_string(r) + ")";
    }
    HideBusyForm();
    // A file that is not the server program is not sent: nothing to restart,
    // the units go back to running.
    const bool uploaded = sent && r == 0;
    if (!uploaded) link.AllDevicesStartStop(false, rmRestore, -1, false);
    ShowMessage("File Transfer Report:\r\n" + line);
    if (uploaded) {
      link.SendRss('P');
      result = 1;
    }
    ClrSBar1();
  } catch (const std::exception&) {
    HideBusyForm();
  }
  return result;
}

// ---- waveform setup -----------------------------------------------------------------

int TForm1::RzSendWform_Msg(int Tout_ms, bool ShowWait, bool ReportIdError,
                            const std::string& Msg) {
  TRzWin& rz = Session_.Rz;
  if (rz.IdFail) {
    if (ReportIdError) ReportCommandResult(Msg, TCmdResult::Disabled);
    return ResultCode(TCmdResult::Disabled);
  }
  if (ShowWait) {
    const int32_t tout = Tout_ms == -1 ? MeasTimeoutMs(Session_.Rz, -1) : Tout_ms;
    const double secs = tout / 1000.0;
    const std::string caption = secs >= 5 ? "Wait (Tout=" + Real3Trimmed(secs) + " s)..." : "";
    ShowWaitPlease(caption, "\"" + Msg + "\" command running...");
  }
  SetTop2Bits(rz.TrgMethod, rz.VarPar.TrgMeth_AccLvl);
  const int r = ResultCode(Session_.Link().SendSamplingSetup(ShowWait, Tout_ms));
  if (ShowWait) HideWaitPlease();
  if (r != 0 && Session_.Link().StartupQuiet())
    Session_.Link().AddStartupReport(CommandResultText(Msg, static_cast<TCmdResult>(r)));
  else if (ShowWait || r != 0)
    ReportCommandResult(Msg, r);
  if (r == 0) {
    int64_t fs = rz.VarPar.FsamplCw;
    if (rz.VarPar.Waveform == wfRectified)
      fs = rz.Rectif.Fvzork;
    else if (rz.VarPar.Waveform == wfPulsed)
      fs = rz.Pulsed.Fvzork;
    if (QAction* a = Action("sbFsmpl")) a->setText(ToQ(FreqIntToText(fs, false)));
    BlankAll();
    ShowWaveformButtons();
    RefreshXaxis();
  }
  return r;
}

void TForm1::ShowWaveformButtons() {
  const TRzWin& rz = Session_.Rz;
  const int wf = rz.VarPar.Waveform;
  const bool cw = wf == wfNone;
  const bool samples =
      (wf == wfRectified && rz.Rectif.Bsamples) || (wf == wfPulsed && rz.Pulsed.Bsamples);
  auto set = [this](const char* name, int checked, int enabled) {
    if (QAction* a = Action(name)) {
      if (checked >= 0) a->setChecked(checked != 0);
      if (enabled >= 0) a->setEnabled(enabled != 0);
    }
  };
  set("sbCW", cw, -1);
  set("sbRect", wf == wfRectified, -1);
  set("sbPuls", wf == wfPulsed, -1);
  set("sbSampl", samples, !cw);
  set("sbOneShot", -1, samples && !cw);
  set("sbPreTrg", -1, samples && !cw);
  set("sbTrgLvl", -1, !cw);
  set("sbFreeRun", rz.TrgMethod == 0, !cw);
  set("sbTsmpl", -1, wf == wfPulsed);
  set("sbFreqOnly", -1, cw);
  set("sbPoints", -1, cw || !samples);
  pbSamples_->setVisible(samples);
  pbSamples_->setValue(0);
}
