// RvSim as its users start it: the main form, the forms of the registry and
// the tuner model together.

#include <gtest/gtest.h>

#include <QTimer>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "device/TunerState.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/TunerForms.h"
#include "tuner/TunerTestUtil.h"

// RvSim as a new user starts it: the main form, then the forms of the
// registry; the model answers the command layer's measurement reads, and
// autotune matches the DUT over a few measurements.
TEST(RvSimStart, NewUserMeasuresFromTheModel) {
  TempHome home;
  ScopedDialogs dlg;
  ResetTunerGlobals();
  TFormRegistry& forms = Forms();
  forms.ClearFactories();
  RegisterTunerForms(CurrentSession());
  auto* main = new TForm1(CurrentSession());
  forms.Set(TFormId::Form1, main);
  forms.CreateForms();
  TRvMdl* mdl = forms.As<TRvMdl>(TFormId::RvMdl);
  ASSERT_NE(mdl, nullptr);
  mdl->Sim.Random = [] { return 0.5; };
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 5000);
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, 25);

  TRzWin& dev = RzWinObj();
  ASSERT_TRUE(CurrentSession().Link().ReadMeasRecordFlag(1000));
  ASSERT_TRUE(dev.DekodMerData());
  EXPECT_DOUBLE_EQ(dev.Res.Pinc, 6000);  // the section's default power, 6 kW
  EXPECT_EQ(dev.Res.Fre, 245000000);
  EXPECT_NEAR(dev.Res.Mag_z, 0.2, 1e-3);
  EXPECT_NEAR(dev.Res.Pha_z, 33, 0.5);

  TunerState().AtActive = 1;
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(CurrentSession().Link().ReadMeasRecordFlag(1000));
    ASSERT_TRUE(dev.DekodMerData());
  }
  EXPECT_LT(dev.Res.Mag_m, 0.025);
  EXPECT_NEAR(dev.Res.Mag_z, 0.2, 1e-3);
  forms.FreeAll();
  forms.ClearFactories();
  ResetTunerGlobals();
}

// Run on the main form measures continuously from the model: the sweep fills
// with the model's records, every run starts a sample block from its first
// sample, and autotune moves the stubs to a match while the loop runs.
TEST(RvSimStart, RunFillsTheSweepFromTheModel) {
  TempHome home;
  ScopedDialogs dlg;
  ResetTunerGlobals();
  TFormRegistry& forms = Forms();
  forms.ClearFactories();
  RegisterTunerForms(CurrentSession());
  auto* main = new TForm1(CurrentSession());
  forms.Set(TFormId::Form1, main);
  forms.CreateForms();
  TRvMdl* mdl = forms.As<TRvMdl>(TFormId::RvMdl);
  ASSERT_NE(mdl, nullptr);
  mdl->Sim.Random = [] { return 0.5; };
  mdl->Sim.smpl = 7;  // left over from an earlier block
  TunerState().AtActive = 1;
  TRzWin& dev = RzWinObj();
  dev.LastSwp().SetNwanted(20);

  int ticks = 0;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, main, [&] {
    if (!main->IsSweeping()) return;
    if (dev.LastSwp().Count() >= 20 || ++ticks > 500) {
      stopper.stop();
      main->miSweepClick();
    }
  });
  stopper.start(10);
  main->miSweepClick();

  EXPECT_FALSE(main->IsSweeping());
  EXPECT_EQ(mdl->Sim.smpl, 0);
  EXPECT_EQ(dev.LastSwp().Count(), 20);
  EXPECT_LT(dev.Res.Mag_m, 0.025);
  EXPECT_NEAR(dev.Res.Mag_z, 0.2, 1e-3);
  const TMotPos pos = TunerState().StubPos;
  EXPECT_GT(pos[0] + pos[1] + pos[2], 0);
  forms.FreeAll();
  forms.ClearFactories();
  ResetTunerGlobals();
}
