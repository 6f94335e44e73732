// The main form's tuner menu in RvSim with the real tuner windows: each item
// as a row (what is asked, what changes, the caption it then shows), the
// rows the identity error refuses, and the device build's items that do
// nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/Tpic.h"
#include "tuner/TunerForms.h"
#include "tuner/TunerTestUtil.h"

namespace {

class SimTunerMenuTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ResetTunerGlobals();
    TFormRegistry& forms = Forms();
    forms.ClearFactories();
    RegisterTunerForms(CurrentSession());
    main_ = new TForm1(CurrentSession());
    forms.Set(TFormId::Form1, main_);
    forms.CreateForms();
    for (TFormId id : {TFormId::RzTuStpFrm, TFormId::Tpic, TFormId::Scenario}) forms.Create(id);
    dlg_.ClearCalls();
  }
  void TearDown() override {
    Forms().FreeAll();
    Forms().ClearFactories();
    ResetTunerGlobals();
    TempHomeTest::TearDown();
  }
  // The caption an item shows when the menu opens.
  std::string Caption(const char* Name) {
    main_->miTunerClick();
    return FromQ(main_->Action(Name)->text());
  }
  bool Shown(TFormId Id) { return Forms().Get(Id)->isVisible(); }
  QAction* TpicButton(const char* Name) {
    return Forms().Get(TFormId::Tpic)->findChild<QAction*>(Name);
  }

  ScopedDialogs dlg_;
  // The device object sends through the session's link, as the program sets it up.
  ScopedRzCommands cmds_{&CurrentSession().Link()};
  TForm1* main_ = nullptr;
};

// Every row: the answers given, the item triggered, then what must hold.
TEST_F(SimTunerMenuTest, EachItemDoesWhatItsCaptionSays) {
  TTunerState& ts = TunerState();
  TRzWin& rz = RzWinObj();
  struct Row {
    const char* item;
    std::function<void()> answers;
    std::function<void()> check;
    const char* caption;      // after the command; nullptr: not captioned
    const char* shownBy = nullptr;  // the item with that caption (nullptr: the row's)
  } rows[] = {
      {"miTarget", [&] { dlg_.QueueInput("30"); }, [&] { EXPECT_EQ(ts.AtTarget, 30); },
       "Target  (30)"},
      {"miToler", [&] { dlg_.QueueInput("40"); }, [&] { EXPECT_EQ(ts.AtToler, 40); },
       "&Toler  (40)"},
      {"miSkip", [&] { dlg_.QueueInput("3"); }, [&] { EXPECT_EQ(ts.AtSkip, 3); }, "&Skip  (3)"},
      {"miTuSmooth", [&] { dlg_.QueueInput("4"); }, [&] { EXPECT_EQ(ts.AtSmooth, 4); },
       "S&mooth  (4)"},
      {"miTuDelay", [&] { dlg_.QueueInput("5"); }, [&] { EXPECT_EQ(ts.AtDelay, 5); },
       "De&lay  (5)"},
      {"miHyst", [&] { dlg_.QueueInput("7"); }, [&] { EXPECT_EQ(ts.AtHyst, 7); },
       "&Hysteresis  (7)"},
      {"miWaitRF", [] {}, [&] { EXPECT_EQ(ts.AtWaitRF, 0); }, "Wait &RF  (NO)"},
      {"Defaults1", [&] { dlg_.QueueMessage(mrYes); },
       [&] {
         EXPECT_EQ(ts.AtToler, 25);
         EXPECT_EQ(ts.AtTarget, 0);
         EXPECT_EQ(ts.AtWaitRF, 1);
         EXPECT_EQ(ts.AtHyst, 5);
       },
       "&Toler  (25)", "miToler"},
      {"miMrefresh", [&] { dlg_.QueueInput("500"); }, [&] { EXPECT_EQ(rz.MotRefreshMs, 500); },
       "&Motors Refresh  (500 ms)"},
      {"miMrefresh", [&] { dlg_.QueueInput("500"); }, [&] { EXPECT_EQ(rz.MotRefreshMs, 500); },
       "&Motors Refresh  (500 ms)"},  // the same value: nothing sent
      {"miAtActive", [] {},
       [&] {
         EXPECT_EQ(ts.AtActive, 1);
         EXPECT_TRUE(TpicButton("sbAuto")->isChecked());
         EXPECT_EQ(Caption("miAutoT"), "&Autotune  (ON)");
         EXPECT_TRUE(main_->Action("miAtActive")->isChecked());
       },
       "&Active  (YES)"},
      {"miAutoT", [] {}, [&] { EXPECT_EQ(ts.AtActive, 0); }, "&Autotune  (OFF)"},
      {"miTuView", [] {},
       [&] {
         EXPECT_TRUE(Shown(TFormId::Tpic));
         main_->miTunerClick();
         EXPECT_TRUE(main_->Action("miTuView")->isChecked());
       },
       nullptr},
      {"sbTun", [] {}, [&] { EXPECT_FALSE(Shown(TFormId::Tpic)); }, nullptr},
      {"miScenario", [] {},
       [&] {
         EXPECT_TRUE(Shown(TFormId::Scenario));
         EXPECT_TRUE(TpicButton("sbScenar")->isChecked());
         main_->miTunerClick();
         EXPECT_TRUE(main_->Action("miScenario")->isChecked());
       },
       nullptr},
      {"miScenario", [] {},
       [&] {
         EXPECT_FALSE(Shown(TFormId::Scenario));
         EXPECT_FALSE(TpicButton("sbScenar")->isChecked());
       },
       nullptr},
      {"miHome", [&] { ts.StubPos = ts.TargetPos = TMotPos{1200, 800, 400}; },
       [&] {
         EXPECT_EQ(ts.StubPos, TMotPos{});
         auto* pic = Forms().As<TTpic>(TFormId::Tpic);
         EXPECT_EQ(pic->MotorText(1), pic->MotorText(3));
       },
       nullptr},
      {"miRead", [&] { ts.StubPos = TMotPos{100, 200, 300}; },
       [&] { EXPECT_EQ(ts.StubPos, (TMotPos{100, 200, 300})); }, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    dlg_.ClearCalls();
    r.answers();
    QAction* a = main_->Action(r.item);
    ASSERT_NE(a, nullptr);
    a->trigger();
    r.check();
    if (r.caption) {
      EXPECT_EQ(Caption(r.shownBy ? r.shownBy : r.item), r.caption);
    }
    EXPECT_EQ(dlg_.PendingAnswers(), 0u);
    EXPECT_FALSE(dlg_.Unexpected());
  }
}

// Under the unit's identity error homing and the motor refresh period ask
// nothing, send nothing and change nothing; autotune on and off is among the
// commands the identity error leaves open.
TEST_F(SimTunerMenuTest, TheIdentityErrorRefusesTheTunerCommands) {
  TTunerState& ts = TunerState();
  ts.StubPos = ts.TargetPos = TMotPos{1200, 800, 400};
  RzWinObj().IdFail = true;
  const auto state = [&] {
    return std::tuple(ts.StubPos, ts.AtActive, RzWinObj().MotRefreshMs);
  };
  const auto before = state();
  for (const char* item : {"miHome", "miMrefresh"}) {
    SCOPED_TRACE(item);
    main_->Action(item)->trigger();
    EXPECT_TRUE(state() == before);
    EXPECT_TRUE(dlg_.InputPrompts().empty());
    EXPECT_FALSE(dlg_.Unexpected());
  }
  main_->Action("miAtActive")->trigger();
  EXPECT_EQ(ts.AtActive, 1);
  RzWinObj().IdFail = false;
}

// The device build: the same items are on the form and do nothing: nothing
// asked, no tuner window made, the tuner state as it was.
TEST(DeviceTunerMenu, TheTunerItemsAreStubs) {
  TempHome home;
  ScopedDialogs dlg;
  ResetTunerGlobals();
  SetBuildKind(BuildKind::Device);
  Forms().ClearFactories();
  RegisterTunerForms(CurrentSession());
  {
    TForm1 f(CurrentSession());
    const TTunerState before = TunerState();
    for (const char* item : {"miTarget", "miToler", "miSkip", "miTuSmooth", "miTuDelay", "miHyst",
                             "miWaitRF", "Defaults1", "miMrefresh", "miAtActive", "miAutoT",
                             "miTuView", "sbTun", "miScenario", "miHome", "miRead"}) {
      SCOPED_TRACE(item);
      QAction* a = f.Action(item);
      ASSERT_NE(a, nullptr);
      a->setEnabled(true);
      a->trigger();
      EXPECT_TRUE(dlg.Calls().empty());
    }
    f.miTunerClick();
    EXPECT_EQ(FromQ(f.Action("miToler")->text()), "&Toler");
    const TTunerState& after = TunerState();
    EXPECT_EQ(std::tie(after.StubPos, after.AtActive, after.AtToler, after.AtWaitRF),
              std::tie(before.StubPos, before.AtActive, before.AtToler, before.AtWaitRF));
    for (TFormId id : {TFormId::Tpic, TFormId::Scenario}) EXPECT_EQ(Forms().Get(id), nullptr);
  }
  Forms().FreeAll();
  Forms().ClearFactories();
  ResetTunerGlobals();
}

}  // namespace
