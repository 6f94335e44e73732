#include "charts/DisplayWindow.h"
#include "charts/ResultWindows.h"
#include "device/UnitSession.h"
#include "maintenance/Maintenance.h"
#include "mainwin/Program.h"
#include "platform/BuildKind.h"
#include "tuner/TunerForms.h"

int main(int argc, char** argv) {
  SetBuildKind(BuildKind::Device);
  // The unit's session: made once, here, and handed to the windows.
  TUnitSession session;
  InstallDisplayWindows(session);
  InstallResultWindows(session);
  InstallMaintenance();
  RegisterTunerForms(session);
  return RunControlProgram(argc, argv, session);
}
