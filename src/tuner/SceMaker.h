#pragma once

// The scenario maker's arithmetic: trajectories of reflection coefficients
// on the reflection plane, and the scenario page made from them with the
// stub positions that present each coefficient.

#include <array>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "tuner/ScenarioFile.h"

struct TTrajectory {
  bool Circular = false;   // "Circ" (else "Rect")
  double StartMu = 0;      // magnitudes in thousandths
  double StopMu = 800;
  double StepMu = 100;
  double StartDeg = -45;
  double StopDeg = 45;
  double RotDeg = 0;
  bool Clockwise = false;
  bool Segment = false;
  bool Shuttle = false;
  bool AddMatch = true;
};

// The coefficients of a trajectory, the match point last when asked.
std::vector<std::complex<double>> MakeTrajectory(const TTrajectory& T);

// Stub insertions in mm of stubs 1, 2, 3 that present a coefficient.
using TSceTuner = std::function<std::array<double, 3>(std::complex<double> Rho)>;

// One page: a row per coefficient with the positions in the order of the
// stubs (1, 2, 3), the dwell, and the extra columns magnitude, angle,
// frequency (MHz), real and imaginary part. With SkipMatches every
// coefficient below 0.001 but the last is left out.
TScePage MakeScePage(const std::string& Name, const std::vector<std::complex<double>>& Rhos,
                     const TSceTuner& Tune, int32_t DwellMs, double FreqMHz, bool SkipMatches);
