#pragma once

// The two small widgets the charts are made of: the paint box that shows a
// canvas' back buffer, and the text label (chart caption, free labels, the
// caption style buffers of the display windows).

#include <QLabel>
#include <QWidget>

#include <functional>
#include <string>

#include "charts/Canvas.h"

class QMouseEvent;
class QPaintEvent;

// Shows its canvas. Drawing goes into the canvas (and asks for a repaint);
// the paint event only copies the buffer to the screen.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  TCanvas& Canvas() { return canvas_; }

  // Mouse presses, with the position in the box.
  std::function<void(QMouseEvent*)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TCanvas canvas_;
};

// A text label that sizes itself to its text (width and height from the text
// metric) and keeps its look as the setup files store it: caption, font,
// background colour, transparency and visibility.
class TTextLabel : public QLabel {
 public:
  explicit TTextLabel(QWidget* parent = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  TColor Color() const { return color_; }
  void SetColor(TColor color);

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // The label's own visibility flag (whether or not its parent is shown).
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  int32_t Left() const { return x(); }
  int32_t Top() const { return y(); }
  int32_t Width() const { return width(); }
  int32_t Height() const { return height(); }
  void SetLeft(int32_t left) { move(left, y()); }
  void SetTop(int32_t top) { move(x(), top); }

  // Width and height again from the text metric (after the metric changed).
  void AdjustSize();
  // At most MaxWidth wide: a longer caption is shown cut short with "..."
  // (and whole as the tooltip); Caption() keeps the whole text.
  void FitWidth(int32_t MaxWidth);

  // A click (press and release of the left button on the label).
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void ApplyLook();

 private:
  std::string caption_;
  TFont font_;
  TColor color_ = clBtnFace;
  bool transparent_ = false;
  bool visible_ = true;
  bool pressed_ = false;
};
