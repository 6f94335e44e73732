// The commands of the catalogue as routines of the unit link: each builds its
// request, says what its reply does and what the simulated unit answers.

#include "device/Catalogue.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "device/RzWin.h"
#include "device/TunerMemFile.h"
#include "device/UnitEvents.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "shared/ByteOrder.h"
#include "shared/DbgForm.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr int kUnit = 1;  // the unit the link works on
constexpr int kTunerInfoHushMs = 10000;

using byteorder::GetBE;
constexpr TCmdResult kOk = TCmdResult::Ok;
constexpr TCmdResult kFail = TCmdResult::Fail;

// The line is dropped while there is no debug window.
void DbgLine(const std::string& s) {
  if (TDbgForm* d = DbgForm()) d->Zapis(s);
}

// A declared command whose time-out is that of a motor move.
TCommand WithTimeout(const TCommand& Cmd, int TimeoutMs) {
  // Works on a copy, so the shared declaration of the command keeps its own time-out.
  TCommand c = Cmd;
  c.TimeoutMs = TimeoutMs;
  return c;
}

}  // namespace

// ---- connection and line -------------------------------------------------------

TCmdResult TUnitLink::SendChunkSize(int N) {
  // ClampInt takes the low limit, the value and the high limit, so a size of 0 or less is sent as
  // 1.
  const int n = ClampInt(1, N, kMaxChunkSize);
  TBytes request(2);
  // The size goes out low byte first but is echoed high byte first: 256 would be sent as 00 01 and
  // expected back as 01 00.
  byteorder::PutLE(request.data(), static_cast<uint16_t>(n));
  return Run({.Cmd = Cmd::ChunkSize, .Request = request,
              .OnReply = [n](const TReply& a) {
                return GetBE<uint16_t>(a.Data.data()) == n ? kOk : kFail;
              }});
}

// B is both the byte sent and the byte received. With B = 5 an echo of 5 gives Ok; an answer of 7
// puts 7 into B and gives Differs, so the caller can tell a wrong answer from a failed exchange.
TCmdResult TUnitLink::SendPing(uint8_t& B) {
  return Run({.Cmd = Cmd::Ping, .Request = TextBytes(Fmt("PNG %d\r\n", {B})),
              .OnReply = [&B](const TReply& a) {
                if (a.Data[0] == B) return kOk;
                B = a.Data[0];
                return TCmdResult::Differs;
              }});
}

TCmdResult TUnitLink::ReadServerVersion() {
  TRzWin& rz = session_.Rz;
  // The word and the text are read inside one stop and hush of the unit.
  return Run({.Cmd = Cmd::VersionWord, .Sequence = [this, &rz](IUnitLine& line) {
                const TCmdResult stop = DeviceStartStop(false, rmStop, kMeasToutMs, false);
                if (stop != kOk) return stop;
                // AllDevicesSendHush returns true on failure, the opposite of what a success flag
                // would do.
                if (AllDevicesSendHush(false, smHush, kMeasToutMs, false)) return kFail;
                // Stays at failure when the word arrives with a wrong length, since neither branch
                // below then changes it.
                TCmdResult r = kFail;
                const TCommand& w = Cmd::VersionWord;
                const TReply word = line.Exchange(w.Code, {}, w.Reply, w.ReplyLen, w.TimeoutMs);
                if (word.Result == kOk && static_cast<int>(word.Data.size()) == w.ReplyLen) {
                  const uint16_t v = GetBE<uint16_t>(word.Data.data());
                  // The low 15 bits are the version number and the top bit is the identification
                  // failure flag: 0x8105 gives number 261 and IdFail true.
                  rz.SrvVerNum = static_cast<uint16_t>(v & 0x7FFF);
                  rz.IdFail = (v & 0x8000) != 0;
                  // The text may have any length the receive buffer holds.
                  const TCommand& t = Cmd::VersionText;
                  const TReply text = line.Exchange(t.Code, {}, t.Reply, t.ReplyLen, t.TimeoutMs);
                  r = text.Result;
                  if (r == kOk) rz.SrvInfo.assign(text.Data.begin(), text.Data.end());
                } else if (word.Result != kOk) {
                  r = word.Result;
                }
                // Hush and stop are undone in the reverse order, whatever the two exchanges gave.
                // The results of the restoring calls are not looked at, so r still tells how the
                // reading went.
                AllDevicesSendHush(false, smRestore, kMeasToutMs, false);
                DeviceStartStop(false, rmRestore, kMeasToutMs, false);
                return r;
              }});
}

TCmdResult TUnitLink::ReadDeviceInfo() {
  TRzWin& rz = session_.Rz;
  const TCmdResult r =
      Run({.Cmd = Cmd::DevInfo,
           .OnReply = [&rz](const TReply& a) {
             // The record is decoded completely before it is stored, so a reply that cannot be
             // decoded leaves the former DevInfo fields in place; only the name is replaced
             // further down.
             const std::optional<TDevInfo> d = TDevInfo::Decode(a.Data.data(), a.Data.size());
             if (!d) return kFail;
             rz.DevInfo = *d;
             return kOk;
           },
           .Simulated = [&rz] {
             TDevInfo d;
             d.DeviceName = "\tSimulated";
             d.Enabled = 1;
             // The index counts from 1, as SelectDeviceInfo subtracts one from it. The simulated
             // device therefore stands on its last range, the one HiRange names counting from 0.
             d.RngTabIdx = TDaq::kRangeCount;
             d.Range = TDaqRange{};
             d.LoRange = 0;
             d.HiRange = TDaq::kRangeCount - 1;
             d.Settings = TDaq::SimulatedSettings();
             rz.DevInfo = d;
             return kOk;
           }});
  // Marks a failed reading in the name itself. A disabled command is no failure of the device, so
  // the name is left alone then.
  if (r != kOk && r != TCmdResult::Disabled) rz.DevInfo.DeviceName = kDevInfoFailName;
  return r;
}

TCmdResult TUnitLink::SelectDeviceInfo() {
  TRzWin& rz = session_.Rz;
  // Starts with the range already known, which stands if the command succeeds without a reply
  // being handled. Being a local, it also keeps rz.Dq untouched when the command fails.
  TDaqRange range = rz.DevInfo.Range;
  const TCmdResult r = Run({.Cmd = Cmd::DevInfoSelect, .OnReply = [&range](const TReply& a) {
                              range = TDaqRange::Decode(a.Data.data());
                              return kOk;
                            }});
  if (r != kOk) return r;
  // The order matters: ToDaq carries DevInfo over to Dq, the range from the reply then replaces
  // the one in Dq, and ComRng is corrected last. A RngTabIdx of 3 gives ComRng 2, while 0 leaves
  // ComRng as the range had it.
  rz.DevInfo.ToDaq(rz.Dq);
  rz.Dq.Range = range;
  if (rz.Dq.RngTabIdx > 0) rz.Dq.Range.ComRng = static_cast<uint8_t>(rz.Dq.RngTabIdx - 1);
  session_.DevInfoRead = true;
  return kOk;
}

bool TUnitLink::DeviceInfoRead() const { return session_.DevInfoRead; }

// The reply is two 16-bit words, high byte first. W1 and W2 keep the caller's values when the
// command fails.
TCmdResult TUnitLink::ReadVersionWords(uint16_t& W1, uint16_t& W2) {
  return Run({.Cmd = Cmd::VersionWords,
              .OnReply = [&](const TReply& a) {
                W1 = GetBE<uint16_t>(a.Data.data());
                W2 = GetBE<uint16_t>(a.Data.data() + 2);
                return kOk;
              },
              .Simulated = [&] {
                W1 = 237;
                W2 = 628;
                return kOk;
              }});
}

// Record matters only for the simulated unit, where the handler itself reads a measurement record
// and decodes it. With a real unit this call just sends the command.
TCmdResult TUnitLink::SingleShot(const TCommand& C, bool Record) {
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = C, .Simulated = [this, &rz, Record] {
                if (!Record) return kOk;
                return Line().ReadMeasRecord(kMeasToutMs) && rz.DekodMerData() ? kOk : kFail;
              }});
}

// Flag carries the request out and the answer back. Bit 0 of the reply alone counts, so an answer
// of 2 reads as false.
TCmdResult TUnitLink::QueryFlag98(bool& Flag) {
  return Run({.Cmd = Cmd::Flag98, .Request = {static_cast<uint8_t>(Flag ? 1 : 0)},
              .OnReply = [&Flag](const TReply& a) {
                Flag = (a.Data[0] & 1) != 0;
                return kOk;
              }});
}

TCmdResult TUnitLink::SendRss(char C) {
  // These five characters choose the restart command and any other character the stop command. 'P'
  // and the stop command go out without text; the other four send their character code, so 'a'
  // becomes "RSS 97".
  const bool server = C == 'P' || C == '_' || C == '`' || C == 'a' || C == 'b';
  TBytes text;
  if (server && C != 'P') text = TextBytes(Fmt("RSS %d\r\n", {static_cast<uint8_t>(C)}));
  return Run({.Cmd = server ? Cmd::ServerRestart : Cmd::ServerStop, .Request = text});
}

TCmdResult TUnitLink::SendCode10or11(bool Flag) {
  return Run({.Cmd = Flag ? Cmd::Code10 : Cmd::Code11});
}

TCmdResult TUnitLink::SendReset(int Kind, int Second, int32_t Value, uint8_t& Status,
                                int32_t& OutValue) {
  // Both outputs hold the failure values from the start, so the caller finds those whenever no
  // reply was decoded.
  Status = kResetFailStatus;
  OutValue = kResetFailValue;
  // The mask keeps the second number within 0 to 3, so 5 is sent as 1. In the reply the 32-bit
  // value comes first, high byte first, and the status is the fifth byte.
  return Run({.Cmd = Cmd::Reset, .Request = TextBytes(Fmt("RST %d %d %d\r\n", {Kind, Second & 3, Value})),
              .OnReply = [&](const TReply& a) {
                OutValue = static_cast<int32_t>(GetBE<uint32_t>(a.Data.data()));
                Status = a.Data[4];
                return kOk;
              }});
}

TCmdResult TUnitLink::SendServerDirs(uint8_t Purge, uint8_t Root) {
  return Run({.Cmd = Cmd::SrvDirs, .Request = {Purge, Root}});
}

TCmdResult TUnitLink::ReadSrsState(uint8_t& Run_, uint8_t& Send) {
  return Run({.Cmd = Cmd::SrsState, .Request = TextBytes("SRS 2 2\n\r"),
              .OnReply = [&](const TReply& a) {
                Run_ = a.Data[0];
                Send = a.Data[1];
                return kOk;
              }});
}

// ---- memory reads ----------------------------------------------------------------------

TCmdResult TUnitLink::ReadFixedParams() {
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = Cmd::FixPar, .OnReply = [&rz](const TReply& a) {
                const std::optional<TFixPar> f = TFixPar::Decode(a.Data.data(), a.Data.size());
                if (!f) return kFail;
                rz.FixPar = *f;
                // Derived from the record just stored, so it has to be computed again with each
                // new one.
                rz.f_cutoff = TRzWin::CutoffFrequency(rz.FixPar);
                return kOk;
              }});
}

// Decodes into the caller's record and not into the session, which lets SendConfirmed pick out
// single fields. Out is unchanged when the reply cannot be decoded.
TCmdResult TUnitLink::ReadBlock64(TVarPar& Out) {
  return Run({.Cmd = Cmd::VarPar, .OnReply = [&Out](const TReply& a) {
                const std::optional<TVarPar> v = TVarPar::Decode(a.Data.data(), a.Data.size());
                if (!v) return kFail;
                Out = *v;
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadBlock52() {
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = Cmd::Rectif, .OnReply = [&rz](const TReply& a) {
                rz.Rectif = UnpackRectif(a.Data.data());
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadBlock59() {
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = Cmd::Pulsed, .OnReply = [&rz](const TReply& a) {
                rz.Pulsed = UnpackPulsed(a.Data.data());
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadMemoryBlock3600() {
  TUnitSession& s = session_;
  return Run({.Cmd = Cmd::TunerMemory, .OnReply = [&s](const TReply& a) {
                // The status byte follows the image. It is checked before the copy, so a refused
                // read leaves the former image in the session.
                const uint8_t status = a.Data[kTunerImageSize];
                if (status != 0) {
                  DbgLine(Fmt("Tuner memory read: status %d", {status}));
                  return kFail;
                }
                std::copy(a.Data.begin(), a.Data.begin() + kTunerImageSize, s.Image.Bytes.begin());
                // The derived tuner values must follow the image, so they are updated right after
                // the bytes change.
                UpdateTunerDerived(s.Image, s.Tuner, s.Events);
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadCode45Reply(std::array<uint8_t, kCode45ReplyLen>& Out) {
  return Run({.Cmd = Cmd::Code45, .OnReply = [&Out](const TReply& a) {
                std::copy(a.Data.begin(), a.Data.begin() + kCode45ReplyLen, Out.begin());
                return kOk;
              }});
}

// ---- sampling and measurement setup -----------------------------------------------

std::string SigText(const TRzWin& rz) {
  const TWaveform wf = rz.VarPar.Waveform;
  // The text is the waveform code, then the setup of a rectified or pulsed signal, then the
  // trigger values for any waveform other than wfNone. The values have no names in the text, so
  // their order carries the meaning.
  std::string s = Fmt("SIG %d", {wf});
  if (wf == wfRectified) {
    const TRectif& r = rz.Rectif;
    s += Fmt(" %d %d %d %d %d",
             {r.RippleFreq, r.Periods, r.Nvzoriek, r.TcntUs, r.Bsamples ? 1 : 0});
  } else if (wf == wfPulsed) {
    const TPulsed& p = rz.Pulsed;
    s += Fmt(" %d %d %d %d %d", {p.TsamplUs, p.TmaxMs, p.Nvzoriek, p.TcntUs, p.Bsamples ? 1 : 0});
  }
  if (wf != wfNone) {
    // Two 7-bit numbers share this word: 650 is 5 * 128 + 10 and is sent as 10 and then 5.
    const uint16_t t = rz.VarPar.TrgMeth_AccLvl;
    s += Fmt(" %d %d %d %d",
             {rz.VarPar.MinMaxTrgLvl, t & 127, (t >> 7) & 127, rz.TrgMethod});
  }
  return s + "\r\n";
}

void PrepareSamplingPlan(TRzWin& rz) {
  uint16_t nmax = 0, nout = 0;
  if (rz.VarPar.Waveform == wfRectified) {
    TRectif& r = rz.Rectif;
    // Either zero leaves the plan as it was; a zero ripple frequency would otherwise be a divisor
    // in both calculations below.
    if (r.RippleFreq == 0 || r.Periods == 0) return;
    // The last argument is the sampled time in seconds: 6 periods at 300 Hz are 0.02 s. The cast
    // to double keeps the division from being cut to a whole number.
    FitSamplingTiming(r.Nvzoriek, rz.FixPar.FmaxSmpl, r.Fvzork, nmax, nout,
                      static_cast<double>(r.Periods) / r.RippleFreq);
    // The ripple period in microseconds, 3333 for 300 Hz.
    r.RplPeri_us = RoundLimited(1e6 / r.RippleFreq, 2147483647.0);
  } else if (rz.VarPar.Waveform == wfPulsed) {
    TPulsed& p = rz.Pulsed;
    if (p.TsamplUs <= 0) return;
    FitSamplingTiming(p.Nvzoriek, rz.FixPar.FmaxSmpl, p.Fvzork, nmax, nout, p.TsamplUs / 1e6);
  }
}

// A sweep normally wants PtsPerSwp points. A rectified or pulsed signal with Bsamples set wants
// its own number of samples instead.
void SetWantedPoints(TRzWin& rz) {
  int n = rz.PtsPerSwp;
  if (rz.VarPar.Waveform == wfRectified && rz.Rectif.Bsamples) n = rz.Rectif.Nvzoriek;
  else if (rz.VarPar.Waveform == wfPulsed && rz.Pulsed.Bsamples) n = rz.Pulsed.Nvzoriek;
  rz.LastSwp().SetNwanted(n);
}

// The leading colons select the free function; without them the name would find this member, which
// takes no argument.
void TUnitLink::PrepareSamplingPlan() { ::PrepareSamplingPlan(session_.Rz); }
void TUnitLink::SetWantedPoints() { ::SetWantedPoints(session_.Rz); }

TCmdResult TUnitLink::SendSamplingSetup(bool Wait, int TimeoutMs) {
  TRzWin& rz = session_.Rz;
  // Shared by the real sequence and the simulated unit, so both leave the same plan and point
  // count behind.
  const auto plan = [this] {
    PrepareSamplingPlan();
    SetWantedPoints();
  };
  // The unit is stopped and hushed: the read-backs go out as they are, so
  // that it stays stopped until the caller starts it again.
  const auto sequence = [&](IUnitLine& line) {
    const TCmdResult stop = DeviceStartStop(Wait, rmStop, TimeoutMs, false);
    if (stop != kOk) return stop;
    if (AllDevicesSendHush(false, smHush, kMeasToutMs, false)) return kFail;
    // Has to run before SigText, which builds the command from the records that the plan works on.
    plan();
    const TCommand& sig = Cmd::SamplingSetup;
    TCmdResult r = line.Exchange(sig.Code, TextBytes(SigText(rz)), sig.Reply, 0, sig.TimeoutMs).Result;
    // A read-back of a record of exactly its length.
    const auto readBack = [&line](const TCommand& c, const std::function<bool(const uint8_t*)>& Use) {
      const TReply a = line.Exchange(c.Code, {}, c.Reply, c.ReplyLen, c.TimeoutMs);
      if (a.Result != kOk) return a.Result;
      // The decoders below get a bare pointer, so this check is what guarantees them ReplyLen
      // bytes to read.
      if (static_cast<int>(a.Data.size()) != c.ReplyLen) {
        DbgLine(Fmt("Command %d: reply of %d bytes, %d expected",
                    {c.Code, static_cast<int>(a.Data.size()), c.ReplyLen}));
        return kFail;
      }
      return Use(a.Data.data()) ? kOk : kFail;
    };
    if (r == kOk) {
      r = readBack(Cmd::VarPar, [&rz](const uint8_t* p) {
        const std::optional<TVarPar> v = TVarPar::Decode(p, TVarPar::kSize);
        // Takes just the waveform from the read-back and leaves the other variable parameters
        // alone. The value confirmed by the unit, not the one sent, then decides whether the
        // rectified or the pulsed record is read next.
        if (v) rz.VarPar.Waveform = v->Waveform;
        return v.has_value();
      });
    }
    if (r == kOk && rz.VarPar.Waveform == wfRectified) {
      r = readBack(Cmd::Rectif, [&rz](const uint8_t* p) {
        rz.Rectif = UnpackRectif(p);
        return true;
      });
    } else if (r == kOk && rz.VarPar.Waveform == wfPulsed) {
      r = readBack(Cmd::Pulsed, [&rz](const uint8_t* p) {
        rz.Pulsed = UnpackPulsed(p);
        return true;
      });
    }
    // Reached after a failed command or read-back as well, so the hush does not outlast the
    // sequence.
    AllDevicesSendHush(false, smRestore, kMeasToutMs, false);
    return r;
  };
  return Run({.Cmd = Cmd::SamplingSetup, .Sequence = sequence, .Simulated = [&plan] {
                plan();
                return kOk;
              }});
}

TCmdResult TUnitLink::SendVarParams(bool Wait) {
  // Asked before SetWantedPoints, so a disabled command leaves the sweep's point count unchanged.
  if (CommandDisabled(Cmd::VarParams.Gate)) return TCmdResult::Disabled;
  SetWantedPoints();
  return Run({.Cmd = Cmd::VarParams,
              .Request = TextBytes(Fmt("SIG %d\r\n", {session_.Rz.VarPar.Waveform})),
              .Wait = Wait});
}

// A paused setup command whose values the unit confirms: after the
// acknowledgement the variable parameters are read back and Keep copies the
// confirmed fields from them; the simulated unit confirms Sent.
TCmdResult TUnitLink::SendConfirmed(const TCommand& Cmd, const std::string& Text, bool Wait,
                                    const TVarPar& Sent, TKeepFields Keep) {
  TVarPar& vp = session_.Rz.VarPar;
  return Run({.Cmd = Cmd, .Request = TextBytes(Text), .Wait = Wait,
              .OnReply = [&](const TReply&) {
                // The read-back goes into a copy, and Keep then moves the fields this command is
                // about. The other fields of the session stay as they are, even where the unit
                // reports something else.
                TVarPar v = vp;
                const TCmdResult r = ReadBlock64(v);
                if (r == kOk) Keep(vp, v);
                return r;
              },
              .Simulated = [&] {
                Keep(vp, Sent);
                return kOk;
              }});
}

TCmdResult TUnitLink::SendAveraging(uint16_t Vrpt, uint16_t Trpt, bool Wait) {
  // The new values go into a copy, so the session keeps the old ones until the unit, real or
  // simulated, confirms them.
  TVarPar sent = session_.Rz.VarPar;
  sent.Vrpt = Vrpt;
  sent.Trpt = Trpt;
  return SendConfirmed(Cmd::Averaging, Fmt("AVR %d %d\n\r", {Vrpt, Trpt}), Wait, sent,
                       [](TVarPar& To, const TVarPar& From) {
                         To.Vrpt = From.Vrpt;
                         To.Trpt = From.Trpt;
                       });
}

TCmdResult TUnitLink::SendCounterSetup(int32_t TcountUs, bool On, bool Wait) {
  TVarPar sent = session_.Rz.VarPar;
  sent.TcountCw = TcountUs;
  sent.IsCntOn = On ? 1 : 0;
  const TCmdResult r = SendConfirmed(Cmd::Counter, Fmt("XXX %d %d\r\n", {TcountUs, On ? 1 : 0}),
                                     Wait, sent, [](TVarPar& To, const TVarPar& From) {
                                       To.TcountCw = From.TcountCw;
                                       To.IsCntOn = From.IsCntOn;
                                     });
  // Sent after a failure too, with the stored state, so a lamp shows what was last confirmed and
  // not what was asked for.
  if (r != TCmdResult::Disabled)
    emit session_.Events.CounterLampChanged(session_.Rz.VarPar.IsCntOn != 0);
  return r;
}

TCmdResult TUnitLink::SendFrequencyParam(int Code, int32_t Value, bool Wait) {
  TRzWin& rz = session_.Rz;
  TVarPar& vp = rz.VarPar;
  // The field the code sets (before the gate is asked), its command and what
  // the unit confirms.
  const TCommand* cmd = nullptr;
  TKeepFields keep = nullptr;
  int32_t sent = 0;
  switch (Code) {
    case kCodeFreqSpan:
      // Limited to what the 16-bit field holds, so 70000 becomes 65535 and does not wrap to 4464.
      vp.FdeltaMHz = static_cast<uint16_t>(ClampInt(0, Value, 65535));
      sent = vp.FdeltaMHz;
      cmd = &Cmd::FreqSpan;
      keep = [](TVarPar& To, const TVarPar& From) { To.FdeltaMHz = From.FdeltaMHz; };
      break;
    case kCodeFreqSubst: {
      const int64_t nom = rz.FixPar.FnominKHz;
      // Megahertz become kilohertz. With a nominal 2450000 kHz and a span of 50 MHz the limits are
      // 2400000 and 2500000, and a value of 2600000 is sent as 2500000. The 64-bit sums are
      // clamped before they are narrowed, so the limits cannot overflow.
      const int64_t span = static_cast<int64_t>(vp.FdeltaMHz) * 1000;
      const int32_t lo = static_cast<int32_t>(std::clamp<int64_t>(nom - span, INT32_MIN, INT32_MAX));
      const int32_t hi = static_cast<int32_t>(std::clamp<int64_t>(nom + span, INT32_MIN, INT32_MAX));
      vp.FsubstKHz = ClampInt(lo, Value, hi);
      sent = vp.FsubstKHz;
      cmd = &Cmd::FreqSubst;
      keep = [](TVarPar& To, const TVarPar& From) { To.FsubstKHz = From.FsubstKHz; };
      break;
    }
    case kCodeFreqSampl:
      vp.FsamplCw = Value;
      sent = vp.FsamplCw;
      cmd = &Cmd::FreqSampl;
      keep = [](TVarPar& To, const TVarPar& From) { To.FsamplCw = From.FsamplCw; };
      break;
    default:
      // An unknown code ends here, before cmd, still null, would be dereferenced.
      return kFail;
  }
  // The record passed as sent is the session's own, which already holds the new value. Unlike in
  // SendAveraging, the value therefore stays when the unit does not confirm it.
  return SendConfirmed(*cmd, Fmt("FRE %d\r\n", {sent}), Wait, vp, keep);
}

// Five decimals without the trailing zeros: 1.25 gives "1.25" and 1 gives "1". Text without a
// decimal point is left alone, since cutting zeros there would turn 100 into 1.
std::string PowerCalText(double X) {
  std::string s = Fmt("%.5f", {X});
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

TCmdResult TUnitLink::SendPowerCal(int Channel) {
  TRzWin& rz = session_.Rz;
  const std::string text =
      "PCR " + PowerCalText(rz.UserPowCorr) + " " + Fmt("%d", {Channel}) + "\r\n";
  return Run({.Cmd = Cmd::PowerCal, .Request = TextBytes(text), .OnReply = [&rz](const TReply& a) {
                // The reply carries the bits of a 32-bit float, high byte first: 3F 80 00 00 is
                // 1.0. The factor in the session is replaced after the check below.
                const float f = std::bit_cast<float>(GetBE<uint32_t>(a.Data.data()));
                // A factor that is not a number would spoil every power reading.
                if (!std::isfinite(f)) {
                  DbgLine("PCR: the unit answered a factor that is not a number");
                  return kFail;
                }
                rz.UserPowCorr = f;
                return kOk;
              }});
}

// Kinds 0 to 3 each send one group of timing values and kind 4 sends all the groups in one line.
// Another kind would give the command word and number alone, which SendTxTiming refuses
// beforehand.
std::string TxTimingText(int Kind, const TMeaStp& T) {
  std::string s = Fmt("HSO %d", {Kind});
  switch (Kind) {
    case 0:
      s += Fmt(" %d %d", {T.OnPeriod_ms, T.OfsPeriod_s});
      break;
    case 1:
      s += Fmt(" %d %d", {T.FPeriod_ms, T.TPeriod_s});
      break;
    case 2:
      s += Fmt(" %d %d", {T.TxPeriod_ms, T.TxMask});
      break;
    case 3:
      s += Fmt(" %d %d %d %d", {T.OnRnge, T.OfsRnge, T.OfsEqualOn ? 1 : 0, T.AkoOnOff});
      break;
    case 4:
      // The equality flag is written through BoolToTF here, whereas kind 3 writes it as 1 or 0.
      s += Fmt(" %d %d %d %d %d %d %d %d %s %d",
               {T.OnPeriod_ms, T.OfsPeriod_s, T.FPeriod_ms, T.TPeriod_s, T.TxPeriod_ms, T.TxMask,
                T.OnRnge, T.OfsRnge, BoolToTF(T.OfsEqualOn), T.AkoOnOff});
      break;
    default:
      break;
  }
  return s + "\r\n";
}

TCmdResult TUnitLink::SendTxTiming(int Kind, const TMeaStp& Timing, bool Wait) {
  // The gate comes before the range check, so a disabled command reports Disabled even for an
  // invalid kind.
  if (CommandDisabled(Cmd::TxTiming.Gate)) return TCmdResult::Disabled;
  if (Kind < 0 || Kind > 4) return kFail;
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = Cmd::TxTiming, .Request = TextBytes(TxTimingText(Kind, Timing)), .Wait = Wait,
              .Simulated = [&] {
                // Only the simulated unit stores the timing here; with a real one ReadHro fills
                // MstpCW from the unit's reply.
                rz.MstpCW = Timing;
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadHro() {
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = Cmd::Hro, .Request = TextBytes("HRO 4\r\n"), .OnReply = [&rz](const TReply& a) {
                const std::optional<TMeaStp> m = TMeaStp::Decode(a.Data.data(), a.Data.size());
                if (!m) return kFail;
                rz.MstpCW = *m;
                return kOk;
              }});
}

// ---- tuner ---------------------------------------------------------------------------

TCmdResult TUnitLink::SendAutotuneParams(int Target, int Toler, int Skip, bool WaitRF, int Smooth,
                                         int Delay) {
  // Each number is brought into its range before sending: a target of 1200 goes out as 1000, and a
  // smoothing of 0 as 1.
  const std::string text =
      Fmt("ATP %d %d %d %s %d %d\r\n",
          {ClampInt(0, Target, 1000), ClampInt(0, Toler, 1000), ClampInt(0, Skip, 255),
           BoolToTF(WaitRF), ClampInt(1, Smooth, 255), ClampInt(0, Delay, 31)});
  return Run({.Cmd = Cmd::AutotuneParams, .Request = TextBytes(text)});
}

TCmdResult TUnitLink::ReadAutotuneParams() {
  TTunerState& ts = session_.Tuner;
  return Run({.Cmd = Cmd::AutotuneRead, .Request = TextBytes("ATP READ\r\n"),
              .OnReply = [&ts](const TReply& a) {
                // Two 16-bit words, high byte first, are followed by five single bytes. The limits
                // match those of SendAutotuneParams, so values read back can be sent again
                // unchanged. The last byte, AtHyst, is read here but is not part of what that
                // method sends.
                const uint8_t* p = a.Data.data();
                ts.AtTarget = static_cast<uint16_t>(ClampInt(0, GetBE<uint16_t>(p), 1000));
                ts.AtToler = static_cast<uint16_t>(ClampInt(0, GetBE<uint16_t>(p + 2), 1000));
                ts.AtSkip = p[4];
                ts.AtWaitRF = p[5] != 0 ? 1 : 0;
                ts.AtSmooth = static_cast<uint8_t>(ClampInt(1, p[6], 255));
                ts.AtDelay = static_cast<uint8_t>(ClampInt(0, p[7], 31));
                ts.AtHyst = p[8];
                return kOk;
              }});
}

TCmdResult TUnitLink::SendAutotuneMode(int Mode) {
  const TCmdResult r = Run({.Cmd = Cmd::Autotune, .Request = TextBytes(Fmt("ATC %d\r\n", {Mode}))});
  // The table records modes 0 and 1 once the command has succeeded; any other mode is sent but
  // leaves the entry alone.
  if (r == kOk && (Mode == 0 || Mode == 1))
    session_.Tables.AtMode[kUnit] = static_cast<uint8_t>(Mode);
  return r;
}

TCmdResult TUnitLink::SendAutotuneOnOff(bool On) {
  return Run({.Cmd = Cmd::Autotune, .Request = TextBytes(On ? "ATC T\r\n" : "ATC F\r\n")});
}

TCmdResult TUnitLink::SendSingleTune() {
  // Asked before the signal, so listeners do not hear of a tune that the gate refuses.
  if (CommandDisabled(Cmd::SingleTune.Gate)) return TCmdResult::Disabled;
  emit session_.Events.SingleTuneRequested();
  return Run({.Cmd = Cmd::SingleTune, .Request = TextBytes("ATC S\r\n"), .Wait = true});
}

TCmdResult TUnitLink::SendMotorPositions(bool ShowWait) {
  TTunerState& ts = session_.Tuner;
  const std::string text =
      Fmt("MPO %d %d %d\r\n", {ts.TargetPos[0], ts.TargetPos[1], ts.TargetPos[2]});
  return Run({.Cmd = Cmd::MotorPositions, .Request = TextBytes(text), .Wait = ShowWait,
              .Simulated = [&ts] {
                // Simulated motors arrive at once, so the actual position simply takes over the
                // target.
                ts.StubPos = ts.TargetPos;
                return kOk;
              }});
}

TCmdResult TUnitLink::SendMotorsHome() {
  TTunerState& ts = session_.Tuner;
  // The time-out is worked out at each call, because the travel time depends on the tuner image
  // held at that moment.
  const TCommand cmd = WithTimeout(Cmd::MotorsHome, MotorTimeoutMs());
  return Run({.Cmd = cmd, .Simulated = [&ts] {
                ts.StubPos = TMotPos{};
                // The target is reset together with the position; otherwise the next
                // SendMotorPositions could send the motors back to where they were before homing.
                ts.TargetPos = TMotPos{};
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadTunerStatus74() {
  TTunerState& ts = session_.Tuner;
  const TCommand cmd = WithTimeout(Cmd::TunerStatus, MotorTimeoutMs());
  return Run({.Cmd = cmd, .Simulated = [&ts] {
                // The motor status bytes 119 and 0, stored as a record's tuner
                // block is.
                ts.MotFlags[1] = 119;
                ts.MotFlags[2] = 0;
                ts.MotFlags[3] = 0;
                return kOk;
              }});
}

TCmdResult TUnitLink::ReadTunerInfo(std::array<uint8_t, kTunerInfoReplyLen>& Out) {
  // Paused with a longer hush time-out than the other commands.
  const auto sequence = [&](IUnitLine& line) {
    const TCmdResult stop = DeviceStartStop(false, rmStop, kMeasToutMs, false);
    if (stop != kOk) return stop;
    if (AllDevicesSendHush(false, smHush, kTunerInfoHushMs, false)) return kFail;
    const TCommand& c = Cmd::TunerInfo;
    // The answer comes in two steps: this exchange takes the acknowledgement, and AwaitData below
    // waits for the data block.
    TCmdResult r = line.Exchange(c.Code, {}, c.Reply, 0, c.TimeoutMs).Result;
    if (r == kOk) {
      const TReply a = line.AwaitData(c.Code, kTunerInfoReplyLen, c.TimeoutMs);
      r = a.Result;
      // The copy below writes into an array of fixed size, so the block must have exactly that
      // length; otherwise Out is left alone.
      if (r == kOk && a.Data.size() != kTunerInfoReplyLen) {
        DbgLine(Fmt("Command %d: reply of %d bytes, %d expected",
                    {c.Code, static_cast<int>(a.Data.size()), kTunerInfoReplyLen}));
        r = kFail;
      }
      if (r == kOk) std::copy(a.Data.begin(), a.Data.end(), Out.begin());
    }
    // From here on the hush and then the stop are undone, whether or not the data arrived.
    AllDevicesSendHush(false, smRestore, kMeasToutMs, false);
    DeviceStartStop(false, rmRestore, kMeasToutMs, false);
    return r;
  };
  return Run({.Cmd = Cmd::TunerInfo, .Sequence = sequence, .Simulated = [&Out] {
                Out.fill(0);
                return kOk;
              }});
}

TCmdResult TUnitLink::SendTsoCommand(int Value) {
  return Run({.Cmd = Cmd::Tso, .Request = TextBytes(Fmt("TSO 1 %d\r\n", {Value}))});
}

TCmdResult TUnitLink::SendTroCommand() {
  uint8_t& tro = session_.Tro;
  return Run({.Cmd = Cmd::Tro, .Request = TextBytes("TRO 1\r\n"), .OnReply = [&tro](const TReply& a) {
                // A reply of 255 does not replace the stored state. The command still succeeds,
                // and TroState goes on returning the last other value.
                if (a.Data[0] != 255) tro = a.Data[0];
                return kOk;
              }});
}

uint8_t TUnitLink::TroState() const { return session_.Tro; }

TCmdResult TUnitLink::SendMotRefreshMs(int PeriodMs) {
  TRzWin& rz = session_.Rz;
  return Run({.Cmd = Cmd::MotRefresh, .Request = TextBytes(Fmt("XXX %d\r\n", {PeriodMs})),
              .OnReply = [&rz](const TReply& a) {
                rz.MotRefreshMs = GetBE<uint16_t>(a.Data.data());
                return kOk;
              },
              .Simulated = [&rz, PeriodMs] {
                // The simulated value is limited to the 16 bits that a real reply has, so 70000 is
                // stored as 65535.
                rz.MotRefreshMs = static_cast<uint16_t>(ClampInt(0, PeriodMs, 65535));
                return kOk;
              }});
}

int32_t MotorTimeoutMs(const TTunerImage& img) {
  // A rate of zero gives no travel time and would be a divisor below, so a fixed ten seconds is
  // used.
  if (img.InRateUsed() == 0) return 10000;
  // The time for the longest travel in milliseconds, to which one second is added: 20000 steps at
  // a rate of 5000 take 4000 ms and give a time-out of 5000 ms. The result stays between 1000 and
  // 65535.
  const double travel = static_cast<double>(img.MaxStepsUsed()) * 1000.0 / img.InRateUsed();
  return ClampInt(1000, RoundLimited(travel + 1000.0, 65535.0), 65535);
}

int32_t TUnitLink::MotorTimeoutMs() const { return ::MotorTimeoutMs(session_.Image); }
