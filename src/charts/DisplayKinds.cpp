/*
 * Answers every question about a display kind from constant tables indexed by the kind's number,
 * and turns decoded measurements into plotted values. The enum order, the row order of each table
 * and the bare indices in the unit tables therefore have to change together. Table lookups limit
 * the number first, while the range tests use it as it is. Limit values pass between charts
 * through a shared magnitude: LimLineToShared reads it from one chart's line and SharedToLimLine
 * writes it for another. Nothing is modified after the tables are built, so the functions can be
 * called in any order.
 */
#include "charts/DisplayKinds.h"

#include <cmath>

#include "shared/Numeric.h"

namespace {

using P = TPanelKind;
using K = TDispKind;

// Kind k lies in First..Last (by number).
bool InRange(TDispKind k, TDispKind First, TDispKind Last) {
  return KindNumber(k) >= KindNumber(First) && KindNumber(k) <= KindNumber(Last);
}

// The row position is the kind's number. TraceCount has to agree with the count ConvertMeas
// returns for the same kind, and a Panel of None makes HasPanel refuse the kind.
const std::array<TDispKindInfo, kDispKinds> kKinds = {{
    {"Mag", "&Mag", 1, {"Mag"}, P::Rect},
    {"LogMag", "&LogMag", 1, {"dB"}, P::Rect},
    {"VSWR", "V&SWR", 1, {"SWR"}, P::Rect},
    {"Phase", "Ph&ase", 1, {"Pha"}, P::Rect},
    {"Polar", "&Polar", 1, {"Rho"}, P::Polar},
    {"Z-Smith", "&Z-Smith", 1, {"Rho"}, P::ZSmith},
    {"Y-Smith", "&Y-Smith", 1, {"Rho"}, P::YSmith},
    {"Oven", "&Oven", 1, {"Rho"}, P::Oven},
    {"LogPolar", "LogPolar", 1, {"LogP"}, P::None},
    {"SwrPolar", "SwrPolar", 1, {"SwrP"}, P::None},
    {"Power", "Po&wer", 3, {"Pinc", "Prefl", "Pabs"}, P::Rect},
    {"LogPower", "LogPow&er", 3, {"Pinc", "Prefl", "Pabs"}, P::Rect},
    {"Volts", "&Volts", 4, {"V1", "V2", "V3", "V4"}, P::Rect},
    {"LogVolts", "Lo&gVolts", 4, {"V1", "V2", "V3", "V4"}, P::Rect},
    {"Delay", "&Delay", 1, {"Dela"}, P::None},
    {"Freq", "&Freq", 1, {"Freq"}, P::Rect},
    {"True TDR", "True TDR", 1, {"True"}, P::None},
    {"Abs TDR", "Abs TDR", 1, {"Abs"}, P::None},
    {"Log TDR", "Log TDR", 1, {"Log"}, P::None},
    {"VSWR TDR", "VSWR TDR", 1, {"SWR"}, P::None},
}};

struct TAxisRow {
  const char* Meno;
  const char* Jedn;
  double MinDflt, MaxDflt, MinAsk, MaxAsk;
  int32_t Nunit;
  double Nasob;
};

// One row per kind number. The spans are stored before any unit factor is applied: Freq's lower
// default of 500000000 becomes 500 when DefaultYSpan gets the MHz factor 0.000001.
const std::array<TAxisRow, kDispKinds> kYAxes = {{
    {"Mag", "", 0, 1, 0, 0.25, 0, 1},
    {"LogMag", "dB", -80, 0, -40, 0, 0, 1},
    {"VSWR", "", 1, 5, 1, 2, 0, 1},
    {"Phase", "Deg", -180, 180, -90, 90, 0, 1},
    {"Im S11", "", -1, 1, -0.25, 0.25, 0, 1},
    {"", "", -1, 1, -0.25, 0.25, 0, 1},
    {"", "", -1, 1, -0.25, 0.25, 0, 1},
    {"Oven", "", -1, 1, -0.25, 0.2, 0, 1},
    {"LogPolar", "", -40, 0, -10, 0, 0, 1},
    {"SwrPolar", "", -1, 1, -0.2, 0.2, 0, 1},
    {"Power", "W", 0, 10000, 0, 6000, 2, 1},
    {"LogPower", "dB", 30, 70, 30, 70, 2, 1},
    {"Volts", "V", 0, 5, 0, 1, 2, 1},
    {"LogVolts", "dB", -60, 10, -40, 0, 2, 1},
    {"Delay", "ns", 0, 100, 0, 10, 0, 1},
    // In Hz; the chart shows MHz (the unit's factor).
    {"Freq", "MHz", 500000000, 2500000000, 2425, 2475, 0, 1},
    {"True TDR", "mU", -1000, 1000, -50, 50, 0, 1},
    {"Abs TDR", "mU", 0, 1000, 0, 50, 0, 1},
    {"Log TDR", "dB", -60, 0, -40, -20, 0, 1},
    {"VSWR TDR", "", 1, 5, 1, 2, 0, 1},
}};

// One row per X kind. In the Time row, Nunit 2 is the position of "ms" in the unit list, and Nasob
// repeats that entry's factor, 1000000; change both together.
const std::array<TAxisRow, kXKinds> kXAxes = {{
    {"Time", "ms", 0, 125, 0, 25, 2, 1000000},
    {"Air dist", "m", 0, 180, -1, 80, 0, 1},
    {"Line dist", "m", 0, 150, -1, 60, 0, 1},
    {"Points", "", 0, 100, 0, 10, 0, 1},
    {"Re S11", "", 0, 0, 0, 0, 0, 1},
    {"Channels", "", 0, 0, 0, 0, 0, 1},
    {"Freq", "Hz", 0, 0, 0, 0, 0, 1},
    {"Power", "dBm", -50, 20, -10, 10, 0, 1},
}};

TOsData FromRow(const TAxisRow& r) {
  TOsData d;
  d.Meno = r.Meno;
  d.Jedn = r.Jedn;
  d.MinDflt = r.MinDflt;
  d.MaxDflt = r.MaxDflt;
  d.MinAsk = r.MinAsk;
  d.MaxAsk = r.MaxAsk;
  d.LastMin = 0;
  d.LastMax = 0;
  d.UseDflt = true;
  d.Nunit = r.Nunit;
  d.Nasob = r.Nasob;
  d.Bcele = false;
  d.Blin = true;
  d.Bfine = true;
  d.Bshort = false;
  return d;
}

// Pocet serves as the write position and ends as the number of units. The writes are not checked,
// so a list must not be longer than the arrays of TUnits.
TUnits Units(std::initializer_list<std::pair<const char*, double>> list) {
  TUnits u;
  u.Pocet = 0;
  for (const auto& [name, factor] : list) {
    u.Nazov[static_cast<size_t>(u.Pocet)] = name;
    u.Prevod[static_cast<size_t>(u.Pocet)] = factor;
    ++u.Pocet;
  }
  return u;
}

const std::array<TUnits, kDispKinds>& YUnitsTable() {
  static const std::array<TUnits, kDispKinds> t = [] {
    std::array<TUnits, kDispKinds> a;
    // Gives each kind one unnamed unit of factor 1, so the kinds not set below, such as VSWR and
    // the round charts, still have a valid entry.
    for (TUnits& u : a) u = Units({{"", 1}});
    a[0] = Units({{"", 1}, {"%", 100}, {"mU", 1000}});
    a[1] = a[8] = a[18] = Units({{"dB", 1}});
    a[3] = Units({{"Deg", 1}});
    // A Y factor multiplies the base value, so it shrinks as the unit grows: 0.5 W times 1000
    // shows as 500 mW.
    a[10] = Units({{"uW", 1000000}, {"mW", 1000}, {"W", 1}, {"kW", 0.001}});
    a[11] = Units({{"dBm", 1}, {"dBW", 0.001}, {"dBkW", 0.000001}});
    a[12] = Units({{"uV", 1000000}, {"mV", 1000}, {"V", 1}, {"kV", 0.001}});
    a[13] = Units({{"dBuV", 1000000}, {"dBmV", 1000}, {"dBV", 1}, {"dBkV", 0.001}});
    a[14] = Units({{"ns", 1}});
    a[15] = Units({{"MHz", 0.000001}});
    a[16] = a[17] = Units({{"mU", 1}});
    return a;
  }();
  return t;
}

const std::array<TUnits, kXKinds>& XUnitsTable() {
  static const std::array<TUnits, kXKinds> t = [] {
    std::array<TUnits, kXKinds> a;
    for (TUnits& u : a) u = Units({{"", 1}});
    // These factors run opposite to the Y ones: they grow with the unit, being the number of
    // nanoseconds in it.
    a[0] = Units({{"ns", 1}, {"us", 1000}, {"ms", 1000000}, {"s", 1000000000}});
    a[1] = a[2] = Units({{"m", 1}});
    return a;
  }();
  return t;
}

// Each value is in the terms of its own chart, not a shared magnitude: Oven's 2.8 is a VSWR, which
// VswrToMag turns into 1.8 / 3.8, about 0.47.
const std::array<double, kDispKinds> kDefaultLimits = {0.12, 0, 1,    48, 0, 0,    0,
                                                        2.8,  0, 2.5,  1000, 35, 0, 0,
                                                        0,    2450, 180, 0,  0, 1};

const std::array<const char*, kDispKinds> kLimitNames = {
    "Mag",      "LogMag",   "VSWR",     "Phase",   "Radius",  "Radius",  "Radius",
    "VSWR",     "LogPolar", "SwrPolar", "Power",   "LogPower", "Voltage", "LogVoltage",
    "ns",       "MHz",      "True TDR", "Abs TDR", "Log TDR", "VSWR VSWR"};

// A number outside the enum reads the nearest end row instead of memory beyond the table: 25 gives
// row 19, and -1 gives row 0.
size_t KindIndex(TDispInterv k) {
  return static_cast<size_t>(ClampInt(0, KindNumber(k), kDispKinds - 1));
}
size_t XIndex(OxInterv k) { return static_cast<size_t>(ClampInt(0, k, kXKinds - 1)); }

}  // namespace

const std::array<TDispKind, kDispKinds>& AllDispKinds() {
  static const std::array<TDispKind, kDispKinds> all = [] {
    std::array<TDispKind, kDispKinds> a{};
    for (int32_t n = 0; n < kDispKinds; ++n) a[static_cast<size_t>(n)] = static_cast<TDispKind>(n);
    return a;
  }();
  return all;
}

const TDispKindInfo& DispKindInfo(TDispInterv Kind) { return kKinds[KindIndex(Kind)]; }

// Kind 4 goes with the charts for which ConvertMeas sets X itself. LogPolar and SwrPolar get 3
// although IsCircularKind accepts them.
OxInterv XKindOf(TDispInterv Kind) { return InRange(Kind, K::Polar, K::Oven) ? 4 : 3; }

bool IsCircularKind(TDispInterv Kind) { return InRange(Kind, K::Polar, K::SwrPolar); }

// Not the same set as the Refl limit group: Phase belongs here but keeps its own limit, while
// LogPolar and SwrPolar share the limit but are not included here.
bool IsReflKind(TDispInterv Kind) { return InRange(Kind, K::Mag, K::Oven); }

bool IsTdrKind(TDispInterv Kind) { return InRange(Kind, K::TrueTdr, K::VswrTdr); }

bool HasPanel(TDispInterv Kind) {
  // The range test has to come first, because DispKindInfo limits the number: -1 would be looked
  // up as Mag and seem to have a panel.
  return InRange(Kind, K::Mag, K::VswrTdr) && DispKindInfo(Kind).Panel != TPanelKind::None;
}

TSetOfDisp DefaultDispSet() {
  TSetOfDisp s;
  for (K k : {K::Mag, K::LogMag, K::Vswr, K::Phase, K::Polar, K::ZSmith, K::YSmith, K::Oven,
              K::Power, K::LogPower, K::Freq})
    s.set(static_cast<size_t>(k));
  return s;
}

TSetOsiX DefaultSetOsiX() {
  TSetOsiX s;
  // 3 and 4 are the two results XKindOf can give; a new result there needs its bit here.
  s.set(3);
  s.set(4);
  return s;
}

TDispInterv LowestOffered(const TSetOfDisp& Set) {
  for (TDispKind k : AllDispKinds())
    if (Set.test(static_cast<size_t>(k)) && HasPanel(k)) return k;
  // Also reached when the set holds only kinds without a panel, so the caller cannot tell this
  // from Mag being offered.
  return K::Mag;
}

TOsData DefaultOsY(TDispInterv Kind) { return FromRow(kYAxes[KindIndex(Kind)]); }

TOsData DefaultOsX(OxInterv Kind) { return FromRow(kXAxes[XIndex(Kind)]); }

const TUnits& UnitsY(TDispInterv Kind) { return YUnitsTable()[KindIndex(Kind)]; }

const TUnits& UnitsX(OxInterv Kind) { return XUnitsTable()[XIndex(Kind)]; }

TRozne DefaultRozne(TDispInterv Kind) {
  TRozne r;
  r.Lim.Va = kDefaultLimits[KindIndex(Kind)];
  r.Lim.St = psDot;
  r.Lim.Wi = 1;
  r.Lim.Co = clFuchsia;
  r.Zoom = Kind == K::ZSmith ? 3 : 0;
  r.CapText.clear();
  r.CapVisible = false;
  return r;
}

const char* LimitName(TDispInterv Kind) { return kLimitNames[KindIndex(Kind)]; }

// A factor inside a logarithm becomes an added term. LogPower with factor 0.001 adds -30 dB,
// moving 30..70 to 0..40, whereas Power with the same factor scales 0..10000 to 0..10.
void DefaultYSpan(TDispInterv Kind, double Nasob, double& Min, double& Max) {
  const TAxisRow& r = kYAxes[KindIndex(Kind)];
  if (Kind == K::LogMag) {
    Min = r.MinDflt + MagToDb(Nasob);
    Max = r.MaxDflt + MagToDb(Nasob);
  } else if (Kind == K::LogPower) {
    Min = r.MinDflt + PowToDb(Nasob);
    Max = r.MaxDflt + PowToDb(Nasob);
  } else {
    Min = r.MinDflt * Nasob;
    Max = r.MaxDflt * Nasob;
  }
}

TLimGroup LimGroup(TDispInterv Kind) {
  if (IsTdrKind(Kind)) return TLimGroup::Tdr;
  // Two ranges, because Phase lies between them and must fall through to Own.
  if (InRange(Kind, K::Mag, K::Vswr) || InRange(Kind, K::Polar, K::SwrPolar))
    return TLimGroup::Refl;
  return TLimGroup::Own;
}

double LimLineToShared(TDispInterv Kind, double v, double Nasob, double Shared) {
  switch (Kind) {
    // In percent the factor is 100, so a line at 12 gives 0.12. A zero factor cannot be undone, so
    // the shared value stays as it was.
    case K::Mag:
      // The line shows the magnitude in the chart's unit.
      return Nasob != 0 ? v / Nasob : Shared;
    case K::Polar:
    case K::ZSmith:
    case K::YSmith:
      return v;
    case K::LogMag:
    case K::LogPolar:
    case K::LogTdr:
      return DbToMag(v);
    case K::Vswr:
    case K::Oven:
    case K::SwrPolar:
    case K::VswrTdr:
      // A VSWR of 3 gives (3 - 1) / (3 + 1) = 0.5.
      return VswrToMag(v);
    case K::TrueTdr:
    case K::AbsTdr:
      return v / 1000;
    default:
      return Shared;
  }
}

// The inverse of LimLineToShared, with the same case groups; a kind moved in one switch must move
// in the other, or the limit shifts when it passes between charts.
double SharedToLimLine(TDispInterv Kind, double Shared, double Nasob, double Line) {
  switch (Kind) {
    case K::Mag:
      return Shared * Nasob;
    case K::Polar:
    case K::ZSmith:
    case K::YSmith:
      return Shared;
    case K::LogMag:
    case K::LogPolar:
    case K::LogTdr:
      return MagToDb(Shared);
    case K::Vswr:
    case K::Oven:
    case K::SwrPolar:
    case K::VswrTdr:
      return MagToVswr(Shared);
    case K::TrueTdr:
    case K::AbsTdr:
      return Shared * 1000;
    default:
      return Line;
  }
}

// X is written only for the round charts and Y only up to the returned count, so the caller must
// preset X and read no further than the count.
int32_t ConvertMeas(TDispInterv Kind, const THresults& R, double Nasob, bool ShowLoad, double& X,
                    TConvRes& Y) {
  // ShowLoad affects only the reflection kinds; power, voltage and frequency come from the same
  // fields either way.
  const double mag = ShowLoad ? R.Mag_z : R.Mag_m;
  const double pha = ShowLoad ? R.Pha_z : R.Pha_m;
  const complex rho = ShowLoad ? R.Rho_z : R.Rho_m;
  switch (Kind) {
    case K::Mag:
      Y[0] = mag * Nasob;
      return 1;
    case K::LogMag:
      Y[0] = MagToDb(mag);
      return 1;
    case K::Vswr:
      Y[0] = MagToVswr(mag);
      return 1;
    case K::Phase:
      Y[0] = pha;
      return 1;
    case K::Polar:
    case K::ZSmith:
    case K::YSmith:
      X = rho.re;
      Y[0] = rho.im;
      return 1;
    case K::Oven:
      // Turns the point a quarter clockwise without changing its magnitude: rho = 1 lands at (0,
      // -1), the bottom of the chart.
      X = rho.im;
      Y[0] = -rho.re;
      return 1;
    case K::Power:
      Y[0] = R.Pinc * Nasob;
      Y[1] = R.Prfl * Nasob;
      Y[2] = R.Pabs * Nasob;
      return 3;
    case K::LogPower:
      // The factor is applied before the logarithm, matching the shift in DefaultYSpan: 1000 W
      // gives 60 with factor 1 and 30 with factor 0.001.
      Y[0] = WattsToDbm(R.Pinc * Nasob);
      Y[1] = WattsToDbm(R.Prfl * Nasob);
      Y[2] = WattsToDbm(R.Pabs * Nasob);
      return 3;
    case K::Volts:
      for (size_t k = 0; k < 4; ++k) Y[k] = R.V[k] * Nasob;
      return 4;
    case K::LogVolts:
      for (size_t k = 0; k < 4; ++k) Y[k] = PowToDb(std::fabs(R.V[k]) * Nasob);
      return 4;
    case K::Freq:
      Y[0] = R.FreD * Nasob;
      return 1;
    default:
      // With 0 traces, AppendMeas adds no point and reports false.
      return 0;
  }
}
