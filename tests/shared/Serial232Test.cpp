/*
 * Drives a serial port record from setup text through to an open line and back to a saved setup
 * file. Cases that open a port on a simulated unit first make a temporary home folder, then fix
 * the build kind, start the unit, write a ComPorts.cfg that maps a COM name to the unit's
 * pseudo-terminal, and refresh the port list before opening. That order matters, because the open
 * looks the port up in the list. The build kind and the port list are shared by the whole process,
 * so a guard object puts them back after a test.
 */
#include "shared/Serial232.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "common/TempHome.h"
#include "common/UnitLink.h"
#include "platform/AtomicFile.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "shared/Daq.h"

namespace {

// Keeps the build kind of a test and restores it.
class DeviceBuild {
 public:
  // The member initialiser reads the old kind before the body sets the new one, so was_ holds the
  // value to go back to.
  explicit DeviceBuild(BuildKind k = BuildKind::Device) : was_(GetBuildKind()) { SetBuildKind(k); }
  ~DeviceBuild() {
    SetBuildKind(was_);
    // The kind is restored first, so the list is rebuilt under the restored kind and not under the
    // one the test used.
    RefreshComPortList();
  }

 private:
  BuildKind was_;
};

}  // namespace

// One key and value per row, applied to a fresh record so that rows cannot influence each other.
// Keys match in any case and with blanks around them, and a value that is refused leaves the old
// one in place.
TEST(Serial232Setup, ParseSettingTable) {
  struct Case {
    const char* key;
    const char* value;
    int port, baudIdx;  // expected; -1 unchanged
    // Points at the time-out field the key should change. Null means that neither time-out set may
    // change.
    uint32_t TSerialTimeouts::*field;
    bool usb;
    // Wider than the uint32_t fields, so -1 can serve as a mark without taking a value from their
    // range.
    int64_t tout;  // expected time-out value; -1 unchanged
  };
  using T = TSerialTimeouts;
  const Case cases[] = {
      {"BaudRate", "50000", -1, 8, nullptr, false, -1},    // nearest 57600
      {"baudrate", "1000000", -1, -1, nullptr, false, -1}, // out of range: kept
      {"BAUDRATE", "450", -1, 0, nullptr, false, -1},      // tie: lower index (300)
      {"BaudRate", "921600", -1, 9, nullptr, false, -1},
      {"BaudRate", "fast", -1, -1, nullptr, false, -1},
      {"BaudRate0", "9600", -1, 5, nullptr, false, -1},
      {"BaudRate1", "9600", -1, -1, nullptr, false, -1},   // another instance
      {"PortNum", "200", -1, -1, nullptr, false, -1},      // out of range: kept
      {"PortNum", "4", 4, -1, nullptr, false, -1},
      {"portnum", "-1", -1, -1, nullptr, false, -1},
      {"PortNum", "x", -1, -1, nullptr, false, -1},
      {"PortNum2", "3", -1, -1, nullptr, false, -1},       // instance 2: not ours
      {"PortNum0", "3", 3, -1, nullptr, false, -1},
      {"PortNum101", "3", -1, -1, nullptr, false, -1},     // bad index
      {"PortNumX", "3", -1, -1, nullptr, false, -1},
      {" PortNum ", "5", 5, -1, nullptr, false, -1},
      {"RS_RdIntTout", "0", -1, -1, &T::RdInterval, false, -1},  // below 1: kept
      {"RS_RdIntTout", "1000", -1, -1, &T::RdInterval, false, 1000},
      {"RS_RdIntTout", "1001", -1, -1, &T::RdInterval, false, -1},
      {"RS_RdToutMul", "0", -1, -1, &T::RdMul, false, 0},  // 0 is allowed
      {"rs_rdtoutcon", "50", -1, -1, &T::RdCon, false, 50},
      {"RS_RdToutCon", "100001", -1, -1, &T::RdCon, false, -1},
      {"RS_WrToutMul", "1000", -1, -1, &T::WrMul, false, 1000},
      {"RS_WrToutCon", "0", -1, -1, &T::WrCon, false, -1},
      {"USB_RdIntTout", "5000", -1, -1, &T::RdInterval, true, 5000},
      {"USB_RdIntTout", "5001", -1, -1, &T::RdInterval, true, -1},
      {"USB_RdToutMul", "0", -1, -1, &T::RdMul, true, 0},
      {"Usb_RdToutCon", "100000", -1, -1, &T::RdCon, true, 100000},
      {"USB_WrToutMul", "4999", -1, -1, &T::WrMul, true, 4999},
      {"USB_WrToutCon", "1", -1, -1, &T::WrCon, true, 1},
      {"Unknown", "1", -1, -1, nullptr, false, -1},
  };
  for (const Case& c : cases) {
    T232 p;
    // No row expects port 7 or rate index 6 as a parsed result, so a kept value cannot be mistaken
    // for a stored one.
    p.PortNum = 7;
    p.BaudIdx = 6;
    // A default set equals what a new record holds, so it serves as the "unchanged" reference for
    // both the RS and the USB set.
    const TSerialTimeouts before;
    p.ParseSetting(c.key, c.value);
    const std::string what = std::string(c.key) + "=" + c.value;
    EXPECT_EQ(p.PortNum, c.port < 0 ? 7 : c.port) << what;
    EXPECT_EQ(p.BaudIdx, c.baudIdx < 0 ? 6 : c.baudIdx) << what;
    if (c.field) {
      const TSerialTimeouts& set = c.usb ? p.UsbTimeouts : p.RsTimeouts;
      const TSerialTimeouts& other = c.usb ? p.RsTimeouts : p.UsbTimeouts;
      // For RS_RdIntTout, 1000 is stored and 1001 leaves the default, while the USB key of the
      // same kind goes up to 5000: the two sets have different limits.
      EXPECT_EQ(set.*c.field, c.tout < 0 ? before.*c.field : static_cast<uint32_t>(c.tout))
          << what;
      // An RS_ key must not leak into the USB set, nor a USB_ key into the RS set.
      EXPECT_EQ(other, before) << what;
    } else {
      EXPECT_EQ(p.RsTimeouts, before) << what;
      EXPECT_EQ(p.UsbTimeouts, before) << what;
    }
  }
}

TEST(Serial232Setup, IndexedKeysFollowTheInstance) {
  T232 p;
  // With instance 2 the keys ending in 2 decide: port 9 and not 1, and 19200 (index 6) and not 300
  // (index 0).
  p.Instance = 2;
  p.ReadConfigText("PortNum=1\r\nPortNum2=9\r\nBaudRate=300\r\nBaudRate2=19200\r\n");
  EXPECT_EQ(p.PortNum, 9);
  EXPECT_EQ(p.BaudIdx, 6);
}

TEST(Serial232Setup, ConfigTextLines) {
  T232 p;
  // Headings, lines starting with a semicolon, empty lines and a line without an equals sign must
  // pass without stopping the reader, since the settings that count come after them.
  p.ReadConfigText(
      "[RS232 setup]\r\n"
      ";PortNum=1\r\n"
      "[PortNum=2\r\n"
      "\r\n"
      "no equals sign\r\n"
      "PortNum = 12 ; the bench port\r\n"
      "RS_RdToutCon=77\n"  // LF alone ends a line too
      "BaudRate=38400");   // no line end at the end
  // Getting 12 needs the blanks around the equals sign and the trailing comment to be dropped
  // before the number is read.
  EXPECT_EQ(p.PortNum, 12);
  EXPECT_EQ(p.RsTimeouts.RdCon, 77u);
  // Index 7 is 38400, which stands on the last line, so text that stops without a line end is
  // still used.
  EXPECT_EQ(p.BaudIdx, 7);
}

TEST(Serial232Setup, ConfigFolders) {
  TempHome home;
  DeviceBuild build;
  const std::string dir = ProgramSettingsDir();
  // Written in lower case and asked for in upper case below, so on a case-sensitive file system
  // the reader has to search the folder for a matching name.
  ASSERT_TRUE(WriteFile(dir + "rs232.cfg", "PortNum=3\r\n"));
  T232 p;
  EXPECT_TRUE(p.ReadConfig("RS232.CFG", 1));  // any case
  EXPECT_EQ(p.PortNum, 3);
  // CfgPath reports the spelling found on disk, not the one the caller passed.
  EXPECT_EQ(p.CfgPath, dir + "rs232.cfg");
  // Selector 3 takes the full path as given, whereas selector 1 stands for the program settings
  // folder.
  EXPECT_TRUE(p.ReadConfig(dir + "rs232.cfg", 3));
  EXPECT_TRUE(p.ReadConfig("/elsewhere/rs232.cfg", 1));  // folder replaced by the selector's
  for (uint8_t folder : {0, 4, 9}) {
    // Cleared in each pass, otherwise the 1 left by the previous selector would satisfy the check.
    p.ErrCode = 0;
    EXPECT_FALSE(p.ReadConfig("RS232.CFG", folder)) << int(folder);
    EXPECT_EQ(p.ErrCode, 1) << int(folder);
  }
  p.ErrCode = 0;
  EXPECT_FALSE(p.ReadConfig("MISSING.CFG", 1));
  // Taking the code also clears it, which the next line confirms.
  EXPECT_EQ(p.TakeErrCode(), 1);
  EXPECT_EQ(p.ErrCode, 0);
}

TEST(Serial232Setup, LoadSetupReadsCfgThenStpAndOpens) {
  TempHome home;
  DeviceBuild build;
  UnitSim unit;
  ASSERT_TRUE(unit.Start()) << unit.ErrorText();
  const std::string dir = ProgramSettingsDir();
  ASSERT_TRUE(UnitSim::WriteComPortsCfg(dir + "ComPorts.cfg", "COM5", unit.SlavePath()));
  // The two setup files overlap in PortNum alone. The .stp is read second, so its 4 replaces the
  // 1, while rate and RdCon survive from the .cfg.
  ASSERT_TRUE(WriteFile(dir + "Rs232.Cfg", "PortNum=1\r\nBaudRate=9600\r\nRS_RdToutCon=400\r\n"));
  ASSERT_TRUE(WriteFile(dir + "RS232.stp", "PortNum=4\r\nRS_RdToutMul=0\r\n"));
  // Loading the setup also opens the port, so the list must already know COM5 at that point.
  RefreshComPortList();
  T232 p;
  T232LoadSetup(p);
  EXPECT_EQ(p.ErrCode, 0) << p.LastErrorText;
  // PortNum counts from zero: 4 is COM5.
  EXPECT_EQ(T232PortName(p), "COM5");           // the STP's port
  EXPECT_EQ(p.BaudIdx, 5);                      // the CFG's rate
  EXPECT_EQ(p.RsTimeouts.RdCon, 400u);          // CFG
  // A zero multiplier is a real setting and must replace the default of 2 instead of being taken
  // as "not set".
  EXPECT_EQ(p.RsTimeouts.RdMul, 0u);            // STP
  EXPECT_EQ(p.Name, "RS232");
  EXPECT_EQ(p.DevName, "RS232");
  EXPECT_EQ(p.SectionHdr, "[RS232 setup]");
  EXPECT_EQ(p.AltSectionHdr, "[RS232 configuration]");
  EXPECT_EQ(p.ErrLimit, 5);
  EXPECT_TRUE(T232IsOpen(p));
  EXPECT_EQ(p.DevicePath, unit.SlavePath());
  // Read from the unit's side of the line, so it shows that the rate was really applied and not
  // merely noted in the record.
  EXPECT_EQ(unit.CurrentBaud(), 9600);
  T232Close(p);
}

TEST(Serial232Setup, WithoutSetupFilesTheFirstPortAndDefaultsApply) {
  TempHome home;
  DeviceBuild build;
  UnitSim unit;
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(UnitSim::WriteComPortsCfg(ProgramSettingsDir() + "ComPorts.cfg", "COM9",
                                        unit.SlavePath()));
  RefreshComPortList();
  ASSERT_FALSE(ComPortNames.empty());
  // The rest of the test relies on the configured port leading the list, ahead of ports the
  // machine itself may have.
  ASSERT_EQ(ComPortNames.front(), "COM9");
  T232 p;
  T232LoadSetup(p);
  // COM9 gives 8, taken from the first list entry. Index 9 on the next line is 115200, the default
  // rate.
  EXPECT_EQ(p.PortNum, 8);
  EXPECT_EQ(p.BaudIdx, 9);
  EXPECT_EQ(p.Parity, 0);
  EXPECT_EQ(p.RsTimeouts, TSerialTimeouts{});
  EXPECT_EQ(p.ErrCode, 0);
  EXPECT_EQ(unit.CurrentBaud(), 115200);
  T232Close(p);
}

TEST(Serial232Open, ErrorsAndClamping) {
  TempHome home;
  DeviceBuild build;
  ASSERT_TRUE(UnitSim::WriteComPortsCfg(ProgramSettingsDir() + "ComPorts.cfg", "COM30",
                                        "/dev/null"));
  RefreshComPortList();
  T232 p;
  // Not in the list: 123, the port stays closed, the numbers are kept.
  EXPECT_EQ(T232Open(p, 200, 12, {}, {}, 9), 123);
  EXPECT_EQ(p.ErrCode, 123);
  // The arguments 200, 12 and 9 are cut to the highest port number, rate index and parity, which
  // are 100, 9 and 4. They stay in the record even though the open fails.
  EXPECT_EQ(p.PortNum, 100);
  EXPECT_EQ(p.BaudIdx, 9);
  EXPECT_EQ(p.Parity, 4);
  EXPECT_FALSE(T232IsOpen(p));
  // Every byte then fails.
  T232WriteByte(p, 1);
  // Writing to a closed port gives 5 and reading gives 6, so the direction can be told apart. The
  // newer code replaces the older one: 123, then 5, then 6.
  EXPECT_EQ(p.ErrCode, 5);
  T232ReadByte(p);
  EXPECT_EQ(p.ErrCode, 6);
  // Listed, but no serial port behind the name: 15 with the reason.
  EXPECT_EQ(T232Open(p, 29, 5, {}, {}, 0), 15);
  // /dev/null can be opened as a file but is no terminal, so the failure comes after the name was
  // found. The text must name the device to be of use.
  EXPECT_NE(p.LastErrorText.find("/dev/null"), std::string::npos) << p.LastErrorText;
  EXPECT_FALSE(T232IsOpen(p));
}

TEST(Serial232Open, UsbPortsGetTheUsbTimeouts) {
  for (bool usb : {false, true}) {
    // The fixtures live inside the loop, so the second pass starts with a new home folder, a new
    // unit and no entry left over from the first.
    TempHome home;
    DeviceBuild build;
    UnitSim unit;
    ASSERT_TRUE(unit.Start());
    // The two passes differ in nothing but the description. "USB" in that text is what makes the
    // port count as a USB port.
    ASSERT_TRUE(UnitSim::WriteComPortsCfg(ProgramSettingsDir() + "ComPorts.cfg", "COM12",
                                          unit.SlavePath(), usb ? "Test USB adapter" : "Bench"));
    RefreshComPortList();
    T232 p;
    TSerialTimeouts u, r;
    // Different values in the two sets show which one was used: 111 has to come from the USB
    // argument and 222 from the RS argument.
    u.RdCon = 111;
    r.RdCon = 222;
    ASSERT_EQ(T232Open(p, 11, 7, u, r, 2), 0) << p.LastErrorText;
    EXPECT_EQ(p.IsUsb, usb);
    // The set that does not fit the kind of port is not taken over, so it keeps its default of
    // 1000.
    EXPECT_EQ(p.UsbTimeouts.RdCon, usb ? 111u : 1000u);
    EXPECT_EQ(p.RsTimeouts.RdCon, usb ? 1000u : 222u);
    EXPECT_EQ(T232ActiveTimeouts(p).RdCon, usb ? 111u : 222u);
    EXPECT_EQ(unit.CurrentBaud(), 38400);
    // Reopening with the defaults (whether this machine has a COM1 or not).
    T232OpenDefaults(p);
    // The record held port 11, rate index 7 and parity 2, so these checks show that the defaults
    // replaced them. The result of the open is left unchecked, as COM1 may or may not exist.
    EXPECT_EQ(p.BaudIdx, 9);
    EXPECT_EQ(p.Parity, 0);
    EXPECT_EQ(p.PortNum, 0);
  }
}

TEST(Serial232Open, ParityReachesTheLine) {
  TempHome home;
  DeviceBuild build;
  UnitSim unit;
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(
      UnitSim::WriteComPortsCfg(ProgramSettingsDir() + "ComPorts.cfg", "COM3", unit.SlavePath()));
  RefreshComPortList();
  T232 p;
  // A pseudo-terminal keeps no parity, so the template is checked itself;
  // the line gets its rate.
  for (int parity = 0; parity <= 4; ++parity) {
    termios t{};
    ASSERT_TRUE(SerialLine::MakeLineSettings(t, 19200, static_cast<uint8_t>(parity)));
    // Eight data bits stay in force with parity too; the parity bit is sent in addition to them.
    EXPECT_EQ((t.c_cflag & CSIZE), static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    // Binary data needs a raw line: with these flags set, flow control bytes would be swallowed,
    // carriage returns translated and the eighth bit stripped.
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_EQ(bool(t.c_cflag & PARENB), parity != 0) << parity;
    // Parity runs 0 none, 1 odd, 2 even, 3 mark, 4 space. CMSPAR turns odd into mark and even into
    // space, hence PARODD for 1 and 3 and CMSPAR from 3 on.
    EXPECT_EQ(bool(t.c_cflag & PARODD), parity == 1 || parity == 3) << parity;
    EXPECT_EQ(bool(t.c_cflag & CMSPAR), parity >= 3) << parity;
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    // Adding 2 gives a different rate index in each pass, 2 to 6, so a rate left from the previous
    // open would be noticed. From the second pass on, p is already open and reopens its own port.
    ASSERT_EQ(T232Open(p, 2, parity + 2, {}, {}, parity), 0);
    EXPECT_EQ(unit.CurrentBaud(), BaudRateTable[parity + 2]);
  }
  // Exclusive: a second record cannot open the same port meanwhile.
  T232 q;
  EXPECT_EQ(T232Open(q, 2, 9, {}, {}, 0), 15);
  T232Close(p);
  // The same call that gave 15 succeeds once p has closed, so the refusal came from the exclusive
  // hold and not from the arguments.
  EXPECT_EQ(T232Open(q, 2, 9, {}, {}, 0), 0);
}

TEST(Serial232Open, SimulationBuildOpensNothing) {
  DeviceBuild build(BuildKind::Simulation);
  T232 p;
  // The open reports success and still limits the port number from 250 to 100, but no line is
  // behind it.
  EXPECT_EQ(T232Open(p, 250, 3, {}, {}, 1), 0);
  EXPECT_EQ(p.PortNum, 100);
  EXPECT_EQ(p.BaudIdx, 3);
  EXPECT_FALSE(T232IsOpen(p));
  T232WriteByte(p, 5);
  EXPECT_EQ(p.ErrCode, 0);
  // Reading yields a fixed 1 without an error, where a closed port in a device build would set 6.
  EXPECT_EQ(T232ReadByte(p), 1);
  EXPECT_EQ(p.ErrCode, 0);
}

TEST(Serial232Save, WritesTheSetupFile) {
  TempHome home;
  DeviceBuild build;
  T232 p;
  p.PortNum = 4;
  p.BaudIdx = 7;
  p.RsTimeouts.RdCon = 50;
  p.UsbTimeouts.WrMul = 3;
  T232SaveSetup(p);
  const std::string dir = ProgramSettingsDir();
  // The text is compared byte for byte, so key order, CR LF line ends and the closing empty line
  // are part of the format. The rate is stored as 38400 and not as index 7, and unchanged defaults
  // are written as well.
  EXPECT_EQ(ReadFile(dir + "Rs232.stp"),
            "[RS232 setup]\r\nPortNum=4\r\nBaudRate=38400\r\n"
            "RS_RdIntTout=2\r\nRS_RdToutMul=2\r\nRS_RdToutCon=50\r\nRS_WrToutMul=1\r\n"
            "RS_WrToutCon=1000\r\n"
            "USB_RdIntTout=2\r\nUSB_RdToutMul=2\r\nUSB_RdToutCon=1000\r\nUSB_WrToutMul=3\r\n"
            "USB_WrToutCon=1000\r\n\r\n");
  // Read back it gives the same record.
  T232 q;
  // Asks for RS232.STP although the file was saved as Rs232.stp, so reading back depends on the
  // search that ignores case.
  ASSERT_TRUE(q.ReadConfig("RS232.STP", 1));
  EXPECT_EQ(q.PortNum, 4);
  EXPECT_EQ(q.BaudIdx, 7);
  EXPECT_EQ(q.RsTimeouts, p.RsTimeouts);
  EXPECT_EQ(q.UsbTimeouts, p.UsbTimeouts);
}

TEST(Serial232Save, KeepsTheSpellingOfAnExistingFile) {
  TempHome home;
  DeviceBuild build;
  const std::string dir = ProgramSettingsDir();
  ASSERT_TRUE(WriteFile(dir + "RS232.STP", "PortNum=1\r\n"));
  T232 p;
  p.PortNum = 6;
  T232SaveSetup(p);
  // A second file named Rs232.stp beside this one would make it unclear which is read. Exactly one
  // name in the folder shows that the existing file was reused.
  EXPECT_EQ(FileNamesIn(dir), std::vector<std::string>{"RS232.STP"});
  EXPECT_NE(ReadFile(dir + "RS232.STP").find("PortNum=6\r\n"), std::string::npos);
}

TEST(Serial232Save, AWriteThatBreaksOffLeavesTheOldFileAndSaysSo) {
  TempHome home;
  DeviceBuild build;
  const std::string dir = ProgramSettingsDir();
  const std::string old = "[RS232 setup]\r\nPortNum=2\r\nBaudRate=115200\r\n";
  ASSERT_TRUE(WriteFile(dir + "Rs232.stp", old));
  T232 p;
  p.PortNum = 6;
  // Two kinds of break-off are tried: a write that reports an error, and one that stops as if the
  // process had ended.
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "disk full");
    std::string why;
    {
      // The interruption lasts for this block, so the later checks and the final save work on
      // undisturbed files.
      ScopedWriteInterruption stop(20, killed);
      EXPECT_FALSE(T232SaveSetup(p, &why));
    }
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadFile(dir + "Rs232.stp"), old);
    // A broken-off write may leave its temporary file behind, so those are removed before the
    // folder listing is compared.
    RemoveStaleTemporaries(dir);
    EXPECT_EQ(FileNamesIn(dir), std::vector<std::string>{"Rs232.stp"});
  }
  // Two failed saves must not block a later one.
  EXPECT_TRUE(T232SaveSetup(p));
  EXPECT_EQ(ReadFile(dir + "Rs232.stp"), T232SetupText(p));
}

TEST(Serial232Save, ALinkAtTheFilesPlaceStaysALink) {
  TempHome home;
  DeviceBuild build;
  const std::string dir = ProgramSettingsDir();
  const std::string target = home.Home() + "shared/port.stp";
  ASSERT_TRUE(WriteFile(target, "PortNum=1\r\n"));
  // symlink does not create folders, so the settings folder has to exist first.
  ASSERT_TRUE(MakeDirs(dir));
  ASSERT_EQ(symlink(target.c_str(), (dir + "Rs232.stp").c_str()), 0);
  T232 p;
  p.PortNum = 5;
  ASSERT_TRUE(T232SaveSetup(p));
  struct stat st {};
  // lstat examines the link itself; stat would follow it and report the regular file behind it.
  ASSERT_EQ(lstat((dir + "Rs232.stp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The new text must arrive in the target. Renaming a temporary file over the link would have
  // replaced the link and left the target at PortNum=1.
  EXPECT_EQ(ReadFile(target), T232SetupText(p));
}

TEST(Serial232Save, SimulationBuildWritesNothing) {
  TempHome home;
  DeviceBuild build(BuildKind::Simulation);
  T232 p;
  T232SaveSetup(p);
  EXPECT_TRUE(FileNamesIn(ProgramSettingsDir()).empty());
}

TEST(Serial232Helpers, NearestBaudIndex) {
  // Ties go to the lower rate: 450 lies midway between 300 and 600, and 86400 midway between 57600
  // and 115200. There is no range check here, so 2147483647 gives the top index, whereas
  // ParseSetting refuses 1000000.
  const std::pair<int32_t, int> cases[] = {
      {50000, 8}, {450, 0}, {300, 0}, {0, 0}, {-5, 0}, {899, 1}, {900, 1}, {901, 2},
      {115200, 9}, {921600, 9}, {86400, 8}, {86401, 9}, {38400, 7}, {2147483647, 9}};
  for (auto [baud, idx] : cases) EXPECT_EQ(NearestBaudIndex(baud), idx) << baud;
}

TEST(Serial232Helpers, ComNames) {
  struct Case {
    const char* s;
    // Counts from zero, and 0 is also the answer when no usable number follows, as for COM, COMX9
    // or a printer port. The index alone therefore does not prove that the text names COM1.
    int32_t index;
    bool com, usb, lpt;
  };
  const Case cases[] = {
      {"COM1", 0, true, false, false},
      {"COM12", 11, true, false, false},
      {"USB Serial Port (COM21)", 20, true, true, false},
      {"Printer Port (LPT1)", 0, false, false, true},
      {"COM0", 0, true, false, false},
      {"COM", 0, true, false, false},
      {"com5", 0, false, false, false},  // upper case only
      {"COMX9", 0, true, false, false},
      {"", 0, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComPortIndex(c.s), c.index) << c.s;
    EXPECT_EQ(IsComName(c.s), c.com) << c.s;
    EXPECT_EQ(IsUsbName(c.s), c.usb) << c.s;
    EXPECT_EQ(IsLptName(c.s), c.lpt) << c.s;
  }
}

TEST(Serial232Helpers, Ticks) {
  EXPECT_EQ(TickDiff(1000, 1500), 500);
  EXPECT_EQ(TickDiff(1000, 901), -99);
  // A step back of 99 still counts as slightly early, but one of 100 is taken as a start so long
  // ago that the difference has wrapped, and gives the largest positive value.
  EXPECT_EQ(TickDiff(1000, 900), 2147483647);  // long past
  // Unsigned arithmetic carries over the wrap: 16 ticks up to zero and 16 beyond it make 32.
  EXPECT_EQ(TickDiff(0xFFFFFFF0u, 0x10u), 32);  // across the wrap
  const uint32_t now = TickCount();
  EXPECT_FALSE(TickPassed(now, 1000));
  EXPECT_TRUE(TickPassed(now - 1001, 1000));
  EXPECT_FALSE(TickPassed(now + 50, 0));  // a start slightly ahead: not passed
}

TEST(Serial232Helpers, HiResTimer) {
  THiResTimer t;
  HiResTimerInit(t);
  EXPECT_TRUE(t.HighRes);
  EXPECT_TRUE(HiResTimerExpired(t));  // not running
  HiResTimerArm(t, 10000);
  // 10000 ms become 100000000, so the timer counts in units of 100 ns.
  EXPECT_EQ(t.Timeout, 100000000);
  EXPECT_FALSE(HiResTimerExpired(t));
  HiResTimerStop(t);
  // A stopped timer counts as expired, so a loop waiting on it ends at once.
  EXPECT_TRUE(HiResTimerExpired(t));
  HiResTimerArm(t, 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(8));
  EXPECT_TRUE(HiResTimerExpired(t));
  EXPECT_FALSE(t.Running);  // expiry stops it
}

TEST(Serial232Ports, EnumKeepsNamesAndDescriptionsTogether) {
  TempHome home;
  DeviceBuild build;
  UnitSim a, b;
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  const std::string cfg = ProgramSettingsDir() + "ComPorts.cfg";
  ASSERT_TRUE(UnitSim::WriteComPortsCfg(cfg, "COM8", a.SlavePath()));
  // The second call adds to the same file; the COM8 entry must still be there below.
  ASSERT_TRUE(UnitSim::WriteComPortsCfg(cfg, "COM4", b.SlavePath(), "Second USB unit"));
  std::vector<std::string> names, descs;
  EnumComPorts(names, descs, 2);
  ASSERT_EQ(names.size(), descs.size());
  ASSERT_GE(names.size(), 2u);
  // COM8 stays ahead of COM4, so the configured ports come in file order and are not sorted by
  // number.
  EXPECT_EQ(names[0], "COM8");
  // Without a description of its own, a port gets one built from the device path and the name.
  EXPECT_EQ(descs[0], "Serial Port " + a.SlavePath() + " (COM8)");
  EXPECT_EQ(names[1], "COM4");
  EXPECT_EQ(descs[1], "Second USB unit (COM4)");
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_NE(descs[i].find("(" + names[i] + ")"), std::string::npos) << descs[i];
  // Takes the number in the COM name, counted from one, unlike PortNum.
  EXPECT_TRUE(ComPortExists(8));
  EXPECT_TRUE(ComPortExists(4));
  EXPECT_FALSE(ComPortExists(250));
  // LPT ports only: none of the COM ports.
  EnumComPorts(names, descs, 3);
  // The vectors still held COM names from the first call, so they must be emptied and not added
  // to. The list may be empty on a machine without printer ports.
  EXPECT_EQ(names.size(), descs.size());
  for (const std::string& n : names) EXPECT_TRUE(IsLptName(n));
}


TEST(Serial232Setup, OtherConfigObjectsUseTheSameReader) {
  TDaq dq;
  TAdam& base = dq;
  // Called through the base class, yet the DAQ fields change, so the shared reader hands its keys
  // on to the derived object.
  base.ReadConfigText("[DAQ Setup]\r\nAutoRng=0\r\nComRng=2\r\nPortNum=5\r\n");
  EXPECT_EQ(dq.Range.AutoRng, 0);
  EXPECT_EQ(dq.Range.ComRng, 2);
  EXPECT_EQ(dq.Name, "DAQ");
  dq.SetErrCode(7);
  // Set through the derived object and taken through the base: both see one and the same error
  // code.
  EXPECT_EQ(base.TakeErrCode(), 7);
  EXPECT_EQ(dq.ErrCode, 0);
}
