// The main form's section of the setup file ("RuvexForm": window, colour,
// pictures, paths, DDE, the stored unit states): whatever the file holds,
// the form that read it writes a setup that it reads and writes again to the
// same text, and the stored unit states read from it are each 0 or 1.

#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

namespace {

std::string WrittenBy(TForm1& form, const char* tag) {
  IniFile out(std::string("/nonexistent-folder-of-the-fuzzer/") + tag + ".ini");
  form.WriteMainSettings(out, "fuzz");
  const std::string text = out.ToText();
  out.Reload();  // nothing pending: the path cannot be written
  return text;
}

}  // namespace

RV_FUZZ_TARGET(main_settings) {
  rvfuzz::EnsureWidgetApplication();
  static ScopedDialogs* dialogs = new ScopedDialogs;  // no box may wait for a user
  // One form for the whole run, made in the simulation build with no
  // settings of a user to read or write.
  static TForm1* form = [] {
    setenv("HOME", "/nonexistent-folder-of-the-fuzzer/home", 1);
    setenv("XDG_CONFIG_HOME", "/nonexistent-folder-of-the-fuzzer/config", 1);
    SetBuildKind(BuildKind::Simulation);
    Forms().FreeAll();
    static TUnitSession session;
    return new TForm1(session);
  }();
  IniFile in("/nonexistent-folder-of-the-fuzzer/in.ini");
  in.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  form->ReadMainSettings(in);
  const std::string once = WrittenBy(*form, "once");
  IniFile back("/nonexistent-folder-of-the-fuzzer/back.ini");
  back.LoadFromText(once);
  form->ReadMainSettings(back);
  FUZZ_CHECK(WrittenBy(*form, "twice") == once);

  TStatusAll run{}, send{};
  TForm1::ReadStoredStates(in, run, send);
  for (int n = 1; n <= kMaxUnits; ++n)
    FUZZ_CHECK((run[n] == 0 || run[n] == 1) && (send[n] == 0 || send[n] == 1));
  in.Reload();
  back.Reload();
  dialogs->ClearCalls();
  return 0;
}
