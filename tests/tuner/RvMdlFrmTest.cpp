/*
 * Drives the tuner model window: the tests build a TRvMdl, write to its widgets or call its
 * handlers, then read the result from its Model and Sim parts, the widgets or the global tuner
 * image and state. Edits reach the simulation when bApplyClick runs, while the error list and the
 * spiral box act at once. WriteStp and ReadStp carry the settings through an ini section, with the
 * tuner description taken back from the text that AutoSetupText supplies. The tuner data are
 * shared globals, so ResetTunerGlobals runs before and after the tests, and dialogs are answered
 * from a queue filled beforehand.
 */
#include "tuner/RvMdlFrm.h"

#include <gtest/gtest.h>

#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/CommandLayer.h"
#include "device/RzWin.h"
#include "forms/Forms.h"
#include "device/TunerMemFile.h"
#include "device/UnitSession.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Complex.h"
#include "tuner/RzTuStpFrm.h"
#include "tuner/TnsReader.h"
#include "tuner/TunerForms.h"
#include "tuner/TunerTestUtil.h"
#include "forms/WindowLinks.h"
#include "tuner/UpDown.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::string T(const QLineEdit* e) { return FromQ(e->text()); }
void Set(QLineEdit* e, const std::string& s) { e->setText(ToQ(s)); }

// A hidden rho chart in its registry slot for its life: its picked point is
// 0.1 - 0.2j, and it counts the requests to show it.
class FakeRhoChart : public QWidget, public IRhoChart {
 public:
  FakeRhoChart() { Forms().Set(TFormId::RhoChart, this); }
  ~FakeRhoChart() override { Forms().Set(TFormId::RhoChart, nullptr); }
  complex MouseRho() const override { return complex{0.1, -0.2}; }
  void ShowChart() override { ++shown; }
  int shown = 0;
};

class MdlFx : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTunerGlobals();
    mdl = std::make_unique<TRvMdl>(CurrentSession());
    // A constant draw makes whatever the simulation bases on a random number the same in every
    // run, so the checks can name exact values.
    mdl->Sim.Random = [] { return 0.5; };
  }
  void TearDown() override {
    mdl.reset();
    ResetTunerGlobals();
  }
  TempHome home;
  ScopedDialogs dlg;
  std::unique_ptr<TRvMdl> mdl;
};

}  // namespace

TEST_F(MdlFx, CreatedWithItsPagesAndStartValues) {
  EXPECT_EQ(FromQ(mdl->windowTitle()), "Ruvex Model");
  ASSERT_EQ(mdl->pcMdl->count(), 3);
  EXPECT_EQ(FromQ(mdl->pcMdl->tabText(0)), "DUT");
  EXPECT_EQ(FromQ(mdl->pcMdl->tabText(1)), "Animation");
  EXPECT_EQ(FromQ(mdl->pcMdl->tabText(2)), "File");
  EXPECT_FALSE(mdl->pcMdl->isTabEnabled(2));
  EXPECT_EQ(mdl->pcMdl->currentWidget(), mdl->tsDut);
  EXPECT_EQ(FromQ(mdl->gbDefined->title()), "Defined Reflection Coefficient");
  EXPECT_EQ(FromQ(mdl->cblErrors->item(0)->text()), "Bit 1: Overflow (2)");
  EXPECT_EQ(FromQ(mdl->cblErrors->item(1)->text()), "Bit 4: Low Signal (16)");
  EXPECT_EQ(FromQ(mdl->cbNoSpiral->text()), "Do not spiral");

  EXPECT_EQ(mdl->Model.MaxMag_mU, 1000);
  EXPECT_EQ(mdl->Model.UserMax_mm, -1);
  EXPECT_DOUBLE_EQ(mdl->Sim.Pow, 5678);
  EXPECT_DOUBLE_EQ(mdl->Model.f_Hz, 2.45e9);
  EXPECT_DOUBLE_EQ(mdl->Sim.Puncert, 5);
  EXPECT_DOUBLE_EQ(mdl->Sim.Temp, 25);
  // The edit shows a thousandth of the stored power: 5678 is displayed as 5.678, and Apply
  // multiplies the text by 1000 again.
  EXPECT_EQ(T(mdl->edPow), "5.678");
  EXPECT_EQ(T(mdl->edFre), "2.45 GHz");
  EXPECT_EQ(T(mdl->edMag), "0.2");
  EXPECT_EQ(T(mdl->edPha), "33");
  EXPECT_EQ(FromQ(mdl->cbMagStep->currentText()), "0.2");
  EXPECT_EQ(FromQ(mdl->cbPhaStep->currentText()), "1");
  // The defined DUT: 0.2 at 33 degrees.
  EXPECT_NEAR(mdl->Sim.SimulRo.re, 0.2 * std::cos(33 * kPi / 180), 1e-12);
  EXPECT_NEAR(mdl->Sim.SimulRo.im, 0.2 * std::sin(33 * kPi / 180), 1e-12);
  EXPECT_EQ(RvMdl(), mdl.get());
  // The command layer takes its records from the model.
  ASSERT_TRUE(CurrentSession().Link().ReadMeasRecordFlag(1000));
  ASSERT_TRUE(RzWinObj().DekodMerData());
  EXPECT_DOUBLE_EQ(RzWinObj().Res.Pinc, 5678);
}

TEST_F(MdlFx, ApplyTakesTheEditsWithinTheirRanges) {
  struct Case {
    const char* what;
    QLineEdit* edit;
    const char* text;
    std::function<double()> value;
    double expected;
    const char* shown;
  };
  TRvMdl& m = *mdl;
  // The cases build on each other, so their order counts. 20000 is limited to 10000, stored as
  // 10000 * 1000 = 1e7, and the next text, which is no number, leaves that 1e7 standing. A
  // frequency without a unit is taken in MHz, 2460 giving 2.46e9 Hz, while 5 GHz ends at 2.45e9
  // and not at the 2.46e9 of the case before. A decimal comma is accepted like a point.
  const std::vector<Case> cases = {
      {"power", m.edPow, "2,5", [&] { return m.Sim.Pow; }, 2500, "2.5"},
      {"power above the range", m.edPow, "20000", [&] { return m.Sim.Pow; }, 1e7, "10000"},
      {"power not a number", m.edPow, "lots", [&] { return m.Sim.Pow; }, 1e7, "10000"},
      {"uncertainty", m.edRUncert, "0.01", [&] { return m.Model.Runcert; }, 0.01, "0.01"},
      {"uncertainty below", m.edRUncert, "-1", [&] { return m.Model.Runcert; }, 0.01, "0.01"},
      {"power uncertainty above", m.edPUncert, "150", [&] { return m.Sim.Puncert; }, 5, "5"},
      {"temperature", m.edTemp, "40.5", [&] { return m.Sim.Temp; }, 40.5, "40.5"},
      {"frequency", m.edFre, "2460", [&] { return m.Model.f_Hz; }, 2.46e9, "2.46 GHz"},
      {"frequency far off", m.edFre, "5 GHz", [&] { return m.Model.f_Hz; }, 2.45e9, "2.45 GHz"},
  };
  for (const Case& c : cases) {
    Set(c.edit, c.text);
    m.bApplyClick();
    EXPECT_DOUBLE_EQ(c.value(), c.expected) << c.what;
    EXPECT_EQ(T(c.edit), c.shown) << c.what;
  }
  // Pause: limited and written back.
  Set(m.edPause, "20000");
  m.bApplyClick();
  EXPECT_EQ(m.Sim.WaitCyclesCount, 10000);
  EXPECT_EQ(T(m.edPause), "10000");
}

TEST_F(MdlFx, DutTypes) {
  TRvMdl& m = *mdl;
  // Defined in dB with a phase.
  m.cbRfl->setCurrentIndex(1);
  Set(m.edMag, "-20");
  Set(m.edPha, "90");
  m.SetDutType(kDutDefined);
  m.bApplyClick();
  // -20 dB is a magnitude of 10^(-20/20) = 0.1, and at 90 degrees it lies wholly on the imaginary
  // axis. The real part needs a tolerance because the computed cosine of 90 degrees is not exactly
  // zero.
  EXPECT_NEAR(m.Sim.SimulRo.re, 0, 1e-12);
  EXPECT_NEAR(m.Sim.SimulRo.im, 0.1, 1e-12);
  EXPECT_EQ(T(m.edMag), "-20.00");
  // The format rewrites the edit.
  m.cbRfl->setCurrentIndex(2);
  // Index 2 shows the standing wave ratio: (1 + 0.1) / (1 - 0.1) = 1.222 for the magnitude that
  // was -20 dB.
  EXPECT_EQ(T(m.edMag), "1.222");
  // A phase beyond the range is limited.
  Set(m.edPha, "200");
  m.bApplyClick();
  // The phase is cut at the limit and not wrapped round: 200 becomes 180, where wrapping would
  // give -160.
  EXPECT_DOUBLE_EQ(m.Sim.Faza, 180);
  EXPECT_EQ(T(m.edPha), "180");

  m.SetDutType(kDutMatch);
  EXPECT_FALSE(m.gbDefined->isEnabled());
  m.bApplyClick();
  EXPECT_EQ(ComplexAbs(m.Sim.SimulRo), 0);

  m.SetDutType(kDutAnimated);
  EXPECT_EQ(m.pcMdl->currentWidget(), m.tsAnim);
  m.cbMagStep->setEditText("9");
  m.bApplyClick();
  EXPECT_TRUE(m.Sim.AnimRho.Active);
  EXPECT_EQ(FromQ(m.cbMagStep->currentText()), "0.2");

  // The rho chart's point; the chart is shown when hidden.
  FakeRhoChart chart;
  m.SetDutType(kDutChart);
  // Apply finds the chart through the registry, so the fake has to exist before this call; its
  // picked point becomes the simulated coefficient.
  m.bApplyClick();
  EXPECT_FALSE(m.Sim.AnimRho.Active);
  EXPECT_TRUE(m.Sim.UseChart);
  EXPECT_EQ(m.Sim.SimulRo.im, -0.2);
  EXPECT_EQ(chart.shown, 1);
}

TEST_F(MdlFx, ErrorItemsExcludeEachOther) {
  TRvMdl& m = *mdl;
  m.cblErrors->item(0)->setCheckState(Qt::Checked);
  // The value is the bit itself, 1 << 1 = 2 here and 1 << 4 = 16 below, and it changes without
  // Apply.
  EXPECT_EQ(m.Sim.ErrByte, 2);
  m.cblErrors->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(m.cblErrors->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(m.Sim.ErrByte, 16);
  m.cblErrors->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(m.Sim.ErrByte, 0);
}

TEST_F(MdlFx, AnimationEditsMoveTheirUpDowns) {
  TRvMdl& m = *mdl;
  Set(m.edMagC, "37,6");
  m.edMagCExit(m.edMagC);
  // The exit handler gets the edit that was left. It reads the comma as a decimal point and rounds
  // 37.6 to 38; further down -999 stops at the lower limit -360.
  EXPECT_EQ(m.udMagC->Position(), 38);
  Set(m.edPha1, "-999");
  m.edMagCExit(m.edPha1);
  EXPECT_EQ(m.udPha1->Position(), -360);
  Set(m.edMag2, "x");
  m.edMagCExit(m.edMag2);
  EXPECT_EQ(m.udMag2->Position(), 100);
  m.cbNoSpiral->click();
  EXPECT_FALSE(m.edMag2->isEnabled());
  EXPECT_FALSE(m.cbMagStep->isEnabled());
  EXPECT_FALSE(m.cbReverseMag->isEnabled());
  EXPECT_TRUE(m.Sim.AnimRho.NoSpiral);
}

TEST_F(MdlFx, ModelSectionRoundTrip) {
  TRvMdl& m = *mdl;
  // Window settings.
  m.SetDutType(kDutAnimated);
  m.cbRfl->setCurrentIndex(1);
  Set(m.edPha, "-45");
  m.udPha->SetPosition(-45);
  Set(m.edRUncert, "0.003");
  m.udMagC->SetPosition(30);
  m.udPha2->SetPosition(-90);
  m.udPause->SetPosition(25);
  m.udDwell->SetPosition(4);
  m.cbPhaStep->setCurrentIndex(4);
  m.cbMagStep->setEditText("0.7");
  Set(m.edMag, "-12.50");  // after the step boxes, which rewrite it
  Set(m.edPow, "1.25");
  Set(m.edTemp, "31");
  m.cblErrors->item(1)->setCheckState(Qt::Checked);
  m.cbReversePha->setChecked(true);
  m.MdlResPath = "/data/res.txt";
  // Tuner description and model keys.
  TunerImage().SetTuNick("Saved");
  TunerImage().SetMaxSteps(4000);
  TunerImage().SetPolyCoef(1, 1, 0, 0.123456789012345);
  TunerState().MaxIter = 77;
  m.Model.UserMax_mm = 12;
  m.Model.MaxMag_mU = 600;

  IniFile ini(home.Root() + "RvSim0.ini");
  m.WriteStp(ini);
  // The window's own keys in their order, then the tuner description.
  const std::vector<std::string> own = {
      "MaxInsert_mm", "Visible",    "Top",       "Left",      "DutType",   "RhoMag",
      "RFormat",      "RhoPha",     "UpDnPha",   "RUncert",   "AniMagC",   "AniPhaC",
      "AniMag1",      "AniMag2",    "AniPha1",   "AniPha2",   "AniMagS",   "AniPhaS",
      "AniMagTxt",    "AniPhaTxt",  "AniPause",  "AniDwell",  "Pinc",      "PUncert",
      "ErrByte",      "Freq",       "FUncert",   "Temp",      "TUncert",   "MdlResPath",
      "cbReverseMag", "cbReversePha", "cbNoSpiral", "TuManuf"};
  const std::vector<std::string> keys = ini.ReadSection("Model");
  // Has to stop the test when it fails: the range on the next line would otherwise run past the
  // end of a shorter key list.
  ASSERT_GE(keys.size(), own.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + own.size()), own);
  EXPECT_EQ(ini.ReadString("Model", "MaxInsert_mm", ""), "12");
  EXPECT_EQ(ini.ReadString("Model", "TuNick", ""), "Saved");
  EXPECT_EQ(ini.ReadString("Model", "Par1Coef1_0", ""), "0.123456789012345");
  EXPECT_FALSE(ini.ValueExists("Model", "Par1Coef0_9"));  // beyond the degree of row 0

  // A fresh start: start-up tuner, another window reading the section.
  ResetTunerGlobals();
  TRvMdl r(CurrentSession());
  // To be set before ReadStp, which fetches the tuner description through it while reading the
  // section.
  r.AutoSetupText = [&] { return ini.ToText(); };
  r.ReadStp(ini);
  EXPECT_EQ(r.DutType(), kDutAnimated);
  EXPECT_EQ(r.cbRfl->currentIndex(), 1);
  EXPECT_EQ(T(r.edMag), "-12.50");
  EXPECT_EQ(r.udPha->Position(), -45);
  EXPECT_EQ(T(r.edRUncert), "0.003");
  EXPECT_EQ(r.udMagC->Position(), 30);
  EXPECT_EQ(r.udPha2->Position(), -90);
  EXPECT_EQ(r.udPause->Position(), 25);
  EXPECT_EQ(r.udDwell->Position(), 4);
  EXPECT_EQ(r.cbPhaStep->currentIndex(), 4);
  EXPECT_EQ(FromQ(r.cbMagStep->currentText()), "0.7");
  EXPECT_EQ(T(r.edPow), "1.25");
  EXPECT_EQ(T(r.edTemp), "31");
  EXPECT_EQ(r.Sim.ErrByte, 16);
  EXPECT_EQ(r.MdlResPath, "/data/res.txt");
  EXPECT_TRUE(r.cbReversePha->isChecked());
  EXPECT_FALSE(r.cbReverseMag->isChecked());
  // The tuner keys came back through the automatic setup file.
  EXPECT_EQ(TunerImage().TuNick(), "Saved");
  EXPECT_EQ(TunerImage().MaxSteps(), 4000);
  EXPECT_DOUBLE_EQ(TunerImage().PolyCoef(1, 1, 0), 0.123456789012345);
  EXPECT_EQ(TunerState().MaxIter, 77);
  EXPECT_EQ(r.Model.MaxMag_mU, 600);
  EXPECT_DOUBLE_EQ(r.Model.UserMax_mm, 12);
  // The saved limit of 12 mm wins over the tuner's own travel: 4000 steps of 0.005 mm would reach
  // 20 mm, and 12 / 0.005 = 2400 steps are used.
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 2400);
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, 12);
  // The model takes the values on the next Apply.
  r.bApplyClick();
  EXPECT_DOUBLE_EQ(r.Sim.Pow, 1250);
  EXPECT_TRUE(r.Sim.AnimRho.Active);
}

TEST_F(MdlFx, ReadingAnEmptySectionGivesTheDefaults) {
  IniFile ini(home.Root() + "empty.ini");
  TRvMdl& m = *mdl;
  m.Model.UserMax_mm = 30;
  Set(m.edPow, "9");
  m.ReadStp(ini);
  EXPECT_EQ(T(m.edMag), "0.2");
  // The phase text is read, then the up-down's position, which the edit shows.
  EXPECT_EQ(T(m.edPha), "33");
  // A missing key gets the reader's own default, which need not be the window's start value: the
  // power starts at 5.678 but reads as 6, and the magnitude step goes from 0.2 to an empty text.
  EXPECT_EQ(T(m.edPow), "6");
  EXPECT_EQ(T(m.edPUncert), "0");
  EXPECT_EQ(T(m.edTemp), "25");
  EXPECT_EQ(T(m.edFre), "2.45 GHz");
  EXPECT_EQ(FromQ(m.cbMagStep->currentText()), "");
  // Without a usable insertion in the automatic setup the full travel.
  EXPECT_DOUBLE_EQ(m.Model.UserMax_mm, 25);
  // The 30 mm set above does not survive: the full travel is 5000 steps of 0.005 mm, 25 mm.
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 5000);
}

// The description's free texts may hold ";" (the default stub choke text
// does): read back from the automatic setup file they come back whole, as
// the ini file holds them, after a setup load or a restart.
TEST_F(MdlFx, TextsWithSemicolonsComeBackWholeFromTheAutomaticSetup) {
  struct Case {
    const char* key;
    std::string (TTunerImage::*get)() const;
    void (TTunerImage::*set)(const std::string&);
    std::string text;
  };
  // The semicolon stands inside a text, at its start and at its end, since a reader that took it
  // for a comment would cut these texts at different places.
  const std::vector<Case> cases = {
      {"StubChokeInfo", &TTunerImage::StubChokeInfo, &TTunerImage::SetStubChokeInfo,
       TunerImage().StubChokeInfo()},  // the built-in text
      {"AddInfo", &TTunerImage::AddInfo, &TTunerImage::SetAddInfo, "bench 2;recal ; 2026"},
      {"TuNick", &TTunerImage::TuNick, &TTunerImage::SetTuNick, ";lead"},
      {"MotModel", &TTunerImage::MotModel, &TTunerImage::SetMotModel, "ST4118 ;"},
  };
  // Without a semicolon in the built-in text its case would pass without testing anything.
  ASSERT_NE(cases[0].text.find(';'), std::string::npos);
  for (const Case& c : cases) (TunerImage().*c.set)(c.text);
  IniFile ini(home.Root() + "RvSim0.ini");
  mdl->WriteStp(ini);
  // The file is checked first; then each text in the image is replaced, so that the later match
  // proves ReadStp brought it back.
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString("Model", c.key, ""), c.text) << c.key;
    (TunerImage().*c.set)("changed");
  }
  mdl->AutoSetupText = [&] { return ini.ToText(); };
  mdl->ReadStp(ini);
  for (const Case& c : cases) EXPECT_EQ((TunerImage().*c.get)(), c.text) << c.key;
}

TEST_F(MdlFx, WrittenSectionIsATunerDescription) {
  TunerImage().SetTuModel("XY12");
  TunerImage().SetStubDist(2, 170000);
  IniFile ini(home.Root() + "w.ini");
  mdl->WriteStp(ini);
  // Wipes the values just written from the image, so that the checks see what ReadTnsText parsed.
  ResetTunerGlobals();
  const std::string text = ini.ToText();
  TTunerModel other{TunerImage(), TunerState(), RzWinObj()};
  ReadTnsText(other, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(TunerImage().TuModel(), "XY12");
  EXPECT_EQ(TunerImage().StubDist(2), 170000);
}

TEST(TunerForms, RegistryCreatesTheModelInTheSimulationBuildOnly) {
  TempHome home;
  ScopedDialogs dlg;
  ResetTunerGlobals();
  TFormRegistry& forms = Forms();
  forms.ClearFactories();
  RegisterTunerForms(CurrentSession());
  EXPECT_TRUE(forms.HasFactory(TFormId::RvMdl));
  EXPECT_TRUE(forms.HasFactory(TFormId::RzTuStpFrm));
  forms.CreateForms();
  ASSERT_NE(forms.As<TRvMdl>(TFormId::RvMdl), nullptr);
  EXPECT_EQ(forms.Get(TFormId::RzTuStpFrm), nullptr);  // the unit start-up creates it
  TRzTuStpFrm* f = CreateRzTuStpFrm(CurrentSession());
  EXPECT_EQ(forms.Get(TFormId::RzTuStpFrm), f);
  EXPECT_EQ(CreateRzTuStpFrm(CurrentSession()), f);
  forms.FreeAll();
  EXPECT_EQ(RvMdl(), nullptr);
  EXPECT_FALSE(CurrentSession().Link().ReadMeasRecordFlag(1000));  // no model, no records

  forms.ClearFactories();
  // The build kind decides which factories are registered, so it has to be set before the call
  // below.
  SetBuildKind(BuildKind::Device);
  RegisterTunerForms(CurrentSession());
  EXPECT_FALSE(forms.HasFactory(TFormId::RvMdl));
  EXPECT_TRUE(forms.HasFactory(TFormId::RzTuStpFrm));
  forms.ClearFactories();
  ResetTunerGlobals();
}

// The model's rho areas on the plane before the two-port take the device
// object's transform: realisable inputs through it towards the input,
// matchable loads back towards the load.
TEST_F(MdlFx, RhoAreasBeforeTheTwoPortUseTheTransformBothWays) {
  TBilinTransf& bt = RzWinObj().BiTr();
  dlg.QueueOpenFile(std::string(RV_TEST_DATA_DIR) + "/sparam/atten.txt");
  dlg.QueueMessage(mrOk);
  std::string path = bt.Path;
  bt.LoadAndConvert(path, home.Home());
  ASSERT_TRUE(bt.GetActive());
  // a matched attenuator with |S21|^2 = 0.25 at 1 GHz: G_in = G / 4 and back
  TRhoArea plain, through;
  for (TAreaTyp typ : {1, 2}) {
    mdl->Model.GetRhoArea(1e9, typ, 2, plain);
    mdl->Model.GetRhoArea(1e9, typ, 4, through);
    // Factor from a plain point to its transformed one. Type 1 passes the attenuator towards the
    // input, so 4000 becomes 1000; type 2 goes the other way, 1 / 0.25 = 4, so 4000 becomes 16000.
    const double k = typ == 1 ? 0.25 : 4.0;
    int compared = 0;
    for (size_t i = 0; i < plain.size(); ++i)
      for (size_t j = 0; j < plain[i].size(); ++j) {
        const QPoint p = plain[i][j], q = through[i][j];
        // Larger loads are left out for type 2: this keeps points up to 0.2 * 30000 = 6000, which
        // the factor 4 takes to 24000 and so still below 30000.
        if (typ == 2 && std::hypot(p.x(), p.y()) > 0.2 * 30000) continue;
        // The coordinates are whole numbers, so 3 units are allowed for rounding. Both areas must
        // have the same layout, as point [i][j] of one is compared with point [i][j] of the other.
        EXPECT_NEAR(q.x(), k * p.x(), 3) << int(typ) << " " << i << " " << j;
        EXPECT_NEAR(q.y(), k * p.y(), 3) << int(typ) << " " << i << " " << j;
        ++compared;
      }
    // Guards against a pass with nothing compared, which empty areas or the skip above could
    // cause.
    EXPECT_GT(compared, 10) << int(typ);
  }
  // The transform belongs to the shared device object and not to the window, so it is removed here
  // before other code can meet it.
  bt.Clear();
}
