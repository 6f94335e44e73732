#pragma once

#include <string>
#include <vector>

// The programs name serial ports "COM1", "COM2", ... as their setup files and
// texts always have. This port map turns those names into Linux devices.
//
//  1. Explicit lines in "ComPorts.cfg" in the program's settings folder come
//     first, in file order:
//         COM7=/dev/pts/3
//         COM8=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0
//         COM9=/dev/pts/4, Test adapter USB
//     A text after a comma is the port's description (without it the
//     description is taken from the device). ";" starts a comment; lines
//     beginning with "[" are skipped; numbers 1..255. A line whose device
//     does not exist is left out.
//  2. Then the serial devices present are numbered: ttyS k -> COM k+1,
//     ttyUSB k -> COM 21+k, ttyACM k -> COM 41+k, any other serial device
//     from COM 61 on. A device already named by a line of the file is not
//     listed again; one whose number a line of the file took moves to the
//     first free number from COM 61 on.
//
// Descriptions carry the product name (for USB devices the product string of
// the adapter when it has one), "USB" for USB adapters, and the name in
// brackets: "FT232R USB UART (COM21)", "Communications Port (COM1)".
// Only ttyS ports that really exist are listed (the kernel makes placeholders
// for ports that may not be there).

struct TComPortEntry {
  std::string Name;    // "COM7"
  std::string Desc;    // "... (COM7)"
  std::string Device;  // "/dev/pts/3"
  bool Usb = false;
};

// The folder of the running program's settings + "ComPorts.cfg" (found
// without regard to case).
std::string ComPortsCfgPath();

// All serial ports of the map, "COMn" names.
std::vector<TComPortEntry> ListComPorts();
// The same from explicit places (tests): the configuration file ("" none),
// the sysfs tty class folder ("/sys/class/tty") and the device folder
// ("/dev"). Existence of ttyS ports is checked on the devices themselves only
// when probeDevices is true.
std::vector<TComPortEntry> ListComPortsFrom(const std::string& cfgPath,
                                            const std::string& sysClassTty,
                                            const std::string& devDir, bool probeDevices);

// Parallel ports present: "LPT1" for /dev/lp0 and so on.
std::vector<TComPortEntry> ListLptPorts();

// The device of a "COMn" name in the current map ("" when there is none).
std::string ComPortDevice(const std::string& comName);
