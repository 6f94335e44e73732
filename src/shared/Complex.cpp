/*
 * Arithmetic on complex numbers, reflection and cascade formulas for two-ports, and lookup in
 * tables over frequency. Routines that take a format convert their input to rectangular first,
 * calculate there, and convert only the result on the way out. The two-port formulas are built
 * from the basic operations, so they share the floor that division puts under its denominator.
 * Table lookup finds the neighbouring frequencies first and then interpolates each table between
 * them.
 */
#include "shared/Complex.h"

#include <cmath>
#include <numbers>

#include "shared/Format.h"

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
}  // namespace

// ---- Basic operations -------------------------------------------------------------------

complex MakeComplex(double Re, double Im) { return complex{Re, Im}; }

complex ComplexAdd(const complex& A, const complex& B) { return {A.re + B.re, A.im + B.im}; }

complex ComplexSub(const complex& A, const complex& B) { return {A.re - B.re, A.im - B.im}; }

complex ComplexMul(const complex& A, const complex& B) {
  return {A.re * B.re - A.im * B.im, A.re * B.im + A.im * B.re};
}

complex ComplexDiv(const complex& A, const complex& B) {
  double d = B.re * B.re + B.im * B.im;
  // Keeps the quotient finite for a zero or tiny divisor: 1 / 0 comes out as 1e40 + j0, not as
  // infinity. The two-port routines rely on this when their denominator vanishes.
  if (d < 1e-40) d = 1e-40;
  return {(A.re * B.re + A.im * B.im) / d, (A.im * B.re - A.re * B.im) / d};
}

complex ComplexInv(const complex& A) {
  const double d = A.re * A.re + A.im * A.im;
  if (d < 1e-40) return {1e20, -1e20};
  return {A.re / d, -A.im / d};
}

double ComplexAbs(const complex& Z) { return std::hypot(Z.re, Z.im); }

double ComplexSqrAbs(const complex& Z) { return Z.re * Z.re + Z.im * Z.im; }

double ComplexArg(const complex& Z) { return std::atan2(Z.im, Z.re); }

double ComplexArgDeg(const complex& Z) { return ComplexArg(Z) * kRadToDeg; }

complex ComplexToPolar(const complex& Z) { return {ComplexAbs(Z), ComplexArg(Z)}; }

complex ComplexToPolarDeg(const complex& Z) { return {ComplexAbs(Z), ComplexArgDeg(Z)}; }

complex PolarToComplex(const complex& P) {
  return {P.re * std::cos(P.im), P.re * std::sin(P.im)};
}

complex PolarDegToComplex(const complex& P) { return PolarToComplex({P.re, P.im * kDegToRad}); }

void ComplexFromFormat(complex& Z, TCfmt Fmt) {
  if (Fmt == cfPolarRad)
    Z = PolarToComplex(Z);
  else if (Fmt == cfPolarDeg)
    Z = PolarDegToComplex(Z);
}

void ComplexToFormat(complex& Z, TCfmt Fmt) {
  if (Fmt == cfPolarRad)
    Z = ComplexToPolar(Z);
  else if (Fmt == cfPolarDeg)
    Z = ComplexToPolarDeg(Z);
}

void ComplexRotate(complex& Z, double Angle) {
  Z = ComplexMul(Z, {std::cos(Angle), std::sin(Angle)});
}

void ComplexRotateDeg(complex& Z, double Angle) { ComplexRotate(Z, Angle * kDegToRad); }

void LimitMagnitude(complex& Z, double MaxMag) {
  // The sign of MaxMag is ignored, and the ceiling keeps the result strictly inside the unit
  // circle. For 3 + j4 and MaxMag 2, m is 0.99995 and k is 0.99995 / 5 = 0.19999, giving about
  // 0.59997 + j0.79996.
  double m = std::fabs(MaxMag);
  if (m >= 0.99995) m = 0.99995;
  const double a = ComplexAbs(Z);
  // Strictly greater, so a is above zero whenever it divides, even with MaxMag 0.
  if (a > m) {
    const double k = m / a;
    Z = {Z.re * k, Z.im * k};
  }
}

complex ComplexInFormatOp(const complex& Z, TCfmt InFmt, double X, TCfmt OutFmt) {
  complex z = Z;
  ComplexFromFormat(z, InFmt);
  // With Z an impedance and X a reference resistance this is the reflection coefficient: Z = 100
  // and X = 50 give 50 / 150 = 0.3333.
  complex out = ComplexDiv({z.re - X, z.im}, {z.re + X, z.im});
  ComplexToFormat(out, OutFmt);
  return out;
}

int32_t ComplexMeanStdDev(const TArrC& Values, complex& Mean, double& Spread, TCfmt OutFmt,
                          TCfmt InFmt) {
  if (Values.empty()) {
    Mean = ComplexZero;
    Spread = 0.0;
    return 1;
  }
  const size_t n = Values.size();
  double sr = 0, si = 0;
  // v is a copy, because the conversion works in place and Values must stay in its own format for
  // the second pass.
  for (complex v : Values) {
    ComplexFromFormat(v, InFmt);
    sr += v.re;
    si += v.im;
  }
  // Averaging the rectangular parts avoids the jump in angle: magnitude 1 at 179 and at -179
  // degrees averages to an angle of 180, where the mean of the angles would be 0.
  const double mr = sr / n, mi = si / n;
  double qr = 0, qi = 0;
  for (complex v : Values) {
    ComplexFromFormat(v, InFmt);
    qr += (v.re - mr) * (v.re - mr);
    qi += (v.im - mi) * (v.im - mi);
  }
  // sample variances; one value has no spread
  const double vr = n > 1 ? qr / (n - 1) : 0.0;
  const double vi = n > 1 ? qi / (n - 1) : 0.0;
  // Spread is a distance in the rectangular plane and is not converted, whatever OutFmt says.
  Spread = std::sqrt(vr + vi);
  Mean = {mr, mi};
  ComplexToFormat(Mean, OutFmt);
  return 0;
}

// ---- Two-port routines ------------------------------------------------------------------

namespace {
complex Rect(const complex& Z, TCfmt Fmt) {
  complex z = Z;
  ComplexFromFormat(z, Fmt);
  return z;
}

complex Formatted(complex Z, TCfmt Fmt) {
  ComplexToFormat(Z, Fmt);
  return Z;
}

const complex kOne{1.0, 0.0};
}  // namespace

complex ReflectionThroughTwoPort(const complex& G, TCfmt InFmt, const TSmatrix& S,
                                 TCfmt OutFmt) {
  const complex g = Rect(G, InFmt);
  const complex num = ComplexMul(ComplexMul(S[1], S[2]), g);
  // The denominator accounts for the signal bouncing between the load and port 2. S itself must
  // already be rectangular; InFmt describes G alone.
  const complex den = ComplexSub(kOne, ComplexMul(S[3], g));
  return Formatted(ComplexAdd(S[0], ComplexDiv(num, den)), OutFmt);
}

complex ReflectionThroughTwoPortB(const complex& G, TCfmt InFmt, const TSmatrix& S,
                                  TCfmt OutFmt) {
  const complex g = Rect(G, InFmt);
  const complex num = ComplexMul(ComplexMul(S[1], S[2]), g);
  const complex den = ComplexSub(kOne, ComplexMul(S[0], g));
  return Formatted(ComplexAdd(S[3], ComplexDiv(num, den)), OutFmt);
}

// Solves ReflectionThroughTwoPort for G. S[2] squared stands in for S[1] * S[2], so S[1] is not
// read and the result holds only for a reciprocal two-port.
complex ReflectionDeembed(const complex& Gm, TCfmt InFmt, const TSmatrix& S, TCfmt OutFmt) {
  const complex g = Rect(Gm, InFmt);
  const complex num = ComplexSub(S[0], g);
  const complex den = ComplexSub(ComplexSub(ComplexMul(S[0], S[3]), ComplexMul(S[2], S[2])),
                                 ComplexMul(S[3], g));
  return Formatted(ComplexDiv(num, den), OutFmt);
}

TSmatrix CascadeTwoPorts(const TSmatrix& A, const TSmatrix& B) {
  // Shared by all the terms: it covers the repeated reflections between port 2 of A and port 1 of
  // B.
  const complex d = ComplexSub(kOne, ComplexMul(A[3], B[0]));
  TSmatrix r;
  r[0] = ComplexAdd(A[0], ComplexDiv(ComplexMul(ComplexMul(A[1], A[2]), B[0]), d));
  r[3] = ComplexAdd(B[3], ComplexDiv(ComplexMul(ComplexMul(B[1], B[2]), A[3]), d));
  r[2] = ComplexDiv(ComplexMul(A[2], B[2]), d);
  r[1] = r[2];
  return r;
}

TSmatrix RotationMatrix(double Angle) {
  TSmatrix s;
  s[0] = ComplexZero;
  s[3] = ComplexZero;
  // One pass turns the phase by -Angle, so a reflection seen through the line turns by twice that.
  // With Angle pi/2 the term is -j, its square is -1, and G comes back as -G.
  s[1] = {std::cos(Angle), -std::sin(Angle)};
  s[2] = s[1];
  return s;
}

// Puts S11 + S12*S21*G / (1 - S22*G) over one denominator, so the three terms can be reused for
// many values of G. S stays rectangular afterwards; a second call on it must pass cfRect, or the
// values would be converted twice.
void SMatrixToFormat(TSmatrix& S, TCfmt Fmt, TComplexBlock& Out) {
  for (complex& z : S) ComplexFromFormat(z, Fmt);
  Out[0] = ComplexSub(ComplexMul(S[1], S[2]), ComplexMul(S[0], S[3]));
  Out[1] = S[0];
  Out[2] = {-S[3].re, -S[3].im};
}

complex ReflectionThroughBlock(const complex& G, TCfmt InFmt, const TComplexBlock& Block,
                               TCfmt OutFmt) {
  const complex g = Rect(G, InFmt);
  const complex num = ComplexAdd(ComplexMul(Block[0], g), Block[1]);
  const complex den = ComplexAdd(ComplexMul(Block[2], g), kOne);
  return Formatted(ComplexDiv(num, den), OutFmt);
}

// Inverts ReflectionThroughBlock: Gm * (R*G + 1) = P*G + Q, solved for G. The block holds the
// product S12*S21, so unlike ReflectionDeembed this does not need a reciprocal two-port.
complex ReflectionDeembedBlock(const complex& Gm, TCfmt InFmt, const TComplexBlock& Block,
                               TCfmt OutFmt) {
  const complex g = Rect(Gm, InFmt);
  const complex num = ComplexSub(g, Block[1]);
  const complex den = ComplexSub(Block[0], ComplexMul(Block[2], g));
  return Formatted(ComplexDiv(num, den), OutFmt);
}

// ---- Tables of complex data -------------------------------------------------------------

std::string ComplexTableText(const TArrD& Freqs, const TArr2C& Values,
                             std::initializer_list<const char*> Names, TCfmt InFmt,
                             TCfmt OutFmt) {
  // Column suffixes and number format are chosen together, so the heading matches the rows. Angles
  // get three decimals in radians and two in degrees.
  const char* p1 = "re";
  const char* p2 = "im";
  const char* rowFmt = "\t%.4f\t%.4f";
  if (OutFmt == cfPolarRad) {
    p1 = "mg";
    p2 = "rad";
    rowFmt = "\t%.4f\t%.3f";
  } else if (OutFmt == cfPolarDeg) {
    p1 = "mg";
    p2 = "deg";
    rowFmt = "\t%.4f\t%.2f";
  }
  std::string s = "f_MHz";
  for (const char* name : Names) s += std::string("\t") + name + "." + p1 + "\t" + name + "." + p2;
  s += "\r\n";
  for (size_t f = 0; f < Freqs.size(); ++f) {
    s += Fmt("%.2f", {Freqs[f] / 1e6});
    for (size_t e = 0; e < Names.size(); ++e) {
      complex z = ComplexZero;
      // Tables may be fewer than the names or shorter than Freqs; the zero set above then fills
      // the cell, so each row keeps its full number of columns.
      if (e < Values.size() && f < Values[e].size()) {
        z = Values[e][f];
        ComplexFromFormat(z, InFmt);
        ComplexToFormat(z, OutFmt);
      }
      s += Fmt(rowFmt, {z.re, z.im});
    }
    s += "\r\n";
  }
  return s;
}

std::string ComplexTableText(const TArrD& Freqs, const TArr2C& Values, TCfmt InFmt,
                             TCfmt OutFmt) {
  return ComplexTableText(Freqs, Values, {"S11", "S12", "S21", "S22"}, InFmt, OutFmt);
}

// Freqs must ascend, and Start must not lie above the neighbour sought, since the scan only
// climbs. With Freqs 1, 2, 3, Start 0 and X 2.5 it steps past 1 and 2 and returns 2, the index of
// the 3.
int32_t FindFreqIndex(const TArrD& Freqs, int32_t Start, uint8_t& Where, double X) {
  if (Freqs.empty() || X <= Freqs.front()) {
    Where = 0;
    return Start;
  }
  if (X >= Freqs.back()) {
    Where = 2;
    return Start;
  }
  Where = 1;
  const int32_t last = static_cast<int32_t>(Freqs.size()) - 1;
  int32_t i = Start < 0 ? 0 : (Start > last ? last : Start);
  while (i < last && X > Freqs[i]) ++i;
  return i;
}

complex InterpolateComplexLinear(const complex& Lo, const complex& Hi, double FHi, double FLo,
                                 double X) {
  const double df = FHi - FLo;
  // Avoids dividing by zero for repeated frequencies, and for a table of one point, where both
  // neighbours are the same value.
  if (df == 0.0) return {(Lo.re + Hi.re) / 2, (Lo.im + Hi.im) / 2};
  const double t = (X - FLo) / df;
  return {Lo.re + (Hi.re - Lo.re) * t, Lo.im + (Hi.im - Lo.im) * t};
}

void ComplexAtFreq(const TArrD& Freqs, const TArr2C& Tables, int32_t& Index, TArrC& Out,
                   double X) {
  uint8_t where = 0;
  const int32_t i = FindFreqIndex(Freqs, Index, where, X);
  Out.assign(Tables.size(), ComplexZero);
  for (size_t k = 0; k < Tables.size(); ++k) {
    const TArrC& t = Tables[k];
    if (t.empty()) continue;
    const size_t lastPt = t.size() - 1;
    if (where == 1) {
      // i >= 1 here: the scan starts at index 0 or above and X lies above Freqs[0]
      const size_t hi = std::min(static_cast<size_t>(i), lastPt);
      // A table of one point gives hi = lo = 0, and the interpolation then returns that point
      // unchanged.
      const size_t lo = hi > 0 ? hi - 1 : 0;
      Out[k] = InterpolateComplexLinear(t[lo], t[hi], Freqs[hi], Freqs[lo], X);
    } else if (where == 2) {
      // Freqs cannot be empty here, as an empty list gives where 0, so the subtraction does not
      // wrap.
      Out[k] = t[std::min(lastPt, Freqs.size() - 1)];
    } else {
      Out[k] = t[0];
    }
  }
  // Kept for the next call, so a sweep over rising X carries on from here instead of scanning from
  // the start.
  Index = i;
}
