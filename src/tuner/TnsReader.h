#pragma once

// The tuner setup text (.tns): key=value lines. The same reader serves a
// setup file read as tuner text: its section header lines are skipped and
// its keys that are no tuner keys are ignored by the model.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TTunerModel;

// What a ";" inside a value means. In a tuner setup text it starts a comment
// that runs to the line end. A setup file is an ini file: its values are
// written and read whole, so a text value holding ";" (the stub choke's
// description, for one) must come back from it as it was written.
enum class TnsValues { CutComment, Whole };

// Calls Fn(Key, Value) for every line of Data that carries a key: lines end
// with CR LF, LF or CR; empty lines and lines whose first character is ";"
// or "[" are skipped; a line without "=" has no key. The key is the text
// before the first "=" exactly as written, the value the rest, trimmed;
// with CutComment without anything from the first ";" on.
void ForEachTnsLine(const uint8_t* Data, size_t Size,
                    const std::function<void(const std::string& Key, const std::string& Value)>& Fn,
                    TnsValues Values = TnsValues::CutComment);

// Applies every key line of Data to the model (TU_MdlAnalyzIni).
void ReadTnsText(TTunerModel& Model, const uint8_t* Data, size_t Size,
                 TnsValues Values = TnsValues::CutComment);
