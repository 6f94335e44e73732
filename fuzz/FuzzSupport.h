#pragma once

#include <map>
#include <string>
#include <string_view>

#include "FuzzTarget.h"

namespace rvfuzz {
// Every registered target by name (the replay program's table).
std::map<std::string, TargetFn>& Targets();
// The widget application that targets of windows need, made on the first
// call (offscreen unless a platform is set) when none exists yet.
void EnsureWidgetApplication();
// The text with every line end (CR LF, LF, a lone CR) written as LF.
std::string WithLfEnds(std::string_view text);
}  // namespace rvfuzz
