#pragma once

// The display kinds of the display windows: what each kind shows, its plot
// panel, its axis defaults, units and limit line, and the conversion of a
// decoded measurement into the values its traces hold. Plain tables and
// functions, no widgets.

#include <array>
#include <cstdint>
#include <string>

#include "charts/Axes.h"
#include "device/DisplaySets.h"
#include "device/MeasRecord.h"

// The display kinds. Their numbers are those of the setup files ("DsplTyp"),
// of the depots' sections and of the Display menu's order.
enum class TDispKind : int32_t {
  Mag = 0,
  LogMag = 1,
  Vswr = 2,
  Phase = 3,
  Polar = 4,
  ZSmith = 5,
  YSmith = 6,
  Oven = 7,
  LogPolar = 8,
  SwrPolar = 9,
  Power = 10,
  LogPower = 11,
  Volts = 12,
  LogVolts = 13,
  Delay = 14,
  Freq = 15,
  TrueTdr = 16,
  AbsTdr = 17,
  LogTdr = 18,
  VswrTdr = 19,
};
using TDispInterv = TDispKind;
using OxInterv = int32_t;     // X kind 0..7

inline constexpr int32_t kDispKinds = 20;
inline constexpr int32_t kXKinds = 8;

// The number of a kind, and the kind of a number limited to 0..19.
constexpr int32_t KindNumber(TDispKind Kind) { return static_cast<int32_t>(Kind); }
constexpr TDispKind KindOfNumber(int32_t N) {
  return static_cast<TDispKind>(N < 0 ? 0 : N >= kDispKinds ? kDispKinds - 1 : N);
}
// The kind is one of the 20.
constexpr bool IsDispKind(TDispKind Kind) {
  return KindNumber(Kind) >= 0 && KindNumber(Kind) < kDispKinds;
}
// Every kind in number order.
const std::array<TDispKind, kDispKinds>& AllDispKinds();

// One converted sample for up to four traces.
using TConvRes = std::array<double, 4>;

// The plot panel a kind is drawn on.
enum class TPanelKind { None, Rect, Polar, ZSmith, YSmith, Oven };

struct TDispKindInfo {
  const char* Caption;   // window caption and the kind's name
  const char* MenuItem;  // item of the Display menu
  int32_t TraceCount;
  std::array<const char*, 4> Traces;  // trace names
  TPanelKind Panel;
};

const TDispKindInfo& DispKindInfo(TDispInterv Kind);

// The X kind of a display kind: 4 for the round charts 4..7, else 3.
OxInterv XKindOf(TDispInterv Kind);
// Kinds 4..9 (treated as non-rectangular by the scale dialog).
bool IsCircularKind(TDispInterv Kind);
// Kinds below 8.
bool IsReflKind(TDispInterv Kind);
// Kinds 16..19, never in the Display menu.
bool IsTdrKind(TDispInterv Kind);
// The kind has a plot panel (not 8, 9, 14, 16..19).
bool HasPanel(TDispInterv Kind);

// The offered display kinds {0..7, 10, 11, 15} and the X kinds whose
// settings are written, {3, 4}.
TSetOfDisp DefaultDispSet();
TSetOsiX DefaultSetOsiX();
// The lowest kind of the set that has a plot panel (0 when there is none).
TDispInterv LowestOffered(const TSetOfDisp& Set);

// Axis defaults.
TOsData DefaultOsY(TDispInterv Kind);
TOsData DefaultOsX(OxInterv Kind);
// Units offered.
const TUnits& UnitsY(TDispInterv Kind);
const TUnits& UnitsX(OxInterv Kind);
// Limit line, zoom and caption defaults.
TRozne DefaultRozne(TDispInterv Kind);
// The name of the kind's limit in the limit value prompt.
const char* LimitName(TDispInterv Kind);

// The Y default span of the kind for a unit factor: kind 1 the table span
// + MagToDb(Nasob), kind 11 + PowToDb(Nasob), every other kind the table span
// times Nasob.
void DefaultYSpan(TDispInterv Kind, double Nasob, double& Min, double& Max);

// ---- limit line sharing ------------------------------------------------------------
//
// The reflection kinds (0, 1, 2, 4..9) show one shared limit, a reflection
// magnitude; the TDR kinds (16..19) another, a TDR magnitude. Each shared
// magnitude is kept in its own unit and converted only for the chart that
// shows it. Phase, power, voltage, delay and frequency kinds (3, 10..15) keep
// their own limit value.
enum class TLimGroup { Refl, Tdr, Own };
TLimGroup LimGroup(TDispInterv Kind);
// The shared magnitude of a limit line value v shown on a chart of the kind
// whose Y unit factor is Nasob; own-value kinds give Shared unchanged.
double LimLineToShared(TDispInterv Kind, double v, double Nasob, double Shared);
// The limit line value of the shared magnitude on a chart of the kind;
// own-value kinds give Line unchanged.
double SharedToLimLine(TDispInterv Kind, double Shared, double Nasob, double Line);

// ---- conversion of a measurement --------------------------------------------------------

// The values a chart of the kind shows for one decoded measurement, with the
// chart's Y unit factor Nasob and Show Load (load-side reflection instead of
// the measured input reflection). Y holds one value per trace; for the round
// charts 4..7 X gets the horizontal coordinate (the caller uses the point's
// index otherwise). Returns the number of traces set (0 for the kinds that
// have no chart).
int32_t ConvertMeas(TDispInterv Kind, const THresults& R, double Nasob, bool ShowLoad, double& X,
                    TConvRes& Y);
