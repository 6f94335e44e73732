/*
 * A blocking client of a Unix stream socket whose messages carry a four-byte length in front. Fill
 * appends what arrives to one buffer, Receive cuts whole messages off its front, and WaitClosed
 * discards it while waiting for the end of the stream. Connect has to come first; without a
 * descriptor the other calls fail.
 */
#include "common/DdePeer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "platform/DdeLink.h"

DdePeer::~DdePeer() { Close(); }

bool DdePeer::Connect(const std::string& path) {
  // Also clears the buffer and the end mark, so nothing of an earlier connection leaks into the
  // new one.
  Close();
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    Close();
    return false;
  }
  return true;
}

void DdePeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_.clear();
  eof_ = false;
}

bool DdePeer::SendRaw(std::string_view bytes) {
  size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that ends the test process.
    const ssize_t w = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return fd_ >= 0;
}

bool DdePeer::Send(std::string_view message) { return SendRaw(DdeFrame(message)); }

bool DdePeer::Fill(int timeoutMs) {
  if (fd_ < 0 || eof_) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char b[65536];
  const ssize_t r = ::recv(fd_, b, sizeof b, 0);
  if (r <= 0) {
    eof_ = true;
    return false;
  }
  buf_.append(b, static_cast<size_t>(r));
  return true;
}

std::optional<std::string> DdePeer::Receive(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (buf_.size() >= 4) {
      const auto* p = reinterpret_cast<const unsigned char*>(buf_.data());
      // The length has its lowest byte first: 05 01 00 00 is 5 + 256 = 261, so the message is
      // complete at 265 buffered bytes.
      const size_t len = size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
      if (buf_.size() >= 4 + len) {
        std::string msg = buf_.substr(4, len);
        buf_.erase(0, 4 + len);
        return msg;
      }
    }
    // Checked after the buffer, so a message that is already there is returned even with a
    // time-out of 0.
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0 || !Fill(static_cast<int>(left))) return std::nullopt;
  }
}

bool DdePeer::WaitClosed(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!eof_) {
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) return false;
    // Fill returns false both on time-out and at the end; eof_ tells the two apart.
    if (!Fill(static_cast<int>(left)) && !eof_) return false;
    buf_.clear();
  }
  return true;
}

std::optional<std::string> DdePeer::Ask(std::string_view message, int timeoutMs) {
  if (!Send(message)) return std::nullopt;
  return Receive(timeoutMs);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}
