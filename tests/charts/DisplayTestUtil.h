#pragma once

// Helpers of the display window tests: a fixture that puts the display
// unit's shared state back to its start-up values, and sweeps of known
// measurement records.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "common/SessionAccess.h"
#include "charts/ChartTestUtil.h"
#include "common/TempHome.h"
#include "charts/DisplayWindow.h"
#include "charts/Gdispl.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "device/TunerState.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

using K = TDispKind;

// Kinds print as their numbers in test messages.
inline std::ostream& operator<<(std::ostream& os, TDispKind k) { return os << KindNumber(k); }
inline void PrintTo(TDispKind k, std::ostream* os) { *os << KindNumber(k); }

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    SetBuildKind(BuildKind::Simulation);
    ResetDisplayUnit();
    RzWinObj().LoadDefaults();
    TunerState().Reset();
  }
  ~DisplayTest() override {
    ResetDisplayUnit();
    SetBuildKind(BuildKind::Simulation);
  }

  static void ResetDisplayUnit() {
    GlobalDepot() = TRasterDepot();
    CreateDfltTraceAttribs();
    LastDisplKind() = K::Mag;
    SetDisplSets(DefaultDispSet(), DefaultSetOsiX());
  }

  // A shown window (standalone, not in an MDI area) of the kind.
  std::unique_ptr<TGDisplForm> Window(TDispInterv kind = K::Mag) {
    LastDisplKind() = kind;
    auto w = std::make_unique<TGDisplForm>();
    w->show();
    return w;
  }

  // A setup file path in the test's own folder, with no file there yet.
  std::string TempIni(const std::string& name) {
    const std::string path = TempPath(name);
    std::filesystem::remove(path);
    return path;
  }
  // A path in the test's own folder (removed with the test).
  std::string TempPath(const std::string& name) const { return temp_.Root() + name; }

  TempHome temp_;
  ScopedFixedMetric metric_;
  ScopedDialogs dlg_;
};

// A main form that counts Run/Pause, in the registry's main-form slot for
// its life. It offers the default kinds and has no display windows.
class CountingMainWindow : public QWidget, public IMainWindow {
 public:
  CountingMainWindow() { Forms().Set(TFormId::Form1, this); }
  ~CountingMainWindow() override { Forms().Set(TFormId::Form1, nullptr); }
  QMdiArea* MdiArea() const override { return nullptr; }
  std::vector<IDisplayWindow*> DisplayWindows() const override { return {}; }
  bool IsSweeping() const override { return sweeping; }
  void RunPause() override { ++runPause; }
  void RefreshXaxis() override {}
  const TSetOfDisp& OfferedDisplays() const override { return disp_; }
  const TSetOsiX& OfferedXaxes() const override { return osiX_; }
  IniFile* AutoSetup() const override { return nullptr; }
  bool StartupAborted() const override { return false; }
  std::string UserFolder() const override { return {}; }

  int runPause = 0;
  bool sweeping = false;

 private:
  TSetOfDisp disp_ = DefaultDispSet();
  TSetOsiX osiX_ = DefaultSetOsiX();
};

// A stored record with device data.
inline TMerObjekt DevRecord(double rhoRe, double rhoIm, double pincW, int32_t fre10Hz,
                            double loadRe = 0, double loadIm = 0, double prflW = -1) {
  TMerValues v;
  v.Status = MerStat::DevData;
  EncodeMerPower(pincW, v.PincMant, v.PincExp);
  v.RhoMRe = ReflToWord(rhoRe);
  v.RhoMIm = ReflToWord(rhoIm);
  v.RhoZRe = ReflToWord(loadRe);
  v.RhoZIm = ReflToWord(loadIm);
  v.Fre = fre10Hz;
  if (prflW >= 0) {
    v.Status |= MerStat::PwrRefl;
    EncodeMerPower(prflW, v.PrflMant, v.PrflExp);
  }
  TMerObjekt mo{};
  EncodeMerData(v, mo);
  return mo;
}

// A record with only a tuner block (no device data).
inline TMerObjekt TunerRecord(int16_t s1, int16_t s2, int16_t s3) {
  TMerValues v;
  v.Status = MerStat::Tuner;
  v.StubPos = {s1, s2, s3};
  TMerObjekt mo{};
  EncodeMerData(v, mo);
  return mo;
}
