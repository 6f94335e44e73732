/*
 * Checks the complex-number routines with values that can be worked out by hand, from plain
 * arithmetic up to two-port networks and tables over frequency. A complex is only a pair of
 * numbers: whether it means real and imaginary part or magnitude and angle is decided by the
 * format passed beside it, so many tests feed the same quantity in different formats. Inverse
 * operations are run one after the other and must return the starting value. The table tests also
 * pin what happens at the ends of a table, with an index out of range and with empty input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shared/Complex.h"

namespace {

const double pi = std::numbers::pi;

// Compares the two parts separately with an absolute tolerance. Polar results are therefore not
// compared modulo a full turn: 180 and -180 degrees count as different.
void ExpectNear(const complex& got, const complex& want, double tol = 1e-12) {
  EXPECT_NEAR(got.re, want.re, tol);
  EXPECT_NEAR(got.im, want.im, tol);
}

TEST(ComplexBasic, Arithmetic) {
  const complex a{1, 2}, b{3, 4};
  ExpectNear(ComplexAdd(a, b), {4, 6});
  ExpectNear(ComplexSub(a, b), {-2, -2});
  ExpectNear(ComplexMul(a, b), {-5, 10});
  // Undoes the product above: (1 + 2j)(3 + 4j) = (3 - 8) + (4 + 6)j = -5 + 10j.
  ExpectNear(ComplexDiv({-5, 10}, b), a);
  ExpectNear(ComplexInv({0, 2}), {0, -0.5});
  ExpectNear(MakeComplex(7, -8), {7, -8});
  EXPECT_DOUBLE_EQ(ComplexAbs(b), 5);
  EXPECT_DOUBLE_EQ(ComplexSqrAbs(b), 25);
  EXPECT_DOUBLE_EQ(ComplexArg({0, 1}), pi / 2);
  EXPECT_DOUBLE_EQ(ComplexArgDeg({-1, 0}), 180);
}

// Small divisors must give large numbers, not infinities. With the floor, 1 / 1e-25 is worked out
// as 1e-25 / 1e-40 = 1e15 instead of 1e25, hence the wide tolerance of 1 in that case.
TEST(ComplexBasic, DivisionByZeroStaysFinite) {
  const complex q = ComplexDiv({1, 1}, {0, 0});
  EXPECT_TRUE(std::isfinite(q.re) && std::isfinite(q.im));
  // a tiny divisor is floored at 1e-40 for its squared magnitude
  ExpectNear(ComplexDiv({1, 0}, {1e-25, 0}), {1e15, 0}, 1);
  // Zero and 1e-21 share one fixed result. Neighbouring doubles near 1e20 are thousands apart, so
  // the default tolerance demands exactly this value.
  ExpectNear(ComplexInv({0, 0}), {1e20, -1e20});
  ExpectNear(ComplexInv({1e-21, 0}), {1e20, -1e20});
}

TEST(ComplexBasic, FormatsAndPolar) {
  // In the polar formats re holds the magnitude and im the angle, and the conversion overwrites
  // the variable in place.
  complex z{1, 90};
  ComplexFromFormat(z, cfPolarDeg);
  ExpectNear(z, {0, 1});
  z = {2, pi};
  ComplexFromFormat(z, cfPolarRad);
  ExpectNear(z, {-2, 0});
  z = {3, 4};
  ComplexFromFormat(z, cfRect);
  ExpectNear(z, {3, 4});
  ComplexFromFormat(z, 7);  // unknown formats leave the value alone
  ExpectNear(z, {3, 4});

  z = {0, -2};
  ComplexToFormat(z, cfPolarDeg);
  ExpectNear(z, {2, -90});
  // The negative real axis comes out as +pi, not -pi.
  z = {-1, 0};
  ComplexToFormat(z, cfPolarRad);
  ExpectNear(z, {1, pi});
  z = {3, 4};
  ComplexToFormat(z, 9);
  ExpectNear(z, {3, 4});

  ExpectNear(ComplexToPolar({0, 3}), {3, pi / 2});
  ExpectNear(ComplexToPolarDeg({1, 1}), {std::sqrt(2.0), 45});
  ExpectNear(PolarToComplex({2, -pi / 2}), {0, -2});
  ExpectNear(PolarDegToComplex({2, 180}), {-2, 0});

  // The rotations add up, as z is changed in place: a quarter turn gives j, then a half turn gives
  // -j.
  z = {1, 0};
  ComplexRotateDeg(z, 90);
  ExpectNear(z, {0, 1});
  ComplexRotate(z, pi);
  ExpectNear(z, {0, -1});
}

TEST(ComplexBasic, LimitMagnitude) {
  complex z{3, 4};
  // The magnitude is 5 and the direction (0.6, 0.8). Limiting scales both parts alike, so the
  // angle is kept.
  LimitMagnitude(z, 1.2);  // limits never exceed 0.99995
  ExpectNear(z, {0.6 * 0.99995, 0.8 * 0.99995});
  z = {0.3, 0.4};
  // Magnitude 0.5 is cut to 0.4, a factor of 0.8: 0.3 becomes 0.24 and 0.4 becomes 0.32.
  LimitMagnitude(z, -0.4);  // the limit's magnitude counts
  ExpectNear(z, {0.24, 0.32});
  z = {0.3, 0.4};
  LimitMagnitude(z, 0.9);
  ExpectNear(z, {0.3, 0.4});
}

TEST(ComplexBasic, ReflectionFromImpedance) {
  // (100 - 50) / (100 + 50) = 1/3. The format after the value is that of the input and the last
  // one that of the result. The next line gives the same answer in polar form because the angle is
  // 0.
  ExpectNear(ComplexInFormatOp({100, 0}, cfRect, 50, cfRect), {1.0 / 3, 0});
  ExpectNear(ComplexInFormatOp({100, 0}, cfPolarDeg, 50, cfRect), {1.0 / 3, 0});
  // (j50 / (100 + j50)) = 0.2 + j0.4, given in polar degrees
  ExpectNear(ComplexInFormatOp({50, 50}, cfRect, 50, cfPolarDeg),
             {std::sqrt(0.2), std::atan2(0.4, 0.2) * 180 / pi});
  // Z = -X: the denominator is zero; the result stays finite
  const complex q = ComplexInFormatOp({-50, 0}, cfRect, 50, cfRect);
  EXPECT_TRUE(std::isfinite(q.re));
}

TEST(ComplexBasic, MeanAndSpread) {
  // Start values that no case expects, so an output left unwritten shows up.
  complex mean{9, 9};
  double spread = -1;
  EXPECT_EQ(ComplexMeanStdDev({{1, 1}, {3, 5}}, mean, spread, cfRect, cfRect), 0);
  ExpectNear(mean, {2, 3});
  EXPECT_NEAR(spread, std::sqrt(10.0), 1e-12);  // sample deviations: variances 2 and 8

  // Here the mean's format comes first and the values' format last. The inputs are j and -j, so
  // the mean is 0. Averaging magnitudes and angles as they stand would give magnitude 1 instead.
  EXPECT_EQ(ComplexMeanStdDev({{1, 90}, {1, -90}}, mean, spread, cfRect, cfPolarDeg), 0);
  ExpectNear(mean, {0, 0});
  EXPECT_NEAR(spread, std::sqrt(2.0), 1e-12);

  EXPECT_EQ(ComplexMeanStdDev({{1, 1}, {1, 1}}, mean, spread, cfPolarDeg, cfRect), 0);
  ExpectNear(mean, {std::sqrt(2.0), 45});
  EXPECT_NEAR(spread, 0, 1e-15);

  // one value: its own mean, no spread (and no division by zero)
  EXPECT_EQ(ComplexMeanStdDev({{0.5, -0.25}}, mean, spread, cfRect, cfRect), 0);
  ExpectNear(mean, {0.5, -0.25});
  EXPECT_EQ(spread, 0);

  // An empty list is reported by the return value 1, and both outputs are still set to zero
  // instead of keeping the previous results.
  EXPECT_EQ(ComplexMeanStdDev({}, mean, spread, cfRect, cfRect), 1);
  ExpectNear(mean, {0, 0});
  EXPECT_EQ(spread, 0);
}

// ---- Two-ports ----------------------------------------------------------------------

const TSmatrix kReal = {complex{0.1, 0}, complex{0.9, 0}, complex{0.9, 0}, complex{0.2, 0}};
// The entries run S11, S12, S21, S22. The two reflections differ and are complex, so swapped ports
// or a lost sign change the results. S12 equals S21, as in the other two matrices.
const TSmatrix kLossy = {complex{0.12, -0.05}, complex{0.7, 0.6}, complex{0.7, 0.6},
                         complex{-0.08, 0.15}};
const TSmatrix kLine = {complex{0, 0}, complex{1, 0}, complex{1, 0}, complex{0, 0}};

TEST(ComplexTwoPort, ThroughAndDeembed) {
  // Port 1 sees S11 + S12 S21 g / (1 - S22 g) = 0.1 + 0.81 * 0.5 / 0.9 = 0.55. The B variant looks
  // in from port 2, so S11 and S22 trade places and the divisor becomes 1 - 0.1 * 0.5 = 0.95.
  ExpectNear(ReflectionThroughTwoPort({0.5, 0}, cfRect, kReal, cfRect), {0.55, 0});
  ExpectNear(ReflectionThroughTwoPortB({0.5, 0}, cfRect, kReal, cfRect), {0.2 + 0.405 / 0.95, 0});
  ExpectNear(ReflectionDeembed({0.55, 0}, cfRect, kReal, cfRect), {0.5, 0});

  // a plain line passes the reflection unchanged
  ExpectNear(ReflectionThroughTwoPort({0.3, -0.4}, cfRect, kLine, cfRect), {0.3, -0.4});
  ExpectNear(ReflectionDeembed({0.3, -0.4}, cfRect, kLine, cfRect), {0.3, -0.4});

  // de-embedding undoes the two-port for complex values, with formats on both sides
  const complex g{0.6, 30};  // polar degrees
  // The load goes in as polar degrees and the intermediate value is rectangular, so the way back
  // must name the formats in the same roles to return 0.6 at 30 degrees.
  const complex m = ReflectionThroughTwoPort(g, cfPolarDeg, kLossy, cfRect);
  ExpectNear(ReflectionDeembed(m, cfRect, kLossy, cfPolarDeg), g, 1e-9);
}

TEST(ComplexTwoPort, CascadeAndRotation) {
  // An angle t gives no reflection and a transmission of cos t - j sin t both ways, which is -j at
  // a quarter turn.
  const TSmatrix r = RotationMatrix(pi / 2);
  ExpectNear(r[0], {0, 0});
  ExpectNear(r[3], {0, 0});
  ExpectNear(r[1], {0, -1});
  ExpectNear(r[2], {0, -1});

  // two lines add their lengths
  const TSmatrix two = CascadeTwoPorts(RotationMatrix(0.3), RotationMatrix(0.5));
  const TSmatrix sum = RotationMatrix(0.8);
  for (int k = 0; k < 4; ++k) ExpectNear(two[k], sum[k]);

  // the cascade seen from port 1 equals the load seen through B and then A
  const TSmatrix c = CascadeTwoPorts(kLossy, kReal);
  const complex g{0.2, 0.3};
  const complex viaB = ReflectionThroughTwoPort(g, cfRect, kReal, cfRect);
  ExpectNear(ReflectionThroughTwoPort(g, cfRect, c, cfRect),
             ReflectionThroughTwoPort(viaB, cfRect, kLossy, cfRect));
  // and from port 2 the load seen through A backwards and then B backwards
  const complex viaA = ReflectionThroughTwoPortB(g, cfRect, kLossy, cfRect);
  ExpectNear(ReflectionThroughTwoPortB(g, cfRect, c, cfRect),
             ReflectionThroughTwoPortB(viaA, cfRect, kReal, cfRect));
  // Both parts transmit equally in both directions, and a cascade of such parts must do so too.
  ExpectNear(c[1], c[2]);
}

TEST(ComplexTwoPort, BilinearBlock) {
  TSmatrix s = kLossy;
  // Taken by reference, so s itself turns polar. SMatrixToFormat is then told that format and has
  // to bring s back to rectangular.
  for (complex& z : s) ComplexToFormat(z, cfPolarDeg);
  TComplexBlock block;
  SMatrixToFormat(s, cfPolarDeg, block);
  for (int k = 0; k < 4; ++k) ExpectNear(s[k], kLossy[k]);  // converted in place
  // The block stores S11 at index 1 and S22 with its sign reversed at index 2: -0.08 + j0.15
  // becomes 0.08 - j0.15.
  ExpectNear(block[1], kLossy[0]);
  ExpectNear(block[2], {0.08, -0.15});

  const complex g{0.4, -0.7};
  const complex viaBlock = ReflectionThroughBlock(g, cfRect, block, cfRect);
  ExpectNear(viaBlock, ReflectionThroughTwoPort(g, cfRect, kLossy, cfRect));
  ExpectNear(ReflectionDeembedBlock(viaBlock, cfRect, block, cfRect), g);
  complex gp = g;
  ComplexToFormat(gp, cfPolarRad);
  ExpectNear(ReflectionDeembedBlock(viaBlock, cfRect, block, cfPolarRad), gp);
}

// ---- Tables -----------------------------------------------------------------------------

TEST(ComplexTable, TableText) {
  const TArrD f = {1e9, 2.45e9};
  const TArr2C v = {{{0.1, -0.2}, {0.5, 0}},  // S11
                    {{0, 1}, {0, 0}},         // S12
                    {{0, 1}, {0, 0}},         // S21
                    {{-0.25, 0}, {0.12345, 0.98765}}};
  // Frequencies go in as Hz and are printed in MHz: 2.45e9 becomes 2450.00. The outer index of v
  // is the S-parameter and the inner one the frequency point.
  EXPECT_EQ(ComplexTableText(f, v, cfRect, cfRect),
            "f_MHz\tS11.re\tS11.im\tS12.re\tS12.im\tS21.re\tS21.im\tS22.re\tS22.im\r\n"
            "1000.00\t0.1000\t-0.2000\t0.0000\t1.0000\t0.0000\t1.0000\t-0.2500\t0.0000\r\n"
            "2450.00\t0.5000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.1235\t0.9877\r\n");  // 0.12345 lies just above the half
  // The number of frequencies sets the number of rows, so the second point of v is not printed.
  // Degrees get two decimals, radians three.
  EXPECT_EQ(ComplexTableText({1.5e6}, v, cfRect, cfPolarDeg),
            "f_MHz\tS11.mg\tS11.deg\tS12.mg\tS12.deg\tS21.mg\tS21.deg\tS22.mg\tS22.deg\r\n"
            "1.50\t0.2236\t-63.43\t1.0000\t90.00\t1.0000\t90.00\t0.2500\t180.00\r\n");
  EXPECT_EQ(ComplexTableText({1e6}, v, cfRect, cfPolarRad),
            "f_MHz\tS11.mg\tS11.rad\tS12.mg\tS12.rad\tS21.mg\tS21.rad\tS22.mg\tS22.rad\r\n"
            "1.00\t0.2236\t-1.107\t1.0000\t1.571\t1.0000\t1.571\t0.2500\t3.142\r\n");
  // missing tables and points are written as zeros, never read
  EXPECT_EQ(ComplexTableText({1e6, 2e6}, {{{1, 0}}}, cfRect, cfRect),
            "f_MHz\tS11.re\tS11.im\tS12.re\tS12.im\tS21.re\tS21.im\tS22.re\tS22.im\r\n"
            "1.00\t1.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\r\n"
            "2.00\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\r\n");
}

// The where output is 0 at or below the first frequency, 2 at or above the last and 1 between
// them. For 0 and 2 the start index comes back as it was. For 1 the scan climbs from the start to
// the first entry not below x: 2.5 gives index 2, and so does exactly 3.
TEST(ComplexTable, FindFreqIndex) {
  const TArrD f = {1, 2, 3, 4};
  struct Case { int32_t start; double x; uint8_t where; int32_t result; };
  const Case cases[] = {
      {2, 0.5, 0, 2}, {2, 1, 0, 2},    {1, 4, 2, 1},    {1, 5, 2, 1},
      {0, 2.5, 1, 2}, {0, 3, 1, 2},    {0, 3.5, 1, 3},  {0, 1.01, 1, 1},
      {3, 2.5, 1, 3},                  // the scan never moves down
      {10, 2.5, 1, 3}, {-5, 2.5, 1, 2},  // starts outside the table are limited
  };
  for (const Case& c : cases) {
    uint8_t where = 9;
    EXPECT_EQ(FindFreqIndex(f, c.start, where, c.x), c.result) << c.start << " " << c.x;
    EXPECT_EQ(where, c.where) << c.start << " " << c.x;
  }
  uint8_t where = 9;
  // With no table there is nothing to limit the start against, so 4 is returned as given and where
  // reads 0.
  EXPECT_EQ(FindFreqIndex({}, 4, where, 2.0), 4);
  EXPECT_EQ(where, 0);
}

TEST(ComplexTable, Interpolate) {
  // The upper frequency is passed before the lower one, while the values go lower first. 1.5 lies
  // halfway between 1 and 2, giving (1, 2). The next line goes on past the upper point: at 3 the
  // step is doubled to (4, 8).
  ExpectNear(InterpolateComplexLinear({0, 0}, {2, 4}, 2, 1, 1.5), {1, 2});
  ExpectNear(InterpolateComplexLinear({0, 0}, {2, 4}, 2, 1, 3), {4, 8});
  // A zero frequency span would mean dividing by zero, so the midpoint of both values is expected.
  ExpectNear(InterpolateComplexLinear({1, 2}, {3, 6}, 5, 5, 5), {2, 4});  // equal frequencies
}

TEST(ComplexTable, ComplexAtFreq) {
  const TArrD f = {1, 2, 3};
  // Two tables of three points each. The output gets one value per table, all taken at the same
  // frequency.
  const TArr2C t = {{{0, 0}, {1, 1}, {2, 4}}, {{5, 5}, {6, 6}, {7, 7}}};
  TArrC out;
  int32_t index = 7;
  ComplexAtFreq(f, t, index, out, 0.5);  // below: first points, index untouched
  ASSERT_EQ(out.size(), 2u);
  ExpectNear(out[0], {0, 0});
  ExpectNear(out[1], {5, 5});
  EXPECT_EQ(index, 7);

  index = 0;
  // Halfway between the points at 2 and 3: (1 + 2) / 2 = 1.5 and (1 + 4) / 2 = 2.5. The index is
  // left at the upper point, and the next call starts from there.
  ComplexAtFreq(f, t, index, out, 2.5);
  ExpectNear(out[0], {1.5, 2.5});
  ExpectNear(out[1], {6.5, 6.5});
  EXPECT_EQ(index, 2);

  ComplexAtFreq(f, t, index, out, 3.5);  // above: last points
  ExpectNear(out[0], {2, 4});
  ExpectNear(out[1], {7, 7});
  EXPECT_EQ(index, 2);

  // an index left past the end is limited, not read beyond the table
  index = 99;
  ComplexAtFreq(f, t, index, out, 2.5);
  EXPECT_EQ(index, 2);

  // empty frequency table and empty or short value tables
  index = 0;
  ComplexAtFreq({}, t, index, out, 2.5);
  ExpectNear(out[0], {0, 0});
  ExpectNear(out[1], {5, 5});
  // An empty value table yields zero and a table with a single point yields that point, even
  // though the frequency lies further up.
  ComplexAtFreq(f, {{}, {{9, 9}}}, index, out, 2.5);
  ASSERT_EQ(out.size(), 2u);
  ExpectNear(out[0], {0, 0});
  ExpectNear(out[1], {9, 9});
  // Without tables the output is emptied, so the two values of the previous call do not linger.
  ComplexAtFreq(f, {}, index, out, 2.5);
  EXPECT_TRUE(out.empty());
}

}  // namespace
