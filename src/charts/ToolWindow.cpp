#include "charts/ToolWindow.h"

#include <QGuiApplication>
#include <QScreen>

QRect PrimaryScreenRect() {
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
  return QRect(0, 0, 1024, 768);
}

TWindowPlace TWindowPlace::Of(const QWidget& w) {
  TWindowPlace p;
  p.Top = w.y();
  p.Left = w.x();
  p.Visible = w.isVisible();
  return p;
}

void TWindowPlace::ApplyTo(QWidget& w) const {
  w.move(Left, Top);
  w.setVisible(Visible);
}
