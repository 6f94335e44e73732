#pragma once

#include <array>
#include <string>
#include <vector>

#include "transfer/DloadProtocol.h"
#include "transfer/XfSerial.h"

// The transfer tool's decisions: sending chosen files, stopping and
// restarting the unit, the guided reinstallation with its file list, motor
// reprogramming. Questions and messages go through the dialogs service;
// everything else the window does (status panels, the COM port dialog,
// pauses that keep the window alive) through IDloadUi. Tests drive it
// without a window.
namespace xf {

class IDloadUi : public IWaitHost {
 public:
  // Panel 0 ("WAIT" while busy) and panel 1 (progress) of the status bar.
  virtual void SetPanels(const std::string& Panel0, const std::string& Panel1) = 0;
  // The COM port dialog, modal, its Exit button disabled; true when it ended
  // connected.
  virtual bool ShowComPortDialog() = 0;
  // A line for the debug window.
  virtual void DebugLine(const std::string& Line) = 0;
};

// One entry of the reinstallation file list.
struct TFileListEntry {
  std::string Source;  // a bare name in the "Plenmo" folder
  std::string Target;  // the unit's path
  bool Valid = true;   // false: the source is no bare name (or the line no entry)
};

struct TFileList {
  bool Found = false;  // the list file could be read
  std::string Path;
  std::vector<TFileListEntry> Entries;
  bool Motors = false;  // a TUN.MEM line asked for motor reprogramming
};

// The "Plenmo" folder of the tool's folder (found without regard to case).
std::string PlenmoDir();
// Parses file list text: "source=target" lines; empty lines and lines
// beginning with ";" or "[" skipped; on a line holding "TUN.MEM" a "+word"
// is cut off and asks for the motors when the word holds "MOTOR".
TFileList ParseFileList(const std::string& Text);
// Reads PlenmoDir() + "Filelist.txt" (found without regard to case).
TFileList ReadFileList();

// Texts of the results (kept in the tool's message slots from start-up).
void StoreResultTexts();
std::string ResultText(int Result);

// A question with Yes and No: "?" appended, or put in place of a final
// control character. True on Yes.
bool AskYesNo(const std::string& Question);

class TDloadCtl {
 public:
  TDloadCtl(T232& Port, IDloadUi& Ui);

  // ---- form state -------------------------------------------------------------
  int LastResult = 0;
  bool Connected = false;      // set by the COM port dialog
  bool ReprogMotors = false;
  bool NewServer = true;       // the answer to the version question
  bool MotorsChecked = false;  // cbMotors
  std::array<uint8_t, 3> MotorResults{};
  TFileSender& Sender() { return sender_; }

  // ---- buttons ------------------------------------------------------------------
  void bComPortClick();
  void bRunDloadClick();
  void bStopRzSrvClick();
  void bRestartClick();
  void bChunkSizeClick();
  void bInstallClick();

  // ---- routines ------------------------------------------------------------------
  // True when every file of the list was sent; Motors tells whether the
  // list asked for motor reprogramming.
  bool TransferFileList(bool& Motors);
  // Stops the unit's server (by NewServer) and, for old servers, finds the
  // download server. False when it could not be reached.
  bool StopDevice();
  // True when the exchange succeeded and every result is OK.
  bool ReprogramMotors();
  void SendRestart();

  // Lines of a report shown in one box at most.
  static constexpr size_t kReportLinesShown = 200;

 private:
  void ShowReport(const std::vector<std::string>& Lines);
  void Idle() { Ui.Pause(0); }

  T232& Port;
  IDloadUi& Ui;
  TFileSender sender_;
};

}  // namespace xf
