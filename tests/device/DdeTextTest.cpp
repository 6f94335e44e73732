// The published live-values text of both builds.

#include "device/DdeText.h"

#include <gtest/gtest.h>

#include <string>

#include "device/UnitSession.h"
#include "platform/BuildKind.h"

namespace {

// The measurement of the example: status 0, error 0, 2450 MHz, measured 0.123
// at -45.6 degrees, load 0.118 at -40.2 degrees, 1000 W and 1.5129 W, 25.3 C.
void Example(TUnitSession& s) {
  s.Rz.Mob[0] = 0;
  THresults& r = s.Rz.Res;
  r.ErrByte = 0;
  r.FreD = 2450e6;
  r.Mag_m = 0.123;
  r.Pha_m = -45.6;
  r.Mag_z = 0.118;
  r.Pha_z = -40.2;
  r.Pinc = 1000;
  r.Prfl = 1.5129;
  r.Temp = 25.3;
  s.Image.SetMmPerStepUsed(0.025);
  s.Tuner.StubPos = {100, -40, 0};
  s.Tuner.MotFlags = {9, 1, 130, 7};
}

}  // namespace

TEST(DdeText, FieldsOfBothBuildsWithEachDelimiter) {
  struct Case {
    BuildKind build;
    int delim;
    std::string text;
  } cases[] = {
      {BuildKind::Device, 3, "0;0;2450.000;0.123;-45.6;0.118;-40.2;1000;1.5129;25.3;"},
      {BuildKind::Device, 1, "0\t0\t2450.000\t0.123\t-45.6\t0.118\t-40.2\t1000\t1.5129\t25.3\t"},
      {BuildKind::Device, 2, "0 0 2450.000 0.123 -45.6 0.118 -40.2 1000 1.5129 25.3 "},
      {BuildKind::Device, 0,
       "0\r\n0\r\n2450.000\r\n0.123\r\n-45.6\r\n0.118\r\n-40.2\r\n1000\r\n1.5129\r\n25.3\r\n"},
      {BuildKind::Simulation, 0,
       "0\r\n0\r\n2450.000\r\n0.123\r\n-45.6\r\n0.118\r\n-40.2\r\n1000\r\n1.5129\r\n25.3\r\n"
       "2.500000\r\n-1.000000\r\n0.000000\r\n1\r\n130\r\n"},
      {BuildKind::Simulation, 3,
       "0;0;2450.000;0.123;-45.6;0.118;-40.2;1000;1.5129;25.3;2.500000;-1.000000;0.000000;1;130;"},
      {BuildKind::Simulation, 9,  // out of range: CR LF
       "0\r\n0\r\n2450.000\r\n0.123\r\n-45.6\r\n0.118\r\n-40.2\r\n1000\r\n1.5129\r\n25.3\r\n"
       "2.500000\r\n-1.000000\r\n0.000000\r\n1\r\n130\r\n"},
  };
  for (const Case& c : cases) {
    BuildKindScope kind(c.build);
    TUnitSession s;
    Example(s);
    EXPECT_EQ(BuildDdeText(s, c.delim), c.text) << c.delim;
    EXPECT_EQ(DdeFieldCount(), c.build == BuildKind::Device ? 10 : 15);
  }
}

TEST(DdeText, EdgeValuesAndTheDecimalComma) {
  BuildKindScope kind(BuildKind::Simulation);
  TUnitSession s;
  Example(s);
  s.Rz.Mob[0] = 255;
  THresults& r = s.Rz.Res;
  r.ErrByte = 64;
  r.FreD = 915000004;   // rounds to 915.000
  r.Mag_m = 1.0005;     // halves to even on the exact binary value
  r.Pha_m = -0.04;      // rounds to zero: no minus sign
  r.Mag_z = 0;
  r.Pha_z = 180;
  r.Pinc = 123456.7;    // five significant digits: scientific
  r.Prfl = 0.00001234;  // below 0.0001: scientific
  r.Temp = -12.25;
  s.Tuner.StubPos = {32767, -32768, 1};
  s.Tuner.MotFlags = {0, 255, 0, 0};
  EXPECT_EQ(BuildDdeText(s, 3),
            "255;64;915.000;1.000;0.0;0.000;180.0;1.2346E5;1.234E-5;-12.2;819.175000;-819.200000;"
            "0.025000;255;0;");
  EXPECT_EQ(BuildDdeText(s, 3, ',', 10),
            "255;64;915,000;1,000;0,0;0,000;180,0;1,2346E5;1,234E-5;-12,2;");
  // A text as the client reads it: fields never hold the delimiters.
  for (int d = 0; d < 4; ++d) {
    std::string delim;
    DdeDelimText(d, delim);
    const std::string t = BuildDdeText(s, d);
    size_t n = 0;
    for (size_t at = t.find(delim); at != std::string::npos; at = t.find(delim, at + delim.size())) ++n;
    EXPECT_EQ(n, 15u) << d;
    EXPECT_EQ(t.substr(t.size() - delim.size()), delim) << d;
  }
}
