#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the live-values server and its clients share: where a service's topic
// listens, and how a message travels.
//
// A topic is a Unix-domain stream socket at <runtime>/Orvela/dde/<Service>.<Topic>
// (runtime = $XDG_RUNTIME_DIR when it is a private folder of ours, else
// /tmp/orvela-<uid>). Both folders are 0700, the socket 0600.
//
// Every message, both ways, is a 4-byte unsigned length, little-endian, then
// that many bytes of 8-bit text: a verb, a space, the item name and, for data,
// a LF and the item's text exactly as built.
//   client -> server: "REQUEST <item>", "ADVISE <item>", "UNADVISE <item>",
//                     "POKE <item>\n<text>"
//   server -> client: "DATA <item>\n<text>" (the answer to REQUEST and every
//                     change on an advise link), "ACK <verb>" for ADVISE,
//                     UNADVISE and POKE, "ERROR <reason>".
// A message longer than kDdeMaxMessage is refused and the connection closed.

constexpr size_t kDdeMaxMessage = 64 * 1024;

// The four field delimiters of the published text, by their index (server
// and client number them alike): 0 CR LF, 1 TAB, 2 space, 3 ";". Another
// index gives CR LF.
constexpr int kDdeDelimiterCount = 4;
std::string_view DdeDelimiter(int index);
// Their names in captions: "CRLF", "Tab", "Space", ";".
std::string_view DdeDelimiterName(int index);

// "<runtime>/Orvela/dde/" with a trailing "/", or "" when there is no private
// runtime folder. With create, missing folders are made (0700); a folder that
// exists must belong to us and be closed to others (one of ours that is open
// to others is closed again), else "" is returned.
std::string DdeFolder(bool create);

// The service name a user may type as a program path ("/opt/ruvex/RvSim",
// "C:\\Ruvex\\Rv"): the last path component. "" when what remains cannot name
// a socket ("", ".", "..", a NUL byte).
std::string DdeServiceName(std::string_view serviceOrPath);

// DdeFolder(create) + service + "." + topic; when a socket of that name
// exists in another letter case, its spelling (names are matched without
// regard to ASCII case). "" when the folder or the names are unusable.
std::string DdeSocketPath(std::string_view service, std::string_view topic, bool create);

// One message, framed: the 4-byte little-endian length, then the bytes.
std::string DdeFrame(std::string_view message);
// "VERB item" or, with data, "VERB item\n" + data, framed.
std::string DdeFrame(std::string_view verb, std::string_view item);
std::string DdeFrameData(std::string_view verb, std::string_view item, std::string_view data);

// A message taken apart: verb up to the first space, item up to the first LF,
// data after it (hasData tells whether there was a LF).
struct DdeMessage {
  std::string_view verb;
  std::string_view item;
  std::string_view data;
  bool hasData = false;
};
DdeMessage ParseDdeMessage(std::string_view message);

// Cuts a byte stream into messages. Feed() appends what arrived; Next() gives
// the next whole message. A length over the limit makes the stream Broken()
// (nothing more is taken from it): it cannot be resynchronised.
class DdeFrameReader {
 public:
  explicit DdeFrameReader(size_t maxMessage = kDdeMaxMessage) : max_(maxMessage) {}
  void Feed(const char* data, size_t n);
  // True and msg set when a whole message is buffered.
  bool Next(std::string& msg);
  bool Broken() const { return broken_; }
  // Bytes held (a partial message, or whole messages not yet taken).
  size_t Buffered() const { return buf_.size() - pos_; }
  // Bytes held in memory: those buffered, and at most as many again (or a
  // few kilobytes) of messages already taken.
  size_t Kept() const { return buf_.size(); }
  void Clear();

 private:
  size_t max_;
  std::string buf_;
  size_t pos_ = 0;
  bool broken_ = false;
};
