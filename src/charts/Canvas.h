#pragma once

// The drawing surface of the charts: a canvas in the manner of the class
// library the chart code was written for, on QPainter over a QImage back
// buffer.
//
// - Colours are TColor values ($00BBGGRR, the form the setup files store);
//   they become RGB only here. System colours (high bit set) are mapped to
//   fixed default values.
// - Lines leave their end pixel unpainted (MoveTo/LineTo semantics);
//   rectangles and ellipses take exclusive right and bottom edges.
// - Two pen modes: copy and the inverted exclusive-or (pmNotXor), in which
//   drawing the same thing twice restores the buffer bit for bit. Filled
//   shapes in that mode touch every pixel exactly once (outline and inside
//   never overlap), as the original graphics layer does.
// - Text is drawn with the platform's antialiasing and kerning. Lines,
//   ellipses and polygons in copy mode are antialiased while Smooth is set;
//   the inverted exclusive-or mode never is (it must erase what it drew).
// - Text measuring goes through ITextMetric, so that geometry can be tested
//   with a fixed fake metric.
// - The painter stays open between calls (drawing many small things stays
//   cheap); End() closes it, for example before the buffer is copied to the
//   screen.

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ---- Colours ------------------------------------------------------------------------

using TColor = int32_t;

constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((static_cast<uint32_t>(b & 255) << 16) |
                             (static_cast<uint32_t>(g & 255) << 8) |
                             static_cast<uint32_t>(r & 255));
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// System colours: the high bit set, the low byte the system colour index.
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The 24-bit RGB value (Qt's 0xAARRGGBB with alpha 255) of a colour.
uint32_t ColorToRgb(TColor c);
// The plain colour value ($00BBGGRR) of a colour, system colours resolved.
TColor ColorToPlain(TColor c);

// ---- Pens, brushes, fonts --------------------------------------------------------------

enum TPenStyle : uint8_t {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6,
  psUserStyle = 7,
  psAlternate = 8,
};

// Copy, or the inverted exclusive-or of the pen colour with the buffer.
enum TPenMode : uint8_t { pmCopy = 0, pmNotXor = 1 };

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  bool operator==(const TPen&) const = default;
};

enum TBrushStyle : uint8_t { bsSolid = 0, bsClear = 1 };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  bool operator==(const TBrush&) const = default;
};

// Font style bits.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::string Name = "Tahoma";
  int32_t Size = 8;  // points (at 96 dots per inch)
  TColor Color = clWindowText;
  uint8_t Style = 0;        // TFontStyle bits
  int32_t Orientation = 0;  // tenths of a degree, counter-clockwise
  bool operator==(const TFont&) const = default;
};

// The font's height in pixels (points at 96 dots per inch, rounded).
int32_t FontPixelSize(const TFont& f);
// The Qt font of a TFont (antialiased, kerned).
QFont ToQFont(const TFont& f);

// ---- Text measuring -----------------------------------------------------------------------

class ITextMetric {
 public:
  virtual ~ITextMetric() = default;
  // Width in pixels of the text written in the font.
  virtual int32_t TextWidth(const TFont& font, std::string_view text) = 0;
  // Height in pixels of a line of the font (the same for every text).
  virtual int32_t TextHeight(const TFont& font) = 0;
};

// The metric in use (by default the real font metrics of Qt).
ITextMetric& TextMetric();
// Installs a metric (not owned) and returns the previous one; nullptr goes
// back to the Qt metric.
ITextMetric* SetTextMetric(ITextMetric* metric);

// ---- The canvas -------------------------------------------------------------------------------

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

class TCanvas {
 public:
  TCanvas();
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // A new buffer of this size, filled with the colour (the drawing is lost).
  void SetSize(int32_t w, int32_t h, TColor fill);
  int32_t Width() const { return img_.width(); }
  int32_t Height() const { return img_.height(); }
  // The buffer, painting ended first.
  const QImage& Image();

  // The current tools; a change takes effect with the next drawing call.
  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;
  // Antialiasing of copy-mode lines, ellipses and polygons.
  bool Smooth = false;
  // Whether smooth drawing is wanted at all (TSmoothDrawing asks it).
  bool Antialiasing = true;

  void MoveTo(int32_t x, int32_t y);
  // A line from the pen position to (x, y), the end pixel left out; the pen
  // position moves to (x, y).
  void LineTo(int32_t x, int32_t y);
  // MoveTo(pts[0]) and LineTo every further point, in one go.
  void Polyline(const TPoint* pts, size_t n);
  // A smooth line through points given to a fraction of a pixel (pixel
  // centres at .5), with the pen, in copy mode; the pen position is kept.
  void SmoothPolyline(const QPointF* pts, size_t n);
  // Outline with the pen, inside with the brush; right and bottom exclusive.
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Polygon(const TPoint* pts, size_t n);
  // The rectangle (right and bottom exclusive) filled with the brush, no
  // outline; nothing with a clear brush.
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // A pixel set to a colour whatever the pen mode (clipped).
  void SetPixel(int32_t x, int32_t y, TColor c);
  // The colour ($00BBGGRR) of a pixel; clNone outside the buffer.
  TColor GetPixel(int32_t x, int32_t y);
  // Text with its top-left corner at (x, y) in the font's colour, turned by
  // the font's orientation; with a solid brush the text box is filled first.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  int32_t TextWidth(std::string_view text) const;
  // A picture copied in its own size with its top-left corner at (x, y).
  void Draw(int32_t x, int32_t y, const QImage& picture);
  int32_t TextHeight(std::string_view text) const;

  // The box of every text drawn from now on (measured with TextMetric, the
  // box of a turned text around it) is appended to the list; nullptr stops.
  void SetTextBoxLog(std::vector<QRect>* log) { textBoxes_ = log; }
  // The box a text written at (x, y) in the current font covers.
  QRect TextBox(int32_t x, int32_t y, std::string_view text) const;

  // Drawing is limited to the region (in buffer pixels) or not limited.
  void SetClip(const QRegion& region);
  void NoClip();

  // Ends the painter (the next drawing call starts it again).
  void End();

  // Called once when the buffer changes after AckChange (the owner asks for a
  // repaint there).
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
  void AckChange() { changed_ = false; }

 private:
  QPainter& P();
  void Touched();
  void UsePen(bool xorInverted);
  void UseNoPen();
  void UseBrush(bool xorInverted);
  void UseNoBrush();
  void UseComposition(QPainter::CompositionMode mode);
  // Antialiasing on for a smooth copy-mode drawing, off otherwise.
  void UseSmooth(bool on);
  bool PenVisible() const { return Pen.Style != psClear; }
  // Draws a closed shape of the inverted exclusive-or mode through a scratch
  // image, so that every pixel is combined once.
  template <class DrawFn>
  void XorShape(const QRect& box, std::vector<int32_t> key, DrawFn draw);
  // Draws a shape in copy mode with the pen (or none) and the brush.
  template <class DrawFn>
  void CopyShape(bool pen, bool smooth, DrawFn draw);
  // A rectangle or an ellipse in its box (right and bottom exclusive).
  void BoxShape(bool ellipse, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // A thin line drawn pixel by pixel: the end pixel left out, clipped, in the
  // pen's style, colour and mode.
  void ThinLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // The clip as spans [a, b) per buffer row.
  struct Span {
    int32_t a, b;
  };
  void BuildClipRows();
  // Pointer to the pixels, safe to write while the painter is open.
  uint32_t* Pixels();

  QImage img_;
  std::vector<std::vector<Span>> clipRows_;
  bool clipRowsValid_ = false;
  QRect clipBox_;
  std::unique_ptr<QPainter> painter_;
  QRegion clip_;
  bool clipOn_ = false;
  // What the painter has now.
  bool penSet_ = false;
  TPen penApplied_;
  bool penXorApplied_ = false;
  bool brushSet_ = false;
  TBrush brushApplied_;
  bool brushXorApplied_ = false;
  QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;
  // Scratch images of xor shapes by their geometry and tools.
  struct KeyHash {
    size_t operator()(const std::vector<int32_t>& k) const;
  };
  std::unordered_map<std::vector<int32_t>, QImage, KeyHash> xorCache_;
  bool smoothApplied_ = false;
  std::vector<QPointF> polyF_;
  std::vector<QRect>* textBoxes_ = nullptr;
  std::function<void()> onChange_;
  bool changed_ = false;
};

// Pen style of a setup-file ordinal: 1..5 kept, anything else solid.
TPenStyle PenStyleFromOrdinal(int32_t ordinal);
// Brush style of a setup-file ordinal: 1 clear, anything else solid.
TBrushStyle BrushStyleFromOrdinal(int32_t ordinal);
