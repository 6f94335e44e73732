#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Serves one topic of a service and its items to other programs over the
// local transport of DdeLink.h (request, advise links, pokes).
//
// The connections are served by a thread of the server's own. SetItemText
// only hands the new text over and returns; it never waits for a client.
// Every change goes to every advise link in order; a client that reads slowly
// or not at all has a few updates waiting for it, the last one replaced by
// each newer text once its queue is full, and is not read from while its
// replies pile up: memory stays bounded whatever the clients do, and no
// client delays another. Only peers of the allowed user
// are served; a poke is acknowledged and changes nothing.
struct DdeServerOptions {
  uid_t allowedUid;           // peers of another user are refused
  size_t maxClients = 64;     // further connections are told so and closed
  size_t maxReplies = 16;     // replies queued per client before reading stops
  size_t maxUpdates = 8;      // advise updates queued per client before the newest replaces
  int sendBuffer = 64 * 1024; // socket send buffer per client (bytes)
  DdeServerOptions();
};

class DdeServer {
 public:
  explicit DdeServer(DdeServerOptions options = {});
  ~DdeServer();
  DdeServer(const DdeServer&) = delete;
  DdeServer& operator=(const DdeServer&) = delete;

  // Listens for service.topic with the given items (their texts empty).
  // A socket left behind by a copy that ended is replaced; one that a running
  // copy serves is left alone and false returned. LastError() says why.
  bool Start(const std::string& service, const std::string& topic,
             std::vector<std::string> items);
  // Closes every connection and removes the socket (when it is still ours).
  // Start and Stop belong to one thread; SetItemText may come from any
  // thread while the server runs.
  void Stop();
  bool Running() const;

  // From any thread: the item's new text, sent to every advise link. False
  // when not running, for an unknown item, or when the message would be over
  // the size limit (the text is then not changed).
  bool SetItemText(std::string_view item, std::string_view text);
  // The item's current text ("" for an unknown item).
  std::string ItemText(std::string_view item) const;

  const std::string& SocketPath() const { return path_; }
  const std::string& LastError() const { return error_; }

  struct Stats {
    size_t clients = 0;        // connections served now
    uint64_t accepted = 0;     // connections taken on since Start
    uint64_t refused = 0;      // of another user, or over the client limit
    uint64_t pokes = 0;        // pokes acknowledged
    uint64_t coalesced = 0;    // updates replaced by a newer one before they were sent
    uint64_t errors = 0;       // ERROR replies sent
  };
  Stats GetStats() const;

 private:
  struct Impl;
  DdeServerOptions options_;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::string error_;
};
