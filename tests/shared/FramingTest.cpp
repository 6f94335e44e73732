/*
 * Checks the byte framing between the PC side, Port(), and a simulated unit, Unit(). A frame is
 * 128, 28, the data, 128 and an end code, and a data byte 128 is sent twice so that it cannot pass
 * for a prefix. Sender tests compare what the unit recorded; receiver tests inject raw bytes first
 * and then call the wait under test. Both sides share link_, which is reset between cases so that
 * leftover bytes and errors do not leak into the next one. Many checks also bound the elapsed
 * time, because a wait must end even when the line stays silent or never stops.
 */
#include "shared/Framing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "common/UnitLink.h"
#include "platform/BuildKind.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The steady clock is immune to changes of the system time, which would falsify the time limits
// below.
int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Waits until the unit has recorded n raw bytes (or half a second passed).
Bytes ReceivedAtLeast(UnitSim& unit, size_t n) {
  // On time-out the bytes recorded so far are returned, so a missing byte shows up as a failed
  // comparison and not as a test that hangs.
  const auto t0 = Clock::now();
  Bytes b = unit.Received();
  while (b.size() < n && MsSince(t0) < 500) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    b = unit.Received();
  }
  return b;
}

// Makes the unit's raw bytes arrive on the PC side before a receive starts.
void Inject(UnitSim& unit, const Bytes& raw) {
  unit.SendRaw(raw);
  // The pause lets the bytes reach the PC side, so the receive that follows finds them waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class FramingTest : public UnitLinkTest {
 protected:
  // The base class must set up the link before it can be reset.
  void SetUp() override {
    UnitLinkTest::SetUp();
    link_.Reset();
  }
};

}  // namespace

// The table holds the exact line image of each call. Data 1, 128, 2 goes out as 1, 128, 128, 2,
// while the 128 in front of a command or end code stays single.
TEST_F(FramingTest, SendersPutTheExactBytesOnTheLine) {
  struct Case {
    const char* name;
    std::function<void()> send;
    Bytes line;
  };
  const Bytes data = {1, 128, 2};
  const Case cases[] = {
      {"framed bytes", [&] { T232SendFramedBytes(Port(), data.data(), 3, 53); },
       {128, 28, 1, 128, 128, 2, 128, 53}},
      {"framed, no data", [&] { T232SendFramedBytes(Port(), nullptr, 0, 42); },
       {128, 28, 128, 42}},
      {"bare command", [&] { SendCommand(Port(), 21); }, {128, 21}},
      {"data byte 128", [&] { SendDataByte(Port(), 128); }, {128, 128}},
      {"data", [&] { SendData(Port(), data.data(), 3); }, {1, 128, 128, 2}},
      {"framed text", [&] { T232SendFramed(Port(), "SRS 2 2\n\r", 17); },
       {128, 28, 'S', 'R', 'S', ' ', '2', ' ', '2', '\n', '\r', 128, 17}},
      {"empty text", [&] { T232SendText(Port(), ""); }, {}},
  };
  for (const Case& c : cases) {
    link_.Reset();
    c.send();
    EXPECT_EQ(Port().ErrCode, 0) << c.name;
    // ReceivedAtLeast returns as soon as enough bytes are there, so without this pause a surplus
    // byte could be missed. For the empty text it would return at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Bytes got = ReceivedAtLeast(Unit(), c.line.size());
    EXPECT_EQ(got, c.line) << c.name << ": " << HexBytes(got);
  }
}

TEST_F(FramingTest, ReceiveFrameCases) {
  // max is the largest accepted data length, with 0 for no limit beyond the buffer. On failure the
  // end code is expected to be 255.
  struct Case {
    const char* name;
    Bytes raw;
    int32_t max;
    bool ok;
    Bytes data;
    uint8_t end;
  };
  // One frame tried against three maxima: 9 must refuse it, 10 and 0 must accept it.
  const Bytes ten = {128, 28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 128, 73};
  // In the first row 5 is data, the pair 128, 128 is one data byte 128, and the remaining 128, 73
  // ends the frame, which gives {5, 128}. End codes seen before a start are skipped, and a second
  // start discards the data collected so far.
  const Case cases[] = {
      {"doubled prefix", {128, 28, 5, 128, 128, 128, 73}, 0, true, {5, 128}, 73},
      {"empty frame", {128, 28, 128, 36}, 0, true, {}, 36},
      {"tail of an older reply before the start",
       {9, 9, 128, 73, 128, 4, 0x55, 128, 28, 7, 128, 73}, 0, true, {7}, 73},
      {"second start restarts the frame", {128, 28, 1, 2, 128, 28, 3, 128, 73}, 0, true, {3}, 73},
      {"ten bytes with maximum 9", ten, 9, false, {}, 255},
      {"ten bytes with maximum 10", ten, 10, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 73},
      {"ten bytes with maximum 0", ten, 0, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 73},
      {"truncated frame", {128, 28, 1, 2}, 0, false, {}, 255},
      {"lone prefix, then silence", {128, 28, 1, 128}, 0, false, {}, 255},
      {"silence", {}, 0, false, {}, 255},
  };
  for (const Case& c : cases) {
    link_.Reset();
    Inject(Unit(), c.raw);
    std::vector<uint8_t> rx(kRxBufSize);
    // The starting values -1 and 0 match no expected result, so a receive that forgets to set them
    // is noticed.
    int32_t len = -1;
    uint8_t end = 0;
    const auto t0 = Clock::now();
    const bool ok = ReceiveFrame(Port(), c.max, rx.data(), len, 1000, end);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_LT(MsSince(t0), 1000) << c.name << ": silence must end the frame";
    EXPECT_EQ(end, c.end) << c.name;
    if (c.ok) {
      EXPECT_EQ(Bytes(rx.data(), rx.data() + len), c.data) << c.name;
    }
    // Short raw input singles out the failures caused by silence, which report error 6. The
    // refused ten-byte frame has 14 raw bytes and fails on its length, so it is left out.
    if (!c.ok && c.raw.size() <= 4) {
      EXPECT_EQ(Port().ErrCode, 6) << c.name;
    }
  }
}

TEST_F(FramingTest, AFrameNeverOverrunsItsBuffer) {
  // A buffer of 8 with guard bytes behind it; maximum 0 means the buffer's
  // size, so 9 data bytes fail and 8 succeed.
  for (int n : {8, 9, 300}) {
    link_.Reset();
    Bytes raw = {128, 28};
    for (int i = 0; i < n; ++i) raw.push_back(static_cast<uint8_t>(i + 1));
    raw.insert(raw.end(), {128, 73});
    Inject(Unit(), raw);
    uint8_t buf[8 + 4];
    // The fill value lets the loop below detect a write behind the eighth byte.
    std::memset(buf, 0xEE, sizeof buf);
    int32_t len = 0;
    uint8_t end = 0;
    // The last argument is the buffer's size. It takes over as the limit because the maximum is 0.
    const bool ok = ReceiveFrame(Port(), 0, buf, len, 500, end, 8);
    EXPECT_EQ(ok, n <= 8) << n;
    EXPECT_LE(len, 8) << n;
    for (int g = 8; g < 12; ++g) EXPECT_EQ(buf[g], 0xEE) << n << " guard " << g;
  }
}

TEST_F(FramingTest, WaitReplyDropsOtherCodesAndKeepsTheLastFrame) {
  // The frame {1} ends with code 5 and is dropped. The next one ends with the awaited 73, so its
  // data {2, 3} is returned and nothing of the first frame remains.
  Inject(Unit(), {128, 28, 1, 128, 5, 128, 28, 2, 3, 128, 73});
  std::vector<uint8_t> rx(kRxBufSize);
  int32_t len = 0;
  ASSERT_TRUE(WaitReply(Port(), 73, 500, 0, len, rx.data()));
  EXPECT_EQ(Bytes(rx.data(), rx.data() + len), (Bytes{2, 3}));

  // Only other codes: fails after its time-out.
  link_.Reset();
  Inject(Unit(), {128, 28, 1, 128, 5});
  const auto t0 = Clock::now();
  EXPECT_FALSE(WaitReply(Port(), 73, 200, 0, len, rx.data()));
  EXPECT_GE(MsSince(t0), 200);
  // The deadline can pass while a read is still waiting, so one read time is allowed on top, plus
  // some slack for the scheduler.
  EXPECT_LT(MsSince(t0), 200 + UnitLink::kReadMs + 150);
}

// WaitStatus tells whether a matching acknowledgement came and hands over its status byte. WaitAck
// folds both into one flag: 0 for status 0, 1 for any other outcome in the table. Status 3
// therefore counts as success for the first and as 1 for the second.
TEST_F(FramingTest, WaitStatusAndWaitAck) {
  // An acknowledgement carries exactly two data bytes, the command code and the status, and ends
  // with code 4.
  auto ack = [](uint8_t code, uint8_t status) {
    return Bytes{128, 28, code, status, 128, 4};
  };
  struct Case {
    const char* name;
    Bytes raw;
    bool statusOk;
    uint8_t status;
    int32_t ackFlag;
  };
  // Two frames back to back: the one for code 18 has to be passed over before the one for 17 is
  // found.
  Bytes otherThenRight = ack(18, 0);
  for (uint8_t b : ack(17, 0)) otherThenRight.push_back(b);
  const Case cases[] = {
      {"status 0", ack(17, 0), true, 0, 0},
      {"status 3", ack(17, 3), true, 3, 1},
      {"another code only", ack(18, 0), false, 255, 1},
      {"another code, then the right one", otherThenRight, true, 0, 0},
      {"three data bytes", {128, 28, 17, 0, 0, 128, 4}, false, 255, 1},
      {"right bytes, wrong end code", {128, 28, 17, 0, 128, 5}, false, 255, 1},
      {"nothing", {}, false, 255, 1},
  };
  for (const Case& c : cases) {
    link_.Reset();
    Inject(Unit(), c.raw);
    // 77 appears in no row, so the status must have been written, with 255 on failure.
    uint8_t status = 77;
    EXPECT_EQ(WaitStatus(Port(), 17, 150, status), c.statusOk) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    link_.Reset();
    // The first wait has used up the bytes, so the same input is sent again for WaitAck.
    Inject(Unit(), c.raw);
    EXPECT_EQ(WaitAck(Port(), 17, 150), c.ackFlag) << c.name;
  }
}

TEST_F(FramingTest, ReadMeasRecord) {
  // Builds a frame with the data 1 to n and end code 16. For the sizes used here no data byte
  // reaches 128, so nothing needs doubling.
  auto record = [](int n) {
    Bytes raw = {128, 28};
    for (int i = 0; i < n; ++i) raw.push_back(static_cast<uint8_t>(1 + i));
    raw.insert(raw.end(), {128, 16});
    return raw;
  };
  // The four extra bytes are guards behind the largest record.
  uint8_t mob[kMeasRecordMax + 4];

  // 20 bytes: accepted, the rest of the record keeps its old bytes.
  std::memset(mob, 0xAB, sizeof mob);
  Inject(Unit(), record(20));
  EXPECT_TRUE(ReadMeasRecord(Port(), 500, mob));
  EXPECT_EQ(mob[0], 1);
  EXPECT_EQ(mob[19], 20);
  // A short record does not clear what follows it: index 20 is the first byte that was not
  // received.
  EXPECT_EQ(mob[20], 0xAB);

  // 31 bytes fill it; 32 fail without writing past it.
  for (int n : {31, 32}) {
    link_.Reset();
    std::memset(mob, 0xAB, sizeof mob);
    Inject(Unit(), record(n));
    EXPECT_EQ(ReadMeasRecord(Port(), 500, mob), n <= 31) << n;
    // This is the first guard byte; it must survive the 32-byte record too.
    EXPECT_EQ(mob[kMeasRecordMax], 0xAB) << n;
  }

  // An end code without a start: no record.
  link_.Reset();
  Inject(Unit(), {1, 2, 128, 16});
  EXPECT_FALSE(ReadMeasRecord(Port(), 0, mob));

  // Time-out 0: the first read that gets nothing ends it.
  link_.Reset();
  auto t0 = Clock::now();
  EXPECT_FALSE(ReadMeasRecord(Port(), 0, mob));
  EXPECT_LT(MsSince(t0), UnitLink::kReadMs + 100);
  EXPECT_EQ(Port().ErrCode, 6);

  // With a time-out, silence is waited out.
  t0 = Clock::now();
  EXPECT_FALSE(ReadMeasRecord(Port(), 150, mob));
  EXPECT_GE(MsSince(t0), 150);
  EXPECT_LT(MsSince(t0), 150 + UnitLink::kReadMs + 150);
}

// Sends a fixed text under EchoCode and expects the same text back. The results checked are 0 for
// a good echo, 7 for no answer, 117 for a different text and 5 for a closed port.
TEST_F(FramingTest, ConnectionTestResults) {
  EXPECT_EQ(TestConnection(Port()), 0);
  // 23 bytes are the start pair, the 19 characters of the text and the end pair.
  const Bytes got = ReceivedAtLeast(Unit(), 23);
  Bytes want = {128, 28};
  for (const char* p = kLinkTestText; *p; ++p) want.push_back(static_cast<uint8_t>(*p));
  want.insert(want.end(), {128, 36});
  EXPECT_EQ(got, want) << HexBytes(got);

  link_.Reset();
  Unit().AddFault({UnitFaultKind::Silence, EchoCode});
  EXPECT_EQ(TestConnection(Port()), 7);

  link_.Reset();
  Unit().SetHandler(EchoCode, [](UnitSim& u, const UnitFrame&) {
    // This text has the same length as the real one, so the contents have to be compared to tell
    // them apart.
    const std::string other = "RUVEX LINK TEST NO!";
    u.SendFrame(EchoCode, Bytes(other.begin(), other.end()));
  });
  EXPECT_EQ(TestConnection(Port()), 117);

  // Noise before the echo does not disturb it.
  link_.Reset();
  // The handler that answers with the wrong text is replaced by one that really echoes, so that
  // the noise is the sole disturbance.
  Unit().SetHandler(EchoCode, [](UnitSim& u, const UnitFrame& f) { u.SendFrame(EchoCode, f.Data); });
  Unit().AddFault({UnitFaultKind::Noise, EchoCode});
  EXPECT_EQ(TestConnection(Port()), 0);

  // A closed port cannot send.
  T232Close(Port());
  // Closing comes last because nothing can be sent through the port afterwards.
  EXPECT_EQ(TestConnection(Port()), 5);
}

// Incoming bytes keep a wait from ever seeing silence, so the deadline has to be checked while
// data is still arriving.
TEST_F(FramingTest, EndlessInputEndsEveryWaitInTime) {
  const int32_t timeout = 150;
  // The time-out plus one read that may just have started, plus slack for the scheduler.
  const int64_t limit = timeout + UnitLink::kReadMs + 150;
  // Measurement records streaming while a reply of another code is awaited.
  Unit().StartRecordStream(Bytes(31, 7));
  auto t0 = Clock::now();
  std::vector<uint8_t> rx(kRxBufSize);
  int32_t len = 0;
  EXPECT_FALSE(WaitReply(Port(), 73, timeout, 0, len, rx.data()));
  EXPECT_LT(MsSince(t0), limit);
  uint8_t status;
  t0 = Clock::now();
  EXPECT_FALSE(WaitStatus(Port(), 17, timeout, status));
  EXPECT_LT(MsSince(t0), limit);
  Unit().StopRecordStream();
  // Gives the last streamed records time to arrive, so that the following reset can clear them.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // A stream of start codes restarts the frame again and again.
  link_.Reset();
  Bytes restarts;
  // Each group of three opens a new frame and none supplies an end code, so the receive can
  // neither finish nor fill its buffer. This makes 60000 bytes in all.
  for (int i = 0; i < 20000; ++i) restarts.insert(restarts.end(), {128, 28, 1});
  Unit().SendRaw(restarts);
  uint8_t end;
  t0 = Clock::now();
  EXPECT_FALSE(ReceiveFrame(Port(), 0, rx.data(), len, timeout, end));
  EXPECT_LT(MsSince(t0), limit);
  link_.Reset();
  // The stream is sent afresh, because WaitReply has to face it from the start, not the rest left
  // by ReceiveFrame.
  Unit().SendRaw(restarts);
  t0 = Clock::now();
  EXPECT_FALSE(WaitReply(Port(), 73, timeout, 0, len, rx.data()));
  EXPECT_LT(MsSince(t0), limit);
  // Endless noise with no time-out of its own.
  link_.Reset();
  Bytes junk(60000, 0x33);
  Unit().SendRaw(junk);
  uint8_t mob[kMeasRecordMax];
  t0 = Clock::now();
  EXPECT_FALSE(ReadMeasRecord(Port(), 0, mob));
  // With time-out 0 a read that finds nothing would end the call, but here bytes keep coming, so a
  // limit of about one read time must end it.
  EXPECT_LT(MsSince(t0), UnitLink::kReadMs + 150);
}

// In a simulation build the senders do nothing and the waits report success without a unit.
TEST_F(FramingTest, SimulationBuildNeverTouchesTheLine) {
  SetBuildKind(BuildKind::Simulation);
  const Bytes data = {1, 2, 3};
  T232SendFramedBytes(Port(), data.data(), 3, 53);
  SendCommand(Port(), 17);
  std::vector<uint8_t> rx(kRxBufSize);
  // Starting at 5 proves that the receive sets the length to 0.
  int32_t len = 5;
  uint8_t end;
  EXPECT_TRUE(ReceiveFrame(Port(), 0, rx.data(), len, 1000, end));
  EXPECT_EQ(len, 0);
  EXPECT_TRUE(WaitReply(Port(), 73, 1000, 0, len, rx.data()));
  EXPECT_EQ(WaitAck(Port(), 17, 1000), 0);
  uint8_t mob[kMeasRecordMax];
  EXPECT_TRUE(ReadMeasRecord(Port(), 1000, mob));
  EXPECT_EQ(TestConnection(Port()), 0);
  EXPECT_EQ(T232ReadByte(Port()), 1);
  EXPECT_EQ(Port().ErrCode, 0);
  // The build kind is global, so it must be put back for the tests that follow. The checks above
  // are EXPECTs, which let the test run on to this line even when one fails.
  SetBuildKind(BuildKind::Device);
  // A byte sent by mistake would need a moment to show up at the unit.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(Unit().Received().empty());
}

TEST(FramingGlobals, LinkConstants) {
  EXPECT_EQ(LinkKind, 2);
  EXPECT_EQ(LinkKindName, "Confirm");
  EXPECT_EQ(BlockSize, 1018);
  EXPECT_EQ(EchoCode, 36);
  // The 23 bytes awaited in the connection test depend on this length.
  EXPECT_EQ(std::strlen(kLinkTestText), 19u);
}
