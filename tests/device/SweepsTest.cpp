#include "device/Sweeps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A record whose first byte tells which one it is.
TMerObjekt R(int tag) {
  TMerObjekt m{};
  m[0] = static_cast<uint8_t>(tag);
  m[30] = static_cast<uint8_t>(tag + 100);
  return m;
}

// The tags of the first Count records.
std::vector<int> Tags(const TOneSweep& s) {
  std::vector<int> v;
  for (int i = 0; i < s.Count(); ++i) v.push_back(s.Swp[static_cast<size_t>(i)][0]);
  return v;
}

TOneSweep Filled(int nwanted, int adds) {
  TOneSweep s;
  s.Init(0);
  s.SetNwanted(nwanted);
  for (int i = 1; i <= adds; ++i) s.Add(R(i));
  return s;
}

TEST(OneSweep, InitAndAddFillTheRing) {
  TOneSweep s;
  s.Kedy = 5;
  s.Init(12.5);
  EXPECT_EQ(s.Indx(), -1);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.SystSet.PlaExt, 12.5);
  EXPECT_EQ(s.Kedy, 0);
  s.SetNwanted(3);
  EXPECT_EQ(s.Nwanted(), 3);
  EXPECT_EQ(s.Swp.size(), 3u);
  s.Add(R(1));
  s.Add(R(2));
  EXPECT_EQ(s.Indx(), 1);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(Tags(s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.Swp[1][30], 102);  // the whole record is stored
}

TEST(OneSweep, RingWrapsWhenFull) {
  struct Case {
    int nwanted, adds, indx, count;
    std::vector<int> tags;
  } cases[] = {
      {3, 3, 2, 3, {1, 2, 3}},
      {3, 4, 0, 3, {4, 2, 3}},  // Nwanted + 1 records overwrite the first
      {3, 7, 0, 3, {7, 5, 6}},
      {1, 3, 0, 1, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nwanted << " / " << c.adds);
    TOneSweep s = Filled(c.nwanted, c.adds);
    EXPECT_EQ(s.Indx(), c.indx);
    EXPECT_EQ(s.Count(), c.count);
    EXPECT_EQ(Tags(s), c.tags);
  }
}

TEST(OneSweep, NewSizeKeepsPositionAndCountInside) {
  // Shrinking below the write position: the next record wraps to 0 instead
  // of running past the buffer.
  TOneSweep s = Filled(5, 4);
  s.SetNwanted(2);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Indx(), 1);
  s.Add(R(9));
  EXPECT_EQ(s.Indx(), 0);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(Tags(s), (std::vector<int>{9, 2}));

  // Growing keeps what is there and continues after it.
  s.SetNwanted(4);
  s.Add(R(10));
  EXPECT_EQ(s.Indx(), 1);
  EXPECT_EQ(Tags(s), (std::vector<int>{9, 10}));

  // No room: nothing is stored.
  TOneSweep z = Filled(3, 2);
  z.SetNwanted(0);
  EXPECT_EQ(z.Count(), 0);
  EXPECT_EQ(z.Indx(), -1);
  z.Add(R(1));
  EXPECT_EQ(z.Count(), 0);
  EXPECT_EQ(z.Indx(), -1);
  z.SetNwanted(-4);
  EXPECT_EQ(z.Nwanted(), 0);
  z.Add(R(1));
  EXPECT_EQ(z.Count(), 0);

  TOneSweep never;
  never.Init(0);
  never.Add(R(1));
  EXPECT_EQ(never.Count(), 0);
}

TEST(OneSweep, ClearForgetsTheCountOnly) {
  TOneSweep s = Filled(4, 2);
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.Indx(), 1);
}

TEST(OneSweep, Rotuj) {
  struct Case {
    int pretrg, limited;
    std::vector<int> tags;
  } cases[] = {
      {0, 0, {1, 2, 3, 4, 5}},
      {1, 1, {5, 1, 2, 3, 4}},
      {2, 2, {4, 5, 1, 2, 3}},
      {4, 4, {2, 3, 4, 5, 1}},
      {7, 4, {2, 3, 4, 5, 1}},
      {-3, 0, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pretrg);
    TOneSweep s = Filled(8, 5);  // a burst shorter than the buffer
    int n = c.pretrg;
    s.Rotuj(n);
    EXPECT_EQ(n, c.limited);
    EXPECT_EQ(Tags(s), c.tags);
    EXPECT_EQ(s.Swp[5][0], 0);  // beyond the count nothing moves
  }
  TOneSweep empty = Filled(4, 0);
  int n = 3;
  empty.Rotuj(n);
  EXPECT_EQ(n, 3);
}

TEST(OneSweep, AssignCopiesEverything) {
  TOneSweep a = Filled(3, 4);
  a.Info = "first";
  a.SystSet.PlaExt = 2.5;
  a.Kedy = 45292.5;
  a.PwShow = 5;
  TOneSweep b;
  b.Assign(a);
  EXPECT_EQ(b.Info, "first");
  EXPECT_EQ(b.SystSet.PlaExt, 2.5);
  EXPECT_EQ(b.Kedy, 45292.5);
  EXPECT_EQ(b.PwShow, 5);
  EXPECT_EQ(b.Indx(), 0);
  EXPECT_EQ(b.Count(), 3);
  EXPECT_EQ(b.Nwanted(), 3);
  EXPECT_EQ(Tags(b), Tags(a));
  a.Add(R(50));  // the copy has its own records
  EXPECT_EQ(Tags(b), (std::vector<int>{4, 2, 3}));
  b.Add(R(60));
  EXPECT_EQ(b.Indx(), 1);
}

TEST(OneSweep, DateTimeValues) {
  EXPECT_EQ(DateTimeValueText(0), "30-Dec-1899 00:00:00");
  EXPECT_EQ(DateTimeValueText(45292.5), "01-Jan-2024 12:00:00");
  EXPECT_EQ(DateTimeValueText(45292.0 + 86399.6 / 86400), "02-Jan-2024 00:00:00");
  EXPECT_EQ(DateTimeValueText(NAN), "30-Dec-1899 00:00:00");
  TOneSweep s;
  const double before = NowAsDateTime();
  s.DajCas();
  EXPECT_GE(s.Kedy, before);
  EXPECT_LT(s.Kedy - before, 2.0 / 86400);
  EXPECT_GT(s.Kedy, 45000);
}

TEST(OneSweep, Show) {
  TOneSweep s;
  s.Init(12.5);
  s.Info = "Run 1";
  s.SetNwanted(3);
  TMerObjekt m{};
  for (int i = 0; i < 31; ++i) m[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 8);
  s.Add(R(7));
  s.Add(m);
  std::string rec0 = "   0:    7";
  for (int i = 1; i < 30; ++i) rec0 += "   0";
  rec0 += " 107";
  std::string rec1 = "   1: ";
  for (int i = 0; i < 31; ++i) {
    std::string b = std::to_string(i * 8);
    rec1 += std::string(4 - b.size(), ' ') + b;
  }
  EXPECT_EQ(s.Show(),
            "\r\nInfo = Run 1\r\nCount = 2\r\nNwanted = 3\r\nTime = 30-Dec-1899 00:00:00"
            "\r\nPlaneExt = 12.5 mm\r\nn = 1\r\n" +
                rec0 + "\r\n" + rec1);

  TOneSweep e;
  e.Init(-0.125);
  EXPECT_EQ(e.Show(),
            "\r\nInfo = \r\nCount = 0\r\nNwanted = 0\r\nTime = 30-Dec-1899 00:00:00"
            "\r\nPlaneExt = -0.125 mm\r\nn = -1");
}

TEST(Sweeps, StoresUpToTenCopies) {
  TSweeps list;
  TOneSweep s = Filled(2, 1);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(list.Pridaj("M" + std::to_string(i), s));
  EXPECT_FALSE(list.Pridaj("eleventh", s));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Name(9), "M9");
  s.Add(R(42));  // the stored ones are copies
  EXPECT_EQ(Tags(list.Sweep(0)), (std::vector<int>{1}));

  struct Case {
    int i;
    bool ok;
  } cases[] = {{-1, false}, {10, false}, {9, true}, {0, true}, {300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    const int before = list.Count();
    EXPECT_EQ(list.Odstran(c.i), c.ok);
    EXPECT_EQ(list.Count(), before - (c.ok ? 1 : 0));
  }
  EXPECT_EQ(list.Name(0), "M1");
  EXPECT_TRUE(list.Pridaj("again", s));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(Sweeps, Show) {
  TSweeps list;
  EXPECT_EQ(list.Show(), "\r\nRuvex Data Storage Contents - 0 records\r\n\r\n");
  TOneSweep a;
  a.Init(0);
  a.Info = "A";
  list.Pridaj("a", a);
  EXPECT_EQ(list.Show(), "\r\nRuvex Data Storage Contents - 1 record\r\n\r\nRecord #1" + a.Show() +
                             "\r\n\r\n");
  TOneSweep b;
  b.Init(1);
  b.Info = "B";
  list.Pridaj("b", b);
  EXPECT_EQ(list.Show(), "\r\nRuvex Data Storage Contents - 2 records\r\n\r\nRecord #1" + a.Show() +
                             "\r\n\r\nRecord #2" + b.Show() + "\r\n\r\n");
}

}  // namespace
