#pragma once

#include <memory>

#include "device/UnitSession.h"

// A current session for tests: the one a TSessionScope made current, else one
// made on first use. The program's code is handed its session; tests that
// build windows or sweeps without one of their own reach it here.
inline TUnitSession*& CurrentSessionSlot() {
  static TUnitSession* current = nullptr;
  return current;
}

inline TUnitSession& CurrentSession() {
  if (TUnitSession* s = CurrentSessionSlot()) return *s;
  static std::unique_ptr<TUnitSession> fallback;
  if (!fallback) fallback = std::make_unique<TUnitSession>();
  return *fallback;
}

// Makes Session the current one (nullptr: none); returns the previous.
inline TUnitSession* SetCurrentSession(TUnitSession* Session) {
  TUnitSession* previous = CurrentSessionSlot();
  CurrentSessionSlot() = Session;
  return previous;
}

// Makes a session current for its lifetime and then restores the previous
// one.
class TSessionScope {
 public:
  explicit TSessionScope(TUnitSession& Session) : previous_(SetCurrentSession(&Session)) {}
  ~TSessionScope() { SetCurrentSession(previous_); }
  TSessionScope(const TSessionScope&) = delete;
  TSessionScope& operator=(const TSessionScope&) = delete;

 private:
  TUnitSession* previous_;
};

// The parts of the current session.
inline TRzWin& RzWinObj() { return CurrentSession().Rz; }
inline TTunerState& TunerState() { return CurrentSession().Tuner; }
inline TTunerImage& TunerImage() { return CurrentSession().Image; }
inline TUnitTables& UnitTables() { return CurrentSession().Tables; }
inline TUnitEvents& UnitEvents() { return CurrentSession().Events; }
