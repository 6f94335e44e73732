#pragma once

// For tests that run the main form's measurement loop in the simulation
// build: a CW record, and a fixture that starts from the defaults and puts
// the unit link's commands and record source back afterwards.

#include <gtest/gtest.h>

#include <cstdint>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/ScriptedDialogs.h"

// A CW record at 2450 MHz with device data and the incident power mantissa.
inline TMerObjekt CwRecord(int pincMant = 500) {
  TMerValues v;
  v.Status = MerStat::DevData;
  v.PincMant = static_cast<uint16_t>(pincMant);
  v.Fre = 245000000;
  TMerObjekt m{};
  EncodeMerData(v, m);
  return m;
}

class SimLoopFormTest : public TempHomeTest {
 protected:
  void SetUp() override {
    SetBuildKind(BuildKind::Simulation);
    RzWinObj().LoadDefaults();
    UnitTables().Reset();
    prevCommands_ = RzWinObj().SetCommands(nullptr);
  }
  void TearDown() override {
    CurrentSession().Link().SetSimMeasRecordSource(nullptr);
    RzWinObj().SetCommands(prevCommands_);
    SetBuildKind(BuildKind::Simulation);
    RzWinObj().LoadDefaults();
    RzWinObj().Skonci = RzWinObj().MaKoncit = RzWinObj().MozeKoncit = false;
  }
  ScopedDialogs dlg_;
  TUnitLink* prevCommands_ = nullptr;
};
