#include "FuzzTarget.h"

#include <map>
#include <string>

#include "FuzzSupport.h"

namespace rvfuzz {

std::map<std::string, TargetFn>& Targets() {
  static std::map<std::string, TargetFn> t;
  return t;
}

bool Register(const char* name, TargetFn fn) {
  Targets()[name] = fn;
  return true;
}

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz property broken: %s (%s:%d)\n", what, file, line);
  std::abort();
}

}  // namespace rvfuzz
