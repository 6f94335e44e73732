#pragma once

// Helpers of the chart tests: a fixed text metric (every character 6 pixels
// wide, every line 13 pixels high) so that geometry comes out as numbers, and
// a few image helpers.

#include <QImage>

#include <cstdint>
#include <string_view>

#include "charts/Canvas.h"

class FixedTextMetric : public ITextMetric {
 public:
  static constexpr int32_t kCharWidth = 6;
  static constexpr int32_t kHeight = 13;
  int32_t TextWidth(const TFont&, std::string_view text) override {
    return static_cast<int32_t>(text.size()) * kCharWidth;
  }
  int32_t TextHeight(const TFont&) override { return kHeight; }
};

// Installs the fixed metric for its lifetime.
class ScopedFixedMetric {
 public:
  ScopedFixedMetric() : previous_(SetTextMetric(&metric_)) {}
  ~ScopedFixedMetric() { SetTextMetric(previous_); }
  ScopedFixedMetric(const ScopedFixedMetric&) = delete;
  ScopedFixedMetric& operator=(const ScopedFixedMetric&) = delete;

 private:
  FixedTextMetric metric_;
  ITextMetric* previous_;
};

// Number of pixels whose colour (alpha ignored) differs between two images of
// the same size; -1 when the sizes differ.
inline int64_t DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int64_t n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) ++n;
  return n;
}

// The pixel's colour as a TColor.
inline TColor PixelColor(const QImage& img, int x, int y) {
  const uint32_t rgb = img.pixel(x, y);
  return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
