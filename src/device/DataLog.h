#pragma once

#include <cstdint>
#include <string>

class TRzWin;

// The data log: decides which measurements go into the log file and when
// logging ends, and writes the file (head, one line per logged measurement,
// end block with the settings). Every write opens the file for appending,
// writes the whole text in one call and closes it, so a crash of the program
// loses at most the record being written; the file is flushed to the disk
// with its head, its end and at least once a second between, so a power cut
// loses at most the last second of records. A file that cannot be
// appended to any more ends logging as Illegal end. The window it works for
// is its host (timer, state display, progress, clock). Nothing of the
// program's number formatting changes: the chosen separator goes to the log
// lines (and, through Separator(), to the DDE text) only.

enum class TLogStatus : uint8_t { NotReady, Ready, Logging, Aborted, Completed, IllegalEnd };
enum class TRecordType : uint8_t { rtStart, rtData, rtEnd, rtIllegalEnd };

// The log's settings as the window's controls hold them.
struct TLogSettings {
  int DurD = 0, DurH = 0, DurM = 0, DurS = 0;  // maximum duration
  int IntH = 0, IntM = 0, IntS = 0;            // repetition time
  std::string MaxN = "0";                      // records, 0 unlimited
  std::string Samples = "1";                   // measurements per event
  bool Comma = false;                          // decimal comma in the log lines
  std::string Info;                            // the comment line of the head

  // Each value limited to its control's range (days 0..99, hours 0..23,
  // minutes and seconds 0..59).
  void Limit();
};

class ILogHost {
 public:
  virtual ~ILogHost() = default;
  virtual void StartTimer(int IntervalMs) = 0;
  virtual void StopTimer() = 0;
  virtual void StatusChanged(TLogStatus Status) = 0;
  // Records done and elapsed time (days).
  virtual void ShowProgress(int Records, double Elapsed) = 0;
  // The current local date-time, days since 30 Dec 1899.
  virtual double Now() const = 0;
};

// Appends Bytes to the existing file Path (not created) in one write; with
// Sync also flushed to the disk. False (with the reason in why) when it
// cannot be opened or written.
bool AppendToFile(const std::string& Path, const std::string& Bytes, bool Sync = true,
                  std::string* why = nullptr);

class TDataLog {
 public:
  TDataLog(TRzWin& Rz, ILogHost& Host);

  TLogStatus Status() const { return status_; }
  void SetStatus(TLogStatus s);

  // Prepare: creates Path empty (an existing file is truncated). On success
  // the state is Ready and the settings are read; on failure the state is
  // Not ready, the previous file stays and why tells the reason. Refused
  // (false, nothing changed) while logging.
  bool Prepare(const std::string& Path, const TLogSettings& s, std::string* why = nullptr);
  // A cancelled Prepare: logging stops, the state is Not ready.
  void CancelPrepare();
  // A measurement starts: in the state Ready the settings are read and
  // logging begins.
  void PoSpusteniMer(const TLogSettings& s);
  // The next stored measurement is to be logged.
  bool WantsRecord() const { return status_ == TLogStatus::Logging && (LogEventOn || ContSampling); }
  // Logs the device object's current results.
  void ZapisData();
  // The repetition timer: the next event starts.
  void TimerTick();
  // Stop button: in the state Logging the log ends as Aborted.
  void Stop();
  // The window closes: a running (or illegally ended) log gets its end block
  // marked "(ended illegally)".
  void Close();
  // Stops logging without an end block (the measurement loop paused: the
  // next event waits for the next start).
  void SetLogEventOn(bool On) { LogEventOn = On; }

  // ZastavLog, PrerusLog, ZastavUkonciLog.
  void ZastavLog();
  void PrerusLog();
  void ZastavUkonciLog(TLogStatus st);

  // The settings block of the file's end.
  std::string SettingsBlock() const;
  // "1d+02:03:04.50": days (when any), hours, minutes, seconds and hundredths.
  static std::string DurationStr(double cas, char sep = '.');
  // "," while logging with Comma chosen, else ".".
  char Separator() const;

  const std::string& FileName() const { return LogFileName; }
  void SetFileName(const std::string& f) { LogFileName = f; }
  int Records() const { return RecordNumber; }
  double Elapsed() const { return TimeElapsed; }
  int MaxRecords() const { return MaxRecordNumber; }
  int SamplesPerEvent() const { return LogSamples; }
  int IntervalMs() const { return SamplInterv_ms; }
  bool Continuous() const { return ContSampling; }
  double MaxDuration() const { return Duration; }

 private:
  void ReadSettings(const TLogSettings& s);
  // The callback of the main form's writer: false when the file could not be
  // appended to (logging is then interrupted).
  bool Write(TRecordType rt);

  TRzWin& Rz_;
  ILogHost& Host_;
  TLogStatus status_ = TLogStatus::NotReady;
  TLogSettings set_;
  char sep_ = '.';
  int Nrecorded = 0;
  std::string LogFileName;
  bool LogEventOn = false;
  bool HeaderWritten = false;
  int MaxRecordNumber = 0;
  int LogSamples = 1;
  double LogStart = 0, Duration = 0, TimeElapsed = 0;
  int RecordNumber = 0;
  int SamplInterv_ms = 0;
  bool ContSampling = false;
  int64_t lastSyncMs_ = 0;  // steady clock of the last flush to the disk
};
