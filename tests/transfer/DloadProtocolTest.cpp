// The download server's line protocol against the stand-in on a
// pseudo-terminal: the bytes of a whole file, the reply mapping, blocks and
// their resends, the chunk size, the stop handshake and the search.
#include <ctime>
#include <utime.h>

#include "DloadTestUtil.h"
#include "transfer/DloadProtocol.h"

using namespace xf;
using Fault = DownloadSim::Fault;
using FK = DownloadSim::FaultKind;

namespace {

class DloadProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link_.Ok()) << link_.Error(); }
  T232& Port() { return link_.Port(); }
  DownloadSim& Unit() { return link_.Unit(); }
  std::vector<std::string> Events() { return Unit().Events(); }
  // Everything the unit has been sent, once the last command's answer came.
  std::vector<uint8_t> Wire() { return Unit().Received(); }
  std::string Src(const std::string& name, const std::string& bytes) {
    return link_.Plenmo(name, bytes);
  }
  DloadLink link_;
  RecordingUi ui_;
};

std::time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

TEST(DloadFileInfo, PackedDateAndMissingFile) {
  // 2026-03-14 13:45:58: date (46 << 9 | 3 << 5 | 14), time (13 << 11 | 45 << 5 | 29).
  EXPECT_EQ(PackedFileDate(LocalTime(2026, 3, 14, 13, 45, 58)), 0x5C6E6DBDu);
  EXPECT_EQ(PackedFileDate(LocalTime(1980, 1, 1, 0, 0, 0)), 0x00210000u);
  EXPECT_EQ(ReadFileInfo("").Size, -1);
  EXPECT_EQ(ReadFileInfo("/nonexistent/x").Size, -1);
  EXPECT_EQ(ReadFileInfo("/tmp").Size, -1);  // a folder is no file
}

TEST_F(DloadProtocolTest, SetupFromTheToolsFolder) {
  EXPECT_EQ(Port().RsTimeouts.RdCon, static_cast<uint32_t>(DloadLink::kReadMs));
  EXPECT_EQ(Port().RsTimeouts.RdMul, 0u);
  EXPECT_FALSE(Port().IsUsb);
  EXPECT_EQ(ReadTimeoutMs(Port()), DloadLink::kReadMs);
}

TEST_F(DloadProtocolTest, OneWholeFileGoesOutByteForByte) {
  const std::string src = Src("A.CFG", std::string("\x01\x80\x41", 3));
  const std::time_t t = LocalTime(2026, 3, 14, 13, 45, 58);
  utimbuf ut{t, t};
  ASSERT_EQ(utime(src.c_str(), &ut), 0);

  TFileSender sender(Port());
  EXPECT_EQ(sender.SendFile(src, "C:\\SRV\\A.CFG"), trOk);

  std::vector<uint8_t> want = {0x80, 0x1C, 0x00, 0x01, 0x00, 0x00, 0x80, 0x28,  // chunk size 256
                               0x80, 0x15};                                     // start of file
  for (char c : std::string("C:\\SRV\\A.CFG")) want.push_back(static_cast<uint8_t>(c));
  const std::vector<uint8_t> rest = {
      0x80, 0x16,                                   // target path
      0x01, 0x80, 0x80, 0x41, 0x03, 0x00,           // data (128 doubled), length 3
      0xC5, 0x00, 0x00, 0x00, 0x80, 0x17,           // sum 1+128+65+3, end of block
      0x80, 0x1C, 0x03, 0x00, 0x00, 0x00,           // trailer: size
      0xBD, 0x6D, 0x6E, 0x5C, 0x20, 0x00, 0x00, 0x00,  // packed date, attributes
      0x80, 0x18};                                  // end of file
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(HexBytes(Wire()), HexBytes(want));
  EXPECT_EQ(ReadFile(link_.UnitRoot() + "SRV/A.CFG"), std::string("\x01\x80\x41", 3));
}

TEST_F(DloadProtocolTest, EachReplyByteHasItsResult) {
  struct Case {
    std::vector<Fault> faults;
    int read, wait3;
  };
  auto reply = [](uint8_t v) { return Fault{FK::Reply, 21, 1, 0, v, {}}; };
  const Case cases[] = {
      {{}, trOk, trOk},
      {{reply(13)}, trTargetPathNotFound, trTargetPathNotFound},
      {{reply(14)}, trRenameError, trRenameError},
      {{reply(26)}, trServerFileMissing, trServerFileMissing},
      {{reply(1)}, trUnspecified, trUnspecified},
      {{reply(41)}, trUnspecified, trUnspecified},
      {{reply(255)}, trUnspecified, trUnspecified},
      {{Fault{FK::Silent, 21, -1, 0, 0, {}}}, trNoResponse, trNoResponse},
  };
  for (const Case& c : cases) {
    for (int wait = 0; wait < 2; ++wait) {
      Unit().ClearFaults();
      for (const Fault& f : c.faults) Unit().AddFault(f);
      Purge(Port());
      SendCommand(Port(), kCmdStartFile);
      const int r = wait ? WaitResult(Port(), 3) : ReadResult(Port());
      EXPECT_EQ(r, wait ? c.wait3 : c.read) << "case " << (&c - cases) << " wait " << wait;
    }
  }
  // A late answer is found by a longer wait: the first reads time out.
  Unit().ClearFaults();
  Unit().AddFault(Fault{FK::Silent, 21, 1, 0, 0, {}});
  SendCommand(Port(), kCmdStartFile);
  SendCommand(Port(), kCmdStartFile);
  EXPECT_EQ(WaitResult(Port(), 5), trOk);
}

TEST_F(DloadProtocolTest, ChunkSizeFollowsTheBlocksAndIsSentAgainWhenItChanges) {
  const std::string a = Src("A.BIN", std::string(3000, 'a'));
  const std::string b = Src("B.BIN", std::string(512, 'b'));
  TFileSender sender(Port());
  sender.SetChunkSize(1024);
  EXPECT_EQ(sender.SendFile(a, "C:\\SRV\\A.BIN"), trOk);
  EXPECT_EQ(sender.SendFile(b, "C:\\SRV\\B.BIN"), trOk);  // same size: not sent again
  sender.SetChunkSize(256);
  EXPECT_EQ(sender.SendFile(b, "C:\\SRV\\B2.BIN"), trOk);
  sender.NewRun();
  EXPECT_EQ(sender.SendFile(b, "C:\\SRV\\B3.BIN"), trOk);  // a new run sends it once more
  const std::vector<std::string> want = {
      "40 1024", "21", "22 C:\\SRV\\A.BIN", "23 1024", "23 1024", "23 952", "24 3000",
      "21", "22 C:\\SRV\\B.BIN", "23 512", "24 512",
      "40 256", "21", "22 C:\\SRV\\B2.BIN", "23 256", "23 256", "24 512",  // an exact multiple: no empty block
      "40 256", "21", "22 C:\\SRV\\B3.BIN", "23 256", "23 256", "24 512"};
  EXPECT_EQ(Events(), want);
  EXPECT_EQ(ReadFile(link_.UnitRoot() + "SRV/A.BIN"), std::string(3000, 'a'));
}

TEST_F(DloadProtocolTest, BlocksLargerThanTheUnitWasToldAreRefused) {
  // What a unit told 256 answers to a 1024-byte block: ")" three times, then
  // the file fails with a communication error.
  const std::string a = Src("A.BIN", std::string(1500, 'a'));
  ASSERT_EQ(SendChunkSize(Port(), 256), trOk);
  EXPECT_EQ(SendFileChunks(Port(), a, "C:\\SRV\\A.BIN", 1024), trCommError);
  EXPECT_EQ(CountOf(Events(), "23 1024 bad"), 3);
}

TEST_F(DloadProtocolTest, BlockOutcomes) {
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    int64_t capacity;
    int result;
    std::vector<std::string> blockEvents;  // every "23"/"24"/"disk full" event
  };
  const Case cases[] = {
      {"resent once", {Fault{FK::Reply, 23, 1, 1, 41, {}}}, -1, trOk,
       {"23 256", "23 256", "23 256", "23 88", "24 600"}},
      {"resent for ever", {Fault{FK::Reply, 23, -1, 0, 41, {}}}, -1, trCommError,
       {"23 256", "23 256", "23 256"}},
      {"other reply", {Fault{FK::Reply, 23, 1, 0, 7, {}}}, -1, trCommError, {"23 256"}},
      {"silent mid-file", {Fault{FK::Silent, 23, -1, 1, 0, {}}}, -1, trCommError,
       {"23 256", "23 256"}},
      {"disk full mid-file", {}, 300, trDiskFull, {"23 256", "23 256", "disk full"}},
      {"trailer refused", {Fault{FK::Reply, 24, 1, 0, 8, {}}}, -1, trUnspecified,
       {"23 256", "23 256", "23 88", "24 600 bad"}},
      {"garbage for the start", {Fault{FK::Garbage, 21, 1, 0, 0, {0x55, 0x29}}}, -1, trNoResponse, {}},
  };
  const std::string src = Src("F.BIN", std::string(600, '\x80'));
  for (const Case& c : cases) {
    Unit().ClearFaults();
    Unit().SetDiskCapacity(c.capacity);
    for (const Fault& f : c.faults) Unit().AddFault(f);
    Unit().ClearReceived();
    EXPECT_EQ(SendFileChunks(Port(), src, "C:\\SRV\\F.BIN", 256), c.result) << c.name;
    ::usleep(30000);  // the unit's last events
    Purge(Port());
    std::vector<std::string> blocks;
    for (const std::string& e : Events())
      if (e.rfind("23", 0) == 0 || e.rfind("24", 0) == 0 || e == "disk full") blocks.push_back(e);
    EXPECT_EQ(blocks, c.blockEvents) << c.name;
  }
}

TEST_F(DloadProtocolTest, PathAndSourceFailures) {
  const std::string src = Src("A.CFG", "x");
  EXPECT_EQ(SendFileChunks(Port(), src, "C:\\NOPE\\A.CFG", 256), trTargetPathNotFound);
  EXPECT_EQ(SendFileChunks(Port(), src, "C:\\SRV\\..\\..\\A.CFG", 256), trTargetPathNotFound);
  Unit().ClearReceived();
  EXPECT_EQ(SendFileChunks(Port(), src + ".missing", "C:\\SRV\\A.CFG", 256), trSourceNotFound);
  EXPECT_TRUE(Wire().empty());
  Unit().AddFault(Fault{FK::Silent, 21, -1, 0, 0, {}});
  EXPECT_EQ(SendFileChunks(Port(), src, "C:\\SRV\\A.CFG", 256), trNoResponse);
}

TEST_F(DloadProtocolTest, StopHandshakeAttempts) {
  struct Case {
    DownloadSim::Mode mode;
    int ignores, result, asks;
  };
  const Case cases[] = {
      {DownloadSim::Mode::Download, 0, 0, 1},
      {DownloadSim::Mode::Download, 2, 0, 3},
      {DownloadSim::Mode::Download, 3, 6, 3},
      {DownloadSim::Mode::Measuring, 0, 6, 3},
  };
  for (const Case& c : cases) {
    Unit().SetMode(c.mode);
    Unit().SetHandshakeIgnores(c.ignores);
    Unit().ClearReceived();
    ui_.Pauses.clear();
    EXPECT_EQ(StopHandshake(Port(), ui_), c.result) << c.ignores;
    EXPECT_EQ(CountOf(Events(), "SET !STOP"), c.asks) << c.ignores;
    // Each failed attempt waits the read time-out constant and 500 ms.
    EXPECT_EQ(ui_.Pauses, std::vector<int>(static_cast<size_t>(c.asks - (c.result == 0)),
                                           DloadLink::kReadMs + 500));
  }
}

TEST_F(DloadProtocolTest, SearchFindsTheRateOrIsCancelled) {
  Unit().SetOnlyBaud(38400);
  EXPECT_TRUE(FindDownloadServer(Port(), ui_));
  EXPECT_EQ(PortName(Port()), "COM7");
  EXPECT_EQ(BaudRateTable[Port().BaudIdx], 38400);
  ASSERT_GE(ui_.Progress.size(), 3u);
  EXPECT_EQ(ui_.Progress[0], "Searching for Okavar: COM7 at 115200 bit/s");
  EXPECT_EQ(ui_.Progress[2], "Searching for Okavar: COM7 at 38400 bit/s");
  EXPECT_EQ(ui_.Done, 1);

  // Nothing answers: the user cancels after the first step.
  Unit().SetOnlyBaud(300);
  RecordingUi cancel;
  cancel.CancelAfter = 1;
  EXPECT_FALSE(FindDownloadServer(Port(), cancel));
  EXPECT_EQ(cancel.Progress.size(), 1u);
  EXPECT_EQ(cancel.Done, 1);
}

TEST_F(DloadProtocolTest, MotorReprogrammingReply) {
  std::array<uint8_t, 3> r{};
  Unit().SetMotorResults({0, 0x80, 3});
  EXPECT_TRUE(ReprogramMotorsExchange(Port(), ui_, r));
  EXPECT_EQ(r, (std::array<uint8_t, 3>{0, 0x80, 3}));
  EXPECT_EQ(ui_.Pauses, std::vector<int>{1000});
  const std::vector<uint8_t> wire = Wire();
  EXPECT_EQ(HexBytes(wire), "80 42");

  struct Case {
    std::vector<uint8_t> reply;
  };
  const Case bad[] = {
      {{0, 0x80, 0x1C, 1, 2, 0x80, 0x1D}},          // two results only
      {{0, 0x80, 0x1C, 1, 2, 3, 4, 0x80, 0x1D}},    // four
      {{6}},                                        // refused
      {{0, 0x80, 0x1C, 1, 2}},                      // the frame never ends
  };
  for (const Case& c : bad) {
    Unit().AddFault(Fault{FK::Garbage, 66, 1, 0, 0, c.reply});
    EXPECT_FALSE(ReprogramMotorsExchange(Port(), ui_, r)) << HexBytes(c.reply);
  }
  // A restarted count: the bytes before the second start code are dropped.
  Unit().AddFault(Fault{FK::Garbage, 66, 1, 0, 0, {0, 0x80, 0x1C, 9, 0x80, 0x1C, 1, 0, 1, 0x80, 0x1D}});
  EXPECT_TRUE(ReprogramMotorsExchange(Port(), ui_, r));
  EXPECT_EQ(r, (std::array<uint8_t, 3>{1, 0, 1}));
}

TEST(DloadClosedPort, EveryExchangeFailsAtOnceWithItsError) {
  TempHome home;
  T232 port;  // never opened
  const std::vector<uint8_t> data(50, 0x80);
  SendData(port, data.data(), data.size());
  EXPECT_EQ(port.ErrCode, 2);  // the counted writer gave up after its failures
  SendCommand(port, kCmdRestart);
  EXPECT_EQ(port.ErrCode, 5);
  EXPECT_EQ(ReadResult(port), trNoResponse);
  EXPECT_EQ(port.ErrCode, 6);
  EXPECT_EQ(TestConnection(port), 5);
  EXPECT_EQ(Open(port, 6, 9, port.UsbTimeouts, port.RsTimeouts, 0), 123);  // no COM7 here
  EXPECT_EQ(PortName(port), "COM7");
  RecordingUi ui;
  std::array<uint8_t, 3> r{};
  EXPECT_FALSE(ReprogramMotorsExchange(port, ui, r));
  WriteFile(home.Root() + "A.CFG", "a");
  EXPECT_EQ(SendFileChunks(port, home.Root() + "A.CFG", "C:\\SRV\\A.CFG", 256), trNoResponse);
}
