// The stored chart settings per display kind and the kind tables they are
// seeded from.

#include <gtest/gtest.h>

#include "charts/DisplayKinds.h"
#include "charts/RasterDepot.h"
#include "platform/IniFile.h"
#include "shared/Numeric.h"

namespace {

using K = TDispKind;

// A depot that has read no settings holds the seeds, so the values expected here are those of the
// kind tables. OsY and Ine are indexed by the kind number, OsX by the number of the X kind.
TEST(RasterDepot, SeededFromTheKindTables) {
  const TRasterDepot d;
  const TOsData& freq = d.OsY[15].Data;
  EXPECT_EQ(freq.Meno, "Freq");
  EXPECT_EQ(freq.Jedn, "MHz");
  // The default limit is in hertz but the asked one is in the shown unit: 500000000 times the
  // factor 0.000001 is 500 MHz, the low end that DefaultSpanFollowsTheUnit expects for Freq.
  EXPECT_DOUBLE_EQ(freq.MinDflt, 500000000);
  EXPECT_DOUBLE_EQ(freq.MaxAsk, 2475);
  EXPECT_TRUE(freq.UseDflt);
  EXPECT_TRUE(freq.Bfine);
  EXPECT_FALSE(freq.Bcele);
  EXPECT_EQ(d.OsY[10].Data.Nunit, 2);
  EXPECT_DOUBLE_EQ(d.OsY[7].Data.MaxAsk, 0.2);
  const TOsData& time = d.OsX[0].Data;
  EXPECT_EQ(time.Meno, "Time");
  EXPECT_EQ(time.Nunit, 2);
  EXPECT_DOUBLE_EQ(time.Nasob, 1000000);
  EXPECT_EQ(d.OsX[4].Data.Meno, "Re S11");
  EXPECT_DOUBLE_EQ(d.Ine[0].Lim.Va, 0.12);
  EXPECT_DOUBLE_EQ(d.Ine[16].Lim.Va, 180);
  EXPECT_DOUBLE_EQ(d.Ine[4].Lim.Va, 0);
  EXPECT_EQ(d.Ine[3].Lim.St, psDot);
  EXPECT_EQ(d.Ine[3].Lim.Co, clFuchsia);
  EXPECT_EQ(d.Ine[5].Zoom, 3);
  EXPECT_EQ(d.Ine[6].Zoom, 0);
  EXPECT_FALSE(d.RewriteEnabled);
}

// The prefix given to ReadStp and the index make up a section name: W and kind 12 give "W
// DepotY_12". Text that is no usable number leaves the seeded value.
TEST(RasterDepot, ReadLimitsEveryValue) {
  IniFile ini("");
  ini.LoadFromText(
      "[W DepotY_0]\r\nLimValue=abc\r\nLimWidth=0\r\nZoom=9\r\n"
      "[W DepotY_1]\r\nLimValue=1e39\r\nLimWidth=50\r\nZoom=-1\r\n"
      "[W DepotY_12]\r\nLimValue=-2.5\r\nLimColor=-7\r\nLimStyle=3\r\nCapText=Volts here\r\n"
      "CapVisible=1\r\nMinAsk=2\r\nMaxAsk=1\r\n"
      "[W DepotX_0]\r\nNunit=7\r\n");
  TRasterDepot d;
  d.ReadStp(ini, "W");
  EXPECT_DOUBLE_EQ(d.Ine[0].Lim.Va, 0.12);  // not a number: kept
  // Widths are held to 1..11 and zooms to 0..4: here 0 becomes 1 and 9 becomes 4, below 50 becomes
  // 11 and -1 becomes 0.
  EXPECT_EQ(d.Ine[0].Lim.Wi, 1);
  EXPECT_EQ(d.Ine[0].Zoom, 4);
  EXPECT_DOUBLE_EQ(d.Ine[1].Lim.Va, 0);  // beyond 1e38: kept
  EXPECT_EQ(d.Ine[1].Lim.Wi, 11);
  EXPECT_EQ(d.Ine[1].Zoom, 0);
  // Kinds that are not offered and X kinds that are not written are read too.
  EXPECT_DOUBLE_EQ(d.Ine[12].Lim.Va, -2.5);
  EXPECT_EQ(d.Ine[12].Lim.Co, -7);
  EXPECT_EQ(d.Ine[12].Lim.St, 3);
  EXPECT_EQ(d.Ine[12].CapText, "Volts here");
  EXPECT_TRUE(d.Ine[12].CapVisible);
  // The section gives 2 as the low and 1 as the high limit; reading swaps them, so that the low
  // one stays below the high one.
  EXPECT_DOUBLE_EQ(d.OsY[12].Data.MinAsk, 1);
  EXPECT_DOUBLE_EQ(d.OsY[12].Data.MaxAsk, 2);
  EXPECT_EQ(d.OsX[0].Data.Nunit, 3);
}

TEST(RasterDepot, WritesOnlyTheGivenSetsAndReadsThemBack) {
  TRasterDepot d;
  d.SetLimValue(K::LogPower, 40.125);
  d.SetLimPen(K::LogPower, 1, 3, 0x00FF00);
  d.Ine[11].CapText = "LogPower";
  d.OsX[3].Data.MaxAsk = 200;
  TSetOsiX xs;
  xs.set(3);
  TSetOfDisp ys;
  ys.set(11);
  IniFile ini("");
  d.WriteStp(ini, "DForm_1", xs, ys);
  // The depot holds settings for other kinds too. Comparing the full list shows that the set bits
  // decide what is written, X sections before Y ones.
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"DForm_1 DepotX_3", "DForm_1 DepotY_11"}));
  TRasterDepot r;
  r.ReadStp(ini, "DForm_1");
  EXPECT_DOUBLE_EQ(r.Ine[11].Lim.Va, 40.125);
  EXPECT_EQ(r.Ine[11].Lim.St, 1);
  EXPECT_EQ(r.Ine[11].Lim.Wi, 3);
  EXPECT_EQ(r.Ine[11].Lim.Co, 0x00FF00);
  EXPECT_EQ(r.Ine[11].CapText, "LogPower");
  EXPECT_DOUBLE_EQ(r.OsX[3].Data.MaxAsk, 200);
}

TEST(DisplayKinds, LimitLineAndSharedMagnitudeAreInverse) {
  // Kind, unit factor, the line value of the magnitude 0.2.
  const struct {
    TDispInterv kind;
    double nasob;
    double line;
  } cases[] = {
      {K::Mag, 1, 0.2},      {K::Mag, 100, 20},
      {K::Mag, 1000, 200},   {K::LogMag, 1, MagToDb(0.2)},
      {K::Vswr, 1, 1.5},     {K::Polar, 1, 0.2},
      {K::Oven, 1, 1.5},     {K::LogPolar, 1, MagToDb(0.2)},
      {K::SwrPolar, 1, 1.5}, {K::TrueTdr, 1, 200},
      {K::AbsTdr, 1, 200},   {K::LogTdr, 1, MagToDb(0.2)},
      {K::VswrTdr, 1, 1.5},
  };
  // Linear kinds multiply by the factor (0.2 times 100 is 20), the ratio kinds give (1 + 0.2) / (1
  // - 0.2) = 1.5. The -1 is the value handed back where no conversion applies; it matches no
  // expected result, so a kind missed by the conversion fails here.
  for (const auto& c : cases) {
    EXPECT_NEAR(SharedToLimLine(c.kind, 0.2, c.nasob, -1), c.line, 1e-12)
        << "kind " << KindNumber(c.kind);
    EXPECT_NEAR(LimLineToShared(c.kind, c.line, c.nasob, -1), 0.2, 1e-12)
        << "kind " << KindNumber(c.kind);
  }
  // Own limits pass through; a zero factor keeps the shared value.
  for (TDispInterv k :
       {K::Phase, K::Power, K::LogPower, K::Volts, K::LogVolts, K::Delay, K::Freq}) {
    EXPECT_EQ(LimGroup(k), TLimGroup::Own);
    EXPECT_DOUBLE_EQ(SharedToLimLine(k, 0.2, 1, 77), 77);
    EXPECT_DOUBLE_EQ(LimLineToShared(k, 77, 1, 0.2), 0.2);
  }
  EXPECT_DOUBLE_EQ(LimLineToShared(K::Mag, 5, 0, 0.3), 0.3);
}

TEST(DisplayKinds, DefaultSpanFollowsTheUnit) {
  const struct {
    TDispInterv kind;
    double nasob, lo, hi;
  } cases[] = {
      {K::Mag, 100, 0, 100},    {K::LogMag, 1, -80, 0},         {K::LogPower, 0.001, 0, 40},
      {K::LogPower, 1, 30, 70}, {K::Freq, 0.000001, 500, 2500}, {K::Power, 0.001, 0, 10},
  };
  for (const auto& c : cases) {
    double lo = 0, hi = 0;
    DefaultYSpan(c.kind, c.nasob, lo, hi);
    EXPECT_NEAR(lo, c.lo, 1e-9) << "kind " << KindNumber(c.kind);
    EXPECT_NEAR(hi, c.hi, 1e-9) << "kind " << KindNumber(c.kind);
  }
}

}  // namespace
