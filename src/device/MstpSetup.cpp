/*
 * Converts the CW measurement setup to dialog texts and back, and words the outcome of applying
 * it. List items become ranges through the tables of the range lists, so until those are built
 * only "Auto" is known. Taking a setup copies it into the model and fills the view; the read
 * methods bring the edits back into these copies with their limits. The device object itself is
 * not written here, so the caller has to pass the copies on.
 */
#include "device/MstpSetup.h"

#include <algorithm>

#include "device/RzWin.h"
#include "platform/BuildKind.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr double kIntLimit = 2147483647.0;

// An edit read as an integer: the field's value when the text is none, then
// limited to lo..hi.
int32_t EditValue(const std::string& text, int32_t current, int32_t lo, int32_t hi) {
  return ReadIntCheckedStr(text, current, lo, 1, hi);
}

}  // namespace

// ---- range lists ------------------------------------------------------------------------

TOfferedRanges OfferedRanges(const TRzWin& Rz, bool DevInfoRead) {
  TOfferedRanges r;
  if (IsSimBuild()) {
    r.Names = {"5 mV", "50 mV", "500 mV", "5 V", "", "", "", ""};
    r.Lo = 1;
    r.Hi = 3;
    return r;
  }
  if (!DevInfoRead) return r;
  r.Names = Rz.DevInfo.RangeNames;
  r.Lo = Rz.DevInfo.LoRange;
  r.Hi = Rz.DevInfo.HiRange;
  return r;
}

// Fills both directions of the translation in one pass. With ranges 1..3 offered, items 1, 2 and 3
// stand for ranges 1, 2 and 3; with 2..3 offered, item 1 is range 2.
void TRangeLists::Build(const TOfferedRanges& r) {
  Items_.assign(1, "Auto");
  MaxItIndex_ = 0;
  IndexToRng_.fill(kAuto);
  // Item 0 is "Auto", so a range that the loop skips maps to it.
  RngToIndex_.fill(0);
  // Looping over 0..7 and skipping, rather than running from Lo to Hi, keeps the indices inside
  // the arrays whatever limits the unit reports.
  for (int rng = 0; rng <= 7; ++rng) {
    if (rng < r.Lo || rng > r.Hi) continue;
    ++MaxItIndex_;
    IndexToRng_[MaxItIndex_] = rng;
    RngToIndex_[rng + 1] = MaxItIndex_;
    Items_.push_back(r.Names[rng].substr(0, 8));
  }
}

int TRangeLists::IndexToRng(int i) const {
  // Checked against the last item in use, not the array size, since entries beyond it hold no
  // offered range.
  return i >= 0 && i <= MaxItIndex_ ? IndexToRng_[i] : kAuto;
}

int TRangeLists::RngToIndex(int r) const { return r >= -1 && r <= 7 ? RngToIndex_[r + 1] : 0; }

// ---- mask and timing texts --------------------------------------------------------------

uint8_t MaskFromBoxes(const TMaskBoxes& b) {
  return static_cast<uint8_t>((b[0] ? 1 : 0) + 2 * (b[1] ? 1 : 0) + 4 * (b[2] ? 1 : 0) +
                              8 * (b[3] ? 1 : 0));
}

TMaskBoxes BoxesFromMask(uint8_t mask) {
  return {GetBit(0, mask) != 0, GetBit(1, mask) != 0, GetBit(2, mask) != 0, GetBit(3, mask) == 0};
}

std::string MstpMaskCaption(uint8_t mask) {
  const int m = mask & 7;
  return Fmt("SEND EVENT MASK: %d=%s", {m, IntToBin(m)});
}

void SampleTimingTexts(int32_t FsamplCw, int32_t Vrpt, std::string& Step, std::string& Time) {
  if (FsamplCw == 0) {
    Step = Time = "Error";
    return;
  }
  // Step in microseconds: a rate of 200000 gives 5. The time spans the gaps between samples, so
  // 1024 samples take 1023 * 5 = 5115 us.
  const double step = 1e6 / FsamplCw;
  Step = UsToText(RoundLimited(step, kIntLimit));
  Time = UsToText(RoundLimited((Vrpt - 1.0) * step, kIntLimit));
}

// ---- the model --------------------------------------------------------------------------

void TMstpModel::Take(const TMeaStp& m, const TVarPar& v, int32_t motPer, TMstpView& view) {
  Mstp = m;
  VPar = v;
  MotPer = motPer;
  Fill(view);
}

// Overwrites every field of the view, so edits not yet read into the model are lost.
void TMstpModel::Fill(TMstpView& view) const {
  view.MinTc = IntToText(MinTcUs) + " us";
  view.OnPeri = IntToText(Mstp.OnPeriod_ms);
  view.OfsPeri = IntToText(Mstp.OfsPeriod_s);
  view.Fperi = IntToText(Mstp.FPeriod_ms);
  view.Tperi = IntToText(Mstp.TPeriod_s);
  view.TxPeri = IntToText(Mstp.TxPeriod_ms);
  view.Mask = BoxesFromMask(Mstp.TxMask);
  view.MaskCaption = MstpMaskCaption(Mstp.TxMask);
  // A stored range that the unit does not offer appears as "Auto", and a later ReadView then
  // stores "Auto" in its place.
  view.OnRngItem = Ranges.RngToIndex(Mstp.OnRnge);
  view.OfsRngItem = Ranges.RngToIndex(Mstp.OfsRnge);
  view.Equal = Mstp.OfsEqualOn;
  view.OfsRngEnabled = !view.Equal;
  view.CntOn = VPar.IsCntOn == 1;
  view.Vrpt = IntToText(VPar.Vrpt);
  view.Trpt = IntToText(VPar.Trpt);
  view.Tcount = IntToText(VPar.TcountCw);
  view.Fsampl = IntToText(VPar.FsamplCw);
  view.MotPeri = DeviceBuild ? std::string() : IntToText(MotPer);
  SampleTimingTexts(VPar.FsamplCw, VPar.Vrpt, view.SmplStep, view.SmplTime);
}

// The view is const here: a limited number reaches the model, but the edit keeps the typed text
// until the view is filled again. An offset period typed as 5000 is stored as 3600.
void TMstpModel::ReadView(const TMstpView& view) {
  Mstp.OnPeriod_ms = static_cast<uint16_t>(EditValue(view.OnPeri, Mstp.OnPeriod_ms, 0, 65535));
  Mstp.OfsPeriod_s = static_cast<uint16_t>(EditValue(view.OfsPeri, Mstp.OfsPeriod_s, 0, 3600));
  Mstp.FPeriod_ms = static_cast<uint16_t>(EditValue(view.Fperi, Mstp.FPeriod_ms, 0, 65535));
  Mstp.TPeriod_s = static_cast<uint16_t>(EditValue(view.Tperi, Mstp.TPeriod_s, 0, 3600));
  Mstp.TxPeriod_ms = static_cast<uint16_t>(EditValue(view.TxPeri, Mstp.TxPeriod_ms, 0, 65535));
  Mstp.TxMask = MaskFromBoxes(view.Mask);
  Mstp.OnRnge = static_cast<int8_t>(Ranges.IndexToRng(view.OnRngItem));
  Mstp.OfsRnge = static_cast<int8_t>(Ranges.IndexToRng(view.OfsRngItem));
  Mstp.OfsEqualOn = view.Equal;
  VPar.IsCntOn = view.CntOn ? 1 : 0;
  VPar.Vrpt = static_cast<uint16_t>(EditValue(view.Vrpt, VPar.Vrpt, 1, 4095));
  VPar.Trpt = static_cast<uint16_t>(EditValue(view.Trpt, VPar.Trpt, 1, 4095));
  // The inner maximum keeps the upper limit from falling below the lower one when the unit's
  // highest rate is under 10.
  VPar.FsamplCw = EditValue(view.Fsampl, VPar.FsamplCw, 10, std::max(10, FmaxSmpl));
  VPar.TcountCw = EditValue(view.Tcount, VPar.TcountCw, 16, 1000000);
  // The device build shows an empty motor period, so the edit is not read there and MotPer stays
  // as it was.
  if (!DeviceBuild) MotPer = EditValue(view.MotPeri, MotPer, 0, 65535);
}

void TMstpModel::ReadOffsetPeriod(TMstpView& view) {
  Mstp.OfsPeriod_s = static_cast<uint16_t>(EditValue(view.OfsPeri, Mstp.OfsPeriod_s, 0, 3600));
  view.OfsPeri = IntToText(Mstp.OfsPeriod_s);
  view.OfsRngEnabled = !view.Equal;
}

// The rate is limited to at least 10 before the texts are made, so they show times rather than
// "Error".
void TMstpModel::ReadSampling(TMstpView& view) {
  VPar.Vrpt = static_cast<uint16_t>(EditValue(view.Vrpt, VPar.Vrpt, 1, 4095));
  view.Vrpt = IntToText(VPar.Vrpt);
  VPar.FsamplCw = EditValue(view.Fsampl, VPar.FsamplCw, 10, std::max(10, FmaxSmpl));
  view.Fsampl = IntToText(VPar.FsamplCw);
  SampleTimingTexts(VPar.FsamplCw, VPar.Vrpt, view.SmplStep, view.SmplTime);
}

// Changes only the working copies, so the view must be filled afterwards. The range lists must be
// built first because the offset range is picked from them; MotPer is left alone.
void TMstpModel::Defaults() {
  VPar.IsCntOn = 1;
  VPar.Vrpt = 1024;
  VPar.Trpt = 8;
  VPar.FsamplCw = FmaxSmpl;
  VPar.TcountCw = 10000;
  Mstp.OnPeriod_ms = 0;
  Mstp.OfsPeriod_s = 30;
  Mstp.FPeriod_ms = 0;
  Mstp.TPeriod_s = 30;
  Mstp.TxPeriod_ms = 0;
  Mstp.TxMask = 7;
  Mstp.OnRnge = TRangeLists::kAuto;
  // the second highest offered range, or the only one
  const int items = Ranges.MaxItIndex() + 1;
  // The item count includes "Auto". Ranges 1..3 make 4 items, so item 2, range 2, is taken; a
  // single range makes 2 items and item 1 is taken; with no range offered, item 0 gives "Auto".
  Mstp.OfsRnge = static_cast<int8_t>(Ranges.IndexToRng(items <= 2 ? items - 1 : items - 2));
  Mstp.OfsEqualOn = true;
}

std::string MeasSetupErrorReport(const std::vector<TApplyStep>& steps, bool idFail) {
  std::string s;
  for (const TApplyStep& st : steps)
    if (!st.Ok) s += std::string("\r\n") + st.Name;
  // Returning here means that the identity cause is reported only together with a failed step.
  if (s.empty()) return s;
  s = "Errors encountered in the following procedures\r\nwhile modifying measurement setup:\r\n" +
      s;
  if (idFail) s += "\r\n\r\nCause: Ruvex Identity Error";
  return s;
}

std::string TMstpModel::ApplyReport(const TMultiOk& mok, bool idFail) {
  // The names are tied to the flags by position, so whoever fills mok must keep this order.
  return MeasSetupErrorReport({{"Send MstpCW", mok[0]},
                               {"Read MstpCW", mok[1]},
                               {"Set Avrg", mok[2]},
                               {"Set Fsampl", mok[3]},
                               {"Set Counter", mok[4]},
                               {"Send MotRefresh", mok[5]}},
                              idFail);
}
