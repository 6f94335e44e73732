/*
 * Reads and changes an INI file while keeping its comments, blank lines and order. The text sits
 * in store_, and lines, headers and entries are offsets into it; a changed line is appended and
 * its old bytes are counted as unused. Look-ups go through FindSection and then FindEntry, with
 * hash indexes that hold positions, so the functions that compact sections or entries must rebuild
 * those indexes. Changes only set modified_; UpdateFile, which the destructor also calls, writes
 * the result of ToText to disk.
 */
#include "platform/IniFile.h"

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// Carriage return counts as blank, so a stray one at the edge of a line does not end up in a key
// or value.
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

// "key=value": the key before the first "=", both trimmed, as parts of the
// line. Comments (";") and lines without a key are not entries.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() == ';') return false;
  // Only the first "=" splits, so "a=b=c" is key "a" with value "b=c"; "=5" has no key and is kept
  // as a plain line.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimView(t.substr(0, eq));
  if (key.empty()) return false;
  value = TrimView(t.substr(eq + 1));
  return true;
}

// One pair of matching surrounding quotes goes.
std::string_view Unquote(std::string_view v) {
  // The length test leaves a lone quote as it is, and a pair that does not match stays too.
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
  // Parsed as unsigned, so from_chars refuses a second sign as in "--5"; the range is checked for
  // each base below.
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (base == 16) {
    // Hexadecimal texts are 32-bit patterns: $FFFFFFFF is -1.
    if (v > 0xFFFFFFFFull) return false;
    uint32_t u = static_cast<uint32_t>(v);
    // The negation wraps in 32 bits, so "-$10" gives -16.
    if (neg) u = 0u - u;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (neg) {
    // One more than INT32_MAX is let through so that -2147483648 can be read; the 64-bit negation
    // has room for it.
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
  // The whole text must be one finite number: "1,5" stops at the comma and "inf" fails isfinite,
  // so both are refused.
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
    // A missing file or folder is no error: the result is true and text stays untouched. Other
    // failures, such as denied access, report the file as existing and return false.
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
  // st_size only reserves room; the loop goes on until read returns 0, whatever the size was at
  // the start.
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

namespace {
// Sections shorter than this are searched line by line; longer ones get an
// index of their keys.
constexpr size_t kIndexKeysFrom = 16;
// Erased sections and keys stay in place (so positions hold) until they
// outnumber the live ones.
constexpr size_t kCompactFrom = 64;
// The bytes of lines no longer used stay in the store until they are at
// least this many and more than half of it.
constexpr size_t kCompactStoreFrom = size_t{1} << 20;

// A slot of a key index: the key's folded hash in the high half, its
// position + 1 in the low half; 0 is a free slot, kDeadSlot an erased key.
constexpr uint64_t kDeadSlot = 0xFFFFFFFFu;

// Hashes with ASCII case folded, so names that SameTextAscii finds equal start probing at the same
// slot. The upper half is mixed into the lower before the cut to 32 bits.
uint32_t FoldedHash(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(LowerAscii(c));
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The + 1 keeps position 0 with hash 0 from looking like a free slot.
uint64_t SlotOf(uint32_t hash, size_t pos) { return (uint64_t{hash} << 32) | (pos + 1); }
bool LiveSlot(uint64_t slot) { return slot != 0 && slot != kDeadSlot; }

// The live slots of a key index in a table anew with room for at least `keys` keys, at most
// half full.
void Rehash(std::vector<uint64_t>& table, size_t keys) {
  // The size stays a power of two so that size - 1 works as a mask: 20 keys need 42 slots and get
  // 64.
  size_t size = 16;
  while (size < keys * 2 + 2) size *= 2;
  std::vector<uint64_t> fresh(size, 0);
  const size_t mask = size - 1;
  for (uint64_t slot : table) {
    if (!LiveSlot(slot)) continue;
    // The slot carries its hash, so the names are not needed to place it again.
    size_t i = (slot >> 32) & mask;
    while (fresh[i] != 0) i = (i + 1) & mask;
    fresh[i] = slot;
  }
  table = std::move(fresh);
}

bool IsBlankLine(std::string_view line) { return TrimView(line).empty(); }

}  // namespace

template <class NameAt>
size_t IniFile::NameIndex::Find(std::string_view name, NameAt nameAt) const {
  if (table_.empty()) return npos;
  const uint32_t h = FoldedHash(name);
  const size_t mask = table_.size() - 1;
  // Linear probing. It ends because Add keeps at least half of the table free, and it must pass
  // dead slots since a name that once collided there may lie behind them.
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const uint64_t slot = table_[i];
    if (slot == 0) return npos;
    if (slot == kDeadSlot) continue;
    const size_t at = static_cast<uint32_t>(slot) - 1;
    if (static_cast<uint32_t>(slot >> 32) == h && SameTextAscii(nameAt(at), name)) return at;
  }
}

template <class NameAt>
size_t IniFile::NameIndex::Add(size_t pos, NameAt nameAt) {
  // Dead slots count too, as they lengthen the probing like live ones. With 16 slots the ninth
  // name gives (8 + 0 + 1) * 2 = 18, so the table grows to 32.
  if ((used_ + dead_ + 1) * 2 > table_.size()) {
    Rehash(table_, used_ + 1);
    dead_ = 0;
  }
  const std::string_view name = nameAt(pos);
  const uint32_t h = FoldedHash(name);
  const size_t mask = table_.size() - 1;
  // The first dead slot passed is remembered but taken only once a free slot proves the name
  // absent; taking it at once could give one name two slots.
  size_t free = npos;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const uint64_t slot = table_[i];
    if (slot == 0) {
      if (free == npos)
        free = i;
      else
        --dead_;  // a removed name's slot is taken again
      table_[free] = SlotOf(h, pos);
      ++used_;
      return npos;
    }
    if (slot == kDeadSlot) {
      if (free == npos) free = i;
      continue;
    }
    const size_t at = static_cast<uint32_t>(slot) - 1;
    // The earlier position stays indexed and is returned, which tells the caller that pos is a
    // repeat.
    if (static_cast<uint32_t>(slot >> 32) == h && SameTextAscii(nameAt(at), name)) return at;
  }
}

template <class NameAt>
void IniFile::NameIndex::Remove(std::string_view name, NameAt nameAt) {
  if (table_.empty()) return;
  const uint32_t h = FoldedHash(name);
  const size_t mask = table_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const uint64_t slot = table_[i];
    if (slot == 0) return;
    if (slot == kDeadSlot) continue;
    const size_t at = static_cast<uint32_t>(slot) - 1;
    if (static_cast<uint32_t>(slot >> 32) == h && SameTextAscii(nameAt(at), name)) {
      // Marked dead and not set to 0, because a free slot here would end the search for names
      // stored behind it.
      table_[i] = kDeadSlot;
      --used_;
      ++dead_;
      return;
    }
  }
}

void IniFile::NameIndex::Reset(size_t names) {
  table_.clear();
  Rehash(table_, names);
  used_ = 0;
  dead_ = 0;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) { Reload(); }

IniFile::~IniFile() {
  if (modified_) UpdateFile();
}

// Replaces everything, unsaved changes included, as Parse also clears modified_. A missing file
// gives no sections and true; a failed read gives no sections and false.
bool IniFile::Reload() {
  std::string text;
  bool exists = false;
  const bool ok = ReadWholeFile(path_, text, exists);
  if (!ok) text.clear();
  store_ = std::move(text);
  Parse();
  return ok;
}

void IniFile::LoadFromText(std::string_view text) {
  // Copied before store_ changes, so text may even be a view into store_.
  std::string copy(text);
  store_.swap(copy);
  Parse();
}

// Describes a line of the store by offsets from the line's start: "  Key = 5" gives keyAt 2,
// keyLen 3, valueAt 8 and valueLen 1. For a comment, a blank line or one without a key, keyLen
// stays 0, which look-ups and indexing take as "no key here".
IniFile::Entry IniFile::MakeEntry(size_t at, size_t len) const {
  Entry e;
  e.at = at;
  e.len = len;
  const std::string_view line = std::string_view(store_).substr(at, len);
  if (len > UINT32_MAX) return e;  // kept verbatim
  std::string_view k, v;
  if (!SplitKeyValue(line, k, v)) return e;
  e.keyAt = static_cast<uint32_t>(k.data() - line.data());
  e.keyLen = static_cast<uint32_t>(k.size());
  e.valueAt = static_cast<uint32_t>(v.data() - line.data());
  e.valueLen = static_cast<uint32_t>(v.size());
  return e;
}

void IniFile::Parse() {
  preamble_.clear();
  sections_.clear();
  sectionIndex_.Reset(0);
  erasedSections_ = 0;
  unused_ = 0;
  modified_ = false;
  const std::string_view text(store_);
  size_t pos = 0;
  std::string name;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t len = end - pos;
    if (len > 0 && text[pos + len - 1] == '\r') --len;
    const std::string_view line = text.substr(pos, len);
    const Line at{pos, len};
    pos = nl == std::string_view::npos ? text.size() : nl + 1;

    if (ParseHeader(line, name)) {
      AppendSection(std::move(name), at);
      continue;
    }
    // Lines ahead of the first header are kept as text only, so a "key=value" among them cannot be
    // looked up.
    if (sections_.empty()) {
      preamble_.push_back(at);
      continue;
    }
    sections_.back().entries.push_back(MakeEntry(at.at, at.len));
  }
}

std::string IniFile::ToText() const {
  size_t size = 0;
  for (const auto& l : preamble_) size += l.len + 2;
  for (const auto& s : sections_) {
    if (s.erased) continue;
    size += s.header.len + 2;
    for (const auto& e : s.entries) size += e.len + 2;
  }
  std::string out;
  out.reserve(size);
  for (const auto& l : preamble_) {
    out += Text(l);
    out += "\r\n";
  }
  for (const auto& s : sections_) {
    if (s.erased) continue;
    out += Text(s.header);
    out += "\r\n";
    for (const auto& e : s.entries) {
      if (e.erased) continue;
      out += Text(e);
      out += "\r\n";
    }
  }
  return out;
}

IniFile::Line IniFile::AddLine(std::string_view text) {
  const Line l{store_.size(), text.size()};
  store_.append(text);
  return l;
}

// Counts the bytes of dropped lines. It may run CompactStore, which moves the lines, so callers do
// this last and use no view into the store afterwards.
void IniFile::Forget(size_t bytes) {
  unused_ += bytes;
  if (unused_ >= kCompactStoreFrom && unused_ * 2 > store_.size()) CompactStore();
}

// Copies the lines still in use to a new store and rewrites their offsets; the old line breaks are
// left behind too. The indexes hold positions in sections_ and entries, not offsets, so they stay
// valid.
void IniFile::CompactStore() {
  std::string out;
  out.reserve(store_.size() - std::min(unused_, store_.size()));
  auto move = [&](size_t& at, size_t len) {
    const size_t from = at;
    at = out.size();
    out.append(store_, from, len);
  };
  for (auto& l : preamble_) move(l.at, l.len);
  for (auto& s : sections_) {
    if (s.erased) {
      s.header = Line{};
      continue;
    }
    move(s.header.at, s.header.len);
    for (auto& e : s.entries)
      if (!e.erased) move(e.at, e.len);
  }
  store_.swap(out);
  unused_ = 0;
}

void IniFile::AppendSection(std::string name, Line header) {
  Section s;
  s.name = std::move(name);
  s.header = header;
  sections_.push_back(std::move(s));
  LinkSection(sections_.size() - 1);
}

// Indexes a section or, when its name is known already, hangs it at the end of that name's chain.
// For sections A, B, A at 0, 1, 2 the last call gets first = 0 and sets nextSame and lastSame of
// section 0 to 2. Calls must come in rising position, so that the first section of a name is the
// one look-ups find.
void IniFile::LinkSection(size_t pos) {
  Section& s = sections_[pos];
  s.nextSame = npos;
  const size_t first =
      sectionIndex_.Add(pos, [this](size_t p) { return std::string_view(sections_[p].name); });
  s.firstOfName = first == npos;
  if (s.firstOfName) {
    s.lastSame = pos;
  } else {
    sections_[sections_[first].lastSame].nextSame = pos;
    sections_[first].lastSame = pos;
  }
}

size_t IniFile::FirstOfName(std::string_view name) const {
  return sectionIndex_.Find(TrimView(name),
                            [this](size_t p) { return std::string_view(sections_[p].name); });
}

// Positions change here, so the index and the nextSame chains are rebuilt from nothing; pointers
// to sections do not survive the call.
void IniFile::CompactSections() {
  std::vector<Section> live;
  live.reserve(sections_.size() - erasedSections_);
  for (auto& s : sections_)
    if (!s.erased) live.push_back(std::move(s));
  sections_ = std::move(live);
  erasedSections_ = 0;
  sectionIndex_.Reset(sections_.size());
  for (size_t i = 0; i < sections_.size(); ++i) LinkSection(i);
}

IniFile::Section* IniFile::LastLiveSection() {
  for (size_t i = sections_.size(); i > 0; --i)
    if (!sections_[i - 1].erased) return &sections_[i - 1];
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  const size_t pos = FirstOfName(name);
  return pos == npos ? nullptr : &sections_[pos];
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const size_t pos = FirstOfName(name);
  return pos == npos ? nullptr : &sections_[pos];
}

size_t IniFile::IndexKey(const Section& s, size_t pos) const {
  return s.keys.Add(pos, [&](size_t p) { return Key(s.entries[p]); });
}

void IniFile::UnindexKey(const Section& s, std::string_view key) const {
  s.keys.Remove(key, [&](size_t p) { return Key(s.entries[p]); });
}

// Goes in file order, so the first of several equal keys gets the slot and a later one only sets
// duplicateKeys. Look-ups build the index on demand, hence the const.
void IniFile::IndexKeys(const Section& s) const {
  s.keys.Reset(s.entries.size() - s.erasedEntries);
  s.duplicateKeys = false;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const Entry& e = s.entries[i];
    if (e.erased || e.keyLen == 0) continue;
    if (IndexKey(s, i) != npos) s.duplicateKeys = true;
  }
  s.keysIndexed = true;
}

void IniFile::CompactEntries(Section& s) {
  std::vector<Entry> live;
  live.reserve(s.entries.size() - s.erasedEntries);
  for (auto& e : s.entries)
    if (!e.erased) live.push_back(e);
  s.entries = std::move(live);
  s.erasedEntries = 0;
  // The entries have moved up, so the positions in an existing index are stale.
  if (s.keysIndexed) IndexKeys(s);
}

size_t IniFile::FindEntry(const Section& s, std::string_view key) const {
  key = TrimView(key);
  // Blank, comment and erased lines count towards the limit too. Once built, the index is used
  // even when the section shrinks below it.
  if (!s.keysIndexed && s.entries.size() < kIndexKeysFrom) {
    for (size_t i = 0; i < s.entries.size(); ++i) {
      const Entry& e = s.entries[i];
      if (!e.erased && e.keyLen != 0 && SameTextAscii(Key(e), key)) return i;
    }
    return npos;
  }
  if (!s.keysIndexed) IndexKeys(s);
  return s.keys.Find(key, [&](size_t p) { return Key(s.entries[p]); });
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Section* s = FindSection(section);
  const size_t e = s ? FindEntry(*s, key) : npos;
  if (e == npos) return std::string(def);
  return std::string(Unquote(Value(s->entries[e])));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const Section* s = FindSection(section);
  const size_t e = s ? FindEntry(*s, key) : npos;
  if (e == npos) return def;
  int32_t v = 0;
  return ParseInt32(Unquote(Value(s->entries[e])), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any number other than 0 is true; a word such as "yes" is no number and gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Section* s = FindSection(section);
  const size_t e = s ? FindEntry(*s, key) : npos;
  if (e == npos) return def;
  double v = 0;
  return ParseDouble(Unquote(Value(s->entries[e])), v) ? v : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string k = OneLine(TrimView(key));
  // Trimmed and put on one line first, so that the comparison further down sees the form Parse
  // would produce.
  const std::string v = OneLine(TrimView(value));
  if (k.empty()) return;
  Section* s = FindSection(section);
  if (!s) {
    // A new section goes to the end, after a blank line.
    Section* ls = LastLiveSection();
    if (ls) {
      std::string_view last = Text(ls->header);
      for (size_t i = ls->entries.size(); i > 0; --i) {
        if (!ls->entries[i - 1].erased) {
          last = Text(ls->entries[i - 1]);
          break;
        }
      }
      // An empty entry is written as a blank line. This has to happen before AppendSection, which
      // may move the sections and leave ls dangling.
      if (!IsBlankLine(last)) ls->entries.push_back(Entry{});
    } else if (!preamble_.empty() && !IsBlankLine(Text(preamble_.back()))) {
      preamble_.emplace_back();
    }
    std::string name = OneLine(TrimView(section));
    const Line header = AddLine("[" + name + "]");
    AppendSection(std::move(name), header);
    s = &sections_.back();
  }
  // The line "key=value" at the end of the store, its parts in place.
  auto put = [&](Entry& e, const std::string& fileKey) {
    const Line l = AddLine(fileKey + "=" + v);
    e.at = l.at;
    e.len = l.len;
    e.keyAt = 0;
    e.keyLen = static_cast<uint32_t>(fileKey.size());
    e.valueAt = static_cast<uint32_t>(fileKey.size() + 1);
    e.valueLen = static_cast<uint32_t>(v.size());
  };
  const size_t found = FindEntry(*s, k);
  if (found != npos) {
    Entry& e = s->entries[found];
    // The value is compared as it stands in the file, quotes included. An equal one leaves
    // modified_ alone and so causes no write to disk.
    if (Value(e) == v) return;
    // Written anew under the key as the file spells it.
    const size_t oldLen = e.len;
    // Key(e) is a view into the store, which AddLine may reallocate, so the key is copied first.
    put(e, std::string(Key(e)));
    modified_ = true;
    Forget(oldLen);
    return;
  }
  // A new key goes after the section's last line that is not blank. Only
  // blank or erased lines follow it, none of them indexed, so the index of
  // the keys stays as it is.
  size_t at = s->entries.size();
  while (at > 0 && (s->entries[at - 1].erased || IsBlankLine(Text(s->entries[at - 1])))) --at;
  Entry e;
  put(e, k);
  s->entries.insert(s->entries.begin() + static_cast<std::ptrdiff_t>(at), e);
  // A section without an index needs nothing here; FindEntry builds one when the section has grown
  // long enough.
  if (s->keysIndexed) IndexKey(*s, at);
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
  // Gives the shortest text that reads back as the same double, with a decimal point whatever the
  // locale.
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
  // A name that several sections share is listed once, spelled as in its first header.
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
  // Of keys given more than once the first counts, as in a look-up. An
  // index that met no key twice needs no such check.
  if (!s->keysIndexed && s->entries.size() >= kIndexKeysFrom) IndexKeys(*s);
  const bool unique = s->keysIndexed && !s->duplicateKeys;
  for (size_t i = 0; i < s->entries.size(); ++i) {
    const Entry& e = s->entries[i];
    if (e.erased || e.keyLen == 0) continue;
    if (!unique && FindEntry(*s, Key(e)) != i) continue;
    r.emplace_back(Key(e), Unquote(Value(e)));
  }
  return r;
}

// Erases the sections of that name along their chain. They keep their places during the walk, so
// nextSame stays usable; only after the loop may CompactSections move anything.
void IniFile::EraseSection(std::string_view section) {
  const size_t first = FirstOfName(section);
  if (first == npos) return;
  sectionIndex_.Remove(sections_[first].name,
                       [this](size_t p) { return std::string_view(sections_[p].name); });
  size_t bytes = 0;
  for (size_t pos = first; pos != npos; pos = sections_[pos].nextSame) {
    Section& s = sections_[pos];
    s.erased = true;
    bytes += s.header.len;
    for (const Entry& e : s.entries) bytes += e.len;
    s.entries = {};
    s.keys = NameIndex{};
    ++erasedSections_;
  }
  modified_ = true;
  // Both limits must be met: 64 erased of 100 sections are dropped, while with 200 sections it
  // waits until 101 are erased.
  if (erasedSections_ >= kCompactFrom && erasedSections_ * 2 > sections_.size()) CompactSections();
  Forget(bytes);
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const size_t head = FirstOfName(section);
  if (head == npos) return;
  key = TrimView(key);
  // Every copy goes, in every section of that name, so that no duplicate
  // shows through.
  size_t bytes = 0;
  for (size_t pos = head; pos != npos; pos = sections_[pos].nextSame) {
    Section& s = sections_[pos];
    const size_t first = FindEntry(s, key);
    if (first == npos) continue;
    // When the index met no key twice, the entry found is the only copy and the loop stops after
    // it; otherwise the rest of the section is searched.
    const bool onlyOne = s.keysIndexed && !s.duplicateKeys;
    // Must come before the entry is cleared, since the index confirms a match by reading the
    // entry's key.
    if (s.keysIndexed) UnindexKey(s, key);
    const size_t stop = onlyOne ? first + 1 : s.entries.size();
    for (size_t i = first; i < stop; ++i) {
      Entry& e = s.entries[i];
      if (e.erased || e.keyLen == 0 || !SameTextAscii(Key(e), key)) continue;
      bytes += e.len;
      e = Entry{};
      e.erased = true;
      ++s.erasedEntries;
    }
    modified_ = true;
    if (s.erasedEntries >= kCompactFrom && s.erasedEntries * 2 > s.entries.size())
      CompactEntries(s);
  }
  Forget(bytes);
}

// The preamble stays: with the sections gone, CompactStore keeps only its lines. Without any
// indexed section there is no change to save.
void IniFile::Clear() {
  if (!sectionIndex_.Empty()) modified_ = true;
  sections_.clear();
  sectionIndex_.Reset(0);
  erasedSections_ = 0;
  CompactStore();
}

bool IniFile::UpdateFile(std::string* why) {
  if (!modified_) return true;
  // On failure modified_ stays set, so a later call or the destructor tries again.
  if (!WriteFileAtomically(path_, ToText(), why)) return false;
  modified_ = false;
  return true;
}
