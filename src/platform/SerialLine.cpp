/*
 * Drives one raw tty through a non-blocking descriptor: read and write return at once, and poll
 * supplies the waiting. Input travels from the device into rbuf_ by way of FillBuffer, and Read
 * and ReadByteSlow hand it on from rpos_ up to rlen_. Open must come first and ApplySettings after
 * it, because Open leaves the baud rate and parity as it finds them. Deadlines are absolute
 * milliseconds of the monotonic clock, with -1 standing for no limit.
 */
#include "platform/SerialLine.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The monotonic clock does not jump when the wall clock is set, so a deadline computed from it
// stays valid. 2 s and 345678901 ns give 2345.
int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// B0 doubles as "not in the table", and MakeLineSettings refuses it. Passed on to termios it would
// mean hanging up the line.
speed_t BaudConstant(uint32_t baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
  }
}

std::string ErrnoText(int err) {
  char buf[128];
  // GNU strerror_r returns the text (not necessarily in buf).
  const char* s = strerror_r(err, buf, sizeof buf);
  return s ? s : "error";
}

// Milliseconds left until deadline (negative deadline: no limit -> -1).
int PollMs(int64_t deadline) {
  if (deadline < 0) return -1;
  const int64_t left = deadline - NowMs();
  // A passed deadline must become 0, which callers take as the time-out; a negative value would
  // make poll wait forever.
  if (left <= 0) return 0;
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

constexpr uint32_t kNoWait = 0xFFFFFFFFu;

}  // namespace

// Keeps the low 32 bits. Unsigned subtraction still gives the right elapsed time across the wrap:
// 5 - 0xFFFFFFFB is 10.
uint32_t MonotonicMs() { return static_cast<uint32_t>(NowMs()); }

SerialLine::~SerialLine() { Close(); }

bool SerialLine::Open(const std::string& devicePath) {
  // The old line is given up before the new one is tried, so a failed Open leaves the object
  // closed.
  Close();
  error_.clear();
  // O_NONBLOCK also keeps the open itself from waiting for a carrier signal, and O_NOCTTY stops
  // the device from becoming the controlling terminal.
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, since building the message may change errno.
    const int err = errno;
    if (err == EACCES || err == EPERM) {
      error_ = "No permission to open " + devicePath +
               ": the user must be a member of the group \"dialout\" (log in again after "
               "joining it)";
    } else if (err == EBUSY) {
      // The kernel reports EBUSY for a terminal that is in exclusive mode, as set by TIOCEXCL
      // below.
      error_ = devicePath + " is in use by another program";
    } else {
      error_ = "Cannot open " + devicePath + ": " + ErrnoText(err);
    }
    return false;
  }
  if (!isatty(fd)) {
    error_ = devicePath + " is not a serial port";
    ::close(fd);
    return false;
  }
  // Exclusive: an advisory lock that cooperating programs honour, and the
  // terminal's own exclusive mode against every other open.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = devicePath + " is in use by another program";
    ::close(fd);
    return false;
  }
  ioctl(fd, TIOCEXCL);
  // The members are set only after the checks have passed, so fd_ >= 0 implies a terminal on which
  // this object holds the lock.
  fd_ = fd;
  path_ = devicePath;
  rpos_ = rlen_ = 0;
  haveSettings_ = false;
  return true;
}

void SerialLine::Close() {
  if (fd_ >= 0) {
    // Exclusive mode belongs to the terminal, not to this descriptor, so it has to be cleared
    // while the descriptor is still open.
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  // timeouts_ and error_ are left alone: time-outs set before Open stay in force, and the last
  // error can still be read.
  fd_ = -1;
  path_.clear();
  rpos_ = rlen_ = 0;
  haveSettings_ = false;
}

bool SerialLine::ReadSettings() {
  termios t{};
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) {
    error_ = "Cannot read the line settings of " + path_;
    return false;
  }
  haveSettings_ = true;
  return true;
}

bool SerialLine::MakeLineSettings(termios& t, uint32_t baud, uint8_t parity) {
  const speed_t speed = BaudConstant(baud);
  // Leaves before t is touched, so a refused baud rate changes nothing.
  if (speed == B0) return false;
  // Raw 8-bit: no translation, no echo, no signals, no flow control.
  t.c_iflag = 0;
  t.c_oflag = 0;
  t.c_lflag = 0;
  // Plain assignment also drops any two-stop-bit or hardware flow control flag that was set
  // before. HUPCL lowers the modem lines on the last close.
  t.c_cflag = CS8 | CREAD | CLOCAL | HUPCL;
  switch (parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant: PARODD selects mark (1), its absence space (0).
    case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // With neither IGNPAR nor PARMRK set, a byte that fails the check is delivered as a zero byte,
  // not dropped.
  if (parity != 0) t.c_iflag |= INPCK;  // parity checking on
  // With VMIN and VTIME both 0, a read may return 0 when nothing is queued. FillBuffer therefore
  // treats 0 as "nothing yet", not as end of file.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return true;
}

bool SerialLine::ApplySettings(uint32_t baud, uint8_t parity) {
  // Starts from the device's current settings, so the fields the template does not set, such as
  // the other control characters, keep their values.
  termios t{};
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) {
    error_ = "Cannot read the line settings of " + path_;
    return false;
  }
  if (!MakeLineSettings(t, baud, parity)) {
    error_ = "Baud rate not available";
    return false;
  }
  if (tcsetattr(fd_, TCSANOW, &t) != 0) {
    error_ = "Cannot apply the line settings of " + path_ + ": " + ErrnoText(errno);
    return false;
  }
  // DTR and RTS on; pseudo-terminals have no modem lines.
  int bits = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd_, TIOCMBIS, &bits);
  return true;
}

// The caller must have used up the buffer, because a new chunk overwrites it from the start. The
// read comes before the first wait, so ms = 0 still picks up what is already queued.
int SerialLine::FillBuffer(int64_t ms) {
  const int64_t deadline = ms < 0 ? -1 : NowMs() + ms;
  for (;;) {
    const ssize_t r = ::read(fd_, rbuf_, kBufSize);
    if (r > 0) {
      rpos_ = 0;
      rlen_ = static_cast<size_t>(r);
      return static_cast<int>(r);
    }
    if (r < 0 && errno != EAGAIN && errno != EINTR) {
      if (errno != EIO) return -1;
      // EIO: the other end of a pseudo-terminal is gone, or the adapter was
      // unplugged. Wait out the time-out as a silent line would.
      const int w = PollMs(deadline);
      if (w == 0) return 0;
      timespec ts{0, 10 * 1000000L};
      // Never sleeps past the deadline: with 4 ms left the pause is 4 ms, not 10.
      if (w > 0 && w < 10) ts.tv_nsec = w * 1000000L;
      nanosleep(&ts, nullptr);
      continue;
    }
    const int wait = PollMs(deadline);
    if (wait == 0) return 0;
    pollfd p{fd_, POLLIN, 0};
    const int pr = poll(&p, 1, wait);
    if (pr < 0 && errno != EINTR) return -1;
    if (pr == 0) {
      // PollMs caps long waits to fit an int, so a poll time-out counts only once the deadline
      // itself has passed.
      if (PollMs(deadline) == 0) return 0;
      continue;
    }
    if (pr > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) {
      // Hang-up without data: behave as a silent line until the deadline.
      const int w = PollMs(deadline);
      if (w == 0) return 0;
      // poll reports a hang-up at once every time, so without this pause the loop would spin until
      // the deadline.
      timespec ts{0, 10 * 1000000L};
      if (w > 0 && w < 10) ts.tv_nsec = w * 1000000L;
      nanosleep(&ts, nullptr);
    }
  }
}

bool SerialLine::ReadByteSlow(uint8_t& b) {
  if (fd_ < 0) return false;
  const TSerialTimeouts& t = timeouts_;
  int64_t ms;
  if (t.RdInterval == kNoWait && t.RdMul == 0 && t.RdCon == 0) {
    ms = 0;
  } else if (t.RdMul == 0 && t.RdCon == 0) {
    ms = -1;  // no total time-out: wait for the byte
  } else {
    // Widened to 64 bits before the sum so that it cannot wrap. The default time-outs give 2 +
    // 1000 = 1002 ms.
    ms = static_cast<int64_t>(t.RdMul) + t.RdCon;
  }
  if (FillBuffer(ms) <= 0) return false;
  b = rbuf_[rpos_++];
  return true;
}

// Serves the buffer first, then refills it until n bytes are there or a limit is reached. With the
// default time-outs and n = 10 the whole call may take 2 * 10 + 1000 = 1020 ms, but once a byte
// has arrived each further wait is cut to 2 ms. Bytes already taken are returned even if the
// device then fails.
int SerialLine::Read(uint8_t* dst, int n) {
  if (fd_ < 0) return -1;
  if (n <= 0) return 0;
  const TSerialTimeouts& t = timeouts_;
  int got = 0;
  auto take = [&] {
    while (got < n && rpos_ < rlen_) dst[got++] = rbuf_[rpos_++];
  };
  take();
  if (got == n) return got;
  if (t.RdInterval == kNoWait && t.RdMul == 0 && t.RdCon == 0) {
    if (got == 0 && FillBuffer(0) > 0) take();
    return got;
  }
  const bool total = t.RdMul != 0 || t.RdCon != 0;
  const int64_t start = NowMs();
  const int64_t deadline =
      total ? start + static_cast<int64_t>(t.RdMul) * n + t.RdCon : -1;
  while (got < n) {
    int64_t ms = deadline < 0 ? -1 : deadline - NowMs();
    if (deadline >= 0 && ms <= 0) break;
    // The gap limit starts with the first byte; until then only the total limit applies. The
    // shorter of the two is used.
    if (got > 0 && t.RdInterval != 0 && t.RdInterval != kNoWait) {
      if (ms < 0 || ms > t.RdInterval) ms = t.RdInterval;
    }
    const int r = FillBuffer(ms);
    if (r < 0) return got > 0 ? got : -1;
    if (r == 0) {
      if (got > 0 && t.RdInterval != 0) break;  // gap between bytes too long
      if (deadline >= 0 && NowMs() >= deadline) break;
      continue;
    }
    take();
  }
  return got;
}

int SerialLine::Write(const uint8_t* src, int n) {
  if (fd_ < 0) return -1;
  if (n <= 0) return 0;
  const TSerialTimeouts& t = timeouts_;
  const bool limited = t.WrMul != 0 || t.WrCon != 0;
  // 100 bytes with the default time-outs get 1 * 100 + 1000 = 1100 ms.
  const int64_t deadline =
      limited ? NowMs() + static_cast<int64_t>(t.WrMul) * n + t.WrCon : -1;
  int done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd_, src + done, static_cast<size_t>(n - done));
    if (w > 0) {
      done += static_cast<int>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) break;
    // Reached when the output queue is full or a signal interrupted the call; poll waits for room,
    // then the rest is tried again from src + done.
    const int wait = PollMs(deadline);
    if (wait == 0) break;
    pollfd p{fd_, POLLOUT, 0};
    const int pr = poll(&p, 1, wait);
    if (pr < 0 && errno != EINTR) break;
    if (pr > 0 && (p.revents & (POLLERR | POLLNVAL))) break;
  }
  return done;
}

bool SerialLine::Purge() {
  rpos_ = rlen_ = 0;
  if (fd_ < 0) return false;
  // Only what came in is discarded. A write here returns once the bytes are
  // queued, not sent: flushing the output queue would silently drop a
  // command that was written just before (one that awaits no reply, say).
  return tcflush(fd_, TCIFLUSH) == 0;
}

bool SerialLine::ClearError(uint8_t status[12]) {
  // Comes before the open check, so a closed line also yields a defined block.
  std::memset(status, 0, 12);
  if (fd_ < 0) return false;
  int in = 0, out = 0;
  if (ioctl(fd_, FIONREAD, &in) != 0) in = 0;
  if (ioctl(fd_, TIOCOUTQ, &out) != 0) out = 0;
  // Unread bytes sit in two places, the kernel's queue and rbuf_, and both must be counted.
  const uint32_t inQ = static_cast<uint32_t>(in) + static_cast<uint32_t>(Buffered());
  const uint32_t outQ = static_cast<uint32_t>(out);
  // Lowest byte first: 300 waiting bytes (0x12C) are stored as 2C 01 00 00 in status[4] to
  // status[7].
  for (int i = 0; i < 4; ++i) {
    status[4 + i] = static_cast<uint8_t>(inQ >> (8 * i));
    status[8 + i] = static_cast<uint8_t>(outQ >> (8 * i));
  }
  return true;
}
