// The frame receiver on a real serial line (a pseudo-terminal): any bytes
// from the unit end a receive without harm, a frame it accepts has no more
// data than allowed, and every frame the sender builds is received as it
// was sent.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "platform/BuildKind.h"
#include "shared/Framing.h"
#include "shared/Serial232.h"

namespace {

struct PtyLine {
  int master = -1;
  T232 port;
  bool ok = false;
};

PtyLine& Pty() {
  static PtyLine* p = [] {
    auto* l = new PtyLine;
    l->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (l->master < 0 || ::grantpt(l->master) != 0 || ::unlockpt(l->master) != 0) return l;
    termios t{};
    if (::tcgetattr(l->master, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(l->master, TCSANOW, &t);
    }
    const char* slave = ::ptsname(l->master);
    if (!slave || !l->port.Line.Open(slave) || !l->port.Line.ApplySettings(115200, 0)) return l;
    // Reads return at once with what has come: the bytes are in place before
    // each receive starts.
    TSerialTimeouts to;
    to.RdInterval = 0xFFFFFFFFu;
    to.RdMul = 0;
    to.RdCon = 0;
    l->port.Line.SetTimeouts(to);
    l->ok = true;
    return l;
  }();
  return *p;
}

int Pending(int fd) {
  int n = 0;
  return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// Bytes from the unit's side, waited for until the line holds them all.
void FromUnit(PtyLine& l, const uint8_t* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(l.master, data + done, n - done);
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
  for (int i = 0; i < 2000 && Pending(l.port.Line.Fd()) < static_cast<int>(n); ++i) ::usleep(50);
}

// What the program sent, as the unit's side receives it.
std::vector<uint8_t> ToUnit(PtyLine& l) {
  ::tcdrain(l.port.Line.Fd());
  std::vector<uint8_t> out;
  for (;;) {
    pollfd pf{l.master, POLLIN, 0};
    if (::poll(&pf, 1, 2) <= 0) break;
    uint8_t buf[4096];
    const ssize_t r = ::read(l.master, buf, sizeof buf);
    if (r <= 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

}  // namespace

RV_FUZZ_TARGET(frame_receiver) {
  SetBuildKind(BuildKind::Device);
  PtyLine& l = Pty();
  FUZZ_CHECK(l.ok);
  static std::vector<uint8_t> buf(kRxBufSize);

  // Any bytes from the unit.
  const size_t rawLen = size > 2048 ? 2048 : size;
  l.port.Line.Purge();
  FromUnit(l, data, rawLen);
  const int32_t maxLen = size ? data[0] % 64 : 0;  // 0: up to the buffer
  int32_t len = -1;
  uint8_t end = 0;
  if (ReceiveFrame(l.port, maxLen, buf.data(), len, 200, end)) {
    FUZZ_CHECK(len >= 0 && len <= (maxLen ? maxLen : kRxBufSize));
    FUZZ_CHECK(end != kCodeStart && end != l.port.CmdPrefix);
  }

  // The sender's frame of the input's bytes comes back as it was sent.
  const int32_t n = static_cast<int32_t>(size > 1000 ? 1000 : size);
  uint8_t code = size ? data[size - 1] : 4;
  if (code == kCodeStart || code == l.port.CmdPrefix) code = 4;
  l.port.Line.Purge();
  T232SendFramedBytes(l.port, data, n, code);
  FUZZ_CHECK(l.port.ErrCode == 0);
  const std::vector<uint8_t> wire = ToUnit(l);
  FromUnit(l, wire.data(), wire.size());
  len = -1;
  end = 0;
  FUZZ_CHECK(ReceiveFrame(l.port, 0, buf.data(), len, 200, end));
  FUZZ_CHECK(len == n && end == code);
  FUZZ_CHECK(n == 0 || std::memcmp(buf.data(), data, static_cast<size_t>(n)) == 0);
  return 0;
}
