/*
 * Drives the unit's command link against a simulated unit and scripted dialogs, and checks three
 * things together: the bytes on the line, the remembered run and send states, and the boxes shown.
 * The fixture tests send through a session bound to the simulated port, so a case usually resets
 * the link, sets the remembered state, issues one command, waits for the line to settle and
 * compares the full byte sequence. Faults and dialog answers have to be queued before the call
 * that meets them, because the call runs its retries and boxes before it returns. The later plain
 * tests need no line: they check report texts, the simulation build's immediate answers and the
 * measurement time-out arithmetic under a chosen build kind.
 */
#include "device/CommandLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/SessionAccess.h"
#include "common/UnitLink.h"
#include "device/MeasRecordEncode.h"
#include "device/MeasTimeout.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Framing.h"
#include "shared/InputDialogs.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Call = ScriptedDialogs::Call;
using Kind = ScriptedDialogs::CallKind;

// Each test works on a session of its own (on the stand-in's port when it
// talks to the unit).
class RzWinState {
 public:
  // The member order matters: session_ is declared first, so it exists when scope_ is built on it
  // and is still alive when scope_ is destroyed.
  RzWinState() : scope_(session_) {}
  explicit RzWinState(T232& Port) : session_(Port), scope_(session_) {}
  TUnitLink& Link() { return session_.Link(); }

 private:
  TUnitSession session_;
  TSessionScope scope_;
};

// A command without data is two bytes on the line, the marker 128 and the code; stop, for example,
// is 128 18.
Bytes Bare(uint8_t code) { return {128, code}; }
// With data the frame is 128 28, the text, then 128 and the code, hence the reserve of four extra
// bytes. "SRS 2 0\n\r" has 9 characters and so becomes 13 bytes. The text is copied as it is,
// without the doubling that a data byte of 128 gets on the line, so use this only for texts that
// do not contain that byte.
Bytes Framed(const std::string& text, uint8_t code) {
  Bytes b;
  b.reserve(text.size() + 4);
  b.push_back(128);
  b.push_back(28);
  for (char ch : text) b.push_back(static_cast<uint8_t>(ch));
  b.push_back(128);
  b.push_back(code);
  return b;
}
// Joins the expected frames in sending order, so one comparison checks the order of the commands
// as well as their content.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// What reached the unit, after the line had time to deliver it.
Bytes ReceivedSettled(UnitSim& unit) {
  // Without this pause a check for silence could pass simply because the bytes had not arrived
  // yet, and a check for one frame could miss a surplus one behind it.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  return unit.Received();
}

// The base class supplies link_ and the simulated unit. Its part is constructed before the members
// here, which is what lets saved_ take the port from link_ in its initializer.
class CommandLayerTest : public UnitLinkTest {
 protected:
  // The starting values keep side effects out of tests that do not ask for them: no identity
  // error, a server version that accepts send/hush, and a setup without block sampling, so no wait
  // note appears. A test that changes one of these does so after this point.
  void SetUp() override {
    UnitLinkTest::SetUp();
    TRzWin& rz = RzWinObj();
    rz.IdFail = false;
    rz.SrvVerNum = 40;
    rz.VarPar.Waveform = wfNone;
    rz.Rectif.Bsamples = false;
    rz.Pulsed.Bsamples = false;
    UnitTables().Reset();
    link_.Reset();
  }

  // Returns the link of the test's own session, which talks to the simulated port.
  TUnitLink& Link() { return saved_.Link(); }

  RzWinState saved_{link_.Port()};
  ScopedDialogs dlg_;
};

}  // namespace

// The gate is checked over the whole code range in both states, then through the two sending
// paths, to show that a refusal happens before a byte is written.
TEST_F(CommandLayerTest, IdentityGateLetsOnlyTheAllowedCodesThrough) {
  // Without an identity error nothing is refused.
  for (int c = 0; c < 256; ++c) EXPECT_FALSE(Link().CommandDisabled(static_cast<uint8_t>(c))) << c;

  // With one, exactly these codes still go out; every other code is refused.
  RzWinObj().IdFail = true;
  // This list is written out by hand so that it is independent of the table under test. A code
  // added to or removed from the gate has to be changed here too.
  const std::set<int> allowed = {0,  1,  2,  3,  5,  8,  10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                 27, 28, 34, 36, 37, 40, 42, 43, 45, 47, 49, 50, 52, 59, 61, 62, 63,
                                 64, 65, 66, 72, 73, 74, 77, 80, 81, 83, 84, 90, 91, 95, 97};
  // A set drops duplicates silently, so the size check catches a code typed twice in place of
  // another one.
  ASSERT_EQ(allowed.size(), 49u);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(Link().CommandDisabled(static_cast<uint8_t>(c)), allowed.count(c) == 0) << c;
  EXPECT_EQ(AllowedOnIdError().count(), allowed.size());

  // A refused command causes no traffic at all, paused or not.
  const TBytes sig = TextBytes("SIG 0\r\n");
  // Code 53 is not in the allowed list. It is sent with data and through both paths, since the
  // paused path would otherwise put its stop and hush on the line before the refusal.
  EXPECT_EQ(Link().ExchangeCommand(53, sig, TReplyMode::Ack, 0, 200).Result, TCmdResult::Disabled);
  EXPECT_EQ(Link().ExecCommandPaused(53, sig, TReplyMode::Ack, 0, 200, true).Result,
            TCmdResult::Disabled);
  EXPECT_TRUE(ReceivedSettled(Unit()).empty()) << HexBytes(Unit().Received());
  // An allowed one goes out.
  EXPECT_EQ(Link().ExchangeCommand(18, {}, TReplyMode::Ack, 0, 500).Result, TCmdResult::Ok);
  // The link is not reset after the refused commands, so finding nothing but this one frame also
  // proves again that they left no bytes behind.
  EXPECT_EQ(ReceivedSettled(Unit()), Bare(18));
}

// The mode is passed by reference and comes back resolved: a restore is replaced by the remembered
// state. With state 1 remembered, rmRestore sends 17 and returns 1. Under an identity error the
// byte sent becomes 18, yet the mode handed back and the stored state still say 1, so the wish to
// run is kept although the unit is stopped.
TEST_F(CommandLayerTest, StartStopCodesAndRememberedRunState) {
  struct Case {
    const char* name;
    bool idFail;
    uint8_t stored;  // remembered run state before
    int mode;
    bool store;
    uint8_t code;       // sent
    int modeAfter;      // the mode handed back
    uint8_t storedAfter;
  } cases[] = {
      {"stop, not stored", false, 1, rmStop, false, 18, 0, 1},
      {"stop, stored", false, 1, rmStop, true, 18, 0, 0},
      {"start always stores", false, 0, rmStart, false, 17, 1, 1},
      {"mode 3", false, 1, rmCode12, true, 12, 3, 3},
      {"restore 0", false, 0, rmRestore, false, 18, 0, 0},
      {"restore 1 stores 1", false, 1, rmRestore, false, 17, 1, 1},
      {"identity error: start sends stop", true, 0, rmStart, false, 18, 1, 1},
      {"identity error: restore 1 sends stop", true, 1, rmRestore, false, 18, 1, 1},
  };
  for (const Case& c : cases) {
    // The reset empties the record of received bytes, so the comparison below sees this case's
    // frame alone.
    link_.Reset();
    RzWinObj().IdFail = c.idFail;
    UnitTables().StoredRunStatus[1] = c.stored;
    // A copy is needed because the call writes the resolved mode back, and the table entry is
    // const in this loop.
    int mode = c.mode;
    EXPECT_EQ(Link().StartStopUnit(mode, 500, c.store), 0) << c.name;
    EXPECT_EQ(mode, c.modeAfter) << c.name;
    EXPECT_EQ(UnitTables().StoredRunStatus[1], c.storedAfter) << c.name;
    EXPECT_EQ(ReceivedSettled(Unit()), Bare(c.code)) << c.name << ": " << HexBytes(Unit().Received());
  }
}

// The remembered state records what was asked for, not what the unit confirmed: the stop goes
// unanswered and returns 1, but the stored state still changes from 1 to 0.
TEST_F(CommandLayerTest, StartStopFailureIsTheAckFailureAndStillStores) {
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 18));
  UnitTables().StoredRunStatus[1] = 1;
  int mode = rmStop;
  EXPECT_EQ(Link().StartStopUnit(mode, 150, true), 1);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 0);

  // An acknowledgement that arrives with a wrong status counts as the same failure as silence,
  // result 1.
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::WrongStatus, 17, 1, 0, 3));
  mode = rmStart;
  EXPECT_EQ(Link().StartStopUnit(mode, 150, false), 1);
}

// Covers what makes a reply acceptable. An expected length of 9 refuses a 10-byte reply, while 0
// sets no limit and returns all 10 bytes. An acknowledgement must carry both the code that was
// sent and status 0.
TEST_F(CommandLayerTest, ReplyModes) {
  Unit().SetHandler(61, [](UnitSim& u, const UnitFrame&) { u.SendFrame(61, {1, 2, 3, 4, 5, 6, 7, 8, 9}); });
  Unit().SetHandler(62, [](UnitSim& u, const UnitFrame&) {
    u.SendFrame(62, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  });
  Unit().SetHandler(63, [](UnitSim& u, const UnitFrame&) { u.SendAck(63, 0); });
  Unit().SetHandler(64, [](UnitSim& u, const UnitFrame&) { u.SendAck(64, 2); });
  // The answer deliberately names code 66 for a request of 65, so a check of the status alone
  // would wrongly accept it.
  Unit().SetHandler(65, [](UnitSim& u, const UnitFrame&) { u.SendAck(66, 0); });
  struct Case {
    const char* name;
    uint8_t code;
    TReplyMode mode;
    int expectLen;
    int result;
    int replyLen;
  } cases[] = {
      {"no reply awaited", 50, TReplyMode::None, 0, 0, 0},
      {"data of the expected length", 61, TReplyMode::Data, 9, 0, 9},
      {"data longer than expected", 62, TReplyMode::Data, 9, 1, 0},
      {"data, no limit", 62, TReplyMode::Data, 0, 0, 10},
      {"ack, status 0", 63, TReplyMode::Ack, 0, 0, 0},
      {"ack, status 2", 64, TReplyMode::Ack, 0, 1, 0},
      {"ack of another code", 65, TReplyMode::Ack, 0, 1, 0},
      {"no answer", 52, TReplyMode::Ack, 0, 1, 0},
  };
  for (const Case& c : cases) {
    link_.Reset();
    const TReply r = Link().ExchangeCommand(c.code, {}, c.mode, c.expectLen, 200);
    EXPECT_EQ(ResultCode(r.Result), c.result) << c.name;
    // The reply length is compared for successful cases only; a failed exchange is judged by its
    // result.
    if (c.result == 0) {
      EXPECT_EQ(static_cast<int>(r.Data.size()), c.replyLen) << c.name;
    }
    EXPECT_EQ(ReceivedSettled(Unit()), Bare(c.code)) << c.name;
  }
  // The reply's bytes come back with its result.
  const TReply reply = Link().ExchangeCommand(61, {}, TReplyMode::Data, 9, 200);
  ASSERT_EQ(reply.Result, TCmdResult::Ok);
  EXPECT_EQ(reply.Data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // With data the request goes out as a frame ended by the code.
  link_.Reset();
  EXPECT_EQ(Link().ExchangeCommand(63, {1, 128, 2}, TReplyMode::Ack, 0, 200).Result,
            TCmdResult::Ok);
  // The data byte 128 is doubled so that it cannot be read as the marker: 1 128 2 travels as 1 128
  // 128 2, followed by the closing 128 and the code.
  EXPECT_EQ(ReceivedSettled(Unit()), (Bytes{128, 28, 1, 128, 128, 2, 128, 63}));
}

// The modes differ in which record they accept. A record holding only tuner data fails as
// ValidRecord but passes as AnyRecord and RecordMeasTout, and a record with measured data passes
// as ValidRecord.
TEST_F(CommandLayerTest, MeasurementRecordModes) {
  TMerValues dev;
  dev.Status = MerStat::DevData;
  dev.Fre = 245000000;
  dev.PincMant = 100;
  TMerObjekt withData{};
  const int devLen = EncodeMerData(dev, withData);
  TMerValues tun;
  tun.Status = MerStat::Tuner;
  TMerObjekt tunerOnly{};
  const int tunLen = EncodeMerData(tun, tunerOnly);

  struct Case {
    const char* name;
    Bytes record;
    TReplyMode mode;
    int result;
  } cases[] = {
      {"valid measurement, mode 1", Bytes(withData.begin(), withData.begin() + devLen), TReplyMode::ValidRecord, 0},
      {"tuner only, mode 1", Bytes(tunerOnly.begin(), tunerOnly.begin() + tunLen), TReplyMode::ValidRecord, 1},
      {"tuner only, mode 2", Bytes(tunerOnly.begin(), tunerOnly.begin() + tunLen), TReplyMode::AnyRecord, 0},
      {"tuner only, mode 4", Bytes(tunerOnly.begin(), tunerOnly.begin() + tunLen), TReplyMode::RecordMeasTout, 0},
  };
  for (const Case& c : cases) {
    link_.Reset();
    const Bytes rec = c.record;
    // The record comes back in a frame of code 16, not under the request's code 74. The handler
    // captures its own copy of the bytes because it stays registered after this iteration's local
    // is gone.
    Unit().SetHandler(74, [rec](UnitSim& u, const UnitFrame&) { u.SendFrame(16, rec); });
    // Set to true beforehand so that the check below notices a call that leaves it cleared,
    // including on the refused record.
    RzWinObj().Btest = true;
    EXPECT_EQ(ResultCode(Link().ExchangeCommand(74, {}, c.mode, 0, 300).Result), c.result) << c.name;
    EXPECT_TRUE(RzWinObj().Btest) << c.name << ": Btest is put back";
  }
}

// With nothing on the line the read fails and raises PcComErr. The next successful read has to
// clear that mark again and leave the record's bytes in Mob.
TEST_F(CommandLayerTest, ReadMeasRecordFlagReportsPortErrors) {
  EXPECT_FALSE(Link().ReadMeasRecordFlag(100));
  EXPECT_TRUE(RzWinObj().PcComErr);

  TMerValues v;
  v.Status = MerStat::DevData;
  TMerObjekt mo{};
  const int n = EncodeMerData(v, mo);
  Unit().SendFrame(16, Bytes(mo.begin(), mo.begin() + n));
  EXPECT_TRUE(Link().ReadMeasRecordFlag(500));
  EXPECT_FALSE(RzWinObj().PcComErr);
  EXPECT_EQ(Bytes(RzWinObj().Mob.begin(), RzWinObj().Mob.begin() + n), Bytes(mo.begin(), mo.begin() + n));
}

// The expected line is stop, hush, the command, then the send state and the run state put back,
// the reverse of the order in which they were changed. The restore sends the remembered values, so
// a unit that was already stopped and hushed gets "SRS 2 0" and 18 a second time instead of being
// started.
TEST_F(CommandLayerTest, PausedCommandStopsHushesAndRestores) {
  Unit().SetHandler(61, [](UnitSim& u, const UnitFrame&) { u.SendFrame(61, {1, 2, 3, 4}); });
  struct Case {
    uint8_t run, send;  // remembered states
    Bytes line;
  } cases[] = {
      {1, 1,
       Cat({Bare(18), Framed("SRS 2 0\n\r", 17), Bare(61), Framed("SRS 2 1\n\r", 17), Bare(17)})},
      {0, 0,
       Cat({Bare(18), Framed("SRS 2 0\n\r", 17), Bare(61), Framed("SRS 2 0\n\r", 17), Bare(18)})},
  };
  for (const Case& c : cases) {
    link_.Reset();
    UnitTables().StoredRunStatus[1] = c.run;
    UnitTables().StoredSendStatus[1] = c.send;
    const TReply r = Link().ExecCommandPaused(61, {}, TReplyMode::Data, 4, -1, false);
    EXPECT_EQ(r.Result, TCmdResult::Ok);
    EXPECT_EQ(r.Data.size(), 4u);
    EXPECT_EQ(ReceivedSettled(Unit()), c.line) << HexBytes(Unit().Received());
    // The unit returns to the states it had: they are not overwritten.
    EXPECT_EQ(UnitTables().StoredRunStatus[1], c.run);
    EXPECT_EQ(UnitTables().StoredSendStatus[1], c.send);
  }
  // The whole sequence has to succeed without raising a dialog that no answer was queued for.
  EXPECT_FALSE(dlg_.Unexpected());
}

// When the preparation fails, the command itself must not reach the unit. Abort at the stop box
// gives result 3 and Ignore gives 1, but in both cases the line ends after the stop. With a failed
// hush it ends after the hush, and code 61 is again absent.
TEST_F(CommandLayerTest, PausedCommandWithFailedStopOrHushSendsNothing) {
  struct Case {
    const char* name;
    bool hushFails;
    int answer;  // to the stop failure box
    int result;
    Bytes line;
  } cases[] = {
      {"stop fails, Abort", false, mrAbort, 3, Bare(18)},
      {"stop fails, Ignore", false, mrIgnore, 1, Bare(18)},
      {"hush fails", true, mrIgnore, 1, Cat({Bare(18), Framed("SRS 2 0\n\r", 17)})},
  };
  for (const Case& c : cases) {
    link_.Reset();
    Unit().ClearFaults();
    // The hush travels as a text frame under code 17, so silencing 17 hits the hush and leaves the
    // stop, code 18, answered. The count of 100 outlasts repeated attempts.
    Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, c.hushFails ? 17 : 18, 100));
    dlg_.QueueMessage(c.answer);
    EXPECT_EQ(ResultCode(Link().ExecCommandPaused(61, {}, TReplyMode::Data, 4, 100, false).Result),
              c.result)
        << c.name;
    EXPECT_EQ(ReceivedSettled(Unit()), c.line) << c.name << ": " << HexBytes(Unit().Received());
  }
  Unit().ClearFaults();
}

// The server version decides whether the command exists: 30 and 34 send nothing, report success
// and leave the stored state alone even when asked to store. 35 and 40 send, and so does 0.
// Sending stores its state regardless of the store flag, while hush does so only when the flag is
// set.
TEST_F(CommandLayerTest, SendHushAndServerVersion) {
  struct Case {
    const char* name;
    uint16_t version;
    uint8_t storedSend;
    int mode;
    bool store;
    Bytes line;
    uint8_t storedAfter;
  } cases[] = {
      {"old server: nothing", 30, 1, smHush, true, {}, 1},
      {"version 34: nothing", 34, 1, smSend, true, {}, 1},
      {"version 0 sends", 0, 1, smHush, false, Framed("SRS 2 0\n\r", 17), 1},
      {"hush, not stored", 35, 1, smHush, false, Framed("SRS 2 0\n\r", 17), 1},
      {"hush, stored", 40, 1, smHush, true, Framed("SRS 2 0\n\r", 17), 0},
      {"send always stores", 40, 0, smSend, false, Framed("SRS 2 1\n\r", 17), 1},
      {"restore", 40, 0, smRestore, false, Framed("SRS 2 0\n\r", 17), 0},
  };
  for (const Case& c : cases) {
    link_.Reset();
    RzWinObj().SrvVerNum = c.version;
    UnitTables().StoredSendStatus[1] = c.storedSend;
    int mode = c.mode;
    EXPECT_EQ(Link().SendHushUnit(mode, 300, c.store), 0) << c.name;
    EXPECT_EQ(UnitTables().StoredSendStatus[1], c.storedAfter) << c.name;
    EXPECT_EQ(ReceivedSettled(Unit()), c.line) << c.name << ": " << HexBytes(Unit().Received());
  }

  // All units with an old server: success at once, no traffic, no box.
  link_.Reset();
  RzWinObj().SrvVerNum = 30;
  EXPECT_FALSE(Link().AllDevicesSendHush(true, smHush, -1, false));
  TUnitTexts texts;
  TUnitSet failed;
  // A unit is marked as failed beforehand, so the check below shows that the set is cleared even
  // on the path that sends nothing.
  failed.set(5);
  EXPECT_FALSE(Link().AllUnitsSendHush(smSend, -1, true, texts, failed));
  EXPECT_TRUE(failed.none());
  EXPECT_TRUE(ReceivedSettled(Unit()).empty());
  EXPECT_TRUE(dlg_.Calls().empty());
}

// Values 0 and 1 are new states and are remembered; 2 goes out in the text but leaves the stored
// state as it was. After the table reset both states are 1, so "SRS 2 0" ends with run 1 and send
// 0.
TEST_F(CommandLayerTest, SrsCommandStoresTheValuesBelowTwo) {
  struct Case {
    int run, send;
    uint8_t runAfter, sendAfter;
    const char* text;
  } cases[] = {
      {0, 1, 0, 1, "SRS 0 1\n\r"},
      {2, 0, 1, 0, "SRS 2 0\n\r"},
      {2, 2, 1, 1, "SRS 2 2\n\r"},
  };
  for (const Case& c : cases) {
    link_.Reset();
    // Needed in each round, because the states stored by the previous case would otherwise decide
    // what an untouched value looks like.
    UnitTables().Reset();
    EXPECT_EQ(Link().SendSrsCommand(c.run, c.send, 300), TCmdResult::Ok) << c.text;
    EXPECT_EQ(UnitTables().StoredRunStatus[1], c.runAfter) << c.text;
    EXPECT_EQ(UnitTables().StoredSendStatus[1], c.sendAfter) << c.text;
    EXPECT_EQ(ReceivedSettled(Unit()), Framed(c.text, 17)) << c.text;
  }
}

// The fault silences one stop, so the first call marks unit 1 and the second succeeds. The same
// set is passed again to show that an earlier failure does not linger in it.
TEST_F(CommandLayerTest, AllUnitsRecordTheFailedUnit) {
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 18));
  TUnitTexts texts;
  TUnitSet failed;
  EXPECT_TRUE(Link().AllUnitsStartStop(rmStop, 100, false, texts, failed));
  EXPECT_EQ(failed.count(), 1u);
  EXPECT_TRUE(failed.test(1));
  EXPECT_EQ(texts[1], "Stop");
  EXPECT_FALSE(Link().AllUnitsStartStop(rmStop, 300, false, texts, failed));
  EXPECT_TRUE(failed.none());
}

// The return value is true when the failure remains. Retry repeats the command and Ignore gives
// up. The timed OK message appears only after a retry has succeeded; a success at the first
// attempt stays quiet.
TEST_F(CommandLayerTest, AllDevicesRetryAndIgnore) {
  struct Case {
    const char* name;
    // Attempts left unanswered before the unit responds again. With 2 and two Retry answers, the
    // third attempt succeeds.
    int silentAttempts;
    std::vector<int> answers;
    bool failed;
    bool okShown;
  } cases[] = {
      {"success at once", 0, {}, false, false},
      {"failure, Retry, success", 1, {mrRetry}, false, true},
      {"failure twice, Retry, Retry, success", 2, {mrRetry, mrRetry}, false, true},
      {"failure, Ignore", 1, {mrIgnore}, true, false},
  };
  for (const Case& c : cases) {
    link_.Reset();
    Unit().ClearFaults();
    dlg_.ClearCalls();
    if (c.silentAttempts > 0)
      Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 17, c.silentAttempts));
    for (int a : c.answers) dlg_.QueueMessage(a);
    EXPECT_EQ(Link().AllDevicesStartStop(true, rmStart, 150, false), c.failed) << c.name;

    const auto boxes = dlg_.CallsOf(Kind::Message);
    // One box per failed attempt. This must be an assertion that stops the test, as a differing
    // count would make the checks below misleading.
    ASSERT_EQ(boxes.size(), c.answers.size()) << c.name;
    for (const Call& b : boxes) {
      EXPECT_EQ(b.text, AllDevicesFailText("RUVEX Start/Stop command fail.")) << c.name;
      EXPECT_EQ(b.buttons, unsigned(mbRetry | mbIgnore)) << c.name;
      EXPECT_EQ(b.msgKind, MsgKind::Error) << c.name;
    }
    const auto timed = dlg_.CallsOf(Kind::TimedMessage);
    if (c.okShown) {
      ASSERT_EQ(timed.size(), 1u) << c.name;
      EXPECT_EQ(timed[0].text, "RUVEX Start/Stop command OK");
      EXPECT_EQ(timed[0].ms, 1000);
    } else {
      EXPECT_TRUE(timed.empty()) << c.name;
    }
    // No queued answer may be left over, or it would be taken by a box of the next case.
    EXPECT_EQ(dlg_.PendingAnswers(), 0u) << c.name;
  }
  Unit().ClearFaults();
}

TEST_F(CommandLayerTest, AllDevicesSendHushBoxTexts) {
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 17));
  dlg_.QueueMessage(mrRetry);
  EXPECT_FALSE(Link().AllDevicesSendHush(false, smHush, 150, false));
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_EQ(dlg_.MessageTexts()[0], AllDevicesFailText("RUVEX Send/Hush command fail."));
  const auto timed = dlg_.CallsOf(Kind::TimedMessage);
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].text, "RUVEX Send/Hush command OK");
}

// Unlike the command for all devices, the box for the single unit also offers Abort, which gives
// result 3 and so lets a caller tell it from Ignore, result 1.
TEST_F(CommandLayerTest, DeviceStartStopBoxAndAnswers) {
  struct Case {
    const char* name;
    int silentAttempts;
    std::vector<int> answers;
    int result;
  } cases[] = {
      {"success", 0, {}, 0},
      {"Abort", 1, {mrAbort}, 3},
      {"Ignore", 1, {mrIgnore}, 1},
      {"Retry, success", 1, {mrRetry}, 0},
  };
  for (const Case& c : cases) {
    link_.Reset();
    Unit().ClearFaults();
    dlg_.ClearCalls();
    if (c.silentAttempts > 0)
      Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 18, c.silentAttempts));
    for (int a : c.answers) dlg_.QueueMessage(a);
    EXPECT_EQ(ResultCode(Link().DeviceStartStop(true, rmStop, 150, false)), c.result) << c.name;
    const auto boxes = dlg_.CallsOf(Kind::Message);
    ASSERT_EQ(boxes.size(), c.answers.size()) << c.name;
    for (const Call& b : boxes) {
      EXPECT_EQ(b.text, DeviceStartStopFailText());
      EXPECT_EQ(b.buttons, unsigned(mbAbortRetryIgnore));
    }
    // The single unit's start/stop confirms nothing.
    EXPECT_TRUE(dlg_.CallsOf(Kind::TimedMessage).empty()) << c.name;
  }
  Unit().ClearFaults();
}

// The note needs the wait flag, block sampling switched on for the waveform in use, and no note
// already on screen. Rectified with only the pulsed blocks set shows nothing, because the other
// waveform's switch is not consulted.
TEST_F(CommandLayerTest, WaitNoteOnlyWhileSamplingInBlocks) {
  struct Case {
    const char* name;
    uint8_t waveform;
    bool rectBlocks, pulsBlocks;
    bool wait;
    bool noteAlreadyShown;
    bool noteShown;
  } cases[] = {
      {"CW", wfNone, true, true, true, false, false},
      {"rectified blocks", wfRectified, true, false, true, false, true},
      {"rectified, no blocks", wfRectified, false, true, true, false, false},
      {"pulsed blocks", wfPulsed, false, true, true, false, true},
      {"no wait flag", wfPulsed, false, true, false, false, false},
      {"note already shown", wfRectified, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    link_.Reset();
    dlg_.ClearCalls();
    TRzWin& rz = RzWinObj();
    rz.VarPar.Waveform = c.waveform;
    rz.Rectif.Bsamples = c.rectBlocks;
    rz.Pulsed.Bsamples = c.pulsBlocks;
    if (c.noteAlreadyShown) ShowWaitPlease("", "Busy elsewhere");
    // Cleared a second time, since the note put up just above is itself recorded and would be
    // counted as one shown by the commands.
    dlg_.ClearCalls();
    EXPECT_EQ(Link().DeviceStartStop(c.wait, rmStop, 300, false), TCmdResult::Ok) << c.name;
    EXPECT_FALSE(Link().AllDevicesStartStop(c.wait, rmStop, 300, false)) << c.name;
    const auto shows = dlg_.CallsOf(Kind::ShowNote);
    if (c.noteShown) {
      // Two notes are expected because both commands ran, each with its own wording and each
      // hiding its note afterwards.
      ASSERT_EQ(shows.size(), 2u) << c.name;
      EXPECT_EQ(shows[0].text, "Waiting for RUVEX to Start/Stop...");
      EXPECT_EQ(shows[1].text, "Waiting for RUVEXS to Start/Stop...");
      EXPECT_EQ(dlg_.CallsOf(Kind::HideNote).size(), 2u) << c.name;
    } else {
      EXPECT_TRUE(shows.empty()) << c.name;
      EXPECT_TRUE(dlg_.CallsOf(Kind::HideNote).empty()) << c.name << ": a note of another is left";
    }
    if (c.noteAlreadyShown) {
      EXPECT_TRUE(WaitPleaseShown());
      // Takes down the note this case put up, so that the next case does not start with one on
      // screen.
      HideWaitPlease();
    }
    EXPECT_FALSE(WaitPleaseShown()) << c.name;
  }
}

// Answering Ignore does not let the operation go on: the call still returns false and adds a
// second box saying that it was aborted. A successful stop returns true and shows nothing.
TEST_F(CommandLayerTest, StopDeviceOrAbort) {
  EXPECT_TRUE(Link().StopDeviceOrAbort());
  EXPECT_TRUE(dlg_.Calls().empty());

  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 18, 100));
  RzWinObj().VarPar.Waveform = wfNone;
  dlg_.QueueMessage(mrIgnore);  // the start/stop box
  dlg_.QueueMessage(mrOk);
  // The time-out is computed from the (CW) setup: about a second per attempt.
  EXPECT_FALSE(Link().StopDeviceOrAbort());
  const auto texts = dlg_.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "RUVEX Stop command fail:\r\nOperation aborted");
  Unit().ClearFaults();
}

// ---- without the line ---------------------------------------------------------------

namespace {


}  // namespace

// Result 0 gives a message that closes after 1000 ms; the others wait for OK. 138 is reported as
// disabled by the identity error, while 1 and 5 share the retry text. An empty name drops the
// quotes and starts the sentence with a capital.
TEST(CommandReport, TextsAndBoxes) {
  // The device build has to be chosen here, because the simulation build shows no report at all.
  BuildKindScope device(BuildKind::Device);
  struct Case {
    std::string name;
    int result;
    std::string text;
    bool timed;
  } cases[] = {
      {"", 0, "Command OK", true},
      {"Target", 0, "\"Target\" command OK", true},
      {"Target", 5, "\"Target\" command fail: please retry", false},
      {"", 1, "Command fail: please retry", false},
      {"Tolerance", 138, "\"Tolerance\" command disabled\r\ndue to RUVEX Identity Error", false},
  };
  for (const Case& c : cases) {
    // A fresh recorder per case keeps the counts below from including earlier boxes.
    ScopedDialogs dlg;
    ReportCommandResult(c.name, c.result);
    const auto shown = dlg.CallsOf(c.timed ? Kind::TimedMessage : Kind::Message);
    ASSERT_EQ(shown.size(), 1u) << c.text;
    EXPECT_EQ(dlg.CallsOf(c.timed ? Kind::Message : Kind::TimedMessage).size(), 0u) << c.text;
    const Call& call = shown[0];
    EXPECT_EQ(call.text, c.text);
    if (c.timed) {
      EXPECT_EQ(call.kind, Kind::TimedMessage);
      EXPECT_EQ(call.ms, 1000);
    } else {
      EXPECT_EQ(call.kind, Kind::Message);
      EXPECT_EQ(call.msgKind, MsgKind::Error);
      EXPECT_EQ(call.buttons, unsigned(mbOK));
    }
  }
}

// The builds differ in the tail of the text. Simulation adds the busy tuner as a further cause in
// both functions; in the device build the single-unit text ends with a line break and the text for
// all devices does not.
TEST(CommandReport, FailureTextsOfBothBuilds) {
  const std::string common =
      "RUVEX Start/Stop command fail.\r\n\r\nSome of possible causes:\r\n"
      "  -  RUVEX internal Server is not running.\r\n"
      "  -  Connection with RUVEX has not been established.\r\n"
      "  -  Waiting for Rectified or Pulsed sampling completion.";
  {
    BuildKindScope sim(BuildKind::Simulation);
    EXPECT_EQ(DeviceStartStopFailText(), common + "\r\n  -  Tuner is busy.");
    EXPECT_EQ(AllDevicesFailText("RUVEX Start/Stop command fail."), common + "\r\n  -  Tuner is busy.");
  }
  {
    BuildKindScope device(BuildKind::Device);
    EXPECT_EQ(DeviceStartStopFailText(), common + "\r\n");
    EXPECT_EQ(AllDevicesFailText("RUVEX Start/Stop command fail."), common);
  }
}

// In the simulation build an exchange succeeds without a reply: 9 bytes are requested and Data
// stays empty, so code that reads the reply must not rely on Ok alone.
TEST(CommandSimulation, AnswersAtOnceWithoutMessages) {
  BuildKindScope sim(BuildKind::Simulation);
  RzWinState saved;
  ScopedDialogs dlg;
  UnitTables().Reset();
  RzWinObj().IdFail = false;
  RzWinObj().SrvVerNum = 0;

  const TReply r = saved.Link().ExchangeCommand(61, {}, TReplyMode::Data, 9, 5000);
  EXPECT_EQ(r.Result, TCmdResult::Ok);
  EXPECT_TRUE(r.Data.empty());
  EXPECT_EQ(saved.Link().ExecCommandPaused(61, {}, TReplyMode::Ack, 0, -1, true).Result,
            TCmdResult::Ok);
  ReportCommandResult("Target", 0);
  ReportCommandResult("Target", 1);
  EXPECT_TRUE(dlg.Calls().empty());

  // Start/stop and send/hush run their logic: the remembered states change.
  int mode = rmStop;
  EXPECT_EQ(saved.Link().StartStopUnit(mode, -1, true), 0);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 0);
  mode = smHush;
  EXPECT_EQ(saved.Link().SendHushUnit(mode, -1, true), 0);
  EXPECT_EQ(UnitTables().StoredSendStatus[1], 0);
  EXPECT_FALSE(saved.Link().AllDevicesStartStop(true, rmRestore, -1, false));
  EXPECT_TRUE(saved.Link().StopDeviceOrAbort());

  // The record wait clears only the motor wait failure mark.
  TunerState().MotFlags = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(saved.Link().WaitMeasRecord(TReplyMode::ValidRecord, 100), TCmdResult::Ok);
  // 0xFF becomes 0xF7, so a single bit, value 8, is cleared and the other seven keep their state.
  EXPECT_EQ(TunerState().MotFlags[kMotStatusFlagByte], 0xF7);
  EXPECT_EQ(TunerState().MotFlags[0], 0xFF);
  EXPECT_EQ(TunerState().MotFlags[2], 0xFF);
}

// Without a registered source a read fails. With one, the source receives Vrpt as its averaging
// argument and fills the record that is then found in Mob.
TEST(CommandSimulation, RecordsComeFromTheRegisteredModel) {
  BuildKindScope sim(BuildKind::Simulation);
  RzWinState saved;
  EXPECT_FALSE(saved.Link().ReadMeasRecordFlag(100));
  int avgSeen = -1;
  RzWinObj().VarPar.Vrpt = 17;
  saved.Link().SetSimMeasRecordSource([&](int avg, TMerObjekt& mob) {
    avgSeen = avg;
    mob[0] = 0x42;
  });
  EXPECT_TRUE(saved.Link().ReadMeasRecordFlag(100));
  EXPECT_EQ(avgSeen, 17);
  EXPECT_EQ(RzWinObj().Mob[0], 0x42);
  // The lambda holds a reference to avgSeen, which is destroyed before saved, so it is removed
  // while both still exist.
  saved.Link().SetSimMeasRecordSource(nullptr);
}

// The simulation build adds 1020 ms to the measuring time and the device build 1000. Block
// sampling adds 3.5 ms per Nvzoriek: 1750 for 500, which turns 1160 into 2910, and 700 for 200,
// which turns 1397 into 2097. A positive request is returned unchanged, and a request of 0 leaves
// the sampling share out.
TEST(MeasTimeout, Table) {
  RzWinState saved;
  struct Case {
    const char* name;
    BuildKind build;
    uint8_t waveform;
    bool atActive;
    int32_t extra;
    bool samples;
    int32_t requested;
    int32_t expected;
  } cases[] = {
      // CW, Vrpt 1, TcountCw 0: 4.5 + 0.0448 + 1020.
      {"CW", BuildKind::Simulation, wfNone, false, 1000, false, -1, 1025},
      {"CW, autotune", BuildKind::Simulation, wfNone, true, 1000, false, -1, 2025},
      {"CW, long extra time", BuildKind::Simulation, wfNone, false, 3000, false, -1, 3000},
      {"CW, device build", BuildKind::Device, wfNone, true, 1000, false, -1, 1005},
      {"positive request", BuildKind::Simulation, wfNone, true, 1000, false, 5, 5},
      // Rectified: 2 * 2 / 100 * 1000 + 16 + 500 * 0.169 = 140.5.
      {"rectified", BuildKind::Simulation, wfRectified, false, 0, false, -1, 1160},
      {"rectified, samples", BuildKind::Simulation, wfRectified, false, 0, true, -1, 2910},
      {"rectified, samples, request 0", BuildKind::Simulation, wfRectified, false, 0, true, 0, 1160},
      {"rectified, device build", BuildKind::Device, wfRectified, false, 0, true, -1, 2890},
      // Pulsed: 1000 / 1000 + 100 + 254 + 200 * 0.111 = 377.2.
      {"pulsed", BuildKind::Simulation, wfPulsed, false, 0, false, -1, 1397},
      {"pulsed, samples", BuildKind::Simulation, wfPulsed, false, 0, true, -1, 2097},
  };
  for (const Case& c : cases) {
    BuildKindScope kind(c.build);
    TRzWin& rz = RzWinObj();
    // All inputs are written again for each case, since they live in the shared session and a
    // value left from the previous row would change the result.
    rz.VarPar.Waveform = c.waveform;
    rz.VarPar.Vrpt = 1;
    rz.VarPar.TcountCw = 0;
    rz.VarPar.FsamplCw = 10000;
    rz.Rectif.RippleFreq = 100;
    rz.Rectif.Periods = 2;
    rz.Rectif.Nvzoriek = 500;
    rz.Rectif.Bsamples = c.samples;
    rz.Pulsed.TsamplUs = 1000;
    rz.Pulsed.TmaxMs = 100;
    rz.Pulsed.Nvzoriek = 200;
    rz.Pulsed.Bsamples = c.samples;
    TunerState().AtActive = c.atActive ? 1 : 0;
    TunerImage().SetExtraTimeMs(c.extra);
    EXPECT_EQ(MeasTimeoutMs(RzWinObj(), c.requested), c.expected) << c.name;
  }
}

// Zero rates must not reach a division, and the result has to stay within 1000 to 65535 when it is
// computed from the setup.
TEST(MeasTimeout, LimitsAndZeroRates) {
  RzWinState saved;
  BuildKindScope device(BuildKind::Device);
  TRzWin& rz = RzWinObj();
  // A setup never read: no division by zero, the minimum of 1000 ms.
  rz.VarPar.Waveform = wfNone;
  rz.VarPar.Vrpt = 0;
  rz.VarPar.FsamplCw = 0;
  rz.VarPar.TcountCw = 0;
  EXPECT_EQ(MeasTimeoutMs(rz, -1), 1004);
  rz.VarPar.Waveform = wfRectified;
  // With all fields zero only the fixed 16 ms of the rectified formula remains, on top of the
  // device build's 1000.
  rz.Rectif = TRectif{};
  EXPECT_EQ(MeasTimeoutMs(rz, -1), 1016);
  // Very long measurements are limited to 65535 ms.
  rz.Rectif.RippleFreq = 1;
  // 1000 periods at a ripple of 1 come to 2 * 1000 / 1 * 1000 = 2000000 ms, far above the limit.
  rz.Rectif.Periods = 1000;
  EXPECT_EQ(MeasTimeoutMs(rz, -1), 65535);
  // Far below the minimum.
  rz.VarPar.Waveform = 7;
  EXPECT_EQ(MeasTimeoutMs(rz, 0), 1000);
}
