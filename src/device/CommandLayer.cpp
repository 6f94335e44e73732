#include "device/CommandLayer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "device/MeasTimeout.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "platform/BuildKind.h"
#include "platform/Dialogs.h"
#include "shared/DbgForm.h"
#include "shared/Format.h"
#include "shared/Framing.h"
#include "shared/InputDialogs.h"
#include "shared/Serial232.h"

namespace {

constexpr int kUnit = 1;  // the unit the link works on

SimMeasRecordSource& SimSource() {
  static SimMeasRecordSource source;
  return source;
}

void DbgLine(const std::string& s) {
  if (TDbgForm* d = DbgForm()) d->Zapis(s);
}

// Servers before version 35 have no send/hush.
bool OldServer() {
  const uint16_t v = RzWinObj().SrvVerNum;
  return v >= 1 && v <= 34;
}

// The unit samples in blocks (rectified or pulsed block sampling), so that a
// start or stop may have to wait for a block to end.
bool SamplesInBlocks() {
  const TRzWin& rz = RzWinObj();
  return (rz.VarPar.Waveform == wfRectified && rz.Rectif.Bsamples) ||
         (rz.VarPar.Waveform == wfPulsed && rz.Pulsed.Bsamples);
}

bool WaitNoteApplies(bool Wait) { return Wait && !WaitPleaseShown() && SamplesInBlocks(); }

int ErrorBox(const std::string& text, unsigned buttons) {
  return MessageBoxText(text, "", MsgKind::Error, buttons);
}

// The SRS exchange itself, without touching the remembered states.
int SrsExchange(int Run, int Send, int TimeoutMs) {
  const std::string text = Fmt("SRS %d %d\n\r", {Run, Send});
  int len = 0;
  return ExchangeCommand(kCodeSrs, text, len, rpAck, TimeoutMs);
}

// The loop of AllDevicesStartStop / AllDevicesSendHush.
bool AllDevicesLoop(bool Wait, const std::string& Note, const std::string& Header,
                    const std::string& OkText,
                    bool (*AllUnits)(int, int, bool, TUnitTexts&, TUnitSet&), int Mode,
                    int TimeoutMs, bool Store) {
  const bool note = WaitNoteApplies(Wait);
  bool boxShown = false;
  bool failed;
  for (;;) {
    if (note) ShowWaitPlease("", Note);
    TUnitTexts texts;
    TUnitSet set;
    failed = AllUnits(Mode, TimeoutMs, Store, texts, set);
    if (note) HideWaitPlease();
    if (!failed) break;
    boxShown = true;
    if (ErrorBox(AllDevicesFailText(Header), mbRetry | mbIgnore) != mrRetry) break;
  }
  if (boxShown && !failed) ShowTimedMessage(OkText, 1000);
  return failed;
}

}  // namespace

const std::bitset<256>& AllowedOnIdError() {
  static const std::bitset<256> set = [] {
    std::bitset<256> s;
    for (int c : {0,  1,  2,  3,  5,  8,  10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                  27, 28, 34, 36, 37, 40, 42, 43, 45, 47, 49, 50, 52, 59, 61, 62, 63,
                  64, 65, 66, 72, 73, 74, 77, 80, 81, 83, 84, 90, 91, 95, 97})
      s.set(static_cast<size_t>(c));
    return s;
  }();
  return set;
}

bool CommandDisabled(uint8_t Code) {
  if (!RzWinObj().IdFail) return false;
  return !AllowedOnIdError().test(Code);
}

std::string CommandResultText(const std::string& Name, int Result) {
  std::string s = Name.empty() ? "C" : "\"" + Name + "\" c";
  if (Result == CmdResultOk) s += "ommand OK";
  else if (Result == CmdResultDisabled) s += "ommand disabled\r\ndue to RUVEX Identity Error";
  else s += "ommand fail: please retry";
  return s;
}

void ReportCommandResult(const std::string& Name, int Result) {
  if (IsSimBuild()) return;
  const std::string text = CommandResultText(Name, Result);
  if (Result == CmdResultOk) ShowTimedMessage(text, 1000);
  else ErrorBox(text, mbOK);
}

int StartStopUnit(int& Mode, int TimeoutMs, bool Store) {
  const int tout = MeasTimeoutMs(TimeoutMs);
  TUnitTables& tables = UnitTables();
  if (Mode == rmRestore) Mode = tables.StoredRunStatus[kUnit];
  if (Mode == rmStart) Store = true;
  uint8_t code = kCodeRunStop;
  if (Mode == rmStart) code = kCodeRunStart;
  else if (Mode == rmCode12) code = kCodeRunMode12;
  // A unit with an identity error can only be stopped.
  if (RzWinObj().IdFail) code = kCodeRunStop;

  int fail = 0;
  if (!IsSimBuild()) {
    T232Purge(SerialPort);
    SendCommand(SerialPort, code);
    fail = WaitAck(SerialPort, code, tout);
    if (fail) DbgLine(Fmt("Start/Stop code %d: no acknowledgement within %d ms", {code, tout}));
  }
  if (Store) tables.StoredRunStatus[kUnit] = static_cast<uint8_t>(Mode);
  return fail;
}

int SendHushUnit(int& Mode, int TimeoutMs, bool Store) {
  if (OldServer()) return 0;
  TUnitTables& tables = UnitTables();
  if (Mode == smRestore) Mode = tables.StoredSendStatus[kUnit];
  if (Mode == smSend) Store = true;
  // The remembered send state follows the store flag only: a hush around a
  // paused command must not overwrite the state it is to return to.
  const int fail = SrsExchange(2, Mode, TimeoutMs) == CmdResultOk ? 0 : 1;
  if (Store) tables.StoredSendStatus[kUnit] = static_cast<uint8_t>(Mode);
  return fail;
}

int SendSrsCommand(int Run, int Send, int TimeoutMs) {
  TUnitTables& tables = UnitTables();
  if (Run >= 0 && Run < 2) tables.StoredRunStatus[kUnit] = static_cast<uint8_t>(Run);
  if (Send >= 0 && Send < 2) tables.StoredSendStatus[kUnit] = static_cast<uint8_t>(Send);
  return SrsExchange(Run, Send, TimeoutMs);
}

void SetSimMeasRecordSource(SimMeasRecordSource Source) { SimSource() = std::move(Source); }

bool ReadMeasRecordFlag(int TimeoutMs) {
  TRzWin& rz = RzWinObj();
  if (IsSimBuild()) {
    if (!SimSource()) return false;
    SimSource()(rz.VarPar.Vrpt, rz.Mob);
    return true;
  }
  const bool got = ReadMeasRecord(SerialPort, TimeoutMs, rz.Mob.data());
  rz.PcComErr = SerialPort.TakeErrCode() != 0;
  return got;
}

int WaitMeasRecord(int Mode, int TimeoutMs) {
  if (IsSimBuild()) {
    TunerState().MotFlags[kMotStatusFlagByte] &= static_cast<uint8_t>(~kMotWaitFailBit);
    return 0;
  }
  TRzWin& rz = RzWinObj();
  const bool btest = rz.Btest;
  rz.Btest = false;
  const uint32_t start = TickCount();
  bool ok = false;
  do {
    // Each read gets what is left of the time-out, so that records that do not
    // fit cannot stretch the wait.
    const int left = std::max(1, TimeoutMs - TickElapsed(start));
    if (ReadMeasRecordFlag(left) && rz.DekodMerData())
      ok = Mode != rpValidRecord || rz.Res.je_rz;
  } while (!ok && !TickPassed(start, TimeoutMs));
  rz.Btest = btest;
  return ok ? 0 : 1;
}

int ExchangeCommand(uint8_t Code, const uint8_t* Data, int Len, int& ReplyLen, int ReplyMode,
                    int TimeoutMs) {
  if (CommandDisabled(Code)) return CmdResultDisabled;
  if (IsSimBuild()) {
    ReplyLen = 0;
    return CmdResultOk;
  }
  const int expected = ReplyLen;
  ReplyLen = 0;
  T232Purge(SerialPort);
  if (Data == nullptr || Len < 1) SendCommand(SerialPort, Code);
  else T232SendFramedBytes(SerialPort, Data, Len, Code);

  int result = CmdResultOk;
  switch (ReplyMode) {
    case rpNone:
      break;
    case rpValidRecord:
    case rpAnyRecord:
    case rpAnyRecord3:
      result = WaitMeasRecord(ReplyMode, MeasTimeoutMs(TimeoutMs));
      break;
    case rpRecordMeasTout:
      result = WaitMeasRecord(ReplyMode, MeasTimeoutMs(-1));
      break;
    case rpAck:
      result = WaitAck(SerialPort, Code, MeasTimeoutMs(TimeoutMs));
      break;
    case rpData: {
      const bool got = WaitReply(SerialPort, Code, MeasTimeoutMs(TimeoutMs), expected < 0 ? 0 : expected,
                                 RxLen, RxBuf);
      ReplyLen = RxLen;
      result = got ? CmdResultOk : CmdResultFail;
      break;
    }
    default:
      break;
  }
  if (result != CmdResultOk)
    DbgLine(Fmt("Command %d: reply mode %d failed", {Code, ReplyMode}));
  return result;
}

int ExchangeCommand(uint8_t Code, const std::string& Text, int& ReplyLen, int ReplyMode,
                    int TimeoutMs) {
  return ExchangeCommand(Code, reinterpret_cast<const uint8_t*>(Text.data()),
                         static_cast<int>(Text.size()), ReplyLen, ReplyMode, TimeoutMs);
}

int ExecCommandPaused(uint8_t Code, const uint8_t* Data, int Len, int& ReplyLen, int ReplyMode,
                      int TimeoutMs, bool Wait) {
  // A refused command causes no traffic at all, not even the stop and hush.
  if (CommandDisabled(Code)) return CmdResultDisabled;
  const int stop = DeviceStartStop(Wait, rmStop, -1, false);
  if (stop != 0) return stop;
  if (AllDevicesSendHush(false, smHush, -1, false)) return CmdResultFail;
  const int result = ExchangeCommand(Code, Data, Len, ReplyLen, ReplyMode, TimeoutMs);
  // The acknowledgements of the restore arrive in RxBuf too: the reply is
  // kept aside and put back, so that the caller reads the command's reply.
  const int keptLen = RxLen < 0 ? 0 : std::min(RxLen, kRxBufSize);
  const std::vector<uint8_t> kept(RxBuf, RxBuf + keptLen);
  AllDevicesSendHush(false, smRestore, -1, false);
  DeviceStartStop(false, rmRestore, -1, false);
  std::copy(kept.begin(), kept.end(), RxBuf);
  RxLen = keptLen;
  return result;
}

int ExecCommandPaused(uint8_t Code, const std::string& Text, int& ReplyLen, int ReplyMode,
                      int TimeoutMs, bool Wait) {
  return ExecCommandPaused(Code, reinterpret_cast<const uint8_t*>(Text.data()),
                           static_cast<int>(Text.size()), ReplyLen, ReplyMode, TimeoutMs, Wait);
}

std::string DeviceStartStopFailText() {
  std::string s =
      "RUVEX Start/Stop command fail.\r\n\r\nSome of possible causes:\r\n"
      "  -  RUVEX internal Server is not running.\r\n"
      "  -  Connection with RUVEX has not been established.\r\n"
      "  -  Waiting for Rectified or Pulsed sampling completion.\r\n";
  if (IsSimBuild()) s += "  -  Tuner is busy.";
  return s;
}

std::string AllDevicesFailText(const std::string& Header) {
  std::string s = Header + "\r\n" + "\r\n" + "Some of possible causes:" + "\r\n" +
                  "  -  RUVEX internal Server is not running." + "\r\n" +
                  "  -  Connection with RUVEX has not been established." + "\r\n" +
                  "  -  Waiting for Rectified or Pulsed sampling completion.";
  if (IsSimBuild()) s += std::string("\r\n") + "  -  Tuner is busy.";
  return s;
}

int DeviceStartStop(bool Wait, int Mode, int TimeoutMs, bool Store) {
  const bool note = WaitNoteApplies(Wait);
  for (;;) {
    if (note) ShowWaitPlease("", "Waiting for RUVEX to Start/Stop...");
    int mode = Mode;
    const int fail = StartStopUnit(mode, TimeoutMs, Store);
    if (note) HideWaitPlease();
    if (fail == 0) return CmdResultOk;
    const int answer = ErrorBox(DeviceStartStopFailText(), mbAbortRetryIgnore);
    if (answer == mrAbort) return CmdResultAborted;
    if (answer != mrRetry) return fail;
  }
}

bool AllUnitsStartStop(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts, TUnitSet& Failed) {
  Failed.reset();
  for (int unit = 1; unit <= kUnit; ++unit) {
    int mode = Mode;
    if (StartStopUnit(mode, TimeoutMs, Store) != 0) {
      Failed.set(static_cast<size_t>(unit));
      Texts[unit] = mode == rmStop ? "Stop" : "Start";
    }
  }
  return Failed.any();
}

bool AllUnitsSendHush(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts, TUnitSet& Failed) {
  Failed.reset();
  if (OldServer()) return false;
  for (int unit = 1; unit <= kUnit; ++unit) {
    int mode = Mode;
    if (SendHushUnit(mode, TimeoutMs, Store) != 0) {
      Failed.set(static_cast<size_t>(unit));
      Texts[unit] = mode == smHush ? "Hush" : "Send";
    }
  }
  return Failed.any();
}

bool AllDevicesStartStop(bool Wait, int Mode, int TimeoutMs, bool Store) {
  return AllDevicesLoop(Wait, "Waiting for RUVEXS to Start/Stop...", "RUVEX Start/Stop command fail.",
                        "RUVEX Start/Stop command OK", &AllUnitsStartStop, Mode, TimeoutMs, Store);
}

bool AllDevicesSendHush(bool Wait, int Mode, int TimeoutMs, bool Store) {
  if (OldServer()) return false;
  return AllDevicesLoop(Wait, "Waiting for RUVEXS to Send/Hush...", "RUVEX Send/Hush command fail.",
                        "RUVEX Send/Hush command OK", &AllUnitsSendHush, Mode, TimeoutMs, Store);
}

bool StopDeviceOrAbort() {
  if (AllDevicesStartStop(true, rmStop, -1, false)) {
    ErrorBox("RUVEX Stop command fail:\r\nOperation aborted", mbOK);
    return false;
  }
  return true;
}
