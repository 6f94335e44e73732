#include "device/TunerMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/RzRecords.h"
#include "device/UnitEvents.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutText(uint8_t* p, const std::string& version) {
  // Length byte 11, eight free characters, three version digits.
  p[0] = 11;
  std::memcpy(p + 1, "TUNERMEM", 8);
  std::memcpy(p + 9, version.data(), 3);
}

// A source tuner different from the start-up tuner in every block a file
// carries.
TTunerImage SourceImage() {
  TTunerImage im;
  im.LoadDefaults();
  im.SetTuNick("FileTuner");
  im.SetSerNum(4321);
  im.SetFnominKHz(915000);
  im.SetCellType(2);
  im.SetMaxSteps(7000);
  im.SetMmPerStep(0.004);
  im.SetInRate(2000);
  im.SetOutRate(2100);
  im.SetStubDia_um(12345);
  im.SetShortWgA_um(55555);
  im.SetPolyNh(1, 3);
  im.SetPolyNf(1, 2, 2);
  im.SetPolyCoef(1, 2, 1, -0.75);
  im.SetPolyNh(2, 2);
  im.SetPolyCoef(2, 1, 0, 3.25);
  return im;
}

// ---- version 1 -----------------------------------------------------------------------

struct CompactPoly {
  uint8_t n = 2;
  uint8_t deg[4] = {1, 2, 0, 3};
  double coef[4][4] = {{1.5, -2.5, 0, 0}, {0.1, 0.2, 0.3, 0}, {9, 0, 0, 0}, {4, 4, 4, 4}};
};

void PutCompact(uint8_t* p, const CompactPoly& c) {
  p[0] = c.n;
  for (int q = 0; q < 4; ++q) p[1 + q] = c.deg[q];
  for (int q = 0; q < 4; ++q)
    for (int j = 0; j < 4; ++j) rzbytes::PutF64(p + 5 + 32 * q + 8 * j, c.coef[q][j]);
}

Bytes MakeV1(const TTunerImage& src, const CompactPoly& p1, const CompactPoly& p2,
             const std::string& version = "001") {
  Bytes f(kMemV1RecordSize, 0);
  PutText(f.data(), version);
  std::memcpy(f.data() + 21, src.Bytes.data(), 172);
  std::memcpy(f.data() + 193, src.Bytes.data() + 193, 54);
  PutCompact(f.data() + 247, p1);
  PutCompact(f.data() + 380, p2);
  rzbytes::PutU16(f.data() + 513, 150);
  rzbytes::PutU16(f.data() + 515, 40);
  rzbytes::PutU16(f.data() + 517, 3);
  f[519] = 77;  // hysteresis, never taken
  return f;
}

// ---- version 2 -----------------------------------------------------------------------

class V2File {
 public:
  explicit V2File(const std::string& version = "002") {
    Bytes r(kMemV2RecordSize, 0);
    PutText(r.data() + 1, version);
    Add(r);
  }
  V2File& Block(uint8_t tag, const TTunerImage& src) {
    Bytes r(kMemV2RecordSize, 0);
    r[0] = tag;
    size_t off = 0, len = 0;
    switch (tag) {
      case 1: off = 0, len = 172; break;
      case 2: off = 193, len = 54; break;
      case 3: off = 247, len = 512; break;
      case 4: off = 759, len = 512; break;
      case 5: off = 1271, len = 811; break;
      case 6: off = 2082, len = 811; break;
      default: break;
    }
    std::memcpy(r.data() + 1, src.Bytes.data() + off, len);
    return Add(r);
  }
  V2File& Limits(uint16_t it, uint16_t br, uint16_t ms, uint8_t hyst = 66) {
    Bytes r(kMemV2RecordSize, 0);
    r[0] = 7;
    rzbytes::PutU16(r.data() + 1, it);
    rzbytes::PutU16(r.data() + 3, br);
    rzbytes::PutU16(r.data() + 5, ms);
    r[7] = hyst;
    return Add(r);
  }
  V2File& Raw(uint8_t tag, uint8_t fill) {
    Bytes r(kMemV2RecordSize, fill);
    r[0] = tag;
    return Add(r);
  }
  // Every block a file for CellType `cell` needs.
  V2File& Full(const TTunerImage& src) {
    Block(1, src).Block(2, src).Block(3, src).Block(4, src).Block(5, src).Block(6, src);
    return Limits(150, 40, 3);
  }
  Bytes data;

 private:
  V2File& Add(const Bytes& r) {
    data.insert(data.end(), r.begin(), r.end());
    return *this;
  }
};

class MemFx : public ::testing::Test {
 protected:
  void SetUp() override {
    img.LoadDefaults();
    st.AtHyst = 9;
  }
  int Load(const Bytes& f) { return LoadTunerMemBytes(f.data(), f.size(), img, st, version); }
  TTunerImage img;
  TTunerState st;
  int version = 0;
};

}  // namespace

TEST_F(MemFx, Version1LoadsItsBlocksAndExpandsTheCompactTables) {
  const TTunerImage src = SourceImage();
  const TTunerImage before = img;
  CompactPoly p1, p2;
  p2.n = 4;
  ASSERT_EQ(Load(MakeV1(src, p1, p2)), kMemFileOk);
  EXPECT_EQ(version, 1);

  EXPECT_EQ(img.TuNick(), "FileTuner");
  EXPECT_EQ(img.SerNum(), 4321);
  EXPECT_EQ(img.MaxSteps(), 7000);
  EXPECT_EQ(img.InRate(), 2000);
  // CellType is 1 whatever the file said; the stub and coaxial blocks stay.
  EXPECT_EQ(img.CellType(), 1);
  EXPECT_EQ(img.StubDia_um(), before.StubDia_um());
  EXPECT_EQ(img.ShortWgA_um(), before.ShortWgA_um());
  // Derived blocks are never loaded.
  EXPECT_EQ(img.MaxStepsUsed(), before.MaxStepsUsed());
  EXPECT_EQ(img.ExtraTimeMs(), before.ExtraTimeMs());

  // n = 2: rows 1 and 2 with their degrees; row 0 and rows 3.. stay zero.
  EXPECT_EQ(img.PolyNh(1), 2);
  EXPECT_EQ(img.PolyNf(1, 0), 0);
  EXPECT_EQ(img.PolyNf(1, 1), 1);
  EXPECT_EQ(img.PolyNf(1, 2), 2);
  EXPECT_EQ(img.PolyNf(1, 3), 0);
  EXPECT_EQ(img.PolyCoef(1, 1, 0), 1.5);
  EXPECT_EQ(img.PolyCoef(1, 1, 1), -2.5);
  EXPECT_EQ(img.PolyCoef(1, 2, 2), 0.3);
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(img.PolyCoef(1, 0, j), 0.0);
    EXPECT_EQ(img.PolyCoef(1, 3, j), 0.0) << j;
  }
  // Only the degree's coefficients come over (the file holds 4 in every row).
  EXPECT_EQ(img.PolyCoef(2, 4, 3), 4.0);
  EXPECT_EQ(img.PolyCoef(2, 3, 1), 0.0);

  // Search limits taken, hysteresis not.
  EXPECT_EQ(st.MaxIter, 150);
  EXPECT_EQ(st.Breakup, 40);
  EXPECT_EQ(st.MinStep, 3);
  EXPECT_EQ(st.AtHyst, 9);
}

TEST_F(MemFx, Version2LoadsTaggedRecords) {
  TTunerImage src = SourceImage();
  src.SetCellType(1);
  TTunerImage later = src;
  later.SetTuNick("Later");
  V2File f;
  f.Full(src).Raw(9, 0xEE).Block(1, later);
  f.data.resize(f.data.size() + 500, 0x55);  // a partial record is not read
  ASSERT_EQ(Load(f.data), kMemFileOk);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(img.TuNick(), "Later");  // the later record of a tag wins
  EXPECT_EQ(img.StubDia_um(), 12345);
  EXPECT_EQ(img.ShortWgA_um(), 55555);
  EXPECT_EQ(img.PolyNh(1), 3);
  EXPECT_EQ(img.PolyCoef(1, 2, 1), -0.75);
  EXPECT_EQ(img.PolyCoef(2, 1, 0), 3.25);
  EXPECT_EQ(img.OutRate(), 2100);
  EXPECT_EQ(st.MaxIter, 150);
  EXPECT_EQ(st.AtHyst, 9);
}

TEST_F(MemFx, UnknownVersionLoadsNothingAndSucceeds) {
  V2File f("003");
  f.Full(SourceImage());
  const TTunerImage before = img;
  EXPECT_EQ(Load(f.data), kMemFileOk);
  EXPECT_EQ(version, 3);
  EXPECT_EQ(img.Bytes, before.Bytes);
}

// Every invalid file is refused as a whole: the image and the search limits
// stay exactly as they were, however much of the file was good.
TEST_F(MemFx, InvalidFilesLeaveTheImageUntouched) {
  TTunerImage wg = SourceImage();
  wg.SetCellType(1);
  const TTunerImage coax = SourceImage();  // CellType 2
  const CompactPoly good;
  auto v1With = [&](const std::function<void(TTunerImage&, CompactPoly&)>& change) {
    TTunerImage s = wg;
    CompactPoly p = good;
    change(s, p);
    return MakeV1(s, p, good);
  };
  auto v2With = [&](const std::function<void(TTunerImage&)>& change) {
    TTunerImage s = wg;
    change(s);
    return V2File().Full(s).data;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes shortV1 = MakeV1(wg, good, good);
  shortV1.pop_back();
  Bytes badLen = MakeV1(wg, good, good);
  badLen[0] = 10;
  Bytes badDigit = MakeV1(wg, good, good);
  badDigit[11] = 'x';
  Bytes v2InV1Form = MakeV1(wg, good, good, "002");
  const Bytes headerRecord = V2File().data;
  const Bytes partialHeader(headerRecord.begin(), headerRecord.begin() + 811);
  const std::vector<Case> cases = {
      {"empty", {}},
      {"header only", Bytes(shortV1.begin(), shortV1.begin() + 21)},
      {"truncated version 1", shortV1},
      {"length byte not 11", badLen},
      {"version digit", badDigit},
      {"version 2 in the version-1 form", v2InV1Form},
      {"without tag 7", V2File().Block(1, wg).Block(2, wg).Block(3, wg).Block(5, wg).Block(6, wg).data},
      {"without tag 1", V2File().Block(3, wg).Block(5, wg).Block(6, wg).Limits(1, 1, 1).data},
      {"without tag 5", V2File().Block(1, wg).Block(3, wg).Block(6, wg).Limits(1, 1, 1).data},
      {"CellType 1 without tag 3", V2File().Block(1, wg).Block(5, wg).Block(6, wg).Limits(1, 1, 1).data},
      {"CellType 2 with only tag 3",
       V2File().Block(1, coax).Block(3, coax).Block(5, coax).Block(6, coax).Limits(1, 1, 1).data},
      {"no whole record", partialHeader},
      {"v1 highest power 0", v1With([](TTunerImage&, CompactPoly& p) { p.n = 0; })},
      {"v1 highest power 5", v1With([](TTunerImage&, CompactPoly& p) { p.n = 5; })},
      {"v1 degree 4", v1With([](TTunerImage&, CompactPoly& p) { p.deg[1] = 4; })},
      {"v1 zero step length", v1With([](TTunerImage& s, CompactPoly&) { s.SetMmPerStep(0); })},
      {"v1 NaN step length",
       v1With([](TTunerImage& s, CompactPoly&) { s.SetMmPerStep(std::numeric_limits<double>::quiet_NaN()); })},
      {"v1 zero pull-in rate", v1With([](TTunerImage& s, CompactPoly&) { s.SetInRate(0); })},
      {"v1 zero pull-out rate", v1With([](TTunerImage& s, CompactPoly&) { s.SetOutRate(0); })},
      {"v1 zero nominal frequency", v1With([](TTunerImage& s, CompactPoly&) { s.SetFnominKHz(0); })},
      {"v2 highest power 10", v2With([](TTunerImage& s) { s.SetPolyNh(2, 10); })},
      {"v2 highest power 255", v2With([](TTunerImage& s) { s.SetPolyNh(1, 255); })},
      {"v2 degree 10 in use", v2With([](TTunerImage& s) { s.SetPolyNf(1, 3, 10); })},
      {"v2 negative step length", v2With([](TTunerImage& s) { s.SetMmPerStep(-0.005); })},
      {"v2 zero pull-in rate", v2With([](TTunerImage& s) { s.SetInRate(0); })},
      {"v2 negative nominal frequency", v2With([](TTunerImage& s) { s.SetFnominKHz(-5); })},
  };
  for (const Case& c : cases) {
    img.LoadDefaults();
    st = TTunerState{};
    const TTunerImage before = img;
    const TTunerState stBefore = st;
    EXPECT_EQ(Load(c.file), kMemFileInvalid) << c.name;
    EXPECT_EQ(img.Bytes, before.Bytes) << c.name;
    EXPECT_EQ(st.MaxIter, stBefore.MaxIter) << c.name;
    EXPECT_EQ(st.Breakup, stBefore.Breakup) << c.name;
  }
}

TEST_F(MemFx, UnusedRowsOfAVersion2TableAreNotChecked) {
  // A degree byte beyond the highest power is not used by the model.
  TTunerImage s = SourceImage();
  s.SetCellType(1);
  s.SetPolyNh(1, 2);
  s.SetPolyNf(1, 7, 200);
  EXPECT_EQ(Load(V2File().Full(s).data), kMemFileOk);
  EXPECT_EQ(img.PolyNf(1, 7), 200);
}

TEST_F(MemFx, ARandomVersion2FileIsEitherTakenWholeOrRefused) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> byte(0, 255), tag(0, 9), count(1, 9);
  for (int round = 0; round < 300; ++round) {
    V2File f;
    const int n = count(gen);
    for (int r = 0; r < n; ++r) {
      Bytes rec(kMemV2RecordSize);
      for (uint8_t& b : rec) b = static_cast<uint8_t>(byte(gen));
      rec[0] = static_cast<uint8_t>(tag(gen));
      f.data.insert(f.data.end(), rec.begin(), rec.end());
    }
    img.LoadDefaults();
    const TTunerImage before = img;
    const int rc = Load(f.data);
    ASSERT_TRUE(rc == kMemFileOk || rc == kMemFileInvalid);
    if (rc == kMemFileInvalid) {
      ASSERT_EQ(img.Bytes, before.Bytes);
    }
  }
}

TEST(TunerMemFile, FileNotFoundAndFileRead) {
  TempHome home;
  TTunerImage img;
  img.LoadDefaults();
  TTunerState st;
  int version = 0;
  EXPECT_EQ(LoadTunerMemFile(home.Root() + "none.mem", img, st, version), kMemFileNotFound);

  TTunerImage src = SourceImage();
  src.SetCellType(1);
  const Bytes data = V2File().Full(src).data;
  const std::string path = home.Root() + "tun.mem";
  ASSERT_TRUE(WriteFile(path, std::string(data.begin(), data.end())));
  EXPECT_EQ(LoadTunerMemFile(path, img, st, version), kMemFileOk);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(img.TuNick(), "FileTuner");
}

TEST(TunerDerived, UpdateRefreshesTravelPositionsAndStepSizes) {
  TTunerImage img;
  img.LoadDefaults();
  img.SetMaxStepsUsed(5000);
  img.SetMmPerStepUsed(0.005);
  TTunerState st;
  st.StubPos = {-3, 2500, 6000};
  st.TargetPos = {1, 1, 1};
  int modelCalls = 0;
  int32_t sizes[3] = {};
  {
    QObject listener;
    QObject::connect(&UnitEvents(), &TUnitEvents::TunerImageChanged, &listener,
                     [&] { ++modelCalls; });
    QObject::connect(&UnitEvents(), &TUnitEvents::StepSizesChanged, &listener,
                     [&](int32_t a, int32_t b, int32_t c) { sizes[0] = a, sizes[1] = b, sizes[2] = c; });
    UpdateTunerDerived(img, st, UnitEvents());
  }

  EXPECT_EQ(modelCalls, 1);
  EXPECT_DOUBLE_EQ(st.TravelMm, 25.0);
  EXPECT_EQ(st.StubPos, (TMotPos{0, 2500, 5000}));
  EXPECT_EQ(st.TargetPos, st.StubPos);
  // 5000^(1/3) = 17.1, 5000^(2/3) = 292.4.
  EXPECT_EQ(sizes[0], 1);
  EXPECT_EQ(sizes[1], 17);
  EXPECT_EQ(sizes[2], 292);
}
