#pragma once

#include <cstdint>
#include <string>

#include "device/RzRecords.h"

// The device commands the unit start-up sends, in one place. The default
// link sends them through the command catalogue and the command layer
// (device/Catalogue.h, device/CommandLayer.h); tests install a link that
// records the calls and answers from a script.
class IUnitStartupLink {
 public:
  virtual ~IUnitStartupLink() = default;

  virtual bool CheckConnectionMsg(std::string& Msg);
  virtual int ReadDeviceInfo();
  virtual int SelectDeviceInfo();
  virtual bool AllDevicesStartStop(bool Wait, int Mode, int TimeoutMs, bool Store);
  virtual bool AllDevicesSendHush(bool Wait, int Mode, int TimeoutMs, bool Store);
  virtual bool StopDeviceOrAbort();
  virtual int SendChunkSize(int N);
  virtual int ReadServerVersion();
  virtual int ReadFixedParams();
  virtual int ReadBlock64(TVarPar& Out);
  virtual int ReadBlock52();
  virtual int ReadBlock59();
  virtual int ReadHro();
  virtual int ReadMemoryBlock3600();
  virtual int ReadAutotuneParams();
  virtual int SendTroCommand();
  virtual int SendMotRefreshMs(int PeriodMs);
  virtual int QueryFlag98(bool& Flag);
  virtual int SendSamplingSetup(bool Wait, int TimeoutMs);
  // The local file to DestName on the unit (line file transfer result).
  virtual int32_t SendFile(const std::string& LocalName, const std::string& DestName);
  virtual int SendRss(char C);
};

// The link in use (the default one until another is installed).
IUnitStartupLink& StartupLink();
// Installs a link (not owned); nullptr goes back to the default. Returns the
// previous one (nullptr when it was the default).
IUnitStartupLink* SetStartupLink(IUnitStartupLink* Link);
