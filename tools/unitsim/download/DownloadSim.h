#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The stand-in unit's download server (Okavar) and the stop of the unit's
// measuring server before it, on a pseudo-terminal, as the transfer tool
// sees them.
//
// The PC side opens SlavePath() (listed through a "COMn=" line of
// "ComPorts.cfg"). Commands are 128 + code, a data byte 128 comes twice,
// frames run from 28 to an end code; replies are single raw bytes.
//
//   measuring server: 34 stops a new server, 18 an old one (34 is ignored
//                     by old servers); repeats of the command that
//                     switched are swallowed for a while, as a unit that is
//                     busy restarting does. Nothing else is answered.
//   download server:  "SET !STOP\r\n" -> "STOP\r\n"; "END\r\n" noted;
//                     28 n(4) 40 chunk size -> 0; 21 -> 0; path text 22 ->
//                     0 or 13 (no such folder); block (data, 16-bit length,
//                     32-bit sum) 23 -> 0, 41 (bad block, or longer than the
//                     chunk size) or 1 (disk full); 28 size date attr 24 ->
//                     0 (file written) or 8 (size differs); 66 -> 0, then
//                     28 p z i 29; 36 frame -> the test text echoed under 36;
//                     34 -> the measuring server again.
//
// The unit's disk is a folder: "C:\SRV\X" is <root>/SRV/X; paths that would
// leave it are answered as not found. Faults change the answers of the next
// matching commands.
class DownloadSim {
 public:
  enum class Mode { Measuring, Download };
  enum class Server { New, Old };

  enum class FaultKind {
    Silent,  // no answer
    Reply,   // answer Value instead
    Garbage, // answer with Bytes (raw)
  };
  struct Fault {
    FaultKind Kind = FaultKind::Silent;
    int Code = -1;    // command code (-1 any)
    int Count = 1;    // times it acts (-1 for ever)
    int Skip = 0;     // matching commands let through first
    uint8_t Value = 0;
    std::vector<uint8_t> Bytes;
  };

  DownloadSim();
  ~DownloadSim();
  DownloadSim(const DownloadSim&) = delete;
  DownloadSim& operator=(const DownloadSim&) = delete;

  bool Start();
  void Stop();
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& ErrorText() const { return error_; }

  // Setup (any time).
  void SetRoot(const std::string& root);  // created with SRV/ inside
  std::string Root() const;
  void SetMode(Mode m);
  // Power off and on: the measuring server runs, nothing is swallowed.
  void Reboot();
  Mode CurrentMode() const;
  void SetServer(Server s);
  // How long repeats of the stop command are swallowed after a switch.
  void SetSwitchMs(int ms);
  void SetOnlyBaud(int bitsPerSecond);  // 0: any rate
  int CurrentBaud() const;
  void SetHandshakeIgnores(int n);      // the next n "SET !STOP" go unanswered
  void SetDiskCapacity(int64_t bytes);  // free bytes from now on; -1: no limit
  void SetMotorResults(std::array<uint8_t, 3> r);
  void AddFault(const Fault& f);
  void ClearFaults();

  // What happened.
  std::vector<uint8_t> Received() const;  // raw bytes from the PC
  void ClearReceived();
  // Events in order: "21", "22 C:\SRV\A.CFG", "23 256", "24 1000", "40 256",
  // "34", "18", "66", "36", "SET !STOP", "END", "STOP->Download",
  // "34->Measuring", ...
  std::vector<std::string> Events() const;
  bool WaitEvents(size_t n, int timeoutMs) const;
  int ChunkSize() const;
  int Restarts() const;

 private:
  struct Impl;
  void Run();
  void OnByte(uint8_t b);
  void OnCommand(uint8_t code, bool framed, std::vector<uint8_t>& data);
  void OnText();
  void Answer(uint8_t code, std::vector<uint8_t> bytes);
  void Event(const std::string& e);
  void Wake();

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  int master_ = -1, slave_ = -1, wakeR_ = -1, wakeW_ = -1;
  std::string slavePath_, error_;
  Impl* impl_;
};
