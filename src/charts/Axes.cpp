/*
 * Scales, divides, labels and draws the horizontal and vertical axis of a chart. FindParams of
 * either axis takes the pixel ends from the rectangle, then runs FindScale, MakeDivisions and
 * PlaceLabels in that order, each using the fields the one before it filled. The result is a set
 * of arrays indexed by division (position, value, text, visibility) that DrawAxis only reads. Min
 * to Max are plain values, while MinLin and MaxLin, which drive the pixel mapping, are logarithms
 * on a logarithmic axis. PlaceTitle of the horizontal axis needs the labels placed first.
 */
#include "charts/Axes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/SetupKeys.h"
#include "shared/TextFormat.h"

// The index is the digit itself, 1 to 10; entry 0 is unused. Entries 1 and 10 are set outright so
// that tests at a decade border do not hang on the rounding of log10.
const std::array<double, 11> LogTable = [] {
  std::array<double, 11> t{};
  for (int i = 1; i <= 10; ++i) t[static_cast<size_t>(i)] = std::log10(static_cast<double>(i));
  t[1] = 0.0;
  t[10] = 1.0;
  return t;
}();

namespace {

constexpr double kMaxAxisValue = 1e38;
// Guards of the stepping loops; a sound range needs one or two steps.
constexpr int kLoopGuard = 1000;

// Limits both ends to finite values within +-1E38 (an end that is not a number
// takes the other end, both: 0) and puts them in order.
void SanitizeRange(double& lo, double& hi) {
  // Both flags are taken before either end changes, so two bad ends become 0 and 0 and one bad end
  // copies the good one. The flat range this leaves is widened later by LinScale or LogScale.
  const bool loOk = std::isfinite(lo), hiOk = std::isfinite(hi);
  if (!loOk) lo = hiOk ? hi : 0.0;
  if (!hiOk) hi = loOk ? lo : 0.0;
  lo = ClampReal(-kMaxAxisValue, lo, kMaxAxisValue);
  hi = ClampReal(-kMaxAxisValue, hi, kMaxAxisValue);
  if (hi < lo) std::swap(lo, hi);
}

// The range is empty: a tenth of it does not change |lo|.
bool IsFlat(double lo, double hi) { return std::fabs(lo) + (hi - lo) / 10 == std::fabs(lo); }

// min and max are the outer ends on whole steps, first and last the divisions next to them, and
// steps the number of intervals from min to max.
struct Ends {
  double min = 0, first = 0, last = 0, max = 0;
  int32_t steps = 0;
};

// Finds the multiples of s that enclose lo to hi. For 0.3 to 9.7 and s = 1, f becomes 1 and l
// becomes 9, which gives min 0, first 1, last 9, max 10 and 10 steps.
Ends EndsFor(double lo, double hi, double s) {
  Ends e;
  const double t = (hi - lo) / 1000;
  // Truncation goes towards zero, so a positive start may lie below lo; the loop lifts it to the
  // first multiple not below lo. The upper end starts one step further out and comes down
  // likewise.
  double f = s * std::trunc(lo / s);
  for (int k = 0; f < lo && k < kLoopGuard; ++k) f += s;
  double l = s * (std::trunc(hi / s) + 1);
  for (int k = 0; l > hi && k < kLoopGuard; ++k) l -= s;
  // An end within a thousandth of the range of a multiple counts as lying on it; otherwise
  // rounding could add a nearly empty interval.
  if (f - lo <= t) {
    e.min = f;
    e.first = f + s;
  } else {
    e.min = f - s;
    e.first = f;
  }
  if (hi - l <= t) {
    e.max = l;
    e.last = l - s;
  } else {
    e.max = l + s;
    e.last = l;
  }
  e.steps = RoundLimited((e.max - e.min) / s, 2147483647.0);
  return e;
}

// The value of a logarithm split into its decade and the fraction; an exact
// negative power of ten gives the decade below and the fraction 1.
void SplitDecade(double L, double& c, double& r) {
  // Truncating a negative value rounds it up, hence the extra 1: -2.3 gives decade -3 and fraction
  // 0.7.
  c = std::trunc(L);
  if (L < 0) c -= 1;
  r = L - c;
}

}  // namespace

// Offers two step sizes from the series 1, 2, 5, 10: fine is not above the raw step, coarse is
// above it. For 0 to 73 in 10 divisions the raw step is 7.665, so p is 1, m is 7, fine is 5 and
// coarse is 10.
void NiceSteps(double lo, double hi, int32_t ndiv, double& coarse, double& fine) {
  const double raw = (hi - lo) / std::max<int32_t>(1, ndiv) * 1.05;
  double p = std::pow(10.0, RoundLimited(std::log10(raw), 400.0));
  double m = std::trunc(raw / p);
  // The first power of ten may be one off, since the logarithm is rounded; this moves it until the
  // leading digit m is 1 to 9. A zero or infinite p cannot be repaired by more steps, so the loop
  // gives up on it.
  for (int k = 0; (m < 1 || m > 9) && k < kLoopGuard; ++k) {
    if (!std::isfinite(m) || !(p > 0) || !std::isfinite(p)) break;
    if (m < 1)
      p /= 10;
    else
      p *= 10;
    m = std::trunc(raw / p);
  }
  if (!(m >= 1 && m <= 9) || !(p > 0) || !std::isfinite(p)) {
    // Only a degenerate range gets here: take the raw step itself.
    p = raw > 0 && std::isfinite(raw) ? raw : 1.0;
    m = 1;
  }
  if (m < 2) {
    coarse = 2 * p;
    fine = p;
  } else if (m < 5) {
    coarse = 5 * p;
    fine = 2 * p;
  } else {
    coarse = 10 * p;
    fine = 5 * p;
  }
}

// ---- TOsSetup ----------------------------------------------------------------------------

namespace {

// The axis keys (platform/IniKeys.h); Axis is TOsData or const TOsData.
template <class Keys, class Axis>
void AxisKeys(Keys& k, Axis& a) {
  // Writing and reading both go through this one list, so a key added here is saved and restored
  // alike. LastMin, LastMax and Nasob have no key.
  k.Str("Meno", a.Meno);
  k.Str("MinDflt", RealTextKey(a.MinDflt, kMaxAxisValue));
  k.Str("MaxDflt", RealTextKey(a.MaxDflt, kMaxAxisValue));
  k.Str("MinAsk", RealTextKey(a.MinAsk, kMaxAxisValue));
  k.Str("MaxAsk", RealTextKey(a.MaxAsk, kMaxAxisValue));
  k.Str("Jedn", a.Jedn);
  k.Int("Nunit", a.Nunit, 0, 3);
  k.Bool("UseDflt", a.UseDflt);
  k.Bool("Bcele", a.Bcele);
  k.Bool("Blin", a.Blin);
  k.Bool("Bfine", a.Bfine);
  k.Bool("Bshort", a.Bshort);
}

}  // namespace

void TOsSetup::WriteStp(IniFile& Ini, const std::string& Sec) const {
  TIniKeyWriter w(Ini, Sec);
  AxisKeys(w, Data);
}

void TOsSetup::ReadStp(IniFile& Ini, const std::string& Sec) {
  TIniKeyReader r(Ini, Sec);
  AxisKeys(r, Data);
  // A range written the wrong way round is put in order here, so that the
  // scale dialog shows what the chart shows.
  if (Data.MaxDflt < Data.MinDflt) std::swap(Data.MinDflt, Data.MaxDflt);
  if (Data.MaxAsk < Data.MinAsk) std::swap(Data.MinAsk, Data.MaxAsk);
  // Copied only after the swaps, so that the remembered range is in order too.
  Data.LastMin = Data.MinAsk;
  Data.LastMax = Data.MaxAsk;
}

// ---- TOs -----------------------------------------------------------------------------------

TOs::TOs(const TOsData& se) {
  NdivWanted = 10;
  // These pixel ends are only starting values; FindParams replaces them before it scales.
  Gstart = 100;
  Gstop = 200;
  Tick = 5;
  MinDiviPixels = 15;
  Nastav(se);
  Stp.Data.LastMin = Stp.Data.MinAsk;
  Stp.Data.LastMax = Stp.Data.MaxAsk;
}

// Chooses the default or the asked range, cleans it, and derives from it the step, the axis ends
// and the pixel mapping. The pixel ends must be set before, as both the number of divisions and
// the mapping use them.
void TOs::FindScale() {
  TOsData& d = Stp.Data;
  double lo = d.UseDflt ? d.MinDflt : d.MinAsk;
  double hi = d.UseDflt ? d.MaxDflt : d.MaxAsk;
  SanitizeRange(lo, hi);
  if (d.Blin || lo <= 0) {
    // A logarithmic axis whose minimum is not positive becomes linear for good.
    d.Blin = true;
    LinScale(lo, hi);
  } else {
    LogScale(lo, hi);
  }
  // With Bcele the axis runs out to whole divisions; without it the axis ends exactly at lo and
  // hi, which the scaling may have widened if the range was empty.
  if (d.Bcele) {
    MinLin = Min;
    MaxLin = Max;
  } else {
    MinLin = lo;
    MaxLin = hi;
  }
  // Blin is tested afresh because it may have been switched on above.
  if (!d.Blin) {
    MinLin = std::log10(MinLin);
    MaxLin = std::log10(MaxLin);
  }
  FindGtr();
}

// Picks the fine step if it fits the pixels, else the coarse one. For 0 to 10 on 100 pixels, ndiv
// is 100 / 15 = 6; the fine step 1 needs 10 intervals, so the coarse step 2 is taken, with Min 0,
// Min1 2, Max1 8 and Max 10.
void TOs::LinScale(double& lo, double& hi) {
  int32_t ndiv = std::abs(Gstop - Gstart) / std::max<int32_t>(1, MinDiviPixels);
  if (ndiv < 2) ndiv = 2;
  if (ndiv > NdivWanted) ndiv = NdivWanted;
  if (IsFlat(lo, hi)) {
    if (std::fabs(lo) < 0.5) {
      lo = -1;
      hi = 1;
    } else {
      // An empty range at 20 becomes 10 to 30. At -20 the ends come out as -10 and -30, which is
      // why they may need swapping.
      hi = 1.5 * lo;
      lo = 0.5 * lo;
      if (hi < lo) std::swap(lo, hi);
    }
  }
  double coarse = 1, fine = 1;
  NiceSteps(lo, hi, ndiv, coarse, fine);
  Ends e = EndsFor(lo, hi, fine);
  double s = fine;
  if (e.steps > ndiv) {
    e = EndsFor(lo, hi, coarse);
    s = coarse;
  }
  D = s;
  Min = e.min;
  Min1 = e.first;
  Max1 = e.last;
  Max = e.max;
}

// Needs lo above 0, which FindScale has checked. With Bfine the ends fall on digits within a
// decade, otherwise on whole powers of ten: 25 to 750 becomes 20 to 800 or 10 to 1000.
void TOs::LogScale(double& lo, double& hi) {
  // An empty range is widened as on a linear axis (both ends stay positive).
  if (IsFlat(lo, hi)) {
    hi = 1.5 * lo;
    lo = 0.5 * lo;
  }
  const double t = std::log10(hi / lo) / 1000;
  if (Stp.Data.Bfine) {
    double c = 0, r = 0;
    SplitDecade(std::log10(lo), c, r);
    // Stays 10 when no table entry exceeds r, as for lo = 0.01, where SplitDecade gives the
    // fraction 1.
    int i = 10;
    for (int k = 1; k <= 10; ++k)
      if (LogTable[static_cast<size_t>(k)] > r) {
        i = k;
        break;
      }
    double p = std::pow(10.0, c);
    Min1 = i * p;
    Min = (i - 1) * p;
    // lo is at, or just below, division i, so the axis starts there: 29.99 gives Min 30 and Min1
    // 40. From digit 10 the next division is 20 * p, as the new decade counts in tens of p.
    if (LogTable[static_cast<size_t>(i)] - r < t) {
      if (i < 10) {
        Min = i * p;
        Min1 = (i + 1) * p;
      } else {
        Min = 10 * p;
        Min1 = 20 * p;
      }
    }
    SplitDecade(std::log10(hi), c, r);
    i = 1;
    for (int k = 10; k >= 1; --k)
      if (LogTable[static_cast<size_t>(k)] <= r) {
        i = k;
        break;
      }
    p = std::pow(10.0, c);
    Max1 = i * p;
    Max = (i + 1) * p;
    // The mirror case for hi at or just above a division: 700 gives Max 700 and Max1 600. At digit
    // 1 the division below belongs to the lower decade, so 100 gives Max1 90.
    if (r - LogTable[static_cast<size_t>(i)] < t) {
      if (i > 1) {
        Max1 = (i - 1) * p;
        Max = i * p;
      } else {
        Max = p;
        Max1 = 0.9 * p;
      }
    }
  } else {
    // Starts a decade too low, and Max1 a decade too high, because truncation rounds negative
    // logarithms up; the loops then settle on the nearest powers inside the range.
    Min1 = std::pow(10.0, std::trunc(std::log10(lo)) - 1);
    for (int k = 0; Min1 < lo && k < kLoopGuard; ++k) Min1 *= 10;
    Min = Min1 / 10;
    Max1 = std::pow(10.0, std::trunc(std::log10(hi)) + 1);
    for (int k = 0; Max1 > hi && k < kLoopGuard; ++k) Max1 /= 10;
    Max = Max1 * 10;
    if (std::log10(Min1 / lo) < t) {
      Min = Min1;
      Min1 = 10 * Min1;
    }
    if (std::log10(hi / Max1) < t) {
      Max = Max1;
      Max1 = Max1 / 10;
    }
  }
}

// Lays a straight line through MinLin at Gstart and MaxLin at Gstop. Gshift is the value that
// falls on pixel 0: for 0 to 10 on pixels 100 to 200, Gmult is 10 and Gshift is -10.
void TOs::FindGtr() {
  double span = MaxLin - MinLin;
  if (!std::isfinite(span) || span == 0) {
    // Nothing to map: keep the mapping finite.
    if (!std::isfinite(MinLin)) MinLin = 0;
    MaxLin = MinLin + 1;
    span = 1;
  }
  Gmult = (Gstop - Gstart) / span;
  // Both pixel ends are the same, and dividing by Gmult would fail.
  if (Gmult == 0)
    Gshift = MinLin;
  else
    Gshift = MinLin - Gstart / Gmult;
}


void TOs::MakeLinDivisions() {
  double steps = D != 0 ? (Max - Min) / D : 0;
  Nd = ClampInt(2, std::min(RoundLimited(steps, 2147483647.0), 1000) + 1, kMaxDiv);
  Dpos[0] = Gstart;
  Dval[0] = MinLin;
  for (int32_t k = 1; k < Nd - 1; ++k) {
    Dval[static_cast<size_t>(k)] = Min + k * D;
    Dpos[static_cast<size_t>(k)] = Gtr(Dval[static_cast<size_t>(k)]);
  }
  Dpos[static_cast<size_t>(Nd - 1)] = Gstop;
  Dval[static_cast<size_t>(Nd - 1)] = MaxLin;
  for (int32_t k = 0; k < Nd; ++k) {
    const size_t i = static_cast<size_t>(k);
    LblTxt[i] = FloatToStrG(RoundSignificant(7, D / 10000, Dval[i]));
    LblShow[i] = true;
    logDigit_[i] = 0;
  }
}

void TOs::MakeLogDivisions() {
  int32_t d0 = TruncLimited(MinLin, 1000.0);
  // Steps down even from 0, so the first decade may lie wholly below the axis; the test against
  // MinLin drops its divisions.
  if (d0 <= 0) d0 -= 1;
  const int32_t d1 = TruncLimited(MaxLin, 1000.0);
  Nd = 1;
  Dpos[0] = Gstart;
  Dval[0] = std::pow(10.0, MinLin);
  LblTxt[0] = RealToStr(6, true, Dval[0]);
  LblShow[0] = true;
  logDigit_[0] = 0;
  std::array<double, kMaxDiv> v{};
  const bool fine = Stp.Data.Bfine;
  for (int32_t d = d0; d <= d1 && Nd < kMaxDiv; ++d) {
    // Digit 1 is left out because it is digit 10 of the decade below; each power of ten would
    // otherwise appear twice.
    for (int i = 2; i <= 10 && Nd < kMaxDiv; ++i) {
      const double c = d + LogTable[static_cast<size_t>(i)];
      if (c > MinLin && c <= MaxLin && (fine || i == 10)) {
        const size_t k = static_cast<size_t>(Nd);
        v[k] = c;
        logDigit_[k] = i;
        Dpos[k] = Gtr(c);
        ++Nd;
      }
    }
  }
  for (int32_t k = 1; k < Nd; ++k) {
    const size_t kk = static_cast<size_t>(k);
    const int i = logDigit_[kk];
    // Between powers of ten only the digit is kept, so 20 is labelled as 2. The last division
    // holds its full value, since its text is compared with that of the axis end below.
    Dval[kk] = (i == 10 || k == Nd - 1) ? std::pow(10.0, v[kk]) : static_cast<double>(i);
    LblTxt[kk] = RealToStr(6, true, Dval[kk]);
    LblShow[kk] = i == 2 || i == 3 || i == 4 || i == 6 || i == 10;
  }
  const double top = std::pow(10.0, MaxLin);
  const std::string topText = RealToStr(6, true, top);
  // Texts are compared, not numbers, so an end that differs only by rounding does not get a second
  // division.
  if (topText != LblTxt[static_cast<size_t>(Nd - 1)]) {
    // The axis end gets its own division; with all 100 taken it replaces the
    // last one.
    if (Nd < kMaxDiv) ++Nd;
    const size_t k = static_cast<size_t>(Nd - 1);
    Dpos[k] = Gtr(MaxLin);
    Dval[k] = top;
    LblTxt[k] = topText;
    logDigit_[k] = 0;
  }
  LblShow[static_cast<size_t>(Nd - 1)] = true;
}

void TOs::MakeDivisions() {
  if (Stp.Data.Blin)
    MakeLinDivisions();
  else
    MakeLogDivisions();
}

void TOs::ClrGrBuf() {
  for (auto& a : g0) a.clear();
}

void TOs::FillGrBuf() {
  for (size_t i = 0; i < g.size(); ++i) g0[i] = g[i];
}

void TOs::TreatUnit(TUnitInterv n, const TUnits& Units) {
  // The index is limited to 0 to 3 before use, and the unit number, factor and name are all set
  // from it, so they stay in step.
  const size_t i = static_cast<size_t>(ClampInt(0, n, 3));
  Stp.Data.Nunit = static_cast<TUnitInterv>(i);
  Stp.Data.Nasob = Units.Prevod[i];
  Stp.Data.Jedn = Units.Nazov[i];
}

std::string TOs::GetBoundsStr() const {
  return RealToStrE(Stp.Data.MinAsk) + " to " + RealToStrE(Stp.Data.MaxAsk);
}

// Needs Nd of at least 1 and label positions already set. Clash is called with the lower index
// first, and the tests of both axes rely on that.
void TOs::ThinLabels(const std::function<bool(size_t, size_t)>& Clash) {
  const size_t last = static_cast<size_t>(Nd - 1);
  // The candidates between the ends: on a logarithmic axis those its
  // divisions show; on a linear one every s-th division by value, s the
  // first of 1, 2, 5, 10, ... at which no two neighbours clash.
  std::vector<size_t> inner;
  auto collect = [&](int64_t step) {
    inner.clear();
    for (size_t i = 1; i < last; ++i) {
      if (!Stp.Data.Blin) {
        if (LblShow[i]) inner.push_back(i);
        continue;
      }
      const double q = D != 0 ? std::nearbyint(Dval[i] / D) : 0.0;
      // The size limit keeps the cast to a 64-bit integer defined and also drops a NaN. With D = 2
      // and step 5, the values 0, 10, 20 remain.
      if (std::fabs(q) < 9e15 && static_cast<int64_t>(q) % step == 0) inner.push_back(i);
    }
  };
  static constexpr int64_t kSteps[] = {1, 2, 5, 10, 20, 50, 100};
  for (int64_t step : kSteps) {
    collect(step);
    bool clear = true;
    for (size_t k = 1; k < inner.size() && clear; ++k) clear = !Clash(inner[k - 1], inner[k]);
    // On a logarithmic axis the step changes nothing, so one pass is enough. If even step 100
    // leaves clashes, the last loop below removes them.
    if (clear || !Stp.Data.Blin) break;
  }
  // Cleared only now, because collect reads the old flags on a logarithmic axis.
  for (size_t i = 0; i <= last; ++i) LblShow[i] = false;
  LblShow[0] = true;
  // Two ends that clash: the first one alone.
  LblShow[last] = last == 0 || !Clash(0, last);
  size_t prev = 0;
  for (size_t i : inner) {
    // A label must clear the last one kept, starting with the first end, and the far end if that
    // is shown. A skipped label does not move prev.
    if (Clash(prev, i) || (LblShow[last] && Clash(i, last))) continue;
    LblShow[i] = true;
    prev = i;
  }
}

void TOs::DrawAxis(TCanvas& Canv, TColor GridColor, TColor LabelColor, TColor FrameColor) {
  Canv.Pen.Style = psSolid;
  DrawGrid(Canv, Stp.Data.Bshort ? FrameColor : GridColor);
  DrawLabels(Canv, LabelColor);
}

void TOs::DrawLabels(TCanvas& Canv, TColor Color) {
  Canv.Font.Color = Color;
  for (int32_t k = 0; k < Nd; ++k) {
    const size_t i = static_cast<size_t>(k);
    // A hidden label loses only its text; DrawGrid still draws its line.
    if (LblShow[i]) Canv.TextOut(LblPos[i].X, LblPos[i].Y, LblTxt[i]);
  }
  Canv.TextOut(NamePos.X, NamePos.Y, Title);
}

// ---- TOsX ------------------------------------------------------------------------------------

void TOsX::FindParams(const TMyRect& R, TCanvas& Canv) {
  Gstart = R.Left;
  Gstop = R.Right;
  TickStart = R.Bottom;
  TickEnd = R.Top;
  FindScale();
  MakeDivisions();
  PlaceLabels(R, Canv);
}

void TOsX::PlaceLabels(const TMyRect& R, TCanvas& Canv) {
  const int32_t h = Canv.TextHeight("M");
  std::array<int32_t, kMaxDiv> w{};
  for (int32_t k = 0; k < Nd; ++k) {
    const size_t i = static_cast<size_t>(k);
    w[i] = Canv.TextWidth(LblTxt[i]);
    // Just below the lowest Y label, which is centred on the bottom edge.
    LblPos[i] = {Dpos[i] - w[i] / 2, R.Bottom + h - h / 2};
  }
  // Positions grow with the index. A label at 100 that is 30 wide reaches 135 with its gap, so the
  // next one must start at 136 or later.
  ThinLabels([&](size_t a, size_t b) { return LblPos[a].X + w[a] + 5 >= LblPos[b].X; });
}

void TOsX::PlaceTitle(const TMyRect&, TCanvas& Canv) {
  const int32_t h = Canv.TextHeight("M");
  const int32_t tw = Canv.TextWidth(Title);
  NamePos.X = (Gstart + Gstop) / 2 - tw / 2;
  // Centred under the chart, but inside the panel.
  if (Canv.Width() > 0) NamePos.X = std::min(NamePos.X, Canv.Width() - tw - 1);
  // Done last, so a title wider than the panel keeps its beginning visible.
  NamePos.X = std::max<int32_t>(1, NamePos.X);
  // Uses the row of the first label, so PlaceLabels must have run.
  NamePos.Y = LblPos[0].Y + h + 2;
}

void TOsX::DrawGrid(TCanvas& Canv, TColor Color) {
  Canv.Pen.Color = Color;
  for (int32_t k = 0; k < Nd; ++k) {
    const int32_t x = Dpos[static_cast<size_t>(k)];
    if (Stp.Data.Bshort) {
      Canv.MoveTo(x, TickStart);
      Canv.LineTo(x, TickStart - Tick - 1);
      Canv.MoveTo(x, TickEnd);
      Canv.LineTo(x, TickEnd + Tick + 1);
    } else {
      Canv.MoveTo(x, TickStart);
      Canv.LineTo(x, TickEnd - 1);
    }
  }
}

// ---- TOsY ------------------------------------------------------------------------------------

void TOsY::FindParams(const TMyRect& R, TCanvas& Canv) {
  // Starting at the bottom makes Gmult negative, so larger values lie higher up.
  Gstart = R.Bottom;
  Gstop = R.Top;
  TickStart = R.Left;
  TickEnd = R.Right;
  FindScale();
  MakeDivisions();
  PlaceLabels(R, Canv);
}

void TOsY::PlaceLabels(const TMyRect& R, TCanvas& Canv) {
  const int32_t h = Canv.TextHeight("M");
  for (int32_t k = 0; k < Nd; ++k) {
    const size_t i = static_cast<size_t>(k);
    const int32_t w = Canv.TextWidth(LblTxt[i]);
    LblPos[i] = {std::max<int32_t>(0, R.Left - w - 5), Dpos[i] - h / 2};
  }
  // Here positions fall as the index grows, so b must lie more than one text height above a.
  ThinLabels([&](size_t a, size_t b) { return LblPos[b].Y >= LblPos[a].Y - h; });
}

void TOsY::PlaceTitle(const TMyRect& R, TCanvas& Canv) {
  const int32_t h = Canv.TextHeight("M");
  NamePos.X = std::max<int32_t>(1, R.Left - Canv.TextWidth(Title));
  NamePos.Y = R.Top - (3 * h) / 2 - 2;
}

void TOsY::DrawGrid(TCanvas& Canv, TColor Color) {
  Canv.Pen.Color = Color;
  for (int32_t k = 0; k < Nd; ++k) {
    const int32_t y = Dpos[static_cast<size_t>(k)];
    if (Stp.Data.Bshort) {
      Canv.MoveTo(TickStart, y);
      Canv.LineTo(TickStart + Tick, y);
      Canv.MoveTo(TickEnd, y);
      Canv.LineTo(TickEnd - Tick, y);
    } else {
      Canv.MoveTo(TickStart, y);
      Canv.LineTo(TickEnd, y);
    }
  }
}

// ---- TLimLine ----------------------------------------------------------------------------------

void TLimLine::Defaults() {
  Value = 0.15;
  Pen = TPen{RGBColor(255, 0, 255), 1, psDot, pmCopy};
}

void TLimLine::Nastav(const TLimData& Lim) {
  // Only style, width and colour are taken over; the pen's drawing mode stays as it was.
  Value = Lim.Va;
  Pen.Style = PenStyleFromOrdinal(Lim.St);
  Pen.Width = Lim.Wi;
  Pen.Color = Lim.Co;
}
