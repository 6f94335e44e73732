#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "platform/Folders.h"
#include "platform/ScriptedDialogs.h"
#include "transfer/DloadCtl.h"
#include "transfer/XfSerial.h"
#include "unitsim/download/DownloadSim.h"

// The transfer tool against the stand-in's download server: a temporary
// home, the tool's folder with "ComPorts.cfg" (COM7 = the stand-in) and an
// "RS232.STP" with short time-outs, and the tool's port opened from them.
class DloadLink {
 public:
  explicit DloadLink(const std::string& extraStp = "") {
    SetProgramSettingsSubDir(xf::kXfermatSubDir);
    unit_.SetRoot(home_.Root() + "unit");
    if (!unit_.Start()) {
      error_ = unit_.ErrorText();
      return;
    }
    const std::string dir = xf::XfermatDir();
    WriteFile(dir + "ComPorts.cfg", "COM7=" + unit_.SlavePath() + "\r\n");
    WriteFile(dir + "RS232.STP", "[RS232 setup]\r\nPortNum=6\r\nBaudRate=115200\r\nRS_RdToutCon=" +
                                     std::to_string(kReadMs) + "\r\nRS_RdToutMul=0\r\n" + extraStp);
    xf::LoadSetup(port_);
    if (!xf::IsOpen(port_)) error_ = "COM7 did not open: " + port_.LastErrorText;
  }
  ~DloadLink() {
    xf::Close(port_);
    unit_.Stop();
    SetProgramSettingsSubDir("");
    xf::RefreshPorts();
  }
  DloadLink(const DloadLink&) = delete;
  DloadLink& operator=(const DloadLink&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  xf::T232& Port() { return port_; }
  DownloadSim& Unit() { return unit_; }
  TempHome& Home() { return home_; }
  std::string UnitRoot() const { return home_.Root() + "unit/"; }
  // Writes a file into the tool's "Plenmo" folder and returns its path.
  std::string Plenmo(const std::string& name, const std::string& bytes) {
    const std::string p = xf::XfermatDir() + "Plenmo/" + name;
    WriteFile(p, bytes);
    return p;
  }

  static constexpr int kReadMs = 40;

 private:
  TempHome home_;
  DownloadSim unit_;
  xf::T232 port_;
  std::string error_;
};

// The window's side of the tool, recorded: panels, debug lines, pauses
// (not slept), the search's progress; the COM port dialog answers as told.
class RecordingUi : public xf::IDloadUi {
 public:
  std::vector<std::pair<std::string, std::string>> Panels;
  std::vector<std::string> Progress;
  std::vector<std::string> Debug;
  std::vector<int> Pauses;
  int ComDialogs = 0;
  bool ComAnswer = true;
  int CancelAfter = -1;  // progress steps before the user cancels (-1 never)
  int Done = 0;

  void SetPanels(const std::string& p0, const std::string& p1) override { Panels.emplace_back(p0, p1); }
  bool ShowComPortDialog() override {
    ++ComDialogs;
    return ComAnswer;
  }
  void DebugLine(const std::string& l) override { Debug.push_back(l); }
  void Pause(int ms) override { Pauses.push_back(ms); }
  void SearchProgress(const std::string& t, int, int) override { Progress.push_back(t); }
  bool SearchCancelled() override {
    return CancelAfter >= 0 && static_cast<int>(Progress.size()) >= CancelAfter;
  }
  void SearchDone() override { ++Done; }
};

// A scripted dialogs service that also runs an action when a message box
// whose text holds a given piece is shown (a person rebooting the unit
// before clicking OK).
class HookedDialogs : public ScopedDialogs {
 public:
  void OnMessage(const std::string& piece, std::function<void()> action) {
    hooks_.push_back({piece, std::move(action)});
  }
  int Message(const MessageRequest& r) override {
    for (auto& h : hooks_)
      if (h.action && r.text.find(h.piece) != std::string::npos) {
        auto a = std::move(h.action);
        h.action = nullptr;
        a();
      }
    return ScopedDialogs::Message(r);
  }

 private:
  struct Hook {
    std::string piece;
    std::function<void()> action;
  };
  std::vector<Hook> hooks_;
};

inline std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    s += (i ? " " : "") + std::string(buf);
  }
  return s;
}

inline int CountOf(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (const std::string& x : v) n += x == s;
  return n;
}
