#include "tuner/SceMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double Wrap360(double a) {
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// The angle lies in the anticlockwise sector from A to B (degrees).
bool InSector(double Deg, double A, double B) {
  const double span = Wrap360(B - A);
  return Wrap360(Deg - A) <= span;
}

std::complex<double> Polar(double Mag, double Deg) { return std::polar(Mag, Deg * kPi / 180.0); }

}  // namespace

std::vector<std::complex<double>> MakeTrajectory(const TTrajectory& T) {
  std::vector<std::complex<double>> out;
  const double step = std::max(1.0, T.StepMu);
  if (T.Circular) {
    const double dr = T.StopMu < T.StartMu ? -1 : 1;
    const double da = T.Clockwise ? -1 : 1;
    double a0 = T.StartDeg, a1 = T.StopDeg, span = 360;
    if (T.Segment)
      span = Wrap360(T.Clockwise ? -(a1 - a0) : (a1 - a0));
    else
      a0 = 0, a1 = 360;
    double sgn = 1, base = a0;
    const long kMax = std::lround(std::fabs(T.StopMu - T.StartMu) / step);
    for (long k = 0; k <= kMax; ++k) {
      const double r = T.StartMu + k * step * dr;
      long n = std::lround(span * kPi / 180.0 * r / step);
      long count = 1;
      if (n == 0)
        n = 1;
      else
        count = T.Segment ? n + 1 : n;
      for (long m = 0; m < count; ++m)
        out.push_back(Polar(r / 1000.0, m * span / n * da * sgn + base + T.RotDeg));
      if (T.Shuttle) {
        sgn = -sgn;
        base = (base == a0) ? a1 : a0;
      }
    }
  } else {
    double lo = T.StartMu, hi = T.StopMu;
    if (hi < lo) std::swap(lo, hi);
    const long b = static_cast<long>(hi) / static_cast<long>(step);
    for (long i = -b; i <= b; ++i) {
      for (long j = -b; j <= b; ++j) {
        const std::complex<double> z(i * step / 1000.0, j * step / 1000.0);
        const double mag = std::abs(z);
        if (mag < (lo - 1) / 1000.0 || mag > (hi + 1) / 1000.0) continue;
        if (T.Segment) {
          const bool in = InSector(std::arg(z) * 180.0 / kPi, T.StartDeg, T.StopDeg);
          if (in == T.Clockwise) continue;
        }
        out.push_back(z * Polar(1.0, T.RotDeg));
      }
    }
  }
  if (T.AddMatch) out.push_back({0, 0});
  return out;
}

TScePage MakeScePage(const std::string& Name, const std::vector<std::complex<double>>& Rhos,
                     const TSceTuner& Tune, int32_t DwellMs, double FreqMHz, bool SkipMatches) {
  TScePage page{Name, {}};
  char buf[200];
  for (size_t i = 0; i < Rhos.size(); ++i) {
    const std::complex<double> g = Rhos[i];
    if (SkipMatches && std::abs(g) < 0.001 && i + 1 < Rhos.size()) continue;
    const std::array<double, 3> s = Tune(g);
    TSceRow row;
    for (int k = 0; k < 3; ++k) row.S[k] = s[k];
    row.T = std::clamp<int32_t>(DwellMs, 0, kSceMaxDwellMs);
    std::snprintf(buf, sizeof buf, "%.3f\t%.2f\t%.3f\t%.4f\t%.4f", std::abs(g),
                  std::arg(g) * 180.0 / kPi, FreqMHz, g.real(), g.imag());
    row.Extra = buf;
    page.Rows.push_back(row);
  }
  return page;
}
