#pragma once

#include <string>

// The transfer tool's run-time message table: 137 numbered slots (1..137) of
// at most 80 characters each, empty at start, filled by whoever meets an
// error and read when it is shown.

inline constexpr int kErrTextSlots = 137;
inline constexpr size_t kErrTextLength = 80;

// Stores the first 80 characters of Text in slot Code; ignored outside 1..137.
void SetErrText(int Code, const std::string& Text);
// The slot's text; empty outside 1..137.
std::string GetErrText(int Code);
// Empties every slot.
void ClearErrTexts();
