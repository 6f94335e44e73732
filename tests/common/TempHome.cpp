/*
 * Gives a test a private folder tree with the environment pointing into it, and reads and writes
 * files byte for byte. The constructor keeps the old variables in saved_ before it replaces them,
 * and the destructor undoes the change from the same array. Nested homes must therefore end in the
 * reverse order of their creation.
 */
#include "common/TempHome.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempHome::TempHome() {
  // Read before TMPDIR is replaced below, so a nested home is made inside the outer one's tmp
  // folder. An empty value counts as unset.
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/rvhome-XXXXXX";
  // mkdtemp fills in the X characters in place, so templ holds the real folder name afterwards.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("TempHome: mkdtemp failed");
  root_ = templ + "/";
  home_ = root_ + "home/";
  config_ = root_ + "config/";
  runtime_ = root_ + "runtime/";
  tmp_ = root_ + "tmp/";
  ::mkdir(home_.c_str(), 0700);
  ::mkdir(config_.c_str(), 0700);
  ::mkdir(runtime_.c_str(), 0700);
  ::mkdir(tmp_.c_str(), 0700);
  ::chmod(runtime_.c_str(), 0700);  // whatever the umask

  // Same order as saved_, since the loop pairs them by index. The trailing slash is cut off for
  // the environment.
  const std::string values[4] = {home_.substr(0, home_.size() - 1),
                                 config_.substr(0, config_.size() - 1),
                                 runtime_.substr(0, runtime_.size() - 1),
                                 tmp_.substr(0, tmp_.size() - 1)};
  for (int i = 0; i < 4; ++i) {
    if (const char* v = std::getenv(saved_[i].name)) saved_[i].value = v;
    ::setenv(saved_[i].name, values[i].c_str(), 1);
  }
}

TempHome::~TempHome() {
  for (auto& s : saved_) {
    if (s.value)
      ::setenv(s.name, s.value->c_str(), 1);
    else
      ::unsetenv(s.name);
  }
  // The error-code overloads keep a failed clean-up from throwing out of the destructor.
  std::error_code ec;
  // Files made read-only by a test must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add |
                                     std::filesystem::perm_options::nofollow,
                                 ec);
  }
  std::filesystem::remove_all(root_, ec);
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
