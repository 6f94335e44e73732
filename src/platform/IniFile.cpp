#include "platform/IniFile.h"

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimView(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  size_t e = s.size();
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A line that names a section: "[name]" (text after the "]" is ignored; a
// missing "]" takes the rest of the line).
bool ParseHeader(std::string_view line, std::string& name) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() != '[') return false;
  t.remove_prefix(1);
  size_t close = t.find(']');
  if (close != std::string_view::npos) t = t.substr(0, close);
  name = std::string(TrimView(t));
  return true;
}

// "key=value": the key before the first "=", both trimmed. Comments (";")
// and lines without a key are not entries.
bool ParseKeyValue(std::string_view line, std::string& key, std::string& value) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view k = TrimView(t.substr(0, eq));
  if (k.empty()) return false;
  key = std::string(k);
  value = std::string(TrimView(t.substr(eq + 1)));
  return true;
}

// One pair of matching surrounding quotes goes.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Line breaks in a key or value would break the file into other lines
// (or sections); they are written as blanks.
std::string OneLine(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c == '\r' || c == '\n') c = ' ';
  return r;
}

bool ParseInt32(std::string_view s, int32_t& out) {
  s = TrimView(s);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (base == 16) {
    // Hexadecimal texts are 32-bit patterns: $FFFFFFFF is -1.
    if (v > 0xFFFFFFFFull) return false;
    uint32_t u = static_cast<uint32_t>(v);
    if (neg) u = 0u - u;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (neg) {
    if (v > uint64_t(INT32_MAX) + 1) return false;
    out = static_cast<int32_t>(-static_cast<int64_t>(v));
  } else {
    if (v > uint64_t(INT32_MAX)) return false;
    out = static_cast<int32_t>(v);
  }
  return true;
}

bool ParseDouble(std::string_view s, double& out) {
  s = TrimView(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& text, bool& exists) {
  exists = false;
  // O_NONBLOCK: a FIFO of that name must not hang the program (it is then
  // refused below as not a regular file).
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    exists = errno != ENOENT && errno != ENOTDIR;
    return !exists;
  }
  exists = true;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string r;
  r.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    r.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  text = std::move(r);
  return true;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) { Reload(); }

IniFile::~IniFile() {
  if (modified_) UpdateFile();
}

bool IniFile::Reload() {
  std::string text;
  bool exists = false;
  bool ok = ReadWholeFile(path_, text, exists);
  LoadFromText(ok ? std::string_view(text) : std::string_view());
  return ok;
}

void IniFile::LoadFromText(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  index_.clear();
  erasedSections_ = 0;
  modified_ = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;

    std::string name;
    if (ParseHeader(line, name)) {
      AppendSection(std::move(name), std::string(line));
      continue;
    }
    if (sections_.empty()) {
      preamble_.emplace_back(line);
      continue;
    }
    Entry e;
    e.raw = std::string(line);
    ParseKeyValue(line, e.key, e.value);
    sections_.back().entries.push_back(std::move(e));
  }
}

std::string IniFile::ToText() const {
  size_t size = 0;
  for (const auto& l : preamble_) size += l.size() + 2;
  for (const auto& s : sections_) {
    if (s.erased) continue;
    size += s.header.size() + 2;
    for (const auto& e : s.entries) size += e.raw.size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (const auto& l : preamble_) {
    out += l;
    out += "\r\n";
  }
  for (const auto& s : sections_) {
    if (s.erased) continue;
    out += s.header;
    out += "\r\n";
    for (const auto& e : s.entries) {
      if (e.erased) continue;
      out += e.raw;
      out += "\r\n";
    }
  }
  return out;
}

namespace {
// Sections shorter than this are searched line by line; longer ones get an
// index of their keys.
constexpr size_t kIndexKeysFrom = 16;
// Erased sections and keys stay in place (so positions hold) until they
// outnumber the live ones.
constexpr size_t kCompactFrom = 64;
}  // namespace

void IniFile::AppendSection(std::string name, std::string header) {
  std::vector<size_t>& same = index_[FoldAscii(name)];
  Section s;
  s.name = std::move(name);
  s.header = std::move(header);
  s.firstOfName = same.empty();
  same.push_back(sections_.size());
  sections_.push_back(std::move(s));
}

void IniFile::CompactSections() {
  std::vector<Section> live;
  live.reserve(sections_.size() - erasedSections_);
  for (auto& s : sections_)
    if (!s.erased) live.push_back(std::move(s));
  sections_ = std::move(live);
  erasedSections_ = 0;
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) index_[FoldAscii(sections_[i].name)].push_back(i);
}

IniFile::Section* IniFile::LastLiveSection() {
  for (size_t i = sections_.size(); i > 0; --i)
    if (!sections_[i - 1].erased) return &sections_[i - 1];
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  auto it = index_.find(FoldAscii(TrimView(name)));
  return it == index_.end() ? nullptr : &sections_[it->second.front()];
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  auto it = index_.find(FoldAscii(TrimView(name)));
  return it == index_.end() ? nullptr : &sections_[it->second.front()];
}

void IniFile::IndexKeys(const Section& s) {
  s.keys.clear();
  s.duplicateKeys = false;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const Entry& e = s.entries[i];
    if (e.erased || e.key.empty()) continue;
    if (!s.keys.emplace(FoldAscii(e.key), i).second) s.duplicateKeys = true;
  }
  s.keysIndexed = true;
}

void IniFile::CompactEntries(Section& s) {
  std::vector<Entry> live;
  live.reserve(s.entries.size() - s.erasedEntries);
  for (auto& e : s.entries)
    if (!e.erased) live.push_back(std::move(e));
  s.entries = std::move(live);
  s.erasedEntries = 0;
  if (s.keysIndexed) IndexKeys(s);
}

size_t IniFile::FindEntry(const Section& s, std::string_view key) {
  key = TrimView(key);
  if (!s.keysIndexed && s.entries.size() < kIndexKeysFrom) {
    for (size_t i = 0; i < s.entries.size(); ++i) {
      const Entry& e = s.entries[i];
      if (!e.erased && !e.key.empty() && SameTextAscii(e.key, key)) return i;
    }
    return npos;
  }
  if (!s.keysIndexed) IndexKeys(s);
  auto it = s.keys.find(FoldAscii(key));
  return it == s.keys.end() ? npos : it->second;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Section* s = FindSection(section);
  const size_t e = s ? FindEntry(*s, key) : npos;
  if (e == npos) return std::string(def);
  return std::string(Unquote(s->entries[e].value));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const Section* s = FindSection(section);
  const size_t e = s ? FindEntry(*s, key) : npos;
  if (e == npos) return def;
  int32_t v = 0;
  return ParseInt32(Unquote(s->entries[e].value), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Section* s = FindSection(section);
  const size_t e = s ? FindEntry(*s, key) : npos;
  if (e == npos) return def;
  double v = 0;
  return ParseDouble(Unquote(s->entries[e].value), v) ? v : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string k = OneLine(TrimView(key));
  std::string v = OneLine(TrimView(value));
  if (k.empty()) return;
  Section* s = FindSection(section);
  if (!s) {
    // A new section goes to the end, after a blank line.
    Section* ls = LastLiveSection();
    const std::string* last = nullptr;
    if (ls) {
      last = &ls->header;
      for (size_t i = ls->entries.size(); i > 0; --i) {
        if (!ls->entries[i - 1].erased) {
          last = &ls->entries[i - 1].raw;
          break;
        }
      }
    } else if (!preamble_.empty()) {
      last = &preamble_.back();
    }
    if (last && !TrimView(*last).empty()) {
      if (ls)
        ls->entries.push_back(Entry{});
      else
        preamble_.emplace_back();
    }
    std::string name = OneLine(TrimView(section));
    std::string header = "[" + name + "]";
    AppendSection(std::move(name), std::move(header));
    s = &sections_.back();
  }
  const size_t found = FindEntry(*s, k);
  if (found != npos) {
    Entry& e = s->entries[found];
    if (e.value == v) return;
    e.value = v;
    e.raw = e.key + "=" + v;
    modified_ = true;
    return;
  }
  // A new key goes after the section's last line that is not blank. Only
  // blank or erased lines follow it, none of them indexed, so the index of
  // the keys stays as it is.
  size_t at = s->entries.size();
  while (at > 0 && (s->entries[at - 1].erased || TrimView(s->entries[at - 1].raw).empty())) --at;
  Entry e;
  e.key = k;
  e.value = v;
  e.raw = k + "=" + v;
  s->entries.insert(s->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  if (s->keysIndexed) s->keys.emplace(FoldAscii(k), at);
  modified_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  WriteString(section, key, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  WriteString(section, key, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  return s && FindEntry(*s, key) != npos;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> r;
  for (const auto& s : sections_)
    if (!s.erased && s.firstOfName) r.push_back(s.name);
  return r;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> r;
  for (const auto& kv : ReadSectionValues(section)) r.push_back(kv.first);
  return r;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> r;
  const Section* s = FindSection(section);
  if (!s) return r;
  // Of keys given more than once the first counts, as in a look-up.
  for (size_t i = 0; i < s->entries.size(); ++i) {
    const Entry& e = s->entries[i];
    if (e.erased || e.key.empty() || FindEntry(*s, e.key) != i) continue;
    r.emplace_back(e.key, std::string(Unquote(e.value)));
  }
  return r;
}

void IniFile::EraseSection(std::string_view section) {
  auto it = index_.find(FoldAscii(TrimView(section)));
  if (it == index_.end()) return;
  for (size_t pos : it->second) {
    Section& s = sections_[pos];
    s.erased = true;
    s.entries = {};
    s.keys = {};
  }
  erasedSections_ += it->second.size();
  index_.erase(it);
  modified_ = true;
  if (erasedSections_ >= kCompactFrom && erasedSections_ * 2 > sections_.size()) CompactSections();
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  auto it = index_.find(FoldAscii(TrimView(section)));
  if (it == index_.end()) return;
  key = TrimView(key);
  // Every copy goes, in every section of that name, so that no duplicate
  // shows through.
  for (size_t pos : it->second) {
    Section& s = sections_[pos];
    const size_t first = FindEntry(s, key);
    if (first == npos) continue;
    const bool onlyOne = s.keysIndexed && !s.duplicateKeys;
    const size_t stop = onlyOne ? first + 1 : s.entries.size();
    for (size_t i = first; i < stop; ++i) {
      Entry& e = s.entries[i];
      if (e.erased || e.key.empty() || !SameTextAscii(e.key, key)) continue;
      e = Entry{};
      e.erased = true;
      ++s.erasedEntries;
    }
    if (s.keysIndexed) s.keys.erase(FoldAscii(key));
    modified_ = true;
    if (s.erasedEntries >= kCompactFrom && s.erasedEntries * 2 > s.entries.size())
      CompactEntries(s);
  }
}

void IniFile::Clear() {
  if (!index_.empty()) modified_ = true;
  sections_.clear();
  index_.clear();
  erasedSections_ = 0;
}

bool IniFile::UpdateFile(std::string* why) {
  if (!modified_) return true;
  if (!WriteFileAtomically(path_, ToText(), why)) return false;
  modified_ = false;
  return true;
}
