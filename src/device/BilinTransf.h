#pragma once

#include <string>

#include "shared/Types.h"

// Bilinear (de-embedding) transform of measured reflections through a
// two-port given by its S-parameters. This holds its state flags and the
// path of its S-parameter file; loading and the transform itself live with
// the decoding.
class TBilinTransf {
 public:
  TBilinTransf() = default;

  // Switches the transform off and forgets the loaded state.
  void Clear() { FEnabled = FActive = FSLoaded = false; }
  bool GetEnabled() const { return FEnabled; }
  // Active only when a transform is loaded and switched on.
  bool GetActive() const { return FEnabled && FActive; }
  void SetActive(bool v) { FActive = FEnabled ? v : false; }

  // The reflection Rho seen at the two-port's input when Rho is at its load,
  // at frequency f (Hz). Without loaded coefficients the reflection passes
  // unchanged.
  complex TransformLoadToInput(complex Rho, double /*f*/) const { return Rho; }

  std::string Path = "Spar.txt";  // S-parameter file

 private:
  bool FEnabled = false;
  bool FActive = false;
  bool FSLoaded = false;
};
