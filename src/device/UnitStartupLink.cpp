#include "device/UnitStartupLink.h"

#include "device/Catalogue.h"
#include "device/CommandLayer.h"
#include "shared/FileTransfer.h"
#include "shared/Serial232.h"

namespace {
IUnitStartupLink* g_link = nullptr;
}  // namespace

IUnitStartupLink& StartupLink() {
  static IUnitStartupLink defaultLink;
  return g_link ? *g_link : defaultLink;
}

IUnitStartupLink* SetStartupLink(IUnitStartupLink* Link) {
  IUnitStartupLink* prev = g_link;
  g_link = Link;
  return prev;
}

bool IUnitStartupLink::CheckConnectionMsg(std::string& Msg) { return ::CheckConnectionMsg(Msg); }
int IUnitStartupLink::ReadDeviceInfo() { return ::ReadDeviceInfo(); }
int IUnitStartupLink::SelectDeviceInfo() { return ::SelectDeviceInfo(); }
bool IUnitStartupLink::AllDevicesStartStop(bool Wait, int Mode, int TimeoutMs, bool Store) {
  return ::AllDevicesStartStop(Wait, Mode, TimeoutMs, Store);
}
bool IUnitStartupLink::AllDevicesSendHush(bool Wait, int Mode, int TimeoutMs, bool Store) {
  return ::AllDevicesSendHush(Wait, Mode, TimeoutMs, Store);
}
bool IUnitStartupLink::StopDeviceOrAbort() { return ::StopDeviceOrAbort(); }
int IUnitStartupLink::SendChunkSize(int N) { return ::SendChunkSize(N); }
int IUnitStartupLink::ReadServerVersion() { return ::ReadServerVersion(); }
int IUnitStartupLink::ReadFixedParams() { return ::ReadFixedParams(); }
int IUnitStartupLink::ReadBlock64(TVarPar& Out) { return ::ReadBlock64(Out); }
int IUnitStartupLink::ReadBlock52() { return ::ReadBlock52(); }
int IUnitStartupLink::ReadBlock59() { return ::ReadBlock59(); }
int IUnitStartupLink::ReadHro() { return ::ReadHro(); }
int IUnitStartupLink::ReadMemoryBlock3600() { return ::ReadMemoryBlock3600(); }
int IUnitStartupLink::ReadAutotuneParams() { return ::ReadAutotuneParams(); }
int IUnitStartupLink::SendTroCommand() { return ::SendTroCommand(); }
int IUnitStartupLink::SendMotRefreshMs(int PeriodMs) { return ::SendMotRefreshMs(PeriodMs); }
int IUnitStartupLink::QueryFlag98(bool& Flag) { return ::QueryFlag98(Flag); }
int IUnitStartupLink::SendSamplingSetup(bool Wait, int TimeoutMs) {
  return ::SendSamplingSetup(Wait, TimeoutMs);
}
int32_t IUnitStartupLink::SendFile(const std::string& LocalName, const std::string& DestName) {
  return ::SendFileToDevice(SerialPort, LocalName, DestName);
}
int IUnitStartupLink::SendRss(char C) { return ::SendRss(C); }
