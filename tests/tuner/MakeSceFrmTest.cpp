#include "tuner/MakeSceFrm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "common/SessionAccess.h"
#include "common/TempHome.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitSession.h"
#include "platform/ScriptedDialogs.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/ScenarioFile.h"
#include "tuner/TunerTestUtil.h"

// Create List -> Make Sce -> the player's reader: one row per point, every
// stub inside its travel, the autotune parameters put back.
TEST(MakeSceFrm, AMadeScenarioReadsBackInsideTheTravel) {
  ResetTunerGlobals();
  TempHome home;
  ScopedDialogs dlg;
  {
    TRvMdl mdl(CurrentSession());
    TMakeSceForm f(CurrentSession());
    f.rbRect->setChecked(true);
    f.edRstart->setText("0");
    f.edRstop->setText("100");
    f.edRstep->setText("50");
    f.edDwell->setText("x");  // bad: back to 500, named in the message
    f.bCreateRhoClick();
    ASSERT_EQ(dlg.MessageTexts().size(), 1u);
    EXPECT_NE(dlg.MessageTexts()[0].find(" - Dwell (x)"), std::string::npos);
    const uint16_t toler = TunerState().AtToler;
    f.bMakeSceClick();
    EXPECT_EQ(TunerState().AtToler, toler);
    const TSceRead r = ReadSceText(f.SceText());
    ASSERT_FALSE(r.Invalid);
    ASSERT_EQ(r.File.Pages.size(), 1u);
    // 13 grid points and the match; with Skip Matches the grid's own match
    // goes, the last one stays.
    EXPECT_EQ(r.File.Pages[0].Rows.size(), 13u);
    const double travel = TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed();
    for (const TSceRow& row : r.File.Pages[0].Rows) {
      EXPECT_EQ(row.T, 500);
      for (double s : row.S) {
        EXPECT_GE(s, 0);
        EXPECT_LE(s, travel + 1e-9);
      }
    }
  }
  ResetTunerGlobals();
}
