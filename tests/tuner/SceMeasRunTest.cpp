#include "tuner/SceMeasRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "tuner/TunerTestUtil.h"

namespace {

THresults Result(double Pinc, double Prfl, double Temp, uint8_t Err, complex RhoM, complex RhoZ) {
  THresults r;
  r.je_rz = r.rz_ok = true;
  r.FreD = 2.45e9;
  r.Pinc = Pinc;
  r.Prfl = Prfl;
  r.Pabs = Pinc - Prfl;
  r.Temp = Temp;
  r.ErrByte = Err;
  r.Rho_m = RhoM;
  r.Rho_z = RhoZ;
  return r;
}

class SceRunFx : public ::testing::Test {
 protected:
  void SetUp() override { SetBuildKind(BuildKind::Simulation); }
  TempHome home;
  TUnitSession session;
};

}  // namespace

// The heading of each file names every field of its rows, in their order:
// the time comes once, last.
TEST_F(SceRunFx, HeadingsMatchTheRowsFieldForField) {
  EXPECT_EQ(SceMeasHeading(),
            "No\tf_MHz\tMag\tPha_dg\tPi_kW\tPr_kW\tTemp_C\tErr\tMagL\tPhaL_dg"
            "\tSt1_mm\tSt2_mm\tSt3_mm\tMS1\tMS2\tPa_kW\tWinTime");
  EXPECT_EQ(SceStatsHeading(false),
            "No\tf_MHz\tMag\tPha_dg\tPi_kW\tPr_kW\tTemp_C\tErr\tMagL\tPhaL_dg"
            "\tSt1_mm\tSt2_mm\tSt3_mm\tMS1\tMS2\tPa_kW\tdf_MHz\tdMag\tdPi_W\tdPr_W\tdT_C\tdErr"
            "\tdMagL\tdPa_W\tWinTime");
  const std::string plain = SceStatsHeading(false);
  EXPECT_EQ(SceStatsHeading(true),
            plain.substr(0, plain.size() - 8) + "\tMag_sc\tDg_sc\tf_sc\tRe_sc\tIm_sc\tWinTime");

  for (bool extra : {false, true}) {
    SCOPED_TRACE(extra);
    const std::string path = home.Root() + (extra ? "x.txt" : "y.txt");
    TSceMeasRun run(session.Rz, 2, ',');
    ASSERT_TRUE(run.Create(path, 0, nullptr));
    run.WriteHeadings("Comment", extra);
    session.Rz.Res = Result(1000, 100, 25, 0, {0.1, 0.2}, {0.3, 0.4});
    run.AddMeasurement(46000.5);
    run.AddMeasurement(46000.5);
    // One row with the maker's five columns, one without.
    run.EndPosition(1, "0.5\t30.0\t2450\t0.43\t0.25", 46000.5);
    run.AddMeasurement(46000.75);
    run.AddMeasurement(46000.75);
    run.EndPosition(2, "", 46000.75);
    ASSERT_TRUE(run.Finish(46000.25, 46001, false, 0, nullptr));

    const std::vector<std::string> m = TextLines(ReadFile(path));
    const std::string rkd = home.Root() + (extra ? "x.rkd" : "y.rkd");
    const std::vector<std::string> s = TextLines(ReadFile(rkd));
    EXPECT_EQ(m[0], "Comment (" + path + ")");
    EXPECT_EQ(s[0], m[0]);
    const size_t mFields = SplitText(m[1], '\t').size(), sFields = SplitText(s[1], '\t').size();
    for (int i = 2; i < 6; ++i) {
      const std::vector<std::string> f = SplitText(m[i], '\t');
      ASSERT_EQ(f.size(), mFields) << m[i];
      EXPECT_EQ(f[0], std::to_string(i - 1));      // numbered over the whole run
      EXPECT_EQ(f[15], "9,0000E-001");            // absorbed power, kW
      EXPECT_EQ(f[16], i < 4 ? "46000,50000" : "46000,75000");
    }
    EXPECT_EQ(m[6], "");
    for (int i = 2; i < 4; ++i) {
      const std::vector<std::string> f = SplitText(s[i], '\t');
      ASSERT_EQ(f.size(), sFields) << s[i];
      EXPECT_EQ(f[0], std::to_string(i - 1));
      EXPECT_EQ(f.back(), i == 2 ? "46000,50000" : "46000,75000");
    }
    if (extra) {
      EXPECT_EQ(SplitText(s[2], '\t')[24], "0.5");
    }
    EXPECT_EQ(s[4], "");
  }
}

TEST_F(SceRunFx, StatisticsOfOnePosition) {
  const std::vector<THresults> res = {
      Result(100, 10, 20, 0, {0.1, 0.0}, {0.5, 0.5}),
      Result(200, 20, 22, 2, {0.3, 0.0}, {0.5, 0.5}),
      Result(300, 30, 24, 3, {0.2, 0.3}, {0.5, 0.5}),
  };
  const TSceStats s = SceStatistics(res);
  EXPECT_TRUE(s.Means.je_rz);
  EXPECT_DOUBLE_EQ(s.Means.Pinc, 200);
  EXPECT_DOUBLE_EQ(s.Means.Prfl, 20);
  EXPECT_DOUBLE_EQ(s.PabsW, 180);
  EXPECT_DOUBLE_EQ(s.Means.Temp, 22);
  EXPECT_EQ(s.Means.ErrByte, 2);  // 1.67 rounded
  // Sample deviations (n - 1).
  EXPECT_DOUBLE_EQ(s.dPincW, 100);
  EXPECT_DOUBLE_EQ(s.dPrflW, 10);
  EXPECT_DOUBLE_EQ(s.dPabsW, 90);
  EXPECT_DOUBLE_EQ(s.dTempC, 2);
  EXPECT_NEAR(s.dErr, std::sqrt(7.0 / 3.0), 1e-12);
  EXPECT_DOUBLE_EQ(s.dFreHz, 0);
  // The reflection: mean 0.2 + 0.1j, radial deviation sqrt(var re + var im).
  EXPECT_NEAR(s.Means.Rho_m.re, 0.2, 1e-12);
  EXPECT_NEAR(s.Means.Rho_m.im, 0.1, 1e-12);
  EXPECT_NEAR(s.Means.Mag_m, std::hypot(0.2, 0.1), 1e-12);
  EXPECT_NEAR(s.Means.Pha_m, std::atan2(0.1, 0.2) * 180 / std::numbers::pi, 1e-9);
  EXPECT_NEAR(s.dRhoM, std::sqrt(0.01 + 0.03), 1e-12);
  EXPECT_NEAR(s.dRhoZ, 0, 1e-12);
  EXPECT_NEAR(s.Means.Pha_z, 45, 1e-9);
}

TEST(SceStatsPath, TheExtensionBecomesRkd) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/Zaziv01.txt", "/d/Zaziv01.rkd"},
      {"/d/run.2.txt", "/d/run.2.rkd"},
      {"/d.x/run", "/d.x/run.rkd"},
      {"/d/.hidden", "/d/.hidden.rkd"},
      {"plain", "plain.rkd"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SceStatsPath(in), out) << in;
}

// Rows reach the disk at least once a second and with every forced write;
// the file is never left half written.
TEST_F(SceRunFx, TheFileIsWrittenWholeAtMostOnceASecond) {
  const std::string path = home.Root() + "o.txt";
  TSceOutFile f;
  ASSERT_TRUE(f.Create(path, 0, nullptr));
  EXPECT_EQ(ReadFile(path), "");
  f.Add("a\r\n");
  ASSERT_TRUE(f.Write(999, false, nullptr));
  EXPECT_EQ(ReadFile(path), "");
  ASSERT_TRUE(f.Write(1000, false, nullptr));
  EXPECT_EQ(ReadFile(path), "a\r\n");
  f.Add("b\r\n");
  ASSERT_TRUE(f.Write(1001, true, nullptr));
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n");
  // A folder that does not exist: created never, with the reason.
  TSceOutFile bad;
  std::string why;
  EXPECT_FALSE(bad.Create(home.Root() + "no/such/o.txt", 0, &why));
  EXPECT_FALSE(why.empty());
}
