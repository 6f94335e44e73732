#pragma once

// Chart axes: a range of values turned into pixels and into a grid with
// labels. Rounded ends and steps from the series 1, 2, 5; linear and
// logarithmic scales; labels placed and thinned out so that they never
// overlap; grid lines or short ticks. Also the axis settings record and its
// setup-file keys, and the limit line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "charts/Canvas.h"
#include "shared/Types.h"

class IniFile;

// The chart rectangle in panel pixels.
struct TMyRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TMyRect&) const = default;
};

using TUnitInterv = int32_t;  // 0..3

// Axis settings.
struct TOsData {
  double MinDflt = 0;  // default range of the quantity
  double MaxDflt = 0;
  double MinAsk = 0;   // range the user asked for
  double MaxAsk = 0;
  double LastMin = 0;  // copy of the asked range
  double LastMax = 0;
  bool UseDflt = false;  // scale over the default range
  std::string Meno;      // name of the quantity
  std::string Jedn;      // name of the unit (may be empty)
  TUnitInterv Nunit = 0; // unit chosen for the axis
  double Nasob = 1;      // factor of that unit
  bool Bcele = false;    // axis between the rounded ends (whole divisions)
  bool Blin = true;      // linear; false: logarithmic
  bool Bfine = false;    // logarithmic axis with the divisions 1..9 of each decade
  bool Bshort = false;   // short ticks at the chart edges instead of grid lines
};

// Units offered for a quantity.
struct TUnits {
  int32_t Pocet = 1;                     // number of units 1..4
  std::array<std::string, 4> Nazov{};    // names
  std::array<double, 4> Prevod{1, 1, 1, 1};  // factors
};

// A limit line.
struct TLimData {
  double Va = 0;       // value on the Y axis
  int32_t St = psDot;  // pen style ordinal
  int32_t Wi = 1;      // pen width
  TColor Co = clFuchsia;
};

// Per-chart extras.
struct TRozne {
  TLimData Lim;
  int32_t Zoom = 0;
  std::string CapText;
  bool CapVisible = false;
};
using TIneData = std::array<TRozne, 20>;

// The axis settings with their setup-file keys.
class TOsSetup {
 public:
  TOsData Data;

  // "Meno", "MinDflt", "MaxDflt", "MinAsk", "MaxAsk", "Jedn", "Nunit",
  // "UseDflt", "Bcele", "Blin", "Bfine", "Bshort".
  void WriteStp(IniFile& Ini, const std::string& Sec) const;
  // Reads the same keys with the current values as defaults. A real that is
  // not a number or lies outside +-1E38 keeps the current value; a minimum
  // above its maximum is put in order.
  void ReadStp(IniFile& Ini, const std::string& Sec);
  void Assign(const TOsSetup& Source) { Data = Source.Data; }
};

// log10 of the index 1..10 (entry 0 unused).
extern const std::array<double, 11> LogTable;

// The coarse and the fine step of the 1-2-5 series for a range lo..hi shown
// with ndiv divisions.
void NiceSteps(double lo, double hi, int32_t ndiv, double& coarse, double& fine);

inline constexpr int32_t kMaxDiv = 100;  // divisions of an axis, at most
using TDivPos = std::array<int32_t, kMaxDiv>;
using TDivVal = std::array<double, kMaxDiv>;
using TDivTxt = std::array<std::string, kMaxDiv>;
using TLblPos = std::array<TPoint, kMaxDiv>;
using TLblShow = std::array<bool, kMaxDiv>;
using TGrArray = std::array<TArrI, 4>;  // pixel coordinates per trace

class TOs {
 public:
  explicit TOs(const TOsData& se);
  virtual ~TOs() = default;

  TOsSetup Stp;
  std::string Title;
  TPoint NamePos;
  int32_t Gstart = 100;  // pixel of the axis minimum (bottom edge for the vertical axis)
  int32_t Gstop = 200;   // pixel of the axis maximum
  int32_t MinDiviPixels = 15;
  double Min = 0, Max = 0;        // rounded ends of the grid
  double MinLin = 0, MaxLin = 1;  // drawn range in axis units
  double Gshift = 0, Gmult = 1;   // pixel mapping
  double D = 1;                   // division step of a linear axis
  int32_t Nd = 2;                 // number of divisions 2..100
  TDivPos Dpos{};
  TDivVal Dval{};
  TDivTxt LblTxt{};
  TLblPos LblPos{};
  TLblShow LblShow{};
  int32_t Tick = 5;
  int32_t TickStart = 0, TickEnd = 0;  // span of a grid line across the chart
  double Min1 = 0, Max1 = 0;           // first and last division inside the ends
  int32_t NdivWanted = 10;
  TGrArray g, g0;  // trace pixels along this axis: current and previous sweep

  void Nastav(const TOsData& se) { Stp.Data = se; }
  void SetGlimits(int32_t start, int32_t stop) {
    Gstart = start;
    Gstop = stop;
  }
  // Ends, step and drawn range, then the pixel mapping.
  void FindScale();
  void FindGtr();
  // Pixel of X given in axis units (rounded half to even, limited to the
  // 32-bit range; not a number gives the lower limit).
  int32_t Gtr(double X) const {
    constexpr double kLimit = 2147483647.0;
    const double v = (X - Gshift) * Gmult;
    const double c = std::isnan(v) ? -kLimit : std::clamp(v, -kLimit, kLimit);
    return static_cast<int32_t>(std::nearbyint(c));
  }
  // Pixel of a value: its decimal logarithm on a logarithmic axis.
  int32_t ValueToPixel(double v) const { return Gtr(Stp.Data.Blin ? v : std::log10(v)); }
  void MakeLinDivisions();
  void MakeLogDivisions();
  void ClrGrBuf();
  void FillGrBuf();
  void TreatUnit(TUnitInterv n, const TUnits& Units);
  // The asked range as text: "min to max".
  std::string GetBoundsStr() const;
  void DrawAxis(TCanvas& Canv, TColor GridColor, TColor LabelColor, TColor FrameColor);
  void DrawLabels(TCanvas& Canv, TColor Color);

  virtual void DrawGrid(TCanvas& Canv, TColor Color) = 0;
  // The whole layout of the axis on the chart rectangle.
  virtual void FindParams(const TMyRect& R, TCanvas& Canv) = 0;
  // Label positions and thinning.
  virtual void PlaceLabels(const TMyRect& R, TCanvas& Canv) = 0;
  // Position of the title.
  virtual void PlaceTitle(const TMyRect& R, TCanvas& Canv) = 0;

 protected:
  void LinScale(double& lo, double& hi);
  void LogScale(double& lo, double& hi);
  void MakeDivisions();
  // Leaves out labels so that no two shown ones clash (Clash(a, b): labels a
  // and b, a nearer the axis start, come too close); both ends stay.
  void ThinLabels(const std::function<bool(size_t, size_t)>& Clash);
  // Digit of each logarithmic division (0 for the first and added ones).
  std::array<int32_t, kMaxDiv> logDigit_{};
};

class TOsX : public TOs {
 public:
  using TOs::TOs;
  void DrawGrid(TCanvas& Canv, TColor Color) override;
  void FindParams(const TMyRect& R, TCanvas& Canv) override;
  void PlaceLabels(const TMyRect& R, TCanvas& Canv) override;
  void PlaceTitle(const TMyRect& R, TCanvas& Canv) override;
};

class TOsY : public TOs {
 public:
  using TOs::TOs;
  void DrawGrid(TCanvas& Canv, TColor Color) override;
  void FindParams(const TMyRect& R, TCanvas& Canv) override;
  void PlaceLabels(const TMyRect& R, TCanvas& Canv) override;
  void PlaceTitle(const TMyRect& R, TCanvas& Canv) override;
};

// The limit line of a chart: value 0.15, magenta dotted pen by default.
class TLimLine {
 public:
  TLimLine() { Defaults(); }
  explicit TLimLine(const TLimData& Lim) {
    Defaults();
    Nastav(Lim);
  }
  TPen Pen;
  double Value = 0.15;
  void Defaults();
  void Nastav(const TLimData& Lim);
};
