#pragma once

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QWidget;

// One running copy per user and application title.
//
// The first copy takes an exclusive lock (flock) on "<title>.lock" in the
// user's runtime folder (Folders.h: RuntimeDir, a folder only the user can
// enter) and listens on the local socket "<title>.sock" beside it. A later
// copy fails to take the lock, connects to that socket and asks the first copy
// to come to the front; the first copy runs its activate handler and answers
// whether it had a window to bring up.
//
// The lock is held until Release() or destruction. The lock, not the socket,
// decides who runs: a socket left behind by a crashed copy is removed by the
// next copy that gets the lock. Only peers of the same user are served.
//
// Works with two objects in one process (tests): the asking side runs a local
// event loop while it waits, so the serving side's socket is handled.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this is the only copy (the lock is ours now). Also true when no
  // lock can be set up at all (no private runtime folder): the program then
  // runs unguarded rather than not at all; LastError() tells why.
  // False when another copy holds the lock.
  bool TryAcquire(const std::string& title);
  bool Acquired() const { return lockFd_ >= 0; }

  // From a copy that did not get the lock: asks the running copy to come to
  // the front. True ("found") when it answered that it did, false when it did
  // not answer within timeoutMs or has no window.
  bool AskRunningToFront(int timeoutMs = 3000);

  // In the first copy: called (in the GUI thread) when a later copy asks.
  // Without a handler the request is answered with "no window".
  void SetActivateHandler(std::function<void()> handler);

  // Gives the lock and the socket up.
  void Release();

  const std::string& LastError() const { return error_; }
  // Paths in use (empty before TryAcquire).
  const std::string& LockPath() const { return lockPath_; }
  const std::string& SocketPath() const { return socketPath_; }

  // The usual activate handler: restores a minimised window, else raises and
  // activates it.
  static void BringToFront(QWidget* window);

  // File-name stem for a title: letters, digits, '-', '_' and '.' are kept,
  // anything else becomes '_' ("" gives "app").
  static std::string NameForTitle(const std::string& title);

 private:
  void OnNewConnection();

  int lockFd_ = -1;
  std::string lockPath_;
  std::string socketPath_;
  std::string error_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> handler_;
};
