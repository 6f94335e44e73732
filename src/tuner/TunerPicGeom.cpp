/*
 * Converts motor steps to label texts and drawn heights for the tuner picture, and works out jog
 * moves, step sizes and motor errors. Nothing is remembered between calls except in a TStubScale,
 * which needs Make before its Height and StepsOf can scale. Both of these and JogTarget clamp to
 * the travel, so a raw position cannot lead outside it.
 */
#include "tuner/TunerPicGeom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


const char* IndicCaption(TIndic Ind) {
  switch (Ind) {
    case TIndic::Mm: return "mm";
    case TIndic::Inch: return "inch";
    case TIndic::Steps: break;
  }
  return "Steps";
}

TIndic NextIndic(TIndic Ind) {
  return static_cast<TIndic>((static_cast<int>(Ind) + 1) % 3);
}

std::string ShowIndic(int32_t Steps, TIndic Ind, double MmPerStep) {
  char buf[64];
  switch (Ind) {
    case TIndic::Mm: std::snprintf(buf, sizeof buf, "%0.2f", Steps * MmPerStep); break;
    case TIndic::Inch: std::snprintf(buf, sizeof buf, "%0.3f", Steps * MmPerStep / 25.4); break;
    case TIndic::Steps: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(Steps)); break;
  }
  return buf;
}

// A guide height of 104 with 1000 steps gives Kgra = 100 x 0.8 / 1000 = 0.08 pixels per step.
TStubScale TStubScale::Make(int GuideHeight, int MaxSteps) {
  TStubScale s;
  s.Qgra = 4;
  s.MaxSteps = std::max(0, MaxSteps);
  // A memory image can say 0 steps of travel: no scale then (no division).
  if (s.MaxSteps > 0 && GuideHeight > 4) s.Kgra = (GuideHeight - 4) * 0.8 / s.MaxSteps;
  return s;
}

int TStubScale::Height(int32_t Steps) const {
  if (!Valid()) return Qgra;
  const int32_t s = std::clamp<int32_t>(Steps, 0, MaxSteps);
  // Truncation makes the way back inexact: at 0.08, 505 steps give trunc(40.4) + 4 = 44, which
  // StepsOf turns into 500.
  return static_cast<int>(std::trunc(s * Kgra)) + Qgra;
}

int32_t TStubScale::StepsOf(int HeightPx) const {
  if (!Valid()) return 0;
  const double s = std::round((HeightPx - Qgra) / Kgra);
  return static_cast<int32_t>(std::clamp<double>(s, 0, MaxSteps));
}

int32_t JogTarget(int32_t Pos, int32_t Step, TJogDir Dir, int32_t MaxSteps) {
  // A step below 1 counts as 1, or the division would fail. With step 10, position 25 goes Down to
  // 30 and Up to 20.
  const int32_t c = std::max<int32_t>(1, Step);
  const int32_t a = std::max<int32_t>(0, Pos);
  int32_t next = 0;
  if (Dir == TJogDir::Down)
    next = c * (a / c + 1);
  else
    next = (a % c != 0) ? c * (a / c) : c * (a / c - 1);
  return std::clamp<int32_t>(next, 0, std::max<int32_t>(0, MaxSteps));
}

bool JogAllowed(int32_t Pos, TJogDir Dir, int32_t MaxSteps) {
  return Dir == TJogDir::Down ? Pos < MaxSteps : Pos >= 1;
}

int JogStepIndex(bool Ctrl, bool Shift, bool RightButton) {
  if (Ctrl) return 0;
  if (Shift || RightButton) return 2;
  return 1;
}

TMotorState MotorStateOf(uint8_t StatusByte) {
  TMotorState st;
  // The read failure hides the stub bits: 0x0D sets only ReadFail, while 0x05 marks stubs 0 and 2.
  if (StatusByte & 0x08) {
    st.ReadFail = true;
    st.Text = "Read Stub Position Fail";
  } else if (StatusByte & 0x07) {
    for (int n = 0; n < 3; ++n) st.Error[n] = (StatusByte >> n) & 1;
    st.Text = "Motors Error";
  }
  return st;
}

std::array<int32_t, 3> LimitStepSizes(int32_t Small, int32_t Medium, int32_t Large,
                                      int32_t MaxSteps) {
  const int32_t hi = std::max<int32_t>(1, MaxSteps);
  return {std::clamp<int32_t>(Small, 1, hi), std::clamp<int32_t>(Medium, 1, hi),
          std::clamp<int32_t>(Large, 1, hi)};
}
