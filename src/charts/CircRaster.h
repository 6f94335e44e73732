#pragma once

// Round charts of reflection coefficients, centred on the origin of the
// complex plane: the polar chart (circles of constant magnitude), the Smith
// chart (impedance or admittance, five zoom levels) and the VSWR chart.

#include <array>
#include <string>
#include <vector>

#include "charts/Raster.h"

inline constexpr int32_t kMaxCircles = 20;
inline constexpr int32_t kMaxLines = 8;

// Circles: bounding boxes in pixels, labels.
struct TKruz {
  std::array<TPoint, kMaxCircles> TL{};
  std::array<TPoint, kMaxCircles> BR{};
  std::array<TPoint, kMaxCircles> LblPos{};
  std::array<std::string, kMaxCircles> LblTxt{};
  std::array<bool, kMaxCircles> LblShow{};
};

// Straight lines in pixels.
struct TLi {
  std::array<TPoint, kMaxLines> Zac{};
  std::array<TPoint, kMaxLines> Kon{};
  std::array<TPoint, kMaxLines> LblPos{};
  std::array<std::string, kMaxLines> LblTxt{};
};

// The polar chart.
class TCircRaster : public TRaster {
 public:
  TCircRaster(QWidget* Owner, const TOsData& StpX, const TOsData& StpY, const TRozne& StpIne);

  double Rpolar = 1;       // chart radius
  int32_t NcircWanted = 6; // most circles wanted on the polar chart
  TKruz Kr;
  int32_t Nk = 0;    // circles used
  int32_t Nlbl = 0;  // circle labels used
  TLi Li;
  int32_t Nli = 0;   // lines used
  TColor CircLblColor = clBlue;

  void SetDefaults() override;
  void FindRasterParams() override;
  void MakeAxisTitles() override;
  void Draw() override;
  void DrawLimitLine() override;
  void PageLayoutConstants() override;

  virtual void FindRpolar();
  // Draws the circles and lines.
  virtual void Kruznice();
  // Computes circles, lines and labels.
  virtual void MakeCircles();

  // Writes the circle labels.
  void OznacKruhovy();

 protected:
  // The drawing of the Smith and VSWR charts: circles and lines, limit,
  // frame and circle labels, no axis grid or axis labels.
  void DrawWithoutAxes();
  // Both axis titles empty.
  void NoAxisTitles();
  // Circle k about (xc, yc) with radius r, in chart units.
  void SetCircle(int32_t k, double xc, double yc, double r);
  // Circle k as the chart rectangle.
  void SetOuterCircle(int32_t k);
  // Line k from (x1, y1) to (x2, y2) in chart units.
  void SetLine(int32_t k, double x1, double y1, double x2, double y2);
  // The four diagonals from radius r0 to radius r1 as lines 0..3.
  void SetDiagonals(double r0, double r1);
  // Walks the circle labels in the order given and leaves out each one that
  // would reach outside the panel or overlap a label kept before it.
  void HideCollidingLabels(const std::vector<int32_t>& Order);
  // Label k with its top-left corner at (x, y).
  void SetLabel(int32_t k, const std::string& text, int32_t x, int32_t y);
};

enum TSmith { ZSmith, YSmith };

struct TSmithItem {
  double A = 1;  // chart radius in reflection-coefficient units
  // Five groups of four: resistance r, radius 1/(1+r), leftmost point
  // 1-2/(1+r), 0 / reactance x, radius 1/x, crossing (u, v) with radius A.
  std::array<double, 20> ReZ{};
  std::array<double, 20> ImZ{};
};
using TSmithArray = std::array<TSmithItem, 5>;

// The Smith chart of impedance (ZSmith) or admittance (YSmith).
class TSmithRaster : public TCircRaster {
 public:
  TSmithRaster(QWidget* Owner, const TOsData& StpX, const TOsData& StpY, const TRozne& StpIne,
               TSmith Typ);

  TSmith Typ;
  TSmithArray SmithArray;

  void SetDefaults() override;
  void MakeAxisTitles() override;
  void Draw() override;
  void FindRpolar() override;
  void Kruznice() override;
  void MakeCircles() override;
  void FillSmithArray();

 private:
  // Circle k drawn where it lies inside the chart circle, smooth.
  void ArcInsideChart(int32_t k);
  std::vector<QPointF> arc_;
};

// The VSWR chart.
class TOvenRaster : public TCircRaster {
 public:
  using TCircRaster::TCircRaster;

  void SetDefaults() override;
  void MakeAxisTitles() override;
  void Draw() override;
  void DrawLimitLine() override;
  void FindRpolar() override;
  void MakeCircles() override;
};

// The zoom levels: chart radius and up to nine VSWR circles.
struct TVswrLevel {
  double R;
  int32_t n;
  std::array<double, 9> v;
};
extern const std::array<TVswrLevel, 5> VswrLevels;
// The Smith levels: radius, resistances and reactances.
struct TSmithLevel {
  double A;
  std::array<double, 5> r;
  std::array<double, 5> x;
};
extern const std::array<TSmithLevel, 5> SmithLevels;
