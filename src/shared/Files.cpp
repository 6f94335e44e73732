#include "shared/Files.h"
#include "platform/AsciiText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/Folders.h"
#include "platform/VersionInfo.h"
#include "shared/Format.h"

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

size_t NameStart(const std::string& fileName) {
  size_t i = fileName.size();
  while (i > 0 && !IsSep(fileName[i - 1])) --i;
  return i;
}

std::string NameAndExt(const std::string& fileName) { return fileName.substr(NameStart(fileName)); }

// Days from 1 Jan 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int64_t kDelphiEpochOffset = 25569;  // 30 Dec 1899 .. 1 Jan 1970

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool ValidParts(const TFileDateParts& p) {
  return p.Year >= 1980 && p.Year <= 2107 && p.Month >= 1 && p.Month <= 12 && p.Day >= 1 &&
         p.Day <= 31 && p.Hour >= 0 && p.Hour <= 23 && p.Minute >= 0 && p.Minute <= 59 &&
         p.Second >= 0 && p.Second <= 59;
}

}  // namespace

// ---- folders -----------------------------------------------------------------

int GetUserProfileDir(const std::string& subDir, bool flag, std::string& path) {
  const std::string profile = ProfileDir();
  const std::string base = subDir.empty() ? profile : SettingsBaseDir();
  if (base.empty()) {
    path.clear();
    return flag ? upFailed : upNoProfile;
  }
  path = base + SubDirToPath(subDir);
  if (DirExists(path)) return upExists;
  if (MakeDirs(path)) return upCreated;
  path = profile;
  return upFailed;
}

std::string GetExeDir() { return ExeDir(); }

void GetExeParts(std::string& fullName, std::string& dir, std::string& name, std::string& ext) {
  fullName = ExePath();
  SplitFileName(fullName, dir, name, ext);
}

// ---- file names --------------------------------------------------------------

void SplitFileName(const std::string& fileName, std::string& dir, std::string& name,
                   std::string& ext) {
  const size_t start = NameStart(fileName);
  dir = fileName.substr(0, start);
  std::string rest = fileName.substr(start);
  const size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    name = rest;
    ext.clear();
  } else {
    name = rest.substr(0, dot);
    ext = rest.substr(dot);
  }
}

std::string ReplaceFileExt(const std::string& fileName, const std::string& ext) {
  std::string dir, name, oldExt;
  SplitFileName(fileName, dir, name, oldExt);
  return dir + name + "." + ext;
}

std::string FileInDir(const std::string& fileName, const std::string& dir) {
  std::string d = dir;
  if (!d.empty() && !IsSep(d.back())) d.push_back('/');
  return d + NameAndExt(fileName);
}

std::string FileInExeDir(const std::string& fileName) { return FileInDir(fileName, ExeDir()); }

std::string FileInProfileDir(const std::string& fileName) {
  return FileInDir(fileName, ProfileDir());
}

std::string FileDirOrDefault(const std::string& fileName, const std::string& def) {
  const size_t start = NameStart(fileName);
  return start == 0 ? def : fileName.substr(0, start);
}

// ---- files -------------------------------------------------------------------

TFileDateParts UnpackFileDate(uint32_t packed) {
  TFileDateParts p;
  const uint32_t time = packed & 0xFFFFu;
  const uint32_t date = packed >> 16;
  p.Second = static_cast<int>(time & 31u) * 2;
  p.Minute = static_cast<int>((time >> 5) & 63u);
  p.Hour = static_cast<int>(time >> 11);
  p.Day = static_cast<int>(date & 31u);
  p.Month = static_cast<int>((date >> 5) & 15u);
  p.Year = static_cast<int>(date >> 9) + 1980;
  return p;
}

uint32_t PackFileDate(const TFileDateParts& p) {
  if (!ValidParts(p)) return 0;
  const uint32_t date = (static_cast<uint32_t>(p.Year - 1980) << 9) |
                        (static_cast<uint32_t>(p.Month) << 5) | static_cast<uint32_t>(p.Day);
  const uint32_t time = (static_cast<uint32_t>(p.Hour) << 11) |
                        (static_cast<uint32_t>(p.Minute) << 5) |
                        static_cast<uint32_t>(p.Second / 2);
  return (date << 16) | time;
}

bool ForceDeleteFile(const std::string& fileName) {
  if (fileName.empty()) return false;
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
    ::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR);
  return ::unlink(fileName.c_str()) == 0 || errno == ENOENT;
}

bool MakeBakCopy(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  std::string dir, name, ext;
  SplitFileName(fileName, dir, name, ext);
  // The file is its own backup name: deleting "the old backup" would delete
  // the file itself.
  if (SameTextAscii(ext, ".bak")) return false;
  const std::string bak = dir + name + ".bak";
  ForceDeleteFile(bak);
  return ::rename(fileName.c_str(), bak.c_str()) == 0;
}

TFileInfo ReadFileInfo(const std::string& fileName) {
  TFileInfo info;
  if (fileName.empty()) return info;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return info;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!ok) return info;
  info.Size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
  std::tm tm {};
  const time_t t = st.st_mtime;
  if (::localtime_r(&t, &tm)) {
    TFileDateParts p;
    p.Year = tm.tm_year + 1900;
    p.Month = tm.tm_mon + 1;
    p.Day = tm.tm_mday;
    p.Hour = tm.tm_hour;
    p.Minute = tm.tm_min;
    p.Second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    info.DateTime = PackFileDate(p);
  }
  info.Attr = (st.st_mode & S_IWUSR) ? 0 : faReadOnly;
  return info;
}

bool FileInfoCheck(const std::string& fileName, bool result) {
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
  if (st.st_mode & S_IWUSR) return result;
  return ::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool SetFileDate(const std::string& fileName, uint32_t packedDate) {
  const TFileDateParts p = UnpackFileDate(packedDate);
  if (packedDate == 0 || !ValidParts(p)) return false;
  std::tm tm {};
  tm.tm_year = p.Year - 1900;
  tm.tm_mon = p.Month - 1;
  tm.tm_mday = p.Day;
  tm.tm_hour = p.Hour;
  tm.tm_min = p.Minute;
  tm.tm_sec = p.Second;
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, fileName.c_str(), times, 0) == 0;
}

bool SetFileAttr(const std::string& fileName, uint16_t attr) {
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  mode_t mode = st.st_mode & 07777;
  if (attr & faReadOnly)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (mode == (st.st_mode & 07777)) return true;
  return ::chmod(fileName.c_str(), mode) == 0;
}

double FileDateTime(const std::string& fileName) {
  const TFileInfo info = ReadFileInfo(fileName);
  if (info.Size < 0 || info.DateTime == 0) return 0.0;
  const TFileDateParts p = UnpackFileDate(info.DateTime);
  const double days = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day) + kDelphiEpochOffset);
  return days + (p.Hour * 3600.0 + p.Minute * 60.0 + p.Second) / 86400.0;
}

std::string FileDateText(const std::string& fileName) {
  const TFileInfo info = ReadFileInfo(fileName);
  if (info.Size < 0 || info.DateTime == 0) return {};
  const TFileDateParts p = UnpackFileDate(info.DateTime);
  if (!ValidParts(p)) return {};
  return Fmt("%2.2d-%s-%4.4d %2.2d:%2.2d:%2.2d",
             {p.Day, kMonths[p.Month - 1], p.Year, p.Hour, p.Minute, p.Second});
}

int32_t FileSizeByName(const std::string& fileName) { return ReadFileInfo(fileName).Size; }

// ---- version -----------------------------------------------------------------

void ReadVersionInfo(std::string& info, std::string& description, std::string& version,
                     std::string& copyright) {
  const std::string exe = ExePath();
  info = NameAndExt(exe) + ",  " + Fmt("%d", {FileSizeByName(exe)}) + "  " + FileDateText(exe);
  description = ProgramDescription();
  version = ProgramFileVersion();
  copyright = ProgramLegalCopyright();
}
