#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

// One serial line (a tty device: a real port, a USB adapter or a pseudo-
// terminal) opened raw, 8-bit, with the time-out rules the programs have
// always used:
//
//  - A read of n bytes gives up after  RdMul * n + RdCon  ms in all (no total
//    limit when both are 0), and once a byte has come, after a gap of more
//    than RdInterval ms between two bytes (0: no gap limit). RdInterval =
//    0xFFFFFFFF with RdMul = RdCon = 0 returns at once with what is there.
//  - A write of n bytes gives up after  WrMul * n + WrCon  ms (no limit when
//    both are 0).
//
// Received bytes are taken from the device in chunks and served from a small
// buffer of the line, so reading byte by byte costs no system call per byte.
// Purge discards that buffer together with the device's input queue.
struct TSerialTimeouts {
  uint32_t RdInterval = 2;  // read interval time-out
  uint32_t RdMul = 2;       // read total time-out multiplier
  uint32_t RdCon = 1000;    // read total time-out constant
  uint32_t WrMul = 1;       // write total time-out multiplier
  uint32_t WrCon = 1000;    // write total time-out constant
  bool operator==(const TSerialTimeouts&) const = default;
};

// Parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space.
class SerialLine {
 public:
  SerialLine() = default;
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Opens the device for reading and writing, exclusively (no other program,
  // nor another SerialLine of this one, can hold it at the same time). On
  // failure ErrorText() says why; lack of rights names the group "dialout".
  bool Open(const std::string& devicePath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& DevicePath() const { return path_; }

  // Reads the device's current settings (false when it is no terminal).
  bool ReadSettings();
  // Applies the line template: the baud rate (one of 300 .. 115200, others up
  // to 921600 where the system has them), 8 data bits, the parity, one stop
  // bit, receiver on, modem status ignored, no hardware or software flow
  // control, no character translation; then raises DTR and RTS (where the
  // device has modem lines).
  bool ApplySettings(uint32_t baud, uint8_t parity);
  // The template itself, filled into t (false for a baud rate the system
  // does not have).
  static bool MakeLineSettings(termios& t, uint32_t baud, uint8_t parity);
  void SetTimeouts(const TSerialTimeouts& t) { timeouts_ = t; }
  const TSerialTimeouts& Timeouts() const { return timeouts_; }

  // Reads up to n bytes under the read time-outs; returns the count read
  // (0 on time-out, -1 when the device failed or is not open).
  int Read(uint8_t* dst, int n);
  // One byte: true and b set when a byte came within RdMul + RdCon ms.
  bool ReadByte(uint8_t& b) {
    if (rpos_ < rlen_) {
      b = rbuf_[rpos_++];
      return true;
    }
    return ReadByteSlow(b);
  }
  // Bytes received and not yet taken by Read/ReadByte (buffered here).
  size_t Buffered() const { return rlen_ - rpos_; }

  // Writes n bytes under the write time-outs; returns the count written
  // (-1 when the device failed or is not open).
  int Write(const uint8_t* src, int n);

  // Discards the device's input queue and the bytes buffered here. Bytes
  // already written are not discarded: they still go out.
  bool Purge();
  // Clears an error state and fills the 12-byte status block: error flags
  // (32-bit), bytes waiting to be read (32-bit), bytes waiting to be sent
  // (32-bit), little-endian. False when the line is not open.
  bool ClearError(uint8_t status[12]);

  // The text of the last failure of Open, ReadSettings or ApplySettings.
  const std::string& ErrorText() const { return error_; }

 private:
  bool ReadByteSlow(uint8_t& b);
  // Waits up to ms (negative: forever) for input and reads one chunk into the
  // buffer. Returns bytes read, 0 on time-out, -1 on failure.
  int FillBuffer(int64_t ms);

  int fd_ = -1;
  std::string path_;
  std::string error_;
  TSerialTimeouts timeouts_;
  bool haveSettings_ = false;
  static constexpr size_t kBufSize = 4096;
  uint8_t rbuf_[kBufSize];
  size_t rpos_ = 0, rlen_ = 0;
};

// Milliseconds of a monotonic clock (wraps at 2^32, as the tick counter).
uint32_t MonotonicMs();
