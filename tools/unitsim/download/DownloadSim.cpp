#include "unitsim/download/DownloadSim.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr uint8_t kPrefix = 128;
constexpr uint8_t kStart = 28;
constexpr size_t kMaxRecorded = 8u << 20;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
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
    default: return 0;
  }
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

struct DownloadSim::Impl {
  std::string root = "dlsim-root";
  Mode mode = Mode::Download;
  Server server = Server::New;
  int switchMs = 2500;
  int64_t switchedAt = -1000000;
  uint8_t switchCode = 0;
  int onlyBaud = 0;
  int handshakeIgnores = 0;
  int64_t capacity = -1;
  int64_t used = 0;
  std::array<uint8_t, 3> motors{0, 0, 0};
  std::vector<Fault> faults;
  std::vector<uint8_t> out;
  std::vector<uint8_t> raw;
  std::vector<std::string> events;
  int chunk = 256;
  int restarts = 0;
  // reception
  bool prefix = false, inFrame = false;
  std::vector<uint8_t> frame, loose;
  std::string text;  // loose bytes as text (tail only)
  // the file being received
  bool inFile = false;
  std::string filePath;
  std::vector<uint8_t> fileData;
};

DownloadSim::DownloadSim() : impl_(new Impl) {}

DownloadSim::~DownloadSim() {
  Stop();
  delete impl_;
}

bool DownloadSim::Start() {
  if (running_) return true;
  const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
    if (m >= 0) ::close(m);
    return false;
  }
  // Kept open here, so the master sees no hang-up while the PC reopens the
  // port, and raw from the start.
  const int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  int p[2];
  if (s < 0 || pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) {
    error_ = std::string("cannot open ") + name;
    if (s >= 0) ::close(s);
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
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  master_ = m;
  slave_ = s;
  wakeR_ = p[0];
  wakeW_ = p[1];
  slavePath_ = name;
  stop_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void DownloadSim::Stop() {
  if (!running_) return;
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  running_ = false;
  for (int* fd : {&master_, &slave_, &wakeR_, &wakeW_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void DownloadSim::Wake() {
  if (wakeW_ >= 0) {
    const uint8_t b = 1;
    [[maybe_unused]] ssize_t r = ::write(wakeW_, &b, 1);
  }
}

void DownloadSim::SetRoot(const std::string& root) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->root = root;
  while (impl_->root.size() > 1 && impl_->root.back() == '/') impl_->root.pop_back();
  ::mkdir(impl_->root.c_str(), 0777);
  ::mkdir((impl_->root + "/SRV").c_str(), 0777);
}

std::string DownloadSim::Root() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->root;
}

void DownloadSim::SetMode(Mode m) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->mode = m;
}
void DownloadSim::Reboot() {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->mode = Mode::Measuring;
  impl_->switchedAt = -1000000;
  impl_->inFile = false;
  Event("reboot");
}
DownloadSim::Mode DownloadSim::CurrentMode() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->mode;
}
void DownloadSim::SetServer(Server s) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->server = s;
}
void DownloadSim::SetSwitchMs(int ms) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->switchMs = ms;
}
void DownloadSim::SetOnlyBaud(int bps) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->onlyBaud = bps;
}
int DownloadSim::CurrentBaud() const {
  if (slave_ < 0) return 0;
  termios t{};
  if (tcgetattr(slave_, &t) != 0) return 0;
  return BaudOf(cfgetospeed(&t));
}
void DownloadSim::SetHandshakeIgnores(int n) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->handshakeIgnores = n;
}
void DownloadSim::SetDiskCapacity(int64_t bytes) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->capacity = bytes;
  impl_->used = 0;
}
void DownloadSim::SetMotorResults(std::array<uint8_t, 3> r) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->motors = r;
}
void DownloadSim::AddFault(const Fault& f) {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->faults.push_back(f);
}
void DownloadSim::ClearFaults() {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->faults.clear();
}

std::vector<uint8_t> DownloadSim::Received() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->raw;
}
void DownloadSim::ClearReceived() {
  std::lock_guard<std::mutex> lk(mu_);
  impl_->raw.clear();
  impl_->events.clear();
}
std::vector<std::string> DownloadSim::Events() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->events;
}
bool DownloadSim::WaitEvents(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lk(mu_);
  return cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                      [&] { return impl_->events.size() >= n; });
}
int DownloadSim::ChunkSize() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->chunk;
}
int DownloadSim::Restarts() const {
  std::lock_guard<std::mutex> lk(mu_);
  return impl_->restarts;
}

// Called with mu_ held.
void DownloadSim::Event(const std::string& e) {
  impl_->events.push_back(e);
  cv_.notify_all();
}

namespace {
// The fault that answers the next command of this code, or null.
const DownloadSim::Fault* FaultFor(const std::vector<DownloadSim::Fault>& faults, uint8_t code) {
  for (const DownloadSim::Fault& f : faults)
    if (f.Count != 0 && (f.Code < 0 || f.Code == code)) return f.Skip > 0 ? nullptr : &f;
  return nullptr;
}
}  // namespace

// Called with mu_ held.
void DownloadSim::Answer(uint8_t code, std::vector<uint8_t> bytes) {
  for (Fault& f : impl_->faults) {
    if (f.Count == 0 || (f.Code >= 0 && f.Code != code)) continue;
    if (f.Skip > 0) {
      --f.Skip;
      break;
    }
    if (f.Count > 0) --f.Count;
    if (f.Kind == FaultKind::Silent) return;
    bytes = f.Kind == FaultKind::Reply ? std::vector<uint8_t>{f.Value} : f.Bytes;
    break;
  }
  impl_->out.insert(impl_->out.end(), bytes.begin(), bytes.end());
  Wake();
}

void DownloadSim::Run() {
  std::vector<uint8_t> pending;
  size_t pendingPos = 0;
  uint8_t in[4096];
  while (!stop_) {
    {
      std::lock_guard<std::mutex> lk(mu_);
      if (pendingPos >= pending.size()) {
        pending.clear();
        pendingPos = 0;
        pending.swap(impl_->out);
      }
    }
    const bool wantOut = pendingPos < pending.size();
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
    if ((p[0].revents & POLLOUT) && wantOut) {
      const ssize_t w = ::write(master_, pending.data() + pendingPos, pending.size() - pendingPos);
      if (w > 0) pendingPos += static_cast<size_t>(w);
    }
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(master_, in, sizeof in);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lk(mu_);
      if (impl_->raw.size() + static_cast<size_t>(n) <= kMaxRecorded)
        impl_->raw.insert(impl_->raw.end(), in, in + n);
      if (impl_->onlyBaud != 0 && CurrentBaud() != impl_->onlyBaud) {
        impl_->prefix = impl_->inFrame = false;
        impl_->frame.clear();
        impl_->loose.clear();
        impl_->text.clear();
        continue;
      }
      for (ssize_t i = 0; i < n; ++i) OnByte(in[i]);
    }
  }
}

// Called with mu_ held.
void DownloadSim::OnByte(uint8_t b) {
  Impl& s = *impl_;
  if (s.prefix) {
    s.prefix = false;
    if (b != kPrefix) {
      if (b == kStart) {
        s.inFrame = true;
        s.frame.clear();
        return;
      }
      const bool framed = s.inFrame;
      s.inFrame = false;
      std::vector<uint8_t> data;
      data.swap(framed ? s.frame : s.loose);
      if (!framed) s.loose.clear();
      s.text.clear();
      OnCommand(b, framed, data);
      return;
    }
  } else if (b == kPrefix) {
    s.prefix = true;
    return;
  }
  if (s.inFrame) {
    s.frame.push_back(b);
    return;
  }
  s.loose.push_back(b);
  if (!s.inFile) {
    s.text.push_back(static_cast<char>(b));
    if (s.text.size() > 64) s.text.erase(0, s.text.size() - 32);
    OnText();
  }
}

// Called with mu_ held.
void DownloadSim::OnText() {
  Impl& s = *impl_;
  if (EndsWith(s.text, "SET !STOP\r\n")) {
    s.text.clear();
    s.loose.clear();
    Event("SET !STOP");
    if (s.mode != Mode::Download) return;
    if (s.handshakeIgnores > 0) {
      --s.handshakeIgnores;
      return;
    }
    const std::string a = "STOP\r\n";
    s.out.insert(s.out.end(), a.begin(), a.end());
    Wake();
  } else if (EndsWith(s.text, "END\r\n")) {
    s.text.clear();
    s.loose.clear();
    Event("END");
  }
}

namespace {
// "C:\SRV\A.CFG" below root; "" when it would leave it.
std::string MapPath(const std::string& root, const std::string& unit) {
  std::string p = unit;
  if (p.size() >= 2 && p[1] == ':') p = p.substr(2);
  std::string out = root, part;
  auto flush = [&]() -> bool {
    if (part == "..") return false;
    if (!part.empty() && part != ".") out += "/" + part;
    part.clear();
    return true;
  };
  for (char c : p) {
    if (c == '\\' || c == '/') {
      if (!flush()) return "";
    } else {
      part.push_back(c);
    }
  }
  if (!flush() || out == root) return "";
  return out;
}
}  // namespace

// Called with mu_ held.
void DownloadSim::OnCommand(uint8_t code, bool framed, std::vector<uint8_t>& data) {
  Impl& s = *impl_;
  const int64_t now = NowMs();
  const bool justSwitched = now - s.switchedAt < s.switchMs && code == s.switchCode;
  if (s.mode == Mode::Measuring) {
    Event(std::to_string(code));
    const uint8_t stopCode = s.server == Server::New ? 34 : 18;
    if (code == stopCode && !justSwitched) {
      s.mode = Mode::Download;
      s.switchedAt = now;
      s.switchCode = code;
      Event("STOP->Download");
    }
    return;
  }
  switch (code) {
    case 40:
      if (framed && data.size() == 4) {
        s.chunk = static_cast<int>(Le32(data.data()));
        Event("40 " + std::to_string(s.chunk));
        Answer(code, {0});
      } else {
        Event("40 bad");
        Answer(code, {2});
      }
      return;
    case 21:
      Event("21");
      s.inFile = true;
      s.filePath.clear();
      s.fileData.clear();
      Answer(code, {0});
      return;
    case 22: {
      const std::string unit(data.begin(), data.end());
      Event("22 " + unit);
      const std::string path = MapPath(s.root, unit);
      struct stat st {};
      const std::string dir = path.substr(0, path.find_last_of('/'));
      const bool ok = !path.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                      !(::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
      s.filePath = ok ? path : "";
      if (!ok) s.inFile = false;
      Answer(code, {static_cast<uint8_t>(ok ? 0 : 13)});
      return;
    }
    case 23: {
      const size_t n = data.size() >= 6 ? data.size() - 6 : 0;
      bool ok = data.size() >= 6 && s.inFile;
      if (ok) {
        const uint32_t len = uint32_t(data[n]) | uint32_t(data[n + 1]) << 8;
        uint32_t sum = 0;
        for (size_t i = 0; i < n + 2; ++i) sum += data[i];
        ok = len == n && sum == Le32(data.data() + n + 2) && static_cast<int>(n) <= s.chunk;
      }
      Event("23 " + std::to_string(n) + (ok ? "" : " bad"));
      if (!ok) {
        Answer(code, {41});
        return;
      }
      if (FaultFor(s.faults, code)) {  // the fault answers: the block is not taken
        Answer(code, {0});
        return;
      }
      if (s.capacity >= 0 && s.used + static_cast<int64_t>(s.fileData.size() + n) > s.capacity) {
        Event("disk full");
        Answer(code, {1});
        return;
      }
      s.fileData.insert(s.fileData.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      Answer(code, {0});
      return;
    }
    case 24: {
      const bool ok = framed && data.size() == 12 && s.inFile && !s.filePath.empty() &&
                      Le32(data.data()) == s.fileData.size() && !FaultFor(s.faults, code);
      Event("24 " + std::to_string(data.size() >= 4 ? Le32(data.data()) : 0) + (ok ? "" : " bad"));
      if (ok) {
        if (std::FILE* f = std::fopen(s.filePath.c_str(), "wb")) {
          std::fwrite(s.fileData.data(), 1, s.fileData.size(), f);
          std::fclose(f);
          s.used += static_cast<int64_t>(s.fileData.size());
        }
      }
      s.inFile = false;
      Answer(code, {static_cast<uint8_t>(ok ? 0 : 8)});
      return;
    }
    case 34:
      Event("34");
      if (justSwitched) return;
      s.mode = Mode::Measuring;
      s.switchedAt = now;
      s.switchCode = code;
      ++s.restarts;
      Event("34->Measuring");
      return;
    case 36:
      Event("36");
      if (framed) {
        std::vector<uint8_t> a = {kPrefix, kStart};
        for (uint8_t c : data) {
          a.push_back(c);
          if (c == kPrefix) a.push_back(c);
        }
        a.push_back(kPrefix);
        a.push_back(36);
        Answer(code, a);
      }
      return;
    case 66: {
      Event("66");
      std::vector<uint8_t> a = {0, kPrefix, kStart};
      for (uint8_t c : s.motors) {
        a.push_back(c);
        if (c == kPrefix) a.push_back(c);
      }
      a.push_back(kPrefix);
      a.push_back(29);
      Answer(code, a);
      return;
    }
    default:
      Event(std::to_string(code));
      return;
  }
}
