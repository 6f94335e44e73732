// unitsim-run: the stand-in unit as a program.
//
//   unitsim-run [--root DIR] [--cfg FILE --com N] [--baud RATE] [--stream] [--quiet]
//               [--version N] [--idfail]
//
// Opens a pseudo-terminal, prints the path of its slave end (the port the PC
// opens) and plays the unit's measuring server on it until interrupted. With
// --cfg the line "COMn=<slave>" is written into that port map file, so the
// programs list the stand-in as COMn. Files of the unit live below --root
// (default ./unitsim-root): the unit's "C:\SRV\x" is <root>/SRV/x.
// --baud makes it answer only while the line is set to that rate.
// --stream sends measurement records as fast as the line takes them.
// --version gives the server version the unit reports (59 by default),
// --idfail sets the identity-error bit of its version word.
// Everything received and sent is printed.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "unitsim/UnitMaint.h"
#include "unitsim/UnitModel.h"
#include "unitsim/UnitSim.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: unitsim-run [--root DIR] [--cfg FILE --com N] [--baud RATE] [--stream] "
               "[--quiet] [--version N] [--idfail]\n");
}
}  // namespace

int main(int argc, char** argv) {
  std::string root = "unitsim-root", cfg;
  int com = 0, baud = 0, version = 59;
  bool quiet = false, stream = false, idFail = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--root") root = next();
    else if (a == "--cfg") cfg = next();
    else if (a == "--com") com = std::atoi(next().c_str());
    else if (a == "--baud") baud = std::atoi(next().c_str());
    else if (a == "--quiet") quiet = true;
    else if (a == "--stream") stream = true;
    else if (a == "--version") version = std::atoi(next().c_str());
    else if (a == "--idfail") idFail = true;
    else {
      Usage();
      return 2;
    }
  }
  if (!cfg.empty() && (com < 1 || com > 255)) {
    std::fprintf(stderr, "unitsim-run: --cfg needs --com 1..255\n");
    return 2;
  }

  // Block the stop signals before the thread starts, then wait for them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  UnitSim unit;
  UnitMaint maint(unit);  // resets and the server folders
  unit.SetRoot(root);
  unit.SetOnlyBaud(baud);
  unit.Model().SetServerVersion(static_cast<uint16_t>(version < 0 ? 0 : version & 0x7FFF));
  unit.Model().SetIdFail(idFail);
  if (!quiet)
    unit.SetLog([](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
  if (!unit.Start()) {
    std::fprintf(stderr, "unitsim-run: %s\n", unit.ErrorText().c_str());
    return 1;
  }
  std::printf("unitsim: unit on %s\n", unit.SlavePath().c_str());
  if (!cfg.empty()) {
    const std::string name = "COM" + std::to_string(com);
    if (!UnitSim::WriteComPortsCfg(cfg, name, unit.SlavePath(), "Ruvex stand-in unit"))
      std::fprintf(stderr, "unitsim-run: cannot write %s\n", cfg.c_str());
    else
      std::printf("unitsim: %s=%s written to %s\n", name.c_str(), unit.SlavePath().c_str(),
                  cfg.c_str());
  }
  if (stream) unit.StartRecordStream(std::vector<uint8_t>(31, 0x11));
  std::fflush(stdout);
  int sig = 0;
  sigwait(&set, &sig);
  unit.Stop();
  return 0;
}
