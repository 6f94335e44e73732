#pragma once

// Helpers of the tuner tests: the global tuner image, tuner state and device
// object back to their start-up values, a recording command layer, and the
// lines and fields of the text files the windows write.

#include <sstream>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"

// Start-up values of the globals the tuner windows work on (simulation build).
inline void ResetTunerGlobals() {
  SetBuildKind(BuildKind::Simulation);
  TunerImage().LoadDefaults();
  TunerState().Reset();
  RzWinObj().LoadDefaults();
  RzWinObj().IdFail = false;
}

// Records the tuner commands; answers with the queued results (0 when none).
class FakeRzCommands : public TUnitLink {
 public:
  FakeRzCommands() : TUnitLink(CurrentSession()) {}
  struct Atp {
    int target, toler, skip;
    bool waitRF;
    int smooth, delay;
  };
  std::vector<Atp> atp;
  std::vector<int> tso;
  std::vector<int> results;  // taken in order by the tuner commands

  int StartStopUnit(int&, int, bool) override { return 0; }
  TCmdResult SendSamplingSetup(bool, int) override { return TCmdResult::Ok; }
  TCmdResult SendFrequencyParam(int, int32_t, bool) override { return TCmdResult::Ok; }
  TCmdResult SendCounterSetup(int32_t, bool, bool) override { return TCmdResult::Ok; }
  TCmdResult SendAveraging(uint16_t, uint16_t, bool) override { return TCmdResult::Ok; }
  TCmdResult SendTxTiming(int, const TMeaStp&, bool) override { return TCmdResult::Ok; }
  TCmdResult SendMotRefreshMs(int) override { return TCmdResult::Ok; }
  TCmdResult SendAutotuneParams(int target, int toler, int skip, bool waitRF, int smooth,
                         int delay) override {
    atp.push_back({target, toler, skip, waitRF, smooth, delay});
    return static_cast<TCmdResult>(Next());
  }
  TCmdResult SendAutotuneMode(int) override { return TCmdResult::Ok; }
  TCmdResult SendAutotuneOnOff(bool) override { return TCmdResult::Ok; }
  TCmdResult SendTsoCommand(int value) override {
    tso.push_back(value);
    return static_cast<TCmdResult>(Next());
  }

 private:
  int Next() {
    if (results.empty()) return 0;
    const int r = results.front();
    results.erase(results.begin());
    return r;
  }
};

// Installs a command layer for its lifetime.
class ScopedRzCommands {
 public:
  explicit ScopedRzCommands(TUnitLink* c) : previous_(RzWinObj().SetCommands(c)) {}
  ~ScopedRzCommands() { RzWinObj().SetCommands(previous_); }
  ScopedRzCommands(const ScopedRzCommands&) = delete;
  ScopedRzCommands& operator=(const ScopedRzCommands&) = delete;

 private:
  TUnitLink* previous_;
};

// The fields of s between the separators c (an empty last one after a
// trailing separator).
inline std::vector<std::string> SplitText(const std::string& s, char c) {
  std::vector<std::string> out;
  std::string f;
  std::istringstream in(s);
  while (std::getline(in, f, c)) out.push_back(f);
  if (!s.empty() && s.back() == c) out.push_back("");
  return out;
}

// The lines of a CR LF (or LF) text.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> out;
  for (std::string l : SplitText(text, '\n')) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}
