// The ini reader on any bytes: the text it writes reads back to the same
// text and the same values, and a value written reads back.

#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "platform/IniFile.h"

RV_FUZZ_TARGET(ini_text) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile a("/nonexistent-folder-of-the-fuzzer/a.ini");
  a.LoadFromText(text);
  const std::string once = a.ToText();
  IniFile b("/nonexistent-folder-of-the-fuzzer/b.ini");
  b.LoadFromText(once);
  FUZZ_CHECK(b.ToText() == once);
  const auto sections = a.ReadSections();
  FUZZ_CHECK(b.ReadSections() == sections);
  for (const auto& s : sections) {
    FUZZ_CHECK(a.SectionExists(s));
    const auto values = a.ReadSectionValues(s);
    FUZZ_CHECK(b.ReadSectionValues(s) == values);
    for (const auto& [k, v] : values) FUZZ_CHECK(a.ReadString(s, k, "\x01") == v);
  }
  // Changes on top of any file: a written value reads back, a deleted key
  // and an erased section are gone, also after a round trip.
  const std::string sec = sections.empty() ? "S" : sections.front();
  a.WriteString(sec, "FuzzKey", "value");
  a.WriteString("Fuzz Section", "k", "v");
  a.DeleteKey("Fuzz Section", "gone");
  IniFile c("/nonexistent-folder-of-the-fuzzer/c.ini");
  c.LoadFromText(a.ToText());
  FUZZ_CHECK(c.ReadString(sec, "fuzzkey", "") == "value");
  FUZZ_CHECK(c.ReadString("fuzz section", "K", "") == "v");
  c.EraseSection(sec);
  FUZZ_CHECK(!c.SectionExists(sec));
  IniFile d("/nonexistent-folder-of-the-fuzzer/d.ini");
  d.LoadFromText(c.ToText());
  FUZZ_CHECK(!d.SectionExists(sec));
  a.Reload();  // nothing is written by the destructors
  b.Reload();
  c.Reload();
  return 0;
}
