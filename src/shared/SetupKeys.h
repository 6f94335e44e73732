#pragma once

#include <cstdint>
#include <string>

#include "platform/IniKeys.h"
#include "shared/TextFormat.h"

// Keys of the setup files whose values are kept as text of the programs' own
// formats.

// A real kept as exponent text (RealToStrE), for a Str key: read back within
// -Max..Max, the text of a number beyond them giving the value it had, as
// does a text that is not a number. V is double or const double.
template <class V>
auto RealTextKey(V& v, double Max) {
  return Prop([&v] { return RealToStrE(v); },
              [&v, Max](const auto& text) {
                int32_t status = 0;
                v = ReadRealCheckedStr(text, 0, status, Max, -Max, v);
              });
}
