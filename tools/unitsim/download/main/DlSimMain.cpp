// dlsim-run: the stand-in unit's download server as a program.
//
//   dlsim-run [--root DIR] [--cfg FILE --com N] [--baud RATE] [--measuring] [--old]
//             [--capacity BYTES] [--quiet]
//
// Opens a pseudo-terminal, prints the path of its slave end and plays the
// unit's download server on it until interrupted. With --cfg the line
// "COMn=<slave>" is written into that port map file (the transfer tool's is
// ~/.config/Orvela/Xfermat/ComPorts.cfg). The unit's disk lies below --root
// (default ./dlsim-root): "C:\SRV\x" is <root>/SRV/x. --measuring starts
// with the unit's measuring server running (--old: an old one, stopped by
// code 18); --baud answers only at that rate; --capacity makes the disk fill
// up. Every event is printed.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "unitsim/download/DownloadSim.h"

int main(int argc, char** argv) {
  std::string root = "dlsim-root", cfg;
  int com = 0, baud = 0;
  long long capacity = -1;
  bool quiet = false, measuring = false, old = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "dlsim-run: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--root") root = next();
    else if (a == "--cfg") cfg = next();
    else if (a == "--com") com = std::atoi(next().c_str());
    else if (a == "--baud") baud = std::atoi(next().c_str());
    else if (a == "--capacity") capacity = std::atoll(next().c_str());
    else if (a == "--measuring") measuring = true;
    else if (a == "--old") old = true;
    else if (a == "--quiet") quiet = true;
    else {
      std::fprintf(stderr,
                   "usage: dlsim-run [--root DIR] [--cfg FILE --com N] [--baud RATE] "
                   "[--measuring] [--old] [--capacity BYTES] [--quiet]\n");
      return 2;
    }
  }
  if (!cfg.empty() && (com < 1 || com > 255)) {
    std::fprintf(stderr, "dlsim-run: --cfg needs --com 1..255\n");
    return 2;
  }
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  DownloadSim unit;
  unit.SetRoot(root);
  unit.SetOnlyBaud(baud);
  unit.SetDiskCapacity(capacity);
  unit.SetServer(old ? DownloadSim::Server::Old : DownloadSim::Server::New);
  unit.SetMode(measuring ? DownloadSim::Mode::Measuring : DownloadSim::Mode::Download);
  if (!unit.Start()) {
    std::fprintf(stderr, "dlsim-run: %s\n", unit.ErrorText().c_str());
    return 1;
  }
  std::printf("dlsim: download server on %s\n", unit.SlavePath().c_str());
  if (!cfg.empty()) {
    std::ofstream f(cfg, std::ios::binary | std::ios::trunc);
    f << "COM" << com << "=" << unit.SlavePath() << ", Ruvex stand-in unit\r\n";
    if (!f) std::fprintf(stderr, "dlsim-run: cannot write %s\n", cfg.c_str());
  }
  std::fflush(stdout);
  // Print the events as they come.
  std::thread printer;
  std::atomic<bool> done{false};
  if (!quiet)
    printer = std::thread([&] {
      size_t shown = 0;
      while (!done) {
        unit.WaitEvents(shown + 1, 200);
        const std::vector<std::string> ev = unit.Events();
        for (; shown < ev.size(); ++shown) std::printf("%s\n", ev[shown].c_str());
        std::fflush(stdout);
      }
    });
  int sig = 0;
  sigwait(&set, &sig);
  done = true;
  if (printer.joinable()) printer.join();
  unit.Stop();
  return 0;
}
