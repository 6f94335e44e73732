#include "shared/WrapToolBar.h"

#include <QAction>
#include <QActionEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

namespace {
constexpr int kMargin = 2;   // around the rows
constexpr int kSpacing = 1;  // between buttons and rows
}  // namespace

TWrapToolBar::TWrapToolBar(const QString& Title, QWidget* Parent) : QToolBar(Title, Parent) {
  setMovable(false);
  setFloatable(false);
}

QToolButton* TWrapToolBar::ButtonOf(const QAction* A) const {
  for (const TItem& it : items_)
    if (it.Action == A) return it.Button;
  return nullptr;
}

void TWrapToolBar::actionEvent(QActionEvent* E) {
  QAction* a = E->action();
  // Widgets put on the bar stay the tool bar's own business.
  if (qobject_cast<QWidgetAction*>(a)) {
    QToolBar::actionEvent(E);
    return;
  }
  switch (E->type()) {
    case QEvent::ActionAdded: {
      auto* b = new QToolButton(this);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setAutoRaise(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setDefaultAction(a);
      auto at = items_.end();
      if (QAction* before = E->before())
        at = std::find_if(items_.begin(), items_.end(),
                          [before](const TItem& it) { return it.Action == before; });
      items_.insert(at, TItem{a, b});
      b->setVisible(a->isVisible());
      break;
    }
    case QEvent::ActionRemoved: {
      auto it = std::find_if(items_.begin(), items_.end(),
                             [a](const TItem& i) { return i.Action == a; });
      if (it != items_.end()) {
        delete it->Button;
        items_.erase(it);
      }
      break;
    }
    case QEvent::ActionChanged:
      if (QToolButton* b = ButtonOf(a)) b->setVisible(a->isVisible());
      break;
    default:
      break;
  }
  Relayout();
}

int TWrapToolBar::RowHeight() const {
  int h = 0;
  for (const TItem& it : items_) h = std::max(h, it.Button->sizeHint().height());
  return h;
}

int TWrapToolBar::Arrange(int Width, bool Apply) {
  const int row = RowHeight();
  int x = kMargin;
  int y = kMargin;
  bool any = false;
  for (const TItem& it : items_) {
    if (!it.Action->isVisible()) continue;
    const QSize s = it.Button->sizeHint();
    if (any && x + s.width() + kMargin > Width) {
      x = kMargin;
      y += row + kSpacing;
    }
    if (Apply) it.Button->setGeometry(x, y, s.width(), row);
    x += s.width() + kSpacing;
    any = true;
  }
  return (any ? y + row : y) + kMargin;
}

void TWrapToolBar::Relayout() {
  // A bar not on screen has no width of its own yet: it asks for one row.
  int h = Arrange(width(), true);
  if (!isVisible()) h = RowHeight() + 2 * kMargin;
  if (h != height_) {
    height_ = h;
    updateGeometry();
  }
}

void TWrapToolBar::showEvent(QShowEvent* E) {
  QToolBar::showEvent(E);
  Relayout();
}

void TWrapToolBar::resizeEvent(QResizeEvent* E) {
  QToolBar::resizeEvent(E);
  Relayout();
}

QSize TWrapToolBar::sizeHint() const {
  // One row of every button; the height of the rows at the present width.
  int w = 2 * kMargin;
  for (const TItem& it : items_)
    if (it.Action->isVisible()) w += it.Button->sizeHint().width() + kSpacing;
  return {w, std::max(height_, RowHeight() + 2 * kMargin)};
}

QSize TWrapToolBar::minimumSizeHint() const {
  int w = 0;
  for (const TItem& it : items_)
    if (it.Action->isVisible()) w = std::max(w, it.Button->sizeHint().width());
  return {w + 2 * kMargin, RowHeight() + 2 * kMargin};
}
