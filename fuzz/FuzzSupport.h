#pragma once

#include <map>
#include <string>

#include "FuzzTarget.h"

namespace rvfuzz {
// Every registered target by name (the replay program's table).
std::map<std::string, TargetFn>& Targets();
}  // namespace rvfuzz
