/*
 * Splits a setup text held in memory into key and value pairs and hands them one at a time, in
 * file order, to a callback, which for ReadTnsText is the tuner model.
 */
#include "tuner/TnsReader.h"

#include "shared/TextFormat.h"
#include "tuner/TunerModel.h"

void ForEachTnsLine(const uint8_t* Data, size_t Size,
                    const std::function<void(const std::string& Key, const std::string& Value)>& Fn,
                    TnsValues Values) {
  if (Data == nullptr) return;
  size_t pos = 0;
  while (pos < Size) {
    size_t end = pos;
    while (end < Size && Data[end] != '\n' && Data[end] != '\r') ++end;
    std::string line(reinterpret_cast<const char*>(Data + pos), end - pos);
    // Past the line end: CR LF counts as one.
    pos = end;
    if (pos < Size && Data[pos] == '\r') ++pos;
    // An LF is consumed as the line end itself or as the second half of CR LF, so two LFs in a row
    // still enclose an empty line.
    if (pos < Size && Data[pos] == '\n' && (pos == end || Data[pos - 1] == '\r')) ++pos;

    if (line.empty() || line[0] == ';' || line[0] == '[') continue;
    std::string key;
    if (Values == TnsValues::Whole) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) continue;
      Fn(line.substr(0, eq), Trim(line.substr(eq + 1)));
      continue;
    }
    // Takes the key out and leaves the value in line, which is why line is passed on as the value.
    ParseKeyValue(line, key);
    if (key.empty()) continue;
    Fn(key, line);
  }
}

void ReadTnsText(TTunerModel& Model, const uint8_t* Data, size_t Size, TnsValues Values) {
  ForEachTnsLine(
      Data, Size,
      [&](const std::string& Key, const std::string& Value) { Model.TU_MdlAnalyzIni(Key, Value); },
      Values);
}
