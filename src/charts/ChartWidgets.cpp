/*
 * Copies a canvas' back buffer to the screen and keeps a label's Qt state in step with the
 * caption, font and colours stored beside it. Drawing on the canvas requests a repaint through its
 * change callback, and painting re-arms that callback. The label's setters store the value first
 * and then rebuild look or size from the stored fields, with sizes taken from TextMetric and not
 * from QLabel.
 */
#include "charts/ChartWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "platform/QtText.h"

// ---- TPaintBox --------------------------------------------------------------------------

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.SetOnChange([this] { update(); });
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  const QImage& img = canvas_.Image();
  QPainter p(this);
  p.drawImage(event->rect().topLeft(), img, event->rect());
  // Re-arms the change callback; without this, later drawing would no longer request a repaint.
  canvas_.AckChange();
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
  QWidget::mousePressEvent(event);
}

// ---- TTextLabel ---------------------------------------------------------------------------

TTextLabel::TTextLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setContentsMargins(0, 0, 0, 0);
  setMargin(0);
  setIndent(0);
  ApplyLook();
}

void TTextLabel::SetCaption(const std::string& text) {
  caption_ = text;
  setText(ToQ(text));
  AdjustSize();
}

void TTextLabel::SetFont(const TFont& font) {
  font_ = font;
  ApplyLook();
  AdjustSize();
}

void TTextLabel::SetColor(TColor color) {
  color_ = color;
  ApplyLook();
}

void TTextLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  ApplyLook();
}

void TTextLabel::SetVisible(bool visible) {
  visible_ = visible;
  // A label without a parent only keeps a look (a style buffer): it never
  // becomes a window of its own.
  if (parentWidget()) setVisible(visible);
}

void TTextLabel::AdjustSize() {
  ITextMetric& m = TextMetric();
  resize(m.TextWidth(font_, caption_), m.TextHeight(font_));
}

void TTextLabel::FitWidth(int32_t MaxWidth) {
  ITextMetric& m = TextMetric();
  const int32_t full = m.TextWidth(font_, caption_);
  // A MaxWidth of 0 or less means no limit. This branch also undoes an earlier shortening: whole
  // text, no tooltip, full width.
  if (full <= MaxWidth || MaxWidth <= 0) {
    if (text() != ToQ(caption_)) setText(ToQ(caption_));
    setToolTip(QString());
    if (width() != full) resize(full, m.TextHeight(font_));
    return;
  }
  // The longest head of the caption that fits with "..." after it.
  std::string head = caption_;
  while (!head.empty() && m.TextWidth(font_, head + "...") > MaxWidth) head.pop_back();
  setText(ToQ(head + "..."));
  setToolTip(ToQ(caption_));
  // When even the bare dots are too wide, the head is empty and the label is held at MaxWidth.
  resize(std::min(MaxWidth, m.TextWidth(font_, head + "...")), m.TextHeight(font_));
}

void TTextLabel::ApplyLook() {
  setFont(ToQFont(font_));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor::fromRgb(ColorToRgb(font_.Color)));
  pal.setColor(QPalette::Window, QColor::fromRgb(ColorToRgb(color_)));
  setPalette(pal);
  setAutoFillBackground(!transparent_);
}

void TTextLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(event);
}

void TTextLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Release of any button ends the press, and the flag is cleared before OnClick runs.
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click && OnClick) OnClick();
}
