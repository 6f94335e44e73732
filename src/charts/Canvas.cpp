/*
 * Draws lines, shapes, text and pictures into a 32-bit image, through a painter opened on demand
 * or by writing pixels directly. Painter calls first bring composition mode, smoothing, pen and
 * brush into line with the public fields, and copies of the last applied state spare repeated
 * settings. Thin unsmoothed lines bypass the painter and are clipped against a table of spans per
 * image row. Shapes under pmNotXor are rendered on a black scratch picture, which is then XORed
 * into the image. Closing the painter forgets the applied state but keeps the clip region, so the
 * next drawing call can set up a fresh one.
 */
#include "charts/Canvas.h"

#include <QFontMetrics>
#include <QTransform>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "platform/QtText.h"

// ---- Colours ------------------------------------------------------------------------

namespace {

// Default values of the system colours by index, as 0xRRGGBB.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC8C8C8,  // scroll bar
    0x000000,  // desktop
    0x99B4D1,  // active caption
    0xBFCDDB,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xF4F7FC,  // inactive border
    0xABABAB,  // application work space
    0x0078D7,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x000000,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3D dark shadow
    0xE3E3E3,  // 3D light
    0x000000,  // info text
    0xFFFFE1,  // info background
    0x000000,  // (unused)
    0x0066CC,  // hot light
    0xB9D1EA,  // gradient active caption
    0xD7E4F2,  // gradient inactive caption
    0x0078D7,  // menu highlight
    0xF0F0F0,  // menu bar
};

}  // namespace

// A plain TColor has red in the lowest byte, the result has it in the third: 0x0000FF becomes
// 0xFFFF0000. With the top bit set the low byte is an index into kSystemColors instead, so
// 0x80000005 gives the window colour, 0xFFFFFFFF.
uint32_t ColorToRgb(TColor c) {
  const uint32_t u = static_cast<uint32_t>(c);
  if (u & 0x80000000u) {
    const uint32_t idx = u & 0xFFu;
    // An index past the table, 31 or more, gives black.
    const uint32_t rgb = idx < kSystemColors.size() ? kSystemColors[idx] : 0u;
    return 0xFF000000u | rgb;
  }
  const uint32_t r = u & 0xFFu, g = (u >> 8) & 0xFFu, b = (u >> 16) & 0xFFu;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Going through ColorToRgb replaces a system colour by its table value, so the result no longer
// depends on an index.
TColor ColorToPlain(TColor c) {
  const uint32_t rgb = ColorToRgb(c);
  return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Ordinals outside 1..5 fall back to a solid pen, so a stray stored number still gives a visible
// line.
TPenStyle PenStyleFromOrdinal(int32_t ordinal) {
  return ordinal >= 1 && ordinal <= 5 ? static_cast<TPenStyle>(ordinal) : psSolid;
}

TBrushStyle BrushStyleFromOrdinal(int32_t ordinal) { return ordinal == 1 ? bsClear : bsSolid; }

// ---- Fonts and text measuring ------------------------------------------------------------

int32_t FontPixelSize(const TFont& f) {
  // Points at 96 dots per inch, rounded as the original's MulDiv does.
  const int64_t s = std::clamp<int64_t>(f.Size, 1, 1000);
  // Adding 36, half the divisor, rounds to the nearest pixel: size 8 gives 804 / 72 = 11, size 10
  // gives 996 / 72 = 13. The lower clamp keeps the result at 1 or more, as setPixelSize needs.
  return static_cast<int32_t>((s * 96 + 36) / 72);
}

// Orientation is not carried over: TextOut and TextBox rotate the coordinates instead, so metrics
// of this font are those of level text.
QFont ToQFont(const TFont& f) {
  QFont q(ToQ(f.Name));
  q.setPixelSize(FontPixelSize(f));
  q.setBold((f.Style & fsBold) != 0);
  q.setItalic((f.Style & fsItalic) != 0);
  q.setUnderline((f.Style & fsUnderline) != 0);
  q.setStrikeOut((f.Style & fsStrikeOut) != 0);
  q.setKerning(true);
  return q;
}

namespace {

// The fonts in use are few; keep their metrics.
struct FontKey {
  std::string name;
  int32_t size;
  uint8_t style;
  bool operator==(const FontKey&) const = default;
};

class QtTextMetric : public ITextMetric {
 public:
  int32_t TextWidth(const TFont& font, std::string_view text) override {
    return Metrics(font).horizontalAdvance(ToQ(text));
  }
  int32_t TextHeight(const TFont& font) override { return Metrics(font).height(); }

 private:
  // The reference holds only until the next call, which may clear the cache or make the vector
  // move its entries. Both callers use it up at once.
  const QFontMetrics& Metrics(const TFont& font) {
    // Colour and orientation are left out of the key because they do not change the metrics.
    FontKey key{font.Name, font.Size, font.Style};
    for (auto& e : cache_)
      if (e.first == key) return e.second;
    // Dropping everything bounds the cache at 33 entries without tracking which ones are in use.
    if (cache_.size() > 32) cache_.clear();
    cache_.emplace_back(key, QFontMetrics(ToQFont(font)));
    return cache_.back().second;
  }
  std::vector<std::pair<FontKey, QFontMetrics>> cache_;
};

QtTextMetric& DefaultMetric() {
  static QtTextMetric metric;
  return metric;
}

// Null selects the default measurer. The pointer is borrowed: nothing here deletes it, so its
// object must outlive its use.
ITextMetric* gMetric = nullptr;

// XOR with the inverted colour equals NOT XOR with the colour itself. A white pen turns into 0 and
// leaves the buffer as it is; a black one turns into 0xFFFFFF and inverts it.
QColor QColorOf(TColor c, bool inverted) {
  uint32_t rgb = ColorToRgb(c);
  if (inverted) rgb = 0xFF000000u | (~rgb & 0x00FFFFFFu);
  return QColor::fromRgb(rgb);
}

// The Qt pen of a pen. Thin pens are cosmetic with flat caps (the end pixel
// of a line stays unpainted); the dash patterns are those of the original
// graphics layer, which draws wide pens solid whatever their style.
QPen MakeQPen(const TPen& pen, bool inverted) {
  QPen q(QColorOf(pen.Color, inverted));
  // Widths of zero and below count as one pixel.
  const int32_t w = std::max<int32_t>(1, pen.Width);
  if (w <= 1) {
    q.setWidth(1);
    // Hairlines: one pixel wide whatever the transformation, and the fast
    // path of smooth drawing.
    q.setCosmetic(true);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    switch (pen.Style) {
      case psDash:
        // Pattern lengths count in pen widths, here pixels. ThinLine holds the same numbers, so
        // change both together or smoothed and plain lines will be dashed differently.
        q.setDashPattern({18, 6});
        break;
      case psDot:
        q.setDashPattern({3, 3});
        break;
      case psDashDot:
        q.setDashPattern({9, 6, 3, 6});
        break;
      case psDashDotDot:
        q.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
      default:
        q.setStyle(Qt::SolidLine);
        break;
    }
  } else {
    q.setWidth(w);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    q.setStyle(Qt::SolidLine);
  }
  return q;
}

QRect BoxOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Exclusive right and bottom edges: a 1-pixel outline covers x1..x2-1.
  return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void Normalize(int32_t& a, int32_t& b) {
  if (b < a) std::swap(a, b);
}

// Shapes are drawn with coordinates within +-2^24: far beyond any panel, and
// their sizes still fit the integer geometry of the painter.
constexpr int32_t kCoordLimit = 1 << 24;
int32_t Lim(int32_t v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }
// Limits first, then orders the pairs, so callers may name any two opposite corners.
void Lim4(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  x1 = Lim(x1);
  y1 = Lim(y1);
  x2 = Lim(x2);
  y2 = Lim(y2);
  Normalize(x1, x2);
  Normalize(y1, y2);
}

}  // namespace

ITextMetric& TextMetric() { return gMetric ? *gMetric : DefaultMetric(); }

// Returns the previous setting, null for the default one, so that a caller can put it back later.
ITextMetric* SetTextMetric(ITextMetric* metric) {
  ITextMetric* old = gMetric;
  gMetric = metric;
  return old;
}

// ---- The canvas -------------------------------------------------------------------------------

size_t TCanvas::KeyHash::operator()(const std::vector<int32_t>& k) const {
  size_t h = 1469598103934665603ull;
  // The cast to unsigned keeps a negative value from spreading its sign over the upper half of the
  // hash.
  for (int32_t v : k) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
  return h;
}

TCanvas::TCanvas() = default;

// Closes the painter while the image it draws on still exists.
TCanvas::~TCanvas() { End(); }

// The painter must be closed before its image is replaced. Negative sizes become 0 and leave a
// null image, on which the drawing methods do nothing. The clip region stays in force, but its row
// table depends on the image size and is rebuilt.
void TCanvas::SetSize(int32_t w, int32_t h, TColor fill) {
  End();
  w = std::max<int32_t>(0, w);
  h = std::max<int32_t>(0, h);
  img_ = QImage(w, h, QImage::Format_RGB32);
  if (!img_.isNull()) img_.fill(ColorToRgb(fill));
  clipRowsValid_ = false;
  Touched();
}

const QImage& TCanvas::Image() {
  End();
  return img_;
}

// May be called with no painter open. The flags must be reset with the painter: if they kept their
// values, the Use... methods would skip settings that the next painter has never received.
void TCanvas::End() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  // A new painter starts with its own defaults.
  penSet_ = false;
  brushSet_ = false;
  smoothApplied_ = false;
  mode_ = QPainter::CompositionMode_SourceOver;
}

// A painter cannot begin on a null image, so the drawing methods test for that before they come
// here. The stored clip region is applied again because each new painter starts unclipped.
QPainter& TCanvas::P() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&img_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    smoothApplied_ = false;
    if (clipOn_) painter_->setClipRegion(clip_);
  }
  return *painter_;
}

// The callback runs only when changed_ goes from false to true; further drawing stays silent until
// the flag is cleared. Setting the flag first keeps drawing inside the callback from calling it
// again.
void TCanvas::Touched() {
  if (!changed_) {
    changed_ = true;
    if (onChange_) onChange_();
  }
}

void TCanvas::UseComposition(QPainter::CompositionMode mode) {
  if (mode_ != mode) {
    P().setCompositionMode(mode);
    mode_ = mode;
  }
}

void TCanvas::UseSmooth(bool on) {
  if (smoothApplied_ != on) {
    P().setRenderHint(QPainter::Antialiasing, on);
    smoothApplied_ = on;
  }
}

// Pen is a public field that can change at any time, so it is compared by value with the copy last
// applied. The inversion counts too, since the same pen has different colours in the two modes.
void TCanvas::UsePen(bool xorInverted) {
  if (!penSet_ || !(penApplied_ == Pen) || penXorApplied_ != xorInverted) {
    P().setPen(MakeQPen(Pen, xorInverted));
    penApplied_ = Pen;
    penXorApplied_ = xorInverted;
    penSet_ = true;
  }
}

void TCanvas::UseNoPen() {
  P().setPen(Qt::NoPen);
  // Without this the next UsePen would find its pen unchanged and leave the painter without one.
  penSet_ = false;
}

void TCanvas::UseBrush(bool xorInverted) {
  if (!brushSet_ || !(brushApplied_ == Brush) || brushXorApplied_ != xorInverted) {
    if (Brush.Style == bsClear)
      P().setBrush(Qt::NoBrush);
    else
      P().setBrush(QColorOf(Brush.Color, xorInverted));
    brushApplied_ = Brush;
    brushXorApplied_ = xorInverted;
    brushSet_ = true;
  }
}

void TCanvas::UseNoBrush() {
  P().setBrush(Qt::NoBrush);
  brushSet_ = false;
}

void TCanvas::SetClip(const QRegion& region) {
  clip_ = region;
  clipOn_ = true;
  clipRowsValid_ = false;
  if (painter_) painter_->setClipRegion(clip_);
}

void TCanvas::NoClip() {
  clipOn_ = false;
  clip_ = QRegion();
  clipRowsValid_ = false;
  if (painter_) painter_->setClipping(false);
}

// Turns the clip into half-open spans per image row for the direct pixel writers. QRect::right()
// is the last column inside, hence the + 1: left 5 and width 3 give the span 5..8. clipBox_ stays
// an ordinary QRect with inclusive edges and lets ThinLine skip steps early.
void TCanvas::BuildClipRows() {
  const QRect all = img_.rect();
  clipRows_.assign(static_cast<size_t>(std::max(0, img_.height())), {});
  if (!clipOn_) {
    clipBox_ = all;
    for (auto& row : clipRows_) row.push_back({0, img_.width()});
  } else {
    clipBox_ = clip_.boundingRect().intersected(all);
    for (const QRect& r : clip_) {
      const QRect c = r.intersected(all);
      if (c.isEmpty()) continue;
      for (int y = c.top(); y <= c.bottom(); ++y)
        clipRows_[static_cast<size_t>(y)].push_back({c.left(), c.right() + 1});
    }
  }
  clipRowsValid_ = true;
}

uint32_t* TCanvas::Pixels() {
  // Writing through bits() must not make the image copy itself away from an
  // open painter.
  if (!img_.isDetached()) End();
  // Format_RGB32 stores one 32-bit word per pixel, which is also why strides are bytesPerLine() /
  // 4.
  return reinterpret_cast<uint32_t*>(img_.bits());
}

// Steps one pixel at a time along the longer axis and computes the other coordinate by rounding.
// The end pixel is left out, so joined segments do not touch their common corner twice, which
// would cancel it under pmNotXor. From (0,0) to (4,2) it paints (0,0), (1,1), (2,1) and (3,2).
void TCanvas::ThinLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!clipRowsValid_) BuildClipRows();
  if (clipBox_.isEmpty()) return;
  // The difference of two 32-bit coordinates may need 33 bits.
  const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);  // pixels: t = 0 .. n-1
  if (n == 0) return;
  const int64_t sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t dMin = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t m0 = xMajor ? x0 : y0;    // major start
  const int64_t n0 = xMajor ? y0 : x0;    // minor start
  const int64_t lo = xMajor ? clipBox_.left() : clipBox_.top();
  const int64_t hi = xMajor ? clipBox_.right() : clipBox_.bottom();
  // Only the steps whose major coordinate lies in the clip box.
  int64_t t0 = sMaj > 0 ? lo - m0 : m0 - hi;
  int64_t t1 = sMaj > 0 ? hi - m0 : m0 - lo;
  // The steps must also stay on the line. One starting at -1000 with 2000 steps to the right, in a
  // box of columns 0..99, runs only t = 1000..1099.
  t0 = std::max<int64_t>(t0, 0);
  t1 = std::min<int64_t>(t1, n - 1);
  if (t0 > t1) return;

  static const int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                   kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  const int* pattern = nullptr;
  int patternLen = 0;
  switch (Pen.Style) {
    case psDash: pattern = kDash; patternLen = 2; break;
    case psDot: pattern = kDot; patternLen = 2; break;
    case psDashDot: pattern = kDashDot; patternLen = 4; break;
    case psDashDotDot: pattern = kDashDotDot; patternLen = 6; break;
    default: break;
  }
  int period = 0;
  for (int i = 0; i < patternLen; ++i) period += pattern[i];

  uint32_t* bits = Pixels();
  const int64_t stride = img_.bytesPerLine() / 4;
  const uint32_t rgb = ColorToRgb(Pen.Color);
  const bool inv = Pen.Mode == pmNotXor;
  const uint32_t mask = ~rgb & 0x00FFFFFFu;
  for (int64_t t = t0; t <= t1; ++t) {
    if (pattern) {
      // The phase follows t, counted from the true start of the line, so clipping does not shift
      // the dashes. Even pattern entries are painted and odd ones are gaps: with {3, 3}, steps
      // 0..2 paint and 3..5 do not.
      int pos = static_cast<int>(t % period), k = 0;
      while (pos >= pattern[k]) pos -= pattern[k++];
      if (k % 2 == 1) continue;  // a gap
    }
    // With full-range coordinates the product can reach about 2^65, too much for 64 bits. Adding
    // n, half of the divisor 2 * n, rounds to the nearest pixel.
    const __int128 num = static_cast<__int128>(2) * t * dMin + n;
    const int64_t minor = n0 + sMin * static_cast<int64_t>(num / (2 * n));
    const int64_t major = m0 + sMaj * t;
    const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    // Must come before the row lookup, since y serves as the index into clipRows_.
    if (y < clipBox_.top() || y > clipBox_.bottom() || x < clipBox_.left() || x > clipBox_.right())
      continue;
    bool in = false;
    for (const Span& sp : clipRows_[static_cast<size_t>(y)])
      if (x >= sp.a && x < sp.b) {
        in = true;
        break;
      }
    if (!in) continue;
    uint32_t& px = bits[y * stride + x];
    // Drawing the same pixel a second time under pmNotXor restores its colour. The top byte is
    // kept at 0xFF.
    px = inv ? (px ^ mask) | 0xFF000000u : rgb;
  }
  Touched();
}

void TCanvas::MoveTo(int32_t x, int32_t y) { PenPos = {x, y}; }

void TCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint from = PenPos;
  // The position moves even if nothing gets painted, so a chain of LineTo calls keeps its shape.
  PenPos = {x, y};
  if (img_.isNull() || !PenVisible() || (from.X == x && from.Y == y)) return;
  const bool inv = Pen.Mode == pmNotXor;
  // Blended edge pixels would not cancel on a second XOR drawing, so pmNotXor switches smoothing
  // off.
  const bool smooth = Smooth && !inv;
  if (Pen.Width <= 1 && !smooth) {
    ThinLine(from.X, from.Y, x, y);
    return;
  }
  UseComposition(inv ? QPainter::RasterOp_SourceXorDestination
                     : QPainter::CompositionMode_SourceOver);
  UsePen(inv);
  UseSmooth(smooth);
  if (smooth)
    P().drawLine(QPointF(Lim(from.X) + 0.5, Lim(from.Y) + 0.5), QPointF(Lim(x) + 0.5, Lim(y) + 0.5));
  else
    P().drawLine(QPoint(from.X, from.Y), QPoint(x, y));
  Touched();
}

void TCanvas::Polyline(const TPoint* pts, size_t n) {
  if (n == 0) return;
  // With a null image or an invisible pen the loop paints nothing and only moves PenPos to the
  // last point.
  if (Pen.Mode == pmNotXor || img_.isNull() || !PenVisible() || (Pen.Width <= 1 && !Smooth)) {
    // Segment by segment, so that every segment combines with the buffer once.
    MoveTo(pts[0].X, pts[0].Y);
    for (size_t i = 1; i < n; ++i) LineTo(pts[i].X, pts[i].Y);
    return;
  }
  // The remaining cases go to the painter in one call, so that it joins the segments at the
  // corners.
  PenPos = pts[n - 1];
  if (n < 2) return;
  UseComposition(QPainter::CompositionMode_SourceOver);
  UsePen(false);
  UseSmooth(Smooth);
  if (Smooth) {
    // Through the pixel centres, so that straight runs stay crisp.
    polyF_.resize(n);
    for (size_t i = 0; i < n; ++i) polyF_[i] = QPointF(Lim(pts[i].X) + 0.5, Lim(pts[i].Y) + 0.5);
    P().drawPolyline(polyF_.data(), static_cast<int>(n));
  } else {
    std::vector<QPoint> q;
    q.reserve(n);
    for (size_t i = 0; i < n; ++i) q.emplace_back(pts[i].X, pts[i].Y);
    P().drawPolyline(q.data(), static_cast<int>(q.size()));
  }
  Touched();
}

// Takes the points as they are, without the half-pixel shift or the coordinate limit of Polyline.
// It smooths whatever Smooth says, ignores Pen.Mode and leaves PenPos alone.
void TCanvas::SmoothPolyline(const QPointF* pts, size_t n) {
  if (n < 2 || img_.isNull() || !PenVisible()) return;
  UseComposition(QPainter::CompositionMode_SourceOver);
  UsePen(false);
  UseSmooth(true);
  P().drawPolyline(pts, static_cast<int>(n));
  Touched();
}

// Outline and fill first overwrite each other on a black scratch picture, so each image pixel is
// combined just once even where they overlap. Untouched scratch pixels are 0 and change nothing in
// the XOR. The key must describe the geometry relative to box0, so that the same shape at another
// place finds its stored picture.
template <class DrawFn>
void TCanvas::XorShape(const QRect& box0, std::vector<int32_t> key, DrawFn draw) {
  const QRect box = box0.intersected(img_.rect());
  if (box.isEmpty()) return;
  // A box cut by the image edge gives a partial picture that fits only that position, so it is not
  // stored. The size limit and the 64 entries below bound the cache: 64 pictures of 256 x 256 x 4
  // bytes make 16 MB.
  const bool cacheable = box == box0 && box.width() <= 256 && box.height() <= 256;
  const QImage* scratch = nullptr;
  QImage local;
  if (cacheable) {
    key.push_back(box.width());
    key.push_back(box.height());
    key.push_back(Pen.Color);
    key.push_back(Pen.Width);
    key.push_back(Pen.Style);
    key.push_back(Brush.Color);
    key.push_back(Brush.Style);
    auto it = xorCache_.find(key);
    if (it != xorCache_.end()) scratch = &it->second;
  }
  if (!scratch) {
    local = QImage(box.size(), QImage::Format_RGB32);
    local.fill(0u);
    {
      // The inner block ends this painter before the picture is moved into the cache or drawn.
      QPainter sp(&local);
      sp.setRenderHint(QPainter::Antialiasing, false);
      // Lets draw use canvas coordinates while the scratch picture starts at the corner of the
      // box.
      sp.translate(-box.topLeft());
      if (PenVisible())
        sp.setPen(MakeQPen(Pen, true));
      else
        sp.setPen(Qt::NoPen);
      if (Brush.Style == bsClear)
        sp.setBrush(Qt::NoBrush);
      else
        sp.setBrush(QColorOf(Brush.Color, true));
      draw(sp);
    }
    if (cacheable) {
      if (xorCache_.size() >= 64) xorCache_.clear();
      scratch = &xorCache_.emplace(std::move(key), std::move(local)).first->second;
    } else {
      scratch = &local;
    }
  }
  UseComposition(QPainter::RasterOp_SourceXorDestination);
  // Clipping takes effect here, through the canvas painter, so stored pictures stay valid when the
  // clip changes.
  P().drawImage(box.topLeft(), *scratch);
  Touched();
}

// Draws straight onto the image with the pen and brush in their true colours; draw can rely on
// both being set.
template <class DrawFn>
void TCanvas::CopyShape(bool pen, bool smooth, DrawFn draw) {
  UseComposition(QPainter::CompositionMode_SourceOver);
  UseSmooth(smooth);
  if (pen)
    UsePen(false);
  else
    UseNoPen();
  UseBrush(false);
  draw(P());
  Touched();
}

void TCanvas::BoxShape(bool ellipse, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (img_.isNull()) return;
  Lim4(x1, y1, x2, y2);
  // Corners are in order by now, so this drops boxes without a whole pixel in either direction.
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  const bool pen = PenVisible();
  if (!pen && Brush.Style == bsClear) return;
  // Without a pen the filled box is one pixel smaller, as in the original.
  const QRect r = BoxOf(x1, y1, x2, y2);
  const bool smooth = Smooth && ellipse && Pen.Mode != pmNotXor;
  auto draw = [&](QPainter& p) {
    if (ellipse && smooth)
      p.drawEllipse(QRectF(r).translated(0.5, 0.5));
    else if (ellipse)
      p.drawEllipse(r);
    else if (pen)
      p.drawRect(r);
    else if (r.width() > 0 && r.height() > 0)
      p.fillRect(r, p.brush());
  };
  if (Pen.Mode == pmNotXor) {
    // The margin leaves room for the half of a wide outline that lies outside the box. Width 3
    // around columns 10 to 20 gives a scratch box from 7, 16 pixels wide.
    const int32_t m = pen ? std::max<int32_t>(1, Pen.Width) : 0;
    const QRect box(x1 - m, y1 - m, x2 - x1 + 2 * m, y2 - y1 + 2 * m);
    // The leading number tells shapes apart in the shared cache: 1 rectangle, 2 ellipse, 3
    // polygon.
    XorShape(box, {ellipse ? 2 : 1, r.x() - box.x(), r.y() - box.y(), r.width(), r.height(), pen},
             draw);
    return;
  }
  CopyShape(pen, smooth, draw);
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BoxShape(false, x1, y1, x2, y2);
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BoxShape(true, x1, y1, x2, y2);
}

void TCanvas::Polygon(const TPoint* pts, size_t n) {
  if (img_.isNull() || n < 2) return;
  const bool pen = PenVisible();
  if (!pen && Brush.Style == bsClear) return;
  std::vector<QPoint> q;
  q.reserve(n);
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (size_t i = 0; i < n; ++i) {
    const int32_t px = Lim(pts[i].X), py = Lim(pts[i].Y);
    q.emplace_back(px, py);
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
  }
  auto draw = [&](QPainter& p) {
    p.drawPolygon(q.data(), static_cast<int>(q.size()), Qt::OddEvenFill);
  };
  if (Pen.Mode == pmNotXor) {
    // Polygon corners are pixels inside the shape, unlike the exclusive edges of a box, hence the
    // + 1 in the sizes. Corners from 10 to 20 with a one-pixel pen give m = 2 and a box over
    // 8..22.
    const int32_t m = (pen ? std::max<int32_t>(1, Pen.Width) : 0) + 1;
    const QRect box(minX - m, minY - m, maxX - minX + 1 + 2 * m, maxY - minY + 1 + 2 * m);
    std::vector<int32_t> key{3, pen};
    for (const QPoint& p : q) {
      key.push_back(p.x() - box.x());
      key.push_back(p.y() - box.y());
    }
    XorShape(box, std::move(key), draw);
    return;
  }
  if (Smooth) {
    QPolygonF f;
    f.reserve(static_cast<qsizetype>(q.size()));
    for (const QPoint& p : q) f << QPointF(p.x() + 0.5, p.y() + 0.5);
    CopyShape(pen, true, [&](QPainter& p) { p.drawPolygon(f, Qt::OddEvenFill); });
    return;
  }
  CopyShape(pen, false, draw);
}

// The right and bottom edges are exclusive. Neither Pen nor its mode plays a part.
void TCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (img_.isNull() || Brush.Style == bsClear) return;
  Lim4(x1, y1, x2, y2);
  if (x2 <= x1 || y2 <= y1) return;
  UseComposition(QPainter::CompositionMode_SourceOver);
  // Passing the colour directly leaves the painter's own brush, and with it brushSet_, untouched.
  P().fillRect(QRect(x1, y1, x2 - x1, y2 - y1), QColorOf(Brush.Color, false));
  Touched();
}

// Honours the clip but not Pen.Mode: the pixel is simply replaced.
void TCanvas::SetPixel(int32_t x, int32_t y, TColor c) {
  if (img_.isNull() || !img_.rect().contains(x, y)) return;
  if (!clipRowsValid_) BuildClipRows();
  bool in = false;
  for (const Span& sp : clipRows_[static_cast<size_t>(y)])
    if (x >= sp.a && x < sp.b) {
      in = true;
      break;
    }
  if (!in) return;
  Pixels()[static_cast<int64_t>(y) * (img_.bytesPerLine() / 4) + x] = ColorToRgb(c);
  Touched();
}

// Gives clNone outside the image and ignores the clip. Each call closes the painter, so
// alternating it with painter drawing means reopening and setting up the painter every time.
TColor TCanvas::GetPixel(int32_t x, int32_t y) {
  if (img_.isNull() || !img_.rect().contains(x, y)) return clNone;
  End();
  const uint32_t rgb = img_.pixel(x, y);
  return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void TCanvas::Draw(int32_t x, int32_t y, const QImage& picture) {
  if (img_.isNull() || picture.isNull()) return;
  UseComposition(QPainter::CompositionMode_SourceOver);
  P().drawImage(QPoint(x, y), picture);
  Touched();
}

int32_t TCanvas::TextWidth(std::string_view text) const {
  return TextMetric().TextWidth(Font, text);
}

int32_t TCanvas::TextHeight(std::string_view) const { return TextMetric().TextHeight(Font); }

// Orientation counts tenths of a degree counter-clockwise, while Qt turns clockwise for positive
// angles, hence the minus. At 900, a text 40 wide and 12 high placed at (100,100) runs upwards and
// covers about x 100..112, y 60..100.
QRect TCanvas::TextBox(int32_t x, int32_t y, std::string_view text) const {
  const int32_t w = TextWidth(text), h = TextHeight(text);
  if (Font.Orientation == 0) return QRect(x, y, w, h);
  QTransform t;
  t.translate(x, y);
  t.rotate(-Font.Orientation / 10.0);
  return t.mapRect(QRectF(0, 0, w, h)).toAlignedRect();
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (img_.isNull() || text.empty()) return;
  // Records the box even if the clip hides the text.
  if (textBoxes_) textBoxes_->push_back(TextBox(x, y, text));
  QPainter& p = P();
  UseComposition(QPainter::CompositionMode_SourceOver);
  const QFont qf = ToQFont(Font);
  p.setFont(qf);
  // The background uses the metrics of the real font, not TextMetric(), so a replaced measurer
  // affects TextBox but not the painted area.
  const QFontMetrics fm(qf);
  const QString s = ToQ(text);
  // Save and restore keep the shift and the rotation from reaching later drawing.
  p.save();
  p.translate(x, y);
  if (Font.Orientation != 0) p.rotate(-Font.Orientation / 10.0);
  if (Brush.Style == bsSolid)
    p.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), QColorOf(Brush.Color, false));
  p.setPen(QColorOf(Font.Color, false));
  // Here y is the top of the text, but drawText expects the baseline, which lies one ascent lower.
  p.drawText(0, fm.ascent(), s);
  p.restore();
  penSet_ = false;
  brushSet_ = false;
  Touched();
}
