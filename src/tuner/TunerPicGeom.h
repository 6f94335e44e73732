#pragma once

// The arithmetic of the tuner picture: stub heights from motor steps and
// back, the texts of the position labels, the jog steps and the motor state
// shown. No window: the picture and its tests share it.

#include <array>
#include <cstdint>
#include <string>

// Units of the position labels.
enum class TIndic : int { Mm = 0, Inch = 1, Steps = 2 };

// The caption of a unit ("mm", "inch", "Steps").
const char* IndicCaption(TIndic Ind);
// The next unit: mm -> inch -> Steps -> mm.
TIndic NextIndic(TIndic Ind);
// The label text of a position of Steps steps at MmPerStep mm per step.
std::string ShowIndic(int32_t Steps, TIndic Ind, double MmPerStep);

// Pixels per step and the height at 0 steps of a drawn stub.
struct TStubScale {
  double Kgra = 0;  // 0: no usable travel, no stub drawn to scale
  int Qgra = 4;
  int MaxSteps = 0;

  // Kgra := (GuideHeight - 4) x 0.8 / MaxSteps; 0 when MaxSteps is 0.
  static TStubScale Make(int GuideHeight, int MaxSteps);
  bool Valid() const { return Kgra > 0 && MaxSteps > 0; }
  // The drawn height of a stub at Steps (Qgra when not valid).
  int Height(int32_t Steps) const;
  // The steps of a drawn height, limited to 0..MaxSteps (0 when not valid).
  int32_t StepsOf(int HeightPx) const;
};

// Direction of a jog: Down increases the insertion, Up decreases it.
enum class TJogDir { Down, Up };

// The target of one jog step of size Step from position Pos: the next
// multiple of Step above (Down) or below (Up), limited to 0..MaxSteps.
int32_t JogTarget(int32_t Pos, int32_t Step, TJogDir Dir, int32_t MaxSteps);
// A jog press beyond the travel does nothing.
bool JogAllowed(int32_t Pos, TJogDir Dir, int32_t MaxSteps);
// The step index of a jog press: 0 with Ctrl, 2 with Shift or the right
// button, else 1.
int JogStepIndex(bool Ctrl, bool Shift, bool RightButton);

// What the picture shows of the motor status byte.
struct TMotorState {
  bool ReadFail = false;            // "Read Stub Position Fail", stubs hatched
  std::array<bool, 3> Error{};      // stub n painted red
  std::string Text;                 // the error label; empty: hidden
};
TMotorState MotorStateOf(uint8_t StatusByte);

// The step sizes kept: each limited to 1..MaxSteps (1 when MaxSteps is 0).
std::array<int32_t, 3> LimitStepSizes(int32_t Small, int32_t Medium, int32_t Large,
                                      int32_t MaxSteps);
