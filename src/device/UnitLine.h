#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a command reaches the unit and how its answer comes back: the serial
// line to a real unit, or the simulated unit of the simulation build. The
// command layer (device/UnitLink.h) declares each command once and sends it
// through one of these; it never asks which one it talks to.

// Results of the commands. The numbers are those the menus and windows show
// and compare.
enum class TCmdResult : int {
  Ok = 0,
  Fail = 1,
  Differs = 2,    // the ping's reply differed from the byte sent
  Aborted = 3,    // the user chose Abort in a failure box
  Disabled = 138  // refused because of the identity error
};
constexpr int ResultCode(TCmdResult R) { return static_cast<int>(R); }
// 0 success, 1 failure: a failure flag as a result.
constexpr TCmdResult FailFlag(int Flag) { return Flag == 0 ? TCmdResult::Ok : TCmdResult::Fail; }

// What an exchange waits for after sending. The numbers are those the
// failure lines of the debug window show.
enum class TReplyMode : int {
  None = 0,            // nothing
  ValidRecord = 1,     // a measurement record with a valid measurement
  AnyRecord = 2,       // any measurement record
  AnyRecord3 = 3,      // the same
  RecordMeasTout = 4,  // any record, with the computed time-out
  Ack = 5,             // an acknowledgement
  Data = 6             // a data reply of an expected length
};

// A time-out of -1 stands for the one computed from the waveform setup.
inline constexpr int kMeasToutMs = -1;

// One unit command, declared once.
struct TCommand {
  uint8_t Code;        // the command code (the frame's end code, the reply's code)
  bool Paused;         // the unit is stopped and hushed around it
  TReplyMode Reply;    // what is awaited
  int ReplyLen;        // bytes of a data reply; 0: any length up to the buffer
  int TimeoutMs;       // reply time-out (kMeasToutMs: computed)
  uint8_t Gate;        // the code the identity gate checks
  bool DeviceOnly;     // the simulated unit has no such command (it fails)
};

using TBytes = std::vector<uint8_t>;

// The answer of an exchange: its result and the reply's data bytes.
struct TReply {
  TCmdResult Result = TCmdResult::Fail;
  TBytes Data;
};

class IUnitLine;

// One call of a declared command: its request and what its answer does.
struct TCommandCall {
  const TCommand& Cmd;
  TBytes Request = {};   // empty: the code goes out bare
  bool Wait = false;     // the wait note while the unit stops
  // On the line: what the reply does (the call's result); without it the
  // reply's arrival is the success.
  std::function<TCmdResult(const TReply&)> OnReply = {};
  // On the line, in place of the declared exchange: a sequence of its own.
  std::function<TCmdResult(IUnitLine&)> Sequence = {};
  // The simulated unit's answer; without it the command succeeds (or fails,
  // for a command the simulated unit does not have).
  std::function<TCmdResult()> Simulated = {};
};

// The request bytes of a text (its 8-bit characters).
TBytes TextBytes(const std::string& Text);

class IUnitLine {
 public:
  virtual ~IUnitLine() = default;

  // A declared command: paused as declared, sent, its reply awaited and
  // handed on (see TCommandCall). The identity gate has been passed.
  virtual TCmdResult Command(const TCommandCall& Call) = 0;
  // Sends Code (bare without data, else a frame of the data ending with
  // Code) and waits for the reply in Mode: for a data reply at most MaxLen
  // bytes (0: up to the buffer). Nothing paused, no gate.
  virtual TReply Exchange(uint8_t Code, const TBytes& Data, TReplyMode Mode, int MaxLen,
                          int TimeoutMs) = 0;
  // Waits for a further data reply of Code without sending.
  virtual TReply AwaitData(uint8_t Code, int MaxLen, int TimeoutMs) = 0;
  // Sends the start/stop code bare and waits for its acknowledgement: the
  // failure flag (0 acknowledged with status 0).
  virtual int StartStop(uint8_t Code, int TimeoutMs) = 0;
  // One measurement record into the device object's Mob (and its PcComErr).
  virtual bool ReadMeasRecord(int TimeoutMs) = 0;
  // Records until one decodes (ValidRecord: with a valid measurement).
  virtual TCmdResult WaitMeasRecord(TReplyMode Mode, int TimeoutMs) = 0;
  // The connection check: 1 when the unit answers, else the COM port
  // dialog's modal result (3: Abort in the stop failure box).
  virtual int CheckConnection() = 0;
};
