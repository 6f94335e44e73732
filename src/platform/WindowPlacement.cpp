/*
 * Works out where a top-level window goes and moves it there. The first two functions are plain
 * geometry on rectangles; the others read sizes, screens and owners from live widgets and feed
 * them in. Both placing functions end in the same limiting step, so a computed position and a
 * saved one obey the same screen edges.
 */
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint KeptOnScreen(QPoint TopLeft, QSize Frame, const QRect& Screen) {
  // The outer max keeps the clamp's upper bound from falling below its lower one. On a 1024 wide
  // screen starting at 0, an 800 wide frame may go to 224; a 1200 wide one would give -176, which
  // becomes 0.
  const int maxLeft = std::max(Screen.left(), Screen.left() + Screen.width() - Frame.width());
  const int maxTop = std::max(Screen.top(), Screen.top() + Screen.height() - Frame.height());
  return QPoint(std::clamp(TopLeft.x(), Screen.left(), maxLeft),
                std::clamp(TopLeft.y(), Screen.top(), maxTop));
}

QPoint CentredOver(QSize Frame, const QRect& Owner, int MenuBottom, const QRect& Screen) {
  QPoint p(Owner.left() + (Owner.width() - Frame.width()) / 2,
           Owner.top() + (Owner.height() - Frame.height()) / 2);
  // Applied before the screen limit, so the screen wins when a tall frame cannot satisfy both.
  p.setY(std::max(p.y(), MenuBottom));
  return KeptOnScreen(p, Frame, Screen);
}

namespace {

QMenuBar* MenuBarOf(QWidget* w) {
  // findChildren searches the whole tree, so the window() test drops menu bars that belong to
  // child windows.
  for (QMenuBar* m : w->findChildren<QMenuBar*>())
    if (m->window() == w && m->isVisible()) return m;
  return nullptr;
}

}  // namespace

QWidget* OwnerWindow() {
  if (QWidget* m = QApplication::activeModalWidget()) return m;
  if (QWidget* a = QApplication::activeWindow()) return a;
  QWidget* best = nullptr;
  int bestArea = -1;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !MenuBarOf(w)) continue;
    const int area = w->width() * w->height();
    if (area > bestArea) {
      best = w;
      bestArea = area;
    }
  }
  return best;
}

QRect ScreenArea(const QWidget* W) {
  QScreen* s = W && W->screen() ? W->screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect PrimaryScreenRect() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QSize FrameSize(QWidget* W) {
  if (W->isVisible()) return W->frameGeometry().size();
  return W->testAttribute(Qt::WA_Resized) ? W->size() : W->sizeHint().expandedTo(W->minimumSize());
}

void PlaceCentredOver(QWidget* W, QWidget* Owner) {
  if (!Owner) Owner = OwnerWindow();
  // The window found may be W itself, which cannot be centred over itself; it is then centred on
  // the screen.
  if (Owner == W) Owner = nullptr;
  const QRect screen = ScreenArea(Owner ? Owner : W);
  const QSize frame = FrameSize(W);
  if (!Owner) {
    W->move(KeptOnScreen(screen.center() - QPoint(frame.width() / 2, frame.height() / 2), frame,
                         screen));
    return;
  }
  Owner = Owner->window();
  const QRect owner = Owner->frameGeometry();
  int menuBottom = owner.top();
  // The bar's bottom edge is converted to global coordinates, the ones frameGeometry uses.
  if (QMenuBar* m = MenuBarOf(Owner)) menuBottom = m->mapToGlobal(QPoint(0, m->height())).y();
  W->move(CentredOver(frame, owner, menuBottom, screen));
}

void PlaceSaved(QWidget* W, QPoint TopLeft) {
  W->move(KeptOnScreen(TopLeft, FrameSize(W), ScreenArea(W)));
}

void ToggleWindow(QWidget* W, bool Activate) {
  if (!W) return;
  if (W->isVisible()) {
    W->hide();
    return;
  }
  W->show();
  W->raise();
  if (Activate) W->activateWindow();
}
