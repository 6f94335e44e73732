#pragma once

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QStyle>
#include <QStyleFactory>

// Puts the application's widget style and palette back as they were when it
// was made, so that a test that changes the visual style leaves the next
// tests the look they expect.
class KeepVisualStyle {
 public:
  KeepVisualStyle() : style_(QApplication::style()->name()), palette_(QApplication::palette()) {}
  ~KeepVisualStyle() {
    if (QApplication::style()->name() != style_)
      if (QStyle* s = QStyleFactory::create(style_)) QApplication::setStyle(s);
    QApplication::setPalette(palette_);
  }
  KeepVisualStyle(const KeepVisualStyle&) = delete;
  KeepVisualStyle& operator=(const KeepVisualStyle&) = delete;

 private:
  QString style_;
  QPalette palette_;
};
