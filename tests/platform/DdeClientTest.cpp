/*
 * Runs the client against a real server in the same process and checks requests, pokes, advise
 * links, service names, loss of the server and time-outs. Updates arrive through a signal, which
 * the fixture records in a list; the tests wait for that list to reach a size before reading it.
 * One test puts a bare socket in the server's place to get a peer that stays silent.
 */
#include "platform/DdeClient.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/DdePeer.h"
#include "common/TempHome.h"
#include "platform/DdeServer.h"

namespace {

const std::string kItem = "RuvexDdeItem";
const std::string kTopic = "RuvexDdeTopic";

class DdeClientTest : public TempHomeTest {
 protected:
  std::vector<std::string> updates_;
  // The handler writes to the fixture's list through this, so the client must not outlive the
  // fixture; the tests keep theirs as locals.
  void Listen(DdeClient& c) {
    QObject::connect(&c, &DdeClient::DataChanged, [this](const QByteArray& item, const QByteArray& text) {
      EXPECT_EQ(item.toStdString(), kItem);
      updates_.push_back(text.toStdString());
    });
  }
};

}  // namespace

TEST_F(DdeClientTest, TalksToTheServerByEveryVerb) {
  DdeServer server;
  ASSERT_TRUE(server.Start("RvSim", kTopic, {kItem}));
  ASSERT_TRUE(server.SetItemText(kItem, "1;2;3;"));
  DdeClient c;
  Listen(c);
  ASSERT_TRUE(c.Connect("RvSim", kTopic)) << c.Error();
  EXPECT_EQ(c.Request(kItem), "1;2;3;");
  // An unknown item gives no value, which is distinct from an empty text, and the link stays
  // usable for the calls that follow.
  EXPECT_EQ(c.Request("Nothing"), std::nullopt);
  EXPECT_EQ(c.Error(), "unknown item");
  EXPECT_TRUE(c.Poke(kItem, "9;9;"));
  EXPECT_EQ(c.Request(kItem), "1;2;3;");  // a poke changes nothing
  ASSERT_TRUE(c.Advise(kItem));

  const std::string crlf = "0\r\n0\r\n2450.000\r\n";
  ASSERT_TRUE(server.SetItemText(kItem, crlf));
  ASSERT_TRUE(server.SetItemText(kItem, "second"));
  // Two changes in quick succession must arrive as two updates, in order, not merged into one.
  ASSERT_TRUE(WaitUntil([&] { return updates_.size() == 2; }));
  EXPECT_EQ(updates_[0], crlf);
  EXPECT_EQ(updates_[1], "second");

  // Updates arriving while a call waits for its own answer are not lost.
  ASSERT_TRUE(server.SetItemText(kItem, "third"));
  EXPECT_TRUE(c.Poke(kItem, "x"));
  ASSERT_TRUE(WaitUntil([&] { return updates_.size() == 3; }));
  EXPECT_EQ(updates_[2], "third");

  ASSERT_TRUE(c.Unadvise(kItem));
  ASSERT_TRUE(server.SetItemText(kItem, "unseen"));
  // Waits for something that must not happen, so a passing run uses up the whole 200.
  EXPECT_FALSE(WaitUntil([&] { return updates_.size() > 3; }, 200));
}

TEST_F(DdeClientTest, ServiceNamesAsTypedByUsers) {
  DdeServer server;
  ASSERT_TRUE(server.Start("RvSim", kTopic, {kItem}));
  // Only the part after the last slash or backslash counts, in any case: "../dde/RvSim" is found
  // as RvSim, while "RvSim/" leaves an empty name. "Rv" shows that a mere beginning does not
  // match.
  struct Case {
    std::string service;
    bool found;
  } cases[] = {
      {"RvSim", true},   {"rvsim", true}, {"/opt/ruvex/RvSim", true}, {"C:\\Ruvex\\RvSim", true},
      {"Rv", false},     {"", false},     {"..", false},              {"RvSim/", false},
      {"../dde/RvSim", true},
  };
  for (const Case& k : cases) {
    // A new client for each case keeps an earlier error text from satisfying the check below.
    DdeClient c;
    EXPECT_EQ(c.Connect(k.service, kTopic), k.found) << k.service << ": " << c.Error();
    if (!k.found) {
      EXPECT_FALSE(c.Error().empty());
    }
  }
}

TEST_F(DdeClientTest, ServerGoingAwayIsSignalledAndTheLinkCanBeMadeAgain) {
  auto server = std::make_unique<DdeServer>();
  ASSERT_TRUE(server->Start("RvSim", kTopic, {kItem}));
  DdeClient c;
  Listen(c);
  int gone = 0;
  QObject::connect(&c, &DdeClient::Disconnected, [&] { ++gone; });
  ASSERT_TRUE(c.Connect("RvSim", kTopic));
  ASSERT_TRUE(c.Advise(kItem));
  ASSERT_TRUE(server->SetItemText(kItem, "last words"));
  server.reset();
  ASSERT_TRUE(WaitUntil([&] { return gone == 1; }));
  EXPECT_FALSE(c.Connected());
  ASSERT_EQ(updates_.size(), 1u);  // what came before the end still arrives
  EXPECT_EQ(updates_[0], "last words");
  EXPECT_FALSE(c.Advise(kItem));

  EXPECT_FALSE(c.Connect("RvSim", kTopic));
  server = std::make_unique<DdeServer>();
  ASSERT_TRUE(server->Start("RvSim", kTopic, {kItem}));
  ASSERT_TRUE(c.Connect("RvSim", kTopic)) << c.Error();
  // The new server knows nothing of the earlier advise link, so it has to be asked for again after
  // reconnecting.
  ASSERT_TRUE(c.Advise(kItem));
  ASSERT_TRUE(server->SetItemText(kItem, "back"));
  ASSERT_TRUE(WaitUntil([&] { return updates_.size() == 2; }));
  EXPECT_EQ(updates_[1], "back");

  // Closing from this side is no news to this side.
  c.Disconnect();
  EXPECT_FALSE(WaitUntil([&] { return gone > 1; }, 100));
}

TEST_F(DdeClientTest, AServerThatDoesNotAnswerTimesOut) {
  // A socket that accepts and never answers.
  const std::string dir = DdeFolder(true);
  ASSERT_FALSE(dir.empty());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  // Service and topic joined by a dot, the socket name under which the client looks for a server.
  const std::string path = dir + "Mute." + kTopic;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  DdeClient c;
  // Succeeds although accept is not called here: the system completes connections to a listening
  // socket from its backlog. The silence therefore shows only in the next call.
  ASSERT_TRUE(c.Connect("Mute", kTopic));
  EXPECT_FALSE(c.Advise(kItem, 100));
  EXPECT_EQ(c.Error(), "no answer from the server");
  ::close(fd);
}
