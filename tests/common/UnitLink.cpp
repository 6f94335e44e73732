#include "common/UnitLink.h"

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <cstdio>
#include <thread>

#include "platform/BuildKind.h"
#include "platform/Folders.h"

UnitLink::UnitLink(const std::string& extraStp, const std::string& comDesc) {
  // Must be read before the kind is replaced, as the destructor restores from it.
  wasSim_ = IsSimBuild();
  SetBuildKind(BuildKind::Device);
  unit_.SetRoot(UnitRoot());
  if (!unit_.Start()) {
    error_ = "stand-in unit: " + unit_.ErrorText();
    return;
  }
  const std::string dir = SettingsDir();
  MakeDirs(dir);
  if (!UnitSim::WriteComPortsCfg(dir + "ComPorts.cfg", kComName, unit_.SlavePath(), comDesc)) {
    error_ = "cannot write ComPorts.cfg";
    return;
  }
  // PortNum counts from zero, so 6 means COM7. extraStp comes last and continues the same section
  // unless it opens its own.
  const std::string stp = "[RS232 setup]\r\nPortNum=6\r\nBaudRate=115200\r\nRS_RdToutCon=" +
                          std::to_string(kReadMs) +
                          "\r\nRS_RdToutMul=0\r\nRS_WrToutCon=500\r\nUSB_RdToutCon=" +
                          std::to_string(kReadMs) + "\r\nUSB_RdToutMul=0\r\n" + extraStp;
  if (!WriteFile(dir + "RS232.STP", stp)) {
    error_ = "cannot write RS232.STP";
    return;
  }
  // Has to follow the writing of the port map and precede the set-up, which looks for COM7.
  RefreshComPortList();
  T232LoadSetup(port_);
  if (!T232IsOpen(port_)) {
    error_ = "COM7 did not open: error " + std::to_string(port_.ErrCode) + " " +
             port_.LastErrorText;
    return;
  }
  ok_ = true;
}

UnitLink::~UnitLink() {
  T232Close(port_);
  unit_.Stop();
  SetBuildKind(wasSim_ ? BuildKind::Simulation : BuildKind::Device);
  // The port list of the next test is made from its own settings.
  RefreshComPortList();
}

std::string UnitLink::SettingsDir() const { return ProgramSettingsDir(); }

void UnitLink::Reset() {
  unit_.DiscardOutput();
  // The short wait lets bytes already under way reach the port before it is purged.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  T232Purge(port_);
  unit_.ClearReceived();
  unit_.ClearFaults();
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) s += ' ';
    s += buf;
  }
  return s;
}

std::vector<std::string> FileNamesIn(const std::string& dir) {
  std::vector<std::string> out;
  // A folder that cannot be opened gives an empty list, the same as an empty folder.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order, so sorting lets tests compare against a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}
