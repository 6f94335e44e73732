#pragma once

#include "charts/Canvas.h"

// The colour dialog the chart windows share: c is offered and, on OK,
// replaced by the chosen colour. False when the dialog was cancelled.
bool PickColor(TColor& c);
