#pragma once

#include <string>

#include "device/SParamFile.h"
#include "shared/Complex.h"
#include "shared/Types.h"

// Coefficients of the bilinear map of a two-port, one set per table frequency
// (Hz, ascending): a = S12 S21 - S11 S22, b = S11, c = -S22.
struct TBilinStruct {
  TArrD ff;
  TArrC aa, bb, cc;
};

// Bilinear (de-embedding) transform of measured reflections through a
// two-port given by its S-parameters, read from a text file. A reflection G
// at the load is seen at the input as (a G + b) / (1 + c G); the
// coefficients are interpolated linearly between table frequencies and held
// at the first or last entry outside the table.
class TBilinTransf {
 public:
  TBilinTransf() = default;

  // Switches the transform off and forgets the loaded state.
  void Clear() { FEnabled = FActive = FSLoaded = false; }
  bool GetEnabled() const { return FEnabled; }
  // Active only when a transform is loaded and switched on.
  bool GetActive() const { return FEnabled && FActive; }
  void SetActive(bool v) { FActive = FEnabled ? v : false; }
  // The last file read was accepted.
  bool GetSLoaded() const { return FSLoaded; }
  const TBilinStruct& Bis() const { return FBis; }

  // Asks for an S-parameter file and turns it into coefficients; a refused or
  // cancelled file leaves the transform off. Path is the file offered (and
  // receives the one chosen); the dialog opens in its folder, else in UserDir.
  void LoadAndConvert(std::string& Path, const std::string& UserDir);
  // The file dialog, the reading and its boxes (errors, or the file's info
  // text when it loaded). True when the file was accepted.
  bool LoadSParams(std::string& Path, const std::string& UserDir, TArrD& ff, TArrS& SS);
  // Coefficients of every table row when the last file was accepted; then
  // enabled and active exactly when it was.
  void SToBilinAll(const TArrD& fre, const TArrS& SS);

  // The reflection seen at the input when Rho is at the load, at frequency
  // f (Hz), and the way back. Without coefficients the reflection passes
  // unchanged.
  complex TransformLoadToInput(complex Rho, double f) const;
  complex TransformInputToLoad(complex Rho, double f) const;

  // The coefficient table as text: "f_MHz\ta.re\ta.im\tb.re..." and a row per
  // frequency, values taken as fmt_in and written as fmt_out.
  std::string BiStructToStr(TCfmt fmt_in, TCfmt fmt_out) const;

  std::string Path = "Spar.txt";  // S-parameter file

 private:
  // a, b, c at frequency f.
  TComplexBlock CoefAt(double f) const;

  TBilinStruct FBis;
  bool FEnabled = false;
  bool FActive = false;
  bool FSLoaded = false;
};
