#include "charts/DisplayWindow.h"
#include "mainwin/Program.h"
#include "platform/BuildKind.h"
#include "tuner/TunerForms.h"

int main(int argc, char** argv) {
  SetBuildKind(BuildKind::Device);
  InstallDisplayWindows();
  RegisterTunerForms();
  return RunControlProgram(argc, argv);
}
