// The command layer of the unit link: the identity gate, exchanges, paused
// exchanges, start/stop and send/hush.

#include "device/UnitLink.h"

#include <algorithm>

#include "device/MeasTimeout.h"
#include "device/UnitSession.h"
#include "platform/Dialogs.h"
#include "shared/FileTransfer.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"
#include "shared/Serial232.h"

namespace {

// Serves both as the index into the remembered states and as the upper end of the loop over units.
constexpr int kUnit = 1;  // the unit the link works on

int ErrorBox(const std::string& text, unsigned buttons) {
  return MessageBoxText(text, "", MsgKind::Error, buttons);
}

}  // namespace

bool TUnitLink::CommandDisabled(uint8_t Code) const {
  if (!session_.Rz.IdFail) return false;
  return !AllowedOnIdError().test(Code);
}

// Cmd.Gate is tested rather than Cmd.Code, so a command can be gated under another code than the
// one it sends.
TCmdResult TUnitLink::Run(const TCommandCall& Call) {
  if (CommandDisabled(Call.Cmd.Gate)) return TCmdResult::Disabled;
  return Line().Command(Call);
}

// Servers before version 35 have no send/hush.
bool TUnitLink::OldServer() const {
  // Version 0 does not count as old: 34 gives true, 35 and 0 give false.
  const uint16_t v = session_.Rz.SrvVerNum;
  return v >= 1 && v <= 34;
}

// The unit samples in blocks (rectified or pulsed block sampling), so that a
// start or stop may have to wait for a block to end.
bool TUnitLink::WaitNoteApplies(bool Wait) const {
  const TRzWin& rz = session_.Rz;
  const bool blocks = (rz.VarPar.Waveform == wfRectified && rz.Rectif.Bsamples) ||
                      (rz.VarPar.Waveform == wfPulsed && rz.Pulsed.Bsamples);
  // A note already on screen belongs to an outer caller; showing a second one here would also hide
  // the caller's too early.
  return Wait && !WaitPleaseShown() && blocks;
}

// The SRS exchange itself, without touching the remembered states.
TReply TUnitLink::SrsExchange(int Run, int Send, int TimeoutMs) {
  // This goes through ExchangeCommand and not the paused form, which itself hushes the unit by way
  // of this exchange and would recurse.
  return ExchangeCommand(kCodeSrs, TextBytes(Fmt("SRS %d %d\n\r", {Run, Send})), TReplyMode::Ack,
                         0, TimeoutMs);
}

// Mode is written back: after rmRestore the caller finds the state really asked for. The restore
// is resolved first, so a remembered start also counts as a start below.
int TUnitLink::StartStopUnit(int& Mode, int TimeoutMs, bool Store) {
  const int tout = MeasTimeoutMs(session_.Rz, TimeoutMs);
  TUnitTables& tables = session_.Tables;
  if (Mode == rmRestore) Mode = tables.StoredRunStatus[kUnit];
  if (Mode == rmStart) Store = true;
  uint8_t code = kCodeRunStop;
  if (Mode == rmStart) code = kCodeRunStart;
  else if (Mode == rmCode12) code = kCodeRunMode12;
  // A unit with an identity error can only be stopped.
  if (session_.Rz.IdFail) code = kCodeRunStop;
  // Line().StartStop has no gate of its own, which is why the identity error is handled above by
  // forcing the stop code.
  const int fail = Line().StartStop(code, tout);
  // A pause passes Store false. With 1 remembered, its stop leaves the table at 1, and the later
  // rmRestore reads 1 and sends the start code.
  if (Store) tables.StoredRunStatus[kUnit] = static_cast<uint8_t>(Mode);
  return fail;
}

// TimeoutMs is passed on unresolved, since the exchange below applies MeasTimeoutMs. The run field
// is sent as 2, so a hush goes out as "SRS 2 0" and leaves sampling alone.
int TUnitLink::SendHushUnit(int& Mode, int TimeoutMs, bool Store) {
  if (OldServer()) return 0;
  TUnitTables& tables = session_.Tables;
  if (Mode == smRestore) Mode = tables.StoredSendStatus[kUnit];
  if (Mode == smSend) Store = true;
  // The remembered send state follows the store flag only: a hush around a
  // paused command must not overwrite the state it is to return to.
  const int fail = SrsExchange(2, Mode, TimeoutMs).Result == TCmdResult::Ok ? 0 : 1;
  if (Store) tables.StoredSendStatus[kUnit] = static_cast<uint8_t>(Mode);
  return fail;
}

TCmdResult TUnitLink::SendSrsCommand(int Run, int Send, int TimeoutMs) {
  TUnitTables& tables = session_.Tables;
  // Values outside 0..1 are not remembered: Run 1 with Send 2 stores the run state only and sends
  // "SRS 1 2". Storing comes before the exchange, so it holds even when that fails.
  if (Run >= 0 && Run < 2) tables.StoredRunStatus[kUnit] = static_cast<uint8_t>(Run);
  if (Send >= 0 && Send < 2) tables.StoredSendStatus[kUnit] = static_cast<uint8_t>(Send);
  return SrsExchange(Run, Send, TimeoutMs).Result;
}

bool TUnitLink::ReadMeasRecordFlag(int TimeoutMs) { return Line().ReadMeasRecord(TimeoutMs); }

TCmdResult TUnitLink::WaitMeasRecord(TReplyMode Mode, int TimeoutMs) {
  return Line().WaitMeasRecord(Mode, TimeoutMs);
}

// The gate is asked here as well as in Run, because this method can be called directly.
TReply TUnitLink::ExchangeCommand(uint8_t Code, const TBytes& Data, TReplyMode Mode, int ReplyLen,
                                  int TimeoutMs) {
  if (CommandDisabled(Code)) return TReply{TCmdResult::Disabled, {}};
  return Line().Exchange(Code, Data, Mode, ReplyLen, TimeoutMs);
}

TReply TUnitLink::ExecCommandPaused(uint8_t Code, const TBytes& Data, TReplyMode Mode,
                                    int ReplyLen, int TimeoutMs, bool Wait) {
  // A refused command causes no traffic at all, not even the stop and hush.
  if (CommandDisabled(Code)) return TReply{TCmdResult::Disabled, {}};
  // Store is false here and in the hush, otherwise the pause would overwrite the very states it
  // has to return to.
  const TCmdResult stop = DeviceStartStop(Wait, rmStop, kMeasToutMs, false);
  // The stop's own result is passed on, so the caller can tell Aborted from Fail.
  if (stop != TCmdResult::Ok) return TReply{stop, {}};
  if (AllDevicesSendHush(false, smHush, kMeasToutMs, false)) return TReply{TCmdResult::Fail, {}};
  // The reply is held across the two restores; their outcome does not change it.
  TReply reply = ExchangeCommand(Code, Data, Mode, ReplyLen, TimeoutMs);
  // The states come back in reverse order: sending first, then sampling.
  AllDevicesSendHush(false, smRestore, kMeasToutMs, false);
  DeviceStartStop(false, rmRestore, kMeasToutMs, false);
  return reply;
}

TCmdResult TUnitLink::DeviceStartStop(bool Wait, int Mode, int TimeoutMs, bool Store) {
  // Decided once before the loop, while WaitPleaseShown can only mean somebody else's note.
  const bool note = WaitNoteApplies(Wait);
  for (;;) {
    if (note) ShowWaitPlease("", "Waiting for RUVEX to Start/Stop...");
    // A fresh copy for each attempt, because StartStopUnit replaces rmRestore in the variable it
    // is given.
    int mode = Mode;
    const int fail = StartStopUnit(mode, TimeoutMs, Store);
    // The note goes before a failure box can open, and Retry shows it again.
    if (note) HideWaitPlease();
    if (fail == 0) return TCmdResult::Ok;
    // Once the start-up is quiet, a failure is only noted and returned, so an unanswered unit does
    // not raise box after box.
    if (StartupQuiet()) {
      AddStartupReport("RUVEX Start/Stop command fail.");
      return TCmdResult::Fail;
    }
    const int answer = ErrorBox(DeviceStartStopFailText(), mbAbortRetryIgnore);
    if (answer == mrAbort) {
      // During the start-up Abort ends it, whichever step asked.
      if (startup_) startupAborted_ = true;
      return TCmdResult::Aborted;
    }
    // Any answer other than Abort and Retry counts as Ignore and, during the start-up, silences
    // the failures that follow.
    if (answer != mrRetry) {
      if (startup_) startupQuiet_ = true;
      return TCmdResult::Fail;
    }
  }
}

// The loop over all units (unit 1) of AllUnitsStartStop and AllUnitsSendHush:
// a failed unit gets the word of its mode (StopWord for mode 0).
bool TUnitLink::AllUnits(int (TUnitLink::*One)(int&, int, bool), const char* StopWord,
                         const char* StartWord, int Mode, int TimeoutMs, bool Store,
                         TUnitTexts& Texts, TUnitSet& Failed) {
  // Only the set is cleared; a text entry is written just for a failed unit, so Texts is to be
  // read through Failed.
  Failed.reset();
  for (int unit = 1; unit <= kUnit; ++unit) {
    int mode = Mode;
    if ((this->*One)(mode, TimeoutMs, Store) != 0) {
      Failed.set(static_cast<size_t>(unit));
      // The word follows the mode as One left it: a restore with 1 remembered comes back as 1 and
      // reads "Start", not the restore itself.
      Texts[unit] = mode == 0 ? StopWord : StartWord;
    }
  }
  return Failed.any();
}

bool TUnitLink::AllUnitsStartStop(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts,
                                  TUnitSet& Failed) {
  return AllUnits(&TUnitLink::StartStopUnit, "Stop", "Start", Mode, TimeoutMs, Store, Texts,
                  Failed);
}

bool TUnitLink::AllUnitsSendHush(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts,
                                 TUnitSet& Failed) {
  // The early exit still clears Failed, so the caller does not see units left in it from an
  // earlier call.
  if (OldServer()) {
    Failed.reset();
    return false;
  }
  return AllUnits(&TUnitLink::SendHushUnit, "Hush", "Send", Mode, TimeoutMs, Store, Texts,
                  Failed);
}

// The loop of AllDevicesStartStop / AllDevicesSendHush.
bool TUnitLink::AllDevicesLoop(bool Wait, const std::string& Note, const std::string& Header,
                               const std::string& OkText,
                               bool (TUnitLink::*AllUnits)(int, int, bool, TUnitTexts&, TUnitSet&),
                               int Mode, int TimeoutMs, bool Store) {
  // Settled before the loop shows its own note, which would otherwise make WaitNoteApplies refuse
  // on a retry.
  const bool note = WaitNoteApplies(Wait);
  bool boxShown = false;
  bool failed;
  for (;;) {
    if (note) ShowWaitPlease("", Note);
    TUnitTexts texts;
    TUnitSet set;
    failed = (this->*AllUnits)(Mode, TimeoutMs, Store, texts, set);
    if (note) HideWaitPlease();
    if (!failed) break;
    // Leaving here keeps failed true, so the caller still learns of the failure although no box
    // appeared.
    if (StartupQuiet()) {
      AddStartupReport(Header);
      break;
    }
    boxShown = true;
    if (!startup_) {
      // Outside the start-up Ignore ends the loop and the failure is returned.
      if (ErrorBox(AllDevicesFailText(Header), mbRetry | mbIgnore) != mrRetry) break;
      continue;
    }
    // During the start-up the box also offers a way out.
    const int answer = ErrorBox(AllDevicesFailText(Header), mbAbort | mbRetry | mbIgnore);
    if (answer == mrRetry) continue;
    // Abort and Ignore both return true from here; StartupAborted tells them apart.
    if (answer == mrAbort)
      startupAborted_ = true;
    else
      startupQuiet_ = true;
    AddStartupReport(Header);
    break;
  }
  // The success message follows only a failure the user has seen; a first attempt that works stays
  // silent.
  if (boxShown && !failed) ShowTimedMessage(OkText, 1000);
  return failed;
}

bool TUnitLink::AllDevicesStartStop(bool Wait, int Mode, int TimeoutMs, bool Store) {
  return AllDevicesLoop(Wait, "Waiting for RUVEXS to Start/Stop...",
                        "RUVEX Start/Stop command fail.", "RUVEX Start/Stop command OK",
                        &TUnitLink::AllUnitsStartStop, Mode, TimeoutMs, Store);
}

bool TUnitLink::AllDevicesSendHush(bool Wait, int Mode, int TimeoutMs, bool Store) {
  // Leaving before the loop also avoids a wait note for a command that would not be sent.
  if (OldServer()) return false;
  return AllDevicesLoop(Wait, "Waiting for RUVEXS to Send/Hush...", "RUVEX Send/Hush command fail.",
                        "RUVEX Send/Hush command OK", &TUnitLink::AllUnitsSendHush, Mode,
                        TimeoutMs, Store);
}

// Switching off keeps the report and the abort mark readable afterwards, while StartupQuiet turns
// false at once because it also needs startup_.
void TUnitLink::SetStartup(bool On) {
  startup_ = On;
  if (On) {
    startupQuiet_ = false;
    startupAborted_ = false;
    startupReport_.clear();
  }
}

void TUnitLink::AddStartupReport(const std::string& Text) {
  // The same failure once, however often a step met it.
  for (const std::string& t : startupReport_)
    if (t == Text) return;
  startupReport_.push_back(Text);
}

// AllDevicesStartStop returns true for a failure, hence the inverted result. The stop is not
// stored, so a later rmRestore brings back the run state remembered before it.
bool TUnitLink::StopDeviceOrAbort() {
  if (AllDevicesStartStop(true, rmStop, kMeasToutMs, false)) {
    ErrorBox("RUVEX Stop command fail:\r\nOperation aborted", mbOK);
    return false;
  }
  return true;
}

bool TUnitLink::CheckConnectionMsg(std::string& Msg) {
  // Only 1 is success: an Abort in the stop box gives 3 and ends here too, while a dialog that
  // ended connected gives 1.
  if (CheckConnection() == 1) return true;
  Msg = "RS232 connection not detected.";
  return false;
}

// File transfers work on the session's port directly, so neither the identity gate nor the choice
// made in Line() applies to them.
int32_t TUnitLink::SendFile(const std::string& LocalName, const std::string& DestName) {
  return SendFileToDevice(session_.Port(), LocalName, DestName);
}

int32_t TUnitLink::ReceiveFile(const std::string& DeviceName, const std::string& LocalName) {
  return ReceiveFileFromDevice(session_.Port(), DeviceName, LocalName);
}
