// The main form's commands for all units, the development buttons, and the
// commands tested here against their windows and boxes: the COM port dialog,
// opening the user folder (through the desktop services' URL handler, so
// nothing opens for real), the window arrangement, the motor reprogramming,
// the waveform button and the stored sweeps.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVariant>
#include <QUrl>
#include <string>
#include <vector>

#include "common/SessionAccess.h"
#include "device/Catalogue.h"
#include "device/RzWin.h"
#include "device/Sweeps.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "mainwin/DialogTestUtil.h"
#include "mainwin/MainForm.h"
#include "mainwin/StandInFormTest.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"
#include "shared/DbgForm.h"
#include "shared/DlgComPort.h"

namespace {

using Kind = ScriptedDialogs::CallKind;
using AllUnitsTest = StandInFormTest;

class SimFormTest : public SimSessionTest {
 protected:
  SimFormTest() : form_(session_) {}
  TForm1 form_;
};

// Takes the URLs the desktop services are asked to open: the text browser's
// setSource slot stands as the handler of "file" URLs, and the document it
// would load is recorded instead.
class UrlCatcher : public QTextBrowser {
 public:
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "setSource"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QVariant loadResource(int, const QUrl& url) override {
    urls.push_back(url);
    return QString();
  }
  std::vector<QUrl> urls;
};

}  // namespace

TEST_F(AllUnitsTest, StopAllAndStartAllActOnTheUnitAndAreRemembered) {
  TUnitTables& t = UnitTables();
  EXPECT_TRUE(form_->miStopAllClick());
  ASSERT_FALSE(unit_.Frames().empty());
  EXPECT_EQ(unit_.Frames().back().Code, kCodeRunStop);
  EXPECT_EQ(t.StoredRunStatus[1], 0);

  unit_.ClearReceived();
  form_->Action("miStartAll")->trigger();
  std::vector<std::string> sent;
  for (const UnitFrame& f : unit_.Frames())
    sent.push_back(std::to_string(f.Code) + (f.Framed ? " " + std::string(f.Data.begin(), f.Data.end()) : ""));
  EXPECT_EQ(sent, (std::vector<std::string>{"17", "17 SRS 2 1\n\r"}));
  EXPECT_EQ(t.StoredRunStatus[1], 1);
  EXPECT_EQ(t.StoredSendStatus[1], 1);

  // The tool buttons are the same commands.
  unit_.ClearReceived();
  form_->Action("sbStopAll")->trigger();
  EXPECT_EQ(t.StoredRunStatus[1], 0);
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(AllUnitsTest, TheWaveformButtonCyclesAndKeepsTheOldWaveformOnFailure) {
  TRzWin& rz = RzWinObj();
  rz.OptPuls = true;
  const struct {
    int from, to;
    const char* name;
  } rows[] = {{0, 1, "Rectified"}, {1, 2, "Pulsed"}, {2, 0, "CW"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    rz.VarPar.Waveform = static_cast<TWaveform>(r.from);
    unit_.ClearReceived();
    dlg_.ClearCalls();
    form_->Action("sbWfrm")->trigger();
    EXPECT_EQ(rz.VarPar.Waveform, r.to);
    const auto sig = TextsOf(kCodeSig);
    ASSERT_EQ(sig.size(), 1u);
    EXPECT_EQ(sig[0], "SIG " + std::to_string(r.to) + "\r\n");
    ASSERT_EQ(dlg_.CallsOf(Kind::TimedMessage).size(), 1u);
    EXPECT_NE(dlg_.CallsOf(Kind::TimedMessage)[0].text.find(std::string("Switching Waveform to ") + r.name),
              std::string::npos);
  }
  rz.VarPar.Waveform = wfNone;
  unit_.AddFault(UnitFaultSpec(UnitFaultKind::Silence, kCodeSig, 10));
  dlg_.QueueMessage(mrOk);
  form_->sbWfrmClick();
  unit_.ClearFaults();
  EXPECT_EQ(rz.VarPar.Waveform, wfNone);
  EXPECT_TRUE(form_->Action("sbCW")->isChecked());
}

TEST_F(SimFormTest, TheNoteTestsShowTheirStepsAndGoAway) {
  const struct {
    int which;
    NoteKind note;
  } rows[] = {{1, NoteKind::Wait}, {2, NoteKind::Busy}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.which);
    dlg_.ClearCalls();
    form_.Action(r.which == 1 ? "sbAnim1" : "sbAnim2")->trigger();
    EXPECT_EQ(dlg_.CallsOf(Kind::ShowNote).size(), 1u);
    EXPECT_EQ(dlg_.CallsOf(Kind::HideNote).size(), 1u);
    EXPECT_EQ(dlg_.Sleeps().size(), 5u);
    const auto updates = dlg_.CallsOf(Kind::UpdateNote);
    ASSERT_FALSE(updates.empty());
    EXPECT_NE(updates.back().text.find("Step 5 of 5"), std::string::npos);
    EXPECT_FALSE(dlg_.NoteShown(r.note));
  }
}

TEST_F(SimFormTest, ComPortDialogReturnsAndCannotEndTheProgram) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    dlg_.ClearCalls();
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TDlgComPort*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      EXPECT_EQ(FromQ(d->bContinue->text()), "&Return");
      EXPECT_FALSE(d->bExit->isEnabled());
      d->done(accept ? mrOk : mrCancel);
    });
    if (!accept) dlg_.QueueMessage(mrOk);
    form_.miComPortClick();
    EXPECT_TRUE(seen);
    if (accept) {
      EXPECT_TRUE(dlg_.MessageTexts().empty());
    } else {
      ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
      EXPECT_EQ(dlg_.MessageTexts()[0], "Communication test failed or skipped.");
    }
  }
}

TEST_F(SimFormTest, OpenUserFolderAsksTheDesktopForTheFolder) {
  UrlCatcher catcher;
  form_.Action("miOpenUserFolder")->trigger();
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_TRUE(catcher.urls[0].isLocalFile());
  EXPECT_EQ(FromQ(catcher.urls[0].toLocalFile()), form_.UserDir);

  // A folder that is gone is said so, and nothing is opened.
  form_.UserDir = home_.Root() + "gone/";
  dlg_.QueueMessage(mrOk);
  EXPECT_FALSE(form_.miOpenUserFolderClick());
  EXPECT_EQ(catcher.urls.size(), 1u);
  ASSERT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_NE(dlg_.MessageTexts()[0].find(home_.Root() + "gone/"), std::string::npos);
}

TEST_F(SimFormTest, ArrangeWindowsMaximisesOrPlacesTheActiveDisplay) {
  form_.resize(900, 700);
  form_.show();
  QMdiArea* mdi = form_.MdiArea();
  QMdiSubWindow* sub = mdi->addSubWindow(new QWidget);
  sub->show();
  mdi->setActiveSubWindow(sub);
  form_.ArrangeWindows(2);
  EXPECT_TRUE(sub->isMaximized());
  form_.ArrangeWindows(0);
  EXPECT_FALSE(sub->isMaximized());
  EXPECT_EQ(sub->pos(), QPoint(0, 0));
  EXPECT_EQ(sub->width(), mdi->width() - 30);
  form_.ArrangeWindows(3);
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(form_.geometry(), form_.StartRect);
  form_.ArrangeWindows(1);
  EXPECT_FALSE(sub->isMaximized());
  EXPECT_EQ(form_.geometry(), form_.StartRect);
}

TEST_F(SimFormTest, ReprogramMotorsReportsTheFlagsAndEndsOnlyWhenAsked) {
  // No: nothing.
  dlg_.QueueMessage(mrNo);
  form_.miReprogMotClick();
  EXPECT_EQ(dlg_.MessageTexts().size(), 1u);
  EXPECT_TRUE(dlg_.CallsOf(Kind::ShowNote).empty());

  // Yes, then Cancel in the restart box: the results, and the program goes on.
  for (const int last : {mrCancel, mrOk}) {
    SCOPED_TRACE(last);
    dlg_.ClearCalls();
    dlg_.QueueMessage(mrYes);
    dlg_.QueueMessage(mrOk);
    dlg_.QueueMessage(last);
    if (last == mrOk) dlg_.QueueMessage(mrOk);  // the program ends: its closing box
    form_.miReprogMotClick();
    const auto texts = dlg_.MessageTexts();
    ASSERT_EQ(texts.size(), last == mrOk ? 4u : 3u);
    EXPECT_EQ(texts[1],
              "Reprogram Motors Results:\r\n   Parameters: OK\r\n   Zero Steps: OK\r\n   Init Data: OK");
    EXPECT_EQ(texts[2].rfind("Now, for the motors reprogramming to take effect:", 0), 0u);
    std::vector<std::string> waits;
    for (const auto& c : dlg_.CallsOf(Kind::ShowNote))
      if (c.note == NoteKind::Wait) waits.push_back(c.text);
    EXPECT_EQ(waits, std::vector<std::string>{"Reprogramming motors..."});
    EXPECT_FALSE(dlg_.NoteShown(NoteKind::Wait));
    EXPECT_EQ(form_.MustTerminate, last == mrOk);
  }
  EXPECT_EQ(dlg_.PendingAnswers(), 0u);
}

TEST_F(SimFormTest, AddAndClearTheStoredSweeps) {
  TRzWin& rz = session_.Rz;
  // No points: a beep.
  form_.Add1Click();
  EXPECT_EQ(dlg_.BeepCount(), 1);
  EXPECT_EQ(rz.Sweeps().Count(), 0);

  TOneSweep& last = rz.LastSwp();
  last.SetNwanted(5);
  last.Add(TMerObjekt{});
  last.Add(TMerObjekt{});
  ASSERT_EQ(last.Count(), 2);
  // Cancel adds nothing; OK adds a copy with the comment.
  dlg_.QueueInputCancel();
  form_.Add1Click();
  EXPECT_EQ(rz.Sweeps().Count(), 0);
  dlg_.QueueInput("first run");
  form_.Add1Click();
  ASSERT_EQ(rz.Sweeps().Count(), 1);
  EXPECT_EQ(dlg_.CallsOf(Kind::Input).back().caption, "Add Last Sweep as #1");
  EXPECT_EQ(last.Info, "first run");

  dlg_.QueueMessage(mrNo);
  form_.ClrAll1Click();
  EXPECT_EQ(rz.Sweeps().Count(), 1);
  dlg_.QueueMessage(mrYes);
  form_.ClrAll1Click();
  EXPECT_EQ(rz.Sweeps().Count(), 0);
  EXPECT_EQ(dlg_.MessageTexts().back(), "Confirm deleting all traces from memory?");
  EXPECT_FALSE(dlg_.Unexpected());
}


TEST_F(SimFormTest, TheSParameterListingGoesToTheDebugWindow) {
  TDbgForm dbg(nullptr, home_.Tmp() + "DbgFrm.ini");
  dlg_.QueueOpenFile(std::string(RV_TEST_DATA_DIR) + "/sparam/thru.txt");
  dlg_.QueueMessage(mrOk);  // the file's information
  form_.Action("sbLoadSPars")->trigger();
  const std::string memo = dbg.MemoText();
  EXPECT_NE(memo.find("S-parameters of "), std::string::npos) << memo;
  EXPECT_NE(memo.find("\n1\t0\t0\t"), std::string::npos) << memo;
  // Listing is all it does: the transform stays as it was.
  EXPECT_FALSE(session_.Rz.BiTr().GetActive());

  // Cancel lists nothing.
  dbg.ClearMemo();
  dlg_.QueueOpenFile("");
  form_.sbLoadSParsClick();
  EXPECT_EQ(dbg.MemoText(), "");
  EXPECT_FALSE(dlg_.Unexpected());
}

