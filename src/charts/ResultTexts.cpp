/*
 * Turns reflection magnitudes and powers into display texts by unit number. An unknown unit falls
 * back to unit 0, for the values as well as for the unit names.
 */
#include "charts/ResultTexts.h"

#include <cmath>

#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

const char* RunitText(TRunit U) {
  static const char* const t[] = {"Mag", "dB", "SWR", "%", "mU"};
  return U >= 0 && U <= 4 ? t[U] : t[0];
}

const char* PunitText(TPunit U) {
  static const char* const t[] = {"W", "dBm", "dBW", "dB", "%"};
  return U >= 0 && U <= 4 ? t[U] : t[0];
}

std::string ConvertToStr(TRunit U, double X) {
  switch (U) {
    case 1:
      return DbToStrOo(MagToDb(X));
    case 2:
      return RealToStr72(MagToVswr(X));
    case 3:
      return Fmt("%7.2f", {X * 100});
    case 4:
      return Fmt("%7.1f", {X * 1000});
    default:
      return Fmt("%7.3f", {X});
  }
}

std::string RatioDbText(double R) {
  if (std::isnan(R)) return "Error";
  const double a = std::fabs(R);
  // The size tests come before the sign test and the logarithm: zero gives "-oo" without reaching
  // log10, and so does a tiny negative ratio.
  if (a >= 1e16) return R > 0 ? "+oo" : "Error";
  if (a <= 1e-16) return "-oo";
  if (R < 0) return "Error";
  return Fmt("%7.2f", {10.0 * std::log10(R)});
}

TPowerText PowerText(double P, TPunit U, double Pi) {
  switch (U) {
    case 1:
      // Watts become milliwatts before the logarithm: 0.5 W is 500 mW, which gives 26.99 dBm.
      return {RatioDbText(P * 1000), "dBm"};
    case 2:
      return {RatioDbText(P), "dBW"};
    case 3:
      if (Pi == 0 || !std::isfinite(Pi)) return {"Error", "dB"};
      return {RatioDbText(P / Pi), "dB"};
    case 4: {
      if (Pi == 0 || !std::isfinite(Pi) || !std::isfinite(P)) return {"Error", "%"};
      return {Fmt("%7.1f", {P / Pi * 100}), "%"};
    }
    default:
      break;
  }
  if (!std::isfinite(P)) return {"Error", "  "};
  // The absolute value picks the prefix while v keeps the sign: 0.25 W gives v = 250 with "mW",
  // and -0.25 W gives v = -250.
  const double a = std::fabs(P);
  double v;
  const char* unit;
  if (a >= 1e9) return {"oo", "  "};
  if (a >= 1000) {
    v = P / 1000;
    unit = "kW";
  } else if (a >= 1) {
    v = P;
    unit = "W";
  } else if (a >= 0.001) {
    v = P * 1000;
    unit = "mW";
  } else if (a >= 0.000001) {
    v = P * 1000000;
    unit = "uW";
  } else if (a >= 1e-9) {
    v = P * 1e9;
    unit = "nW";
  } else {
    return {"0", "nW"};
  }
  return {FloatToStrG(RoundSignificant(4, 1e-5 * v, v)), unit};
}
