#pragma once

// The device build's main form started against the stand-in unit on a
// pseudo-terminal, with scripted dialogs; the received record and the
// dialog record are cleared once the start-up is done.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/AppState.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Serial232.h"
#include "unitsim/UnitModel.h"
#include "unitsim/UnitSim.h"

class StandInFormTest : public TempHomeTest {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Device);
    Reset();
    prevCommands_ = RzWinObj().Commands();
    unit_.SetRoot(home_.Root() + "unit");
    ASSERT_TRUE(unit_.Start()) << unit_.ErrorText();
    ASSERT_TRUE(UnitSim::WriteComPortsCfg(ProgramSettingsDir() + "ComPorts.cfg", "COM3",
                                          unit_.SlavePath(), "Ruvex stand-in"));
    RefreshComPortList();
    RzWinObj().SetCommands(&CurrentSession().Link());
    form_ = std::make_unique<TForm1>(CurrentSession(), nullptr, TForm1::TStartup::WithUnit);
    ASSERT_FALSE(form_->AbortPgm);
    dlg_.ClearCalls();
    unit_.ClearReceived();
  }
  void TearDown() override {
    form_.reset();
    T232Close(CurrentSession().Port());
    unit_.Stop();
    RzWinObj().SetCommands(prevCommands_);
    SetBuildKind(BuildKind::Simulation);
    RefreshComPortList();
    Reset();
    ResetApplicationState();
  }
  static void Reset() {
    RzWinObj().LoadDefaults();
    RzWinObj().Skonci = RzWinObj().MaKoncit = RzWinObj().MozeKoncit = false;
    TunerState().Reset();
    TunerImage().LoadDefaults();
    UnitTables().Reset();
  }
  // The texts of the frames the unit received with this end code.
  std::vector<std::string> TextsOf(uint8_t code) const {
    std::vector<std::string> out;
    for (const UnitFrame& f : unit_.Frames())
      if (f.Framed && f.Code == code) out.emplace_back(f.Data.begin(), f.Data.end());
    return out;
  }
  // A way of setting the waveform before a row runs (the unit's own too).
  void UseWaveform(int wf) {
    TRzWin& rz = RzWinObj();
    rz.VarPar.Waveform = static_cast<uint8_t>(wf);
    ASSERT_EQ(form_->RzSendWform_Msg(-1, false, false, "Waveform"), 0);
    dlg_.ClearCalls();
    unit_.ClearReceived();
  }

  UnitSim unit_;
  ScopedDialogs dlg_;
  std::unique_ptr<TForm1> form_;
  TUnitLink* prevCommands_ = nullptr;
};

