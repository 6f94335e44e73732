/*
 * Runs SerialLine against a pseudo-terminal, so no real port is needed. For each test the fixture
 * opens the slave end, reads its settings and applies new ones; the test then plays the device at
 * the master end, feeding bytes in or reading out what was written. The cases cover how long reads
 * wait, what stays buffered, who may open the device and how a closed line answers.
 */
#include "platform/SerialLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A pseudo-terminal: the line opens the slave, the test writes the master.
class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    // The slave can be opened only after grantpt and unlockpt. ptsname returns a static buffer, so
    // the name is copied for the tests that open it again.
    slave_ = ptsname(master_);
    ASSERT_TRUE(line_.Open(slave_)) << line_.ErrorText();
    ASSERT_TRUE(line_.ReadSettings());
    ASSERT_TRUE(line_.ApplySettings(115200, 0));
  }
  // Also runs when an assertion in SetUp failed, so master_ may still be -1.
  void TearDown() override {
    line_.Close();
    if (master_ >= 0) close(master_);
  }
  void Feed(const std::string& s) {
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  int master_ = -1;
  std::string slave_;
  SerialLine line_;
};

}  // namespace

TEST_F(SerialLineTest, ReadTimeouts) {
  struct Case {
    const char* name;
    TSerialTimeouts t;
    int n;
    std::string data;
    int got;
    // The lower limits lie 5 ms under the computed wait: 10 * 3 + 40 is 70, checked as 65. The
    // upper ones leave room for a busy machine.
    int64_t minMs, maxMs;
  };
  const Case cases[] = {
      // total = 10 ms * n + 40 ms; nothing comes
      {"total time-out", {0, 10, 40, 0, 0}, 3, "", 0, 65, 200},
      // all bytes there: at once
      {"all there", {0, 10, 40, 0, 0}, 3, "abc", 3, 0, 40},
      // two of three: the total time-out ends it with what came
      {"partial", {0, 10, 40, 0, 0}, 3, "ab", 2, 65, 200},
      // interval: after the first bytes a gap of 20 ms ends it
      {"interval", {20, 0, 1000, 0, 0}, 3, "ab", 2, 15, 200},
      // return at once with what is there
      {"no wait", {0xFFFFFFFFu, 0, 0, 0, 0}, 3, "", 0, 0, 30},
  };
  for (const Case& c : cases) {
    // Must come before Feed, or it would throw away the bytes of this case along with leftovers of
    // the last.
    line_.Purge();
    line_.SetTimeouts(c.t);
    if (!c.data.empty()) Feed(c.data);
    // Gives the fed bytes time to cross the terminal. The clock starts afterwards, so this pause
    // is not measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    uint8_t buf[8];
    const auto t0 = Clock::now();
    EXPECT_EQ(line_.Read(buf, c.n), c.got) << c.name;
    const int64_t ms = MsSince(t0);
    EXPECT_GE(ms, c.minMs) << c.name;
    EXPECT_LE(ms, c.maxMs) << c.name;
  }
}

TEST_F(SerialLineTest, ByteReadsComeFromTheBufferAndPurgeEmptiesIt) {
  line_.SetTimeouts({2, 0, 30, 0, 100});
  Feed("xyz");
  uint8_t b = 0;
  ASSERT_TRUE(line_.ReadByte(b));
  EXPECT_EQ(b, 'x');
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(line_.Buffered(), 1u);
  uint8_t status[12];
  ASSERT_TRUE(line_.ClearError(status));
  EXPECT_EQ(status[4], 2);  // two bytes waiting to be read
  EXPECT_TRUE(line_.Purge());
  EXPECT_EQ(line_.Buffered(), 0u);
  const auto t0 = Clock::now();
  EXPECT_FALSE(line_.ReadByte(b));
  EXPECT_GE(MsSince(t0), 25);
}

TEST_F(SerialLineTest, WritesReachTheOtherEnd) {
  // Holds bytes that a terminal may treat specially: newline, which output processing can turn
  // into CR LF, and 17 and 19, the start and stop characters.
  const uint8_t d[] = {0, 128, 255, '\n', '\r', 17, 19};
  EXPECT_EQ(line_.Write(d, sizeof d), static_cast<int>(sizeof d));
  uint8_t got[16];
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(read(master_, got, sizeof got), static_cast<ssize_t>(sizeof d));
  EXPECT_EQ(std::vector<uint8_t>(got, got + sizeof d), std::vector<uint8_t>(d, d + sizeof d));
}

TEST_F(SerialLineTest, OpenIsExclusiveAndChecksTheDevice) {
  SerialLine other;
  EXPECT_FALSE(other.Open(slave_));
  EXPECT_NE(other.ErrorText().find("in use"), std::string::npos) << other.ErrorText();
  EXPECT_FALSE(other.Open("/dev/null"));
  EXPECT_NE(other.ErrorText().find("not a serial port"), std::string::npos);
  EXPECT_FALSE(other.Open("/no/such/tty"));
  line_.Close();
  EXPECT_TRUE(other.Open(slave_)) << other.ErrorText();
}

TEST_F(SerialLineTest, AClosedLineFails) {
  line_.Close();
  uint8_t b;
  EXPECT_FALSE(line_.ReadByte(b));
  // -1 sets a closed line apart from a time-out, where Read returns 0.
  EXPECT_EQ(line_.Read(&b, 1), -1);
  EXPECT_EQ(line_.Write(&b, 1), -1);
}
