#pragma once

// Tuner memory files (.mem) and the refresh of what follows from the tuner
// memory image.
//
// A .mem file is binary, little-endian. Its first 22 bytes carry a header
// text (a length byte of 11, then 11 characters) whose last three characters
// are the decimal digits of the format version. Two layouts exist:
//
//  - Version 1: the header text at byte 0; the file is one record of 520
//    bytes: 21..192 the identity block (image 0..171), 193..246 the motor
//    block (image 193..246), 247..379 and 380..512 the two coefficient tables
//    in compact form, 513..518 the search limits MaxIter, Breakup, MinStep,
//    519 the hysteresis (not taken). CellType becomes 1; the waveguide stub
//    and coaxial blocks stay as they are.
//    Compact table (133 bytes): byte 0 the highest insertion power n (1..4),
//    bytes 1..4 the frequency degrees (0..3) of powers 1..4, then for each
//    power p = 1..4 four doubles (frequency powers 0..3) at 5 + 32 (p - 1) +
//    8 j. It expands into a zeroed table with rows 1..n; row 0 stays zero.
//  - Version 2: a sequence of 812-byte records (a partial last record is not
//    read): byte 0 a tag, 1..811 its payload. The first record has tag 0 and
//    the header text from byte 1. Tags: 1 identity block, 2 motor block,
//    3 waveguide stub block, 4 coaxial block, 5 and 6 the coefficient tables
//    (811 bytes each), 7 the search limits (MaxIter, Breakup, MinStep; byte 6
//    the hysteresis, not taken). Higher tags are skipped; a later record of a
//    tag replaces an earlier one. Tags 1, 5, 6 and 7 are required, and tag 3
//    for CellType 1 or tag 4 for CellType 2.
//
// A file is loaded into a copy of the image and committed only when all of
// it is valid, so a failed load leaves the image exactly as it was. Besides
// the layout, the values the model divides by or indexes with are checked:
// the coefficient tables' highest power (1..4 in version 1, within the table
// in version 2) and the frequency degrees of the rows in use (at most 3 in
// version 1, at most 9 in version 2), the step length (a finite number above
// 0), the pull-in and pull-out rates (not 0) and the nominal frequency (above
// 0). A file that breaks any of them is invalid.

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/TunerImage.h"
#include "device/TunerState.h"

class TUnitEvents;

// Result codes of loading (texts in the run-time message table).
inline constexpr int kMemFileOk = 0;
inline constexpr int kMemFileNotFound = 95;  // "Memory file not found"
inline constexpr int kMemFileInvalid = 96;   // "Memory file invalid or incompatible"

inline constexpr size_t kMemHeaderSize = 22;
inline constexpr size_t kMemV1RecordSize = 520;
inline constexpr size_t kMemV2RecordSize = 812;
inline constexpr size_t kMemCompactPolySize = 133;

// Reads the format version from a file's first bytes: true with Version
// (0..999) when the header has one of the two forms (length byte 11 at byte
// 0, or tag 0 and length byte 11 at byte 1, the last three characters
// digits).
bool ReadTunerMemVersion(const uint8_t* Data, size_t Size, int& Version);

// Loads a .mem file held in Data into Img and the search limits of State.
// Returns kMemFileOk or kMemFileInvalid; Version is the header's version (-1
// when the header is unreadable). A version other than 1 and 2 loads nothing
// and counts as success. Img and State change only on success.
int LoadTunerMemBytes(const uint8_t* Data, size_t Size, TTunerImage& Img, TTunerState& State,
                      int& Version);

// The same from a file: kMemFileNotFound when it cannot be opened.
int LoadTunerMemFile(const std::string& Path, TTunerImage& Img, TTunerState& State, int& Version);

// Refreshes what follows from the image: the model's derived data (when the
// model exists), the usable travel TravelMm := MaxStepsUsed x MmPerStepUsed,
// the tuner picture's step sizes 1, MaxStepsUsed^(1/3) and ^(2/3) rounded,
// the current stub positions limited to 0..MaxStepsUsed and the target
// positions set to them. Called after every change of the image or of the
// usable travel, and at start-up.
void UpdateTunerDerived(TTunerImage& Img, TTunerState& State, TUnitEvents& Events);

// The step sizes of the tuner picture for a usable travel of MaxSteps steps.
void TunerStepSizes(uint16_t MaxSteps, int32_t& Medium, int32_t& Large);
