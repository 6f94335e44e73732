#pragma once

// Complex arithmetic and two-port S-matrix maths. Values are rectangular
// unless a format argument (TCfmt) says otherwise:
//   0 rectangular (re, im), 1 polar radians (magnitude in re, angle in im),
//   2 polar degrees.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "shared/Types.h"

using TCfmt = uint8_t;
inline constexpr TCfmt cfRect = 0;
inline constexpr TCfmt cfPolarRad = 1;
inline constexpr TCfmt cfPolarDeg = 2;

// Two-port S-matrix: S11, S12, S21, S22.
using TSmatrix = std::array<complex, 4>;
// Three complex terms (P, Q, R) of the bilinear map (P*G + Q) / (R*G + 1).
using TComplexBlock = std::array<complex, 3>;

inline constexpr complex ComplexZero{0.0, 0.0};

// ---- Basic operations -------------------------------------------------------------------

complex MakeComplex(double Re, double Im);
complex ComplexAdd(const complex& A, const complex& B);
complex ComplexSub(const complex& A, const complex& B);
complex ComplexMul(const complex& A, const complex& B);
// A / B; |B|^2 below 1e-40 is replaced by 1e-40 (finite result).
complex ComplexDiv(const complex& A, const complex& B);
// 1 / A; 1e20 - j1e20 when |A|^2 < 1e-40.
complex ComplexInv(const complex& A);
double ComplexAbs(const complex& Z);     // hypotenuse
double ComplexSqrAbs(const complex& Z);  // re^2 + im^2
double ComplexArg(const complex& Z);     // atan2(im, re), radians
double ComplexArgDeg(const complex& Z);  // degrees
// Magnitude and angle in radians / degrees.
complex ComplexToPolar(const complex& Z);
complex ComplexToPolarDeg(const complex& Z);
// Polar (radians / degrees) to rectangular.
complex PolarToComplex(const complex& P);
complex PolarDegToComplex(const complex& P);
// In place to rectangular from format Fmt (1, 2; other formats unchanged).
void ComplexFromFormat(complex& Z, TCfmt Fmt);
// In place from rectangular to format Fmt (1, 2; other formats unchanged).
void ComplexToFormat(complex& Z, TCfmt Fmt);
// Z * (cos Angle + j sin Angle); radians / degrees.
void ComplexRotate(complex& Z, double Angle);
void ComplexRotateDeg(complex& Z, double Angle);
// |Z| limited to |MaxMag| (itself at most 0.99995), angle kept.
void LimitMagnitude(complex& Z, double MaxMag);
// (Z - X) / (Z + X) with Z taken from InFmt and X real; result in OutFmt.
complex ComplexInFormatOp(const complex& Z, TCfmt InFmt, double X, TCfmt OutFmt);
// Mean (in OutFmt) and spread sqrt(sdev(re)^2 + sdev(im)^2) (sample standard
// deviations; 0 for a single value) of Values given in InFmt. Result 0; an
// empty array gives Mean 0, Spread 0 and result 1.
int32_t ComplexMeanStdDev(const TArrC& Values, complex& Mean, double& Spread, TCfmt OutFmt,
                          TCfmt InFmt);

// ---- Two-port routines ------------------------------------------------------------------

// S11 + S12*S21*G / (1 - S22*G).
complex ReflectionThroughTwoPort(const complex& G, TCfmt InFmt, const TSmatrix& S,
                                 TCfmt OutFmt);
// S22 + S12*S21*G / (1 - S11*G) (seen from the other port).
complex ReflectionThroughTwoPortB(const complex& G, TCfmt InFmt, const TSmatrix& S,
                                  TCfmt OutFmt);
// (S11 - Gm) / (S11*S22 - S21^2 - S22*Gm) (reciprocal two-port).
complex ReflectionDeembed(const complex& Gm, TCfmt InFmt, const TSmatrix& S, TCfmt OutFmt);
// A followed by B (result taken as reciprocal: R12 = R21).
TSmatrix CascadeTwoPorts(const TSmatrix& A, const TSmatrix& B);
// Lossless line of electrical length Angle (radians).
TSmatrix RotationMatrix(double Angle);
// S converted in place from Fmt to rectangular; Out := (S12*S21 - S11*S22,
// S11, -S22).
void SMatrixToFormat(TSmatrix& S, TCfmt Fmt, TComplexBlock& Out);
// (P*G + Q) / (R*G + 1).
complex ReflectionThroughBlock(const complex& G, TCfmt InFmt, const TComplexBlock& Block,
                               TCfmt OutFmt);
// (Gm - Q) / (P - R*Gm).
complex ReflectionDeembedBlock(const complex& Gm, TCfmt InFmt, const TComplexBlock& Block,
                               TCfmt OutFmt);

// ---- Tables of complex data -------------------------------------------------------------

// Tab-separated table: header "f_MHz\tS11.re\tS11.im..." and one row per
// frequency. Values holds four tables (S11, S12, S21, S22), each indexed by
// frequency; missing values are written as 0.
std::string ComplexTableText(const TArrD& Freqs, const TArr2C& Values, TCfmt InFmt,
                             TCfmt OutFmt);
// The same layout for any columns: Names[k] heads the two columns of table k
// ("a" gives "\ta.re\ta.im").
std::string ComplexTableText(const TArrD& Freqs, const TArr2C& Values,
                             std::initializer_list<const char*> Names, TCfmt InFmt,
                             TCfmt OutFmt);
// Where 0 (X at or below the first frequency, or an empty table) or 2 (at or
// above the last): result Start. Else Where 1 and the upper neighbour found by
// scanning up from Start (Start limited to the table).
int32_t FindFreqIndex(const TArrD& Freqs, int32_t Start, uint8_t& Where, double X);
// Lo + (Hi - Lo)*(X - FLo)/(FHi - FLo); equal frequencies give the mean.
complex InterpolateComplexLinear(const complex& Lo, const complex& Hi, double FHi, double FLo,
                                 double X);
// Out[k] := table k at X (interpolated, or the first / last point); Index is
// the search start and receives FindFreqIndex's result. Tables without points
// give 0.
void ComplexAtFreq(const TArrD& Freqs, const TArr2C& Tables, int32_t& Index, TArrC& Out,
                   double X);
