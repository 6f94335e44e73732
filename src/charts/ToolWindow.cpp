/*
 * Moves a tool window to its kept place or centres it once; the window property rvPlaced connects
 * both paths.
 */
#include "charts/ToolWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/WindowPlacement.h"

TWindowPlace TWindowPlace::Of(const QWidget& w) {
  TWindowPlace p;
  p.Top = w.y();
  p.Left = w.x();
  p.Visible = w.isVisible();
  return p;
}

void TWindowPlace::ApplyTo(QWidget& w, bool Saved) const {
  if (Saved) {
    PlaceSaved(&w, QPoint(Left, Top));
    w.setProperty("rvPlaced", true);
  }
  // rvPlaced must be set by now, as showing can trigger PlaceOnFirstShow.
  w.setVisible(Visible);
}

void PlaceOnFirstShow(QWidget& w) {
  if (w.property("rvPlaced").toBool()) return;
  w.setProperty("rvPlaced", true);
  PlaceCentredOver(&w);
}
