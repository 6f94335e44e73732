/*
 * Builds the lists that tie COM and LPT names to Linux device nodes. For serial ports, a scan of
 * the sysfs tty folder yields candidates with a preferred number and a description. The merge then
 * takes the configuration lines first, adds devices whose preferred number is still free, and
 * gives the rest numbers from 61 on. Two sets, of numbers and of resolved device paths, record
 * what earlier steps took. Nothing is cached, so a lookup by name scans again and sees adapters
 * plugged in since.
 */
#include "platform/ComPorts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <set>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Folders.h"

namespace {

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Resolves symbolic links, which lets two spellings of one device compare equal; "" when the path
// does not exist.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  if (!realpath(p.c_str(), buf)) return "";
  return buf;
}

bool IsCharDevice(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::string ReadFirstLine(const std::string& path) {
  std::ifstream f(path);
  std::string line;
  if (!f || !std::getline(f, line)) return "";
  return Trimmed(line);
}

// Name and number of a tty name such as "ttyUSB3" ("ttyUSB", 3); -1 when it
// does not end in a number.
int SplitTtyName(const std::string& name, std::string& stem) {
  size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  stem = name.substr(0, i);
  // Seven or more digits count as no number, which keeps atoi within int; the stem is set all the
  // same.
  if (i == name.size() || name.size() - i > 6) return -1;
  return std::atoi(name.c_str() + i);
}

// The USB device folder above a tty's device folder (the one with the
// "idVendor" file), "" when it is not on USB.
std::string UsbDeviceDir(const std::string& devLink) {
  // The link is resolved first because the parents wanted are those of the real device folder, not
  // of the class folder holding the link.
  std::string p = RealPath(devLink);
  // Tests the folder itself and up to five parents. From ".../1-1/1-1:1.0/ttyUSB0" the third test
  // reaches "1-1", where idVendor lies.
  for (int up = 0; up < 6 && !p.empty() && p != "/"; ++up) {
    struct stat st{};
    if (stat((p + "/idVendor").c_str(), &st) == 0) return p;
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    p = p.substr(0, slash);
  }
  return "";
}

struct Found {
  std::string tty;      // "ttyUSB0"
  std::string device;   // "/dev/ttyUSB0"
  std::string real;     // its real path
  std::string desc;     // without the "(COMn)"
  bool usb = false;
  // 0 when the name gives no number. Otherwise a preference: a configuration line or an earlier
  // device may already hold it.
  int com = 0;          // number of its place in the numbering
};

// Whether a ttyS port is really there: placeholders hang on the platform
// device "serial8250" and have no UART behind them.
bool SerialPortPresent(const std::string& sysDir, const std::string& device, bool probe) {
  const std::string dev = RealPath(sysDir + "/device");
  if (dev.empty()) return false;
  const bool placeholder = dev.ends_with("/serial8250");
  if (!placeholder) return true;
  // Without probing, a port on the placeholder driver is taken as absent.
  if (!probe) return false;
  // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port from
  // becoming the process's controlling terminal.
  const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct ss{};
  const bool ok = ioctl(fd, TIOCGSERIAL, &ss) == 0 && ss.type != PORT_UNKNOWN;
  ::close(fd);
  return ok;
}

std::vector<Found> ScanDevices(const std::string& sysClassTty, const std::string& devDir,
                               bool probe) {
  std::vector<Found> out;
  DIR* d = opendir(sysClassTty.c_str());
  if (!d) return out;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    names.push_back(n);
  }
  closedir(d);
  // readdir gives no fixed order. Sorting makes the numbers given from 61 on repeatable, and
  // decides who wins when two devices prefer the same number.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string sys = sysClassTty + "/" + n;
    struct stat st{};
    if (stat((sys + "/device").c_str(), &st) != 0) continue;  // virtual terminal
    std::string stem;
    const int k = SplitTtyName(n, stem);
    Found f;
    f.tty = n;
    f.device = devDir + "/" + n;
    f.real = RealPath(f.device);
    // A node that cannot be resolved keeps its plain path, so `real` is never empty and still
    // tells devices apart.
    if (f.real.empty()) f.real = f.device;
    const std::string usbDir = UsbDeviceDir(sys + "/device");
    f.usb = !usbDir.empty();
    std::string product;
    if (f.usb) product = ReadFirstLine(usbDir + "/product");
    if (stem == "ttyS" && k >= 0) {
      if (!SerialPortPresent(sys, f.device, probe)) continue;
      f.com = k + 1;
    } else if (stem == "ttyUSB" && k >= 0) {
      // The ranges can meet: ttyUSB20 gives 41, as does ttyACM0. ttyACM0 sorts first and keeps
      // COM41, and ttyUSB20 is renumbered from 61 on.
      f.com = 21 + k;
    } else if (stem == "ttyACM" && k >= 0) {
      f.com = 41 + k;
    } else {
      f.com = 0;  // numbered from 61 below
    }
    if (f.usb) {
      if (product.empty()) product = "USB Serial Port";
      // A product "FT232R" becomes "FT232R - USB Serial Port", while "FT232R USB UART" already
      // says USB and stays as it is.
      f.desc = Upper(product).find("USB") == std::string::npos ? product + " - USB Serial Port"
                                                              : product;
    } else if (stem == "ttyS") {
      f.desc = "Communications Port";
    } else {
      f.desc = "Serial Port " + n;
    }
    out.push_back(f);
  }
  return out;
}

std::string ComName(int n) { return "COM" + std::to_string(n); }

// Merges configuration and scan. An empty or unreadable cfgPath simply leaves the scanned devices.
std::vector<TComPortEntry> Build(const std::string& cfgPath, const std::string& sysClassTty,
                                 const std::string& devDir, bool probe) {
  std::vector<Found> devices = ScanDevices(sysClassTty, devDir, probe);
  std::vector<TComPortEntry> list;
  std::set<int> takenNum;
  std::set<std::string> takenDev;
  if (!cfgPath.empty()) {
    std::ifstream f(cfgPath, std::ios::binary);
    std::string line;
    while (f && std::getline(f, line)) {
      // The comment is cut before anything else is parsed, so a ";" cannot be part of a device
      // path or description.
      if (const size_t semi = line.find(';'); semi != std::string::npos) line.erase(semi);
      line = Trimmed(line);
      if (line.empty() || line[0] == '[') continue;
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = Upper(Trimmed(line.substr(0, eq)));
      std::string value = Trimmed(line.substr(eq + 1));
      // At least four characters means something follows "COM", so `digits` is not empty below.
      if (key.size() < 4 || key.compare(0, 3, "COM") != 0) continue;
      const std::string digits = key.substr(3);
      // Three digits at most, checked before the conversion. "COM007" passes and is listed as
      // "COM7".
      if (digits.size() > 3 ||
          !std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        continue;
      const int n = std::atoi(digits.c_str());
      // The first usable line for a number wins. Numbers are recorded only once a line is
      // accepted, so one with a missing device leaves its number free for a later line.
      if (n < 1 || n > 255 || takenNum.count(n)) continue;
      std::string desc;
      if (const size_t comma = value.find(','); comma != std::string::npos) {
        desc = Trimmed(value.substr(comma + 1));
        value = Trimmed(value.substr(0, comma));
      }
      if (value.empty() || !IsCharDevice(value)) continue;
      const std::string real = RealPath(value);
      // Compared by resolved path: a by-id link to /dev/ttyUSB0 and /dev/ttyUSB0 itself are one
      // device. The entry still keeps the path as written in the file.
      if (takenDev.count(real)) continue;
      TComPortEntry e;
      e.Name = ComName(n);
      e.Device = value;
      const auto dev = std::find_if(devices.begin(), devices.end(),
                                    [&](const Found& d) { return d.real == real; });
      if (desc.empty()) {
        if (dev != devices.end()) desc = dev->desc;
        else desc = "Serial Port " + value;
      }
      // Either the text or the scan can mark a port as USB: "/dev/pts/4, Test adapter USB" counts
      // by its description alone.
      e.Usb = Upper(desc).find("USB") != std::string::npos ||
              (dev != devices.end() && dev->usb);
      if (e.Usb && Upper(desc).find("USB") == std::string::npos) desc += " - USB Serial Port";
      e.Desc = desc + " (" + e.Name + ")";
      takenNum.insert(n);
      takenDev.insert(real);
      list.push_back(e);
    }
  }
  // Devices of their own number first, in number order; then the others
  // (and those whose number a line of the file took) from COM61 on.
  std::stable_sort(devices.begin(), devices.end(), [](const Found& a, const Found& b) {
    // Devices without a preferred number sort last. The sort must be stable to keep the name order
    // among equal numbers.
    return (a.com == 0 ? INT_MAX : a.com) < (b.com == 0 ? INT_MAX : b.com);
  });
  // Points into `devices`, which must not be sorted or resized from here on.
  std::vector<const Found*> later;
  auto add = [&](const Found& d, int n) {
    TComPortEntry e;
    e.Name = ComName(n);
    e.Device = d.device;
    e.Usb = d.usb;
    e.Desc = d.desc + " (" + e.Name + ")";
    takenNum.insert(n);
    takenDev.insert(d.real);
    list.push_back(e);
  };
  for (const Found& d : devices) {
    if (takenDev.count(d.real)) continue;
    // Put off rather than numbered at once, so that a displaced device cannot take a number such
    // as 61 from ttyACM20, which prefers it.
    if (d.com == 0 || d.com > 255 || takenNum.count(d.com)) {
      later.push_back(&d);
      continue;
    }
    add(d, d.com);
  }
  int next = 61;
  for (const Found* d : later) {
    while (next <= 255 && takenNum.count(next)) ++next;
    // Numbers end at 255; devices still waiting are left out of the list.
    if (next > 255) break;
    add(*d, next);
  }
  return list;
}

}  // namespace

std::string ComPortsCfgPath() {
  const std::string dir = ProgramSettingsDir();
  // "" tells Build that there is no configuration file.
  if (dir.empty()) return "";
  return FindFileNoCase(dir, "ComPorts.cfg");
}

std::vector<TComPortEntry> ListComPortsFrom(const std::string& cfgPath,
                                            const std::string& sysClassTty,
                                            const std::string& devDir, bool probeDevices) {
  return Build(cfgPath, sysClassTty, devDir, probeDevices);
}

std::vector<TComPortEntry> ListComPorts() {
  return Build(ComPortsCfgPath(), "/sys/class/tty", "/dev", true);
}

// Checks /dev/lp0 to /dev/lp7. The number follows the node, so with lp1 alone present the list
// holds just LPT2.
std::vector<TComPortEntry> ListLptPorts() {
  std::vector<TComPortEntry> out;
  for (int k = 0; k < 8; ++k) {
    const std::string dev = "/dev/lp" + std::to_string(k);
    if (!IsCharDevice(dev)) continue;
    TComPortEntry e;
    e.Name = "LPT" + std::to_string(k + 1);
    e.Device = dev;
    e.Desc = "Printer Port (" + e.Name + ")";
    out.push_back(e);
  }
  return out;
}

std::string ComPortDevice(const std::string& comName) {
  // " com7 " finds COM7, but "COM07" finds nothing, because list names carry no leading zeros.
  const std::string want = Upper(Trimmed(comName));
  for (const TComPortEntry& e : ListComPorts())
    if (e.Name == want) return e.Device;
  return "";
}
