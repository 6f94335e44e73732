/*
 * Runs uploads and downloads between a PC folder and a simulated unit, then checks the result
 * code, the files on both sides and the traffic the unit recorded. A test plants its files under
 * pc_ or srv_, may add a fault to the unit, and makes one transfer at a time. Loops call Reset
 * first so that each pass counts its own traffic. The last three tests call the block and trailer
 * steps directly, without a link.
 */
#include "shared/FileTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <dirent.h>
#include <sys/stat.h>

#include "common/UnitLink.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "shared/Files.h"
#include "shared/Framing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every third byte is 128, the byte that leads commands on the line, so the data cannot pass
// unless it is escaped correctly. Four bytes come out as 128, 37, 74, 128.
std::string Data(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 3 == 0 ? 128 : (i * 37) & 0xFF);
  return s;
}

size_t CountFrames(const std::vector<UnitFrame>& frames, uint8_t code) {
  return static_cast<size_t>(std::count_if(frames.begin(), frames.end(),
                                           [&](const UnitFrame& f) { return f.Code == code; }));
}

class FileTransferTest : public UnitLinkTest {
 protected:
  void SetUp() override {
    UnitLinkTest::SetUp();
    // Short waits keep the tests with a silent unit or a dropped line quick.
    Port().TransferTimes.StatusMs = 300;
    Port().TransferTimes.SilenceMs = 400;
    pc_ = link_.Home().Root() + "pc/";
    ASSERT_TRUE(MakeDirs(pc_));
    srv_ = link_.UnitRoot() + "/SRV/";
    pumps_ = 0;
    // Counts how often a transfer hands control back while it runs.
    Port().TransferPump = [this] { ++pumps_; };
  }
  std::string pc_, srv_;
  int pumps_ = 0;
};

}  // namespace

TEST_F(FileTransferTest, UploadsFilesOfEverySize) {
  // 0 bytes: no block, only the information record; 1018: one full block and
  // no empty one; 1019: a full and a one-byte block.
  const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 1}, {1018, 1}, {1019, 2}, {5000, 5}};
  // The block count is the size divided by 1018, rounded up: 5000 bytes are four full blocks and
  // one of 928.
  for (auto [size, blocks] : cases) {
    link_.Reset();
    const std::string name = "up" + std::to_string(size) + ".bin";
    ASSERT_TRUE(WriteFile(pc_ + name, Data(size)));
    ASSERT_EQ(SendFileToDevice(Port(), pc_ + name, "C:\\SRV\\" + name), 0) << size;
    EXPECT_EQ(ReadFile(srv_ + name), Data(size)) << size;
    const auto frames = Unit().Frames();
    EXPECT_EQ(CountFrames(frames, kCodeBlockEnd), blocks) << size;
    ASSERT_FALSE(frames.empty());
    // The information record closes the transfer, so it must be the last frame, even for an empty
    // file that sent no block.
    const UnitFrame& last = frames.back();
    EXPECT_EQ(last.Code, kCodeFileEnd);
    EXPECT_TRUE(last.Framed);
    ASSERT_EQ(last.Data.size(), 12u);
    const TFileInfoRec info = TFileInfoRec::Decode(last.Data.data());
    EXPECT_EQ(info.Size, size);
    EXPECT_EQ(info.DateTime, ReadFileInfo(pc_ + name).DateTime);
    // Only the low six attribute bits may be set.
    EXPECT_EQ(info.Attr & ~63u, 0u);
  }
  EXPECT_GT(pumps_, 0);
}

TEST_F(FileTransferTest, APathCommandGoesOutAsTextBetweenBareCommands) {
  ASSERT_TRUE(WriteFile(pc_ + "a.cfg", "x"));
  ASSERT_EQ(SendFileToDevice(Port(), pc_ + "a.cfg", "C:\\SRV\\A.CFG"), 0);
  const Bytes raw = Unit().Received();
  const std::string path = "C:\\SRV\\A.CFG";
  // The path goes between the commands 128 21 and 128 22 as plain characters, with no length or
  // sum around it.
  Bytes want = {128, 21};
  want.insert(want.end(), path.begin(), path.end());
  want.insert(want.end(), {128, 22});
  // Guards the range taken below. Only the start is compared, since the rest of the upload follows
  // it.
  ASSERT_GE(raw.size(), want.size());
  EXPECT_EQ(Bytes(raw.begin(), raw.begin() + static_cast<long>(want.size())), want)
      << HexBytes(raw);
}

TEST_F(FileTransferTest, UploadFaults) {
  struct Case {
    const char* name;
    UnitFaultSpec fault;
    int32_t result;
    size_t blockSends;  // block-end commands the unit saw
  };
  // 1500 bytes make two blocks, so a clean upload has two block ends. Two resend requests raise
  // that to four, while the third request for the same block ends the transfer with 8 after three
  // sends. Faults at the file end come after both blocks, and those at the path or the open come
  // before any.
  const Case cases[] = {
      {"two resend requests", {UnitFaultKind::Resend, kCodeBlockEnd, 2}, 0, 4},
      {"three resend requests stop it", {UnitFaultKind::Resend, kCodeBlockEnd, 3}, 8, 3},
      {"disk full", {UnitFaultKind::DiskFull, kCodeBlockEnd, 1}, 10, 1},
      {"a failed block stops it", {UnitFaultKind::WrongStatus, kCodeBlockEnd, 1, 0, 1}, 8, 1},
      {"unit status at the end", {UnitFaultKind::WrongStatus, kCodeFileEnd, 1, 0, 9}, 9, 2},
      {"wrong length at the end", {UnitFaultKind::WrongLength, kCodeFileEnd}, 8, 2},
      {"no answer to the path", {UnitFaultKind::Silence, kCodePath}, 7, 0},
      {"no answer to the open", {UnitFaultKind::Silence, kCodeOpenWrite}, 7, 0},
      {"unit refuses the open", {UnitFaultKind::WrongStatus, kCodeOpenWrite, 1, 0, 11}, 11, 0},
      {"line dropped after a block", {UnitFaultKind::DropLine, kCodeBlockEnd, 1, 1}, 8, 2},
      {"line dropped before the end", {UnitFaultKind::DropLine, kCodeFileEnd}, 7, 2},
  };
  ASSERT_TRUE(WriteFile(pc_ + "two.bin", Data(1500)));
  for (const Case& c : cases) {
    link_.Reset();
    Unit().AddFault(c.fault);
    EXPECT_EQ(SendFileToDevice(Port(), pc_ + "two.bin", "C:\\SRV\\two.bin"), c.result) << c.name;
    EXPECT_EQ(CountFrames(Unit().Frames(), kCodeBlockEnd), c.blockSends) << c.name;
  }
  link_.Reset();
  // A missing local file is noticed before anything goes out, so the unit has received no byte at
  // all.
  EXPECT_EQ(SendFileToDevice(Port(), pc_ + "missing.bin", "C:\\SRV\\x"), 13);
  EXPECT_TRUE(Unit().Received().empty());
}

TEST_F(FileTransferTest, DownloadsFiles) {
  for (size_t size : {size_t{0}, size_t{1018}, size_t{2500}}) {
    link_.Reset();
    const std::string name = "down" + std::to_string(size) + ".bin";
    ASSERT_TRUE(WriteFile(srv_ + name, Data(size)));
    // The local name is padded with blanks on purpose: they must be dropped, or the file would not
    // turn up under its plain name.
    ASSERT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\" + name, "  " + pc_ + name + " "), 0)
        << size;
    EXPECT_EQ(ReadFile(pc_ + name), Data(size)) << size;
    // The unit's file date comes along (2-second steps).
    struct stat a{}, b{};
    ASSERT_EQ(stat((srv_ + name).c_str(), &a), 0);
    ASSERT_EQ(stat((pc_ + name).c_str(), &b), 0);
    EXPECT_LE(std::llabs(static_cast<long long>(a.st_mtime - b.st_mtime)), 2) << size;
    // The received file must stay writable for its owner.
    EXPECT_TRUE(b.st_mode & S_IWUSR);
  }
  // Nothing but the received files is left behind.
  EXPECT_EQ(FileNamesIn(pc_), (std::vector<std::string>{"down0.bin", "down1018.bin", "down2500.bin"}));
}

TEST_F(FileTransferTest, DownloadFaultsLeaveTheExistingFileAlone) {
  struct Case {
    const char* name;
    UnitFaultSpec fault;
    int32_t result;
  };
  // Up to three bad blocks are asked for again, so two still succeed and four fail with 8. A size
  // that differs from the one in the trailer also gives 8, even when the blocks themselves were
  // good.
  const Case cases[] = {
      {"two bad sums are resent", {UnitFaultKind::BadChecksum, kCodeSendFile, 2}, 0},
      {"four bad sums fail", {UnitFaultKind::BadChecksum, kCodeSendFile, 4}, 8},
      {"size does not match", {UnitFaultKind::WrongLength, kCodeSendFile, 1, 0, 100}, 8},
      {"line dropped", {UnitFaultKind::DropLine, kCodeSendFile, 1, 2}, 6},
      {"no answer to the open", {UnitFaultKind::Silence, kCodeOpenRead}, 7},
  };
  ASSERT_TRUE(WriteFile(srv_ + "mem.bin", Data(3000)));
  for (const Case& c : cases) {
    link_.Reset();
    // Written again for each row, because the successful first row replaces it.
    ASSERT_TRUE(WriteFile(pc_ + "mem.bin", "the user's own file"));
    Unit().AddFault(c.fault);
    EXPECT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\mem.bin", pc_ + "mem.bin"), c.result)
        << c.name;
    // The outcome is either the complete new file or the old one untouched, with nothing in
    // between.
    EXPECT_EQ(ReadFile(pc_ + "mem.bin"), c.result == 0 ? Data(3000) : "the user's own file")
        << c.name;
    EXPECT_EQ(FileNamesIn(pc_), std::vector<std::string>{"mem.bin"}) << c.name;
  }
  link_.Reset();
  EXPECT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\none.bin", pc_ + "none.bin"), 13);
  // A path that climbs with ".." gets the same 13 as a file the unit does not have.
  EXPECT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\..\\..\\etc\\passwd", pc_ + "p"), 13);
}

TEST_F(FileTransferTest, AReceivedFileTakesItsPlaceWholeOrNotAtAll) {
  ASSERT_TRUE(WriteFile(srv_ + "mem.bin", Data(3000)));
  ASSERT_TRUE(WriteFile(pc_ + "mem.bin", "the user's own file"));
  {
    // The disk fills up while the received file is written: reported, the
    // old file stays, no temporary file is left.
    ScopedWriteInterruption full(1000);
    EXPECT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\mem.bin", pc_ + "mem.bin"), 12);
  }
  EXPECT_EQ(ReadFile(pc_ + "mem.bin"), "the user's own file");
  EXPECT_EQ(FileNamesIn(pc_), std::vector<std::string>{"mem.bin"});
  {
    // Killed in the middle of the write: the old file is still whole, and
    // what is left is a temporary file the next start removes.
    link_.Reset();
    ScopedWriteInterruption killed(1000, true);
    // The result is not checked, since a program killed at this point would not get one.
    ReceiveFileFromDevice(Port(), "C:\\SRV\\mem.bin", pc_ + "mem.bin");
  }
  EXPECT_EQ(ReadFile(pc_ + "mem.bin"), "the user's own file");
  // Exactly one temporary file was left by the interrupted write, and removing it must not touch
  // the file under its final name.
  EXPECT_EQ(RemoveStaleTemporaries(pc_), 1);
  EXPECT_EQ(FileNamesIn(pc_), std::vector<std::string>{"mem.bin"});
}

TEST_F(FileTransferTest, BadBlocksAreAnsweredThreeTimesWith41ThenWith1) {
  ASSERT_TRUE(WriteFile(srv_ + "b.bin", Data(100)));
  // Ten bad blocks are more than the four the receiver takes, so a good one cannot rescue the
  // transfer.
  Unit().AddFault({UnitFaultKind::BadChecksum, kCodeSendFile, 10});
  EXPECT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\b.bin", pc_ + "b.bin"), 8);
  // The PC's one-byte answers are raw data bytes after the path commands.
  Bytes raw = Unit().Received();
  // The last answer may still be on its way when the call returns, so this waits for the closing
  // 1, for about half a second at most.
  for (int i = 0; i < 100 && (raw.empty() || raw.back() != 1); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    raw = Unit().Received();
  }
  Bytes answers;
  // Collects the last four bytes from the back and puts each in front, which keeps their order.
  // The index is compared before it is lowered, so the loop ends correctly at 0.
  for (size_t i = raw.size(); i-- > 0 && answers.size() < 4;) answers.insert(answers.begin(), raw[i]);
  EXPECT_EQ(answers, (Bytes{41, 41, 41, 1})) << HexBytes(raw);
}

TEST_F(FileTransferTest, BlocksLongerThanTheBlockSizeAreRefused) {
  // Each block carries a length and sum that fit its bytes, but holds more
  // than BlockSize data bytes; the first is longer than the receive buffer.
  ASSERT_TRUE(WriteFile(srv_ + "long.bin", Data(100)));
  ASSERT_TRUE(WriteFile(pc_ + "long.bin", "the user's own file"));
  // Takes the place of the unit's normal sending and puts all four blocks out at once, without
  // waiting for the answers between them.
  Unit().SetHandler(kCodeSendFile, [](UnitSim& u, const UnitFrame&) {
    Bytes out;
    // Four blocks are needed, because the first three are answered with 41 and only the fourth
    // draws the final 1.
    for (size_t n : {size_t{20000}, size_t{BlockSize} + 1, size_t{2000}, size_t{BlockSize} + 1}) {
      const std::string d = Data(n);
      out.insert(out.end(), {128, kCodeStart});
      for (uint8_t b : UnitSim::MakeBlock(reinterpret_cast<const uint8_t*>(d.data()), n)) {
        out.push_back(b);
        // A data byte of 128 is sent twice, so that it is not taken for the start of a command.
        if (b == 128) out.push_back(128);
      }
      out.insert(out.end(), {128, kCodeBlockEnd});
    }
    u.SendRaw(out);
  });
  EXPECT_EQ(ReceiveFileFromDevice(Port(), "C:\\SRV\\long.bin", pc_ + "long.bin"), 8);
  Bytes raw = Unit().Received();
  for (int i = 0; i < 100 && (raw.empty() || raw.back() != 1); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    raw = Unit().Received();
  }
  Bytes answers;
  for (size_t i = raw.size(); i-- > 0 && answers.size() < 4;) answers.insert(answers.begin(), raw[i]);
  EXPECT_EQ(answers, (Bytes{41, 41, 41, 1})) << HexBytes(raw);
  // Nothing from the refused blocks may reach the user's file.
  EXPECT_EQ(ReadFile(pc_ + "long.bin"), "the user's own file");
  EXPECT_EQ(FileNamesIn(pc_), std::vector<std::string>{"long.bin"});
}

TEST(FileTransferSteps, CheckBlock) {
  // The data holds 128 twice but the block is not escaped, since CheckBlock works on bytes already
  // freed from the framing.
  const Bytes good = UnitSim::MakeBlock(reinterpret_cast<const uint8_t*>("\x80\x01\x80"), 3);
  struct Case {
    const char* name;
    Bytes block;
    bool ok;
  };
  Bytes badSum = good;
  // Changing one bit in the last byte breaks the sum and leaves the length right.
  badSum.back() ^= 1;
  Bytes badLen = good;
  // The length now says 4 while the block carries three data bytes.
  badLen[3] = 4;
  const Case cases[] = {
      {"good", good, true},
      {"bad sum", badSum, false},
      {"bad length", badLen, false},
      {"no data", UnitSim::MakeBlock(nullptr, 0), true},
      {"five bytes", Bytes(5, 0), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckBlock(c.block.data(), static_cast<int32_t>(c.block.size())), c.ok) << c.name;
}

TEST(FileTransferSteps, StoreBlockRetriesThreeTimes) {
  // No output file is set in this state, so bad blocks can be counted without one, and a good
  // block fails at the write.
  TRxBlockState st;
  const Bytes bad(10, 1);
  std::vector<int32_t> answers;
  for (int i = 0; i < 5; ++i)
    answers.push_back(StoreBlock(st, bad.data(), static_cast<int32_t>(bad.size())));
  // The fourth bad block gives up with 1 and also clears the count, so the fifth starts again with
  // 41.
  EXPECT_EQ(answers, (std::vector<int32_t>{41, 41, 41, 1, 41}));
  // A good block resets the count; a short write ends with 1.
  st.Retry = 2;
  const Bytes good = UnitSim::MakeBlock(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_EQ(StoreBlock(st, good.data(), static_cast<int32_t>(good.size())), 1);
  EXPECT_TRUE(st.WriteFailed);
  // The count is cleared as soon as the block proves good, even though writing it then fails.
  EXPECT_EQ(st.Retry, 0);
}

TEST(FileTransferSteps, CheckTrailer) {
  TFileInfoRec info{2000, 0x12345678, 0x21};
  // One byte longer than the record, so the call with length 13 below stays inside the array.
  uint8_t rec[13];
  info.Encode(rec);
  TFileInfoRec got;
  EXPECT_EQ(CheckTrailer(rec, 12, 2000, got), 0);
  EXPECT_EQ(got.DateTime, 0x12345678u);
  EXPECT_EQ(got.Attr, 0x21u);
  // The record says 2000 bytes, so 1900 received means data was lost and gives 8.
  EXPECT_EQ(CheckTrailer(rec, 12, 1900, got), 8);
  // Only a length of exactly 12 is accepted, so one byte less or more is refused although the size
  // matches.
  EXPECT_EQ(CheckTrailer(rec, 11, 2000, got), 8);
  EXPECT_EQ(CheckTrailer(rec, 13, 2000, got), 8);
}
