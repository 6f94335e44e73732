/*
 * Runs the client side of a live-values conversation over a local socket. Connect finds and checks
 * the server's socket; the request calls then go through Exchange, which writes one frame and
 * reads until the reply, an error or the time-out. Both Exchange and the readyRead handler take
 * bytes in through Pump and messages out of the same frame reader, so `waiting_` decides which of
 * them may read. Updates that arrive during a wait are stored and emitted later from the event
 * loop.
 */
#include "platform/DdeClient.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMetaObject>

#include "platform/AsciiText.h"

DdeClient::DdeClient(QObject* parent) : QObject(parent) {}

DdeClient::~DdeClient() { Disconnect(); }

bool DdeClient::Connected() const {
  return sock_ && sock_->state() == QLocalSocket::ConnectedState;
}

bool DdeClient::Connect(const std::string& service, const std::string& topic, int timeoutMs) {
  Disconnect();
  error_.clear();
  path_ = DdeSocketPath(service, topic, false);
  if (path_.empty()) {
    error_ = DdeServiceName(service).empty() ? "no service name" : "no private runtime folder";
    return false;
  }
  struct stat st {};
  // lstat does not follow links, so a symbolic link at the path is refused like a missing server.
  if (::lstat(path_.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    error_ = "no server for " + DdeServiceName(service) + "." + topic;
    return false;
  }
  sock_ = new QLocalSocket(this);
  connect(sock_, &QLocalSocket::readyRead, this, &DdeClient::OnReadyRead);
  connect(sock_, &QLocalSocket::disconnected, this, &DdeClient::OnSocketGone);
  sock_->connectToServer(QFile::decodeName(QByteArray::fromStdString(path_)));
  if (!sock_->waitForConnected(timeoutMs)) {
    error_ = "cannot connect to " + path_ + ": " + sock_->errorString().toStdString();
    Disconnect();
    return false;
  }
  // The server must be one of our own user's programs.
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(static_cast<int>(sock_->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred,
                   &len) != 0 ||
      cred.uid != ::getuid()) {
    error_ = "the server of " + path_ + " belongs to another user";
    Disconnect();
    return false;
  }
  goneSignalled_ = false;
  return true;
}

void DdeClient::Disconnect() {
  if (!sock_) return;
  QLocalSocket* s = sock_;
  // Cleared before the socket is torn down, so Connected() and the handlers already see no
  // connection. Signals are cut before abort(), which would otherwise report a lost server, and
  // deleteLater() allows a call from within the socket's own signal. `error_` is left alone, so
  // the reason set by a failing Connect survives.
  sock_ = nullptr;
  s->disconnect(this);
  s->abort();
  s->deleteLater();
  reader_.Clear();
  deferred_.clear();
}

bool DdeClient::Pump() {
  if (!sock_) return false;
  const QByteArray bytes = sock_->readAll();
  reader_.Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (reader_.Broken()) {
    error_ = "the server sent a message over the size limit";
    Disconnect();
    emit Disconnected();
    return false;
  }
  return true;
}

bool DdeClient::Exchange(const std::string& frame, Await what, const std::string& verbOrItem,
                         int timeoutMs, std::string* data) {
  if (!Connected()) {
    error_ = "not connected";
    return false;
  }
  error_.clear();
  sock_->write(frame.data(), static_cast<qint64>(frame.size()));
  sock_->flush();
  // waitForReadyRead emits readyRead itself; this flag makes OnReadyRead return at once instead of
  // taking the reply away from the loop below.
  waiting_ = true;
  QElapsedTimer clock;
  clock.start();
  bool done = false;
  bool ok = false;
  std::string msg;
  while (!done) {
    if (!Pump()) break;
    while (!done && reader_.Next(msg)) {
      const DdeMessage m = ParseDdeMessage(msg);
      // An ERROR ends the wait whichever answer was expected, and its item text becomes Error().
      if (m.verb == "ERROR") {
        error_ = m.item.empty() ? std::string("the server refused") : std::string(m.item);
        done = true;
      } else if (what == Await::Ack && m.verb == "ACK" && m.item == verbOrItem) {
        done = ok = true;
      } else if (m.verb == "DATA") {
        // Data under the requested name is the answer and goes to the caller without a DataChanged
        // signal.
        if (what == Await::Data && SameTextAscii(m.item, verbOrItem)) {
          if (data) data->assign(m.data);
          done = ok = true;
        } else {
          // Copied, because the views in `m` point into `msg`, which the next message overwrites.
          deferred_.emplace_back(QByteArray(m.item.data(), static_cast<qsizetype>(m.item.size())),
                                 QByteArray(m.data.data(), static_cast<qsizetype>(m.data.size())));
        }
      }
    }
    if (done) break;
    const qint64 left = timeoutMs - clock.elapsed();
    // Tested after the buffered messages are read, so a reply sent just before the server closed
    // still counts.
    if (!sock_ || sock_->state() != QLocalSocket::ConnectedState) {
      error_ = "the server went away";
      break;
    }
    if (left <= 0) {
      error_ = "no answer from the server";
      break;
    }
    sock_->waitForReadyRead(static_cast<int>(left));
  }
  waiting_ = false;
  // Queued, so slots run after this call has returned rather than inside it.
  if (!deferred_.empty())
    QMetaObject::invokeMethod(this, &DdeClient::DeliverDeferred, Qt::QueuedConnection);
  // OnSocketGone ignores a loss while `waiting_` is set, so it is called again here.
  if (sock_ && sock_->state() != QLocalSocket::ConnectedState)
    QMetaObject::invokeMethod(this, &DdeClient::OnSocketGone, Qt::QueuedConnection);
  return ok;
}

bool DdeClient::Advise(const std::string& item, int timeoutMs) {
  return Exchange(DdeFrame("ADVISE", item), Await::Ack, "ADVISE", timeoutMs, nullptr);
}

bool DdeClient::Unadvise(const std::string& item, int timeoutMs) {
  return Exchange(DdeFrame("UNADVISE", item), Await::Ack, "UNADVISE", timeoutMs, nullptr);
}

bool DdeClient::Poke(const std::string& item, const std::string& text, int timeoutMs) {
  return Exchange(DdeFrameData("POKE", item, text), Await::Ack, "POKE", timeoutMs, nullptr);
}

// An empty text is a valid answer; a failure gives no value.
std::optional<std::string> DdeClient::Request(const std::string& item, int timeoutMs) {
  std::string text;
  if (!Exchange(DdeFrame("REQUEST", item), Await::Data, item, timeoutMs, &text)) return {};
  return text;
}

void DdeClient::OnReadyRead() {
  if (waiting_ || !sock_) return;  // Exchange reads for itself
  if (!Pump()) return;
  std::string msg;
  // `sock_` is tested each time round because a slot of DataChanged may call Disconnect.
  while (sock_ && reader_.Next(msg)) {
    const DdeMessage m = ParseDdeMessage(msg);
    // Other verbs are dropped here, such as an ACK that comes after its call timed out.
    if (m.verb != "DATA") continue;
    emit DataChanged(QByteArray(m.item.data(), static_cast<qsizetype>(m.item.size())),
                     QByteArray(m.data.data(), static_cast<qsizetype>(m.data.size())));
  }
}

void DdeClient::DeliverDeferred() {
  // Moved out first: a slot may start another Exchange that stores new updates, or disconnect,
  // which clears the member.
  auto list = std::move(deferred_);
  deferred_.clear();
  for (const auto& [item, text] : list) {
    if (!sock_) return;
    emit DataChanged(item, text);
  }
  // Takes up messages that Exchange left in the reader behind its reply.
  OnReadyRead();
}

void DdeClient::OnSocketGone() {
  if (waiting_ || !sock_ || goneSignalled_) return;
  // A queued call may arrive after a new Connect; a live connection is then not reported as gone.
  if (sock_->state() == QLocalSocket::ConnectedState) return;
  goneSignalled_ = true;
  // Whatever the server sent before it went is still delivered.
  OnReadyRead();
  emit Disconnected();
}
