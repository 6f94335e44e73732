#pragma once

#include <QByteArray>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "platform/DdeLink.h"

class QLocalSocket;

// A conversation with one topic of a live-values server (DdeLink.h), for a
// GUI thread: Connect, then Advise, Request, Poke. The calls that wait for
// their reply wait at most their time-out; advise updates that arrive
// meanwhile are passed on once the call has returned. Updates come as
// DataChanged; Disconnected tells that the server went away (not when this
// side called Disconnect).
class DdeClient : public QObject {
  Q_OBJECT

 public:
  explicit DdeClient(QObject* parent = nullptr);
  ~DdeClient() override;

  // Connects to service.topic; the service may be given as a program path
  // (its last component counts). False when no such server runs; Error() says
  // why. A connection held before is closed first.
  bool Connect(const std::string& service, const std::string& topic, int timeoutMs = 2000);
  void Disconnect();
  bool Connected() const;

  // Each waits for the server's answer; false (Error() set) on an ERROR reply,
  // a time-out or a lost connection.
  bool Advise(const std::string& item, int timeoutMs = 2000);
  bool Unadvise(const std::string& item, int timeoutMs = 2000);
  bool Poke(const std::string& item, const std::string& text, int timeoutMs = 2000);
  std::optional<std::string> Request(const std::string& item, int timeoutMs = 2000);

  const std::string& Error() const { return error_; }
  const std::string& SocketPath() const { return path_; }

 signals:
  void DataChanged(const QByteArray& item, const QByteArray& text);
  void Disconnected();

 private:
  enum class Await { Ack, Data };
  bool Exchange(const std::string& frame, Await what, const std::string& verbOrItem,
                int timeoutMs, std::string* data);
  // Reads what the socket holds into the frame reader; false when the
  // server's stream is broken (the connection is then dropped).
  bool Pump();
  void OnReadyRead();
  void OnSocketGone();
  void DeliverDeferred();

  QLocalSocket* sock_ = nullptr;
  DdeFrameReader reader_;
  std::string path_;
  std::string error_;
  bool waiting_ = false;  // inside Exchange: updates are kept for later
  bool goneSignalled_ = false;
  std::vector<std::pair<QByteArray, QByteArray>> deferred_;
};
