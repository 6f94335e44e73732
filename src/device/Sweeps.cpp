/*
 * Collects raw measurement records in a ring, and keeps independent copies of such rings under
 * names. SetNwanted must give the ring room before Add stores anything; Init resets the count and
 * write position but keeps that size. Add advances the write index, and Rotuj later reorders the
 * counted records in place. The listings print records in buffer order, which after a wrap differs
 * from the order of arrival.
 */
#include "device/Sweeps.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

// Julian day number of 30 Dec 1899, day 0 of the date-time values.
int64_t EpochJulianDay() { return QDate(1899, 12, 30).toJulianDay(); }

}  // namespace

double NowAsDateTime() {
  const TDateTimeParts p = NowDateTime();
  const int64_t days = QDate(p.Year, p.Month, p.Day).toJulianDay() - EpochJulianDay();
  // Noon on 31 Dec 1899 gives 1 + 43200 / 86400 = 1.5.
  return static_cast<double>(days) + (p.Hour * 3600.0 + p.Minute * 60.0 + p.Second) / 86400.0;
}

std::string DateTimeValueText(double dt) {
  if (!std::isfinite(dt)) dt = 0;
  dt = ClampReal(-693593.0, dt, 2958465.0);  // 1 Jan 0001 .. 31 Dec 9999
  // Floor, not truncation, keeps the time of day non-negative before the epoch: -0.25 becomes day
  // -1 plus 64800 s, 18:00 on 29 Dec 1899.
  const double dayPart = std::floor(dt);
  // Seconds of the day, rounded; a value that rounds up to midnight belongs
  // to the next day.
  int64_t secs = static_cast<int64_t>(std::nearbyint((dt - dayPart) * 86400.0));
  int64_t day = static_cast<int64_t>(dayPart);
  // The upper clamp is a whole day, so this carry cannot pass 31 Dec 9999.
  if (secs >= 86400) {
    secs -= 86400;
    ++day;
  }
  const QDate d = QDate::fromJulianDay(EpochJulianDay() + day);
  TDateTimeParts p;
  p.Year = d.year();
  p.Month = d.month();
  p.Day = d.day();
  p.Hour = static_cast<int32_t>(secs / 3600);
  p.Minute = static_cast<int32_t>(secs / 60 % 60);
  p.Second = static_cast<int32_t>(secs % 60);
  std::string s;
  DateTimeText(0, s, p);
  return s;
}

// ---- TOneSweep ------------------------------------------------------------------

void TOneSweep::Init(double pext) {
  fCount = 0;
  n = -1;
  SystSet.PlaExt = pext;
  Kedy = 0;
}

void TOneSweep::DajCas() { Kedy = NowAsDateTime(); }

void TOneSweep::SetNwanted(int v) {
  fNwanted = std::max(v, 0);
  Swp.resize(static_cast<size_t>(fNwanted));
  // Records beyond the new size are gone: the count and the write position
  // must not point past the buffer.
  fCount = std::min(fCount, fNwanted);
  // Size 0 puts n back to -1, its empty value.
  n = std::min(n, fNwanted - 1);
}

void TOneSweep::Add(const TMerObjekt& BinData) {
  if (fNwanted <= 0 || Swp.size() < static_cast<size_t>(fNwanted)) return;
  n = n + 1 >= fNwanted ? 0 : n + 1;
  Swp[static_cast<size_t>(n)] = BinData;
  // The count stops growing once the ring is full: with size 4, the fifth record overwrites index
  // 0 and the count stays 4.
  fCount = std::max(fCount, n + 1);
}

void TOneSweep::Rotuj(int& npretrg) {
  if (fCount <= 0) return;
  npretrg = ClampInt(0, npretrg, fCount - 1);
  if (npretrg == 0) return;
  // The copy is needed because the loop overwrites records it still has to read. With 5 records
  // and npretrg 2, the new order is old 3, 4, 0, 1, 2.
  const TSwpBuf old(Swp.begin(), Swp.begin() + fCount);
  for (int j = 0; j < fCount; ++j)
    Swp[static_cast<size_t>(j)] = old[static_cast<size_t>((fCount + j - npretrg) % fCount)];
}

void TOneSweep::Assign(const TOneSweep& Source) {
  if (&Source == this) return;
  Info = Source.Info;
  SystSet = Source.SystSet;
  Kedy = Source.Kedy;
  PwShow = Source.PwShow;
  Swp = Source.Swp;
  n = Source.n;
  fCount = Source.fCount;
  fNwanted = Source.fNwanted;
}

std::string TOneSweep::Show() const {
  std::string s = "\r\nInfo = " + Info;
  s += "\r\nCount = " + Fmt("%d", {fCount});
  s += "\r\nNwanted = " + Fmt("%d", {fNwanted});
  s += "\r\nTime = " + DateTimeValueText(Kedy);
  s += "\r\nPlaneExt = " + Real3Trimmed(SystSet.PlaExt) + " mm";
  s += "\r\nn = " + Fmt("%d", {n});
  // Swp is public and can be resized apart from the count, so the listing is bounded by both.
  const int shown = std::min<int>(fCount, static_cast<int>(Swp.size()));
  for (int i = 0; i < shown; ++i) {
    s += "\r\n" + Fmt("%4d", {i}) + ": ";
    for (uint8_t b : Swp[static_cast<size_t>(i)]) s += Fmt("%4d", {b});
  }
  return s;
}

// ---- TSweeps --------------------------------------------------------------------

bool TSweeps::Pridaj(const std::string& s, const TOneSweep& Data) {
  if (Count() >= kMaxSweeps) return false;
  auto copy = std::make_unique<TOneSweep>();
  copy->Assign(Data);
  // Holding each sweep by pointer keeps references from Sweep() valid when the vector reallocates.
  items_.emplace_back(s, std::move(copy));
  return true;
}

bool TSweeps::Odstran(int i) {
  if (i < 0 || i >= Count() || i > 255) return false;
  // Later sweeps move down one index, so indices held by callers shift.
  items_.erase(items_.begin() + i);
  return true;
}

std::string TSweeps::Show() const {
  const int c = Count();
  std::string s = "\r\nRuvex Data Storage Contents - " + Fmt("%d", {c}) + " record" +
                  (c == 1 ? "" : "s") + "\r\n\r\n";
  for (int i = 0; i < c; ++i) s += "Record #" + Fmt("%d", {i + 1}) + Sweep(i).Show() + "\r\n\r\n";
  return s;
}
