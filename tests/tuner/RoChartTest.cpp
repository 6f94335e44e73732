#include "tuner/RoChart.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <fstream>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/TunerTestUtil.h"

TEST(RoChart, AreaFilesTakeTheFirstFreeNumber) {
  TempHome home;
  const std::string dir = home.Root();
  EXPECT_EQ(FirstFreeAreaFile(dir), dir + "Area_000.txt");
  for (const char* n : {"Area_000.txt", "Area_001.txt", "Area_003.txt"}) std::ofstream(dir + n) << "x";
  EXPECT_EQ(FirstFreeAreaFile(dir), dir + "Area_002.txt");
  char name[32];
  for (int i = 0; i < 100; ++i) {
    std::snprintf(name, sizeof name, "Area_%03d.txt", i);
    std::ofstream(dir + name) << "keep";
  }
  std::string last;
  EXPECT_EQ(FirstFreeAreaFile(dir, &last), "");
  EXPECT_EQ(last, dir + "Area_099.txt");
}

TEST(RoChart, ExportWritesTheAreaOrNothingWhenAllNamesAreTaken) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  {
    TRvMdl mdl(CurrentSession());
    Forms().Set(TFormId::RvMdl, &mdl);
    TRhoChart chart(CurrentSession());
    EXPECT_EQ(chart.ExportArea(false, home.Root()), "");  // no area shown
    chart.SetAreaKind(1);
    const std::string path = chart.ExportArea(false, home.Root());
    EXPECT_EQ(path, home.Root() + "Area_000.txt");
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("Area=Realizable Referred to=Output Freq=", 0), 0u);
    char name[32];
    for (int i = 1; i < 100; ++i) {
      std::snprintf(name, sizeof name, "Area_%03d.txt", i);
      std::ofstream(home.Root() + name) << "keep";
    }
    EXPECT_EQ(chart.ExportArea(false, home.Root()), "");
    EXPECT_EQ(dlg.MessageTexts().back(), "File write error\r\n" + home.Root() + "Area_099.txt");
    std::ifstream kept(home.Root() + "Area_099.txt");
    std::string k;
    kept >> k;
    EXPECT_EQ(k, "keep");
    Forms().Set(TFormId::RvMdl, nullptr);
  }
  ResetTunerGlobals();
}

// The model window is in its registry slot while it is being made: the
// watermark it asks the shown rho chart for on the way already draws the area
// from its model.
TEST(RoChart, ModelWindowMadeLaterGivesTheAreaAtOnce) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  TRhoChart chart(CurrentSession());
  Forms().Set(TFormId::RhoChart, &chart);
  chart.show();
  chart.SetAreaKind(1);
  EXPECT_EQ(chart.ExportArea(false, home.Root()), "");  // no model, no area
  {
    TRvMdl mdl(CurrentSession());
    EXPECT_EQ(RvMdl(), &mdl);
    EXPECT_EQ(chart.ExportArea(false, home.Root()), home.Root() + "Area_000.txt");
  }
  EXPECT_EQ(RvMdl(), nullptr);
  Forms().Set(TFormId::RhoChart, nullptr);
  ResetTunerGlobals();
}

TEST(RoChart, PickedAndTypedPointsFeedTheChartDut) {
  ResetTunerGlobals();
  ScopedDialogs dlg;
  TRvMdl mdl(CurrentSession());
  Forms().Set(TFormId::RvMdl, &mdl);
  mdl.Sim.UseChart = true;
  {
    TRhoChart chart(CurrentSession());
    chart.TakePoint({0, 0});
    EXPECT_EQ(chart.edMag->text().toStdString(), "0.000");
    EXPECT_EQ(chart.pVswr->text().toStdString(), "1.00");
    chart.edMag->setText("0.5");
    chart.edDeg->setText("90");
    chart.bGoClick();
    EXPECT_NEAR(chart.MouseRho().re, 0, 1e-12);
    EXPECT_NEAR(chart.MouseRho().im, 0.5, 1e-12);
    EXPECT_NEAR(mdl.Sim.SimulRo.im, 0.5, 1e-12);
  }
  Forms().Set(TFormId::RvMdl, nullptr);
  ResetTunerGlobals();
}
