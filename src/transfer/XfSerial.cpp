/*
 * Sets up one serial port from configuration files, opens it and carries framed messages over it.
 * LoadSetup picks defaults, lets two files override them and passes the result to Open, which
 * looks the port up in a cached port list. The byte 128 marks a command code on the line, so data
 * is escaped on sending and unescaped on reading; block senders try a single write first and fall
 * back to single bytes. Results travel in the port's ErrCode, which the senders reset on entry, so
 * a caller that makes several calls in a row has to save the first error itself.
 */
#include "transfer/XfSerial.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/ComPorts.h"
#include "platform/Folders.h"
#include "transfer/ErrTexts.h"

namespace xf {

std::string XfermatDir() {
  const std::string base = SettingsBaseDir();
  return base.empty() ? std::string() : base + SubDirToPath(kXfermatSubDir);
}

namespace {

// Strips control characters as well as blanks, since everything up to the space counts. The
// unsigned cast keeps bytes from 128 up, which could otherwise compare as negative.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The value as a decimal integer in lo..hi, else cur.
int64_t IntOr(const std::string& text, int64_t cur, int64_t lo, int64_t hi) {
  const std::string t = Trim(text);
  // Twelve characters cannot overflow the 64-bit conversion below, so no range error has to be
  // looked for.
  if (t.empty() || t.size() > 12) return cur;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (!end || *end != '\0' || v < lo || v > hi) return cur;
  return v;
}

// A key with an optional decimal index behind its base: 1 it is this key
// with that index, 0 another key, -1 a bad index.
int IndexedKey(const std::string& key, const std::string& base, int& index) {
  // With the base PORTNUM, "PORTNUM" gives 1 with index 0, "PORTNUM2" gives 1 with index 2, and
  // "PORTNUM101" or "PORTNUMX" gives -1. At most three digits are taken, which also keeps atoi in
  // range.
  if (key.compare(0, base.size(), base) != 0) return 0;
  const std::string rest = key.substr(base.size());
  index = 0;
  if (rest.empty()) return 1;
  if (rest.size() > 3 || !std::all_of(rest.begin(), rest.end(), [](char c) {
        return c >= '0' && c <= '9';
      }))
    return -1;
  index = std::atoi(rest.c_str());
  return index <= kMaxPortNum ? 1 : -1;
}

TPortList& PortSlot() {
  static TPortList list;
  return list;
}
// Kept apart from the list so that a scan that finds no ports still counts as done.
bool& PortsFilled() {
  static bool filled = false;
  return filled;
}

void PauseMs(int ms) {
  // The nanosecond field must stay below one second, so whole seconds are split off: 1500 ms
  // becomes 1 s and 500000000 ns.
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

T232::T232() = default;

bool T232::ParseSetting(const std::string& Key, const std::string& Value) {
  const std::string k = Upper(Trim(Key));
  int index = 0;
  int m = IndexedKey(k, "PORTNUM", index);
  if (m != 0) {
    // Keys with another index, such as PORTNUM2, or with a bad one are recognised but change
    // nothing. The number counts from 0, so the value 2 selects COM3.
    if (m == 1 && index == 0) PortNum = static_cast<uint8_t>(IntOr(Value, PortNum, 0, kMaxPortNum));
    return true;
  }
  m = IndexedKey(k, "BAUDRATE", index);
  if (m != 0) {
    // Any rate from 300 to 921600 is accepted and then moved to the nearest table entry, so 921600
    // ends at 115200. A bad value falls back to the current rate, which maps to its own index
    // again.
    if (m == 1 && index == 0)
      BaudIdx = NearestBaudIndex(
          static_cast<int32_t>(IntOr(Value, BaudRateTable[BaudIdx % kBaudCount], 300, 921600)));
    return true;
  }
  // The member pointer lets one row serve both time-out sets; only the upper limit may differ.
  // RDINTTOUT, for instance, goes up to 1000 for RS_ and 5000 for USB_.
  struct Tout {
    const char* key;
    uint32_t TSerialTimeouts::*field;
    int64_t hiRs, hiUsb, lo;
  };
  static const Tout table[] = {
      {"RDINTTOUT", &TSerialTimeouts::RdInterval, 1000, 5000, 1},
      {"RDTOUTMUL", &TSerialTimeouts::RdMul, 1000, 5000, 0},
      {"RDTOUTCON", &TSerialTimeouts::RdCon, 100000, 100000, 1},
      {"WRTOUTMUL", &TSerialTimeouts::WrMul, 1000, 5000, 0},
      {"WRTOUTCON", &TSerialTimeouts::WrCon, 100000, 100000, 1},
  };
  for (const Tout& t : table) {
    for (int usb = 0; usb < 2; ++usb) {
      if (k != std::string(usb ? "USB_" : "RS_") + t.key) continue;
      TSerialTimeouts* set = usb ? &UsbTimeouts : &RsTimeouts;
      uint32_t& f = set->*t.field;
      f = static_cast<uint32_t>(IntOr(Value, f, t.lo, usb ? t.hiUsb : t.hiRs));
      return true;
    }
  }
  return false;
}

bool T232::ReadConfig(const std::string& FileName, int Where) {
  std::string path;
  switch (Where) {
    case 1: path = FindFileNoCase(XfermatDir(), FileName); break;
    case 2:
    case 4: path = FileName; break;
    default: path = Where == 0 ? "c:\\srv\\" + FileName : "c:\\" + FileName; break;
  }
  CfgPath = path;
  std::ifstream f;
  // For 0 and 3 nothing is opened; their path only serves CfgPath and the error message.
  if (Where != 0 && Where != 3 && FileExists(path)) f.open(path, std::ios::binary);
  if (!f.is_open()) {
    ErrCode = 1;
    SetErrText(1, "Configuration file not found: " + path);
    return false;
  }
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    const size_t sc = value.find(';');
    if (sc != std::string::npos) value.resize(sc);
    ParseSetting(line.substr(0, eq), Trim(value));
  }
  return true;
}

const TPortList& Ports() {
  if (!PortsFilled()) RefreshPorts();
  return PortSlot();
}

// The new list is built aside and then moved into the same static object, so a reference obtained
// from Ports() stays valid but shows the new contents. The three vectors grow together, because
// Open uses one position for all of them.
void RefreshPorts() {
  TPortList list;
  for (const TComPortEntry& e : ListComPorts()) {
    if (e.Name.find("COM") == std::string::npos || e.Desc.find("COM") == std::string::npos)
      continue;
    list.Names.push_back(e.Name);
    list.Descs.push_back(e.Desc);
    list.Devices.push_back(e.Device);
  }
  PortSlot() = std::move(list);
  PortsFilled() = true;
}

int32_t ComPortIndex(const std::string& Entry) {
  const size_t p = Entry.find("COM");
  if (p == std::string::npos) return -1;
  int64_t v = 0;
  size_t i = p + 3;
  bool any = false;
  // The bound on v ends the loop before a long run of digits could overflow.
  while (i < Entry.size() && Entry[i] >= '0' && Entry[i] <= '9' && v < 100000) {
    v = v * 10 + (Entry[i++] - '0');
    any = true;
  }
  return any && v >= 1 ? static_cast<int32_t>(v - 1) : -1;
}

// The order gives the precedence: defaults first, then RS232.CFG, then RS232.STP, so the last file
// wins. A missing file is no obstacle, as the values so far stay, and the ErrCode 1 it leaves is
// overwritten by Open's own result.
void LoadSetup(T232& Port) {
  Port.ErrCode = 0;
  RefreshPorts();
  const TPortList& ports = Ports();
  if (!ports.Names.empty()) {
    const int32_t n = ComPortIndex(ports.Names.front());
    // A name without a usable number gives -1, which is raised to 0, that is COM1.
    Port.PortNum = static_cast<uint8_t>(std::clamp(n, 0, kMaxPortNum));
  }
  Port.BaudIdx = kBaud115200Index;
  Port.Parity = 0;
  Port.RsTimeouts = TSerialTimeouts{};
  Port.UsbTimeouts = TSerialTimeouts{};
  Port.ReadConfig("RS232.CFG", 1);
  Port.ReadConfig("RS232.STP", 1);
  Open(Port, Port.PortNum, Port.BaudIdx, Port.UsbTimeouts, Port.RsTimeouts, Port.Parity);
}

int32_t Open(T232& Port, int32_t PortNum, int32_t BaudIdx, const TSerialTimeouts& Usb,
             const TSerialTimeouts& Rs, int32_t Parity) {
  // Callers may pass the port's own sets by reference, as LoadSetup does, so copies are taken
  // before the record is changed.
  const TSerialTimeouts usb = Usb, rs = Rs;
  Port.PortNum = static_cast<uint8_t>(std::clamp(PortNum, 0, kMaxPortNum));
  Port.Parity = static_cast<uint8_t>(std::clamp(Parity, 0, 4));
  Port.BaudIdx = static_cast<uint8_t>(std::clamp(BaudIdx, 0, kBaudCount - 1));
  Port.LastErrorText.clear();
  // The old line is given up before the new port is looked up. A failed Open therefore leaves the
  // port closed, not on its former settings.
  Close(Port);
  const TPortList& ports = Ports();
  const std::string name = PortName(Port);
  const auto it = std::find(ports.Names.begin(), ports.Names.end(), name);
  if (it == ports.Names.end()) {
    Port.ErrCode = 123;
    Port.LastErrorText = name + " is not available";
    return 123;
  }
  const size_t pos = static_cast<size_t>(it - ports.Names.begin());
  // Must be known before the time-outs are stored: it decides which of the two sets is in force.
  Port.IsUsb = ports.Descs[pos].find("USB") != std::string::npos;
  const std::string& device = ports.Devices[pos];
  if (device.empty() || !Port.Line.Open(device)) {
    Port.ErrCode = 15;
    Port.LastErrorText = device.empty() ? name + " has no device" : Port.Line.ErrorText();
    return 15;
  }
  int32_t fail = 0;
  if (!Port.Line.ReadSettings()) fail = 16;
  else if (!Port.Line.ApplySettings(static_cast<uint32_t>(BaudRateTable[Port.BaudIdx]), Port.Parity))
    fail = 17;
  if (fail) {
    Port.LastErrorText = Port.Line.ErrorText();
    Port.Line.Close();
    Port.ErrCode = fail;
    return fail;
  }
  // Only the set that fits the kind of port is stored; the other argument has no effect on the
  // record.
  if (Port.IsUsb) Port.UsbTimeouts = usb;
  else Port.RsTimeouts = rs;
  Port.Line.SetTimeouts(ActiveTimeouts(Port));
  Port.DevicePath = device;
  Port.ErrCode = 0;
  return 0;
}

int32_t OpenDefaults(T232& Port) {
  const TSerialTimeouts def;
  return Open(Port, 0, kBaud115200Index, def, def, 0);
}

void Close(T232& Port) {
  Port.Line.Close();
  Port.DevicePath.clear();
}

bool IsOpen(const T232& Port) { return Port.Line.IsOpen(); }

// PortNum counts from 0 and the names from 1, so 6 gives "COM7". Open compares this text exactly
// with the listed names.
std::string PortName(const T232& Port) { return "COM" + std::to_string(Port.PortNum + 1); }

const TSerialTimeouts& ActiveTimeouts(const T232& Port) {
  return Port.IsUsb ? Port.UsbTimeouts : Port.RsTimeouts;
}

int32_t ReadTimeoutMs(const T232& Port) {
  const TSerialTimeouts& t = ActiveTimeouts(Port);
  // Added in 64 bits, because two 32-bit values could overflow, and capped so that the sum fits
  // the signed result.
  return static_cast<int32_t>(std::min<int64_t>(int64_t(t.RdMul) + t.RdCon, 2000000000));
}

uint8_t NearestBaudIndex(int32_t Baud) {
  uint8_t best = 0;
  int64_t bestDist = -1;
  for (int i = 0; i < kBaudCount; ++i) {
    const int64_t d = std::llabs(static_cast<int64_t>(Baud) - BaudRateTable[i]);
    // The strict comparison gives a tie to the lower rate: 450 is 150 away from both 300 and 600
    // and yields index 0.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

void WriteByte(T232& Port, uint8_t B) {
  Port.ErrCode = 0;
  if (Port.Line.Write(&B, 1) != 1) {
    Port.ErrCode = 5;
    ClearError(Port);
    Purge(Port);
  }
}

uint8_t ReadByte(T232& Port) {
  Port.ErrCode = 0;
  uint8_t b;
  if (Port.Line.ReadByte(b)) return b;
  Port.ErrCode = 6;
  // A closed port fails at once: a short pause keeps wait loops from spinning.
  if (!Port.Line.IsOpen()) PauseMs(1);
  ClearError(Port);
  // The filler, 255 by default, is also a possible data byte, so callers must look at ErrCode and
  // not at the value.
  return Port.NoDataByte;
}

void ReadEscaped(T232& Port, uint8_t& B, bool& IsCmd) {
  IsCmd = false;
  B = ReadByte(Port);
  // A read error or a plain byte ends here. After a prefix one more byte is needed: 128 128 is the
  // data byte 128, while 128 28 is the command 28. If that second byte fails to come, B becomes
  // the filler, so the lone prefix is not taken for data.
  if (Port.ErrCode != 0 || B != kCmdPrefix) return;
  const uint8_t next = ReadByte(Port);
  if (Port.ErrCode != 0) {
    B = Port.NoDataByte;
    return;
  }
  B = next;
  IsCmd = next != kCmdPrefix;
}

void ClearError(T232& Port) { Port.Line.ClearError(Port.ComStat.data()); }

void Purge(T232& Port) { Port.Line.Purge(); }

void SendCommand(T232& Port, uint8_t Code) {
  const uint8_t b[2] = {kCmdPrefix, Code};
  Port.ErrCode = 0;
  if (Port.Line.Write(b, 2) != 2) {
    Port.ErrCode = 5;
    ClearError(Port);
    Purge(Port);
  }
}

void SendDataByte(T232& Port, uint8_t B) {
  WriteByte(Port, B);
  // The second 128 follows only if the first went out; alone it would reach the receiver as a
  // prefix.
  if (B == kCmdPrefix && Port.ErrCode == 0) WriteByte(Port, B);
}

namespace {

// Data into out with every 128 doubled.
void Escape(const uint8_t* Data, size_t Len, std::vector<uint8_t>& out) {
  // The callers reuse their buffers from call to call, so old contents must go first.
  out.clear();
  out.reserve(Len + Len / 8 + 8);
  for (size_t i = 0; i < Len; ++i) {
    out.push_back(Data[i]);
    if (Data[i] == kCmdPrefix) out.push_back(Data[i]);
  }
}

// After a short write of w escaped bytes: the rest byte by byte, counting
// failures up to the port's limit; ErrCode 2.
void SendRest(T232& Port, const uint8_t* Data, size_t Len, int w) {
  // The count w is in escaped bytes and has to be traced back to a position in Data. For 65, 128,
  // 66 the line carries 65 128 128 66; with w = 2 the walk stops at the 128 with one byte counted,
  // the missing 128 is sent, and sending goes on at 66.
  size_t from = 0, done = 0;
  int failures = 0;
  if (w > 0) {
    while (from < Len) {
      const size_t step = Data[from] == kCmdPrefix ? 2 : 1;
      if (done + step > static_cast<size_t>(w)) break;
      done += step;
      ++from;
    }
    if (from < Len && done < static_cast<size_t>(w)) {
      // Half of a doubled 128 went out: complete it.
      WriteByte(Port, kCmdPrefix);
      if (Port.ErrCode != 0) ++failures;
      ++from;
    }
  }
  for (size_t i = from; i < Len && failures < Port.ErrLimit; ++i) {
    // A byte that fails is counted and not sent again; the loop moves on to the next one until the
    // limit is reached.
    SendDataByte(Port, Data[i]);
    if (Port.ErrCode != 0) ++failures;
  }
  Port.ErrCode = 2;
}

}  // namespace

void SendData(T232& Port, const uint8_t* Data, size_t Len) {
  Port.ErrCode = 0;
  if (Len == 0) return;
  thread_local std::vector<uint8_t> out;
  Escape(Data, Len, out);
  const int w = Port.Line.Write(out.data(), static_cast<int>(out.size()));
  if (w != static_cast<int>(out.size())) SendRest(Port, Data, Len, w);
}

void SendDataCommand(T232& Port, const uint8_t* Data, size_t Len, uint8_t Code) {
  Port.ErrCode = 0;
  thread_local std::vector<uint8_t> out;
  Escape(Data, Len, out);
  // Marks where the escaped data ends, which tells below how much of the command is still due.
  // With two plain data bytes n is 2: a write of 3 sent the prefix too, so only the code follows,
  // while a write of 2 needs the whole command.
  const size_t n = out.size();
  out.push_back(kCmdPrefix);
  out.push_back(Code);
  const int w = Port.Line.Write(out.data(), static_cast<int>(out.size()));
  if (w == static_cast<int>(out.size())) return;
  int32_t err = 0;
  if (w < static_cast<int>(n)) {
    SendRest(Port, Data, Len, w);
    err = Port.ErrCode;
  }
  if (w == static_cast<int>(n) + 1) WriteByte(Port, Code);  // the prefix went out
  else SendCommand(Port, Code);
  // The command's own write has reset ErrCode, so the data error is put back and takes precedence.
  if (err) Port.ErrCode = err;
}

void SendText(T232& Port, const std::string& Text) {
  SendData(Port, reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
}

void SendFramed(T232& Port, const std::string& Text, uint8_t EndCode) {
  SendCommand(Port, kFrameStart);
  // Each send resets ErrCode, so the first error is kept aside. The end code goes out even after a
  // failure.
  int32_t err = Port.ErrCode;
  SendText(Port, Text);
  if (!err) err = Port.ErrCode;
  SendCommand(Port, EndCode);
  if (!err) err = Port.ErrCode;
  Port.ErrCode = err;
}

bool ReceiveFrame(T232& Port, std::vector<uint8_t>& Data, uint8_t& EndCode, int32_t MaxLen,
                  int32_t TimeoutMs) {
  Data.clear();
  EndCode = 255;
  bool started = false;
  Port.ErrCode = 0;
  uint32_t t0 = MonotonicMs();
  for (;;) {
    uint8_t b;
    bool cmd;
    ReadEscaped(Port, b, cmd);
    if (Port.ErrCode != 0) return false;
    // A start code inside a frame drops what was collected and begins again with a fresh time-out.
    // Data and other codes that arrive before the first start code are ignored.
    if (cmd && b == kFrameStart) {
      Data.clear();
      started = true;
      t0 = MonotonicMs();
    } else if (cmd && started) {
      EndCode = b;
      return true;
    } else if (!cmd && started) {
      if (MaxLen > 0 && static_cast<int32_t>(Data.size()) >= MaxLen) return false;
      Data.push_back(b);
    }
    // The unsigned difference stays right when the millisecond counter wraps: from 4294967290 to
    // 10 it is 16.
    if (static_cast<int32_t>(MonotonicMs() - t0) > TimeoutMs) return false;
  }
}

int32_t TestConnection(T232& Port) {
  Purge(Port);
  Purge(Port);
  SendFramed(Port, kLinkTestText, kEchoCode);
  if (Port.ErrCode != 0) return 5;
  const int32_t timeout = static_cast<int32_t>(ActiveTimeouts(Port).RdCon);
  const uint32_t t0 = MonotonicMs();
  std::vector<uint8_t> data;
  uint8_t code = 255;
  for (;;) {
    if (ReceiveFrame(Port, data, code, 255, timeout) && code == kEchoCode) break;
    // A complete frame with another end code is passed over and the wait goes on until the time is
    // up. A failed read sets ErrCode and ends the test at once.
    if (static_cast<int32_t>(MonotonicMs() - t0) > timeout || Port.ErrCode != 0) return 7;
  }
  const std::string text(data.begin(), data.end());
  return text == kLinkTestText ? 0 : 117;
}

}  // namespace xf
