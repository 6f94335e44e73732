// The live-value socket's messages: whatever bytes arrive, in whatever
// pieces, the reader cuts the same messages from them (none longer than the
// limit) and breaks at the same place; the messages framed again read back
// the same; a message taken apart and put together again is the message;
// and the client's split of a published text gives no empty field and no
// field with the delimiter in it.

#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "ddeclient/RzDdeText.h"
#include "platform/DdeLink.h"

namespace {

struct Cut {
  std::vector<std::string> messages;
  bool broken = false;
  size_t buffered = 0;
};

// The stream fed in pieces whose sizes come from `sizes` (0: all at once).
Cut Read(const std::string& stream, const uint8_t* sizes, size_t nSizes, size_t limit) {
  DdeFrameReader reader(limit);
  Cut c;
  size_t at = 0, k = 0;
  std::string msg;
  while (at < stream.size()) {
    size_t n = nSizes ? 1 + sizes[k++ % nSizes] % 37 : stream.size();
    if (n > stream.size() - at) n = stream.size() - at;
    reader.Feed(stream.data() + at, n);
    at += n;
    while (reader.Next(msg)) {
      FUZZ_CHECK(msg.size() <= limit);
      c.messages.push_back(msg);
    }
    // The bytes kept are about those not taken yet, however long the
    // stream.
    FUZZ_CHECK(reader.Kept() <= 2 * reader.Buffered() + 4096);
  }
  c.broken = reader.Broken();
  c.buffered = reader.Buffered();
  return c;
}

}  // namespace

RV_FUZZ_TARGET(dde_messages) {
  if (size < 2) return 0;
  const int delimiter = data[0] % kDdeDelimiterCount;
  const size_t limit = 1 + data[1] % 200;  // small, so that long ones are met
  const std::string stream(reinterpret_cast<const char*>(data + 2), size - 2);

  const Cut whole = Read(stream, nullptr, 0, limit);
  const Cut pieces = Read(stream, data, size, limit);
  FUZZ_CHECK(pieces.messages == whole.messages);
  FUZZ_CHECK(pieces.broken == whole.broken);
  FUZZ_CHECK(pieces.buffered == whole.buffered);

  std::string again;
  for (const std::string& m : whole.messages) {
    again += DdeFrame(m);
    const DdeMessage p = ParseDdeMessage(m);
    const bool hasItem = m.find(' ') < m.find('\n');  // a blank before any LF
    std::string joined(p.verb);
    if (hasItem) joined += " " + std::string(p.item);
    if (p.hasData) joined += "\n" + std::string(p.data);
    FUZZ_CHECK(joined == m);
    if (hasItem && p.hasData) FUZZ_CHECK(DdeFrameData(p.verb, p.item, p.data) == DdeFrame(m));

    const std::string_view delim = DdeDelimiter(delimiter);
    for (const std::string& field : SplitDdeText(p.data, delim)) {
      FUZZ_CHECK(!field.empty());
      FUZZ_CHECK(field.find(delim) == std::string::npos);
    }
  }
  const Cut back = Read(again, nullptr, 0, limit);
  FUZZ_CHECK(back.messages == whole.messages);
  FUZZ_CHECK(!back.broken);
  return 0;
}
