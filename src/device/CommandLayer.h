#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "device/MeasRecord.h"
#include "device/UnitLine.h"
#include "device/UnitTables.h"

// What the device command layer (device/UnitLink.h) shares with its callers:
// the identity-error set, the run and send modes, the start/stop codes, and
// the texts of its reports and failure boxes.
//
// The unit tables hold 20 units, but the link works on unit 1 only: the loops
// over all units run for unit 1 and no unit address goes on the line.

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

// The note after a command: "Command OK" for a second, or an error box
// "Command disabled ... Identity Error" (138) or "Command fail: please retry"
// (any other failure). A non-empty name is put in front in double quotes
// ("\"Target\" command OK").
// The simulation build shows nothing.
void ReportCommandResult(const std::string& Name, TCmdResult Result);
// The same for a result number (0 success, 138 refused, else a failure).
void ReportCommandResult(const std::string& Name, int Result);
// The text of that note (without showing it).
std::string CommandResultText(const std::string& Name, TCmdResult Result);

// Where the simulated unit takes its measurement records from: fills Mob
// from one simulated measurement averaged Avg times.
using SimMeasRecordSource = std::function<void(int Avg, TMerObjekt& Mob)>;

// Per-unit results of the all-units loops.
using TUnitTexts = TUnitArray<std::string>;
using TUnitSet = std::bitset<256>;

// The texts of the failure boxes (they differ between the builds).
std::string DeviceStartStopFailText();
std::string AllDevicesFailText(const std::string& Header);
