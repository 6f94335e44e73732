#pragma once

#include <array>
#include <cstdint>

#include "shared/Types.h"

// The tuner state: stub positions, motor flags and the autotune parameters of
// the unit in use. The session holds one, which the device object, the
// command layer and the tuner windows read and write. Both builds carry it; the
// device build simply never uses the tuner part.

struct TTunerState {
  TMotPos TargetPos{};              // stub target positions (autotune, position commands)
  TMotPos StubPos{};                // current stub positions
  TMotPos PrevPos{};                // a third set of positions (zero at start)
  std::array<uint8_t, 4> MotFlags{};  // motor status flags
  uint8_t AtActive = 0;             // autotune active
  uint16_t AtToler = 25;            // autotune tolerance, milliunits of |reflection|
  uint8_t AtSkip = 1;               // measurements skipped before a new tuning
  uint8_t AtDelay = 0;              // tuning delay after RF power onset, 0..31
  uint8_t AtSmooth = 1;             // measurements averaged for one tuning step, 1..255
  uint8_t AtWaitRF = 1;             // wait while the RF power is low (0 or 1)
  uint16_t AtTarget = 0;            // autotune target magnitude, milliunits
  uint16_t MaxIter = 100;           // search limits of the model autotune
  uint16_t Breakup = 30;
  uint16_t MinStep = 2;
  uint8_t AtHyst = 5;               // hysteresis between stub pairs 1+2 and 2+3, degrees
  double TravelMm = 0;              // usable stub travel, mm

  // Back to the start-up values (positions and flags zero, autotune block
  // 0, 25, 1, 0, 1, 1, 0; limits 100, 30, 2; hysteresis 5).
  void Reset() { *this = TTunerState{}; }
};
