#include "shared/Serial232.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/BuildKind.h"
#include "platform/ComPorts.h"
#include "platform/Folders.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

// ---- tick counter --------------------------------------------------------------

uint32_t TickCount() { return MonotonicMs(); }

int32_t TickDiff(uint32_t Start, uint32_t Now) {
  const int32_t d = static_cast<int32_t>(Now - Start);
  return d < -99 ? 2147483647 : d;
}

int32_t TickElapsed(uint32_t Start) { return TickDiff(Start, TickCount()); }

bool TickPassed(uint32_t Start, int32_t Ms) { return Ms < TickElapsed(Start); }

// ---- stopwatch -----------------------------------------------------------------

namespace {
int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

void HiResTimerInit(THiResTimer& T) {
  T = THiResTimer{};
  T.HighRes = true;  // the monotonic clock counts nanoseconds
}

void HiResTimerArm(THiResTimer& T, int32_t Ms) {
  T.Timeout = static_cast<int64_t>(Ms) * 10000;
  T.Elapsed100ns = 0;
  T.StartNs = NowNs();
  T.Running = true;
}

bool HiResTimerExpired(THiResTimer& T) {
  if (!T.Running) return true;
  const int64_t elapsed = (NowNs() - T.StartNs) / 100;
  if (elapsed >= T.Timeout) {
    HiResTimerStop(T);
    return true;
  }
  return false;
}

void HiResTimerStop(THiResTimer& T) {
  T.Running = false;
  T.Elapsed100ns = 0;
}

// ---- configuration-file base --------------------------------------------------------

bool TAdam::ParseSetting(const std::string&, const std::string&) { return false; }
void TAdam::SendDataByte(uint8_t) {}
void TAdam::SendCommand(uint8_t) {}

namespace {
// Name and extension of a file name given with "/" or "\" folders.
std::string NameAndExt(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\:");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}
}  // namespace

std::string TAdam::ConfigFilePath(const std::string& FileName, uint8_t Folder) {
  switch (Folder) {
    case 1: {
      const std::string dir = ProgramSettingsDir();
      if (dir.empty()) return "";
      return FindFileNoCase(dir, NameAndExt(FileName));
    }
    case 2: return FindFileNoCase(ExeDir(), NameAndExt(FileName));
    case 3:
    case 5: return FileName;
    default:
      // 0 "c:\srv\" and 4 "c:\": folders of the unit's own system, which do
      // not exist here.
      return "";
  }
}

bool TAdam::OpenConfig(const std::string& FileName, uint8_t Folder) {
  const std::string path = ConfigFilePath(FileName, Folder);
  if (path.empty() || !FileExists(path)) {
    ErrCode = 1;
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    ErrCode = 1;
    return false;
  }
  CfgPath = path;
  return true;
}

bool TAdam::ReadConfig(const std::string& FileName, uint8_t Folder) {
  if (!OpenConfig(FileName, Folder)) return false;
  std::ifstream f(CfgPath, std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  ReadConfigText(text.str());
  return true;
}

void TAdam::ReadConfigText(const std::string& Text) {
  size_t pos = 0;
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '[') continue;
    if (line.find('=') == std::string::npos) continue;
    std::string key;
    ParseKeyValue(line, key);
    ParseSetting(key, line);
  }
}

// ---- the serial port record -------------------------------------------------------------

namespace {

void InitBase(T232& P, uint8_t instance) {
  P.Name = "RS232";
  P.DevName = "RS232";
  P.ErrCode = 0;
  P.ErrLimit = 5;
  P.SectionHdr = "[RS232 setup]";
  P.AltSectionHdr = "[RS232 configuration]";
  P.CmdPrefix = 128;
  P.NoDataByte = 255;
  P.Instance = instance;
}

// A key with an optional decimal index 0..100 behind the base: 1 the key
// matches with that index, 0 it is not this key, -1 the index is bad.
int IndexedKey(const std::string& key, const char* base, int& index) {
  const std::string b = base;
  if (key.compare(0, b.size(), b) != 0) return 0;
  const std::string rest = key.substr(b.size());
  if (rest.empty()) {
    index = 0;
    return 1;
  }
  if (rest.size() > 3) return -1;
  int v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  if (v > kMaxPortNum) return -1;
  index = v;
  return 1;
}

void ReadTimeout(const std::string& value, uint32_t& field, int32_t lo, int32_t hi) {
  field = static_cast<uint32_t>(
      ReadIntCheckedStr(value, static_cast<int32_t>(field), lo, 0, hi));
}

std::vector<std::string> ComPortDevices;  // devices at the places of ComPortNames
bool comListFilled = false;

void EnumPorts(std::vector<std::string>& names, std::vector<std::string>& descs,
               std::vector<std::string>* devices, uint8_t kind) {
  names.clear();
  descs.clear();
  if (devices) devices->clear();
  std::vector<TComPortEntry> all;
  if (kind == 1 || kind == 2) all = ListComPorts();
  if (kind == 1 || kind == 3) {
    std::vector<TComPortEntry> lpt = ListLptPorts();
    all.insert(all.end(), lpt.begin(), lpt.end());
  }
  for (const TComPortEntry& e : all) {
    // A port is listed with its name and its description, or not at all.
    if (kind == 2 && !(IsComName(e.Name) && IsComName(e.Desc))) continue;
    if (kind == 3 && !(IsLptName(e.Name) && IsLptName(e.Desc))) continue;
    names.push_back(e.Name);
    descs.push_back(e.Desc);
    if (devices) devices->push_back(e.Device);
  }
  // The port map is the only source of ports, so there is nothing further to
  // probe when it lists none.
}

}  // namespace

T232::T232() { InitBase(*this, 0); }
T232::~T232() = default;

bool T232::ParseSetting(const std::string& Key, const std::string& Value) {
  const std::string k = UpperCase(Trim(Key));
  int index = 0;
  int m = IndexedKey(k, "PORTNUM", index);
  if (m != 0) {
    // A bad value (not a number, out of range) keeps the current port.
    if (m == 1 && index == Instance)
      PortNum = static_cast<TComInt>(ReadIntCheckedStr(Value, PortNum, 0, 0, kMaxPortNum));
    return true;
  }
  m = IndexedKey(k, "BAUDRATE", index);
  if (m != 0) {
    // A bad value keeps the current rate.
    if (m == 1 && index == Instance) {
      const int32_t cur = BaudRateTable[ClampInt(0, BaudIdx, kBaudCount - 1)];
      BaudIdx = NearestBaudIndex(ReadIntCheckedStr(Value, cur, 300, 0, 921600));
    }
    return true;
  }
  struct Tout {
    const char* key;
    uint32_t TSerialTimeouts::*field;
    int32_t lo, hi;
  };
  static const Tout rs[] = {
      {"RS_RDINTTOUT", &TSerialTimeouts::RdInterval, 1, 1000},
      {"RS_RDTOUTMUL", &TSerialTimeouts::RdMul, 0, 1000},
      {"RS_RDTOUTCON", &TSerialTimeouts::RdCon, 1, 100000},
      {"RS_WRTOUTMUL", &TSerialTimeouts::WrMul, 0, 1000},
      {"RS_WRTOUTCON", &TSerialTimeouts::WrCon, 1, 100000},
  };
  static const Tout usb[] = {
      {"USB_RDINTTOUT", &TSerialTimeouts::RdInterval, 1, 5000},
      {"USB_RDTOUTMUL", &TSerialTimeouts::RdMul, 0, 5000},
      {"USB_RDTOUTCON", &TSerialTimeouts::RdCon, 1, 100000},
      {"USB_WRTOUTMUL", &TSerialTimeouts::WrMul, 0, 5000},
      {"USB_WRTOUTCON", &TSerialTimeouts::WrCon, 1, 100000},
  };
  for (const Tout& t : rs)
    if (k == t.key) {
      ReadTimeout(Value, RsTimeouts.*t.field, t.lo, t.hi);
      return true;
    }
  for (const Tout& t : usb)
    if (k == t.key) {
      ReadTimeout(Value, UsbTimeouts.*t.field, t.lo, t.hi);
      return true;
    }
  return false;
}

void T232::SendDataByte(uint8_t B) {
  T232WriteByte(*this, B);
  if (B == CmdPrefix) T232WriteByte(*this, B);
}

void T232::SendCommand(uint8_t Code) {
  T232WriteByte(*this, CmdPrefix);
  T232WriteByte(*this, Code);
}

std::vector<std::string> ComPortNames;
std::vector<std::string> ComPortDescs;

void RefreshComPortList() {
  EnumPorts(ComPortNames, ComPortDescs, &ComPortDevices, 2);
  comListFilled = true;
}

void EnsureComPortList() {
  if (!comListFilled) RefreshComPortList();
}

void EnumComPorts(std::vector<std::string>& Names, std::vector<std::string>& Descs,
                  uint8_t Kind) {
  EnumPorts(Names, Descs, nullptr, Kind);
}

bool ComPortExists(int32_t N) { return !ComPortDevice("COM" + std::to_string(N)).empty(); }

bool IsComName(const std::string& S) { return S.find("COM") != std::string::npos; }
bool IsUsbName(const std::string& S) { return S.find("USB") != std::string::npos; }
bool IsLptName(const std::string& S) { return S.find("LPT") != std::string::npos; }

int32_t ComPortIndex(const std::string& Entry) {
  const size_t p = Entry.find("COM");
  if (p == std::string::npos) return 0;
  int64_t v = 0;
  size_t i = p + 3;
  bool any = false;
  while (i < Entry.size() && Entry[i] >= '0' && Entry[i] <= '9' && v < 100000) {
    v = v * 10 + (Entry[i] - '0');
    ++i;
    any = true;
  }
  if (!any || v < 1) return 0;
  return static_cast<int32_t>(v - 1);
}

void T232LoadSetup(T232& Port, uint8_t Instance) {
  InitBase(Port, Instance);
  EnsureComPortList();
  if (!ComPortNames.empty()) {
    int32_t n = 1;
    if (!TryStrToInt(ComPortNames.front().substr(std::min<size_t>(3, ComPortNames.front().size())),
                     n))
      n = 1;
    Port.PortNum = static_cast<TComInt>(ClampInt(0, n - 1, kMaxPortNum));
  }
  Port.BaudIdx = kBaud115200Index;
  Port.Parity = 0;
  Port.RsTimeouts = TSerialTimeouts{};
  Port.UsbTimeouts = TSerialTimeouts{};
  Port.ReadConfig("RS232.CFG", 1);
  Port.ReadConfig("RS232.STP", 1);
  T232Open(Port, Port.PortNum, Port.BaudIdx, Port.UsbTimeouts, Port.RsTimeouts, Port.Parity);
  Port.ComStat.fill(0);
}

int32_t T232Open(T232& Port, int32_t PortNum, int32_t BaudIdx, const TSerialTimeouts& Usb,
                 const TSerialTimeouts& Rs, int32_t Parity) {
  // Copies first: the caller may pass the record's own fields.
  const TSerialTimeouts usb = Usb, rs = Rs;
  Port.PortNum = static_cast<TComInt>(ClampInt(0, PortNum, kMaxPortNum));
  Port.Parity = static_cast<TParity>(ClampInt(0, Parity, 4));
  Port.BaudIdx = static_cast<TSpeedInt>(ClampInt(0, BaudIdx, kBaudCount - 1));
  Port.LastErrorText.clear();
  if (IsSimBuild()) return 0;

  if (Port.Line.IsOpen()) Port.Line.Close();
  Port.Handle = 0;
  Port.DevicePath.clear();

  EnsureComPortList();
  const std::string name = T232PortName(Port);
  size_t pos = 0;
  while (pos < ComPortNames.size() && ComPortNames[pos] != name) ++pos;
  if (pos == ComPortNames.size()) {
    Port.ErrCode = 123;
    Port.LastErrorText = name + " is not available";
    return 123;
  }
  Port.IsUsb = pos < ComPortDescs.size() && IsUsbName(ComPortDescs[pos]);
  const std::string device = pos < ComPortDevices.size() ? ComPortDevices[pos] : "";
  if (device.empty() || !Port.Line.Open(device)) {
    Port.ErrCode = 15;
    Port.LastErrorText = device.empty() ? name + " has no device" : Port.Line.ErrorText();
    return 15;
  }
  if (!Port.Line.ReadSettings()) {
    Port.LastErrorText = Port.Line.ErrorText();
    Port.Line.Close();
    Port.ErrCode = 16;
    return 16;
  }
  if (!Port.Line.ApplySettings(static_cast<uint32_t>(BaudRateTable[Port.BaudIdx]), Port.Parity)) {
    Port.LastErrorText = Port.Line.ErrorText();
    Port.Line.Close();
    Port.ErrCode = 17;
    return 17;
  }
  if (Port.IsUsb) Port.UsbTimeouts = usb;
  else Port.RsTimeouts = rs;
  Port.Line.SetTimeouts(T232ActiveTimeouts(Port));
  Port.Handle = Port.Line.Fd();
  Port.DevicePath = device;
  Port.ErrCode = 0;
  return 0;
}

int32_t T232OpenDefaults(T232& Port) {
  const TSerialTimeouts def;
  return T232Open(Port, 0, kBaud115200Index, def, def, 0);
}

void T232Close(T232& Port) {
  Port.Line.Close();
  Port.Handle = 0;
  Port.DevicePath.clear();
}

bool T232IsOpen(const T232& Port) { return Port.Line.IsOpen(); }

std::string T232PortName(const T232& Port) { return "COM" + std::to_string(Port.PortNum + 1); }

namespace {
// A read on a closed port fails at once; a short pause keeps the wait loops
// above from spinning on it.
void ClosedPortPause() {
  timespec ts{0, 1000000L};
  nanosleep(&ts, nullptr);
}
}  // namespace

void T232WriteByte(T232& Port, uint8_t B) {
  Port.ErrCode = 0;
  if (IsSimBuild()) return;
  if (Port.Line.Write(&B, 1) != 1) {
    Port.ErrCode = 5;
    T232ClearError(Port);
    T232Purge(Port);
  }
}

int32_t T232WriteBytes(T232& Port, const uint8_t* Data, int32_t Len) {
  Port.ErrCode = 0;
  if (Len <= 0) return 0;
  if (IsSimBuild()) return Len;
  int n = Port.Line.Write(Data, Len);
  if (n < 0) n = 0;
  if (n != Len) Port.ErrCode = 5;
  return n;
}

uint8_t T232ReadByte(T232& Port) {
  Port.ErrCode = 0;
  if (IsSimBuild()) return 1;
  uint8_t b;
  if (Port.Line.ReadByte(b)) return b;
  Port.ErrCode = 6;
  if (!Port.Line.IsOpen()) ClosedPortPause();
  T232ClearError(Port);
  return Port.NoDataByte;
}

void T232ReadEscaped(T232& Port, uint8_t& B, bool& IsCmd) {
  IsCmd = false;
  B = T232ReadByte(Port);
  if (Port.ErrCode != 0 || B != Port.CmdPrefix) return;
  const uint8_t next = T232ReadByte(Port);
  if (Port.ErrCode != 0) {
    // The prefix came alone: a read error, not a command.
    B = Port.NoDataByte;
    return;
  }
  B = next;
  IsCmd = next != Port.CmdPrefix;
}

bool T232ClearError(T232& Port) {
  if (IsSimBuild()) return true;
  return Port.Line.ClearError(Port.ComStat.data());
}

void T232Purge(T232& Port) {
  if (IsSimBuild()) return;
  Port.Line.Purge();
}

const TSerialTimeouts& T232ActiveTimeouts(const T232& Port) {
  return Port.IsUsb ? Port.UsbTimeouts : Port.RsTimeouts;
}

int32_t T232ReadTimeoutMs(const T232& Port) {
  const TSerialTimeouts& t = T232ActiveTimeouts(Port);
  const int64_t ms = static_cast<int64_t>(t.RdMul) + t.RdCon;
  return ms > 2000000000 ? 2000000000 : static_cast<int32_t>(ms);
}

std::string T232SetupText(const T232& Port) {
  std::string text;
  auto line = [&](const std::string& s) { text += s + "\r\n"; };
  auto num = [&](const char* key, int64_t v) { line(std::string(key) + "=" + std::to_string(v)); };
  line(Port.SectionHdr);
  num("PortNum", Port.PortNum);
  num("BaudRate", BaudRateTable[ClampInt(0, Port.BaudIdx, kBaudCount - 1)]);
  num("RS_RdIntTout", Port.RsTimeouts.RdInterval);
  num("RS_RdToutMul", Port.RsTimeouts.RdMul);
  num("RS_RdToutCon", Port.RsTimeouts.RdCon);
  num("RS_WrToutMul", Port.RsTimeouts.WrMul);
  num("RS_WrToutCon", Port.RsTimeouts.WrCon);
  num("USB_RdIntTout", Port.UsbTimeouts.RdInterval);
  num("USB_RdToutMul", Port.UsbTimeouts.RdMul);
  num("USB_RdToutCon", Port.UsbTimeouts.RdCon);
  num("USB_WrToutMul", Port.UsbTimeouts.WrMul);
  num("USB_WrToutCon", Port.UsbTimeouts.WrCon);
  line("");
  return text;
}

bool T232SaveSetup(T232& Port, std::string* Why) {
  if (IsSimBuild()) return true;
  const std::string dir = ProgramSettingsDir();
  if (dir.empty() || !MakeDirs(dir)) {
    if (Why) *Why = "no settings folder";
    return false;
  }
  return WriteFileAtomically(FindFileNoCase(dir, "Rs232.stp"), T232SetupText(Port), Why);
}

uint8_t NearestBaudIndex(int32_t Baud) {
  uint8_t best = 0;
  int64_t bestDist = -1;
  for (int i = 0; i < kBaudCount; ++i) {
    const int64_t d = std::llabs(static_cast<int64_t>(Baud) - BaudRateTable[i]);
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}
