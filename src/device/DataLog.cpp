/*
 * Runs a measurement log as a state machine over one text file. Prepare creates the file and makes
 * the log Ready, PoSpusteniMer turns Ready into Logging, and ZapisData then writes the head once
 * and a line per accepted measurement until a limit, Stop or Close brings the end block. In timed
 * sampling LogEventOn is the gate that TimerTick reopens for the next event; continuous sampling
 * bypasses it. Text goes through Write to AppendToFile, and a failed head or data write moves the
 * state to IllegalEnd.
 */
#include "device/DataLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "device/ResultsFile.h"
#include "device/RzWin.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// Integer text of an edit: Default when it is not a number, the nearer bound
// when it is a number outside Min..Max (huge digit strings included).
int ReadLimited(const std::string& text, int Default, int Min, int Max, bool clampOutside) {
  const std::string t = Trim(text);
  int32_t v = 0;
  if (TryStrToInt(t, v)) {
    // The record limit clamps, so "20000000" becomes 10000000; the samples per event do not, so
    // "20000" falls back to the default 1 and not to the bound 10000.
    if (v < Min || v > Max) return clampOutside ? ClampInt(Min, v, Max) : Default;
    return v;
  }
  // A whole number too long for 32 bits is still out of range.
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // The test on i keeps an empty text or a lone sign from counting as a number. "99999999999"
  // passes it and gives Max, "-99999999999" gives Min.
  if (i < t.size() && t.find_first_not_of("0123456789", i) == std::string::npos) {
    if (!clampOutside) return Default;
    return t[0] == '-' ? Min : Max;
  }
  return Default;
}

}  // namespace

bool AppendToFile(const std::string& Path, const std::string& Bytes, bool Sync,
                  std::string* why) {
  // Without O_CREAT a log file that was deleted meanwhile makes the write fail instead of starting
  // a new file without a head.
  const int fd = ::open(Path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = ErrnoText(errno);
    return false;
  }
  const char* p = Bytes.data();
  size_t left = Bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A signal that arrives before any byte is written is no failure, so the same bytes are tried
    // again; a partial write goes on from p.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // EINVAL means that the target does not support syncing, such as a pipe or some special files;
  // the bytes are written, so it counts as success.
  if (ok && Sync && ::fdatasync(fd) != 0 && errno != EINVAL) ok = false;
  // Saved before close, which may overwrite errno.
  const int e = errno;
  if (::close(fd) != 0 && ok) ok = false;
  if (!ok && why) *why = ErrnoText(e);
  return ok;
}

void TLogSettings::Limit() {
  DurD = ClampInt(0, DurD, 99);
  DurH = ClampInt(0, DurH, 23);
  DurM = ClampInt(0, DurM, 59);
  DurS = ClampInt(0, DurS, 59);
  IntH = ClampInt(0, IntH, 23);
  IntM = ClampInt(0, IntM, 59);
  IntS = ClampInt(0, IntS, 59);
}

TDataLog::TDataLog(TRzWin& Rz, ILogHost& Host) : Rz_(Rz), Host_(Host) {}

void TDataLog::SetStatus(TLogStatus s) {
  status_ = s;
  Host_.StatusChanged(s);
}

char TDataLog::Separator() const { return status_ == TLogStatus::Logging ? sep_ : '.'; }

void TDataLog::ReadSettings(const TLogSettings& s) {
  set_ = s;
  set_.Limit();
  // In days, the unit of Host_.Now(): 1 day 12 h gives 1.5. Zero means no time limit.
  Duration = set_.DurD + (set_.DurH + set_.DurM / 60.0 + set_.DurS / 3600.0) / 24.0;
  // Limit has run, so the largest value is 86399000 ms (23:59:59), which fits an int.
  SamplInterv_ms = set_.IntH * 3600000 + set_.IntM * 60000 + set_.IntS * 1000;
  ContSampling = SamplInterv_ms == 0;
  MaxRecordNumber = ReadLimited(set_.MaxN, 100, 0, 10000000, true);
  LogSamples = ReadLimited(set_.Samples, 1, 1, 10000, false);
  // Starts with the gate open, so the first event is logged at once and not after the first timer
  // interval.
  LogEventOn = true;
  RecordNumber = 0;
  Nrecorded = 0;
  TimeElapsed = 0;
  Host_.ShowProgress(0, 0);
  sep_ = set_.Comma ? ',' : '.';
  HeaderWritten = false;
}

bool TDataLog::Prepare(const std::string& Path, const TLogSettings& s, std::string* why) {
  if (status_ == TLogStatus::Logging) {
    if (why) *why = "logging";
    return false;
  }
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (why) *why = ErrnoText(errno);
    ZastavLog();
    SetStatus(TLogStatus::NotReady);
    return false;
  }
  ::close(fd);
  // Set only after the file could be created, so a failed Prepare keeps the earlier name.
  LogFileName = Path;
  SetStatus(TLogStatus::Ready);
  ReadSettings(s);
  Nrecorded = 0;
  return true;
}

void TDataLog::CancelPrepare() {
  if (status_ == TLogStatus::Logging) return;
  ZastavLog();
  SetStatus(TLogStatus::NotReady);
}

void TDataLog::PoSpusteniMer(const TLogSettings& s) {
  // Only a prepared log can start. After Completed, Aborted or IllegalEnd another Prepare is
  // needed, so an ended file is not continued by the next measurement.
  if (status_ != TLogStatus::Ready) return;
  ReadSettings(s);
  SetStatus(TLogStatus::Logging);
  LogStart = Host_.Now();
  if (!ContSampling) Host_.StartTimer(SamplInterv_ms);
}

void TDataLog::ZapisData() {
  if (status_ != TLogStatus::Logging) return;
  TimeElapsed = Host_.Now() - LogStart;
  // RecordNumber stays 0 until the first event is full, so HeaderWritten is what prevents a second
  // head when an event holds several samples.
  if (RecordNumber == 0 && !HeaderWritten && !Write(TRecordType::rtStart)) return;
  if (ContSampling) {
    if (!Write(TRecordType::rtData)) return;
    ++RecordNumber;
  } else if (LogEventOn) {
    if (!Write(TRecordType::rtData)) return;
    // An event counts as one record however many lines it has: with LogSamples = 3, three lines
    // carry the same number, then the gate closes until TimerTick.
    if (++Nrecorded >= LogSamples) {
      LogEventOn = false;
      ++RecordNumber;
    }
  }
  Host_.ShowProgress(RecordNumber, TimeElapsed);
  // The limits are checked after the write, so the measurement that reaches or passes one is still
  // in the file.
  if ((MaxRecordNumber > 0 && RecordNumber >= MaxRecordNumber) ||
      (Duration > 0 && TimeElapsed > Duration))
    ZastavUkonciLog(TLogStatus::Completed);
}

void TDataLog::TimerTick() {
  if (status_ != TLogStatus::Logging) return;
  Nrecorded = 0;
  LogEventOn = true;
}

void TDataLog::Stop() {
  if (status_ == TLogStatus::Logging) ZastavUkonciLog(TLogStatus::Aborted);
}

void TDataLog::Close() {
  // IllegalEnd is included because PrerusLog stops without an end block; closing the window makes
  // one more attempt to write it.
  if (status_ == TLogStatus::Logging || status_ == TLogStatus::IllegalEnd)
    ZastavUkonciLog(TLogStatus::IllegalEnd);
}

void TDataLog::ZastavLog() {
  Host_.StopTimer();
  ContSampling = false;
  LogEventOn = false;
}

void TDataLog::PrerusLog() {
  ZastavLog();
  SetStatus(TLogStatus::IllegalEnd);
}

void TDataLog::ZastavUkonciLog(TLogStatus st) {
  ZastavLog();
  // The state changes before the end block is written, so Separator() already returns a point;
  // Write uses sep_ directly and the block keeps the log's own separator.
  SetStatus(st);
  Write(st == TLogStatus::IllegalEnd ? TRecordType::rtIllegalEnd : TRecordType::rtEnd);
}

bool TDataLog::Write(TRecordType rt) {
  if (LogFileName.empty()) return false;
  std::string text;
  switch (rt) {
    case TRecordType::rtStart:
      text = LogHeadText(set_.Info);
      break;
    case TRecordType::rtData:
      text = LogDataLine(Rz_, RecordNumber + 1, DaysToSeconds(TimeElapsed), Host_.Now(), sep_);
      break;
    case TRecordType::rtEnd:
    case TRecordType::rtIllegalEnd:
      text = LogEndText(Rz_, FileDateTimeText(LogStart), FileDateTimeText(Host_.Now()),
                        rt == TRecordType::rtIllegalEnd, sep_) +
             SettingsBlock();
      break;
  }
  // Records are flushed to the disk once a second; head and end at once.
  const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  // Data lines in between reach the file but are not flushed. The steady clock keeps a change of
  // the system time from upsetting the interval.
  const bool sync = rt != TRecordType::rtData || nowMs - lastSyncMs_ >= 1000;
  if (sync) lastSyncMs_ = nowMs;
  if (!AppendToFile(LogFileName, text, sync)) {
    // An end block that cannot be written leaves the state it ended in.
    if (rt == TRecordType::rtStart || rt == TRecordType::rtData) PrerusLog();
    return false;
  }
  if (rt == TRecordType::rtStart) HeaderWritten = true;
  return true;
}

std::string TDataLog::SettingsBlock() const {
  const TLogSettings& s = set_;
  std::string out = "\r\n[Logging settings]\r\n";
  out += Fmt("Sampling Repetition Time = %.2dh %.2dm %.2ds", {s.IntH, s.IntM, s.IntS});
  if (SamplInterv_ms == 0) out += " (continuous)";
  out += "\r\n" + Fmt("Samples per Event = %.d", {LogSamples});
  if (SamplInterv_ms == 0) out += " (ignored)";
  out += "\r\n" + Fmt("Max Sampling Duration = %.2dd %.2dh %.2dm %.2ds",
                      {s.DurD, s.DurH, s.DurM, s.DurS});
  if (Duration == 0) out += " (unlimited)";
  out += "\r\n" + Fmt("Max Number of Records = %.d", {MaxRecordNumber});
  if (MaxRecordNumber == 0) out += " (unlimited)";
  out += "\r\nEnd of logging.\r\n\r\n";
  return out;
}

std::string TDataLog::DurationStr(double cas, char sep) {
  if (!std::isfinite(cas) || cas < 0) cas = 0;
  cas = std::min(cas, 1e6);
  // There are 8640000 hundredths in a day. The small addend keeps a product just below a whole
  // number from losing a hundredth, and the cap of 1e6 days keeps the result well inside 64 bits.
  // For 1.5 days this gives 12960000, shown as "1d+12:00:00.00".
  const int64_t hundredths = static_cast<int64_t>(std::floor(cas * 8640000.0 + 1e-6));
  const int64_t d = hundredths / 8640000;
  int64_t r = hundredths % 8640000;
  const int h = static_cast<int>(r / 360000);
  r %= 360000;
  const int m = static_cast<int>(r / 6000);
  r %= 6000;
  const int sec = static_cast<int>(r / 100);
  const int hs = static_cast<int>(r % 100);
  std::string s = Fmt("%.2d:%.2d:%.2d", {h, m, sec}) + sep + Fmt("%2.2d", {hs});
  if (d > 0) s = Fmt("%d", {d}) + "d+" + s;
  return s;
}
