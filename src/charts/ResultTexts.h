#pragma once

#include <string>

// The texts of the result panel and the small results window, without
// widgets: reflection magnitudes in their five units, powers in their five
// units (a ratio unit that cannot be computed shows "Error", never a
// floating-point fault), temperatures.

// Units of a power: 0 watts (automatic prefix), 1 dBm, 2 dBW, 3 dB relative
// to the incident power, 4 per cent of the incident power.
using TPunit = int;
// Units of a reflection magnitude: 0 magnitude, 1 dB, 2 VSWR, 3 per cent,
// 4 milli-units.
using TRunit = int;

// "Mag", "dB", "SWR", "%", "mU".
const char* RunitText(TRunit U);
// "W", "dBm", "dBW", "dB", "%": the unit label of a power without a value.
const char* PunitText(TPunit U);

// The text of a reflection magnitude X in unit U.
std::string ConvertToStr(TRunit U, double X);

struct TPowerText {
  std::string Value, Unit;
  bool operator==(const TPowerText&) const = default;
};
// Power P (W) in unit U; the ratio units relative to the incident power Pi.
TPowerText PowerText(double P, TPunit U, double Pi);

// The dB text of a power ratio R: "+oo" for |R| >= 1e16, "-oo" for
// |R| <= 1e-16, "Error" for a negative or non-finite R, else "%7.2f" of
// 10 log10 R.
std::string RatioDbText(double R);
