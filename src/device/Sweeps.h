#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The running sweep and the stored sweeps (memory traces) of the device
// object.

// One sweep: the raw measurement records in a ring buffer.
class TOneSweep {
 public:
  TOneSweep() = default;
  std::string Info;
};

// Up to 10 stored sweeps by name; owns them.
class TSweeps {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Frees every stored sweep.
  void Clear() { items_.clear(); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TOneSweep>>> items_;
};
