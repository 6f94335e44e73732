#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "transfer/XfSerial.h"

// The download server's line protocol, PC side: two-byte commands (128 and
// a code), one-byte replies, files sent as checked blocks with a framed
// trailer, the stop handshake and the search for the download server.
// Every wait is bounded by the port's read time-out.
namespace xf {

// Command codes.
inline constexpr uint8_t kCmdStopOld = 18;    // stop (older unit servers)
inline constexpr uint8_t kCmdStartFile = 21;
inline constexpr uint8_t kCmdTargetPath = 22; // the path was sent as text before it
inline constexpr uint8_t kCmdBlockEnd = 23;
inline constexpr uint8_t kCmdFileEnd = 24;    // ends the framed trailer
inline constexpr uint8_t kCmdRestart = 34;    // end the download server, start the unit's server
inline constexpr uint8_t kCmdChunkSize = 40;  // ends the framed chunk size
inline constexpr uint8_t kCmdMotors = 66;
inline constexpr uint8_t kMotorReplyCode = 29;
// Reply bytes to a block.
inline constexpr uint8_t kReplyResend = 41;   // ")"
inline constexpr uint8_t kReplyDiskFull = 1;

inline constexpr int kDefaultChunkSize = 256;
inline constexpr int kMaxChunkSize = 16368;
inline constexpr size_t kFileBufSize = 16385;

// Results of the protocol's routines.
enum TransferResult : int {
  trOk = 0,
  trUnspecified = 2,     // another reply byte
  trDiskFull = 4,
  trNoResponse = 6,      // read error or time-out
  trServerFileMissing = 7,  // reply 26
  trCommError = 9,
  trTargetPathNotFound = 13,
  trRenameError = 14,
  trSourceNotFound = 15,
};

// What the long waits need of the window: pauses that let window messages
// run, and the search's progress with the user's cancel.
class IWaitHost {
 public:
  virtual ~IWaitHost() = default;
  virtual void Pause(int Ms) = 0;
  virtual void SearchProgress(const std::string& Text, int Step, int Steps) = 0;
  virtual bool SearchCancelled() = 0;
  virtual void SearchDone() = 0;
};

// One reply byte with the port's read time-out: 0 OK, 6 no response, 13,
// 14, 26 -> 7, anything else 2.
int ReadResult(T232& Port);
// ReadResult again while it gives 6, at most N reads; the window's messages
// run after each read that got nothing (Host may be null).
int WaitResult(T232& Port, int N, IWaitHost* Host = nullptr);
// 28, N (1..16368) as 4 bytes, 40; the reply's result.
int SendChunkSize(T232& Port, int N);

// Size (-1 when the file cannot be opened), packed date (date in the high
// word, time in the low word, local time) and attributes (1 read-only,
// 32 archive).
struct TXfFileInfo {
  int64_t Size = -1;
  uint32_t Date = 0;
  uint16_t Attr = 0;
};
TXfFileInfo ReadFileInfo(const std::string& Path);
uint32_t PackedFileDate(std::time_t t);

// One file: 21, the target path and 22, the blocks (data, 16-bit length,
// 32-bit sum of data and length bytes; each resent at most twice after ")"),
// then the trailer 28, size, date, attributes, 24. Results: 0, 4 disk full,
// 6 no answer to 21, 9 communication error, 13 target path not found, 15
// source file not found, or the trailer's result. The chunk size is not
// sent here. Host (may be null) lets the window's messages run now and then
// and while a reply is awaited.
int SendFileChunks(T232& Port, const std::string& Source, const std::string& Target,
                   int ChunkSize, IWaitHost* Host = nullptr);

// Sends files with the chunk size that the blocks use: before the first file
// of a run, and again whenever the size has changed since it was sent.
class TFileSender {
 public:
  explicit TFileSender(T232& Port, IWaitHost* Host = nullptr) : Port_(Port), Host_(Host) {}
  void NewRun() { sent_ = 0; }
  // 1..16368.
  void SetChunkSize(int N);
  int ChunkSize() const { return chunk_; }
  int SentChunkSize() const { return sent_; }
  // Sends the chunk size now (the "Chunk Size" command); its result.
  int SendChunkSizeNow();
  int SendFile(const std::string& Source, const std::string& Target);

 private:
  T232& Port_;
  IWaitHost* Host_;
  int chunk_ = kDefaultChunkSize;
  int sent_ = 0;  // accepted size of this run, 0 none
};

// Up to 3 attempts: purge, "SET !STOP\r\n", up to 100 characters read until
// those since the last "S" are "STOP\r\n". 0 on success, else the read error;
// a failed attempt leaves error 6 and waits the read time-out constant plus
// 500 ms.
int StopHandshake(T232& Port, IWaitHost& Host);
// The handshake at the current settings; when it fails, every listed port at
// 115200 down to 9600 bit/s, with progress, until one answers or the user
// cancels. True with the port left at the settings that answered.
bool FindDownloadServer(T232& Port, IWaitHost& Host);

// 66, 1 s, the reply, then the framed result (data up to the port's end
// byte of framed replies, 29; code 28 starting again): parameters, zero steps, init data. True when all came.
bool ReprogramMotorsExchange(T232& Port, IWaitHost& Host, std::array<uint8_t, 3>& Results);

}  // namespace xf
