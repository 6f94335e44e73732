#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/MeasRecord.h"

// The running sweep and the stored sweeps (memory traces) of the device
// object.

// The system settings a sweep was taken with.
struct TSystSet {
  double PlaExt = 0;  // plane extension, mm
};

// Dynamic buffer of raw records.
using TSwpBuf = std::vector<TMerObjekt>;

// One sweep: the raw measurement records in a ring buffer.
class TOneSweep {
 public:
  TOneSweep() = default;

  // Empty (n = -1, no records counted), plane extension pext, no time.
  void Init(double pext);
  // Forgets the count of stored records (the write position stays).
  void Clear() { fCount = 0; }
  // Stamps the sweep with the current local date and time.
  void DajCas();
  // The ring's size: v records (a negative v is taken as 0). The write
  // position and the count are kept inside the new size.
  void SetNwanted(int v);
  // Stores one record after the last one written, starting again at 0 when
  // the ring is full. Nothing is stored while the ring has no room.
  void Add(const TMerObjekt& BinData);
  // Pre-trigger rotation of a burst: npretrg is limited to 0..Count - 1 (and
  // written back); afterwards record j is the former record
  // (Count + j - npretrg) mod Count. Nothing happens while Count is 0.
  void Rotuj(int& npretrg);
  // Copies every field, the records included.
  void Assign(const TOneSweep& Source);
  // Text listing of the sweep and its records (lines joined by CR LF).
  std::string Show() const;

  int Indx() const { return n; }
  int Count() const { return fCount; }
  int Nwanted() const { return fNwanted; }

  std::string Info;
  TSystSet SystSet;
  double Kedy = 0;      // date-time of the sweep: days since 30 Dec 1899
  uint8_t PwShow = 0;   // set of 0..2: bit k set when k is in the set
  TSwpBuf Swp;

 private:
  int n = -1;           // index of the last written record
  int fCount = 0;
  int fNwanted = 0;
};

// Up to 10 stored sweeps by name; owns them.
class TSweeps {
 public:
  static constexpr int kMaxSweeps = 10;

  int Count() const { return static_cast<int>(items_.size()); }
  // Adds a copy of Data under the name s; false (nothing added) when 10
  // sweeps are stored already.
  bool Pridaj(const std::string& s, const TOneSweep& Data);
  // Frees sweep i; false when there is none of that index.
  bool Odstran(int i);
  // Frees every stored sweep.
  void Clear() { items_.clear(); }
  // Text listing of all stored sweeps.
  std::string Show() const;

  // Name and sweep i (0 <= i < Count()).
  const std::string& Name(int i) const { return items_.at(static_cast<size_t>(i)).first; }
  TOneSweep& Sweep(int i) { return *items_.at(static_cast<size_t>(i)).second; }
  const TOneSweep& Sweep(int i) const { return *items_.at(static_cast<size_t>(i)).second; }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TOneSweep>>> items_;
};

// The current local date and time as days since 30 Dec 1899 (the fraction is
// the time of day).
double NowAsDateTime();
// "dd-Mon-yyyy hh:mm:ss" of a date-time value as above.
std::string DateTimeValueText(double dt);
