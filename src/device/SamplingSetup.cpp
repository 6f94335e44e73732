/*
 * Moves sampling settings between the working records in My and the texts and boxes of a setup
 * dialog. Take copies the records in and fills the three pages; ReadPage parses one page back into
 * My, replacing bad inputs and noting them in ErrorList; FillPage writes My out as text. FillPage
 * also changes My, because it rounds the CW count time and fits the block timing before showing
 * it. A caller therefore runs FillPage after ReadPage or Defaults to show what is really in force,
 * and fetches the collected corrections with TakeErrorBox.
 */
#include "device/SamplingSetup.h"

#include <algorithm>

#include "shared/Format.h"
#include "shared/TextFormat.h"

namespace {

// Significant digits of the time texts: every whole number of microseconds up
// to 10 s reads back unchanged.
constexpr int32_t kTimeDigits = 7;
constexpr int32_t kLongSamplingUs = 10000000;

// Defaults of the sampling records.
constexpr int32_t kDefVrpt = 201, kDefFsamplCw = 10000, kDefTcountCw = 20000;
constexpr int32_t kDefRipple = 50, kDefPeriods = 1, kDefSamples = 201, kDefTcntRect = 2992;
constexpr int32_t kDefTsamplUs = 1000, kDefTcntPuls = 32, kDefTmaxMs = 100;
constexpr int32_t kDefAccRect = 25, kDefAccPuls = 50, kDefTrgLvl = 50;

// A time in microseconds as number and unit.
void TimeTexts(double us, std::string& num, std::string& unit) {
  // The unit index is dropped, since the fields filled through here show their unit as plain text
  // and have no list to select from.
  int32_t idx = 0;
  SplitTimeUnit(us, kTimeDigits, num, idx, unit);
}

// The step between samples at a rate, in microseconds (0 for no rate).
int32_t StepUs(int32_t rate) { return rate > 0 ? RoundLimited(1e6 / rate, 2147483647.0) : 0; }

// RoundTo16 works in place; taking the value as a parameter lets callers pass a record field or a
// freshly read number alike.
int32_t CountTime16(int32_t t) {
  RoundTo16(t);
  return t;
}

}  // namespace

void TRvSamplModel::Take(const TSamplRecords& r, TRvSamplView& view) {
  My = r;
  ErrorList.clear();
  FillPage(spCW, view);
  FillPage(spRectified, view);
  FillPage(spPulsed, view);
  ErrorList.clear();
}

// Changes only the block record of the page it reads, plus the shared trigger and counter
// settings. The other page's block stays as it was.
void TRvSamplModel::ReadPage(TSamplPage page, TRvSamplView& v) {
  // The list is not cleared here, so corrections from several reads add up until TakeErrorBox,
  // Take or Defaults empties it.
  std::string& err = ErrorList;
  int32_t x = 0;
  TVarPar& var = My.Var;
  switch (page) {
    case spCW:
      EditToIntInRange(v.NsCW, "Sample Count", 1, err, x, kDefVrpt, 4095);
      var.Vrpt = static_cast<uint16_t>(x);
      // The upper limit is the unit's own highest rate, but it is kept at 10 or more so that it
      // cannot fall below the lower limit.
      EditToIntInRange(v.FsCW, "Sampling Rate", 10, err, x, kDefFsamplCw,
                       std::max<int32_t>(10, My.FmaxSmpl));
      var.FsamplCw = x;
      EditToIntInRange(v.TcntCW, "Count Time", 16, err, x, kDefTcountCw, 1000000);
      var.TcountCw = CountTime16(x);
      break;
    case spRectified: {
      TRectif& r = My.Rect;
      EditToIntInRange(v.Fripple, "Ripple Freq", 1, err, x, kDefRipple, 10000);
      r.RippleFreq = static_cast<uint16_t>(x);
      EditToIntInRange(v.Nripples, "Ripple Periods", 1, err, x, kDefPeriods, 1000);
      r.Periods = static_cast<uint16_t>(x);
      // Runs once the new ripple frequency and period count are in the record, and before the
      // sample count is read, so the count typed on the page is what stays in Nvzoriek.
      AdjustSamplingTiming(r);
      EditToIntInRange(v.NsRect, "Sample Count", 21, err, x, kDefSamples, 4095);
      r.Nvzoriek = static_cast<uint16_t>(x);
      EditToIntInRange(v.AccLvlRect, "Accept Level", 0, err, x, kDefAccRect, 100);
      // TrgMeth_AccLvl packs three settings: the rectified accept level in the low 7 bits, the
      // pulsed one in the middle 7 and the trigger method in the top 2. Use the bit helpers, as a
      // plain assignment would wipe the others.
      SetLow7Bits(static_cast<uint8_t>(x), var.TrgMeth_AccLvl);
      EditToIntInRange(v.TcntRect, "Count Time", 16, err, x, kDefTcntRect, 1000000);
      r.TcntUs = CountTime16(x);
      r.Bsamples = v.SendSmplRect;
      break;
    }
    case spPulsed: {
      TPulsed& p = My.Puls;
      EditToIntInRange(v.NsPuls, "Sample Count", 21, err, x, kDefSamples, 4095);
      p.Nvzoriek = static_cast<uint16_t>(x);
      EditWithUnitToInt(v.TsPuls, "Sampling Time", v.TsPulsUnit, err, x, kTimeDigits, kDefTsamplUs,
                        10, 10000000);
      p.TsamplUs = x;
      // The edit is read in microseconds, from 1 ms to 10 s, but the record keeps whole
      // milliseconds. An input of 12400 us is stored as 12 ms, and the next FillPage shows it so.
      EditWithUnitToInt(v.TmaxPuls, "Max Period", v.TmaxPulsUnit, err, x, kTimeDigits,
                        kDefTmaxMs * 1000, 1000, 10000000);
      p.TmaxMs = static_cast<uint16_t>(RoundLimited(x / 1000.0, 10000));
      EditToIntInRange(v.AccLvlPuls, "Accept Level", 0, err, x, kDefAccPuls, 100);
      SetMid7Bits(static_cast<uint8_t>(x), var.TrgMeth_AccLvl);
      EditToIntInRange(v.TcntPuls, "Count Time", 16, err, x, kDefTcntPuls, 1000000);
      p.TcntUs = CountTime16(x);
      p.Bsamples = v.SendSmplPuls;
      break;
    }
  }
  // Relies on the TSamplPage values being equal to the waveform codes.
  var.Waveform = static_cast<uint8_t>(page);
  // shared controls
  My.TrgMethod = v.FreeRun ? 0 : 1;
  // The method is kept twice, in My.TrgMethod and in the packed bits; both are written here so
  // that they agree.
  SetTop2Bits(My.TrgMethod, var.TrgMeth_AccLvl);
  EditToIntInRange(v.TrgLvl, "Trig Level", 0, err, x, kDefTrgLvl, 100);
  var.MinMaxTrgLvl = static_cast<uint8_t>(x);
  EditToIntInRange(v.PreTrig, "Pre-Trig", 0, err, x, 0, 4095);
  My.PreTrg = x;
  var.IsCntOn = v.CounterOn ? 1 : 0;
  My.OneShot = v.OneShot;
}

void TRvSamplModel::FillPage(TSamplPage page, TRvSamplView& v) {
  TVarPar& var = My.Var;
  uint16_t nMax = 4095;
  switch (page) {
    case spCW: {
      var.TcountCw = CountTime16(var.TcountCw);
      v.NsCW = IntToText(var.Vrpt);
      v.FsCW = IntToText(var.FsamplCw);
      v.TcntCW = IntToText(var.TcountCw);
      const int32_t ts = SpanToMicroseconds(var.Vrpt, var.FsamplCw);
      TimeTexts(ts, v.TsCW, v.TsCWUnit);
      // Exactly 10 s is still accepted; the warning starts above it.
      v.TsTooLong = ts > kLongSamplingUs;
      TimeTexts(StepUs(var.FsamplCw), v.TstepCW, v.TstepCWUnit);
      break;
    }
    case spRectified: {
      TRectif& r = My.Rect;
      // Must come before the texts are made, because it may change the block that they are taken
      // from. nMax is the same 4095 that ReadPage allows as a sample count.
      FixSamplingSetup(wfRectified, My.FmaxSmpl, r, nMax, My.Puls);
      TimeTexts(SpanToMicroseconds(r.Nvzoriek, r.Fvzork), v.TsRect, v.TsRectUnit);
      TimeTexts(StepUs(r.Fvzork), v.TstepRect, v.TstepRectUnit);
      v.Fripple = IntToText(r.RippleFreq);
      v.Nripples = IntToText(r.Periods);
      v.NsRect = IntToText(r.Nvzoriek);
      v.FsRect = IntToText(r.Fvzork);
      v.AccLvlRect = IntToText(GetLow7Bits(var.TrgMeth_AccLvl));
      v.TcntRect = IntToText(r.TcntUs);
      v.SendSmplRect = r.Bsamples;
      break;
    }
    case spPulsed: {
      TPulsed& p = My.Puls;
      FixSamplingSetup(wfPulsed, My.FmaxSmpl, My.Rect, nMax, p);
      std::string unit;
      // The reverse of TimeTexts: this field has a unit list, so the index is kept and the unit's
      // name is thrown away.
      SplitTimeUnit(p.TsamplUs, kTimeDigits, v.TsPuls, v.TsPulsUnit, unit);
      v.NsPuls = IntToText(p.Nvzoriek);
      v.FsPuls = IntToText(p.Fvzork);
      TimeTexts(StepUs(p.Fvzork), v.TstepPuls, v.TstepPulsUnit);
      SplitTimeUnit(p.TmaxMs * 1000.0, kTimeDigits, v.TmaxPuls, v.TmaxPulsUnit, unit);
      v.AccLvlPuls = IntToText(GetMid7Bits(var.TrgMeth_AccLvl));
      v.TcntPuls = IntToText(p.TcntUs);
      v.SendSmplPuls = p.Bsamples;
      break;
    }
  }
  // Taken from the packed bits and not from My.TrgMethod, so a value other than 0 in the top two
  // bits clears the box.
  v.FreeRun = GetTop2Bits(var.TrgMeth_AccLvl) == 0;
  v.TrgLvl = IntToText(var.MinMaxTrgLvl);
  v.CounterOn = var.IsCntOn == 1;
  v.PreTrig = IntToText(My.PreTrg);
  v.OneShot = My.OneShot;
}

// Emptying the list makes the message appear once; a second call without new corrections returns
// "".
std::string TRvSamplModel::TakeErrorBox() {
  if (ErrorList.empty()) return "";
  const std::string s =
      Fmt("Some inputs were incorrect or out of bounds:\r\n%s\r\nSet to defaults or trimmed.",
          {ErrorList});
  ErrorList.clear();
  return s;
}

// Changes the working copies only; the page shows the defaults after the next FillPage, which also
// fits the block timing to them.
void TRvSamplModel::Defaults(TSamplPage page) {
  TVarPar& var = My.Var;
  switch (page) {
    case spCW:
      var.Vrpt = kDefVrpt;
      var.FsamplCw = kDefFsamplCw;
      var.TcountCw = kDefTcountCw;
      break;
    case spRectified:
      My.Rect.RippleFreq = kDefRipple;
      My.Rect.Periods = kDefPeriods;
      My.Rect.Nvzoriek = kDefSamples;
      My.Rect.TcntUs = kDefTcntRect;
      My.Rect.Bsamples = false;
      break;
    case spPulsed:
      My.Puls.TsamplUs = kDefTsamplUs;
      My.Puls.Nvzoriek = kDefSamples;
      My.Puls.TcntUs = kDefTcntPuls;
      My.Puls.TmaxMs = kDefTmaxMs;
      My.Puls.Bsamples = false;
      break;
  }
  var.Waveform = static_cast<uint8_t>(page);
  var.IsCntOn = 1;
  if (page != spCW) {
    // Clearing the whole field selects free run and erases both accept levels, so both are set
    // again. The defaults of either block kind thus reset the other kind's accept level too.
    var.TrgMeth_AccLvl = 0;
    SetLow7Bits(kDefAccRect, var.TrgMeth_AccLvl);
    SetMid7Bits(kDefAccPuls, var.TrgMeth_AccLvl);
    My.TrgMethod = 0;
    var.MinMaxTrgLvl = kDefTrgLvl;
    My.OneShot = false;
    My.PreTrg = 0;
  }
  ErrorList.clear();
}
