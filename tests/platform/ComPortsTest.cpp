/*
 * Checks how serial devices become numbered COM ports, with a made-up sysfs tree in a temporary
 * home so that the machine's own hardware does not decide the result. A helper lays out the tree,
 * and the tests hand its tty folder, with or without a map file, to the lister and compare the
 * entries in order. The last test takes the other way in and looks ports up through the program's
 * settings folder.
 */
#include "platform/ComPorts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/TempHome.h"
#include "platform/Folders.h"

namespace {

// A made-up sysfs tty class folder: each tty a folder whose "device" link
// points into a made-up device tree.
class FakeSysfs {
 public:
  // The root must end in a slash, because the paths below are joined to it without one.
  explicit FakeSysfs(const std::string& root) : root_(root) {
    MakeDirs(Tty());
    MakeDirs(Devices());
  }
  std::string Tty() const { return root_ + "class/tty"; }
  std::string Devices() const { return root_ + "devices"; }
  // A tty whose device is devPath (relative to the device tree; "" none).
  void Add(const std::string& tty, const std::string& devPath) {
    MakeDirs(Tty() + "/" + tty);
    // Leaves a tty folder with no "device" link, which is how the virtual terminal is shown.
    if (devPath.empty()) return;
    MakeDirs(Devices() + "/" + devPath);
    // The link text is an absolute path, so it resolves whatever folder the link sits in.
    EXPECT_EQ(symlink((Devices() + "/" + devPath).c_str(), (Tty() + "/" + tty + "/device").c_str()),
              0);
  }
  // A USB device folder (with idVendor and an optional product string).
  void Usb(const std::string& devPath, const std::string& product) {
    MakeDirs(Devices() + "/" + devPath);
    // The attribute files end in a newline, as in the real sysfs; the descriptions expected by the
    // tests do not contain it.
    WriteFile(Devices() + "/" + devPath + "/idVendor", "0403\n");
    if (!product.empty()) WriteFile(Devices() + "/" + devPath + "/product", product + "\n");
  }

 private:
  std::string root_;
};

}  // namespace

TEST(ComPorts, NumbersAndDescribesTheDevices) {
  TempHome home;
  FakeSysfs fs(home.Root() + "sys/");
  fs.Add("tty0", "");                                    // a virtual terminal
  fs.Add("ttyS0", "platform/serial8250");                // placeholder
  fs.Add("ttyS1", "pnp0/00:01");                         // a real UART
  fs.Usb("pci0/usb1/1-1", "FT232R USB UART");
  fs.Add("ttyUSB0", "pci0/usb1/1-1/1-1:1.0/ttyUSB0");
  fs.Usb("pci0/usb1/1-2", "Arduino Uno");
  fs.Add("ttyACM1", "pci0/usb1/1-2/1-2:1.0");
  fs.Usb("pci0/usb1/1-3", "");
  fs.Add("ttyUSB3", "pci0/usb1/1-3/1-3:1.0/ttyUSB3");
  fs.Add("ttyAMA0", "platform/uart0");
  const auto list = ListComPortsFrom("", fs.Tty(), "/dev", false);
  struct Want {
    const char* name;
    const char* desc;
    const char* device;
    bool usb;
  };
  // Numbers come from the kind of tty plus its index: ttyS1 is 1 + 1 = COM2, ttyUSB3 is 21 + 3 =
  // COM24, ttyACM1 is 41 + 1 = COM42. Seven ttys were added, but tty0 and the placeholder ttyS0
  // must not show up.
  const Want want[] = {
      {"COM2", "Communications Port (COM2)", "/dev/ttyS1", false},
      {"COM21", "FT232R USB UART (COM21)", "/dev/ttyUSB0", true},
      {"COM24", "USB Serial Port (COM24)", "/dev/ttyUSB3", true},
      {"COM42", "Arduino Uno - USB Serial Port (COM42)", "/dev/ttyACM1", true},
      {"COM61", "Serial Port ttyAMA0 (COM61)", "/dev/ttyAMA0", false},
  };
  // Has to stop the test on a mismatch, since the loop uses the list's index to read the table.
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Name, want[i].name) << i;
    EXPECT_EQ(list[i].Desc, want[i].desc) << i;
    EXPECT_EQ(list[i].Device, want[i].device) << i;
    EXPECT_EQ(list[i].Usb, want[i].usb) << i;
  }
}

TEST(ComPorts, ConfigurationLinesComeFirst) {
  TempHome home;
  FakeSysfs fs(home.Root() + "sys/");
  fs.Add("ttyS1", "pnp0/00:01");
  fs.Add("ttyS2", "pnp0/00:02");
  const std::string cfg = home.Root() + "ComPorts.cfg";
  ASSERT_TRUE(WriteFile(cfg,
                        "[ports]\r\n"
                        "; the bench\r\n"
                        "COM2=/dev/null, Bench adapter USB\r\n"   // takes ttyS1's number
                        "com9 = /dev/zero ; lower case, comment\r\n"
                        "COM5=/dev/no-such-device\r\n"            // not there: left out
                        "COM9=/dev/full\r\n"                      // number used twice
                        "COM0=/dev/full\r\n"
                        "COM256=/dev/full\r\n"
                        "LPT1=/dev/full\r\n"
                        "junk\r\n"));
  const auto list = ListComPortsFrom(cfg, fs.Tty(), "/dev", false);
  std::vector<std::string> names, descs;
  for (const auto& e : list) {
    names.push_back(e.Name);
    descs.push_back(e.Desc);
  }
  // The file's entries come first and in file order, which is why COM9 stands before COM3. For
  // COM9 the first line wins; COM0 and COM256 are out of range, and LPT1 and the junk line are
  // passed over.
  EXPECT_EQ(names, (std::vector<std::string>{"COM2", "COM9", "COM3", "COM61"}));
  EXPECT_EQ(descs[0], "Bench adapter USB (COM2)");
  // /dev/null has nothing USB about it except the word in its description.
  EXPECT_TRUE(list[0].Usb);
  EXPECT_EQ(list[0].Device, "/dev/null");
  EXPECT_EQ(descs[1], "Serial Port /dev/zero (COM9)");
  EXPECT_EQ(descs[2], "Communications Port (COM3)");
  // ttyS1 lost its number to the file and moves on.
  EXPECT_EQ(list[3].Device, "/dev/ttyS1");
  EXPECT_EQ(descs[3], "Communications Port (COM61)");
}

TEST(ComPorts, TheProgramsMapFileIsFoundInTheSettingsFolder) {
  TempHome home;
  // The spelling differs in case from "ComPorts.cfg", and the path found must be the one on disk.
  // There is no section line here, so a file works without one.
  ASSERT_TRUE(WriteFile(ProgramSettingsDir() + "comports.CFG", "COM77=/dev/null\r\n"));
  EXPECT_EQ(ComPortsCfgPath(), ProgramSettingsDir() + "comports.CFG");
  EXPECT_EQ(ComPortDevice("COM77"), "/dev/null");
  EXPECT_EQ(ComPortDevice("com77"), "/dev/null");
  // An unknown port gives an empty string.
  EXPECT_EQ(ComPortDevice("COM78"), "");
}
