/*
 * Checks how the sampling model turns stored records into edit texts and typed texts back into
 * records. A Sampl loads a set of records, which fills its view; a test then changes edits of the
 * view, calls ReadPage to bring them into the model's records My, and FillPage to write the fitted
 * values back. Inputs that had to be corrected collect as lines in ErrorList until TakeErrorBox
 * hands them out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/SamplingSetup.h"

namespace {

// The default records of a unit with the given highest sampling rate.
TSamplRecords Defaults(int32_t fmax = 200000) {
  TSamplRecords r;
  r.FmaxSmpl = fmax;
  r.Var.Vrpt = 201;
  r.Var.FsamplCw = 10000;
  r.Var.TcountCw = 20000;
  r.Var.IsCntOn = 1;
  r.Var.MinMaxTrgLvl = 50;
  // One word packs three values: the rectified accept level in the low 7 bits, the pulsed one in
  // the next 7 and the trigger method in the top 2. With 25, 50 and method 0 it is 25 + 50 * 128 =
  // 6425.
  SetLow7Bits(25, r.Var.TrgMeth_AccLvl);
  SetMid7Bits(50, r.Var.TrgMeth_AccLvl);
  r.Rect = {50, 1, 201, -1, 2992, -1, false};
  // 200 intervals in 1000 us need 200000 Hz, which is exactly the default FmaxSmpl, so a higher
  // count in the same time no longer fits.
  r.Puls = {1000, 201, -1, 32, 100, false};
  r.OptPuls = true;
  return r;
}

// Take runs in the constructor body, when both members exist, and leaves v filled. A new instance
// per case keeps typed texts and error lines of one case out of the next.
struct Sampl {
  explicit Sampl(const TSamplRecords& r = Defaults()) { m.Take(r, v); }
  TRvSamplModel m;
  TRvSamplView v;
};

}  // namespace

TEST(SamplingModel, FillingShowsTimesWithUnits) {
  Sampl s;
  EXPECT_EQ(s.v.NsCW, "201");
  EXPECT_EQ(s.v.FsCW, "10000");
  EXPECT_EQ(s.v.TcntCW, "20000");
  // A block lasts from its first sample to its last: 201 samples have 200 intervals, and 200 /
  // 10000 Hz = 20 ms.
  EXPECT_EQ(s.v.TsCW + " " + s.v.TsCWUnit, "20 ms");
  EXPECT_EQ(s.v.TstepCW + " " + s.v.TstepCWUnit, "100 us");
  EXPECT_FALSE(s.v.TsTooLong);
  // 50 Hz, one period, 201 samples: 4000 Hz over 20 ms
  EXPECT_EQ(s.v.FsRect, "10000");
  EXPECT_EQ(s.v.TsRect + " " + s.v.TsRectUnit, "20 ms");
  EXPECT_EQ(s.v.TstepRect + " " + s.v.TstepRectUnit, "100 us");
  EXPECT_EQ(s.v.AccLvlRect, "25");
  EXPECT_EQ(s.v.TcntRect, "2992");
  // pulsed: 1 ms over 201 samples
  EXPECT_EQ(s.v.TsPuls, "1");
  // An index into the unit list, not a text; 1 means ms, so the stored 1000 us show as 1.
  EXPECT_EQ(s.v.TsPulsUnit, 1);
  EXPECT_EQ(s.v.FsPuls, "200000");
  EXPECT_EQ(s.v.TstepPuls + " " + s.v.TstepPulsUnit, "5 us");
  EXPECT_EQ(s.v.TmaxPuls, "100");
  EXPECT_EQ(s.v.TmaxPulsUnit, 1);
  EXPECT_EQ(s.v.AccLvlPuls, "50");
  EXPECT_EQ(s.v.TcntPuls, "32");
  EXPECT_TRUE(s.v.FreeRun);
  EXPECT_EQ(s.v.TrgLvl, "50");
  EXPECT_TRUE(s.v.CounterOn);
  EXPECT_EQ(s.v.PreTrig, "0");
  EXPECT_TRUE(s.m.ErrorList.empty());

  // a CW block of more than 10 s warns
  s.v.NsCW = "4095";
  s.v.FsCW = "10";
  s.m.ReadPage(spCW, s.v);
  s.m.FillPage(spCW, s.v);
  EXPECT_TRUE(s.v.TsTooLong);
  // 4095 samples at 10 Hz have 4094 intervals of 0.1 s. The long CW block is flagged but not
  // shortened.
  EXPECT_EQ(s.v.TsCW + " " + s.v.TsCWUnit, "409.4 s");
}

TEST(SamplingModel, ReadingLimitsAndListsCorrectedInputs) {
  struct Case {
    TSamplPage page;
    // The pointer to member lets each row name the one edit it changes and checks.
    std::string TRvSamplView::*edit;
    const char* text;
    const char* shown;   // the edit after reading and filling
    const char* listed;  // the line of the error list, "" when none
    int32_t fmax = 200000;
  };
  // Text that is no number falls back to a valid value, a number out of range is trimmed, and both
  // are listed with the text as typed. Rounding is not listed: 100.6 gives 101, a decimal comma is
  // accepted, and count times drop to a multiple of 16, so 1000 becomes 62 * 16 = 992 and 1010
  // becomes 63 * 16 = 1008.
  const std::vector<Case> cases = {
      {spCW, &TRvSamplView::NsCW, "5000", "4095", " - Sample Count (5000)"},
      {spCW, &TRvSamplView::NsCW, "abc", "201", " - Sample Count (abc)"},
      {spCW, &TRvSamplView::NsCW, "", "201", " - Sample Count ()"},
      {spCW, &TRvSamplView::NsCW, "-3", "1", " - Sample Count (-3)"},
      {spCW, &TRvSamplView::NsCW, "100.6", "101", ""},
      {spCW, &TRvSamplView::NsCW, "100,4", "100", ""},
      {spCW, &TRvSamplView::TcntCW, "1000", "992", ""},
      {spCW, &TRvSamplView::TcntCW, "1010", "1008", ""},
      {spCW, &TRvSamplView::TcntCW, "1e9", "1000000", " - Count Time (1e9)"},
      // the CW rate is limited by the unit's highest rate
      {spCW, &TRvSamplView::FsCW, "300000", "200000", " - Sampling Rate (300000)"},
      {spCW, &TRvSamplView::FsCW, "300000", "300000", "", 500000},
      {spRectified, &TRvSamplView::Fripple, "0", "1", " - Ripple Freq (0)"},
      {spRectified, &TRvSamplView::NsRect, "20", "21", " - Sample Count (20)"},
      {spRectified, &TRvSamplView::AccLvlRect, "101", "100", " - Accept Level (101)"},
      {spRectified, &TRvSamplView::TcntRect, "x", "2992", " - Count Time (x)"},
      {spPulsed, &TRvSamplView::NsPuls, "10", "21", " - Sample Count (10)"},
      {spPulsed, &TRvSamplView::AccLvlPuls, "-1", "0", " - Accept Level (-1)"},
      {spPulsed, &TRvSamplView::TrgLvl, "200", "100", " - Trig Level (200)"},
      {spPulsed, &TRvSamplView::PreTrig, "5000", "4095", " - Pre-Trig (5000)"},
      {spPulsed, &TRvSamplView::PreTrig, "q", "0", " - Pre-Trig (q)"},
  };
  for (const Case& c : cases) {
    Sampl s(Defaults(c.fmax));
    s.v.*c.edit = c.text;
    s.m.ReadPage(c.page, s.v);
    s.m.FillPage(c.page, s.v);
    EXPECT_EQ(s.v.*c.edit, c.shown) << c.text;
    EXPECT_EQ(s.m.ErrorList, c.listed) << c.text;
  }
}

TEST(SamplingModel, ErrorBoxListsEveryCorrection) {
  Sampl s;
  s.v.NsCW = "5000";
  s.v.FsCW = "1";
  s.m.ReadPage(spCW, s.v);
  // The comparison is exact, line breaks included, and the entries keep the order in which the
  // page was read.
  EXPECT_EQ(s.m.TakeErrorBox(),
            "Some inputs were incorrect or out of bounds:\r\n - Sample Count (5000)\n\r - "
            "Sampling Rate (1)\r\nSet to defaults or trimmed.");
  // Taking the box empties the list, so the same corrections are not reported twice.
  EXPECT_EQ(s.m.TakeErrorBox(), "");
}

TEST(SamplingModel, BlockTimingIsFittedToTheUnit) {
  struct Case {
    const char* name;
    TSamplPage page;
    std::vector<std::pair<std::string TRvSamplView::*, const char*>> typed;
    std::vector<std::pair<std::string TRvSamplView::*, const char*>> shown;
  };
  // Rate, count and time are tied by n - 1 intervals per block. In the pulsed row 200000 Hz over 1
  // ms leaves room for 200 intervals, hence 201 samples, while the typed time is kept.
  const std::vector<Case> cases = {
      // 1 Hz with 50 periods would take 50 s: cut to 10 periods
      {"ripple",
       spRectified,
       {{&TRvSamplView::Fripple, "1"}, {&TRvSamplView::Nripples, "50"}},
       {{&TRvSamplView::Nripples, "10"}}},
      // 1 ms with 401 samples needs 400000 Hz: the rate stops at 200000, the count at 201
      {"pulsed",
       spPulsed,
       {{&TRvSamplView::TsPuls, "1000"}, {&TRvSamplView::NsPuls, "401"}},
       {{&TRvSamplView::FsPuls, "200000"},
        {&TRvSamplView::NsPuls, "201"},
        {&TRvSamplView::TsPuls, "1"}}},
      // 50 Hz, 2 periods, 401 samples: 400 samples in 40 ms
      {"rectified",
       spRectified,
       {{&TRvSamplView::Nripples, "2"}, {&TRvSamplView::NsRect, "401"}},
       {{&TRvSamplView::FsRect, "10000"},
        {&TRvSamplView::TsRect, "40"},
        {&TRvSamplView::NsRect, "401"}}},
  };
  for (const Case& c : cases) {
    Sampl s;
    // Index 0 means us, so the typed 1000 is 1 ms; with the default index 1 it would be a whole
    // second.
    s.v.TsPulsUnit = 0;
    for (auto [edit, text] : c.typed) s.v.*edit = text;
    s.m.ReadPage(c.page, s.v);
    s.m.FillPage(c.page, s.v);
    for (auto [edit, text] : c.shown) EXPECT_EQ(s.v.*edit, text) << c.name;
  }
  // the unit lists scale the typed time; the maximum period is stored in ms
  Sampl s;
  s.v.TsPuls = "2";
  s.v.TsPulsUnit = 1;
  s.v.TmaxPuls = "0.5";
  s.v.TmaxPulsUnit = 2;
  s.m.ReadPage(spPulsed, s.v);
  // 2 ms are stored as 2000 us, and 0.5 with index 2, seconds, as 500 ms.
  EXPECT_EQ(s.m.My.Puls.TsamplUs, 2000);
  EXPECT_EQ(s.m.My.Puls.TmaxMs, 500);
  EXPECT_EQ(s.m.ErrorList, "");
}

TEST(SamplingModel, SharedControlsAndWaveform) {
  Sampl s;
  s.v.FreeRun = false;
  s.v.CounterOn = false;
  s.v.OneShot = true;
  s.v.TrgLvl = "70";
  s.v.PreTrig = "12";
  s.v.SendSmplRect = true;
  // Reading the rectified page also takes over the controls it shares with the pulsed page:
  // trigger, pre-trigger, counter and one-shot.
  s.m.ReadPage(spRectified, s.v);
  EXPECT_EQ(s.m.My.Var.Waveform, 1);
  EXPECT_EQ(s.m.My.TrgMethod, 1);
  // The trigger method is kept twice, in TrgMethod and in the top 2 bits here, and both must
  // change together.
  EXPECT_EQ(GetTop2Bits(s.m.My.Var.TrgMeth_AccLvl), 1);
  EXPECT_EQ(GetLow7Bits(s.m.My.Var.TrgMeth_AccLvl), 25);  // accept levels kept
  EXPECT_EQ(GetMid7Bits(s.m.My.Var.TrgMeth_AccLvl), 50);
  EXPECT_EQ(s.m.My.Var.MinMaxTrgLvl, 70);
  EXPECT_EQ(s.m.My.PreTrg, 12);
  EXPECT_EQ(s.m.My.Var.IsCntOn, 0);
  EXPECT_TRUE(s.m.My.OneShot);
  EXPECT_TRUE(s.m.My.Rect.Bsamples);
  s.v.FreeRun = true;
  s.m.ReadPage(spPulsed, s.v);
  EXPECT_EQ(s.m.My.Var.Waveform, 2);
  EXPECT_EQ(s.m.My.TrgMethod, 0);
  EXPECT_EQ(GetTop2Bits(s.m.My.Var.TrgMeth_AccLvl), 0);
}

TEST(SamplingModel, DefaultsOfEachKind) {
  for (TSamplPage page : {spCW, spRectified, spPulsed}) {
    // The values set below differ from the defaults, so a reset can be told from a value left
    // alone.
    TSamplRecords r = Defaults();
    r.Var.Vrpt = 7;
    r.Var.FsamplCw = 77;
    r.Var.TcountCw = 160;
    r.Var.IsCntOn = 0;
    r.Var.MinMaxTrgLvl = 90;
    // Sets all 16 bits: both accept levels become 127 and the method 3.
    r.Var.TrgMeth_AccLvl = 0xFFFF;
    r.Rect = {60, 5, 99, 1, 160, 1, true};
    r.Puls = {5000, 99, 1, 160, 7, true};
    r.PreTrg = 9;
    r.OneShot = true;
    r.TrgMethod = 1;
    Sampl s(r);
    s.m.ErrorList = "x";
    s.m.Defaults(page);
    const TSamplRecords& d = s.m.My;
    EXPECT_EQ(d.Var.Waveform, page);
    EXPECT_EQ(d.Var.IsCntOn, 1);
    EXPECT_EQ(s.m.ErrorList, "");
    const bool cw = page == spCW, rect = page == spRectified, puls = page == spPulsed;
    // Comparing with the page flag tests both directions: the group must be back at its defaults
    // for its own page and must not be for the other two.
    EXPECT_EQ(d.Var.Vrpt == 201 && d.Var.FsamplCw == 10000 && d.Var.TcountCw == 20000, cw);
    EXPECT_EQ(d.Rect.RippleFreq == 50 && d.Rect.Periods == 1 && d.Rect.Nvzoriek == 201 &&
                  d.Rect.TcntUs == 2992 && !d.Rect.Bsamples,
              rect);
    EXPECT_EQ(d.Puls.TsamplUs == 1000 && d.Puls.Nvzoriek == 201 && d.Puls.TcntUs == 32 &&
                  d.Puls.TmaxMs == 100 && !d.Puls.Bsamples,
              puls);
    // the trigger is reset by the sampled kinds only
    EXPECT_EQ(d.Var.TrgMeth_AccLvl == (25 | 50 << 7) && d.Var.MinMaxTrgLvl == 50 &&
                  d.TrgMethod == 0 && !d.OneShot && d.PreTrg == 0,
              !cw);
  }
}
