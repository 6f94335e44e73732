#pragma once

// The device build's maintenance commands: reinstallation from a file list,
// the resets, the file list, and the list or purge of the unit's server
// folders. InstallMaintenance registers them for the main form.

#include <cstdint>
#include <string>
#include <vector>

#include "forms/MaintenanceLink.h"
#include "maintenance/FileList.h"

class TUnitLink;

// Results of ReinstallFiles.
enum class TReinstallResult { Ok = 0, NoList = 1, NoEntry = 2, DiskFull = 3, SomeFailed = 4 };

// The report line of one file-list entry for a transfer result (two blanks
// after the name).
std::string ReinstallReportLine(const std::string& Source, int32_t Result);
// The confirmation text of a reset type ("" for a type without one).
std::string ResetConfirmText(int Type);
// The names of the unit files whose bits are set in Mask (bits 0..17).
std::vector<std::string> ResetMaskFiles(int32_t Mask);

// The reset file mask requested: bits 0 to 30.
inline constexpr int32_t kResetFileMask = 2147483647;

class TMaintenance : public IMaintenance {
 public:
  bool Reinstall(IMaintenanceHost& Host) override;
  bool Reset(IMaintenanceHost& Host, int Tag) override;
  void MakeFileList(IMaintenanceHost& Host) override;
  void ListOrPurgeServerDirs(IMaintenanceHost& Host, bool Purge, bool Ctrl) override;

  // The transfer of the chosen file list's files; Motors tells whether the
  // list asked for motor reprogramming.
  TReinstallResult ReinstallFiles(IMaintenanceHost& Host, bool& Motors);
};

// Registers the commands with the form registry.
void InstallMaintenance();
