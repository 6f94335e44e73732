#include "unitsim/UnitSim.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>

#include "shared/Framing.h"  // the connection test text
#include "unitsim/UnitModel.h"

namespace {

constexpr uint8_t kPrefix = 128;
constexpr uint8_t kStart = 28;
constexpr uint8_t kAck = 4;
constexpr uint8_t kMeas = 16;
constexpr uint8_t kEcho = 36;
constexpr uint8_t kPath = 21;
constexpr uint8_t kOpenWrite = 22;
constexpr uint8_t kBlockEnd = 23;
constexpr uint8_t kFileEnd = 24;
constexpr uint8_t kOpenRead = 25;
constexpr uint8_t kSendFile = 27;

constexpr size_t kMaxLoose = 1 << 16;          // data kept before a bare command
constexpr size_t kMaxRecorded = 16u << 20;     // raw bytes kept for the tests

void Escape(std::vector<uint8_t>& out, uint8_t b) {
  out.push_back(b);
  if (b == kPrefix) out.push_back(kPrefix);
}

void AppendFrame(std::vector<uint8_t>& out, uint8_t code, const uint8_t* d, size_t n) {
  out.push_back(kPrefix);
  out.push_back(kStart);
  for (size_t i = 0; i < n; ++i) Escape(out, d[i]);
  out.push_back(kPrefix);
  out.push_back(code);
}

std::string Show(const std::vector<uint8_t>& d) {
  bool text = !d.empty();
  for (uint8_t b : d)
    if (b < 32 && b != '\r' && b != '\n' && b != '\t') text = false;
    else if (b > 126) text = false;
  std::string s;
  if (text) {
    s = "\"";
    for (uint8_t b : d) {
      if (b == '\r') s += "\\r";
      else if (b == '\n') s += "\\n";
      else if (b == '\t') s += "\\t";
      else s += static_cast<char>(b);
    }
    return s + "\"";
  }
  char buf[4];
  const size_t shown = std::min<size_t>(d.size(), 48);
  for (size_t i = 0; i < shown; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", d[i]);
    if (i) s += ' ';
    s += buf;
  }
  if (shown < d.size()) s += " ...";
  return s;
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool BlockValid(const std::vector<uint8_t>& b) {
  if (b.size() < 6) return false;
  const size_t n = b.size() - 6;
  if ((b[n] | (b[n + 1] << 8)) != static_cast<int>(n)) return false;
  uint32_t sum = 0;
  for (size_t i = 0; i < n + 2; ++i) sum += b[i];
  return Get32(b.data() + n + 2) == sum;
}

// Packed date of the unit's file system (date high word, time low word,
// local time, 2-second steps).
uint32_t PackDate(time_t t) {
  tm lt{};
  localtime_r(&t, &lt);
  const int year = lt.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;
  const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
  const uint32_t tim = static_cast<uint32_t>(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
  return date << 16 | tim;
}

bool UnpackDate(uint32_t packed, time_t& out) {
  const uint32_t date = packed >> 16, tim = packed & 0xFFFF;
  tm lt{};
  lt.tm_year = static_cast<int>((date >> 9) + 1980 - 1900);
  lt.tm_mon = static_cast<int>(((date >> 5) & 15)) - 1;
  lt.tm_mday = static_cast<int>(date & 31);
  lt.tm_hour = static_cast<int>(tim >> 11);
  lt.tm_min = static_cast<int>((tim >> 5) & 63);
  lt.tm_sec = static_cast<int>((tim & 31) * 2);
  lt.tm_isdst = -1;
  if (lt.tm_mon < 0 || lt.tm_mon > 11 || lt.tm_mday < 1) return false;
  out = mktime(&lt);
  return out != static_cast<time_t>(-1);
}

int BaudOf(speed_t s) {
  switch (s) {
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    default: return 0;
  }
}

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

bool Within(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

struct UnitSim::Impl {
  // line decoding
  bool prefix = false;
  bool inFrame = false;
  std::vector<uint8_t> frame;
  std::vector<uint8_t> loose;
  // what came
  std::vector<uint8_t> raw;
  std::vector<UnitFrame> frames;
  // what goes
  std::vector<uint8_t> out;
  bool streaming = false;
  std::vector<uint8_t> streamChunk;
  size_t streamFrames = 0;
  // set-up
  std::string root;
  int onlyBaud = 0;
  LogFn log;
  std::vector<UnitFaultSpec> faults;
  std::bitset<256> received;  // the codes received since the faults were cleared
  bool dropped = false;
  // upload (PC -> unit)
  std::FILE* up = nullptr;
  std::string upPath;
  int64_t upTotal = 0;
  int upRetry = 0;
  // download (unit -> PC)
  std::vector<uint8_t> dlData;
  std::string dlPath;
  bool dlOpen = false;
  bool dlActive = false;
  bool dlAwait = false;
  size_t dlPos = 0;
  size_t dlBlockLen = 0;
  uint32_t dlDate = 0, dlAttr = 0;
};

UnitSim::UnitSim() : impl_(std::make_unique<Impl>()) {
  InstallBuiltins();
  model_ = std::make_unique<UnitModel>(*this);
}

UnitSim::~UnitSim() {
  Stop();
  if (impl_->up) std::fclose(impl_->up);
}

bool UnitSim::Start() {
  if (running_) return true;
  error_.clear();
  const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) {
    error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
    if (m >= 0) ::close(m);
    return false;
  }
  char name[128];
  if (ptsname_r(m, name, sizeof name) != 0) {
    error_ = "no pseudo-terminal name";
    ::close(m);
    return false;
  }
  // The stand-in keeps the slave open itself: the master then never sees a
  // hang-up while the PC closes and reopens the port, and the line's settings
  // can be read from here. Raw from the start, so nothing is echoed before
  // the PC sets the line up.
  const int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    error_ = std::string("cannot open ") + name + ": " + std::strerror(errno);
    ::close(m);
    return false;
  }
  termios t{};
  if (tcgetattr(s, &t) == 0) {
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    tcsetattr(s, TCSANOW, &t);
  }
  int p[2];
  if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) {
    error_ = "no pipe";
    ::close(s);
    ::close(m);
    return false;
  }
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  master_ = m;
  slave_ = s;
  wakeR_ = p[0];
  wakeW_ = p[1];
  slavePath_ = name;
  stop_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  model_->StartStream();
  return true;
}

void UnitSim::Stop() {
  if (!running_) return;
  model_->StopStream();
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  running_ = false;
  for (int* fd : {&master_, &slave_, &wakeR_, &wakeW_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void UnitSim::Wake() {
  if (wakeW_ >= 0) {
    const uint8_t b = 1;
    [[maybe_unused]] ssize_t r = ::write(wakeW_, &b, 1);
  }
}

void UnitSim::SetRoot(const std::string& root) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->root = root;
  while (impl_->root.size() > 1 && impl_->root.back() == '/') impl_->root.pop_back();
  ::mkdir(impl_->root.c_str(), 0777);
  ::mkdir((impl_->root + "/SRV").c_str(), 0777);
}

std::string UnitSim::Root() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->root;
}

void UnitSim::SetOnlyBaud(int bitsPerSecond) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->onlyBaud = bitsPerSecond;
}

int UnitSim::CurrentBaud() const {
  if (slave_ < 0) return 0;
  termios t{};
  if (tcgetattr(slave_, &t) != 0) return 0;
  return BaudOf(cfgetospeed(&t));
}

void UnitSim::SetLog(LogFn log) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->log = std::move(log);
}

void UnitSim::Log(const std::string& line) {
  LogFn fn;
  {
    std::lock_guard<std::mutex> lk(mu_);
    fn = impl_->log;
  }
  if (fn) fn(line);
}

void UnitSim::SetHandler(uint8_t code, Handler handler) {
  std::lock_guard<std::mutex> lk(mu_);
  if (handler) handlers_[code] = std::move(handler);
  else handlers_.erase(code);
}

void UnitSim::AddFault(const UnitFaultSpec& fault) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->faults.push_back(fault);
}

void UnitSim::ClearFaults() {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->faults.clear();
  impl_->received.reset();
  impl_->dropped = false;
}

bool UnitSim::TakeFault(UnitFaultKind kind, int code, UnitFaultSpec* out) {
  std::lock_guard<std::mutex> lk(mu_);
  auto& fs = impl_->faults;
  for (auto it = fs.begin(); it != fs.end(); ++it) {
    if (it->Kind != kind || (it->Code >= 0 && it->Code != code)) continue;
    if (it->After >= 0 && !impl_->received.test(static_cast<size_t>(it->After & 0xFF))) continue;
    if (it->Skip > 0) {
      --it->Skip;
      return false;
    }
    if (out) *out = *it;
    if (--it->Count <= 0) fs.erase(it);
    return true;
  }
  return false;
}

void UnitSim::SendRaw(const std::vector<uint8_t>& bytes) {
  {
    std::lock_guard<std::mutex> lk(mu_);
    impl_->out.insert(impl_->out.end(), bytes.begin(), bytes.end());
  }
  Wake();
}

void UnitSim::SendCommand(uint8_t code) { SendRaw({kPrefix, code}); }

void UnitSim::SendFrame(uint8_t code, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  AppendFrame(out, code, data.data(), data.size());
  Log("TX frame " + std::to_string(code) + " [" + std::to_string(data.size()) + "] " + Show(data));
  SendRaw(out);
}

void UnitSim::SendAck(uint8_t code, uint8_t status) {
  UnitFaultSpec f;
  if (TakeFault(UnitFaultKind::WrongStatus, code, &f)) status = static_cast<uint8_t>(f.Value);
  std::vector<uint8_t> out;
  const uint8_t d[2] = {code, status};
  AppendFrame(out, kAck, d, 2);
  Log("TX ack " + std::to_string(code) + " status " + std::to_string(status));
  SendRaw(out);
}

void UnitSim::DiscardOutput() {
  {
    std::lock_guard<std::mutex> lk(mu_);
    impl_->out.clear();
    impl_->streaming = false;
    discard_ = true;
  }
  Wake();
  // The thread drops what it holds at its next turn.
  for (int i = 0; i < 200 && discard_ && running_; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void UnitSim::StartRecordStream(const std::vector<uint8_t>& record) {
  {
    std::lock_guard<std::mutex> lk(mu_);
    impl_->streamChunk.clear();
    impl_->streamFrames = 64;
    for (size_t i = 0; i < impl_->streamFrames; ++i)
      AppendFrame(impl_->streamChunk, kMeas, record.data(), record.size());
    impl_->streaming = true;
  }
  Wake();
}

void UnitSim::StopRecordStream() {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->streaming = false;
}

std::vector<uint8_t> UnitSim::Received() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->raw;
}

std::vector<UnitFrame> UnitSim::Frames() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->frames;
}

void UnitSim::ClearReceived() {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->raw.clear();
  impl_->frames.clear();
}

bool UnitSim::WaitFrames(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lk(mu_);
  return cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                      [&] { return impl_->frames.size() >= n; });
}

std::vector<uint8_t> UnitSim::MakeBlock(const uint8_t* data, size_t n) {
  std::vector<uint8_t> b(data, data + n);
  b.push_back(static_cast<uint8_t>(n & 0xFF));
  b.push_back(static_cast<uint8_t>(n >> 8));
  uint32_t sum = 0;
  for (uint8_t x : b) sum += x;
  uint8_t s[4];
  Put32(s, sum);
  b.insert(b.end(), s, s + 4);
  return b;
}

bool UnitSim::WriteComPortsCfg(const std::string& cfgPath, const std::string& comName,
                               const std::string& device, const std::string& desc) {
  std::vector<std::string> lines;
  {
    std::ifstream in(cfgPath, std::ios::binary);
    std::string l;
    const std::string key = Lower(comName) + "=";
    while (in && std::getline(in, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      std::string t = l;
      t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
      if (Lower(t).compare(0, key.size(), key) == 0) continue;
      lines.push_back(l);
    }
  }
  lines.push_back(comName + "=" + device + (desc.empty() ? "" : ", " + desc));
  const size_t slash = cfgPath.rfind('/');
  if (slash != std::string::npos) {
    // Make the folders on the way.
    std::string dir = cfgPath.substr(0, slash);
    for (size_t p = 1; p <= dir.size(); ++p)
      if (p == dir.size() || dir[p] == '/') ::mkdir(dir.substr(0, p).c_str(), 0777);
  }
  std::ofstream out(cfgPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const std::string& l : lines) out << l << "\r\n";
  return static_cast<bool>(out);
}

std::string UnitSim::MapUnitPath(const std::string& root, const std::string& unitPath) {
  if (root.empty()) return "";
  std::string p = unitPath;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p.erase(0, 2);
  std::vector<std::string> parts;
  std::stringstream ss(p);
  std::string part;
  while (std::getline(ss, part, '/')) {
    while (!part.empty() && (part.back() == ' ' || part.back() == '\r' || part.back() == '\n'))
      part.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") return "";
    if (part.find('\0') != std::string::npos) return "";
    parts.push_back(part);
  }
  if (parts.empty()) return "";
  // Each step is matched without regard to case, as the unit's disk does.
  std::string path = root;
  for (const std::string& c : parts) {
    std::string use = c;
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        if (Lower(e->d_name) == Lower(c)) {
          use = e->d_name;
          if (use == c) break;
        }
      }
      closedir(d);
    }
    path += "/" + use;
  }
  // No link may lead out of the root.
  const std::string realRoot = RealPath(root);
  const size_t slash = path.rfind('/');
  const std::string realParent = RealPath(path.substr(0, slash));
  if (realRoot.empty() || realParent.empty() || !Within(realParent, realRoot)) return "";
  const std::string realFull = RealPath(path);
  if (!realFull.empty() && !Within(realFull, realRoot)) return "";
  return path;
}

// ---- the thread -----------------------------------------------------------------

void UnitSim::Run() {
  std::vector<uint8_t> in(4096);
  std::vector<uint8_t> pending;
  size_t pendingPos = 0;
  while (!stop_) {
    bool wantOut;
    {
      std::lock_guard<std::mutex> lk(mu_);
      if (discard_) {
        pending.clear();
        pendingPos = 0;
        discard_ = false;
      }
      if (pendingPos >= pending.size()) {
        pending.clear();
        pendingPos = 0;
        if (!impl_->out.empty()) {
          pending.swap(impl_->out);
        } else if (impl_->streaming) {
          pending = impl_->streamChunk;
          streamed_ += impl_->streamFrames;
        }
      }
      wantOut = pendingPos < pending.size();
    }
    pollfd p[2] = {{master_, static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0},
                   {wakeR_, POLLIN, 0}};
    const int r = poll(p, 2, 200);
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) continue;
    if (p[1].revents & POLLIN) {
      uint8_t junk[64];
      while (::read(wakeR_, junk, sizeof junk) > 0) {
      }
    }
    if (p[0].revents & POLLOUT && wantOut) {
      const ssize_t w = ::write(master_, pending.data() + pendingPos, pending.size() - pendingPos);
      if (w > 0) pendingPos += static_cast<size_t>(w);
    }
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(master_, in.data(), in.size());
      if (n <= 0) continue;
      int only;
      {
        std::lock_guard<std::mutex> lk(mu_);
        if (impl_->raw.size() + static_cast<size_t>(n) <= kMaxRecorded)
          impl_->raw.insert(impl_->raw.end(), in.begin(), in.begin() + n);
        only = impl_->onlyBaud;
      }
      if (only != 0) {
        const int baud = CurrentBaud();
        if (baud != only) {
          Log("RX " + std::to_string(n) + " garbled bytes (line at " + std::to_string(baud) +
              " bit/s)");
          impl_->prefix = impl_->inFrame = false;
          impl_->frame.clear();
          impl_->loose.clear();
          continue;
        }
      }
      for (ssize_t i = 0; i < n; ++i) OnByte(in[static_cast<size_t>(i)]);
    }
  }
}

void UnitSim::OnByte(uint8_t b) {
  Impl& s = *impl_;
  if (s.prefix) {
    s.prefix = false;
    if (b != kPrefix) {
      // A command code.
      if (b == kStart) {
        s.inFrame = true;
        s.frame.clear();
        return;
      }
      UnitFrame f;
      f.Code = b;
      if (s.inFrame) {
        f.Framed = true;
        f.Data.swap(s.frame);
        s.inFrame = false;
      } else {
        f.Data.swap(s.loose);
      }
      s.frame.clear();
      s.loose.clear();
      Dispatch(std::move(f));
      return;
    }
    // 128 128: the data byte 128.
  } else if (b == kPrefix) {
    s.prefix = true;
    return;
  }
  if (s.inFrame) {
    if (s.frame.size() < kMaxLoose) s.frame.push_back(b);
  } else if (s.dlAwait) {
    // The PC's one-byte answer to a block of a download.
    s.dlAwait = false;
    Log("RX block answer " + std::to_string(b));
    if (b == 0) {
      s.dlPos += s.dlBlockLen;
      PumpDownload();
    } else if (b == 41) {
      PumpDownload();
    } else {
      Log("download given up by the PC");
      s.dlActive = false;
    }
  } else if (s.loose.size() < kMaxLoose) {
    s.loose.push_back(b);
  }
}

void UnitSim::Dispatch(UnitFrame&& f) {
  std::string what = f.Framed ? "RX frame " + std::to_string(f.Code) + " [" +
                                    std::to_string(f.Data.size()) + "] " + Show(f.Data)
                              : "RX cmd " + std::to_string(f.Code) +
                                    (f.Data.empty() ? std::string()
                                                    : " after [" + std::to_string(f.Data.size()) +
                                                          "] " + Show(f.Data));
  Log(what);
  Handler h;
  bool dropped;
  {
    std::lock_guard<std::mutex> lk(mu_);
    impl_->frames.push_back(f);
    impl_->received.set(f.Code);
    auto it = handlers_.find(f.Code);
    if (it != handlers_.end()) h = it->second;
    dropped = impl_->dropped;
  }
  cv_.notify_all();
  if (!dropped && TakeFault(UnitFaultKind::DropLine, f.Code)) {
    std::lock_guard<std::mutex> lk(mu_);
    impl_->dropped = dropped = true;
  }
  if (dropped) {
    Log("  (line dropped: no answer)");
    return;
  }
  if (TakeFault(UnitFaultKind::Restart, f.Code)) {
    Log("  (the unit restarts: no answer)");
    RestartUnasked();
    return;
  }
  if (TakeFault(UnitFaultKind::Silence, f.Code)) {
    Log("  (silent)");
    return;
  }
  UnitFaultSpec noise;
  if (TakeFault(UnitFaultKind::Noise, f.Code, &noise)) {
    std::vector<uint8_t> bytes = noise.Bytes;
    if (bytes.empty()) bytes = {0x11, 0x55, 0xAA, kPrefix, kPrefix, 0x02, kPrefix, 73, 0x07};
    Log("TX noise " + Show(bytes));
    SendRaw(bytes);
  }
  if (!h) {
    Log("  (unknown command: no answer)");
    return;
  }
  h(*this, f);
}

void UnitSim::RestartUnasked() {
  Impl& s = *impl_;
  if (s.up) std::fclose(s.up);
  s.up = nullptr;
  s.upTotal = 0;
  s.upRetry = 0;
  s.dlOpen = s.dlActive = s.dlAwait = false;
  {
    // Called on the stand-in's own thread: it drops what it holds at its
    // next turn, without waiting here.
    std::lock_guard<std::mutex> lk(mu_);
    s.out.clear();
    discard_ = true;
  }
  model_->Restart();
}

void UnitSim::PumpDownload() {
  Impl& s = *impl_;
  if (!s.dlActive) return;
  bool dropped;
  {
    std::lock_guard<std::mutex> lk(mu_);
    dropped = impl_->dropped;
  }
  if (dropped || TakeFault(UnitFaultKind::DropLine, kSendFile)) {
    std::lock_guard<std::mutex> lk(mu_);
    impl_->dropped = true;
    s.dlActive = false;
    s.dlAwait = false;
    return;
  }
  if (s.dlPos < s.dlData.size()) {
    s.dlBlockLen = std::min(kBlockSize, s.dlData.size() - s.dlPos);
    std::vector<uint8_t> block = MakeBlock(s.dlData.data() + s.dlPos, s.dlBlockLen);
    if (TakeFault(UnitFaultKind::BadChecksum, kSendFile)) {
      block.back() ^= 0x5A;
      Log("  (block sent with a bad sum)");
    }
    std::vector<uint8_t> out;
    AppendFrame(out, kBlockEnd, block.data(), block.size());
    Log("TX block " + std::to_string(s.dlBlockLen) + " at " + std::to_string(s.dlPos));
    s.dlAwait = true;
    SendRaw(out);
    return;
  }
  uint8_t rec[12];
  uint32_t size = static_cast<uint32_t>(s.dlData.size());
  UnitFaultSpec f;
  if (TakeFault(UnitFaultKind::WrongLength, kSendFile, &f)) size += static_cast<uint32_t>(f.Value);
  Put32(rec, size);
  Put32(rec + 4, s.dlDate);
  Put32(rec + 8, s.dlAttr);
  std::vector<uint8_t> out;
  AppendFrame(out, kFileEnd, rec, 12);
  Log("TX end of file, size " + std::to_string(size));
  s.dlActive = false;
  s.dlOpen = false;
  SendRaw(out);
}

void UnitSim::InstallBuiltins() {
  // Connection test: the server answers with its own copy of the test text.
  handlers_[kEcho] = [](UnitSim& u, const UnitFrame&) {
    const std::string text = kLinkTestText;
    u.SendFrame(kEcho, std::vector<uint8_t>(text.begin(), text.end()));
  };
  // Sampling start, stop and mode 12.
  for (uint8_t c : {uint8_t{12}, uint8_t{17}, uint8_t{18}})
    handlers_[c] = [c](UnitSim& u, const UnitFrame&) { u.SendAck(c, 0); };

  handlers_[kPath] = [](UnitSim& u, const UnitFrame&) { u.SendAck(kPath, 0); };

  handlers_[kOpenWrite] = [](UnitSim& u, const UnitFrame& f) {
    Impl& s = *u.impl_;
    const std::string unitPath(f.Data.begin(), f.Data.end());
    if (s.up) std::fclose(s.up);
    s.up = nullptr;
    s.upTotal = 0;
    s.upRetry = 0;
    s.upPath = MapUnitPath(u.Root(), unitPath);
    if (!s.upPath.empty()) s.up = std::fopen(s.upPath.c_str(), "wb");
    u.Log("  open for writing " + unitPath + " -> " + (s.up ? s.upPath : "(refused)"));
    u.SendAck(kOpenWrite, s.up ? 0 : 11);
  };

  handlers_[kBlockEnd] = [](UnitSim& u, const UnitFrame& f) {
    Impl& s = *u.impl_;
    if (!s.up) {
      u.SendAck(kBlockEnd, 1);
      return;
    }
    if (u.TakeFault(UnitFaultKind::DiskFull, kBlockEnd)) {
      u.SendAck(kBlockEnd, 10);
      return;
    }
    if (u.TakeFault(UnitFaultKind::Resend, kBlockEnd)) {
      u.SendAck(kBlockEnd, 41);
      return;
    }
    if (!BlockValid(f.Data)) {
      if (s.upRetry < 3) {
        ++s.upRetry;
        u.SendAck(kBlockEnd, 41);
      } else {
        s.upRetry = 0;
        u.SendAck(kBlockEnd, 1);
      }
      return;
    }
    s.upRetry = 0;
    const size_t n = f.Data.size() - 6;
    // Each block is on the unit's disk once it is acknowledged.
    if (std::fwrite(f.Data.data(), 1, n, s.up) != n || std::fflush(s.up) != 0) {
      u.SendAck(kBlockEnd, 10);
      return;
    }
    s.upTotal += static_cast<int64_t>(n);
    u.SendAck(kBlockEnd, 0);
  };

  handlers_[kFileEnd] = [](UnitSim& u, const UnitFrame& f) {
    Impl& s = *u.impl_;
    if (!s.up) {
      u.SendAck(kFileEnd, 1);
      return;
    }
    std::fclose(s.up);
    s.up = nullptr;
    uint8_t status = 0;
    if (f.Data.size() != 12 || Get32(f.Data.data()) != static_cast<uint32_t>(s.upTotal)) status = 8;
    if (u.TakeFault(UnitFaultKind::WrongLength, kFileEnd)) status = 8;
    if (status == 0) {
      time_t t;
      if (UnpackDate(Get32(f.Data.data() + 4), t)) {
        utimbuf ub{t, t};
        utime(s.upPath.c_str(), &ub);
      }
      if (Get32(f.Data.data() + 8) & 1) chmod(s.upPath.c_str(), 0444);
    }
    u.SendAck(kFileEnd, status);
  };

  handlers_[kOpenRead] = [](UnitSim& u, const UnitFrame& f) {
    Impl& s = *u.impl_;
    const std::string unitPath(f.Data.begin(), f.Data.end());
    s.dlOpen = false;
    s.dlActive = false;
    s.dlAwait = false;
    s.dlData.clear();
    s.dlPos = 0;
    s.dlPath = MapUnitPath(u.Root(), unitPath);
    struct stat st{};
    if (!s.dlPath.empty() && stat(s.dlPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      std::ifstream in(s.dlPath, std::ios::binary);
      s.dlData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      s.dlDate = PackDate(st.st_mtime);
      s.dlAttr = 0x20 | ((st.st_mode & S_IWUSR) ? 0 : 1);
      s.dlOpen = true;
    }
    u.Log("  open for reading " + unitPath + " -> " +
          (s.dlOpen ? s.dlPath + " (" + std::to_string(s.dlData.size()) + " bytes)"
                    : "(not found)"));
    u.SendAck(kOpenRead, s.dlOpen ? 0 : 13);
  };

  handlers_[kSendFile] = [](UnitSim& u, const UnitFrame&) {
    Impl& s = *u.impl_;
    if (!s.dlOpen) {
      u.Log("  no file open for reading");
      return;
    }
    s.dlActive = true;
    s.dlPos = 0;
    u.PumpDownload();
  };
}
