#include "tuner/RoChart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QLineEdit>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "platform/WindowPlacement.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMaker.h"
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

// The export's head: area, plane and the model frequency with its unit, the
// device's saved-results information, an empty line, then the stub line.
TEST(RoChart, ExportHeadNamesTheFrequencyAndTheDevice) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  TRvMdl mdl(CurrentSession());
  Forms().Set(TFormId::RvMdl, &mdl);
  mdl.Model.f_Hz = 2.4e9;
  {
    TRhoChart chart(CurrentSession());
    chart.SetAreaKind(2);
    const std::string path = chart.ExportArea(false, home.Root());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string head = "Area=Matchable Referred to=Output Freq=2.4GHz" +
                             CurrentSession().Rz.GetSaveTxtInfo() + "\r\n\r\nStub: MaxSteps=";
    EXPECT_EQ(ss.str().substr(0, head.size()), head);
    EXPECT_EQ(dlg.MessageTexts().back(), "Saved to\r\n" + path);
    const TRhoChart::TAreaLabels t = chart.AreaLabels();
    EXPECT_EQ(t.Freq, "2.4 GHz");
    EXPECT_EQ(t.Tuner, TunerIdentityText(TunerImage()));
    char mm[40];
    std::snprintf(mm, sizeof mm, "%0.2f mm", mdl.Model.UserMax_mm);
    EXPECT_EQ(t.MaxInsert, mm);
  }
  Forms().Set(TFormId::RvMdl, nullptr);
  ResetTunerGlobals();
}

// The marker inverts what lies under it: black on the white, the inverse of
// the grey grid where it crosses a grid line.
TEST(RoChart, TheMarkerInvertsWhatLiesUnderIt) {
  ResetTunerGlobals();
  ScopedDialogs dlg;
  TRhoChart chart(CurrentSession());
  chart.resize(chart.FittedSize(QSize(10, 301)));
  chart.TakePoint({0, 0});
  QWidget* plot = chart.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(plot, nullptr);
  const QImage img = plot->grab().toImage();
  const int c = (2 + img.height() - 3) / 2;  // the centre pixel
  const int b = TRhoChart::BodSize;
  EXPECT_EQ(img.pixelColor(c - b, c - b + 1), QColor(Qt::black));   // on white
  EXPECT_EQ(img.pixelColor(c - b, c), QColor(0x43, 0x43, 0x43));     // on the grey axis
  EXPECT_EQ(img.pixelColor(c - b - 2, c - b + 1), QColor(Qt::white));
  ResetTunerGlobals();
}

// The window: the chart square and as high as the window, at least down to
// "Refer Area to" and odd; the controls beside it, "H" hidden; the saved
// place and size limited to the screen.
TEST(RoChart, SizeFollowsTheHeightAndTheSavedPlaceStaysOnTheScreen) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  TRhoChart chart(CurrentSession());
  const QSize small = chart.FittedSize(QSize(900, 10));
  EXPECT_EQ(small.height() % 2, 1);
  EXPECT_GT(small.height(), 100);
  for (int h : {400, 401, 600}) {
    const QSize s = chart.FittedSize(QSize(200, h));
    EXPECT_EQ(s.height(), h | 1) << h;
    EXPECT_EQ(s.width() - s.height(), small.width() - small.height()) << h;
  }
  chart.show();
  chart.resize(1000, 500);
  QWidget* plot = chart.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(chart.size(), chart.FittedSize(QSize(1000, 500)));
  EXPECT_EQ(plot->width(), plot->height());
  EXPECT_EQ(plot->height(), 501);
  EXPECT_FALSE(chart.bHills->isVisible());

  IniFile ini(home.Root() + "s.ini");
  ini.WriteInteger("RhoChart", "Top", 99999);
  ini.WriteInteger("RhoChart", "Left", -40);
  ini.WriteInteger("RhoChart", "Height", 99999);
  chart.ReadStp(ini);
  const QRect scr = PrimaryScreenRect();
  EXPECT_LE(chart.height(), std::max(chart.FittedSize({0, 0}).height(), scr.height() - 49));
  EXPECT_LE(chart.y(), scr.height() - 50);
  EXPECT_GE(chart.x(), 0);
  chart.close();
  ResetTunerGlobals();
}

// "H" takes the typed point without drawing it or feeding the chart load.
TEST(RoChart, TheHiddenButtonOnlyReadsTheEdits) {
  ResetTunerGlobals();
  ScopedDialogs dlg;
  TRvMdl mdl(CurrentSession());
  Forms().Set(TFormId::RvMdl, &mdl);
  mdl.Sim.UseChart = true;
  mdl.Sim.SimulRo = {0.1, 0};
  {
    TRhoChart chart(CurrentSession());
    chart.edMag->setText("0.5");
    chart.edDeg->setText("-90");
    chart.bHills->click();  // hidden, but it works when asked
    EXPECT_NEAR(chart.MouseRho().im, -0.5, 1e-12);
    EXPECT_NEAR(mdl.Sim.SimulRo.re, 0.1, 1e-12);
    EXPECT_EQ(chart.pVswr->text().toStdString(), "1.00");
    chart.edDeg->setText("x");  // unreadable: the angle stays
    chart.edMag->setText("0.25");
    chart.bHillsClick();
    EXPECT_NEAR(chart.MouseRho().im, -0.25, 1e-12);
  }
  Forms().Set(TFormId::RvMdl, nullptr);
  ResetTunerGlobals();
}
