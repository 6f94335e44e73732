#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

// Per-unit tables of the main form: up to 20 units on the units' CAN bus,
// indexed by unit number 1..20 (the device link itself works on unit 1).

inline constexpr int kMaxUnits = 20;

// A table of one value per unit, indexed 1..kMaxUnits.
template <typename T>
class TUnitArray {
 public:
  T& operator[](int unit) { return v_.at(Index(unit)); }
  const T& operator[](int unit) const { return v_.at(Index(unit)); }
  void Fill(const T& value) { v_.fill(value); }
  bool operator==(const TUnitArray&) const = default;

 private:
  static size_t Index(int unit) {
    if (unit < 1 || unit > kMaxUnits) throw std::out_of_range("unit number outside 1..20");
    return static_cast<size_t>(unit - 1);
  }
  std::array<T, kMaxUnits> v_{};
};

// Run status (1 sampling) or send status (1 data stream on) of each unit: 0 or 1.
using TStatusAll = TUnitArray<uint8_t>;

struct TUnitTables {
  TStatusAll StoredRunStatus;   // remembered run state, read by the "restore" mode
  TStatusAll StoredSendStatus;  // remembered send state, read by the "restore" mode
  TUnitArray<uint8_t> AtOnOff;  // remembered "send tune positions" switch ("ATC T" / "ATC F")
  TUnitArray<uint8_t> AtMode;   // remembered autotune mode 0 / 1 ("ATC n")

  // The start-up state: run and send status 1, autotune off, mode 0.
  void Reset() {
    StoredRunStatus.Fill(1);
    StoredSendStatus.Fill(1);
    AtOnOff.Fill(0);
    AtMode.Fill(0);
  }
};
