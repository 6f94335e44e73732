#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/RzRecords.h"
#include "shared/Numeric.h"
#include "shared/Types.h"

class UnitSim;

// The measuring server's state and its answers to the device commands: the
// stand-in unit's side of the command catalogue. UnitSim owns one and
// installs its handlers, so every stand-in answers the catalogue.
//
// What it keeps and answers (replies are frames under the command's code;
// multi-byte numbers big-endian, whole records in their little-endian
// layout):
//   5   device information block (351 bytes)
//   8   "RST k a m": 5 bytes, the mask of files not copied (0) and status 0
//   10, 11  acknowledged
//   12, 17, 18  acknowledged; 17 starts and 18 stops sampling ("run")
//   17 framed "SRS r s" (LF CR): values below 2 set run and send, then an
//       acknowledgement; "SRS 2 2" answers 2 bytes (run, send) and an
//       acknowledgement
//   20  "PNG n": one byte, n (plus the ping offset)
//   34, 80  server stop / restart / "RSS n": counted, not answered
//   40  chunk size (2 bytes, low first): echoed big-endian
//   42  version word (15-bit version, top bit the identity error)
//   43  server information text
//   45  54 bytes
//   50  the range record of the last range-table entry (18 bytes)
//   52, 59, 63, 64  TRectif, TPulsed, TFixPar, TVarPar
//   53  "SIG ..." sets the waveform, its sampling record and the trigger
//   55  "PCR x ch": the factor as a 4-byte float, most significant byte first
//   56  "XXX t on", 57 "AVR v t", 6/7/75 "FRE v": the variable parameters
//   61  two words (reply and motor time-outs)
//   65  the tuner memory (3600 bytes) and a status byte
//   66  acknowledged, then 3 bytes
//   69  motors home (acknowledged), 71 "MPO a b c" (not answered)
//   72  "ATC 0|1|T|F" acknowledged, "ATC S" counted and not answered
//   73  "ATP ..." acknowledged, "ATP READ" 9 bytes
//   74  a measurement record with the tuner block
//   76  "XXX p": the period, 2 bytes
//   94  "HSO k ...": the measurement setup fields, acknowledged
//   95  "HRO 4": the measurement setup (15 bytes)
//   96  "TSO 1 h" acknowledged, 97 "TRO 1": one byte (the hysteresis)
//   98  one byte: the flag sent, bit 0
// A text that cannot be read is acknowledged with status 1 (or, for the
// data replies, not answered).
//
// While run and send are both on the unit streams measurement records of
// its load, one every StreamPeriodMs, built with the program's encoder.
//
// All setters and getters may be called from any thread.

// The load the unit measures.
struct UnitLoad {
  double RhoRe = 0.2, RhoIm = -0.1;   // measured reflection
  double LoadRe = 0.2, LoadIm = -0.1; // load-side reflection
  double PincW = 1000;                // incident power, W
  double FreqHz = 2.45e9;
  double TempC = 25;
  uint8_t ErrByte = 0;
};

class UnitModel {
 public:
  explicit UnitModel(UnitSim& unit);
  ~UnitModel();
  UnitModel(const UnitModel&) = delete;
  UnitModel& operator=(const UnitModel&) = delete;

  // The record stream's thread (UnitSim::Start / Stop).
  void StartStream();
  void StopStream();

  // Back to the power-up state.
  void Reset();
  // The server restarts by itself: its records stay (it reads them back from
  // its files); run and send come up as its autorun bits say.
  void Restart();
  int UnaskedRestarts() const;

  // ---- identity -------------------------------------------------------------------
  void SetServerVersion(uint16_t version);  // 15 bits; 59 at power-up
  void SetIdFail(bool idFail);              // the identity-error bit of the version word
  void SetServerInfo(const std::string& text);
  uint16_t ServerVersion() const;

  // ---- records the unit keeps -----------------------------------------------------
  TFixPar FixPar() const;
  void SetFixPar(const TFixPar& f);
  TVarPar VarPar() const;
  void SetVarPar(const TVarPar& v);
  TRectif Rectif() const;
  TPulsed Pulsed() const;
  TMeaStp MeaStp() const;
  TDevInfo DevInfo() const;
  std::array<uint8_t, 3600> TunerMemory() const;
  void SetTunerMemory(const std::array<uint8_t, 3600>& bytes, uint8_t status = 0);

  // ---- state the commands set ------------------------------------------------------
  bool Running() const;
  bool Sending() const;
  int ChunkSize() const;
  float PowerCorrection() const;
  uint16_t MotRefreshMs() const;
  TMotPos StubPos() const;
  int SingleTunes() const;
  int AutotuneMode() const;     // 0 / 1
  bool SendTunePositions() const;
  int ServerRestarts() const;   // code 80 ('P')
  int ServerStops() const;      // code 34
  std::string LastRss() const;  // the last "RSS n" text
  std::string LastReset() const;  // the last "RST ..." text

  // Added to the ping byte in the reply (0: echoed).
  void SetPingOffset(int offset);
  // Motor status bytes of the records' tuner block.
  void SetMotorStatus(uint8_t stat1, uint8_t stat2);

  // ---- the measurement stream ---------------------------------------------------------
  void SetLoad(const UnitLoad& load);
  UnitLoad Load() const;
  void SetStreamPeriodMs(int ms);
  // Records with the tuner block (stub positions and motor status) as well.
  void SetTunerBlockInRecords(bool on);
  uint64_t StreamedRecords() const { return streamed_; }
  // One record of the load as the unit sends it (checksum last).
  std::vector<uint8_t> MakeRecord() const;

 private:
  struct State;
  void Install();
  std::vector<uint8_t> MakeRecordLocked(bool tunerBlock) const;
  void StreamLoop();

  UnitSim& unit_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::unique_ptr<State> s_;
  std::thread thread_;
  bool quit_ = false;
  std::atomic<uint64_t> streamed_{0};
};
