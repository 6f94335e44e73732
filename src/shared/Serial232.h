#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SerialLine.h"

// The serial port record and its setup file.
//
// All traffic with the units runs over one serial line held by one such
// record (the session's port). The record is built from a chain of types:
//   TAdam    configuration-file base (name, error code, setup file reading)
//   TDev     device base (device name)
//   TCommun  communication base (failed-write limit of a data block)
//   T232     the serial port itself
//
// Simulation build (platform/BuildKind.h): no port is ever opened; T232Open
// takes the numbers and returns 0, writes send nothing, reads give the byte
// 1 with no error, T232SaveSetup writes nothing.

// ---- tick counter time-outs ------------------------------------------------

// Milliseconds of a monotonic clock (32-bit, wraps).
uint32_t TickCount();
// Now - Start as a signed 32-bit difference; below -99 gives 2147483647
// (long past).
int32_t TickDiff(uint32_t Start, uint32_t Now);
int32_t TickElapsed(uint32_t Start);
// True when strictly more than Ms milliseconds have passed since Start.
bool TickPassed(uint32_t Start, int32_t Ms);

// ---- stopwatch time-out ------------------------------------------------------

struct THiResTimer {
  bool HighRes = true;      // the stopwatch is high-resolution
  bool Running = false;
  int64_t StartNs = 0;      // start time stamp (monotonic ns)
  int64_t Elapsed100ns = 0; // elapsed time when stopped
  int64_t Timeout = 0;      // armed time-out in 100 ns units
};
void HiResTimerInit(THiResTimer& T);
// Time-out := Ms * 10000 units; the stopwatch is reset and started.
void HiResTimerArm(THiResTimer& T, int32_t Ms);
// True when the stopwatch is not running, or when its elapsed time has
// reached the time-out (then it is also stopped and reset).
bool HiResTimerExpired(THiResTimer& T);
void HiResTimerStop(THiResTimer& T);

// ---- the record chain ---------------------------------------------------------

// Configuration-file base.
class TAdam {
 public:
  TAdam() = default;
  virtual ~TAdam() = default;

  // One key of a configuration file (keys are matched without regard to
  // case). Unknown keys are ignored; true when the key was one of ours.
  virtual bool ParseSetting(const std::string& Key, const std::string& Value);
  // Byte and command senders of communication objects (nothing here).
  virtual void SendDataByte(uint8_t B);
  virtual void SendCommand(uint8_t Code);

  void SetErrCode(int32_t Code) { ErrCode = Code; }
  int32_t TakeErrCode() {
    int32_t c = ErrCode;
    ErrCode = 0;
    return c;
  }

  // The file a folder selector names:
  //   0  the unit-side folder "c:\srv\" with the file's name and extension,
  //   1  the program's settings folder with name and extension,
  //   2  the program's own folder with name and extension,
  //   3, 5  the name as passed,
  //   4  "c:\" with name and extension.
  // The folders of 0 and 4 do not exist on this system: "" for them (and for
  // an unknown selector). Names in folders 1 and 2 are found without regard
  // to case.
  static std::string ConfigFilePath(const std::string& FileName, uint8_t Folder);
  // Checks that the file can be opened; sets CfgPath. False with ErrCode 1
  // ("Configuration file not found") when not.
  bool OpenConfig(const std::string& FileName, uint8_t Folder);
  // Reads the file line by line: empty lines and lines beginning with ";" or
  // "[" are skipped, the others split at the first "=" (a ";" comment cut
  // off, blanks trimmed) and passed to ParseSetting. False (ErrCode 1) when
  // the file cannot be opened.
  bool ReadConfig(const std::string& FileName, uint8_t Folder);
  // The same on text already in memory (setup files and tests).
  void ReadConfigText(const std::string& Text);

  std::string Name;           // short name, at most 20 characters
  int32_t ErrCode = 0;        // last error (run-time message table), 0 none
  std::string CfgPath;        // configuration file opened last
  std::string SectionHdr;     // header line of the written setup file
  std::string AltSectionHdr;  // kept, never read
};

// Device base.
class TDev : public TAdam {
 public:
  std::string DevName = "NoName";
};

// Communication base.
class TCommun : public TDev {
 public:
  int32_t ErrLimit = 5;  // failed byte writes after which a data block gives up
};

// Times of the line file transfer on a port, ms (tests shorten them).
struct TFileTransferTimes {
  int32_t StatusMs = 2000;    // wait for each acknowledgement
  int32_t SilenceMs = 60000;  // a receive gives up after this long without a block
};

// Zero-based COM number 0..100 (0 is "COM1"), baud index 0..9, parity 0..4.
using TComInt = uint8_t;
using TSpeedInt = uint8_t;
using TParity = uint8_t;

inline constexpr int32_t kMaxPortNum = 100;
inline constexpr int32_t kBaudCount = 10;
inline constexpr std::array<int32_t, kBaudCount> BaudRateTable = {
    300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr uint8_t kBaud115200Index = 9;

// The serial port.
class T232 : public TCommun {
 public:
  T232();
  ~T232() override;
  T232(const T232&) = delete;
  T232& operator=(const T232&) = delete;

  // Setup keys: PortNum[n], BaudRate[n], RS_*/USB_* time-outs.
  bool ParseSetting(const std::string& Key, const std::string& Value) override;
  // A data byte (128 sent twice) / a command code (128, code).
  void SendDataByte(uint8_t B) override;
  void SendCommand(uint8_t Code) override;

  uint8_t CmdPrefix = 128;   // marks a command code on the line
  uint8_t NoDataByte = 255;  // what a read that got nothing returns
  int Handle = 0;            // descriptor of the open line, 0 when closed
  std::array<uint8_t, 12> ComStat{};  // line status of the last error clearing
  TSerialTimeouts RsTimeouts;   // for plain RS232 ports
  TSerialTimeouts UsbTimeouts;  // for USB adapters
  TComInt PortNum = 0;
  uint8_t Instance = 0;  // which indexed PortNum/BaudRate keys apply
  TSpeedInt BaudIdx = kBaud115200Index;
  TParity Parity = 0;

  // Of the port opened last.
  bool IsUsb = false;          // its description contains "USB"
  std::string DevicePath;      // the device the port map gave
  std::string LastErrorText;   // why the last open failed ("" when it did not)
  TFileTransferTimes TransferTimes;
  // What lets the window messages run between the blocks of a line file
  // transfer (null: the application's event processing).
  std::function<void()> TransferPump;
  SerialLine Line;
};

// ---- globals ---------------------------------------------------------------

// Port names ("COM3") and their descriptions at the same positions, filled
// once (EnumComPorts of kind 2) the first time the record is set up or a
// port is opened; RefreshComPortList fills them anew (after the port map
// changed, for example a new "ComPorts.cfg").
extern std::vector<std::string> ComPortNames;
extern std::vector<std::string> ComPortDescs;
void EnsureComPortList();
void RefreshComPortList();

// ---- COM port listing -----------------------------------------------------------

// Kind 1 all ports, 2 COM ports, 3 LPT ports. A port's name and description
// are always added together.
void EnumComPorts(std::vector<std::string>& Names, std::vector<std::string>& Descs,
                  uint8_t Kind);
// True when the port map has a device for "COM" + N.
bool ComPortExists(int32_t N);
bool IsComName(const std::string& S);  // contains "COM"
bool IsUsbName(const std::string& S);  // contains "USB"
bool IsLptName(const std::string& S);  // contains "LPT"
// The digits right after the first "COM", minus 1; 0 without "COM" or a
// number above 0.
int32_t ComPortIndex(const std::string& Entry);

// ---- the serial port record -------------------------------------------------------

// Initialises the record, reads "RS232.CFG" then "RS232.STP" from the
// settings folder (the second wins) and opens the port.
void T232LoadSetup(T232& Port, uint8_t Instance = 0);
// Opens the port: 0, or an error number (123 port not in the list, 15 the
// device could not be opened, 16/17 line settings, 18 time-outs). The record
// keeps the numbers asked for (limited to their ranges) also on failure.
int32_t T232Open(T232& Port, int32_t PortNum, int32_t BaudIdx, const TSerialTimeouts& Usb,
                 const TSerialTimeouts& Rs, int32_t Parity);
// COM1, 115200 bit/s, default time-outs, no parity.
int32_t T232OpenDefaults(T232& Port);
// Closes the port (program end).
void T232Close(T232& Port);
bool T232IsOpen(const T232& Port);
// "COM" + (PortNum + 1).
std::string T232PortName(const T232& Port);

// One byte: ErrCode 0, or 5 ("TX timeout") with the error state cleared and
// the port purged.
void T232WriteByte(T232& Port, uint8_t B);
// Several bytes in one write; returns how many went out (all of them, or the
// bytes before the first that could not be written). ErrCode 0 when all went
// out, else 5 (the port is not purged: the caller decides).
int32_t T232WriteBytes(T232& Port, const uint8_t* Data, int32_t Len);
// The byte read with ErrCode 0, or NoDataByte with ErrCode 6 ("RX timeout").
uint8_t T232ReadByte(T232& Port);
// One logical byte of the framing: a data byte, or (IsCmd) the code after the
// prefix 128. A prefix followed by silence is a read error (ErrCode 6).
void T232ReadEscaped(T232& Port, uint8_t& B, bool& IsCmd);
bool T232ClearError(T232& Port);
void T232Purge(T232& Port);

inline TComInt T232PortNum(const T232& Port) { return Port.PortNum; }
inline TParity T232Parity(const T232& Port) { return Port.Parity; }
inline TSpeedInt T232BaudIndex(const T232& Port) { return Port.BaudIdx; }
inline TSerialTimeouts T232GetRsTimeouts(const T232& Port) { return Port.RsTimeouts; }
inline TSerialTimeouts T232GetUsbTimeouts(const T232& Port) { return Port.UsbTimeouts; }
// The time-out set in force for the open port (USB or RS232).
const TSerialTimeouts& T232ActiveTimeouts(const T232& Port);
// How long one byte read may wait: read multiplier + read constant, ms.
int32_t T232ReadTimeoutMs(const T232& Port);

// The text of "Rs232.stp" for the record (its section header, the port,
// the rate and both time-out sets).
std::string T232SetupText(const T232& Port);
// Writes "Rs232.stp" in the settings folder (an existing file of another
// spelling is rewritten under its own name) through the atomic writer: a
// failed or interrupted write leaves the earlier file whole. True when it
// was written (or, in the simulation build, nothing is to be written); false
// with the reason in Why when not.
bool T232SaveSetup(T232& Port, std::string* Why = nullptr);

// Index of the table entry closest to Baud; on equal distance the lower one.
uint8_t NearestBaudIndex(int32_t Baud);
