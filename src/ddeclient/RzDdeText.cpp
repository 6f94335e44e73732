/*
 * Unifies the line ends before splitting, so a CR LF delimiter also matches texts published with a
 * lone CR or LF.
 */
#include "ddeclient/RzDdeText.h"

std::string LinesJoinedCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      out.append(text.substr(i)).append("\r\n");
      break;
    }
    out.append(text.substr(i, end - i)).append("\r\n");
    i = end + 1;
    // CR LF counts as one line end, whereas LF CR counts as two and gives an empty line.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

std::vector<std::string> SplitDdeText(std::string_view text, std::string_view delimiter) {
  const std::string joined = LinesJoinedCrLf(text);
  std::string_view t = joined;
  // The cast keeps bytes from 128 up from being negative and so trimmed as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  std::vector<std::string> parts;
  // An empty delimiter would match at position 0 without advancing the loop below.
  if (delimiter.empty()) {
    if (!t.empty()) parts.emplace_back(t);
    return parts;
  }
  for (;;) {
    const size_t at = t.find(delimiter);
    const std::string_view part = t.substr(0, at);
    if (!part.empty()) parts.emplace_back(part);
    if (at == std::string_view::npos) break;
    t.remove_prefix(at + delimiter.size());
  }
  return parts;
}
