#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the client takes a published text apart: the text as lines joined by
// CR LF (a LF or CR alone also ends a line; the last line gets its CR LF too),
// blanks and control characters trimmed at both ends, then split at every
// occurrence of the delimiter with the empty parts dropped.
std::vector<std::string> SplitDdeText(std::string_view text, std::string_view delimiter);

// The lines of text joined by CR LF, each one ended by it.
std::string LinesJoinedCrLf(std::string_view text);
