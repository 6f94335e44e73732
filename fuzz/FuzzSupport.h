#pragma once

#include <map>
#include <string>

#include "FuzzTarget.h"

namespace rvfuzz {
// Every registered target by name (the replay program's table).
std::map<std::string, TargetFn>& Targets();
// The widget application that targets of windows need, made on the first
// call (offscreen unless a platform is set) when none exists yet.
void EnsureWidgetApplication();
}  // namespace rvfuzz
