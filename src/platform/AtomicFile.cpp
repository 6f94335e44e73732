/*
 * Replaces a file's content so that its name leads to either the complete old bytes or the
 * complete new ones. The new content goes to a temporary file in the target's own folder, is
 * flushed, and is then renamed over the target. A run that is cut short can leave such a temporary
 * behind; it is recognised by the shape of its name and can be swept up later. A per-thread
 * setting lets a test cut the write at a chosen byte.
 */
#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

struct Interruption {
  bool active = false;
  size_t afterBytes = 0;
  bool asIfKilled = false;
};
thread_local Interruption gInterruption;

// The name shape is the target, this mark and kTmpRandom letters or digits, as in
// "a.ini.tmpQ7xY2b". IsAtomicTemporaryName relies on the same constants and on IsAlnum accepting
// what kAlnum offers.
constexpr std::string_view kTmpMark = ".tmp";
constexpr size_t kTmpRandom = 6;
constexpr char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The error number comes by value, so the caller's errno is read before the string work here can
// change it.
void SetWhy(std::string* why, const char* what, int err) {
  if (why) *why = std::string(what) + ": " + std::strerror(err);
}

// A new temporary file beside target, opened for writing; -1 when none could
// be made (errno says why).
int CreateTemporary(const std::string& target, std::string& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char rnd[kTmpRandom];
    if (::getrandom(rnd, sizeof rnd, 0) != static_cast<ssize_t>(sizeof rnd)) {
      // Stands in when the kernel gives no random bytes; the attempt number makes a retry try
      // another name.
      for (size_t i = 0; i < kTmpRandom; ++i)
        rnd[i] = static_cast<unsigned char>(::getpid() * 31 + attempt * 7 + i);
    }
    tmp = target;
    tmp += kTmpMark;
    // The divisor is 62, the array without its closing null: a byte of 200 gives index 14, the
    // letter O.
    for (unsigned char b : rnd) tmp.push_back(kAlnum[b % (sizeof kAlnum - 1)]);
    // The kernel applies the umask to 0666, as for any new file.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // O_EXCL refuses a name that is already there, and only that failure is worth another name;
    // others are returned at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The checked write loop; honours a test's interruption. Returns 0, or the
// errno of the failure (-1: stopped as if killed).
int WriteAll(int fd, std::string_view bytes) {
  size_t limit = bytes.size();
  // Strictly less: for 10 bytes, a limit of 4 writes 4 and then fails, while a limit of 10 writes
  // normally.
  const bool interrupted = gInterruption.active && gInterruption.afterBytes < limit;
  if (interrupted) limit = gInterruption.afterBytes;
  size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress without an error would otherwise keep the loop running for ever.
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  if (interrupted) return gInterruption.asIfKilled ? -1 : ENOSPC;
  return 0;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot flush a folder; the rename is done by then, so
  // that costs durability at worst, never the file.
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Follows symbolic links to the name behind them, so that the later rename replaces the file and
// not the link. A name that does not exist is returned as it is, so a dangling link gets its
// target created.
std::string ResolveWriteTarget(const std::string& path) {
  std::string cur = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return cur;
    // The spare byte shows truncation: for a size of 5 the buffer holds 6, and a result of 6 means
    // the link has grown since lstat. Some file systems report size 0, hence the 256.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(cur.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return path;
    link.resize(static_cast<size_t>(n));
    if (link.front() == '/') {
      cur = link;
    } else {
      const size_t slash = cur.rfind('/');
      // A relative link counts from the folder of the link: "/a/b/x" pointing to "../y" becomes
      // "/a/b/../y".
      cur = (slash == std::string::npos ? std::string() : cur.substr(0, slash + 1)) + link;
    }
  }
  // After 40 hops the original path goes back; for a loop of links the caller's stat then fails
  // and nothing is written.
  return path;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why) {
  if (path.empty()) {
    SetWhy(why, "no file name", ENOENT);
    return false;
  }
  const std::string target = ResolveWriteTarget(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) {
    // A loop of links, a folder we may not enter: nothing is replaced.
    SetWhy(why, "cannot examine the file", errno);
    return false;
  }
  if (existed && !S_ISREG(old.st_mode)) {
    SetWhy(why, "not a regular file", EISDIR);
    return false;
  }

  std::string tmp;
  const int fd = CreateTemporary(target, tmp);
  if (fd < 0) {
    SetWhy(why, "cannot create a temporary file", errno);
    return false;
  }
  int err = 0;
  const char* what = "cannot write";
  if (existed) {
    // Done before any content is written, since the rename brings the temporary's own mode along,
    // not that of the old file.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      err = errno;
      what = "cannot keep the permissions";
    }
    // Best effort: another owner is kept where we may do so.
    if (!err && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
      (void)!::fchown(fd, old.st_uid, old.st_gid);
  }
  // From here on the first failure is kept in err and what, and the steps guarded by !err are
  // skipped.
  if (!err) err = WriteAll(fd, bytes);
  if (err == -1) {
    // Stopped as if killed: nothing is cleaned up.
    ::close(fd);
    SetWhy(why, "interrupted", EINTR);
    return false;
  }
  // Has to precede the rename; otherwise a crash could leave the target's name on data that had
  // not reached the disk.
  if (!err && ::fsync(fd) != 0) {
    err = errno;
    what = "cannot flush";
  }
  if (::close(fd) != 0 && !err) {
    err = errno;
    what = "cannot close";
  }
  if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    what = "cannot replace the file";
  }
  // The target is still untouched on this path, so removing the temporary undoes everything.
  if (err) {
    ::unlink(tmp.c_str());
    SetWhy(why, what, err);
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

bool IsAtomicTemporaryName(std::string_view name) {
  // Something must stand before the mark: ".tmpAbC123" has 10 characters and is refused,
  // "a.tmpAbC123" has 11 and passes.
  if (name.size() <= kTmpMark.size() + kTmpRandom) return false;
  const std::string_view tail = name.substr(name.size() - kTmpRandom);
  for (char c : tail)
    if (!IsAlnum(c)) return false;
  return name.substr(name.size() - kTmpRandom - kTmpMark.size(), kTmpMark.size()) == kTmpMark;
}

// Call it when no write is under way in the folder: a temporary in use matches too, and its rename
// would then fail. Returns the number removed, 0 if the folder cannot be opened.
int RemoveStaleTemporaries(const std::string& dir) {
  DIR* h = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!h) return 0;
  const int dfd = ::dirfd(h);
  int removed = 0;
  while (dirent* e = ::readdir(h)) {
    if (!IsAtomicTemporaryName(e->d_name)) continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Links are not followed, so only regular files owned by the effective user are removed.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(h);
  return removed;
}

ScopedWriteInterruption::ScopedWriteInterruption(size_t afterBytes, bool asIfKilled) {
  gInterruption = Interruption{true, afterBytes, asIfKilled};
}

// Resets to no interruption instead of the previous setting, so an inner scope also ends an outer
// one on the same thread.
ScopedWriteInterruption::~ScopedWriteInterruption() { gInterruption = Interruption{}; }
