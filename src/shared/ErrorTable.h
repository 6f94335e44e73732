#pragma once

#include <cstdint>
#include <string>

// The numbered run-time message table: errors met deep down are kept as
// codes and turned into text only when shown.

// Highest code of the table.
inline constexpr int32_t kMaxErrorCode = 140;

// The text of a code 0..140; any other code gives "Illegal error code".
std::string ErrorCodeText(int32_t Code);

// (Source + " error ") cut to 27 characters, the code's decimal text, ": "
// and the code's text, e.g. "RS232 error 7: Server does not respond".
std::string ErrorNumberText(const std::string& Source, int32_t Code);
