/*
 * Runs the scenario window on the simulated tuner: scenario texts are written to a temporary
 * folder, loaded, played, edited and saved, and the stubs are read back from the global tuner
 * state. The tests play without waiting, by handing PlayTick the time in milliseconds counted from
 * the start of the play, not from the last call. Dialog answers are queued before the call that
 * asks for them, and the messages shown are counted afterwards.
 */
#include "tuner/TuSceFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTableWidget>
#include <memory>
#include <string>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/TunerTestUtil.h"

namespace {

class SceFx : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTunerGlobals();
    sce = std::make_unique<TScenario>(CurrentSession());
  }
  void TearDown() override {
    sce.reset();
    ResetTunerGlobals();
  }
  // Returns the full path, so that it can stand directly inside a LoadFile call.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = home.Root() + name;
    EXPECT_TRUE(WriteFile(path, text));
    return path;
  }
  TempHome home;
  ScopedDialogs dlg;
  std::unique_ptr<TScenario> sce;
};

}  // namespace

// The stubs follow the rows in time, the last row's dwell ends the play;
// positions beyond the travel stop at it.
TEST_F(SceFx, PlayingMovesTheStubsRowByRowAndStopsAtTheEnd) {
  const double mmps = TunerImage().MmPerStepUsed();
  const int32_t max = TunerImage().MaxStepsUsed();
  // A row holds its number, three stub positions in millimetres and the dwell in milliseconds,
  // separated by tabs. In the second row 999 lies beyond the travel and -1 below zero, so the
  // stubs end at max and 0.
  ASSERT_TRUE(sce->LoadFile(Write("a.sce", "[Scenario Info]\r\nSceInfo=t\r\n[P]\r\n"
                                           "1\t=\t1.000\t2.000\t3.000\t100\r\n"
                                           "2\t=\t999\t0\t-1\t200\r\n")));
  EXPECT_EQ(sce->windowTitle().toStdString(), "a.sce");
  // Pressed by hand here, so that the check at the end shows that the play releases the button
  // itself.
  sce->sbPlay->setChecked(true);
  sce->sbPlayClick(true);
  TTunerState& ts = TunerState();
  EXPECT_EQ(ts.StubPos[0], std::lround(1.0 / mmps));
  EXPECT_EQ(ts.StubPos[2], std::lround(3.0 / mmps));
  EXPECT_EQ(sce->StatusText(), "Progress: 1 of 2");
  sce->PlayTick(99);
  EXPECT_EQ(ts.StubPos[0], std::lround(1.0 / mmps));
  sce->PlayTick(100);
  EXPECT_EQ(ts.StubPos[0], max);
  EXPECT_EQ(ts.StubPos[1], 0);
  EXPECT_EQ(ts.StubPos[2], 0);
  EXPECT_TRUE(sce->Playing());
  // The dwells add up: 100 for the first row and 200 for the second end the play at 300.
  sce->PlayTick(300);
  EXPECT_FALSE(sce->Playing());
  EXPECT_FALSE(sce->sbPlay->isChecked());
  EXPECT_EQ(sce->StatusText(), "");
}

TEST_F(SceFx, StopAndCloseEndAPlayInsideADwell) {
  ASSERT_TRUE(sce->LoadFile(Write("a.sce", "[P]\n1\t=\t1\t1\t1\t60000\n2\t=\t2\t2\t2\t60000\n")));
  // A cyclic play with long dwells does not run out by itself here, so what ends it must be the
  // stop or the close.
  sce->sbCyclic->setChecked(true);
  sce->sbPlayClick(true);
  EXPECT_TRUE(sce->Playing());
  sce->sbPlayClick(false);
  EXPECT_FALSE(sce->Playing());
  sce->sbPlayClick(true);
  sce->show();
  sce->close();
  EXPECT_FALSE(sce->Playing());
}

TEST_F(SceFx, AFileThatIsNoScenarioLeavesThePages) {
  ASSERT_TRUE(sce->LoadFile(Write("a.sce", "[Keep]\n1\t=\t1\t1\t1\t10\n")));
  // The length is given because the text starts with a zero byte, where a plain C string would
  // already end.
  EXPECT_FALSE(sce->LoadFile(Write("b.sce", std::string("\0\1\2", 3))));
  EXPECT_FALSE(sce->LoadFile(home.Root() + "missing.sce"));
  ASSERT_EQ(sce->PageCount(), 1);
  EXPECT_EQ(sce->Scenario().Pages[0].Name, "Keep");
  EXPECT_EQ(dlg.MessageTexts().size(), 2u);
  // A bad page is named and left out; an info-only file leaves one empty page.
  EXPECT_FALSE(sce->LoadFile(Write("c.sce", "[Good]\n1\t=\t1\t1\t1\t10\n[Bad]\n1\t=\t1\t1\n")));
  EXPECT_EQ(sce->PageCount(), 1);
  EXPECT_TRUE(sce->LoadFile(Write("d.sce", "[Scenario Info]\nSceInfo=\n")));
  EXPECT_EQ(sce->PageCount(), 1);
  // The window keeps at least one page, even when the file brings none.
  EXPECT_EQ(sce->RowsOf(sce->ActivePage()), 0);
}

TEST_F(SceFx, RowsAddedFromTheStubsSavedAndReadBack) {
  TunerState().StubPos = {200, 400, 600};
  sce->sbAddClick();
  sce->sbAddClick();
  sce->SelectRow(0);
  sce->sbDelClick();
  EXPECT_EQ(sce->RowsOf(sce->ActivePage()), 1);
  sce->miAddZero->setChecked(true);
  sce->AddPeriod = 1;
  sce->RndCount = 3;
  // Row 1 is the place behind the one row left, so the three new rows follow it and row 0 keeps
  // the stub positions.
  sce->SelectRow(1);
  sce->miRndClick();
  const TSceFile f = sce->Scenario();
  ASSERT_EQ(f.Pages[0].Rows.size(), 4u);
  const double mmps = TunerImage().MmPerStepUsed();
  EXPECT_NEAR(f.Pages[0].Rows[0].S[2], 600 * mmps, 1e-9);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(f.Pages[0].Rows[i].S[0], 0);  // zero rows only
  const std::string path = home.Root() + "r.sce";
  ASSERT_TRUE(sce->SaveFile(path));
  auto again = std::make_unique<TScenario>(CurrentSession());
  ASSERT_TRUE(again->LoadFile(path));
  // Comparing the written texts covers all that the file format holds, without comparing
  // floating-point numbers directly.
  EXPECT_EQ(WriteSceText(again->Scenario()), WriteSceText(f));
}

TEST_F(SceFx, PageNamesAreCheckedWhenTyped) {
  sce->miNewPageClick();
  EXPECT_EQ(sce->PageCount(), 2);
  // One rename asks until a name is accepted, so its three answers are queued together and used in
  // this order; the two refusals give the two messages counted below.
  dlg.QueueInput("Page1");   // the other page's name: refused, asked again
  dlg.QueueInput("a[b]");    // the file cannot hold it: refused, asked again
  dlg.QueueInput("Sweep");
  sce->miRenamePageClick();
  EXPECT_EQ(sce->Scenario().Pages[1].Name, "Sweep");
  EXPECT_EQ(dlg.MessageTexts().size(), 2u);
}
