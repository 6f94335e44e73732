/*
 * Drives the server through its Unix socket with raw test peers, so that what is checked is the
 * bytes on the wire and not the behaviour of the client class. The fixture starts a server for one
 * item, and helpers open connections and set up advise links. From there the tests cover the
 * socket file and its folder, the reply to each verb, the fan-out of updates, and peers that send
 * junk, do not read, belong to another user or exceed the limit. Counters from the server show
 * what a peer cannot see, such as merged updates.
 */
#include "platform/DdeServer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "common/DdePeer.h"
#include "common/TempHome.h"
#include "platform/DdeLink.h"

namespace {

const std::string kItem = "RuvexDdeItem";
const std::string kTopic = "RuvexDdeTopic";

// Builds the message expected both as the answer to a request and as an advise update, so the
// tests can compare either with it.
std::string Data(const std::string& text) { return "DATA " + kItem + "\n" + text; }

// Returns the file type bits as well, for S_ISSOCK, so callers mask with 0777 to compare
// permissions. Uses lstat so that a link would show as a link; failure gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

// A socket file whose program has gone: bound, never listened on, closed.
bool MakeStaleSocket(const std::string& path) {
  // Binding creates the socket file, and closing the descriptor does not remove it. What stays is
  // a name nobody listens on.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

class DdeServerTest : public TempHomeTest {
 protected:
  void StartServer(DdeServerOptions o = {}) {
    // A second call builds the new server first and then destroys the old one through the
    // assignment, before Start runs.
    server_ = std::make_unique<DdeServer>(o);
    ASSERT_TRUE(server_->Start("RvSim", kTopic, {kItem})) << server_->LastError();
  }
  void Open(DdePeer& p) { ASSERT_TRUE(p.Connect(server_->SocketPath())); }
  // The acknowledgement is read here, so the next message a test receives from this peer is an
  // update.
  void Advise(DdePeer& p) {
    Open(p);
    ASSERT_EQ(p.Ask("ADVISE " + kItem), "ACK ADVISE");
  }
  std::unique_ptr<DdeServer> server_;
};

}  // namespace

TEST_F(DdeServerTest, SocketLivesInAPrivateFolderUnderTheRuntimeFolder) {
  StartServer();
  const std::string dir = home_.Runtime() + "Orvela/dde";
  EXPECT_EQ(server_->SocketPath(), dir + "/RvSim.RuvexDdeTopic");
  EXPECT_EQ(ModeOf(home_.Runtime() + "Orvela") & 0777, 0700u);
  EXPECT_EQ(ModeOf(dir) & 0777, 0700u);
  EXPECT_TRUE(S_ISSOCK(ModeOf(server_->SocketPath())));
  EXPECT_EQ(ModeOf(server_->SocketPath()) & 0777, 0600u);
  // Looking a name up must lead to the server's socket whatever the case of the letters or the
  // folder in front of the service.
  EXPECT_EQ(DdeSocketPath("rvsim", "ruvexddetopic", false), server_->SocketPath());
  EXPECT_EQ(DdeSocketPath("/opt/ruvex/RvSim", kTopic, false), server_->SocketPath());

  // A folder of ours left open to others is closed again; the socket goes
  // with the server.
  server_->Stop();
  EXPECT_FALSE(std::filesystem::exists(dir + "/RvSim.RuvexDdeTopic"));
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  StartServer();
  EXPECT_EQ(ModeOf(dir) & 0777, 0700u);
}

TEST_F(DdeServerTest, WithoutRuntimeFolderFallsBackToAPrivateTemporaryFolder) {
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string service = "RvSimFallback";
  DdeServer s;
  ASSERT_TRUE(s.Start(service, kTopic, {kItem})) << s.LastError();
  // The private folder in the temporary folder (the test's own).
  const std::string dir = home_.Tmp() + "orvela-" + std::to_string(::getuid()) + "/Orvela/dde/";
  EXPECT_EQ(s.SocketPath(), dir + service + "." + kTopic);
  EXPECT_EQ(ModeOf(dir) & 0777, 0700u);
  // The lookup has to fall back in the same way as the server, or clients would search in a
  // different folder.
  EXPECT_EQ(DdeSocketPath(service, kTopic, false), s.SocketPath());
  s.Stop();
  EXPECT_FALSE(std::filesystem::exists(dir + service + "." + kTopic));
}

TEST_F(DdeServerTest, StaleSocketIsReplacedLiveOneIsKept) {
  const std::string dir = DdeFolder(true);
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(MakeStaleSocket(dir + "RvSim." + kTopic));
  StartServer();  // replaces the stale one
  ASSERT_TRUE(server_->SetItemText(kItem, "first"));

  DdeServer second;
  // A live socket must not be replaced like the stale one above, since that would cut new clients
  // off from the running copy.
  EXPECT_FALSE(second.Start("RvSim", kTopic, {kItem}));
  EXPECT_NE(second.LastError().find("another running copy"), std::string::npos);
  second.Stop();  // must not take the first copy's socket away
  DdePeer p;
  Open(p);
  // Connecting by path and getting "first" shows that the name still leads to the first server
  // after the second one stopped.
  EXPECT_EQ(p.Ask("REQUEST " + kItem), Data("first"));

  // Another topic or service is another socket.
  DdeServer other;
  // "Rv" is the beginning of "RvSim", so this also shows that names are compared whole.
  EXPECT_TRUE(other.Start("Rv", kTopic, {kItem}));

  server_->Stop();
  EXPECT_TRUE(p.WaitClosed());
  // The object whose Start failed earlier can be started once the name is free.
  EXPECT_TRUE(second.Start("RvSim", kTopic, {kItem})) << second.LastError();
}

TEST_F(DdeServerTest, EachVerbHasItsReply) {
  StartServer();
  const std::string text = "0\r\n0\r\n2450.000\r\n";
  ASSERT_TRUE(server_->SetItemText(kItem, text));
  // Item names match in any case, but verbs do not: "ruvexddeitem" is answered and "request" is
  // refused. A poke without text is still acknowledged. The binary row gives its length of 5
  // because the leading zero byte would otherwise end the string.
  struct Case {
    std::string ask;
    std::string reply;
  } cases[] = {
      {"REQUEST " + kItem, Data(text)},
      {"REQUEST ruvexddeitem", Data(text)},
      {"ADVISE " + kItem, "ACK ADVISE"},
      {"UNADVISE " + kItem, "ACK UNADVISE"},
      {"POKE " + kItem + "\n1;2;3;", "ACK POKE"},
      {"POKE " + kItem, "ACK POKE"},
      {"REQUEST Other", "ERROR unknown item"},
      {"ADVISE", "ERROR unknown item"},
      {"FETCH " + kItem, "ERROR unknown verb"},
      {"request " + kItem, "ERROR unknown verb"},
      {"", "ERROR unknown verb"},
      {std::string("\0\xff\x01 x", 5), "ERROR unknown verb"},
  };
  DdePeer p;
  Open(p);
  for (const Case& c : cases) EXPECT_EQ(p.Ask(c.ask), c.reply) << c.ask;
  // None of them closed the connection, and the pokes changed nothing.
  EXPECT_EQ(p.Ask("REQUEST " + kItem), Data(text));
  EXPECT_EQ(server_->ItemText(kItem), text);
  // Two rows of the table are valid pokes, and they are counted even though they leave the item
  // unchanged.
  EXPECT_EQ(server_->GetStats().pokes, 2u);
}

TEST_F(DdeServerTest, AdviseLinksGetEveryChangeUntilUnadvised) {
  StartServer();
  DdePeer a, b, c, quiet;
  Advise(a);
  Advise(b);
  Advise(c);
  Open(quiet);
  std::vector<std::string> texts;
  // The middle field runs through lengths 0 to 6, so message boundaries shift from one update to
  // the next.
  for (int i = 0; i < 200; ++i)
    texts.push_back(std::to_string(i) + "\r\n0\r\n" + std::string(static_cast<size_t>(i % 7), 'x') +
                    "\r\n");
  for (const auto& t : texts) ASSERT_TRUE(server_->SetItemText(kItem, t));
  // The peers start reading only after all 200 texts have been set, so the updates have to queue
  // up. With the default options none may be merged, as the coalesced count confirms.
  for (DdePeer* p : {&a, &b, &c})
    for (const auto& t : texts) ASSERT_EQ(p->Receive(), Data(t));
  EXPECT_EQ(quiet.Receive(100), std::nullopt);
  EXPECT_EQ(server_->GetStats().coalesced, 0u);

  ASSERT_EQ(b.Ask("UNADVISE " + kItem), "ACK UNADVISE");
  ASSERT_TRUE(server_->SetItemText(kItem, "after"));
  EXPECT_EQ(a.Receive(), Data("after"));
  EXPECT_EQ(c.Receive(), Data("after"));
  EXPECT_EQ(b.Receive(100), std::nullopt);
  // Counts connections, not advise links: b has unadvised and quiet never advised, yet both are
  // included.
  EXPECT_EQ(server_->GetStats().clients, 4u);

  // One going away disturbs no other.
  a.Close();
  ASSERT_TRUE(server_->SetItemText(kItem, "later"));
  EXPECT_EQ(c.Receive(), Data("later"));
  // The server learns of the closed connection in its own time, so the count is waited for.
  EXPECT_TRUE(WaitUntil([&] { return server_->GetStats().clients == 3; }));
}

TEST_F(DdeServerTest, OverlongMessagesAreRefusedAndTheConnectionClosed) {
  StartServer();
  ASSERT_TRUE(server_->SetItemText(kItem, "v"));
  // The first two cases carry a four-byte length and little or no body, so the refusal must come
  // from the announced length alone. The last fills the limit exactly: "POKE " and the newline
  // take 6 bytes and the item name 12, and the rest is padding.
  struct Case {
    const char* what;
    std::string bytes;
    bool closes;
  } cases[] = {
      {"4 GiB", std::string("\xff\xff\xff\xff", 4), true},
      {"64 KiB + 1", DdeFrame(std::string(kDdeMaxMessage + 1, 'A')).substr(0, 4) + "AAAA", true},
      {"64 KiB exactly", DdeFrame("POKE " + kItem + "\n" +
                                  std::string(kDdeMaxMessage - 6 - kItem.size(), 'x')),
       false},
  };
  DdePeer watcher;
  Advise(watcher);
  for (const Case& c : cases) {
    DdePeer p;
    Open(p);
    ASSERT_TRUE(p.SendRaw(c.bytes)) << c.what;
    if (c.closes) {
      EXPECT_EQ(p.Receive(), "ERROR message too long") << c.what;
      EXPECT_TRUE(p.WaitClosed()) << c.what;
    } else {
      EXPECT_EQ(p.Receive(), "ACK POKE") << c.what;
      EXPECT_EQ(p.Ask("REQUEST " + kItem), Data("v")) << c.what;
    }
  }
  // The text the program gives must fit in one message as well.
  EXPECT_FALSE(server_->SetItemText(kItem, std::string(kDdeMaxMessage, 'y')));
  EXPECT_FALSE(server_->SetItemText("Other", "x"));
  EXPECT_EQ(server_->ItemText(kItem), "v");
  ASSERT_TRUE(server_->SetItemText(kItem, "still"));
  // The watcher's next message is "still", so neither refused text was sent out.
  EXPECT_EQ(watcher.Receive(), Data("still"));
}

TEST_F(DdeServerTest, BadPeersDisturbNeitherTheServerNorOtherClients) {
  StartServer();
  DdePeer watcher;
  Advise(watcher);
  // The fixed seed gives the same junk in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    DdePeer p;
    Open(p);
    std::string junk(static_cast<size_t>(1 + rng() % 3000), '\0');
    for (char& ch : junk) ch = static_cast<char>(rng());
    p.SendRaw(junk);
    // Seven bytes are the four of the length and three of the body, so the peer goes away in the
    // middle of a message.
    if (round % 2) p.SendRaw(DdeFrame("ADVISE " + kItem).substr(0, 7));  // half a message
  }
  // These peers connect and go at once, which would exhaust descriptors if the server did not
  // release them.
  for (int i = 0; i < 1000; ++i) {
    DdePeer p;
    ASSERT_TRUE(p.Connect(server_->SocketPath())) << i;
  }
  ASSERT_TRUE(server_->SetItemText(kItem, "alive"));
  EXPECT_EQ(watcher.Receive(), Data("alive"));
  // Only the watcher may remain. The long limit leaves time for the thousand closed connections to
  // be worked off.
  EXPECT_TRUE(WaitUntil([&] { return server_->GetStats().clients == 1; }, 20000))
      << server_->GetStats().clients;
  DdePeer late;
  Open(late);
  EXPECT_EQ(late.Ask("REQUEST " + kItem), Data("alive"));
}

TEST_F(DdeServerTest, ClientThatNeverReadsGetsOnlyTheNewestText) {
  DdeServerOptions o;
  // A small send buffer fills soon, so the server has to start merging updates for the stuck
  // client.
  o.sendBuffer = 4096;
  StartServer(o);
  DdePeer stuck, reader;
  Advise(stuck);
  Advise(reader);
  std::string last;
  for (int i = 0; i < 20000; ++i) {
    last = "update " + std::to_string(i) + "\r\n" + std::string(150, '.');
    ASSERT_TRUE(server_->SetItemText(kItem, last));
    if (i % 100 == 0) {
      // The reader keeps up (and so sees the last text of each burst).
      while (auto m = reader.Receive(0)) {
      }
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return server_->GetStats().coalesced > 0; }));
  // The reader ends on the newest text.
  std::optional<std::string> m, got;
  while ((m = reader.Receive(300))) got = m;
  EXPECT_EQ(got, Data(last));
  // The stuck client, reading at last, finds what the socket held and then
  // the newest text: not a backlog of every update.
  int count = 0;
  got.reset();
  while ((m = stuck.Receive(300))) {
    got = m;
    ++count;
  }
  EXPECT_EQ(got, Data(last));
  // 20000 updates of roughly 186 bytes are over 3 MB; a count under 2000 shows that most were
  // merged and not stored.
  EXPECT_LT(count, 2000);
}

TEST_F(DdeServerTest, PeersOfAnotherUserAreRefused) {
  DdeServerOptions o;
  // Allowing a different user id makes the test's own process the foreign user, so no second
  // account is needed.
  o.allowedUid = ::getuid() + 1;
  StartServer(o);
  ASSERT_TRUE(server_->SetItemText(kItem, "secret"));
  DdePeer p;
  Open(p);
  // The result is not checked, because the server may already have closed the connection.
  p.Send("REQUEST " + kItem);
  EXPECT_EQ(p.Receive(), std::nullopt);
  EXPECT_TRUE(p.WaitClosed());
  EXPECT_EQ(server_->GetStats().refused, 1u);
  EXPECT_EQ(server_->GetStats().accepted, 0u);
}

TEST_F(DdeServerTest, ClientsOverTheLimitAreToldSo) {
  DdeServerOptions o;
  o.maxClients = 2;
  StartServer(o);
  DdePeer a, b, c;
  Advise(a);
  Advise(b);
  Open(c);
  // Connecting still works for the third peer; the refusal comes as a message, and then the
  // connection is closed.
  EXPECT_EQ(c.Receive(), "ERROR too many clients");
  EXPECT_TRUE(c.WaitClosed());
  b.Close();
  // Without this wait the next peer could arrive before the server has noticed that b left, and be
  // refused too.
  ASSERT_TRUE(WaitUntil([&] { return server_->GetStats().clients == 1; }));
  DdePeer d;
  Open(d);
  EXPECT_EQ(d.Ask("ADVISE " + kItem), "ACK ADVISE");
}

TEST_F(DdeServerTest, ManyRequestsFromAPeerThatDoesNotReadStayBounded) {
  DdeServerOptions o;
  o.sendBuffer = 4096;
  o.maxReplies = 4;
  StartServer(o);
  ASSERT_TRUE(server_->SetItemText(kItem, std::string(1000, 'r')));
  DdePeer greedy, other;
  Open(greedy);
  Advise(other);
  // 4000 requests, never reading: the server stops reading from this peer.
  std::string many;
  for (int i = 0; i < 4000; ++i) many += DdeFrame("REQUEST " + kItem);
  // Sending needs its own thread: once the server stops reading, this call can block until the
  // replies are read below. The thread uses greedy and many by reference, so both must outlive it.
  std::thread sender([&] { greedy.SendRaw(many); });
  ASSERT_TRUE(server_->SetItemText(kItem, "x"));
  // Another client must get its update while the greedy one is held back.
  EXPECT_EQ(other.Receive(), Data("x"));
  // Reading now lets the rest be answered.
  int answers = 0;
  while (greedy.Receive(500)) ++answers;
  // Joined only after the replies have been read; joining earlier could wait for a sender that is
  // itself waiting for room.
  sender.join();
  // Being held back must not lose requests. Only the number is checked, since the text changed
  // meanwhile and replies may carry either one.
  EXPECT_EQ(answers, 4000);
}
