/*
 * Runs the control program in simulation mode, chosen before it starts.
 */
#include "device/Program.h"
#include "platform/BuildKind.h"

int main(int argc, char** argv) {
  SetBuildKind(BuildKind::Simulation);
  return RunControlProgram(argc, argv);
}
