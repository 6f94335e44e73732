/*
 * Checks the models behind two setup dialogs without opening a window. Offered ranges are built
 * into a list whose item 0 is "Auto"; Take copies a setup into the model and fills a view of
 * texts, ticks and item indexes, and ReadView turns the edited view back into numbers within their
 * limits. The range list and the highest sampling rate have to be set before Take, which looks
 * ranges up in that list. The smaller transmit timing model follows the same path with fewer
 * fields. Tests of the reports on failed apply steps complete the set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/MstpSetup.h"
#include "device/RzWin.h"
#include "device/TxTimingSetup.h"
#include "platform/BuildKind.h"

namespace {

// Range 0 has a name but lies below Lo, so it is not offered. That separates a range that merely
// has a name from one the user can choose.
TOfferedRanges SimRanges() {
  TOfferedRanges r;
  r.Names = {"5 mV", "50 mV", "500 mV", "5 V", "", "", "", ""};
  r.Lo = 1;
  r.Hi = 3;
  return r;
}

// Both ends are included, so (5, 5) offers one range and (0, -1) offers none.
TOfferedRanges Offered(int lo, int hi) {
  TOfferedRanges r;
  for (int i = 0; i < 8; ++i) r.Names[i] = "R" + std::to_string(i);
  r.Lo = lo;
  r.Hi = hi;
  return r;
}

// The list is built here because the item indexes in the view depend on it. FmaxSmpl is the upper
// limit for the sampling rate edit.
TMstpModel SimModel() {
  TMstpModel m;
  m.Ranges.Build(SimRanges());
  m.FmaxSmpl = 200000;
  return m;
}

// The periods all differ, and so do the two ranges, so a mix-up of two fields shows in the tests.
// Mask 5 ticks the first and third box.
TMeaStp SomeSetup() {
  TMeaStp s;
  s.OnPeriod_ms = 100;
  s.OfsPeriod_s = 60;
  s.FPeriod_ms = 200;
  s.TPeriod_s = 120;
  s.TxPeriod_ms = 300;
  s.TxMask = 5;
  s.OnRnge = 2;
  s.OfsRnge = 3;
  s.OfsEqualOn = false;
  return s;
}

TVarPar SomeVarPar() {
  TVarPar v;
  v.IsCntOn = 1;
  v.Vrpt = 201;
  v.Trpt = 8;
  v.FsamplCw = 10000;
  v.TcountCw = 20000;
  return v;
}

}  // namespace

TEST(MstpRanges, ListsAndIndexes) {
  struct Case {
    const char* name;
    TOfferedRanges offered;
    std::vector<std::string> items;
    std::vector<std::pair<int, int>> rngToIndex;  // range, item
  };
  // Nine characters, one more than the list keeps.
  TOfferedRanges longNames = Offered(7, 7);
  longNames.Names[7] = "123456789";
  const std::vector<Case> cases = {
      {"simulation",
       SimRanges(),
       {"Auto", "50 mV", "500 mV", "5 V"},
       {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {7, 0}}},
      {"only Auto", Offered(0, -1), {"Auto"}, {{-1, 0}, {0, 0}, {3, 0}}},
      {"one range", Offered(5, 5), {"Auto", "R5"}, {{5, 1}, {4, 0}, {6, 0}}},
      {"all eight",
       Offered(0, 7),
       {"Auto", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"},
       {{0, 1}, {7, 8}}},
      {"names cut to 8", longNames, {"Auto", "12345678"}, {{7, 1}}},
      // stored or reported ranges outside -1..7 select "Auto"
      {"outside",
       SimRanges(),
       {"Auto", "50 mV", "500 mV", "5 V"},
       {{-2, 0}, {8, 0}, {127, 0}, {-128, 0}}},
  };
  for (const Case& c : cases) {
    TRangeLists l;
    l.Build(c.offered);
    EXPECT_EQ(l.Items(), c.items) << c.name;
    EXPECT_EQ(l.MaxItIndex(), static_cast<int>(c.items.size()) - 1) << c.name;
    for (auto [rng, item] : c.rngToIndex) {
      EXPECT_EQ(l.RngToIndex(rng), item) << c.name << " range " << rng;
      // Item 0 is left out of the way back because several ranges share it: 0, 4 and 7 all show
      // "Auto" in the simulation list, and "Auto" itself gives back -1.
      if (item > 0) {
        EXPECT_EQ(l.IndexToRng(item), rng) << c.name;
      }
    }
    EXPECT_EQ(l.IndexToRng(0), -1) << c.name;
    EXPECT_EQ(l.IndexToRng(-1), -1) << c.name;
    // An index past the end of the list also gives "Auto" instead of reading outside it.
    EXPECT_EQ(l.IndexToRng(99), -1) << c.name;
  }
}

TEST(MstpRanges, WhatTheBuildsOffer) {
  TRzWin rz;
  // Names unlike the simulation ones, so the items show where the list came from: the simulation
  // build does not use them, and the device build offers ranges 1 to 2 once they have been read.
  rz.DevInfo.RangeNames = {"10V", "5V", "2V", "1V", "", "", "", ""};
  rz.DevInfo.LoRange = 1;
  rz.DevInfo.HiRange = 2;
  struct Case {
    BuildKind kind;
    bool read;
    std::vector<std::string> items;
  };
  for (const Case& c :
       std::vector<Case>{{BuildKind::Simulation, false, {"Auto", "50 mV", "500 mV", "5 V"}},
                         {BuildKind::Device, true, {"Auto", "5V", "2V"}},
                         // before the unit's device information is read only "Auto" is offered
                         {BuildKind::Device, false, {"Auto"}}}) {
    SetBuildKind(c.kind);
    TRangeLists l;
    l.Build(OfferedRanges(rz, c.read));
    EXPECT_EQ(l.Items(), c.items);
  }
  // The build kind outlives this test, so it is set back for those that follow.
  SetBuildKind(BuildKind::Simulation);
}

TEST(MstpModel, RangeOutsideTheListShowsAuto) {
  TMstpModel m = SimModel();
  TMstpView v;
  TMeaStp s = SomeSetup();
  // With Lo = 1, item numbers and range numbers happen to agree in this list, so 3 and 1 below map
  // to themselves.
  s.OnRnge = 0;     // not offered
  s.OfsRnge = 100;  // no range at all
  m.Take(s, SomeVarPar(), 1000, v);
  EXPECT_EQ(v.OnRngItem, 0);
  EXPECT_EQ(v.OfsRngItem, 0);
  s.OnRnge = 3;
  s.OfsRnge = 1;
  m.Take(s, SomeVarPar(), 1000, v);
  EXPECT_EQ(v.OnRngItem, 3);
  EXPECT_EQ(v.OfsRngItem, 1);
  m.ReadView(v);
  EXPECT_EQ(m.Mstp.OnRnge, 3);
  EXPECT_EQ(m.Mstp.OfsRnge, 1);
}

TEST(MstpModel, FillShowsTheWorkingCopies) {
  TMstpModel m = SimModel();
  m.MinTcUs = 1234;
  TMstpView v;
  TMeaStp s = SomeSetup();
  s.OfsEqualOn = true;
  m.Take(s, SomeVarPar(), 700, v);
  EXPECT_EQ(v.MinTc, "1234 us");
  EXPECT_EQ(v.OnPeri, "100");
  EXPECT_EQ(v.OfsPeri, "60");
  EXPECT_EQ(v.Fperi, "200");
  EXPECT_EQ(v.Tperi, "120");
  EXPECT_EQ(v.TxPeri, "300");
  EXPECT_EQ(v.MaskCaption, "SEND EVENT MASK: 5=00000101");
  EXPECT_EQ(v.OnRngItem, 2);
  EXPECT_EQ(v.OfsRngItem, 3);
  EXPECT_TRUE(v.Equal);
  // A common range for both switches off the choice of the offset range, yet its stored item 3 is
  // still shown.
  EXPECT_FALSE(v.OfsRngEnabled);
  EXPECT_TRUE(v.CntOn);
  EXPECT_EQ(v.Vrpt, "201");
  EXPECT_EQ(v.Trpt, "8");
  EXPECT_EQ(v.Tcount, "20000");
  EXPECT_EQ(v.Fsampl, "10000");
  EXPECT_EQ(v.MotPeri, "700");
  // At 10000 samples per second a step is 100 us. 201 samples span 200 steps, hence 20 ms and not
  // 20.1.
  EXPECT_EQ(v.SmplStep, "100 us");
  EXPECT_EQ(v.SmplTime, "20 ms");
  // the device build leaves the motor period empty and does not read it
  m.DeviceBuild = true;
  m.Fill(v);
  EXPECT_EQ(v.MotPeri, "");
  v.MotPeri = "5";
  m.ReadView(v);
  // The typed 5 is ignored, so the motor period that Take stored survives in the device build.
  EXPECT_EQ(m.MotPer, 700);
}

TEST(MstpModel, EditsAreReadWithTheirLimits) {
  struct Case {
    std::string TMstpView::*edit;
    const char* text;
    int want;
  };
  // Two rules show here. Text that is not a whole number, or is too long for one, keeps the value
  // from Take: "1.5" leaves 300. A readable number is moved to the nearest limit: "-5" becomes 0,
  // and a rate of 300000 becomes the model's FmaxSmpl of 200000.
  const std::vector<Case> cases = {
      {&TMstpView::OnPeri, "abc", 100},
      {&TMstpView::OnPeri, "70000", 65535},
      {&TMstpView::OnPeri, "-5", 0},
      {&TMstpView::OnPeri, "", 100},
      {&TMstpView::OnPeri, " 42 ", 42},
      {&TMstpView::OnPeri, "99999999999", 100},
      {&TMstpView::OfsPeri, "5000", 3600},
      {&TMstpView::Fperi, "65536", 65535},
      {&TMstpView::Tperi, "3601", 3600},
      {&TMstpView::TxPeri, "1.5", 300},
      {&TMstpView::Vrpt, "0", 1},
      {&TMstpView::Vrpt, "5000", 4095},
      {&TMstpView::Trpt, "x", 8},
      {&TMstpView::Fsampl, "300000", 200000},
      {&TMstpView::Fsampl, "5", 10},
      {&TMstpView::Tcount, "8", 16},
      {&TMstpView::Tcount, "2000000", 1000000},
      {&TMstpView::MotPeri, "70000", 65535},
      {&TMstpView::MotPeri, "zz", 700},
  };
  for (const Case& c : cases) {
    // A new model for each case, so that a kept value is the one from SomeSetup or SomeVarPar and
    // not from the case before.
    TMstpModel m = SimModel();
    TMstpView v;
    m.Take(SomeSetup(), SomeVarPar(), 700, v);
    v.*c.edit = c.text;
    m.ReadView(v);
    const int got = c.edit == &TMstpView::OnPeri    ? m.Mstp.OnPeriod_ms
                    : c.edit == &TMstpView::OfsPeri ? m.Mstp.OfsPeriod_s
                    : c.edit == &TMstpView::Fperi   ? m.Mstp.FPeriod_ms
                    : c.edit == &TMstpView::Tperi   ? m.Mstp.TPeriod_s
                    : c.edit == &TMstpView::TxPeri  ? m.Mstp.TxPeriod_ms
                    : c.edit == &TMstpView::Vrpt    ? m.VPar.Vrpt
                    : c.edit == &TMstpView::Trpt    ? m.VPar.Trpt
                    : c.edit == &TMstpView::Fsampl  ? m.VPar.FsamplCw
                    : c.edit == &TMstpView::Tcount  ? m.VPar.TcountCw
                                                    : m.MotPer;
    EXPECT_EQ(got, c.want) << "\"" << c.text << "\"";
  }
}

TEST(MstpModel, OffsetPeriodAndSamplingLabelsRewriteTheirEdits) {
  TMstpModel m = SimModel();
  TMstpView v;
  m.Take(SomeSetup(), SomeVarPar(), 700, v);
  v.OfsPeri = "5000";
  m.ReadOffsetPeriod(v);
  EXPECT_EQ(v.OfsPeri, "3600");
  v.OfsPeri = "";
  m.ReadOffsetPeriod(v);
  // An empty edit brings back the value in the model, by now 3600 and not the 60 it started with.
  EXPECT_EQ(v.OfsPeri, "3600");
  EXPECT_EQ(m.Mstp.OfsPeriod_s, 3600);

  v.Fsampl = "300000";
  v.Vrpt = "1";
  m.ReadSampling(v);
  EXPECT_EQ(v.Fsampl, "200000");
  EXPECT_EQ(v.Vrpt, "1");
  EXPECT_EQ(v.SmplStep, "5 us");
  // A single sample has no step to a next one, so the time is 0.
  EXPECT_EQ(v.SmplTime, "0 us");
}

TEST(MstpModel, SampleStepAndTime) {
  struct Case {
    int32_t rate, count;
    const char *step, *time;
  };
  // The time is (count - 1) / rate: 4094 x 100 ms = 409.4 s. A rate of 0 gives "Error" for both
  // texts, since it cannot be divided by.
  for (const Case& c : std::vector<Case>{{10000, 201, "100 us", "20 ms"},
                                         {200000, 1, "5 us", "0 us"},
                                         {10, 4095, "100 ms", "409.4 s"},
                                         {0, 201, "Error", "Error"}}) {
    std::string step, time;
    SampleTimingTexts(c.rate, c.count, step, time);
    EXPECT_EQ(step, c.step) << c.rate;
    EXPECT_EQ(time, c.time) << c.rate;
  }
}

TEST(MstpModel, SendEventMask) {
  struct Case {
    TMaskBoxes boxes;
    uint8_t mask;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {{true, false, true, false}, 5, "SEND EVENT MASK: 5=00000101"},
      {{false, false, true, false}, 4, "SEND EVENT MASK: 4=00000100"},
      {{false, false, false, false}, 0, "SEND EVENT MASK: 0=00000000"},
      // the fourth box counts 8 when ticked; the caption shows bits 0..2 only
      {{true, true, true, true}, 15, "SEND EVENT MASK: 7=00000111"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskFromBoxes(c.boxes), c.mask);
    EXPECT_EQ(MstpMaskCaption(MaskFromBoxes(c.boxes)), c.caption);
  }
  // bit 3 is shown inverted: clear shows the box ticked and Apply sends it with 8
  // added; set shows it unticked and Apply clears it
  for (auto [stored, sent] : std::vector<std::pair<uint8_t, uint8_t>>{{7, 15}, {15, 7}, {0, 8}}) {
    TMstpModel m = SimModel();
    TMstpView v;
    TMeaStp s = SomeSetup();
    s.TxMask = stored;
    m.Take(s, SomeVarPar(), 0, v);
    EXPECT_EQ(v.Mask[3], (stored & 8) == 0) << int(stored);
    m.ReadView(v);
    EXPECT_EQ(m.Mstp.TxMask, sent) << int(stored);
  }
}

TEST(MstpModel, DefaultsChooseTheOffsetRangeFromTheList) {
  struct Case {
    TOfferedRanges offered;
    int ofsRange;
  };
  // The default is the second highest range offered: 2 out of 1 to 3, and 6 out of 0 to 7. With a
  // single range it is that one, and with none it is -1 for "Auto".
  for (const Case& c : std::vector<Case>{
           {Offered(0, -1), -1}, {Offered(4, 4), 4}, {SimRanges(), 2}, {Offered(0, 7), 6}}) {
    TMstpModel m;
    m.Ranges.Build(c.offered);
    m.FmaxSmpl = 150000;
    TMstpView v;
    TMeaStp s = SomeSetup();
    s.AkoOnOff = 1;
    m.Take(s, SomeVarPar(), 700, v);
    m.Defaults();
    EXPECT_EQ(m.Mstp.OfsRnge, c.ofsRange);
    EXPECT_EQ(m.Mstp.OnRnge, -1);
    EXPECT_TRUE(m.Mstp.OfsEqualOn);
    EXPECT_EQ(m.Mstp.OnPeriod_ms, 0);
    EXPECT_EQ(m.Mstp.OfsPeriod_s, 30);
    EXPECT_EQ(m.Mstp.FPeriod_ms, 0);
    EXPECT_EQ(m.Mstp.TPeriod_s, 30);
    EXPECT_EQ(m.Mstp.TxPeriod_ms, 0);
    EXPECT_EQ(m.Mstp.TxMask, 7);
    EXPECT_EQ(m.Mstp.AkoOnOff, 1);  // kept
    EXPECT_EQ(m.MotPer, 700);       // kept
    EXPECT_EQ(m.VPar.IsCntOn, 1);
    EXPECT_EQ(m.VPar.Vrpt, 1024);
    EXPECT_EQ(m.VPar.Trpt, 8);
    // The default rate is the model's limit, set to 150000 above, and not a fixed number.
    EXPECT_EQ(m.VPar.FsamplCw, 150000);
    EXPECT_EQ(m.VPar.TcountCw, 10000);
  }
}

TEST(SetupApplyReport, NamesTheFailedSteps) {
  const std::string head =
      "Errors encountered in the following procedures\r\nwhile modifying measurement setup:\r\n";
  struct Case {
    TMultiOk mok;
    bool idFail;
    std::string text;
  };
  // The flags stand for sending MstpCW, reading it back, averaging, sampling rate, counter and
  // motor refresh, in that order. A false one adds its line. The identity error is named only as
  // the cause of a failed step, so it gives no text when all the steps went well.
  const std::vector<Case> cases = {
      {{true, true, true, true, true, true}, false, ""},
      {{true, true, true, true, true, true}, true, ""},
      {{true, false, true, true, true, true}, false, head + "\r\nRead MstpCW"},
      {{false, true, false, true, false, false},
       true,
       head + "\r\nSend MstpCW\r\nSet Avrg\r\nSet Counter\r\nSend MotRefresh" +
           "\r\n\r\nCause: Ruvex Identity Error"},
      {{true, true, true, false, true, true}, false, head + "\r\nSet Fsampl"},
  };
  for (const Case& c : cases) EXPECT_EQ(TMstpModel::ApplyReport(c.mok, c.idFail), c.text);
  // This dialog has three steps: sending, reading back and motor refresh.
  EXPECT_EQ(TTxTimingModel::ApplyReport({true, true, true}, true), "");
  EXPECT_EQ(TTxTimingModel::ApplyReport({true, true, false}, false), head + "\r\nSend MotRefresh");
  EXPECT_EQ(TTxTimingModel::ApplyReport({false, false, true}, true),
            head + "\r\nSend MstpCW\r\nRead MstpCW\r\n\r\nCause: Ruvex Identity Error");
}

TEST(TxTimingModel, MaskCaptionFillReadAndDefaults) {
  // Only bits 0 to 2 count, so 13 = 1101 is shown as 5. The layout differs from the other dialog's
  // caption in its spaces and the gap between the digits.
  for (auto [mask, caption] :
       std::vector<std::pair<uint8_t, std::string>>{{7, "SEND EVENT MASK:  7 = 0000 0111"},
                                                    {0, "SEND EVENT MASK:  0 = 0000 0000"},
                                                    {4, "SEND EVENT MASK:  4 = 0000 0100"},
                                                    {13, "SEND EVENT MASK:  5 = 0000 0101"}})
    EXPECT_EQ(TxMaskCaption(mask), caption);

  TTxTimingModel m;
  TTxTimingView v;
  m.Take(SomeSetup(), SomeVarPar(), 700, v);
  EXPECT_EQ(v.OnPeri, "100");
  EXPECT_EQ(v.TxPeri, "300");
  EXPECT_EQ(v.MotPeri, "700");
  EXPECT_EQ(v.Mask, (std::array<bool, 3>{true, false, true}));
  v.Mask = {false, false, true};
  // The caption comes from the ticks in the view alone, so it can follow the boxes before ReadView
  // has stored them.
  EXPECT_EQ(TTxTimingModel::CaptionOfBoxes(v), "SEND EVENT MASK:  4 = 0000 0100");

  struct Case {
    const char *on, *tx, *mot;
    int wantOn, wantTx, wantMot;
  };
  // Same reading rules as in the other dialog: "0x10" counts as a hexadecimal 16, while "1e3" is
  // no whole number and keeps 300.
  for (const Case& c : std::vector<Case>{{"abc", "70000", "-1", 100, 65535, 0},
                                         {"", " 12 ", "65535", 100, 12, 65535},
                                         {"0x10", "1e3", "x", 16, 300, 700}}) {
    m.Take(SomeSetup(), SomeVarPar(), 700, v);
    v.OnPeri = c.on;
    v.TxPeri = c.tx;
    v.MotPeri = c.mot;
    v.Mask = {true, true, false};
    m.ReadView(v);
    EXPECT_EQ(m.Mstp.OnPeriod_ms, c.wantOn) << c.on;
    EXPECT_EQ(m.Mstp.TxPeriod_ms, c.wantTx) << c.tx;
    EXPECT_EQ(m.MotPer, c.wantMot) << c.mot;
    // The first two boxes give 1 + 2 and replace the stored mask 5.
    EXPECT_EQ(m.Mstp.TxMask, 3);
  }
  // the other fields of the setup and the variable parameters are kept
  EXPECT_EQ(m.Mstp.OfsPeriod_s, 60);
  EXPECT_EQ(m.Mstp.OnRnge, 2);
  EXPECT_EQ(m.VPar, SomeVarPar());

  m.Defaults();
  m.Fill(v);
  EXPECT_EQ(v.OnPeri, "0");
  EXPECT_EQ(v.TxPeri, "0");
  // Here the defaults set the motor period to 1000, whereas those of TMstpModel keep the current
  // one.
  EXPECT_EQ(v.MotPeri, "1000");
  EXPECT_EQ(v.MaskCaption, "SEND EVENT MASK:  7 = 0000 0111");

  m.DeviceBuild = true;
  m.Take(SomeSetup(), SomeVarPar(), 700, v);
  EXPECT_EQ(v.MotPeri, "");
  v.MotPeri = "5";
  m.ReadView(v);
  EXPECT_EQ(m.MotPer, 700);
}
