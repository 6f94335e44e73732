// The display window's section of the setup file ("DForm_" + number, with
// its depot, trace and caption sections): whatever the file holds, a window
// that read it writes a section that a fresh window reads and writes again
// to the same text.

#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "charts/DisplayKinds.h"
#include "charts/Gdispl.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

namespace {

// The shared display settings as the program starts with them.
void FreshDisplayUnit() {
  GlobalDepot() = TRasterDepot();
  CreateDfltTraceAttribs();
  LastDisplKind() = TDispKind::Mag;
  SetDisplSets(DefaultDispSet(), DefaultSetOsiX());
}

// What a fresh window writes after reading `from`.
std::string ReadAndWrite(IniFile& from, const char* tag) {
  FreshDisplayUnit();
  TGDisplForm w;  // not shown: the section is the same, without the painting
  w.ReadStp(from, "DForm_0");
  IniFile out(std::string("/nonexistent-folder-of-the-fuzzer/") + tag + ".ini");
  w.WriteStp(out, 0);
  const std::string text = out.ToText();
  out.Reload();  // nothing pending: the path cannot be written
  return text;
}

}  // namespace

RV_FUZZ_TARGET(display_setup) {
  rvfuzz::EnsureWidgetApplication();
  static ScopedDialogs* dialogs = new ScopedDialogs;  // no box may wait for a user
  SetBuildKind(size && (data[0] & 1) ? BuildKind::Device : BuildKind::Simulation);
  IniFile in("/nonexistent-folder-of-the-fuzzer/in.ini");
  in.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string once = ReadAndWrite(in, "once");
  IniFile back("/nonexistent-folder-of-the-fuzzer/back.ini");
  back.LoadFromText(once);
  const std::string twice = ReadAndWrite(back, "twice");
  FUZZ_CHECK(twice == once);
  in.Reload();
  back.Reload();
  SetBuildKind(BuildKind::Simulation);
  dialogs->ClearCalls();
  return 0;
}
