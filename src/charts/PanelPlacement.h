#pragma once

// Where a display window's floating panels (legend, time panel) go: where the
// user put them, but moved clear of what lies there already (the chart's
// caption, the other panel), all inside the chart area.

#include <QRect>

#include <vector>

// The rectangle Want moved inside Area (as far as it fits) and, when it then
// overlaps one of Taken, to the nearest place beside one of them (below,
// left, above or right, 2 pixels apart) that overlaps none; Want inside Area
// when there is no such place.
QRect PlaceClear(const QRect& Want, const std::vector<QRect>& Taken, const QRect& Area);
