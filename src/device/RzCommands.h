#pragma once

#include <cstdint>

struct TMeaStp;

// The device commands that the device object's setup sends after it has
// been read. The command catalogue implements them and registers itself at
// start-up; until then no command goes anywhere.
//
// Every routine returns 0 on success, 138 when the unit's identity error
// refused it, and otherwise a failure value. A time-out of -1 stands for the
// time-out computed from the waveform setup.
class IRzCommands {
 public:
  virtual ~IRzCommands() = default;

  // Start/stop of the unit's sampling: mode 0 stop, 1 start, 2 restore the
  // remembered state (replaced by it), 3 code 12.
  virtual int StartStopUnit(int& mode, int timeoutMs, bool store) = 0;
  // Waveform and sampling setup ("SIG ...") from the device object.
  virtual int SendSamplingSetup(bool wait, int timeoutMs) = 0;
  // Frequency parameter: code 6 the span FdeltaMHz, 7 the substitute
  // frequency FsubstKHz, 75 the CW sampling rate FsamplCw.
  virtual int SendFrequencyParam(int code, int32_t value, bool wait) = 0;
  // Counter time (us) and counter on/off.
  virtual int SendCounterSetup(int32_t tcountUs, bool on, bool wait) = 0;
  // Averaging counts.
  virtual int SendAveraging(uint16_t vrpt, uint16_t trpt, bool wait) = 0;
  // Transmission timing of the kind 0..4 (4: all fields).
  virtual int SendTxTiming(int kind, const TMeaStp& timing, bool wait) = 0;

  // Tuner commands (the simulation build only).
  virtual int SendMotRefreshMs(int periodMs) = 0;
  virtual int SendAutotuneParams(int target, int toler, int skip, bool waitRF, int smooth,
                                 int delay) = 0;
  // Autotune mode 0 (off) or 1 (on).
  virtual int SendAutotuneMode(int mode) = 0;
  // The tuner's "send tune positions" switch.
  virtual int SendAutotuneOnOff(bool on) = 0;
  // Hysteresis between the stub pairs, degrees.
  virtual int SendTsoCommand(int value) = 0;
};

// The command layer in use, or nullptr while none is registered.
IRzCommands* RzCommands();
// Registers the command layer (not owned); returns the previous one.
IRzCommands* SetRzCommands(IRzCommands* commands);
