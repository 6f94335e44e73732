#include "platform/IniFile.h"

#include "platform/AsciiText.h"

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

// Writes text to path by way of a temporary file in the same folder and a
// rename, so that readers see the old file or the new one, never a part.
bool WriteAtomically(const std::string& path, const std::string& text) {
  // Follow a symbolic link so that the link stays and its target is updated.
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat old {};
  bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) return false;

  std::string tmp = target + ".tmpXXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  mode_t mode;
  if (existed) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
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
      sections_.push_back(Section{std::move(name), std::string(line), {}});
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
  std::string out;
  for (const auto& l : preamble_) {
    out += l;
    out += "\r\n";
  }
  for (const auto& s : sections_) {
    out += s.header;
    out += "\r\n";
    for (const auto& e : s.entries) {
      out += e.raw;
      out += "\r\n";
    }
  }
  return out;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  name = TrimView(name);
  for (auto& s : sections_)
    if (SameTextAscii(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  name = TrimView(name);
  for (const auto& s : sections_)
    if (SameTextAscii(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Entry* IniFile::FindEntry(const Section& s, std::string_view key) {
  key = TrimView(key);
  for (const auto& e : s.entries)
    if (!e.key.empty() && SameTextAscii(e.key, key)) return &e;
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Section* s = FindSection(section);
  if (!s) return std::string(def);
  const Entry* e = FindEntry(*s, key);
  if (!e) return std::string(def);
  return std::string(Unquote(e->value));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const Section* s = FindSection(section);
  const Entry* e = s ? FindEntry(*s, key) : nullptr;
  if (!e) return def;
  int32_t v = 0;
  return ParseInt32(Unquote(e->value), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Section* s = FindSection(section);
  const Entry* e = s ? FindEntry(*s, key) : nullptr;
  if (!e) return def;
  double v = 0;
  return ParseDouble(Unquote(e->value), v) ? v : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string k = OneLine(TrimView(key));
  std::string v = OneLine(TrimView(value));
  if (k.empty()) return;
  Section* s = FindSection(section);
  if (!s) {
    // A new section goes to the end, after a blank line.
    const std::string* last = nullptr;
    if (!sections_.empty()) {
      const Section& ls = sections_.back();
      last = ls.entries.empty() ? &ls.header : &ls.entries.back().raw;
    } else if (!preamble_.empty()) {
      last = &preamble_.back();
    }
    if (last && !TrimView(*last).empty()) {
      if (!sections_.empty())
        sections_.back().entries.push_back(Entry{});
      else
        preamble_.emplace_back();
    }
    std::string name = OneLine(TrimView(section));
    sections_.push_back(Section{name, "[" + name + "]", {}});
    s = &sections_.back();
  }
  for (auto& e : s->entries) {
    if (!e.key.empty() && SameTextAscii(e.key, k)) {
      if (e.value == v) return;
      e.value = v;
      e.raw = e.key + "=" + v;
      modified_ = true;
      return;
    }
  }
  // A new key goes after the section's last line that is not blank.
  size_t at = s->entries.size();
  while (at > 0 && TrimView(s->entries[at - 1].raw).empty()) --at;
  Entry e;
  e.key = k;
  e.value = v;
  e.raw = k + "=" + v;
  s->entries.insert(s->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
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
  return s && FindEntry(*s, key);
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> r;
  for (const auto& s : sections_) {
    bool seen = false;
    for (const auto& n : r)
      if (SameTextAscii(n, s.name)) seen = true;
    if (!seen) r.push_back(s.name);
  }
  return r;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> r;
  const Section* s = FindSection(section);
  if (!s) return r;
  for (const auto& e : s->entries) {
    if (e.key.empty()) continue;
    bool seen = false;
    for (const auto& n : r)
      if (SameTextAscii(n, e.key)) seen = true;
    if (!seen) r.push_back(e.key);
  }
  return r;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> r;
  const Section* s = FindSection(section);
  if (!s) return r;
  for (const auto& k : ReadSection(section)) {
    const Entry* e = FindEntry(*s, k);
    r.emplace_back(k, std::string(Unquote(e->value)));
  }
  return r;
}

void IniFile::EraseSection(std::string_view section) {
  section = TrimView(section);
  for (size_t i = 0; i < sections_.size();) {
    if (SameTextAscii(sections_[i].name, section)) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      modified_ = true;
    } else {
      ++i;
    }
  }
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  section = TrimView(section);
  key = TrimView(key);
  for (auto& s : sections_) {
    if (!SameTextAscii(s.name, section)) continue;
    for (size_t i = 0; i < s.entries.size();) {
      if (!s.entries[i].key.empty() && SameTextAscii(s.entries[i].key, key)) {
        s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(i));
        modified_ = true;
      } else {
        ++i;
      }
    }
  }
}

void IniFile::Clear() {
  if (!sections_.empty()) modified_ = true;
  sections_.clear();
}

bool IniFile::UpdateFile() {
  if (!modified_) return true;
  if (!WriteAtomically(path_, ToText())) return false;
  modified_ = false;
  return true;
}
