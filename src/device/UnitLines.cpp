// The two lines behind the unit link: the serial line to a real unit and the
// simulated unit.

#include <algorithm>
#include <utility>

#include "device/MeasTimeout.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "shared/DbgForm.h"
#include "shared/DlgComPort.h"
#include "shared/Format.h"
#include "shared/Framing.h"
#include "shared/Serial232.h"

namespace {

// Without a debug window the line is dropped, so callers need no check of their own.
void DbgLine(const std::string& s) {
  if (TDbgForm* d = DbgForm()) d->Zapis(s);
}


}  // namespace

TBytes TextBytes(const std::string& Text) { return TBytes(Text.begin(), Text.end()); }

// ---- the serial line ----------------------------------------------------------------

class TUnitLink::TSerial final : public IUnitLine {
 public:
  explicit TSerial(TUnitLink& Link) : link_(Link) {}

  // A Sequence replaces everything below, so neither the pause nor the length check is done for
  // it. Otherwise OnReply sees a reply only after its result and length have passed.
  TCmdResult Command(const TCommandCall& Call) override {
    if (Call.Sequence) return Call.Sequence(*this);
    const TCommand& c = Call.Cmd;
    // Both ways go through ExchangeCommand, which asks the gate about c.Code; Run asked about
    // Cmd.Gate, which may be another code.
    const TReply reply =
        c.Paused ? link_.ExecCommandPaused(c.Code, Call.Request, c.Reply, c.ReplyLen, c.TimeoutMs,
                                           Call.Wait)
                 : link_.ExchangeCommand(c.Code, Call.Request, c.Reply, c.ReplyLen, c.TimeoutMs);
    if (reply.Result != TCmdResult::Ok) return reply.Result;
    // ReplyLen goes down as an upper limit, so a short reply still arrives as Ok. With 351 bytes
    // declared, a reply of 350 is refused here, before OnReply could index past its end.
    if (c.Reply == TReplyMode::Data && c.ReplyLen > 0 &&
        static_cast<int>(reply.Data.size()) != c.ReplyLen) {
      DbgLine(Fmt("Command %d: reply of %d bytes, %d expected",
                  {c.Code, static_cast<int>(reply.Data.size()), c.ReplyLen}));
      return TCmdResult::Fail;
    }
    return Call.OnReply ? Call.OnReply(reply) : TCmdResult::Ok;
  }

  TReply Exchange(uint8_t Code, const TBytes& Data, TReplyMode Mode, int MaxLen,
                  int TimeoutMs) override {
    // Leftover input is discarded before sending, else a late reply to an earlier command could be
    // taken for this one's.
    T232Purge(port());
    if (Data.empty()) SendCommand(port(), Code);
    else T232SendFramedBytes(port(), Data.data(), static_cast<int32_t>(Data.size()), Code);

    TReply r;
    // This stands as the outcome of mode None, which awaits nothing; the other modes overwrite it.
    r.Result = TCmdResult::Ok;
    switch (Mode) {
      case TReplyMode::None:
        break;
      case TReplyMode::ValidRecord:
      case TReplyMode::AnyRecord:
      case TReplyMode::AnyRecord3:
        r.Result = WaitMeasRecord(Mode, MeasTimeoutMs(link_.Session().Rz, TimeoutMs));
        break;
      case TReplyMode::RecordMeasTout:
        // The caller's TimeoutMs is ignored in this mode; -1 asks for the computed time-out.
        r.Result = WaitMeasRecord(Mode, MeasTimeoutMs(link_.Session().Rz, -1));
        break;
      case TReplyMode::Ack:
        r.Result = FailFlag(WaitAck(port(), Code, MeasTimeoutMs(link_.Session().Rz, TimeoutMs)));
        break;
      case TReplyMode::Data:
        // AwaitData uses its time-out as given, so kMeasToutMs has to be resolved before the call.
        r = AwaitData(Code, MaxLen, MeasTimeoutMs(link_.Session().Rz, TimeoutMs));
        break;
    }
    if (r.Result != TCmdResult::Ok)
      DbgLine(Fmt("Command %d: reply mode %d failed", {Code, static_cast<int>(Mode)}));
    return r;
  }

  TReply AwaitData(uint8_t Code, int MaxLen, int TimeoutMs) override {
    TReply r;
    // The buffer has its full size while WaitReply writes into it and is cut to the received
    // length afterwards. The clamp keeps a reported length outside 0..kRxBufSize from becoming a
    // vector size.
    r.Data.resize(kRxBufSize);
    int32_t len = 0;
    const bool got = WaitReply(port(), Code, TimeoutMs, std::max(MaxLen, 0), len, r.Data.data());
    r.Data.resize(static_cast<size_t>(std::clamp<int32_t>(len, 0, kRxBufSize)));
    r.Result = got ? TCmdResult::Ok : TCmdResult::Fail;
    return r;
  }

  // TimeoutMs is used as given: StartStopUnit has already passed it through MeasTimeoutMs.
  int StartStop(uint8_t Code, int TimeoutMs) override {
    T232Purge(port());
    SendCommand(port(), Code);
    const int fail = WaitAck(port(), Code, TimeoutMs);
    if (fail)
      DbgLine(Fmt("Start/Stop code %d: no acknowledgement within %d ms", {Code, TimeoutMs}));
    return fail;
  }

  bool ReadMeasRecord(int TimeoutMs) override {
    TRzWin& rz = link_.Session().Rz;
    // The :: selects the free function; the bare name would find this method, whose parameters
    // differ.
    const bool got = ::ReadMeasRecord(port(), TimeoutMs, rz.Mob.data());
    // The error code is taken after each read, successful or not, so PcComErr does not keep the
    // state of an earlier record.
    rz.PcComErr = port().TakeErrCode() != 0;
    return got;
  }

  TCmdResult WaitMeasRecord(TReplyMode Mode, int TimeoutMs) override {
    TRzWin& rz = link_.Session().Rz;
    const bool btest = rz.Btest;
    rz.Btest = false;
    // One start time serves the whole loop: with TimeoutMs 500 and 480 ms gone, the next read gets
    // 20 ms. The do loop makes at least one read, even with a time-out of 0.
    const uint32_t start = TickCount();
    bool ok = false;
    do {
      // Each read gets what is left of the time-out, so that records that do
      // not fit cannot stretch the wait.
      const int left = std::max(1, TimeoutMs - TickElapsed(start));
      // Nothing is decoded when no record came, so old bytes in Mob are not taken for a new
      // record.
      if (ReadMeasRecord(left) && rz.DekodMerData())
        ok = Mode != TReplyMode::ValidRecord || rz.Res.je_rz;
    } while (!ok && !TickPassed(start, TimeoutMs));
    rz.Btest = btest;
    return ok ? TCmdResult::Ok : TCmdResult::Fail;
  }

  int CheckConnection() override {
    // Only Abort ends the check here; after an ignored stop failure the line is still tested. The
    // stop is stored, so a later restore leaves the unit stopped.
    if (link_.DeviceStartStop(true, rmStop, kMeasToutMs, true) == TCmdResult::Aborted)
      return ResultCode(TCmdResult::Aborted);
    T232Purge(port());
    const int test = TestConnection(port());
    // The two scales differ: 0 is success for TestConnection, 1 is success for this method.
    if (test == 0) return 1;
    DbgLine(Fmt("Connection test failed (%d)", {test}));
    // The port is opened again with its own settings before the user sees it.
    T232& p = port();
    // The settings are copied out first, because T232Open gets p itself along with them.
    const int port = p.PortNum, baud = p.BaudIdx, parity = p.Parity;
    const TSerialTimeouts usb = p.UsbTimeouts, rs = p.RsTimeouts;
    T232Open(p, port, baud, usb, rs, parity);
    return link_.dialogRunner_ ? link_.dialogRunner_(test) : RunComPortAttemptDialog(p, test);
  }

 private:
  T232& port() { return link_.Session().Port(); }

  TUnitLink& link_;
};

// ---- the simulated unit -------------------------------------------------------------

class TUnitLink::TSimulated final : public IUnitLine {
 public:
  explicit TSimulated(TUnitLink& Link) : link_(Link) {}

  TCmdResult Command(const TCommandCall& Call) override {
    if (Call.Simulated) return Call.Simulated();
    return Call.Cmd.DeviceOnly ? TCmdResult::Fail : TCmdResult::Ok;
  }
  // The reply is Ok but empty, so a caller that indexes Data needs a Simulated answer of its own.
  TReply Exchange(uint8_t, const TBytes&, TReplyMode, int, int) override {
    return TReply{TCmdResult::Ok, {}};
  }
  TReply AwaitData(uint8_t, int, int) override { return TReply{TCmdResult::Ok, {}}; }
  int StartStop(uint8_t, int) override { return 0; }
  // Without a registered source there is no record and Mob keeps its bytes.
  bool ReadMeasRecord(int) override {
    if (!source_) return false;
    TRzWin& rz = link_.Session().Rz;
    source_(rz.VarPar.Vrpt, rz.Mob);
    return true;
  }
  TCmdResult WaitMeasRecord(TReplyMode, int) override {
    link_.Session().Tuner.MotFlags[kMotStatusFlagByte] &= static_cast<uint8_t>(~kMotWaitFailBit);
    return TCmdResult::Ok;
  }
  int CheckConnection() override { return 1; }

  SimMeasRecordSource source_;

 private:
  TUnitLink& link_;
};

// ---- the link -------------------------------------------------------------------------

TUnitLink::TUnitLink(TUnitSession& Session)
    : session_(Session),
      serial_(std::make_unique<TSerial>(*this)),
      simulated_(std::make_unique<TSimulated>(*this)) {}

// Defined here, where TSerial and TSimulated are complete; the unique_ptr members could not delete
// them from the header.
TUnitLink::~TUnitLink() = default;

// Both lines exist for the life of the link, and the build kind is asked on every call, so the
// returned reference should not be kept across a change of it.
IUnitLine& TUnitLink::Line() {
  if (IsDeviceBuild()) return *serial_;
  return *simulated_;
}

// The source goes to the simulated line even while the serial one is in use.
void TUnitLink::SetSimMeasRecordSource(SimMeasRecordSource Source) {
  simulated_->source_ = std::move(Source);
}

void TUnitLink::SetComPortDialogRunner(ComPortDialogRunner Runner) {
  dialogRunner_ = std::move(Runner);
}

int TUnitLink::CheckConnection() { return Line().CheckConnection(); }
