#pragma once

// Helpers of the tuner tests: the global tuner image, tuner state and device
// object back to their start-up values, and a recording command layer.

#include <string>
#include <vector>

#include "device/RzCommands.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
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
class FakeRzCommands : public IRzCommands {
 public:
  struct Atp {
    int target, toler, skip;
    bool waitRF;
    int smooth, delay;
  };
  std::vector<Atp> atp;
  std::vector<int> tso;
  std::vector<int> results;  // taken in order by the tuner commands

  int StartStopUnit(int&, int, bool) override { return 0; }
  int SendSamplingSetup(bool, int) override { return 0; }
  int SendFrequencyParam(int, int32_t, bool) override { return 0; }
  int SendCounterSetup(int32_t, bool, bool) override { return 0; }
  int SendAveraging(uint16_t, uint16_t, bool) override { return 0; }
  int SendTxTiming(int, const TMeaStp&, bool) override { return 0; }
  int SendMotRefreshMs(int) override { return 0; }
  int SendAutotuneParams(int target, int toler, int skip, bool waitRF, int smooth,
                         int delay) override {
    atp.push_back({target, toler, skip, waitRF, smooth, delay});
    return Next();
  }
  int SendAutotuneMode(int) override { return 0; }
  int SendAutotuneOnOff(bool) override { return 0; }
  int SendTsoCommand(int value) override {
    tso.push_back(value);
    return Next();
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
  explicit ScopedRzCommands(IRzCommands* c) : previous_(SetRzCommands(c)) {}
  ~ScopedRzCommands() { SetRzCommands(previous_); }
  ScopedRzCommands(const ScopedRzCommands&) = delete;
  ScopedRzCommands& operator=(const ScopedRzCommands&) = delete;

 private:
  IRzCommands* previous_;
};
