#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A plain blocking peer of the live-values socket for tests: what any other
// program in C would do with the socket, including sending what a well-made
// client never sends.
class DdePeer {
 public:
  DdePeer() = default;
  ~DdePeer();
  DdePeer(const DdePeer&) = delete;
  DdePeer& operator=(const DdePeer&) = delete;

  bool Connect(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Raw bytes, and one framed message.
  bool SendRaw(std::string_view bytes);
  bool Send(std::string_view message);
  // The next whole message within timeoutMs; nullopt on time-out or end.
  std::optional<std::string> Receive(int timeoutMs = 5000);
  // True when the server closed the connection within timeoutMs (anything
  // still sent before is read and dropped).
  bool WaitClosed(int timeoutMs = 5000);
  // Sends and receives the answer.
  std::optional<std::string> Ask(std::string_view message, int timeoutMs = 2000);

 private:
  bool Fill(int timeoutMs);  // reads more; false on time-out or end
  int fd_ = -1;
  std::string buf_;
  bool eof_ = false;
};

// Runs the Qt event loop until done() holds or timeoutMs passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
