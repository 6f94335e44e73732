#pragma once

// Basic value types shared by every part of the programs.

#include <array>
#include <cstdint>
#include <vector>

// A complex number (rectangular or, depending on the storage format of the
// caller, magnitude in re and angle in im).
struct complex {
  double re = 0.0;
  double im = 0.0;
};

// Dynamic arrays of doubles, integers, complex values and arrays of complex
// values.
using TArrD = std::vector<double>;
using TArrI = std::vector<int32_t>;
using TArrC = std::vector<complex>;
using TArr2C = std::vector<TArrC>;

// Per-motor arrays: one element per tuner motor.
using TMotPos = std::array<int16_t, 3>;
using TMotBool = std::array<bool, 3>;
using TMotD = std::array<double, 3>;
