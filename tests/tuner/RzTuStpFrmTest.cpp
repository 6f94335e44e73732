/*
 * Drives TRzTuStpFrm, the window with the analyzer, tuner, motor and autotune data, against a
 * simulated model and a command layer that records what is sent and returns preset results. An
 * autotune dialog changes the shared tuner state, sends it and puts the old value back when the
 * send fails. Loading a tuner file or setting the travel changes the tuner image, and the steps
 * used, the grids and the tuner picture follow. The model is created before the window and freed
 * after it; dialog answers and command results are queued before the call that uses them.
 */
#include "tuner/RzTuStpFrm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/RzRecords.h"
#include "forms/Forms.h"
#include "device/TunerMemFile.h"
#include "device/UnitEvents.h"
#include "device/UnitSession.h"
#include "forms/WindowLinks.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/TunerTestUtil.h"

namespace {

std::string Cell(QTableWidget* g, int row, int col) {
  QTableWidgetItem* it = g->item(row, col);
  // A cell without an item gives a mark of its own, so it cannot be mistaken for an empty text
  // such as the value beside [Defaults...].
  return it ? FromQ(it->text()) : std::string("<none>");
}

std::vector<std::string> VisibleTabs(QTabWidget* t) {
  std::vector<std::string> v;
  for (int i = 0; i < t->count(); ++i)
    if (t->isTabVisible(i)) v.push_back(FromQ(t->tabText(i)));
  return v;
}

// A version-2 memory file of the start-up tuner with a few changes.
std::string MemFile(const std::string& nick, uint16_t maxSteps) {
  TTunerImage src;
  src.LoadDefaults();
  src.SetTuNick(nick);
  src.SetMaxSteps(maxSteps);
  std::string f;
  // Appends one record of fixed size: the tag in byte 0, len bytes of the image from off behind
  // it, zeros to the end. The copy is not bounded, so len + 1 must not exceed kMemV2RecordSize;
  // the longest here needs 812 bytes.
  auto rec = [&](uint8_t tag, size_t off, size_t len) {
    std::string r(kMemV2RecordSize, '\0');
    r[0] = static_cast<char>(tag);
    std::memcpy(r.data() + 1, src.Bytes.data() + off, len);
    f += r;
  };
  std::string head(kMemV2RecordSize, '\0');
  // The head has tag 0, then the length of its text and the 11 characters without a terminating
  // zero. It comes before the other records.
  head[1] = 11;
  std::memcpy(head.data() + 2, "TUNERMEM002", 11);
  f += head;
  // The records take their pieces from the image by offset: 193 + 54 = 247 is where record 3
  // begins, 1271 + 811 = 2082 where record 6 does. There is no record 4, so bytes 759 to 1270 are
  // left out, and the load tests show that such a file is accepted.
  rec(1, 0, 172);
  rec(2, 193, 54);
  rec(3, 247, 512);
  rec(5, 1271, 811);
  rec(6, 2082, 811);
  std::string lim(kMemV2RecordSize, '\0');
  lim[0] = 7;
  lim[1] = 100;
  lim[3] = 30;
  lim[5] = 2;
  f += lim;
  return f;
}

class TuStpFx : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTunerGlobals();
    // As at start-up: the model's derived data, then the window.
    mdl = std::make_unique<TRvMdl>(CurrentSession());
    UpdateTunerDerived(TunerImage(), TunerState(), UnitEvents());
    frm = std::make_unique<TRzTuStpFrm>(CurrentSession());
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, so the model outlives the window that uses it.
    frm.reset();
    mdl.reset();
    ResetTunerGlobals();
  }
  TempHome home;
  ScopedDialogs dlg;
  // Keeps the commands sent in atp and tso and answers them from results in order. A send with no
  // result queued succeeds, which the tests that leave results empty rely on.
  FakeRzCommands cmds;
  // Installs cmds as the command layer. It is declared after cmds so that it is destroyed first
  // and does not leave a dead object installed.
  ScopedRzCommands scoped{&cmds};
  std::unique_ptr<TRvMdl> mdl;
  std::unique_ptr<TRzTuStpFrm> frm;
};

}  // namespace

TEST_F(TuStpFx, CreatedWithItsTabsGridsAndTexts) {
  EXPECT_EQ(FromQ(frm->windowTitle()), "System Info");
  // 275 wide, or wider where its texts need it.
  EXPECT_GE(frm->width(), 275);
  EXPECT_EQ(VisibleTabs(frm->pcTuStp),
            (std::vector<std::string>{"Ruvex", "Tuner", "Motors", "Autotune", "Sketch"}));
  EXPECT_EQ(frm->pcTuStp->currentWidget(), frm->tsAuto);
  EXPECT_FALSE(frm->bLoadMem->isHidden());
  EXPECT_TRUE(frm->bLoadTns->isHidden());
  EXPECT_EQ(FromQ(frm->bLoadMem->text()), "Load &Mem");
  EXPECT_EQ(FromQ(frm->bLoadTns->text()), "&Load Tns");

  const std::vector<std::pair<std::string, std::string>> autotune = {
      {"Target [milliunits]", "0"},        {"Tolerance [milliunits]", "25"},
      {"Skipped measurements", "1"},       {"Smoothing count", "1"},
      {"Wait if RF power is low", "YES"},  {"Tuning delay (0..31)", "0"},
      {"Hysteresis (degrees)", "5  (87 mU)"}, {"Max tune Mag [milliunits]", "1000"},
      {"[Defaults...]", ""}};
  ASSERT_EQ(frm->sgAuto->rowCount(), 9);
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(Cell(frm->sgAuto, r, 0), autotune[r].first);
    EXPECT_EQ(Cell(frm->sgAuto, r, 1), autotune[r].second) << autotune[r].first;
  }
  // The figures hang together: 5000 steps of 0.005 mm are 25 mm, and 5000 steps at 1600 Hz take
  // 3.125 s, shown as 3125 ms.
  const std::vector<std::pair<std::string, std::string>> motors = {
      {"Step size", "0.005 mm"},      {"Max steps / Travel", "5000 / 25 mm"},
      {"Pull-in rate", "1600 Hz"},    {"Pull-out rate", "1600 Hz"},
      {"Full travel time", "3125 ms"}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Cell(frm->sgMot, r, 0), motors[r].first);
    EXPECT_EQ(Cell(frm->sgMot, r, 1), motors[r].second) << motors[r].first;
  }
  // The analyzer is the simulated tuner's identity.
  EXPECT_EQ(Cell(frm->sgRzDev, 0, 0), "Name");
  EXPECT_EQ(Cell(frm->sgRzDev, 3, 0), "   Internal model");
  EXPECT_EQ(Cell(frm->sgRzDev, 3, 1), "TS3W V1.8");
  EXPECT_EQ(Cell(frm->sgRzDev, 5, 1), "86.36 mm x 43.18 mm");
  EXPECT_EQ(Cell(frm->sgRzDev, 6, 1), "2.45 GHz");
  EXPECT_EQ(Cell(frm->sgTuDev, 0, 1), "Ruvex");
  EXPECT_EQ(Cell(frm->sgTuDev, 6, 1), "2.45 GHz");
  // Sketch: distances from the output flange.
  EXPECT_EQ(FromQ(frm->lbD1->text()), "127.7 mm");
  EXPECT_EQ(FromQ(frm->lbD3->text()), "43.3 mm");
  EXPECT_EQ(FromQ(frm->lbLtotal->text()), "260 mm");
  EXPECT_EQ(FromQ(frm->lbHmax->text()), "25 mm");
}

TEST(TuStpTexts, WaveguideAndHysteresis) {
  EXPECT_EQ(WaveguideText(false, 86360, 43180), "86.36 mm x 43.18 mm");
  EXPECT_EQ(WaveguideText(true, 7000, 3040), "Coaxial 3.04 mm/7 mm");
  EXPECT_EQ(HysteresisText(0), "0  (0 mU)");
  // The angle in radians times 1000, rounded: 10 degrees are 0.17453, so 175, where the chord 2 *
  // sin(5 degrees) would give 174.
  EXPECT_EQ(HysteresisText(10), "10  (175 mU)");
}

TEST_F(TuStpFx, IdentityErrorDisablesTheAutotuneGrid) {
  RzWinObj().IdFail = true;
  // A new window is needed, because the one from SetUp was created before the flag was set.
  TRzTuStpFrm f(CurrentSession());
  EXPECT_EQ(FromQ(f.windowTitle()), "System Info: Autotune disabled (ID Error)");
  EXPECT_FALSE(f.sgAuto->isEnabled());
}

TEST_F(TuStpFx, DeviceBuildShowsTheAnalyzerOnly) {
  // The window and model of the simulation build go first, so that the new window is created in
  // the device build with no model to lean on.
  frm.reset();
  mdl.reset();
  SetBuildKind(BuildKind::Device);
  TRzTuStpFrm f(CurrentSession());
  EXPECT_EQ(VisibleTabs(f.pcTuStp), (std::vector<std::string>{"Ruvex"}));
  EXPECT_EQ(f.pcTuStp->currentWidget(), f.tsRuv);
  EXPECT_TRUE(f.bLoadMem->isHidden());
  EXPECT_TRUE(f.bLoadTns->isHidden());
  EXPECT_EQ(Cell(f.sgRzDev, 0, 0), "Name");
  EXPECT_EQ(f.sgAuto->rowCount(), 0);  // only the analyzer grid is filled
  // Clicks and loads do nothing.
  f.sgAutoClick(TRzTuStpFrm::arToler);
  f.sgMotClick(TRzTuStpFrm::mrTravel);
  f.bLoadMemClick();
  f.bLoadTnsClick();
  // No answers are queued, so an empty call list shows that the handlers return before asking
  // anything, and the empty atp that nothing was sent.
  EXPECT_TRUE(dlg.Calls().empty());
  EXPECT_TRUE(cmds.atp.empty());
  // The section's keys are ignored: the window goes beside the main form.
  IniFile ini(home.Root() + "x.ini");
  ini.WriteInteger("TuStpFrm", "Top", 5);
  ini.WriteInteger("TuStpFrm", "Left", 6);
  ini.WriteBool("TuStpFrm", "Visible", false);
  f.ReadStp(ini);
  EXPECT_EQ(f.pos(), QPoint(350, 440));
  EXPECT_TRUE(f.isVisible());
}

TEST_F(TuStpFx, AutotuneValueDialogs) {
  struct Case {
    const char* name;
    void (TRzTuStpFrm::*dialog)();
    const char* answer;
    std::vector<int> results;    // of the commands sent
    size_t atpSent, tsoSent;
    int expected;                // the value afterwards
    int (*value)();
  };
  auto target = [] { return static_cast<int>(TunerState().AtTarget); };
  auto toler = [] { return static_cast<int>(TunerState().AtToler); };
  auto skip = [] { return static_cast<int>(TunerState().AtSkip); };
  auto smooth = [] { return static_cast<int>(TunerState().AtSmooth); };
  auto delay = [] { return static_cast<int>(TunerState().AtDelay); };
  auto hyst = [] { return static_cast<int>(TunerState().AtHyst); };
  // Limiting comes before the comparison with the present value: 0 for the smoothing count is
  // raised to 1, which is already set, so nothing is sent. 5000 is cut to 1000 and 40 to 31, then
  // sent. Result 0 keeps the new value, while 1 and 138 put the old one back, which is 1 for skip
  // and smooth and 5 for the hysteresis. The hysteresis goes out by its own command and leaves atp
  // empty.
  const std::vector<Case> cases = {
      {"same target sends nothing", &TRzTuStpFrm::AtSetTarget, "0", {}, 0, 0, 0, target},
      {"cancel sends nothing", &TRzTuStpFrm::AtSetTarget, nullptr, {}, 0, 0, 0, target},
      {"target", &TRzTuStpFrm::AtSetTarget, "120", {0}, 1, 0, 120, target},
      {"tolerance limited", &TRzTuStpFrm::AtSetToler, "5000", {0}, 1, 0, 1000, toler},
      {"failure restores", &TRzTuStpFrm::AtSetSkipped, "7", {1}, 1, 0, 1, skip},
      {"refusal restores", &TRzTuStpFrm::AtSetSmooth, "9", {138}, 1, 0, 1, smooth},
      {"smoothing at least 1", &TRzTuStpFrm::AtSetSmooth, "0", {}, 0, 0, 1, smooth},
      {"delay limited", &TRzTuStpFrm::AtSetDelay, "40", {0}, 1, 0, 31, delay},
      {"hysteresis by TSO", &TRzTuStpFrm::AtSetHyst, "12", {0}, 0, 1, 12, hyst},
      {"hysteresis failure", &TRzTuStpFrm::AtSetHyst, "13", {1}, 0, 1, 5, hyst},
  };
  for (const Case& c : cases) {
    TunerState().Reset();
    cmds.atp.clear();
    cmds.tso.clear();
    cmds.results = c.results;
    dlg.ClearCalls();
    if (c.answer) dlg.QueueInput(c.answer);
    else dlg.QueueInputCancel();
    (frm.get()->*c.dialog)();
    EXPECT_EQ(cmds.atp.size(), c.atpSent) << c.name;
    EXPECT_EQ(cmds.tso.size(), c.tsoSent) << c.name;
    EXPECT_EQ(c.value(), c.expected) << c.name;
    EXPECT_FALSE(dlg.Unexpected()) << c.name;
  }
  // What goes out is the whole autotune block.
  TunerState().Reset();
  cmds.atp.clear();
  dlg.QueueInput("300");
  frm->AtSetToler();
  ASSERT_EQ(cmds.atp.size(), 1u);
  const FakeRzCommands::Atp& a = cmds.atp[0];
  EXPECT_EQ(a.target, 0);
  EXPECT_EQ(a.toler, 300);
  EXPECT_EQ(a.skip, 1);
  EXPECT_TRUE(a.waitRF);
  EXPECT_EQ(a.smooth, 1);
  EXPECT_EQ(a.delay, 0);
  EXPECT_EQ(Cell(frm->sgAuto, TRzTuStpFrm::arToler, 1), "300");
  // The prompt carries the range.
  const std::vector<std::string> prompts = dlg.InputPrompts();
  ASSERT_FALSE(prompts.empty());
  EXPECT_NE(prompts.back().find("Reflection coefficient tolerance (Mag in milliunits) "),
            std::string::npos);
  EXPECT_NE(prompts.back().find("(0 to 1000)"), std::string::npos);
}

TEST_F(TuStpFx, WithoutACommandLayerTheSendFails) {
  // Replaces the recording layer of the fixture by none for this test. Both sends fail, so the
  // target returns from 50 to 0 and the toggled wait flag from 0 to 1.
  ScopedRzCommands none(nullptr);
  dlg.QueueInput("50");
  frm->AtSetTarget();
  EXPECT_EQ(TunerState().AtTarget, 0);
  frm->AtSetWaitForRF();
  EXPECT_EQ(TunerState().AtWaitRF, 1);
}

TEST_F(TuStpFx, WaitForRfToggles) {
  frm->AtSetWaitForRF();
  EXPECT_EQ(TunerState().AtWaitRF, 0);
  ASSERT_EQ(cmds.atp.size(), 1u);
  EXPECT_FALSE(cmds.atp[0].waitRF);
  EXPECT_EQ(Cell(frm->sgAuto, TRzTuStpFrm::arWaitRF, 1), "NO");
  cmds.results = {1};
  frm->AtSetWaitForRF();
  EXPECT_EQ(TunerState().AtWaitRF, 0);  // the failed toggle is undone
  EXPECT_TRUE(dlg.Calls().empty());     // no dialog
}

TEST_F(TuStpFx, ResultsAreReportedUnderTheCommandName) {
  // The simulation build's command layer reports nothing; the device
  // build's report shows the name.
  SetBuildKind(BuildKind::Device);
  cmds.results = {1};
  dlg.QueueInput("3");
  dlg.QueueMessage(mrOk);
  frm->AtSetSkipped();
  const std::vector<std::string> texts = dlg.MessageTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "\"Skipped Measurements\" command fail: please retry");
}

TEST_F(TuStpFx, DefaultsAskThenSendBothCommands) {
  // Sets tolerance, target, smoothing and hysteresis to values unlike their defaults 25, 0, 1 and
  // 5, so that kept and replaced values can be told apart.
  auto setOld = [] {
    TTunerState& s = TunerState();
    s.Reset();
    s.AtActive = 1;
    s.AtToler = 80;
    s.AtTarget = 200;
    s.AtSmooth = 9;
    s.AtHyst = 20;
  };
  // No: nothing changes.
  setOld();
  dlg.QueueMessage(mrNo);
  frm->AtSetDefaults();
  EXPECT_EQ(TunerState().AtToler, 80);
  EXPECT_TRUE(cmds.atp.empty());
  EXPECT_EQ(dlg.MessageTexts().back(), "Set autotune parameters to defaults?");

  // Yes: the defaults, autotune stays on, then the hysteresis.
  setOld();
  // The magnitude limit lives in the model and not in the block sent, yet the defaults bring it
  // back to 1000 as well.
  mdl->Model.MaxMag_mU = 400;
  dlg.QueueMessage(mrYes);
  frm->AtSetDefaults();
  ASSERT_EQ(cmds.atp.size(), 1u);
  EXPECT_EQ(cmds.atp[0].toler, 25);
  EXPECT_EQ(cmds.atp[0].target, 0);
  EXPECT_EQ(cmds.tso, (std::vector<int>{5}));
  EXPECT_EQ(TunerState().AtActive, 1);
  EXPECT_EQ(TunerState().AtSmooth, 1);
  EXPECT_EQ(TunerState().AtHyst, 5);
  EXPECT_EQ(mdl->Model.MaxMag_mU, 1000);

  // The block is refused: it comes back, the hysteresis is not sent.
  setOld();
  cmds.atp.clear();
  cmds.tso.clear();
  // A single result is enough, because the hysteresis command goes out only after the block has
  // been accepted.
  cmds.results = {1};
  dlg.QueueMessage(mrYes);
  frm->AtSetDefaults();
  EXPECT_EQ(cmds.atp.size(), 1u);
  EXPECT_TRUE(cmds.tso.empty());
  EXPECT_EQ(TunerState().AtToler, 80);
  EXPECT_EQ(TunerState().AtTarget, 200);
  EXPECT_EQ(TunerState().AtHyst, 20);

  // Only the hysteresis fails: the unit has the default block, and still
  // its old hysteresis; the window shows just that.
  setOld();
  // First answer for the block, second for the hysteresis. The two are undone separately: the
  // tolerance stays at its default 25 while the hysteresis returns from 5 to 20.
  cmds.results = {0, 1};
  dlg.QueueMessage(mrYes);
  frm->AtSetDefaults();
  EXPECT_EQ(TunerState().AtToler, 25);
  EXPECT_EQ(TunerState().AtHyst, 20);
}

TEST_F(TuStpFx, MaxMagnitudeGoesToTheModelOnly) {
  dlg.QueueInput("300");
  frm->AtSetMaxMag();
  EXPECT_EQ(mdl->Model.MaxMag_mU, 300);
  EXPECT_TRUE(cmds.atp.empty());
  EXPECT_EQ(Cell(frm->sgAuto, TRzTuStpFrm::arMaxMag, 1), "300");
}

TEST_F(TuStpFx, TravelRowSetsTheUsableInsertion) {
  dlg.QueueInput("10");
  frm->sgMotClick(TRzTuStpFrm::mrTravel);
  // 10 mm / 0.005 mm per step = 2000 steps. The limit changes the steps used and the travel, not
  // the tuner's own maximum, so 0 can bring back 5000 below.
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 2000);
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, 10);
  EXPECT_EQ(Cell(frm->sgMot, TRzTuStpFrm::mrTravel, 1), "2000 / 10 mm");
  ASSERT_FALSE(dlg.InputPrompts().empty());
  EXPECT_NE(dlg.InputPrompts().back().find("Max. stub insertion (mm), 0=default"),
            std::string::npos);
  dlg.QueueInput("0");
  frm->sgMotClick(TRzTuStpFrm::mrTravel);
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 5000);
  // Another row asks nothing.
  dlg.ClearCalls();
  frm->sgMotClick(TRzTuStpFrm::mrStep);
  EXPECT_TRUE(dlg.CallsOf(ScriptedDialogs::CallKind::Input).empty());
}

TEST_F(TuStpFx, LoadMemThroughTheOpenDialog) {
  const std::string path = home.Root() + "a.mem";
  ASSERT_TRUE(WriteFile(path, MemFile("MemTuner", 4000)));
  dlg.QueueOpenFile(path);
  frm->bLoadMemClick();
  const auto opens = dlg.CallsOf(ScriptedDialogs::CallKind::OpenFile);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].text, "Load Tuner Memory File (binary)");
  EXPECT_EQ(opens[0].filter, "Tuner memory file (*.mem)|*.mem|Any file (*.*)|*.*");
  EXPECT_EQ(opens[0].defaultExt, "mem");
  EXPECT_NE(opens[0].inputText.find("tun.mem"), std::string::npos);
  EXPECT_EQ(TunerImage().TuNick(), "MemTuner");
  // The model took the new description.
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 4000);
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, 20);
  EXPECT_EQ(Cell(frm->sgTuDev, 0, 1), "MemTuner");
  EXPECT_EQ(Cell(frm->sgMot, TRzTuStpFrm::mrTravel, 1), "4000 / 20 mm");
  EXPECT_TRUE(dlg.MessageTexts().empty());
}

TEST_F(TuStpFx, LoadMemFailuresNameTheFile) {
  const std::string bad = home.Root() + "bad.mem";
  std::string f = MemFile("Bad", 4000);
  // The head and the first two records are still whole, so the checks below also show that a load
  // is refused as a unit and does not keep the part that could be read.
  f.resize(3 * kMemV2RecordSize);  // cut after the motor block
  ASSERT_TRUE(WriteFile(bad, f));
  const std::string missing = home.Root() + "none.mem";
  dlg.QueueMessage(mrOk);
  dlg.QueueMessage(mrOk);
  frm->LoadMemFile(bad);
  frm->LoadMemFile(missing);
  EXPECT_EQ(dlg.MessageTexts(), (std::vector<std::string>{
                                    "Memory file invalid or incompatible: " + bad,
                                    "Memory file not found: " + missing}));
  EXPECT_EQ(TunerImage().TuNick(), "Ruvex");  // nothing of the bad file was taken
  EXPECT_EQ(Cell(frm->sgTuDev, 0, 1), "Ruvex");
}

TEST_F(TuStpFx, LoadTnsChangesTheModel) {
  const std::string path = home.Root() + "t.tns";
  // The text mixes what the reader has to cope with: keys in capitals, a comment line and one
  // behind a value, and a decimal comma. 3000 steps of 0.004 mm give the 12 mm checked below.
  ASSERT_TRUE(WriteFile(path, "; tuner\r\n[Tuner]\r\nTUNICK=TnsTuner\r\nMAXSTEPS=3000 ; steps\r\n"
                              "MmPerStep=0,004\r\n"));
  dlg.QueueOpenFile(path);
  frm->bLoadTnsClick();
  const auto opens = dlg.CallsOf(ScriptedDialogs::CallKind::OpenFile);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].text, "Load Tuner Setup File (text)");
  EXPECT_EQ(opens[0].filter, "Tuner setup text file (*.tns)|*.tns|Any file (*.*)|*.*");
  EXPECT_EQ(opens[0].defaultExt, "tns");
  EXPECT_EQ(TunerImage().TuNick(), "TnsTuner");
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 3000);
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, 12);
  EXPECT_EQ(Cell(frm->sgMot, TRzTuStpFrm::mrStep, 1), "0.004 mm");
  // The simulated unit now reports positions within the new travel.
  TunerState().StubPos = {3500, 0, 0};
  // 3500 was possible with 5000 steps but lies beyond the new 3000. Once the model has filled a
  // record and the command layer has decoded it, the state holds 3000.
  frm->UpdateAtParams();
  TMerObjekt mob{};
  mdl->GetMobBytes(1, mob);
  THresults r;
  ASSERT_TRUE(RzWinObj().DekodMerData(mob, r, true));
  EXPECT_EQ(TunerState().StubPos[0], 3000);
  frm->LoadTnsFile(path);  // the same again changes nothing more
  EXPECT_TRUE(dlg.MessageTexts().empty());
}

// Every text of a grid fits its column, the values column included, on the
// tab shown first as on every other; the grid lies inside the window.
TEST_F(TuStpFx, GridTextsFitTheirColumnsFromTheFirstShowing) {
  frm->show();
  struct Page {
    QWidget* tab;
    QTableWidget* grid;
  } pages[] = {{frm->tsAuto, frm->sgAuto},
               {frm->tsRuv, frm->sgRzDev},
               {frm->tsTun, frm->sgTuDev},
               {frm->tsMotors, frm->sgMot}};
  for (const Page& p : pages) {
    // The page is made current before its columns are measured, so that the widths are those of a
    // shown grid.
    frm->pcTuStp->setCurrentWidget(p.tab);
    QTableWidget* g = p.grid;
    SCOPED_TRACE(FromQ(frm->pcTuStp->tabText(frm->pcTuStp->indexOf(p.tab))));
    ASSERT_GT(g->rowCount(), 0);
    const QFontMetrics fm(g->font());
    for (int r = 0; r < g->rowCount(); ++r)
      for (int c = 0; c < 2; ++c)
        EXPECT_LE(fm.horizontalAdvance(FromQ(g->item(r, c)->text()).c_str()) + 5, g->columnWidth(c))
            << Cell(g, r, c);
    EXPECT_LE(g->columnViewportPosition(1) + g->columnWidth(1), g->viewport()->width());
    EXPECT_GT(g->columnWidth(1), 0);
    // The grid sits inside a page of the tab widget, so its corner is mapped to window coordinates
    // before the comparison.
    const QRect inWindow(g->mapTo(frm.get(), QPoint(0, 0)), g->size());
    EXPECT_TRUE(frm->rect().contains(inWindow));
  }
}

TEST_F(TuStpFx, SectionRoundTrip) {
  IniFile ini(home.Root() + "s.ini");
  frm->move(120, 80);
  frm->show();
  frm->WriteStp(ini);
  EXPECT_EQ(ini.ReadString("TuStpFrm", "Visible", ""), "1");
  TRzTuStpFrm other(CurrentSession());
  other.ReadStp(ini);
  EXPECT_EQ(other.pos(), QPoint(120, 80));
  EXPECT_TRUE(other.isVisible());
  ini.WriteInteger("TuStpFrm", "Top", -40);
  ini.WriteInteger("TuStpFrm", "Left", 100000);
  ini.WriteBool("TuStpFrm", "Visible", false);
  other.ReadStp(ini);
  // A stored position off the screen is pulled back: -40 becomes 0. For the x value the check just
  // asks for less than 100000, as the result can depend on the screen.
  EXPECT_EQ(other.y(), 0);
  EXPECT_LT(other.x(), 100000);
  EXPECT_FALSE(other.isVisible());
}

TEST_F(TuStpFx, AUserLimitOfTheTravelSurvivesALoadThatCanReachIt) {
  const std::string longer = home.Root() + "long.mem", shorter = home.Root() + "short.mem";
  ASSERT_TRUE(WriteFile(longer, MemFile("Long", 4000)));   // 20 mm
  ASSERT_TRUE(WriteFile(shorter, MemFile("Short", 3000)));  // 15 mm
  dlg.QueueInput("10");
  frm->sgMotClick(TRzTuStpFrm::mrTravel);
  frm->LoadMemFile(longer);
  // 10 mm lies within the 20 mm of the new tuner, so the limit stays: 10 / 0.005 = 2000 steps and
  // not 4000.
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 2000);
  dlg.QueueInput("18");
  frm->sgMotClick(TRzTuStpFrm::mrTravel);
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 3600);
  frm->LoadMemFile(shorter);  // 18 mm is beyond the new tuner
  // The 18 mm no longer fit into 15 mm, so the whole 3000 steps are used.
  EXPECT_EQ(TunerImage().MaxStepsUsed(), 3000);
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, 15);
}

TEST_F(TuStpFx, TheMeasurementLoopReachesItThroughTheRegistry) {
  Forms().Set(TFormId::RzTuStpFrm, frm.get());
  ITunerSetupWindow* t = FormAs<ITunerSetupWindow>(TFormId::RzTuStpFrm);
  // Compared as interface pointers, because with several base classes this address can differ from
  // that of the window object.
  ASSERT_EQ(t, static_cast<ITunerSetupWindow*>(frm.get()));
  auto* pages = frm->findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  t->EnablePageControl(false);
  EXPECT_FALSE(pages->isEnabled());
  t->EnablePageControl(true);
  EXPECT_TRUE(pages->isEnabled());
  // The fixture owns the window and frees it in TearDown, so the slot has to be emptied first or
  // the registry would keep a dangling pointer.
  Forms().Set(TFormId::RzTuStpFrm, nullptr);
}

namespace {

// A tuner picture in its registry slot for its life that records what it is
// asked.
class FakeTunerPicture : public QWidget, public ITunerPicture {
 public:
  FakeTunerPicture() { Forms().Set(TFormId::Tpic, this); }
  ~FakeTunerPicture() override { Forms().Set(TFormId::Tpic, nullptr); }
  void EnableDuringMeasurement(bool) override {}
  void RefreshStubs() override { ++stubs; }
  void RefreshPicture() override { ++pictures; }
  void SetAutotuneButton(bool Down) override { buttons.push_back(Down); }
  void AllStubsHome() override {}
  bool ReadShow() override { return true; }
  int stubs = 0, pictures = 0;
  std::vector<bool> buttons;
};

// A rho chart in its registry slot for its life.
class FakeRhoChart : public QWidget, public IRhoChart {
 public:
  FakeRhoChart() { Forms().Set(TFormId::RhoChart, this); }
  ~FakeRhoChart() override { Forms().Set(TFormId::RhoChart, nullptr); }
  complex MouseRho() const override { return complex{0, 0}; }
  void ShowChart() override { show(); }
};

}  // namespace

// A load refreshes the picture's stubs, its step sizes and its autotune button
// and redraws the chart's watermark; a new travel refreshes the picture and
// redraws the watermark only while the chart is visible.
TEST_F(TuStpFx, TheTunerPictureAndTheRhoChartFollowTheTuner) {
  FakeTunerPicture pic;
  int wmarks = 0;
  std::vector<int32_t> steps;
  // Serves as the context of both connections: being destroyed before wmarks and steps, it cuts
  // them before the captured variables are gone.
  QObject listener;
  QObject::connect(&UnitEvents(), &TUnitEvents::WatermarkChanged, &listener, [&] { ++wmarks; });
  QObject::connect(&UnitEvents(), &TUnitEvents::StepSizesChanged, &listener,
                   [&](int32_t a, int32_t b, int32_t c) { steps = {a, b, c}; });

  const std::string path = home.Root() + "a.mem";
  ASSERT_TRUE(WriteFile(path, MemFile("MemTuner", 4000)));
  dlg.QueueOpenFile(path);
  frm->bLoadMemClick();
  EXPECT_EQ(pic.stubs, 1);
  EXPECT_EQ(pic.buttons, std::vector<bool>{false});
  EXPECT_EQ(wmarks, 1);
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 16, 252}));  // 4000^(1/3), 4000^(2/3)

  TunerState().AtActive = 1;
  frm->UpdateAtParams();
  EXPECT_EQ(pic.buttons, (std::vector<bool>{false, true}));

  dlg.QueueInput("10");
  frm->sgMotClick(TRzTuStpFrm::mrTravel);
  // The first call to this counter: the load above refreshed the stubs but not the whole picture.
  EXPECT_EQ(pic.pictures, 1);
  EXPECT_EQ(wmarks, 1);  // no chart
  {
    FakeRhoChart chart;
    chart.show();
    dlg.QueueInput("0");
    frm->sgMotClick(TRzTuStpFrm::mrTravel);
    EXPECT_EQ(pic.pictures, 2);
    EXPECT_EQ(wmarks, 2);
  }
}
