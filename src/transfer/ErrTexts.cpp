#include "transfer/ErrTexts.h"

#include <array>

namespace {

std::array<std::string, kErrTextSlots>& Slots() {
  static std::array<std::string, kErrTextSlots> slots;
  return slots;
}

bool InRange(int code) { return code >= 1 && code <= kErrTextSlots; }

}  // namespace

void SetErrText(int Code, const std::string& Text) {
  if (InRange(Code)) Slots()[static_cast<size_t>(Code - 1)] = Text.substr(0, kErrTextLength);
}

std::string GetErrText(int Code) {
  return InRange(Code) ? Slots()[static_cast<size_t>(Code - 1)] : std::string();
}

void ClearErrTexts() {
  for (std::string& s : Slots()) s.clear();
}
