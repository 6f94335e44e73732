// The unit's setup section of the setup file: whatever the file holds, the
// section written from what was read reads back to the same section.

#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "device/RzWin.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"

RV_FUZZ_TARGET(device_setup) {
  SetBuildKind(data && size && (data[0] & 1) ? BuildKind::Device : BuildKind::Simulation);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile in("/nonexistent-folder-of-the-fuzzer/in.ini");
  in.LoadFromText(text);
  TRzWin rz;
  rz.LoadDefaults();
  std::string info;
  bool sendTunePos = false;
  rz.ReadStpValues(1, in, info, sendTunePos);
  IniFile once("/nonexistent-folder-of-the-fuzzer/once.ini");
  rz.WriteStp(1, once, info);

  TRzWin again;
  again.LoadDefaults();
  std::string info2;
  bool send2 = false;
  again.ReadStpValues(1, once, info2, send2);
  IniFile twice("/nonexistent-folder-of-the-fuzzer/twice.ini");
  again.WriteStp(1, twice, info2);
  // A line break inside the read text is written as a blank; the rest
  // comes back as it was.
  FUZZ_CHECK(info2.find_first_of("\r\n") == std::string::npos);
  FUZZ_CHECK(info2.size() == info.size());
  FUZZ_CHECK(twice.ToText() == once.ToText());
  in.Reload();
  once.Reload();
  twice.Reload();
  return 0;
}
