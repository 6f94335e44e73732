#pragma once

// Helpers for the tests of the main form's dialogs and small windows: find a
// control by name, read a label or edit, click a button; a session of its
// own in the simulation build, or in the device build against the stand-in
// unit, with scripted dialogs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "common/UnitLink.h"
#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "unitsim/UnitSim.h"

template <typename T>
T* Find(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// The text of the edit or label of that name.
inline std::string TextOf(QWidget& w, const char* name) {
  if (auto* e = w.findChild<QLineEdit*>(name)) return FromQ(e->text());
  if (auto* l = w.findChild<QLabel*>(name)) return FromQ(l->text());
  ADD_FAILURE() << name;
  return "";
}

inline void Click(QWidget& w, const char* name) {
  if (QAbstractButton* b = Find<QAbstractButton>(w, name)) b->click();
}

// A session of its own, current while the test runs, in the simulation
// build.
class SimSessionTest : public ::testing::Test {
 protected:
  SimSessionTest() : scope_(session_) {
    SetBuildKind(BuildKind::Simulation);
    session_.Rz.LoadDefaults();
    session_.Tables.Reset();
  }
  TempHome home_;
  TUnitSession session_;
  TSessionScope scope_;
  ScopedDialogs dlg_;
};

// A session of its own in the device build against the stand-in unit; the
// unit stopped and hushed as remembered, nothing received yet.
class DeviceSessionTest : public UnitLinkTest {
 protected:
  DeviceSessionTest() : session_(link_.Port()), scope_(session_) {}
  void SetUp() override {
    UnitLinkTest::SetUp();
    TRzWin& rz = session_.Rz;
    rz.LoadDefaults();
    rz.SrvVerNum = 59;
    session_.Tables.Reset();
    session_.Tables.StoredRunStatus[1] = 0;
    session_.Tables.StoredSendStatus[1] = 0;
    link_.Reset();
  }
  // The frames that reached the unit: codes, and the text of framed ones.
  std::vector<std::string> Sent() {
    std::vector<std::string> s;
    for (const UnitFrame& f : Unit().Frames())
      s.push_back(std::to_string(f.Code) +
                  (f.Framed ? " " + std::string(f.Data.begin(), f.Data.end()) : ""));
    return s;
  }
  // The texts of the frames with this end code.
  std::vector<std::string> TextsOf(uint8_t Code) {
    std::vector<std::string> out;
    for (const UnitFrame& f : Unit().Frames())
      if (f.Framed && f.Code == Code) out.emplace_back(f.Data.begin(), f.Data.end());
    return out;
  }
  TUnitSession session_;
  TSessionScope scope_;
  ScopedDialogs dlg_;
};
