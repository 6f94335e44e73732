#pragma once

#include <string>

// Reference-plane extension: a line length in mm by which the measured
// reflection's phase is turned (applied in the decoding of measurements).
class TPlaneExt {
 public:
  TPlaneExt() { Init(); }

  // All zero, extension off.
  void Init();
  // Extension := x mm; on when x is not 0; the phase factor x * pi / 250
  // (0 when x = 0); the message text is the length as text.
  void SetExtension(double x);
  double GetExtension() const { return Extension; }
  double Factor() const { return ExtFactor; }
  const std::string& Msg() const { return MsgStr; }
  bool On() const { return Bexten; }

 private:
  double Extension = 0;  // mm
  double ExtFactor = 0;
  std::string MsgStr;
  bool Bexten = false;
};
