#pragma once

// The stand-in unit's maintenance answers, installed on a UnitSim:
//   8   "RST type autorun mask": the unit copies the files of the mask from
//       C:\SRV\FACT\ (type 1) or C:\SRV\USER\ (type 100) to C:\SRV\, or
//       stores C:\SRV\ there (101 into USER\, 103 into FACT\); 102 only
//       answers. The reply is the mask of requested files (bits 0..17) that
//       were not found, then the status byte; SetResetReply fixes both.
//   47  two bytes (purge, root): purge 1 empties C:\SRV\PURGE\ (root 0) or
//       the whole disk (root 1); answered by 5 zero bytes.
// Every reset text is kept (Resets()).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UnitSim;

class UnitMaint {
 public:
  explicit UnitMaint(UnitSim& Unit);
  ~UnitMaint();
  UnitMaint(const UnitMaint&) = delete;
  UnitMaint& operator=(const UnitMaint&) = delete;

  // Answers every reset with this status and mask instead of its own result.
  void SetResetReply(uint8_t Status, int32_t Mask);
  void ClearResetReply();
  std::vector<std::string> Resets() const;
  int Purges() const;

  // The unit file names of the reset mask, bit 0 first.
  static const std::vector<std::string>& MaskFiles();

 private:
  struct State;
  std::shared_ptr<State> s_;
};
