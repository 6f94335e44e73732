#pragma once

// The device build's maintenance commands as the main form reaches them: the
// maintenance layer registers an IMaintenance with TFormRegistry::SetLink;
// the main form hands it an IMaintenanceHost of its own for each command.

#include <string>

class TUnitSession;

// What a maintenance command needs of the main form.
class IMaintenanceHost {
 public:
  virtual ~IMaintenanceHost() = default;
  // The session the form works with.
  virtual TUnitSession& MaintSession() = 0;
  // Stops the measurement loop when it runs.
  virtual void StopMeasurement() = 0;
  // Status panel 0 or 1; ClearStatusBar empties both.
  virtual void SetMaintStatus(int Panel, const std::string& Text) = 0;
  virtual void ClearStatusBar() = 0;
  // The user (settings) folder, with trailing "/".
  virtual std::string MaintUserFolder() const = 0;
};

// The commands. Each returns true when the program must end (the unit
// restarts and must be connected anew).
class IMaintenance {
 public:
  virtual ~IMaintenance() = default;
  // Reinstallation of the unit's files from a file list.
  virtual bool Reinstall(IMaintenanceHost& Host) = 0;
  // The reset of type Tag (1 factory, 100 user, 101 make user state,
  // 102 create CFG, 103 create factory state).
  virtual bool Reset(IMaintenanceHost& Host, int Tag) = 0;
  // Writes the complete file list into a file the user chooses.
  virtual void MakeFileList(IMaintenanceHost& Host) = 0;
  // Lists (Purge false) or purges the unit's server folders; Ctrl: the
  // unit's root instead of its purge folder.
  virtual void ListOrPurgeServerDirs(IMaintenanceHost& Host, bool Purge, bool Ctrl) = 0;
};
