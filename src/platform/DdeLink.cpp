/*
 * Finds the socket path of a service's topic and turns messages into length-prefixed frames and
 * back. Path building goes from the private folders to the joined name, with a case-blind search
 * when the exact spelling is absent. For sending, the frame functions write the length and then
 * the text. For receiving, bytes go through Feed, whole messages come out of Next, and
 * ParseDdeMessage splits them into views.
 */
#include "platform/DdeLink.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AsciiText.h"
#include "platform/Folders.h"

namespace {

// A folder of ours that nobody else may enter; with create, it is made when
// missing, and one of ours that is open to others is closed first.
bool PrivateDir(const std::string& path, bool create) {
  if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat judges the entry itself, so a link to a folder fails the S_ISDIR test.
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // Looks for group or other permission bits: 0755 & 077 gives 055, so such a folder is closed
  // when creating and refused otherwise.
  if ((st.st_mode & 077) != 0) {
    if (!create || ::chmod(path.c_str(), 0700) != 0) return false;
  }
  return true;
}

// Writes byte by byte, independent of the machine's byte order: 300 becomes 2C 01 00 00.
void PutLength(std::string& out, size_t n) {
  const auto v = static_cast<uint32_t>(n);
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>((v >> 16) & 0xFF));
  out.push_back(static_cast<char>((v >> 24) & 0xFF));
}

}  // namespace

std::string_view DdeDelimiter(int index) {
  static constexpr std::string_view kDelims[kDdeDelimiterCount] = {"\r\n", "\t", " ", ";"};
  return index >= 0 && index < kDdeDelimiterCount ? kDelims[index] : kDelims[0];
}

std::string_view DdeDelimiterName(int index) {
  static constexpr std::string_view kNames[kDdeDelimiterCount] = {"CRLF", "Tab", "Space", ";"};
  return index >= 0 && index < kDdeDelimiterCount ? kNames[index] : kNames[0];
}

std::string DdeFolder(bool create) {
  const std::string runtime = RuntimeDir();
  if (runtime.empty()) return {};
  const std::string orvela = runtime + "Orvela";
  const std::string dde = orvela + "/dde";
  // The order matters when creating: the outer folder must exist before the inner one can be made.
  if (!PrivateDir(orvela, create) || !PrivateDir(dde, create)) return {};
  return dde + "/";
}

std::string DdeServiceName(std::string_view serviceOrPath) {
  // Both separators count, whatever the platform. A path ending in one leaves an empty name and is
  // refused.
  const size_t cut = serviceOrPath.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? serviceOrPath : serviceOrPath.substr(cut + 1);
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos)
    return {};
  return std::string(name);
}

std::string DdeSocketPath(std::string_view service, std::string_view topic, bool create) {
  const std::string name = DdeServiceName(service);
  // The explicit length 3 brings the NUL byte into the set; a plain literal would end before it.
  if (name.empty() || topic.empty() || topic.find_first_of(std::string_view("/\\\0", 3)) !=
                                           std::string_view::npos)
    return {};
  const std::string dir = DdeFolder(create);
  if (dir.empty()) return {};
  const std::string wanted = name + "." + std::string(topic);
  std::string path = dir + wanted;
  // sun_path must also hold the terminating NUL, so a path as long as the array is already too
  // long.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return path;
  // The names are those of DDE, where letter case does not count.
  if (DIR* h = ::opendir(dir.c_str())) {
    std::string found;
    while (dirent* e = ::readdir(h)) {
      const std::string n = e->d_name;
      // Among several spellings the lowest in byte order wins, so the result does not depend on
      // the folder's read order.
      if (SameTextAscii(n, wanted) && (found.empty() || n < found)) found = n;
    }
    ::closedir(h);
    if (!found.empty()) path = dir + found;
  }
  // Reached without a match too: the path then names a socket that does not exist yet, and the
  // caller must check.
  return path;
}

std::string DdeFrame(std::string_view message) {
  std::string out;
  out.reserve(4 + message.size());
  PutLength(out, message.size());
  out.append(message);
  return out;
}

std::string DdeFrame(std::string_view verb, std::string_view item) {
  std::string out;
  out.reserve(5 + verb.size() + item.size());
  PutLength(out, verb.size() + 1 + item.size());
  out.append(verb).append(1, ' ').append(item);
  return out;
}

std::string DdeFrameData(std::string_view verb, std::string_view item, std::string_view data) {
  std::string out;
  out.reserve(6 + verb.size() + item.size() + data.size());
  // The 2 counts the space and the LF. "POKE", "A" and "5" give a length of 8, and 12 bytes with
  // the prefix.
  PutLength(out, verb.size() + item.size() + data.size() + 2);
  out.append(verb).append(1, ' ').append(item).append(1, '\n').append(data);
  return out;
}

namespace {
constexpr size_t kDropTakenFrom = 4096;
}  // namespace

// The results are views into `message`, which must outlive them. Just the first space splits, so
// "ERROR no such item" has the item "no such item".
DdeMessage ParseDdeMessage(std::string_view message) {
  DdeMessage m;
  const size_t sp = message.find(' ');
  const size_t lf = message.find('\n');
  // A space after the first LF belongs to the data: "ACK\na b" has the verb "ACK", no item and the
  // data "a b".
  if (sp == std::string_view::npos || (lf != std::string_view::npos && lf < sp)) {
    // No item: the whole first line is the verb.
    m.verb = message.substr(0, lf);
    if (lf != std::string_view::npos) {
      m.hasData = true;
      m.data = message.substr(lf + 1);
    }
    return m;
  }
  m.verb = message.substr(0, sp);
  if (lf == std::string_view::npos) {
    m.item = message.substr(sp + 1);
  } else {
    m.item = message.substr(sp + 1, lf - sp - 1);
    m.data = message.substr(lf + 1);
    m.hasData = true;
  }
  return m;
}

void DdeFrameReader::Feed(const char* data, size_t n) {
  if (broken_ || n == 0) return;
  if (pos_ > 0 && pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  buf_.append(data, n);
}

bool DdeFrameReader::Next(std::string& msg) {
  if (broken_) return false;
  // The messages taken go once they are as many bytes as those still to
  // come: a stream whose pieces never end on a message's end must not grow
  // the buffer for as long as the link lasts.
  if (pos_ >= kDropTakenFrom && pos_ >= buf_.size() - pos_) {
    // With 5000 bytes taken and 4000 to come the front is dropped; with 15000 to come it stays.
    // The bytes moved thus never exceed those dropped.
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  const size_t avail = buf_.size() - pos_;
  if (avail < 4) return false;
  // Read as unsigned, since a char of 0x80 or more could sign-extend and spoil the length.
  const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
  const uint32_t len = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                       uint32_t(p[3]) << 24;
  // Judged from the prefix alone, before the body has arrived, so an oversized message is not
  // collected first.
  if (len > max_) {
    broken_ = true;
    buf_.clear();
    pos_ = 0;
    return false;
  }
  // The prefix stays in the buffer and is decoded again on the next call. The subtraction cannot
  // wrap, as `avail` is at least 4 here.
  if (avail - 4 < len) return false;
  msg.assign(buf_, pos_ + 4, len);
  pos_ += 4 + len;
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  } else if (pos_ > 64 * 1024) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  return true;
}

void DdeFrameReader::Clear() {
  buf_.clear();
  pos_ = 0;
  // Also lifts the broken state, so the same reader can serve a new connection.
  broken_ = false;
}
