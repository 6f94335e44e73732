/*
 * Answers framed text messages from local clients and sends them the texts they asked to follow,
 * all from one poll loop on its own thread. Start binds a Unix socket and launches Run.
 * SetItemText builds a finished frame on the caller's thread, stores it and queues it under mu,
 * then wakes the loop, where DrainUpdates puts the shared frame into the queue of each advised
 * client. Serve alternates sending (Flush) with handling buffered messages (Process) until there
 * is nothing left to handle. Client objects belong to the serving thread and need no lock; mu
 * covers the item frames and the change list.
 */
#include "platform/DdeServer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/AsciiText.h"
#include "platform/DdeLink.h"

namespace {

using Frame = std::shared_ptr<const std::string>;

Frame MakeFrame(std::string_view message) { return std::make_shared<const std::string>(DdeFrame(message)); }

}  // namespace

DdeServerOptions::DdeServerOptions() : allowedUid(::getuid()) {}

struct DdeServer::Impl {
  struct Item {
    std::string name;
    Frame frame;          // "DATA <name>\n<text>", framed
    size_t header = 0;    // bytes before the text in frame
  };

  // One queued message for a client: a reply, or an update of one item.
  struct Out {
    Frame bytes;
    int item = -1;  // the item of an advise update; -1 for a reply
  };

  // Invariant: replies + updates equals out.size(). Whatever adds to or removes from out must keep
  // the counters in step, as they decide when reading stops and when updates are replaced.
  struct Client {
    int fd = -1;
    DdeFrameReader reader;
    std::deque<Out> out;
    size_t offset = 0;    // bytes of out.front() already sent
    size_t replies = 0;   // replies in out
    size_t updates = 0;   // advise updates in out
    std::vector<char> advised;
    bool closing = false; // close once the queue had its chance
    bool eof = false;     // the peer sends no more
    bool dead = false;
  };

  explicit Impl(const DdeServerOptions& o) : options(o) {}

  const DdeServerOptions options;
  mutable std::mutex mu;     // guards the items' frames and the changes
  std::vector<Item> items;   // names fixed while running
  // Changes handed over and not yet taken by the serving thread, oldest
  // first; at most kMaxChanges (older ones give way: the newest text wins).
  static constexpr size_t kMaxChanges = 1024;
  std::deque<std::pair<int, Frame>> changes;
  // True from the first write to wakeFd until the loop has read it, so a burst of changes costs a
  // single wake-up.
  std::atomic<bool> wakeSent{false};
  std::atomic<bool> stop{false};
  int wakeFd = -1;
  int listenFd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  std::thread thread;

  std::atomic<size_t> clientsNow{0};
  std::atomic<uint64_t> accepted{0}, refused{0}, pokes{0}, coalesced{0}, errors{0};

  // Replies made once.
  Frame ackAdvise = MakeFrame("ACK ADVISE");
  Frame ackUnadvise = MakeFrame("ACK UNADVISE");
  Frame ackPoke = MakeFrame("ACK POKE");
  Frame errVerb = MakeFrame("ERROR unknown verb");
  Frame errItem = MakeFrame("ERROR unknown item");
  Frame errLong = MakeFrame("ERROR message too long");
  Frame errBusy = MakeFrame("ERROR too many clients");

  // Returns the index shared by items, advised and changes, or -1. It takes no lock, as the names
  // stay fixed; with duplicate names the first one wins.
  int FindItem(std::string_view name) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (SameTextAscii(items[i].name, name)) return static_cast<int>(i);
    return -1;
  }

  void Wake() {
    if (!wakeSent.exchange(true)) {
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t r = ::write(wakeFd, &one, sizeof one);
    }
  }

  void Run();
  void Accept(std::vector<std::unique_ptr<Client>>& clients);
  void DrainUpdates(std::vector<std::unique_ptr<Client>>& clients);
  void Enqueue(Client& c, int idx, const Frame& frame);
  void Read(Client& c);
  size_t Process(Client& c);
  void Handle(Client& c, std::string_view msg);
  void Reply(Client& c, const Frame& f) {
    c.out.push_back({f, -1});
    ++c.replies;
  }
  void Flush(Client& c);
  void Serve(Client& c);
};

void DdeServer::Impl::Run() {
  // Woken by a publication, this thread does not take the publisher's CPU
  // from it: it runs when the scheduler gets to it.
  sched_param batch {};
  ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
  std::vector<std::unique_ptr<Client>> clients;
  std::vector<pollfd> fds;
  bool acceptPaused = false;
  while (!stop.load()) {
    // Rebuilt each round: slot 0 is the wake event, slot 1 the listener, and client i sits at i +
    // 2.
    fds.clear();
    fds.push_back({wakeFd, POLLIN, 0});
    fds.push_back({acceptPaused ? -1 : listenFd, POLLIN, 0});
    for (const auto& c : clients) {
      short ev = 0;
      if (!c->closing && !c->eof && c->replies < options.maxReplies) ev |= POLLIN;
      if (!c->out.empty()) ev |= POLLOUT;
      fds.push_back({c->fd, ev, 0});
    }
    const int n = ::poll(fds.data(), fds.size(), acceptPaused ? 100 : -1);
    if (n < 0 && errno != EINTR) break;
    if (stop.load()) break;
    acceptPaused = false;
    if (n <= 0) continue;

    if (fds[0].revents & POLLIN) {
      uint64_t v = 0;
      [[maybe_unused]] ssize_t r = ::read(wakeFd, &v, sizeof v);
      // The order is read, clear the flag, drain. Cleared before the read, the flag could be set
      // again by a publisher whose write this read then swallows; it would stay true with no wake
      // pending, and later changes would go unnoticed. Cleared after the drain, a change added in
      // between would wait without a wake.
      wakeSent.store(false);
      DrainUpdates(clients);
    }
    for (size_t i = 0; i < clients.size(); ++i) {
      Client& c = *clients[i];
      const short re = fds[i + 2].revents;
      if (c.dead) continue;
      if (re & POLLIN)
        Read(c);
      else if (re & (POLLHUP | POLLERR))
        c.dead = true;
      if (!c.dead && (re & POLLOUT)) Serve(c);
    }
    if (fds[1].revents & POLLIN) {
      const size_t before = clients.size();
      Accept(clients);
      // Out of descriptors: listen again a little later instead of spinning.
      if (clients.size() == before && (errno == EMFILE || errno == ENFILE)) acceptPaused = true;
    }
    // The last client fills the gap, so i stays put after a removal and the moved one is checked
    // too. Removal waits until here because the loop above pairs clients with poll slots by index.
    for (size_t i = 0; i < clients.size();) {
      if (clients[i]->dead) {
        ::close(clients[i]->fd);
        clients[i] = std::move(clients.back());
        clients.pop_back();
      } else {
        ++i;
      }
    }
    clientsNow.store(clients.size());
  }
  // What was handed over before the end still goes out, as far as the
  // sockets take it without waiting.
  DrainUpdates(clients);
  for (const auto& c : clients) ::close(c->fd);
  clientsNow.store(0);
}

void DdeServer::Impl::Accept(std::vector<std::unique_ptr<Client>>& clients) {
  for (;;) {
    // Takes connections until accept4 fails, normally with EAGAIN. Run looks at errno from this
    // last call, so nothing that changes it may come before the return.
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The kernel supplies the peer's user id, so the check does not depend on what the client
    // sends. It comes before the client limit: another user is closed without a message.
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        cred.uid != options.allowedUid) {
      ++refused;  // counted before the peer can see the end
      ::close(fd);
      continue;
    }
    if (clients.size() >= options.maxClients) {
      ++refused;
      ++errors;
      [[maybe_unused]] ssize_t w =
          ::send(fd, errBusy->data(), errBusy->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      continue;
    }
    if (options.sendBuffer > 0)
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &options.sendBuffer, sizeof options.sendBuffer);
    auto c = std::make_unique<Client>();
    c->fd = fd;
    c->advised.assign(items.size(), 0);
    clients.push_back(std::move(c));
    ++accepted;
  }
}

void DdeServer::Impl::DrainUpdates(std::vector<std::unique_ptr<Client>>& clients) {
  std::deque<std::pair<int, Frame>> taken;
  {
    std::lock_guard<std::mutex> lock(mu);
    taken.swap(changes);
  }
  // Going through changes first and clients second keeps the order of publication in each queue.
  // Sending follows afterwards, so a burst can share one sendmsg.
  for (const auto& [idx, frame] : taken) {
    for (const auto& cp : clients) {
      Client& c = *cp;
      if (c.dead || c.closing || !c.advised[static_cast<size_t>(idx)]) continue;
      Enqueue(c, idx, frame);
    }
  }
  for (const auto& cp : clients)
    if (!cp->dead && !cp->out.empty()) Serve(*cp);
}

// Adds an update, or replaces a waiting one when the queue is full and a flush did not help. With
// maxUpdates 8 and 8 waiting, a new text overwrites the same item's last unsent frame; if that
// item has none waiting, the update is appended as the ninth, so the limit can be passed.
void DdeServer::Impl::Enqueue(Client& c, int idx, const Frame& frame) {
  if (c.updates >= options.maxUpdates) Flush(c);  // into the socket, as far as it takes
  if (c.dead) return;
  if (c.updates >= options.maxUpdates) {
    // The queue is full: the last update of this item not yet begun gives
    // way to the newest text.
    const size_t first = c.offset > 0 ? 1 : 0;
    // Stops short of a partly sent front frame: swapping its bytes would join the start of one
    // message to the end of another. Searching from the back leaves the item's older texts in
    // order.
    for (size_t k = c.out.size(); k-- > first;) {
      if (c.out[k].item == idx) {
        c.out[k].bytes = frame;
        ++coalesced;
        return;
      }
    }
  }
  c.out.push_back({frame, idx});
  ++c.updates;
}

void DdeServer::Impl::Read(Client& c) {
  // Whole messages already buffered go first, so the buffer stays small.
  Serve(c);
  if (c.dead || c.closing || c.replies >= options.maxReplies) return;
  char buf[16384];
  const ssize_t r = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (r == 0) {
    c.eof = true;
    Serve(c);
    return;
  }
  if (r < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.dead = true;
    return;
  }
  c.reader.Feed(buf, static_cast<size_t>(r));
  Serve(c);
}

// Handles buffered messages up to the reply limit and returns how many it dealt with; zero tells
// Serve to stop. The error for a broken stream counts too, so Serve goes round once more, sends it
// and closes.
size_t DdeServer::Impl::Process(Client& c) {
  size_t n = 0;
  std::string msg;
  while (!c.closing && c.replies < options.maxReplies && c.reader.Next(msg)) {
    Handle(c, msg);
    ++n;
  }
  if (!c.closing && c.reader.Broken()) {
    Reply(c, errLong);
    ++errors;
    c.closing = true;
    ++n;
  }
  return n;
}

void DdeServer::Impl::Handle(Client& c, std::string_view msg) {
  const DdeMessage m = ParseDdeMessage(msg);
  enum { Request, Advise, Unadvise, Poke, Unknown } verb = Unknown;
  if (m.verb == "REQUEST")
    verb = Request;
  else if (m.verb == "ADVISE")
    verb = Advise;
  else if (m.verb == "UNADVISE")
    verb = Unadvise;
  else if (m.verb == "POKE")
    verb = Poke;
  if (verb == Unknown) {
    Reply(c, errVerb);
    ++errors;
    return;
  }
  const int idx = FindItem(m.item);
  if (idx < 0) {
    Reply(c, errItem);
    ++errors;
    return;
  }
  switch (verb) {
    case Request: {
      Frame f;
      {
        std::lock_guard<std::mutex> lock(mu);
        f = items[static_cast<size_t>(idx)].frame;
      }
      Reply(c, f);
      break;
    }
    case Advise:
      // The acknowledgement carries no text: the client gets later changes, and has to send
      // REQUEST for the present one. Advising twice just sets the flag again.
      c.advised[static_cast<size_t>(idx)] = 1;
      Reply(c, ackAdvise);
      break;
    case Unadvise:
      c.advised[static_cast<size_t>(idx)] = 0;
      // Updates not yet begun are not sent after the link is gone.
      for (size_t k = c.offset > 0 ? 1 : 0; k < c.out.size();) {
        // The scan begins at 1 when the front is partly sent, as cutting that frame would break
        // the stream; it still goes out whole.
        if (c.out[k].item == idx) {
          c.out.erase(c.out.begin() + static_cast<std::ptrdiff_t>(k));
          --c.updates;
        } else
          ++k;
      }
      Reply(c, ackUnadvise);
      break;
    case Poke:
      // A poked text is acknowledged and not used.
      ++pokes;
      Reply(c, ackPoke);
      break;
    case Unknown:
      break;
  }
}

void DdeServer::Impl::Flush(Client& c) {
  // Several messages go in one call: fewer system calls, and the socket's
  // buffer holds more of them.
  constexpr size_t kBatch = 64;
  iovec iov[kBatch];
  while (!c.out.empty()) {
    size_t n = 0;
    for (; n < kBatch && n < c.out.size(); ++n) {
      const std::string& b = *c.out[n].bytes;
      const size_t skip = n == 0 ? c.offset : 0;
      iov[n].iov_base = const_cast<char*>(b.data() + skip);
      iov[n].iov_len = b.size() - skip;
    }
    msghdr mh {};
    mh.msg_iov = iov;
    mh.msg_iovlen = n;
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error here instead of a SIGPIPE,
    // which by default ends the process.
    const ssize_t w = ::sendmsg(c.fd, &mh, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) c.dead = true;
      return;
    }
    size_t total = 0;
    for (size_t k = 0; k < n; ++k) total += iov[k].iov_len;
    // Settles the bytes taken against the queue. With frames of 10 and 20 bytes and w = 15, the
    // first is popped and the 5 left over become offset; since 15 is less than 30, Flush returns
    // and the rest waits for POLLOUT.
    for (auto left = static_cast<size_t>(w); left > 0;) {
      const size_t rest = c.out.front().bytes->size() - c.offset;
      if (left < rest) {
        c.offset += left;
        break;
      }
      left -= rest;
      if (c.out.front().item < 0)
        --c.replies;
      else
        --c.updates;
      c.out.pop_front();
      c.offset = 0;
    }
    if (static_cast<size_t>(w) < total) return;  // the socket is full
  }
}

// Loops because messages already buffered raise no further POLLIN. With 40 requests buffered,
// maxReplies 16 and a socket that takes everything, Process handles 16, 16, 8 and then 0. If the
// socket fills up instead, the queued replies ask for POLLOUT, and Run calls Serve again.
void DdeServer::Impl::Serve(Client& c) {
  for (;;) {
    Flush(c);
    if (c.dead) return;
    if (c.closing) {
      // The refusal had its one chance to go out; the stream cannot be read on.
      ::shutdown(c.fd, SHUT_RDWR);
      c.dead = true;
      return;
    }
    if (Process(c) == 0) break;
  }
  // What came before the end has been answered as far as it could be.
  if (c.eof) c.dead = true;
}

DdeServer::DdeServer(DdeServerOptions options) : options_(options) {}

DdeServer::~DdeServer() { Stop(); }

bool DdeServer::Running() const { return impl_ != nullptr; }

bool DdeServer::Start(const std::string& service, const std::string& topic,
                      std::vector<std::string> items) {
  Stop();
  error_.clear();
  path_.clear();
  const std::string name = DdeServiceName(service);
  // A slash in the topic would lead out of the folder, and a zero byte would cut the path short.
  // The view is given its length of 3 so that the zero byte is among the characters searched for.
  if (name.empty() || name != service || topic.empty() ||
      topic.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    error_ = "unusable service or topic name";
    return false;
  }
  const std::string dir = DdeFolder(true);
  if (dir.empty()) {
    error_ = "no private runtime folder for the live values";
    return false;
  }
  const std::string path = dir + name + "." + topic;
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    error_ = "socket path too long: " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error_ = "a folder is in the socket's place: " + path;
      return false;
    }
    if (S_ISSOCK(st.st_mode)) {
      const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (probe < 0) {
        error_ = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
      }
      // A socket file alone does not tell whether anyone listens, so a connection is tried. EAGAIN
      // means a full backlog, thus a live listener; a refused connection means the file is stale.
      const int rc = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
      const int e = errno;
      ::close(probe);
      if (rc == 0 || e == EAGAIN || e == EINPROGRESS) {
        error_ = "another running copy serves " + name + "." + topic;
        return false;
      }
    }
    // Left behind by a copy that ended without cleaning up.
    ::unlink(path.c_str());
  }

  auto impl = std::make_unique<Impl>(options_);
  impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (impl->listenFd < 0) {
    error_ = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  if (::bind(impl->listenFd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    error_ = std::string("cannot bind ") + path + ": " + std::strerror(errno);
    ::close(impl->listenFd);
    return false;
  }
  // Permissions are narrowed before listen, so nobody can connect while the ones from bind apply.
  // lstat then records the file's identity for Stop.
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(impl->listenFd, 128) != 0 ||
      ::lstat(path.c_str(), &st) != 0) {
    error_ = std::string("cannot listen on ") + path + ": " + std::strerror(errno);
    ::close(impl->listenFd);
    ::unlink(path.c_str());
    return false;
  }
  impl->dev = st.st_dev;
  impl->ino = st.st_ino;
  impl->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (impl->wakeFd < 0) {
    error_ = std::string("cannot make an event: ") + std::strerror(errno);
    ::close(impl->listenFd);
    ::unlink(path.c_str());
    return false;
  }
  for (auto& n : items) {
    Impl::Item it;
    it.frame = std::make_shared<const std::string>(DdeFrameData("DATA", n, ""));
    // With an empty text the frame is all header, so its size is where later texts begin. This
    // needs a frame prefix whose length does not vary with the text.
    it.header = it.frame->size();
    it.name = std::move(n);
    impl->items.push_back(std::move(it));
  }
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Run(); });
  impl_ = std::move(impl);
  path_ = path;
  return true;
}

void DdeServer::Stop() {
  if (!impl_) return;
  // The flag is set before the write, so the woken loop sees it. The join precedes the closes
  // because the thread still uses both descriptors.
  impl_->stop.store(true);
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t r = ::write(impl_->wakeFd, &one, sizeof one);
  impl_->thread.join();
  ::close(impl_->listenFd);
  ::close(impl_->wakeFd);
  // Only our own socket goes; another copy may have taken the name since.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == impl_->dev && st.st_ino == impl_->ino)
    ::unlink(path_.c_str());
  impl_.reset();
}

bool DdeServer::SetItemText(std::string_view item, std::string_view text) {
  Impl* d = impl_.get();
  if (!d) return false;
  const int idx = d->FindItem(item);
  if (idx < 0) return false;
  Impl::Item& it = d->items[static_cast<size_t>(idx)];
  // The header counts four bytes that the limit leaves out: with a header of 16 and a text of 100,
  // 112 is compared with the limit.
  if (it.header - 4 + text.size() > kDdeMaxMessage) return false;
  Frame frame = std::make_shared<const std::string>(DdeFrameData("DATA", it.name, text));
  Frame old;
  {
    std::lock_guard<std::mutex> lock(d->mu);
    old = std::move(it.frame);  // let go outside the lock
    it.frame = frame;
    if (d->changes.size() >= Impl::kMaxChanges) {
      d->changes.pop_front();
      ++d->coalesced;
    }
    d->changes.emplace_back(idx, std::move(frame));
  }
  d->Wake();
  return true;
}

std::string DdeServer::ItemText(std::string_view item) const {
  const Impl* d = impl_.get();
  if (!d) return {};
  const int idx = d->FindItem(item);
  if (idx < 0) return {};
  Frame f;
  size_t header = 0;
  {
    std::lock_guard<std::mutex> lock(d->mu);
    f = d->items[static_cast<size_t>(idx)].frame;
    header = d->items[static_cast<size_t>(idx)].header;
  }
  return f->substr(header);
}

// Reads each counter by itself, so the numbers may come from slightly different moments. After
// Stop they are zero, as the counters go with impl_.
DdeServer::Stats DdeServer::GetStats() const {
  Stats s;
  if (const Impl* d = impl_.get()) {
    s.clients = d->clientsNow.load();
    s.accepted = d->accepted.load();
    s.refused = d->refused.load();
    s.pokes = d->pokes.load();
    s.coalesced = d->coalesced.load();
    s.errors = d->errors.load();
  }
  return s;
}
