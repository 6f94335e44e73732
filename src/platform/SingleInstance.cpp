/*
 * Lets one copy per user and title run, and lets later copies call it to the front. TryAcquire
 * takes a file lock and, when it succeeds, listens on a local socket; a refused copy uses the
 * paths that same call stored to send a request through AskRunningToFront. In the first copy
 * OnNewConnection checks the peer, runs handler_ and writes the answer. The serving side depends
 * on a running Qt event loop.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "platform/Folders.h"

namespace {

// The request and the two answers; one line each.
constexpr char kRequest[] = "ACTIVATE\n";
// The newline ends the answer: the asking side collects bytes until it sees one.
constexpr char kFound[] = "FOUND\n";
constexpr char kNoWindow[] = "NOWINDOW\n";

// Only a peer of our own user is served (the socket's folder already keeps
// others out; this also holds when the folder was made by someone careless).
bool PeerIsSameUser(QLocalSocket* s) {
  // The kernel records these credentials itself, so the peer cannot claim another user. A failed
  // lookup counts as a stranger.
  const qintptr fd = s->socketDescriptor();
  if (fd < 0) return false;
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

// Waits for a condition while the event loop runs, so that a server in this
// same thread can answer.
template <class Pred>
bool WaitWhileRunning(QLocalSocket& sock, int timeoutMs, Pred done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    const qint64 left = timeoutMs - clock.elapsed();
    // The condition is tested once more here, because the peer closes right after answering and
    // the answer may have arrived together with the disconnect.
    if (left <= 0 || sock.state() == QLocalSocket::UnconnectedState) return done();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&sock, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&sock, &QLocalSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&sock, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&sock, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&sock, &QLocalSocket::bytesWritten, &loop, &QEventLoop::quit);
    // The wait is cut into slices of at most 50 ms, so a change that fires none of the signals
    // above is still noticed soon.
    timer.start(static_cast<int>(left < 50 ? left : 50));
    loop.exec();
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() { Release(); }

// "My App/2" becomes "My_App_2". Titles that differ only in replaced characters share one name and
// so exclude each other.
std::string SingleInstance::NameForTitle(const std::string& title) {
  std::string r;
  for (char c : title) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    r.push_back(keep ? c : '_');
  }
  if (r.empty() || r == "." || r == "..") r = "app";
  return r;
}

bool SingleInstance::TryAcquire(const std::string& title) {
  // flock conflicts between two descriptors of the same file even within one process, so a
  // repeated call would be refused by this object's own lock.
  Release();
  error_.clear();
  const std::string dir = RuntimeDir();
  if (dir.empty()) {
    error_ = "no private runtime folder for the instance lock";
    // With the paths emptied, AskRunningToFront returns at once and does not turn to the socket of
    // an earlier title.
    lockPath_.clear();
    socketPath_.clear();
    return true;
  }
  const std::string stem = dir + NameForTitle(title);
  lockPath_ = stem + ".lock";
  socketPath_ = stem + ".sock";

  // O_CLOEXEC matters for the lock: a started program that inherited the descriptor could keep it
  // held after this copy has ended. O_NOFOLLOW refuses a symbolic link in place of the lock file.
  const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = std::string("cannot open the instance lock: ") + std::strerror(errno);
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close can change errno.
    const int e = errno;
    ::close(fd);
    // Only this error means that another copy holds the lock; error_ stays empty then.
    if (e == EWOULDBLOCK) return false;
    error_ = std::string("cannot take the instance lock: ") + std::strerror(e);
    return true;
  }
  lockFd_ = fd;

  // The lock is ours, so any socket of that name is left over from a copy
  // that ended without cleaning up.
  QLocalServer::removeServer(QFile::decodeName(QByteArray::fromStdString(socketPath_)));
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { OnNewConnection(); });
  if (!server_->listen(QFile::decodeName(QByteArray::fromStdString(socketPath_)))) {
    // The lock is kept when listening fails, so this copy still counts as the running one.
    error_ = "cannot listen for other copies: " + server_->errorString().toStdString();
    server_.reset();
  }
  return true;
}

void SingleInstance::OnNewConnection() {
  // One signal may stand for several waiting connections, so they are taken until none is left.
  while (QLocalSocket* s = server_ ? server_->nextPendingConnection() : nullptr) {
    QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    if (!PeerIsSameUser(s)) {
      s->abort();
      s->deleteLater();
      continue;
    }
    QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
      // A request may arrive in pieces. An incomplete line waits for the next readyRead, up to 64
      // bytes.
      if (!s->canReadLine()) {
        if (s->bytesAvailable() > 64) s->abort();  // not one of ours
        return;
      }
      const QByteArray line = s->readLine(64);
      if (line == kRequest) {
        const bool found = static_cast<bool>(handler_);
        // Runs before the answer is written, so the time it takes counts against the asking copy's
        // time-out.
        if (found) handler_();
        s->write(found ? kFound : kNoWindow);
        s->flush();
      }
      // Data still being written goes out before the socket closes, unlike with abort.
      s->disconnectFromServer();
    });
  }
}

bool SingleInstance::AskRunningToFront(int timeoutMs) {
  if (socketPath_.empty() || Acquired()) return false;  // TryAcquire names the socket
  QLocalSocket sock;
  sock.connectToServer(QFile::decodeName(QByteArray::fromStdString(socketPath_)));
  // Connecting and waiting for the answer each get the full timeoutMs.
  if (!WaitWhileRunning(sock, timeoutMs,
                        [&] { return sock.state() == QLocalSocket::ConnectedState; }))
    return false;
  sock.write(kRequest);
  sock.flush();
  QByteArray answer;
  WaitWhileRunning(sock, timeoutMs, [&] {
    // The condition also collects the data, so an answer that comes in parts is put together
    // across calls.
    answer += sock.readAll();
    return answer.contains('\n');
  });
  answer += sock.readAll();
  sock.abort();
  return answer.startsWith(kFound);
}

void SingleInstance::SetActivateHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
}

void SingleInstance::Release() {
  // The socket goes before the lock. In the reverse order a new copy could take the lock and start
  // listening on this path, and closing the old server might then remove the new socket. The lock
  // file itself stays on disk.
  if (server_) {
    server_->close();
    server_.reset();
  }
  if (lockFd_ >= 0) {
    ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

void SingleInstance::BringToFront(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) {
    window->showNormal();
  } else {
    window->show();
    window->raise();
  }
  window->activateWindow();
}
