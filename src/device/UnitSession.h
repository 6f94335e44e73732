#pragma once

#include <memory>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitTables.h"
#include "shared/Serial232.h"

class TUnitLink;

// Everything the control program knows of the unit it works with, in one
// object: the device object, the tuner state and memory image, the per-unit
// tables, the serial port of the line, the unit link and the events the
// windows hear of. The program makes one at start-up and passes it by
// reference; a test builds its own.
class TUnitSession {
 public:
  // Every part at its start-up values (the defaults of a unit that has not
  // been read yet, the default tuner image, the reset unit tables), with a
  // serial port of its own (closed until its setup is loaded).
  TUnitSession();
  // The same on a serial port it is given (not owned; it outlives the
  // session), such as a test's port on the stand-in unit.
  explicit TUnitSession(T232& Port);
  ~TUnitSession();
  TUnitSession(const TUnitSession&) = delete;
  TUnitSession& operator=(const TUnitSession&) = delete;

  TTunerState Tuner;
  TTunerImage Image;
  TUnitTables Tables;
  // What happens to the unit, its measurement and its tuner, as signals.
  TUnitEvents Events;
  TRzWin Rz;

  // Set once the unit's device information has been selected.
  bool DevInfoRead = false;
  // The byte the last "TRO 1" brought (0 before any).
  uint8_t Tro = 0;

  // The unit link: the session's own unless another was installed.
  TUnitLink& Link();
  // Installs a link (not owned; nullptr: the session's own); returns the
  // previous one (nullptr when it was the own).
  TUnitLink* SetLink(TUnitLink* Link);

  // The serial port of the line to the unit.
  T232& Port() { return port_; }

 private:
  TUnitSession(std::unique_ptr<T232> Own, T232* Given);

  std::unique_ptr<T232> ownPort_;
  T232& port_;
  std::unique_ptr<TUnitLink> ownLink_;
  TUnitLink* link_ = nullptr;
};

