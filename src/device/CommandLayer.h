#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "device/MeasRecord.h"
#include "device/UnitTables.h"

// The device command layer: every command the control program sends to a unit
// goes through it.
//
//  - An identity-error gate: while the device object's IdFail is set (the
//    unit's memory files belong to another unit) only the commands of
//    AllowedOnIdError may go out; the others are refused with
//    CmdResultDisabled and nothing reaches the line.
//  - One exchange routine that sends a command (bare, or framed with its
//    data) and waits for its reply in one of the reply modes.
//  - A paused exchange that stops the unit's sampling and data stream around
//    the command and returns the unit to its remembered states afterwards.
//  - Start/stop (sampling) and send/hush (the continuous data stream) of the
//    unit, with a wait note and failure boxes that offer Retry.
//  - The short result report the menus show after a command.
//
// The unit tables hold 20 units, but the link works on unit 1 only: the loops
// over all units run for unit 1 and no unit address goes on the line.
//
// Simulation build: the exchanges and the measurement record wait answer at
// once with success and the result report shows nothing; start/stop and
// send/hush run their logic (remembered states, wait notes) without line
// traffic, every acknowledgement counting as received.
//
// All routines run in the GUI thread and block it for at most their
// time-outs.

// Command results.
inline constexpr int CmdResultOk = 0;
inline constexpr int CmdResultFail = 1;
inline constexpr int CmdResultAborted = 3;    // the user chose Abort in a failure box
inline constexpr int CmdResultDisabled = 138;  // refused because of the identity error

// Command codes that stay allowed while IdFail is set.
const std::bitset<256>& AllowedOnIdError();

// Run modes of start/stop.
inline constexpr int rmStop = 0;     // code 18
inline constexpr int rmStart = 1;    // code 17
inline constexpr int rmRestore = 2;  // the remembered run state
inline constexpr int rmCode12 = 3;   // code 12
// Send modes of send/hush.
inline constexpr int smHush = 0;
inline constexpr int smSend = 1;
inline constexpr int smRestore = 2;

// Reply modes of the exchange.
inline constexpr int rpNone = 0;          // no reply awaited
inline constexpr int rpValidRecord = 1;   // a measurement record with a valid measurement
inline constexpr int rpAnyRecord = 2;     // any measurement record
inline constexpr int rpAnyRecord3 = 3;    // the same
inline constexpr int rpRecordMeasTout = 4;  // any record, with the computed time-out
inline constexpr int rpAck = 5;           // an acknowledgement
inline constexpr int rpData = 6;          // a data reply of an expected length

// Start/stop and the connection test codes.
inline constexpr uint8_t kCodeRunStart = 17;
inline constexpr uint8_t kCodeRunStop = 18;
inline constexpr uint8_t kCodeRunMode12 = 12;
// Code of the "SRS" command (framed; the bare code 17 is the start).
inline constexpr uint8_t kCodeSrs = 17;

// The byte of the tuner state's motor flags whose bit 3 marks a failed wait
// for the motors (shown by the tuner windows).
inline constexpr int kMotStatusFlagByte = 1;
inline constexpr uint8_t kMotWaitFailBit = 0x08;

// True when IdFail is set and Code is not in AllowedOnIdError.
bool CommandDisabled(uint8_t Code);

// The note after a command: "Command OK" for a second, or an error box
// "Command disabled ... Identity Error" (138) or "Command fail: please retry"
// (any other failure). A non-empty name is put in front in double quotes
// ("\"Target\" command OK").
void ReportCommandResult(const std::string& Name, int Result);
// The text of that note (without showing it).
std::string CommandResultText(const std::string& Name, int Result);

// Start/stop of unit 1's sampling. Mode 2 is replaced by the remembered run
// state; mode 1 always stores. While IdFail is set the unit can only be
// stopped (code 18 whatever the mode). With Store the remembered run state
// becomes the mode (also after a failure). Result the failure flag of the
// acknowledgement (0 received with status 0, 1 otherwise). TimeoutMs goes
// through MeasTimeoutMs.
int StartStopUnit(int& Mode, int TimeoutMs, bool Store);

// Send/hush of unit 1's data stream: the same with the send modes. Servers of
// version 1..34 have no send/hush: nothing is sent, result 0.
int SendHushUnit(int& Mode, int TimeoutMs, bool Store);

// Reads measurement records until one decodes (mode 1: with a valid
// measurement) or TimeoutMs passed. Result 0 success, 1 failure. The device
// object's Btest is cleared meanwhile and restored afterwards.
int WaitMeasRecord(int Mode, int TimeoutMs);

// One measurement record frame into the device object's Mob; PcComErr :=
// whether the port reported an error. True when a record came.
bool ReadMeasRecordFlag(int TimeoutMs);

// Where the simulation build takes its measurement records from (the tuner
// model registers it): fills Mob from one simulated measurement averaged Avg
// times. Without a source the simulation build has no records.
using SimMeasRecordSource = std::function<void(int Avg, TMerObjekt& Mob)>;
void SetSimMeasRecordSource(SimMeasRecordSource Source);

// "SRS <run> <send>" (LF CR), framed with code 17, acknowledged: 2 leaves a
// state unchanged; the run and send values below 2 are stored as the
// remembered states of unit 1 first. Result of the exchange.
int SendSrsCommand(int Run, int Send, int TimeoutMs);

// Sends command Code and waits for its reply.
//   Data/Len  request data; without data (null or Len < 1) the code goes out
//             bare, else a frame of the data with Code as its end code.
//   ReplyLen  in: the expected number of reply bytes (reply mode 6: the
//             largest frame accepted); out: the number received.
//   ReplyMode rpNone .. rpData.
//   TimeoutMs -1: the time-out computed from the waveform setup; every
//             time-out goes through MeasTimeoutMs.
// Result 0, 1 (no or no fitting reply) or 138 (refused, nothing sent). The
// reply's bytes are in RxBuf.
int ExchangeCommand(uint8_t Code, const uint8_t* Data, int Len, int& ReplyLen, int ReplyMode,
                    int TimeoutMs);
// The same with a text request (its 8-bit characters are the data).
int ExchangeCommand(uint8_t Code, const std::string& Text, int& ReplyLen, int ReplyMode,
                    int TimeoutMs);

// The exchange with the unit stopped and hushed: stop (DeviceStartStop with
// Wait), hush, the exchange, then the remembered send and run states back.
// A failed stop or hush is returned and the command is not sent; a command
// refused by the identity gate is returned as 138 before any traffic.
int ExecCommandPaused(uint8_t Code, const uint8_t* Data, int Len, int& ReplyLen, int ReplyMode,
                      int TimeoutMs, bool Wait);
int ExecCommandPaused(uint8_t Code, const std::string& Text, int& ReplyLen, int ReplyMode,
                      int TimeoutMs, bool Wait);

// Start/stop of the current unit with the wait note (Wait, while the unit
// samples in blocks) and a failure box with Abort, Retry and Ignore. Result 0
// success, 3 Abort, else the failure flag (Ignore).
int DeviceStartStop(bool Wait, int Mode, int TimeoutMs, bool Store);

// Per-unit results of the all-units loops.
using TUnitTexts = TUnitArray<std::string>;
using TUnitSet = std::bitset<256>;

// Start/stop (send/hush) of every unit (unit 1): failed units go into Failed,
// with the mode's word ("Stop"/"Start", "Hush"/"Send") in their text entry.
// True when a unit failed.
bool AllUnitsStartStop(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts, TUnitSet& Failed);
bool AllUnitsSendHush(int Mode, int TimeoutMs, bool Store, TUnitTexts& Texts, TUnitSet& Failed);

// All units with the wait note and a failure box with Retry and Ignore; after
// a failure box a later success is confirmed for a second. True when the
// last attempt failed.
bool AllDevicesStartStop(bool Wait, int Mode, int TimeoutMs, bool Store);
bool AllDevicesSendHush(bool Wait, int Mode, int TimeoutMs, bool Store);

// Stops all units; when that fails, says that the operation is aborted.
// True on success.
bool StopDeviceOrAbort();

// The texts of the failure boxes (they differ between the builds).
std::string DeviceStartStopFailText();
std::string AllDevicesFailText(const std::string& Header);
