#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SerialLine.h"

// The transfer tool's own serial port object: the older copy of the control
// program's serial record, with its configuration reader, its byte I/O and
// the framing it needs (command codes marked by the prefix 128, a data byte
// 128 sent twice, frames from code 28 to an end code).
//
// Errors are kept as numbers in ErrCode (the run-time message numbers: 5 TX
// timeout, 6 RX timeout, 123 no such port, 15..18 open failures); the
// configuration reader puts its message into slot 1 of the tool's message
// table (transfer/ErrTexts.h).
namespace xf {

inline constexpr int32_t kMaxPortNum = 100;
inline constexpr int32_t kBaudCount = 10;
inline constexpr std::array<int32_t, kBaudCount> BaudRateTable = {
    300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr uint8_t kBaud115200Index = 9;

// Command codes of the framing.
inline constexpr uint8_t kCmdPrefix = 128;
inline constexpr uint8_t kFrameStart = 28;
inline constexpr uint8_t kEchoCode = 36;
// The connection test text; the unit's download server holds the same.
inline constexpr char kLinkTestText[] = "RUVEX LINK TEST OK!";

// The tool's own folder for everything it reads and writes: its settings,
// the debug window's ini, the serial setup files and the "Plenmo" folder.
// The program folder is not writable on this system, so this is the
// settings folder "Orvela/Xfermat" (with "/").
inline constexpr const char* kXfermatSubDir = "Orvela\\Xfermat";
std::string XfermatDir();

class T232 {
 public:
  T232();
  T232(const T232&) = delete;
  T232& operator=(const T232&) = delete;

  // One setup key (case-insensitive): PortNum, BaudRate, RS_*/USB_*
  // time-outs; bad values keep the current one. False for unknown keys.
  bool ParseSetting(const std::string& Key, const std::string& Value);
  // Reads a configuration file: Where 0 "c:\srv\" (not on this system),
  // 1 the tool's folder, 2 and 4 the name as given, 3 "c:\" (not on this
  // system). Empty lines and lines beginning with ";" or "[" are skipped;
  // key=value with a ";" comment cut off. False when the file cannot be
  // opened: ErrCode 1 and slot 1 "Configuration file not found: " + path.
  bool ReadConfig(const std::string& FileName, int Where);

  void SetErrCode(int32_t Code) { ErrCode = Code; }
  int32_t TakeErrCode() {
    const int32_t c = ErrCode;
    ErrCode = 0;
    return c;
  }

  std::string Name = "RS232";
  int32_t ErrCode = 0;
  int32_t ErrLimit = 5;  // failed writes after which a data block gives up
  std::string CfgPath;
  uint8_t NoDataByte = 255;
  uint8_t EndByte = 29;  // end code of the framed replies the tool reads
  std::array<uint8_t, 12> ComStat{};
  TSerialTimeouts RsTimeouts;
  TSerialTimeouts UsbTimeouts;
  uint8_t PortNum = 0;
  uint8_t BaudIdx = kBaud115200Index;
  uint8_t Parity = 0;
  bool IsUsb = false;
  std::string DevicePath;
  std::string LastErrorText;
  SerialLine Line;
};

// The ports of the port map: names ("COM3"), descriptions and devices at the
// same positions. Read afresh by RefreshPorts (and on first use).
struct TPortList {
  std::vector<std::string> Names, Descs, Devices;
};
const TPortList& Ports();
void RefreshPorts();
// "COM7" -> 6; -1 when the text holds no "COM" with a number above 0.
int32_t ComPortIndex(const std::string& Entry);

// Initialises the record (first listed port, 115200 bit/s, no parity,
// default time-outs), reads "RS232.CFG" then "RS232.STP" from the tool's
// folder and opens the port.
void LoadSetup(T232& Port);
// 0 or an error number (123 not listed, 15 cannot open, 16/17 line
// settings). The numbers asked for are kept, limited to their ranges.
int32_t Open(T232& Port, int32_t PortNum, int32_t BaudIdx, const TSerialTimeouts& Usb,
             const TSerialTimeouts& Rs, int32_t Parity);
int32_t OpenDefaults(T232& Port);
void Close(T232& Port);
bool IsOpen(const T232& Port);
std::string PortName(const T232& Port);
const TSerialTimeouts& ActiveTimeouts(const T232& Port);
// Read multiplier + read constant of the set in force, ms.
int32_t ReadTimeoutMs(const T232& Port);
uint8_t NearestBaudIndex(int32_t Baud);

// ---- bytes ---------------------------------------------------------------------
// ErrCode 0, or 5 with the error state cleared and the port purged.
void WriteByte(T232& Port, uint8_t B);
// The byte with ErrCode 0, or NoDataByte with ErrCode 6.
uint8_t ReadByte(T232& Port);
// One logical byte: data, or (IsCmd) the code after the prefix.
void ReadEscaped(T232& Port, uint8_t& B, bool& IsCmd);
void ClearError(T232& Port);
void Purge(T232& Port);

// ---- framing --------------------------------------------------------------------
void SendCommand(T232& Port, uint8_t Code);
void SendDataByte(T232& Port, uint8_t B);
// The counted byte writer: every byte (128 twice); when ErrLimit writes have
// failed the rest is not sent; any failure leaves ErrCode 2. The bytes go
// out in one write while the line takes them.
void SendData(T232& Port, const uint8_t* Data, size_t Len);
// SendData, then the command Code, in one write while the line takes them
// (a data block and its end code).
void SendDataCommand(T232& Port, const uint8_t* Data, size_t Len, uint8_t Code);
// Text as 8-bit bytes through SendData.
void SendText(T232& Port, const std::string& Text);
// 28, the text, the end code.
void SendFramed(T232& Port, const std::string& Text, uint8_t EndCode);
// Waits for one frame (28 ... end code); the time-out counts from the last
// start code; a read that gets nothing ends it. MaxLen 0: no limit.
bool ReceiveFrame(T232& Port, std::vector<uint8_t>& Data, uint8_t& EndCode, int32_t MaxLen,
                  int32_t TimeoutMs);
// The connection test: 0 connected, 5 send failed, 7 no answer, 117 wrong
// answer.
int32_t TestConnection(T232& Port);

}  // namespace xf
