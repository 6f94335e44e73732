#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The stand-in unit: plays a unit's measuring server on a pseudo-terminal.
//
// The PC side opens the slave end (SlavePath(), e.g. through a "COMn=" line in
// "ComPorts.cfg"); the stand-in reads the master end in a thread of its own,
// undoes the framing (128 prefix, doubled 128, frames from code 28 to an end
// code) and answers through a command table that maps a code to a handler.
//
// Built-in commands:
//   36          answers with the connection test text under code 36
//   12, 17, 18  acknowledged with status 0 (sampling mode, start, stop)
//   21          path follows: acknowledged with 0
//   22 / 25     open the file named by the path text for writing / reading,
//               acknowledged with 0, 11 (cannot create) or 13 (not found)
//   23          end of a block of an upload: the block is checked (length and
//               sum) and written: status 0, 41 (send again, up to three times
//               for one block, then 1)
//   24          end of an upload: the information record (size, packed date,
//               attributes): status 0, or 8 when the size does not match
//   27          start sending the opened file: blocks "28, block, 23", each
//               answered by the PC with one raw byte (0 next, 41 again,
//               1 give up), then "28, information record, 24"
// The measuring server's device commands (the command catalogue) are
// answered by the unit's model (Model(), unitsim/UnitModel.h), which keeps
// the unit's parameters and streams measurement records while sampling and
// sending are on. Unknown codes are logged and not answered.
//
// Files live in a folder of the stand-in's own: the unit's "C:\SRV\x" is
// <root>/SRV/x. Paths are confined to that root ("..", absolute paths
// elsewhere and links out of it are refused with status 11 or 13).
//
// Faults (AddFault) change the next matching answers; see UnitFaultKind.
// Every received frame and command is logged (SetLog), so a person can
// watch a session.

class UnitModel;

struct UnitFrame {
  uint8_t Code = 0;    // end code of a frame, or the bare command
  bool Framed = false; // a frame (28 ... code) rather than a bare command
  std::vector<uint8_t> Data;  // frame data, or data bytes received before a bare command
};

enum class UnitFaultKind {
  Silence,      // do not answer Code (Count times)
  WrongStatus,  // answer Code with status Value instead of its own
  Resend,       // answer a block (23) with 41 although it was good
  DiskFull,     // answer a block (23) with 10
  WrongLength,  // upload end (24): report 8; download: the information
                // record gives a size Value bytes larger than the file
  BadChecksum,  // download: the next Count blocks go out with a wrong sum
  Noise,        // send Bytes (or a default burst) before the next answer
  DropLine,     // after Skip more matching events the stand-in goes silent
                // for good (until ClearFaults); for code 27 each block of a
                // download counts as an event
  Restart,      // the unit restarts unasked on the matching event: it does
                // not answer it, an open file transfer is broken off (what was
                // written stays), answers not yet sent are dropped, and the
                // server comes up in its autorun state (UnitModel::Restart)
};

struct UnitFaultSpec {
  UnitFaultSpec() = default;
  UnitFaultSpec(UnitFaultKind kind, int code = -1, int count = 1, int skip = 0, int value = 0)
      : Kind(kind), Code(code), Count(count), Skip(skip), Value(value) {}
  UnitFaultKind Kind = UnitFaultKind::Silence;
  int Code = -1;   // command code it applies to (-1: any)
  int Count = 1;   // how many times (then the fault is used up)
  int Skip = 0;    // matching events let through before it acts
  int Value = 0;   // status value (WrongStatus), extra size (WrongLength)
  std::vector<uint8_t> Bytes;  // noise bytes (raw, sent as they are)
  // The fault waits, neither acting nor counting skips, until the stand-in
  // has received this code (-1: from the start). With the link test's echo
  // code (36) a unit passes the connection check and fails after it.
  int After = -1;
};

class UnitSim {
 public:
  using Handler = std::function<void(UnitSim&, const UnitFrame&)>;
  using LogFn = std::function<void(const std::string&)>;

  UnitSim();
  ~UnitSim();
  UnitSim(const UnitSim&) = delete;
  UnitSim& operator=(const UnitSim&) = delete;

  // Opens a pseudo-terminal and starts the thread. False (ErrorText) when no
  // pseudo-terminal could be had.
  bool Start();
  void Stop();
  bool Running() const { return running_; }
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& ErrorText() const { return error_; }

  // The folder standing in for the unit's disk (created when missing).
  void SetRoot(const std::string& root);
  std::string Root() const;
  // Answer only while the PC has set this baud rate on the line (0: any).
  // At another rate the received bytes are taken as garbled and dropped.
  void SetOnlyBaud(int bitsPerSecond);
  // The line's baud rate as the PC set it (0 when unknown).
  int CurrentBaud() const;
  // A line of text for each event (received frame or command, answer).
  void SetLog(LogFn log);

  // The command table (set before Start or from a handler; a null handler
  // removes the code).
  void SetHandler(uint8_t code, Handler handler);

  void AddFault(const UnitFaultSpec& fault);
  void ClearFaults();

  // Answers, from a handler or from any thread.
  void SendRaw(const std::vector<uint8_t>& bytes);
  void SendCommand(uint8_t code);
  void SendFrame(uint8_t code, const std::vector<uint8_t>& data);
  void SendAck(uint8_t code, uint8_t status);

  // Drops every answer not yet sent.
  void DiscardOutput();

  // The measuring server's state and its answers to the device commands.
  UnitModel& Model() { return *model_; }

  // Streams measurement record frames (28, record, 16) as fast as the line
  // takes them until StopRecordStream.
  void StartRecordStream(const std::vector<uint8_t>& record);
  void StopRecordStream();
  uint64_t StreamedRecords() const { return streamed_; }

  // What came from the PC: raw bytes and decoded frames/commands.
  std::vector<uint8_t> Received() const;
  std::vector<UnitFrame> Frames() const;
  void ClearReceived();
  // Waits until at least n frames/commands have come; false on time-out.
  bool WaitFrames(size_t n, int timeoutMs) const;

  // Adds or replaces the line "comName=device[, desc]" of a port map file.
  static bool WriteComPortsCfg(const std::string& cfgPath, const std::string& comName,
                               const std::string& device, const std::string& desc = "");
  // The unit's path ("C:\SRV\CFG\A.TXT") below root ("<root>/SRV/CFG/A.TXT");
  // "" when it would leave root.
  static std::string MapUnitPath(const std::string& root, const std::string& unitPath);

  // Block layout of the file transfer: data, length (16-bit little-endian),
  // byte sum of data and length (32-bit little-endian).
  static std::vector<uint8_t> MakeBlock(const uint8_t* data, size_t n);
  static inline constexpr size_t kBlockSize = 1018;

 private:
  struct Impl;
  void Run();
  void OnByte(uint8_t b);
  void Dispatch(UnitFrame&& f);
  // True when a fault of the kind for this code applies now (and uses it).
  bool TakeFault(UnitFaultKind kind, int code, UnitFaultSpec* out = nullptr);
  void Log(const std::string& line);
  void Wake();
  void InstallBuiltins();
  void PumpDownload();
  void RestartUnasked();

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> discard_{false};
  std::atomic<uint64_t> streamed_{0};
  int master_ = -1;
  int slave_ = -1;
  int wakeR_ = -1, wakeW_ = -1;
  std::string slavePath_;
  std::string error_;
  std::unique_ptr<Impl> impl_;
  std::map<uint8_t, Handler> handlers_;
  std::unique_ptr<UnitModel> model_;
};
