/*
 * Works out the per-user folders from the environment and offers small file-system helpers. The
 * settings folder is put together from SettingsBaseDir and the sub-folder run through
 * SubDirToPath, and an empty base ends that early. RuntimeDir goes further: it may create its
 * folder, and checks owner and rights before returning it. Only the name given to
 * SetProgramSettingsSubDir is kept between calls.
 */
#include "platform/Folders.h"
#include "platform/AsciiText.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/BuildKind.h"

namespace {

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s.push_back('/');
  return s;
}

// A folder that belongs to us and that nobody else may enter or change.
bool IsPrivateDir(const std::string& path) {
  struct stat st {};
  // lstat looks at a symlink itself, so a link fails the S_ISDIR test below. The mask 077 covers
  // the group and other rights: mode 0700 passes, 0750 does not.
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string ProfileDir() { return WithSlash(EnvValue("HOME")); }

std::string SettingsBaseDir() {
  std::string xdg = EnvValue("XDG_CONFIG_HOME");
  // A relative path is ignored, since its meaning would change with the working directory.
  if (!xdg.empty() && xdg.front() == '/') return WithSlash(xdg);
  std::string home = EnvValue("HOME");
  if (home.empty()) return {};
  return WithSlash(home) + ".config/";
}

std::string SubDirToPath(std::string_view subDir) {
  std::string out;
  std::string part;
  // Ends one component. A ".." is dropped and not resolved, so "a\..\b" gives "a/b/".
  auto flush = [&] {
    if (!part.empty() && part != "." && part != "..") {
      out += part;
      out += '/';
    }
    part.clear();
  };
  for (char c : subDir) {
    if (c == '\\' || c == '/')
      flush();
    else
      part.push_back(c);
  }
  // The last component may have no separator after it.
  flush();
  return out;
}

namespace {
std::string& NamedSubDir() {
  static std::string s;
  return s;
}
}  // namespace

std::string ProgramSettingsSubDir() {
  if (!NamedSubDir().empty()) return NamedSubDir();
  return IsDeviceBuild() ? "Orvela\\Vaxilon" : "Orvela\\RvSim";
}

void SetProgramSettingsSubDir(const std::string& subDir) { NamedSubDir() = subDir; }

std::string ProgramSettingsDir() {
  std::string base = SettingsBaseDir();
  if (base.empty()) return {};
  return base + SubDirToPath(ProgramSettingsSubDir());
}

std::string RuntimeDir() {
  std::string xdg = EnvValue("XDG_RUNTIME_DIR");
  if (!xdg.empty() && xdg.front() == '/') {
    while (xdg.size() > 1 && xdg.back() == '/') xdg.pop_back();
    if (IsPrivateDir(xdg)) return WithSlash(xdg);
  }
  // The fallback lies in the temporary folder ($TMPDIR when it is an
  // absolute path, else /tmp).
  std::string tmp = EnvValue("TMPDIR");
  if (tmp.empty() || tmp.front() != '/') tmp = "/tmp";
  while (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
  // User 1000 gets /tmp/orvela-1000; a tmp of "/" is left out so that the path does not start with
  // two slashes.
  std::string own = (tmp == "/" ? std::string() : tmp) + "/orvela-" + std::to_string(::getuid());
  // EEXIST passes because the folder of an earlier run is used again; IsPrivateDir then decides
  // whether it qualifies.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!IsPrivateDir(own)) return {};
  return own + "/";
}

std::string ExePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the length n has to set the end.
  return std::string(buf, static_cast<size_t>(n));
}

std::string ExeDir() {
  std::string p = ExePath();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  return p.substr(0, slash + 1);
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::string d = dir.empty() ? std::string() : WithSlash(dir);
  std::string exact = d + name;
  struct stat st {};
  if (::stat(exact.c_str(), &st) == 0) return exact;
  DIR* h = ::opendir(d.empty() ? "." : d.c_str());
  if (!h) return exact;
  std::string found;
  while (dirent* e = ::readdir(h)) {
    std::string n = e->d_name;
    if (SameTextAscii(n, name)) {
      // Of several spellings the first in byte order wins, so the choice does
      // not depend on the order the folder lists them in.
      if (found.empty() || n < found) found = n;
    }
  }
  ::closedir(h);
  return found.empty() ? exact : d + found;
}

bool DirExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  if (DirExists(path)) return true;
  std::string cur;
  size_t i = 0;
  while (i <= path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string::npos) next = path.size();
    cur = path.substr(0, next);
    // For "/a/b" cur runs through "", "/a" and "/a/b"; the empty part before the leading slash is
    // skipped.
    if (!cur.empty() && !DirExists(cur)) {
      // EEXIST can mean that another process was quicker, or that a plain file has the name; the
      // final DirExists tells them apart.
      if (::mkdir(cur.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    i = next + 1;
  }
  return DirExists(path);
}
