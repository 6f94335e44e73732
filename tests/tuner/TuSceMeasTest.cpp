// The scenario window's measured run in the simulation: a clock of the
// test's own, the tuner model's records, scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/ResultsFile.h"
#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "platform/IniFile.h"
#include "platform/WindowPlacement.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Format.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/SceMeasRun.h"
#include "tuner/Tpic.h"
#include "tuner/TuSceFrm.h"
#include "tuner/TunerTestUtil.h"

namespace {

using Dlg = ScriptedDialogs;

class FakeSceClock : public ISceClock {
 public:
  int64_t Ms() override { return ms; }
  double DateTime() override { return dt; }
  int64_t ms = 0;
  double dt = 46000.5;
};

// A link whose stop and autotune-off answers the test chooses.
class CheckLink : public TUnitLink {
 public:
  CheckLink() : TUnitLink(CurrentSession()) {}
  int StartStopUnit(int&, int, bool) override { return stop; }
  TCmdResult SendAutotuneOnOff(bool) override { return autotune; }
  int stop = 0;
  TCmdResult autotune = TCmdResult::Ok;
};

bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& x : v)
    if (x == s) return true;
  return false;
}

std::vector<std::string> TimedTexts(const Dlg& d) {
  std::vector<std::string> out;
  for (const Dlg::Call& c : d.CallsOf(Dlg::CallKind::TimedMessage)) out.push_back(c.text);
  return out;
}

class MeasFx : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTunerGlobals();
    mdl = std::make_unique<TRvMdl>(CurrentSession());
    mdl->Sim.Random = [] { return 0.5; };
    // Every record through the model, spoiled where the test says.
    CurrentSession().Link().SetSimMeasRecordSource([this](int avg, TMerObjekt& m) {
      mdl->GetMobBytes(avg, m);
      if (spoil && spoil(++records)) m[2] ^= 0xFF;
    });
    sce = std::make_unique<TScenario>(CurrentSession());
    sce->SetClock(&clock);
    out = home.Root() + "run.txt";
  }
  void TearDown() override {
    sce.reset();
    CurrentSession().Link().SetSimMeasRecordSource(nullptr);
    mdl.reset();
    ResetTunerGlobals();
  }

 public:
  void Load(std::vector<TSceRow> rows) {
    TSceFile f;
    f.Pages.push_back({"P", std::move(rows)});
    sce->SetScenario(f);
    sce->sbMeasureClick(true);
  }
  // The answers a run's start asks for: go on without the transform, the
  // output file, the comment.
  void ScriptStart() {
    dlg.QueueMessage(mrYes);
    dlg.QueueSaveFile(out);
    dlg.QueueInput("Run A");
  }
  void Play() {
    sce->sbPlay->setChecked(true);
    sce->sbPlayClick(true);
  }
  void Tick(int64_t at) {
    clock.ms = at;
    sce->PlayTick(at);
  }
  int Measured() const { return RzWinObj().LastSwp().Count(); }
  std::string Mm(int Steps) const { return Fmt("%1.3f", {Steps * TunerImage().MmPerStepUsed()}); }

  TempHome home;
  ScopedDialogs dlg;
  FakeSceClock clock;
  std::unique_ptr<TRvMdl> mdl;
  std::unique_ptr<TScenario> sce;
  std::function<bool(int)> spoil;  // record number (from 1) -> spoilt
  int records = 0;
  std::string out;
};

}  // namespace

// Two rows, three measurements each: every measurement after its row's
// dwell, one line each in the main file, one statistics line per row in the
// ".rkd" file, both closed with the start and stop stamps.
TEST_F(MeasFx, AMeasuredRunWritesTheResultsAndTheStatistics) {
  Load({{{1, 2, 3}, 100, "0.5\t30.0\t2450\t0.43\t0.25"}, {{4, 5, 6}, 200, ""}});
  sce->MeasPerPosit = 3;
  TunerState().AtActive = 1;
  ScriptStart();
  Play();
  ASSERT_TRUE(sce->Measuring());
  EXPECT_EQ(TunerState().AtActive, 0);
  EXPECT_EQ(sce->StatusText(), "Progress: 1 of 2");
  EXPECT_EQ(sce->PlayingRow(), 0);
  const TMotPos row1 = TunerState().StubPos;
  EXPECT_EQ(RzWinObj().LastSwp().Nwanted(), 6);

  Tick(99);  // inside the dwell: nothing measured yet
  EXPECT_EQ(Measured(), 0);
  clock.dt = 46000.6;
  for (int i = 1; i <= 3; ++i) {
    Tick(100);
    EXPECT_EQ(Measured(), i);
  }
  // The third measurement ended the row: the stubs went on to row 2.
  EXPECT_EQ(sce->PlayingRow(), 1);
  EXPECT_EQ(sce->StatusText(), "Progress: 2 of 2");
  const TMotPos row2 = TunerState().StubPos;
  Tick(299);
  EXPECT_EQ(Measured(), 3);
  clock.dt = 46000.7;
  for (int i = 0; i < 3; ++i) Tick(300);
  EXPECT_FALSE(sce->Playing());
  EXPECT_FALSE(sce->sbPlay->isChecked());
  EXPECT_EQ(sce->StatusText(), "");
  EXPECT_EQ(TimedTexts(dlg), std::vector<std::string>{"Scenario completed"});
  EXPECT_EQ(dlg.InputPrompts(), std::vector<std::string>{"Comment :"});
  EXPECT_EQ(sce->FSceMeasFile, out);
  EXPECT_EQ(RzWinObj().LastSwp().Nwanted(), RzWinObj().PtsPerSwp);

  const std::vector<std::string> m = TextLines(ReadFile(out));
  ASSERT_GT(m.size(), 12u);
  EXPECT_EQ(m[0], "Run A (" + out + ")");
  EXPECT_EQ(m[1], SceMeasHeading());
  const size_t fields = SplitText(m[1], '\t').size();
  for (int i = 0; i < 6; ++i) {
    const std::vector<std::string> f = SplitText(m[2 + i], '\t');
    ASSERT_EQ(f.size(), fields) << m[2 + i];
    const TMotPos& at = i < 3 ? row1 : row2;
    EXPECT_EQ(f[0], std::to_string(i + 1));
    EXPECT_EQ(f[1], "2450.000");
    EXPECT_EQ(f[10], Mm(at[0]));
    EXPECT_EQ(f[12], Mm(at[2]));
    EXPECT_EQ(f.back(), i < 3 ? "46000.60000" : "46000.70000");
  }
  EXPECT_EQ(m[8], "");
  EXPECT_EQ(m[9], "Start: " + FileDateTimeText(46000.5) + "  Stop: " + FileDateTimeText(46000.7));
  EXPECT_FALSE(Has(m, "Scenario interrupted"));
  EXPECT_TRUE(Has(m, "[Analyzer setup]"));

  const std::vector<std::string> s = TextLines(ReadFile(home.Root() + "run.rkd"));
  ASSERT_GT(s.size(), 6u);
  EXPECT_EQ(s[0], m[0]);
  EXPECT_EQ(s[1], SceStatsHeading(true));
  const size_t sFields = SplitText(s[1], '\t').size();
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string> f = SplitText(s[2 + i], '\t');
    ASSERT_EQ(f.size(), sFields) << s[2 + i];
    const std::vector<std::string> first = SplitText(m[2 + 3 * i], '\t');
    EXPECT_EQ(f[0], std::to_string(i + 1));
    // The model measures the same at one setting: means as measured, no spread.
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(f[k], first[k]) << k;
    EXPECT_EQ(f[15], first[15]);
    EXPECT_EQ(f[18], "0.0000");  // dPi_W
    EXPECT_EQ(f[24], i == 0 ? "0.5" : "");
    EXPECT_EQ(f.back(), i == 0 ? "46000.60000" : "46000.70000");
  }
  EXPECT_EQ(s[4], "");
  EXPECT_EQ(s[5], m[9]);
}

// A record that does not decode: a beep and Abort/Retry. Retry measures
// again; Abort ends the run, whose files say that rows were left.
TEST_F(MeasFx, AMeasurementErrorIsRetriedOrEndsTheRun) {
  Load({{{1, 1, 1}, 0, ""}, {{2, 2, 2}, 0, ""}});
  spoil = [](int n) { return n == 1; };
  ScriptStart();
  dlg.QueueMessage(mrRetry);
  Play();
  Tick(0);  // spoilt: asked
  const Dlg::Call ask = dlg.CallsOf(Dlg::CallKind::Message).back();
  EXPECT_EQ(ask.text, "Measurement error!\r\nRetry or abort.");
  EXPECT_EQ(ask.buttons, unsigned(mbAbort | mbRetry));
  EXPECT_EQ(dlg.BeepCount(), 1);
  EXPECT_EQ(Measured(), 0);
  for (int i = 0; i < 3 && sce->Playing(); ++i) Tick(0);
  EXPECT_FALSE(sce->Playing());
  EXPECT_EQ(Measured(), 2);
  EXPECT_EQ(TimedTexts(dlg).back(), "Scenario completed");
  std::vector<std::string> m = TextLines(ReadFile(out));
  EXPECT_EQ(SplitText(m[3], '\t')[0], "2");
  EXPECT_EQ(m[4], "");

  // The second row's record spoilt, and Abort.
  records = 0;
  spoil = [](int n) { return n == 2; };
  ScriptStart();
  dlg.QueueMessage(mrAbort);
  Play();
  for (int i = 0; i < 4 && sce->Playing(); ++i) Tick(0);
  EXPECT_FALSE(sce->Playing());
  EXPECT_EQ(TimedTexts(dlg).back(), "Scenario aborted");
  m = TextLines(ReadFile(out));
  EXPECT_EQ(SplitText(m[2], '\t')[0], "1");
  EXPECT_EQ(m[3], "");
  EXPECT_EQ(m[5], "Scenario interrupted");
  EXPECT_FALSE(dlg.Unexpected());
}

// Stop inside a dwell and closing the window between the measurements of a
// row end the run at once; the files keep what was measured.
TEST_F(MeasFx, StopAndCloseMidRunEndTheFilesAsAborted) {
  Load({{{1, 1, 1}, 1000, ""}, {{2, 2, 2}, 60000, ""}});
  ScriptStart();
  Play();
  Tick(1000);
  EXPECT_EQ(Measured(), 1);
  clock.dt = 46000.9;
  Tick(1500);
  sce->sbPlayClick(false);
  EXPECT_FALSE(sce->Playing());
  EXPECT_EQ(TimedTexts(dlg), std::vector<std::string>{"Scenario aborted"});
  std::vector<std::string> m = TextLines(ReadFile(out));
  EXPECT_EQ(m[3], "");
  EXPECT_EQ(m[4], "Start: " + FileDateTimeText(46000.5) + "  Stop: " + FileDateTimeText(46000.9));
  EXPECT_EQ(m[5], "Scenario interrupted");

  // Three measurements per row; the window closes after the first.
  sce->MeasPerPosit = 3;
  ScriptStart();
  Play();
  Tick(1000);
  EXPECT_EQ(Measured(), 1);
  sce->show();
  sce->close();
  EXPECT_FALSE(sce->Playing());
  EXPECT_EQ(TimedTexts(dlg).back(), "Scenario aborted");
  m = TextLines(ReadFile(out));
  EXPECT_EQ(SplitText(m[2], '\t')[0], "1");
  EXPECT_EQ(m[3], "");
  const std::vector<std::string> s = TextLines(ReadFile(home.Root() + "run.rkd"));
  EXPECT_EQ(s[1], SceStatsHeading(false));
  EXPECT_EQ(s[2], "");  // no row finished
  EXPECT_EQ(s[4], "Scenario interrupted");
}

// Whatever stops a run before it begins says why, leaves the play button up
// and writes no file.
TEST_F(MeasFx, RunsThatCannotStartSayWhyAndWriteNothing) {
  CheckLink link;
  TUnitLink* own = CurrentSession().SetLink(&link);
  struct Case {
    const char* name;
    std::function<void(MeasFx&, CheckLink&)> setup;
    std::string message;  // the last message
    int autotuneAfter;    // off once the autotune-off command went through
  } cases[] = {
      {"empty page", [](MeasFx& f, CheckLink&) { f.sce->SetScenario({}); },
       "More than one point should be in the scenario.\r\nProcedure aborted.", 1},
      {"no transform",
       [](MeasFx& f, CheckLink&) { f.dlg.QueueMessage(mrNo); },
       "Transform of input reflection coefficient is not active. Continue?", 1},
      {"samples",
       [](MeasFx& f, CheckLink&) {
         f.dlg.QueueMessage(mrYes);
         RzWinObj().VarPar.Waveform = 2;
         RzWinObj().Pulsed.Bsamples = true;
       },
       "Error 1: Sending of individual samples must be switched off.\r\nProcedure aborted.", 1},
      {"not stopped",
       [](MeasFx& f, CheckLink& l) {
         f.dlg.QueueMessage(mrYes);
         l.stop = 1;
       },
       "Error 2: Ruvex could not be stopped.\r\nProcedure aborted.", 1},
      {"autotune on",
       [](MeasFx& f, CheckLink& l) {
         f.dlg.QueueMessage(mrYes);
         l.autotune = TCmdResult::Fail;
       },
       "Error 3: Autotuning could not be switched off.\r\nProcedure aborted.", 1},
      {"no file",
       [](MeasFx& f, CheckLink&) {
         f.dlg.QueueMessage(mrYes);
         f.dlg.QueueSaveFile("");
       },
       "Procedure aborted.", 0},
      {"file not created",
       [](MeasFx& f, CheckLink&) {
         f.dlg.QueueMessage(mrYes);
         f.dlg.QueueSaveFile(f.home.Root() + "missing/run.txt");
       },
       "Error 4: Output files could not be created.\r\nProcedure aborted.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{{1, 1, 1}, 0, ""}});
    RzWinObj().VarPar.Waveform = 0;
    TunerState().AtActive = 1;
    link.stop = 0;
    link.autotune = TCmdResult::Ok;
    dlg.ClearCalls();
    c.setup(*this, link);
    Play();
    EXPECT_FALSE(sce->Playing());
    EXPECT_FALSE(sce->sbPlay->isChecked());
    ASSERT_FALSE(dlg.MessageTexts().empty());
    EXPECT_EQ(dlg.MessageTexts().back(), c.message);
    EXPECT_EQ(sce->FSceMeasFile, "Zaziv01.txt");
    EXPECT_EQ(TunerState().AtActive, c.autotuneAfter);
  }
  EXPECT_TRUE(ReadFile(out).empty());
  CurrentSession().SetLink(own);
}

// While a page plays its row is drawn red with a red marker and the tuner
// picture's controls are disabled; afterwards they are enabled again.
TEST_F(MeasFx, ThePlayingRowIsRedAndTheTunerPictureWaits) {
  auto pic = std::make_unique<TTpic>(CurrentSession());
  Forms().Set(TFormId::Tpic, pic.get());
  QToolBar* tools = pic->findChild<QToolBar*>();
  QWidget* panel = pic->findChild<QWidget*>("pTun");
  ASSERT_TRUE(tools && panel);
  Load({{{1, 1, 1}, 500, ""}, {{2, 2, 2}, 500, ""}});
  pic->show();
  pic->move(ScreenArea(pic.get()).topLeft());
  sce->show();
  // It opens beside the picture, not over it.
  EXPECT_FALSE(sce->frameGeometry().intersects(pic->frameGeometry()));
  ScriptStart();
  Play();
  EXPECT_FALSE(tools->isEnabled());
  EXPECT_FALSE(panel->isEnabled());
  QTableWidget* g = sce->ActivePage();
  EXPECT_EQ(g->item(0, 1)->foreground().color(), QColor(Qt::red));
  EXPECT_NE(g->item(1, 1)->foreground().color(), QColor(Qt::red));
  const QRect cell = g->visualRect(g->model()->index(0, 0));
  const QImage img = g->viewport()->grab().toImage();
  EXPECT_EQ(img.pixelColor(cell.right() - 3, cell.center().y()), QColor(Qt::red));
  Tick(500);
  EXPECT_EQ(sce->PlayingRow(), 1);
  EXPECT_NE(g->item(0, 1)->foreground().color(), QColor(Qt::red));
  sce->sbPlayClick(false);
  EXPECT_TRUE(tools->isEnabled());
  EXPECT_TRUE(panel->isEnabled());
  EXPECT_EQ(sce->PlayingRow(), -1);
  // Playing without measuring does the same.
  sce->sbMeasureClick(false);
  sce->SelectRow(0);
  Play();
  EXPECT_FALSE(tools->isEnabled());
  sce->sbPlayClick(false);
  EXPECT_TRUE(tools->isEnabled());
  Forms().Set(TFormId::Tpic, nullptr);
}

TEST_F(MeasFx, PagesAreCopiedAndDeletedAndTheMenuFollowsItsValues) {
  Load({{{1, 2, 3}, 10, ""}});
  sce->miCopyPageClick();
  sce->miCopyPageClick();
  ASSERT_EQ(sce->PageCount(), 3);
  const TSceFile f = sce->Scenario();
  EXPECT_EQ(f.Pages[1].Name, "P (1)");
  EXPECT_EQ(f.Pages[2].Name, "P (2)");
  ASSERT_EQ(f.Pages[2].Rows.size(), 1u);
  EXPECT_EQ(f.Pages[2].Rows[0].S[2], 3);
  EXPECT_EQ(f.Pages[2].Rows[0].T, 10);
  sce->miCopyPageClick();  // the active page is "P (2)"
  EXPECT_EQ(sce->Scenario().Pages[3].Name, "P (3)");

  dlg.QueueMessage(mrNo);
  sce->miDelAllClick();
  EXPECT_EQ(sce->PageCount(), 4);
  dlg.QueueMessage(mrYes);
  sce->miDelAllClick();
  EXPECT_EQ(dlg.MessageTexts().back(), "Delete all pages except one?");
  ASSERT_EQ(sce->PageCount(), 1);
  EXPECT_EQ(sce->Scenario().Pages[0].Name, "P");
  EXPECT_EQ(sce->RowsOf(sce->ActivePage()), 0);

  // Measurements per position, and Measure kept with the button and the setup.
  dlg.QueueInput("7");
  sce->miMeasPerPositClick();
  EXPECT_EQ(sce->MeasPerPosit, 7);
  QMenu* popup = sce->findChild<QMenu*>();
  emit popup->aboutToShow();
  EXPECT_EQ(sce->findChild<QAction*>("miMeasPerPosit")->text().toStdString(), "Meas/Posit (7)");
  sce->miMeasure->setChecked(false);
  sce->miMeasureClick();
  EXPECT_FALSE(sce->sbMeasure->isChecked());
  sce->sbMeasureClick(true);
  EXPECT_TRUE(sce->miMeasure->isChecked());
  IniFile ini(home.Root() + "a.ini");
  sce->WriteStp(ini);
  EXPECT_EQ(ini.ReadString("TuScenarioForm", "sbMeasure", ""), "1");
  EXPECT_EQ(ini.ReadString("TuScenarioForm", "MeasPerPosit", ""), "7");
  auto again = std::make_unique<TScenario>(CurrentSession());
  again->ReadStp(ini);
  EXPECT_TRUE(again->sbMeasure->isChecked());
  EXPECT_TRUE(again->miMeasure->isChecked());
  EXPECT_EQ(again->MeasPerPosit, 7);
}

// While a page plays nothing in the menu changes the pages.
TEST_F(MeasFx, ThePagesStayWhileTheyPlay) {
  TSceFile f;
  f.Pages.push_back({"A", {{{1, 1, 1}, 60000, ""}}});
  f.Pages.push_back({"B", {}});
  sce->SetScenario(f);
  sce->SelectRow(0);
  Play();
  ASSERT_TRUE(sce->Playing());
  EXPECT_FALSE(sce->findChild<QAction*>("miDeletePage")->isEnabled());
  EXPECT_FALSE(sce->findChild<QAction*>("miDelAll")->isEnabled());
  sce->miDeletePageClick();
  sce->miDelAllClick();
  sce->miClrPageClick();
  EXPECT_EQ(sce->PageCount(), 2);
  EXPECT_EQ(sce->RowsOf(sce->Page(0)), 1);
  sce->sbPlayClick(false);
  EXPECT_TRUE(sce->findChild<QAction*>("miDeletePage")->isEnabled());
}

namespace {

// The main form as the scenario window sees it: a measurement loop that runs
// until asked to pause and then ends when the test says, and a decimal comma
// for results files.
class FakeMain : public QWidget, public IMainWindow {
 public:
  explicit FakeMain(std::string Folder) : folder_(std::move(Folder)) {
    Forms().Set(TFormId::Form1, this);
  }
  ~FakeMain() override { Forms().Set(TFormId::Form1, nullptr); }
  QMdiArea* MdiArea() const override { return nullptr; }
  std::vector<IDisplayWindow*> DisplayWindows() const override { return {}; }
  bool IsSweeping() const override { return sweeping; }
  void RunPause() override { ++pauses; }
  void HoldRun(bool On) override { holds.push_back(On); }
  void RefreshXaxis() override {}
  const TSetOfDisp& OfferedDisplays() const override { return disp_; }
  const TSetOsiX& OfferedXaxes() const override { return xs_; }
  IniFile* AutoSetup() const override { return nullptr; }
  bool StartupAborted() const override { return false; }
  std::string UserFolder() const override { return folder_; }
  char ResultsSeparator() const override { return ','; }
  bool sweeping = true;
  int pauses = 0;
  std::vector<bool> holds;

 private:
  std::string folder_;
  TSetOfDisp disp_{};
  TSetOsiX xs_{};
};

}  // namespace

// A run asked for while the measurement loop runs pauses the loop and waits
// for it to end; its numbers take the results files' separator.
TEST_F(MeasFx, TheRunWaitsForTheMeasurementLoopAndTakesTheResultsSeparator) {
  FakeMain main(home.Root());
  Load({{{1, 1, 1}, 0, ""}});
  ScriptStart();
  Play();
  EXPECT_EQ(main.pauses, 1);
  EXPECT_EQ(dlg.CallsOf(Dlg::CallKind::SaveFile).back().inputText, home.Root() + "Zaziv01.txt");
  Tick(0);
  Tick(10);
  EXPECT_EQ(Measured(), 0);
  EXPECT_EQ(sce->PlayingRow(), -1);
  main.sweeping = false;
  for (int i = 0; i < 3 && sce->Playing(); ++i) Tick(20);
  EXPECT_FALSE(sce->Playing());
  EXPECT_EQ(Measured(), 1);
  const std::vector<std::string> m = TextLines(ReadFile(out));
  EXPECT_EQ(SplitText(m[2], '\t')[1], "2450,000");
  EXPECT_EQ(SplitText(m[2], '\t').back(), "46000,50000");
}

// A measured run holds the main form's measurement loop from its start to
// its end, however it ends, so Run cannot reset the run's points meanwhile;
// a run that never started holds nothing, and play without measurement
// leaves Run alone.
TEST_F(MeasFx, AMeasuredRunHoldsTheMeasurementLoopUntilItEnds) {
  enum class End { Completed, Stopped, Closed, Aborted };
  for (End e : {End::Completed, End::Stopped, End::Closed, End::Aborted}) {
    SCOPED_TRACE(static_cast<int>(e));
    FakeMain main(home.Root());
    main.sweeping = false;
    Load({{{1, 1, 1}, 0, ""}, {{2, 2, 2}, 0, ""}});
    ScriptStart();
    Play();
    ASSERT_TRUE(sce->Measuring());
    EXPECT_EQ(main.holds, std::vector<bool>{true});
    Tick(0);
    EXPECT_EQ(Measured(), 1);
    switch (e) {
      case End::Completed:
        for (int i = 0; i < 5 && sce->Playing(); ++i) Tick(10);
        EXPECT_EQ(Measured(), 2);
        break;
      case End::Stopped:
        sce->sbPlay->setChecked(false);
        sce->sbPlayClick(false);
        break;
      case End::Closed:
        sce->show();
        sce->close();
        break;
      case End::Aborted:
        spoil = [](int) { return true; };
        dlg.QueueMessage(mrAbort);
        Tick(10);
        Tick(20);
        spoil = nullptr;
        break;
    }
    EXPECT_FALSE(sce->Playing());
    EXPECT_EQ(main.holds, (std::vector<bool>{true, false}));
    // The points of the run stay for the display windows.
    EXPECT_GE(Measured(), 1);
  }
  {
    FakeMain main(home.Root());
    main.sweeping = false;
    Load({{{1, 1, 1}, 0, ""}});
    dlg.QueueMessage(mrYes);
    dlg.QueueSaveFile("");  // the output file dialog cancelled
    Play();
    EXPECT_FALSE(sce->Playing());
    EXPECT_TRUE(main.holds.empty());
    sce->sbMeasureClick(false);
    Play();
    sce->sbPlay->setChecked(false);
    sce->sbPlayClick(false);
    EXPECT_TRUE(main.holds.empty());
  }
}
