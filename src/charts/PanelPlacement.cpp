/*
 * Searches for a free spot in steps: the wanted rectangle is pushed into the area, and if
 * something blocks it, the four sides of each blocking rectangle are tried. Candidates that are
 * blocked themselves become the starting points of a second round.
 */
#include "charts/PanelPlacement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kGap = 2;

QRect Inside(QRect r, const QRect& area) {
  // QRect's right() is the last pixel inside, hence the + 1: an area from 0 to 99 and a width of
  // 30 allow x up to 70. A rectangle wider than the area starts at its left edge.
  const int x = std::clamp(r.x(), area.left(), std::max(area.left(), area.right() + 1 - r.width()));
  const int y = std::clamp(r.y(), area.top(), std::max(area.top(), area.bottom() + 1 - r.height()));
  r.moveTo(x, y);
  return r;
}

bool Clear(const QRect& r, const std::vector<QRect>& taken, const QRect& area) {
  if (!area.contains(r)) return false;
  for (const QRect& t : taken)
    if (t.intersects(r)) return false;
  return true;
}

}  // namespace

QRect PlaceClear(const QRect& Want, const std::vector<QRect>& Taken, const QRect& Area) {
  const QRect start = Inside(Want, Area);
  std::vector<QRect> taken;
  for (const QRect& t : Taken)
    if (!t.isEmpty()) taken.push_back(t);
  if (Clear(start, taken, Area)) return start;
  // Beside each obstacle, and beside the places found so (two rounds: an
  // obstacle may push the panel onto another one).
  std::vector<QRect> tried{start};
  QRect best;
  int bestDistance = INT_MAX;
  for (int round = 0; round < 2; ++round) {
    std::vector<QRect> next;
    for (const QRect& from : tried) {
      for (const QRect& t : taken) {
        if (!t.intersects(from)) continue;
        const QRect beside[4] = {
            QRect(from.x(), t.bottom() + 1 + kGap, from.width(), from.height()),
            QRect(t.left() - kGap - from.width(), from.y(), from.width(), from.height()),
            QRect(from.x(), t.top() - kGap - from.height(), from.width(), from.height()),
            QRect(t.right() + 1 + kGap, from.y(), from.width(), from.height()),
        };
        for (const QRect& b : beside) {
          if (!Area.contains(b)) continue;
          if (Clear(b, taken, Area)) {
            const int d = std::abs(b.x() - start.x()) + std::abs(b.y() - start.y());
            // At equal distance the place found first stays, so for one obstacle below wins over
            // left, above and right.
            if (d < bestDistance) {
              bestDistance = d;
              best = b;
            }
          } else {
            next.push_back(b);
          }
        }
      }
    }
    // The second round runs just when the first found no place, even if it could offer a nearer
    // one.
    if (bestDistance != INT_MAX) return best;
    tried = std::move(next);
  }
  return start;
}
