/*
 * Holds a line length and rederives its phase factor, on flag and text in metres at each change.
 */
#include "device/PlaneExt.h"

#include <numbers>

#include "shared/TextFormat.h"

// Leaves the text empty, whereas setting a length of 0 writes the text for 0.
void TPlaneExt::Init() {
  Extension = 0;
  ExtFactor = 0;
  MsgStr.clear();
  Bexten = false;
}

void TPlaneExt::SetExtension(double x) {
  Extension = x;
  Bexten = x != 0;
  ExtFactor = x != 0 ? x * std::numbers::pi / 250 : 0;
  MsgStr = AutoRealToStr(x / 1000);
}
