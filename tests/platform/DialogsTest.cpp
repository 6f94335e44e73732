/*
 * Checks how a message box settles its default and Escape answers, then exercises a scripted
 * dialog service and the Qt one behind the same interface. The scripted tests queue answers, make
 * the requests and read back the record. The Qt tests that open a modal box first arrange a step
 * with WhenModal, then make the blocking call, and the step drives the real widgets and closes the
 * box so that the call can return. Notes and timed messages have no such step and are inspected
 * directly or from inside the recorded Sleep. State shared between tests is the installed service
 * and the forms' Instance() pointers, so a test that installs a service puts the old one back. A
 * QApplication must exist before the Qt tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/DialogForms.h"
#include "platform/QtDialogs.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"

namespace {

// With def left at mrNone the request names no default, so the code under test has to choose one
// from the buttons.
MessageRequest Box(unsigned buttons, int def = mrNone) {
  MessageRequest r;
  r.text = "Text";
  r.buttons = buttons;
  r.defaultResult = def;
  return r;
}

// The Qt service with help and sleep recorded instead of done.
class RecordingQtDialogs : public QtDialogs {
 public:
  void ShowHelp(int topic) override { helps.push_back(topic); }
  // Returns at once instead of waiting, so a 10000 ms message costs the test no time. The hook
  // runs synchronously inside the caller, which lets a test look at a form that exists only while
  // TimedMessage is running.
  void Sleep(int ms) override {
    sleeps.push_back(ms);
    if (onSleep) onSleep();
  }
  std::vector<int> helps;
  std::vector<int> sleeps;
  // May stay empty; Sleep then only records the duration.
  std::function<void()> onSleep;
};

// Runs step once the modal dialog of the next exec() is up.
void WhenModal(std::function<void(QWidget*)> step) {
  // A zero timer fires only once an event loop runs, so this must be called before the blocking
  // call, whose own loop then runs the step. The step is captured by value because the parameter
  // is gone by that time. The step has to close the dialog, or the blocking call does not return.
  // A failing ASSERT inside leaves only the lambda, not the test.
  QTimer::singleShot(0, [step] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    step(w);
  });
}

}  // namespace

// Both results are computed from the request alone, with no window. A requested default counts
// only if the box has that button: Yes/No with default OK falls back to Yes, while Yes/No with
// default No keeps No.
TEST(DialogsButtons, DefaultAndEscapeResults) {
  struct Case {
    unsigned buttons;
    int def;
    int expectDefault;
    int expectEscape;
  };
  // Escape answers Cancel, else No, else OK, else nothing: it never picks
  // Abort, Retry, Ignore or Yes by itself.
  const Case cases[] = {
      {mbOK, mrNone, mrOk, mrOk},
      {mbOKCancel, mrNone, mrOk, mrCancel},
      {mbOKCancel, mrCancel, mrCancel, mrCancel},
      {mbYesNo, mrNone, mrYes, mrNo},
      {mbYesNo, mrNo, mrNo, mrNo},
      {mbYesNoCancel, mrNone, mrYes, mrCancel},
      {mbYes | mbNo | mbAbort, mrNone, mrYes, mrNo},  // "Terminate ...?"
      {mbOK | mbAbort, mrNone, mrOk, mrOk},
      {mbAbortRetryIgnore, mrNone, mrRetry, mrNone},
      {mbRetry | mbIgnore, mrNone, mrRetry, mrNone},
      {mbRetry | mbCancel, mrNone, mrRetry, mrCancel},
      {mbYesNo, mrOk, mrYes, mrNo},  // a default that is no button of the box
      {mbIgnore | mbHelp, mrNone, mrIgnore, mrNone},
      {mbYes | mbHelp, mrNone, mrYes, mrNone},
      {mbOK | mbHelp, mrNone, mrOk, mrOk},
      {0, mrNone, mrOk, mrOk},  // no buttons: the box shows OK
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " default " << c.def);
    EXPECT_EQ(DefaultMessageResult(Box(c.buttons, c.def)), c.expectDefault);
    EXPECT_EQ(EscapeMessageResult(Box(c.buttons, c.def)), c.expectEscape);
  }
}

// A request may name its own Escape answer, which is honoured only when the box has that button.
// Abort/Retry/Ignore with Ignore named gives Ignore, but Retry/Ignore with Abort named drops to
// the usual rule, which finds no Cancel, No or OK and gives mrNone.
TEST(DialogsButtons, EscapeNamedByTheBoxItself) {
  struct Case {
    unsigned buttons;
    int escape;  // the request's own meaning of Escape
    int expect;
  };
  const Case cases[] = {
      {mbOK | mbAbort, mrAbort, mrAbort},  // "Press Abort or Escape ..."
      {mbAbortRetryIgnore, mrIgnore, mrIgnore},
      {mbYesNo, mrCancel, mrNo},  // no such button: the usual rule
      {mbRetry | mbIgnore, mrAbort, mrNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " escape " << c.escape);
    MessageRequest r = Box(c.buttons, mrNone);
    r.escapeResult = c.escape;
    EXPECT_EQ(EscapeMessageResult(r), c.expect);
  }
}

TEST(DialogsService, SetDialogsInstallsAndRestores) {
  ScriptedDialogs a;
  // The previous service is kept for the last line of the test, because a is a local and the
  // installed pointer would dangle after the test ends.
  IDialogs* before = SetDialogs(&a);
  EXPECT_EQ(&Dialogs(), &a);
  {
    // Installs itself on construction and puts a back at the closing brace, so these scopes nest
    // like a stack.
    ScopedDialogs b;
    EXPECT_EQ(&Dialogs(), &b);
    ShowMessage("hello");
    EXPECT_EQ(b.MessageTexts(), std::vector<std::string>{"hello"});
  }
  EXPECT_EQ(&Dialogs(), &a);
  // The message went to b alone; the outer service saw none of it.
  EXPECT_TRUE(a.Calls().empty());
  SetDialogs(before);
}

TEST(ScriptedDialogs, QueuedAnswersInOrderAndEverythingRecorded) {
  ScriptedDialogs d;
  d.QueueMessage(mrNo);
  d.QueueInput("42");
  d.QueueInputCancel();
  d.QueueSaveFile("/tmp/x.txt");
  d.QueueSaveFile("");

  MessageRequest m = Box(mbYesNo);
  m.caption = "Cap";
  m.helpTopic = 17;
  m.kind = MsgKind::Warning;
  EXPECT_EQ(d.Message(m), mrNo);

  std::string text = "7";
  // text is both input and output: OK overwrites "7" with the queued "42", and the Cancel that
  // follows must leave that "42" in place.
  EXPECT_EQ(d.Input({"Caption", "Prompt", "7"}, text), mrOk);
  EXPECT_EQ(text, "42");
  EXPECT_EQ(d.Input({"Caption", "Prompt2", "42"}, text), mrCancel);
  EXPECT_EQ(text, "42");

  std::string path;
  EXPECT_TRUE(d.SaveFile("Save", "Text file (*.txt)|*.txt", "txt", path));
  EXPECT_EQ(path, "/tmp/x.txt");
  // The second queued answer makes SaveFile return false, and path must still hold the result of
  // the first call.
  EXPECT_FALSE(d.SaveFile("Save", "", "", path));
  EXPECT_EQ(path, "/tmp/x.txt");

  // These calls need no queued answer. They are recorded without using up the queue or raising the
  // Unexpected flag.
  d.Beep(440, 100);
  d.Beep(0, 0);
  d.ShowHelp(5);
  d.TimedMessage("Wait...", "Done", 500);

  EXPECT_FALSE(d.Unexpected());
  EXPECT_EQ(d.PendingAnswers(), 0u);
  EXPECT_EQ(d.BeepCount(), 2);
  EXPECT_EQ(d.HelpTopics(), std::vector<int>{5});
  // The 500 ms of TimedMessage are listed here as a sleep, as well as in the call's own record
  // below.
  EXPECT_EQ(d.Sleeps(), std::vector<int>{500});
  EXPECT_EQ(d.InputPrompts(), (std::vector<std::string>{"Prompt", "Prompt2"}));
  const auto msg = d.CallsOf(ScriptedDialogs::CallKind::Message);
  // An ASSERT rather than an EXPECT, since msg[0] is read next and would be out of range on an
  // empty list.
  ASSERT_EQ(msg.size(), 1u);
  EXPECT_EQ(msg[0].caption, "Cap");
  EXPECT_EQ(msg[0].buttons, mbYesNo);
  EXPECT_EQ(msg[0].helpTopic, 17);
  EXPECT_EQ(msg[0].msgKind, MsgKind::Warning);
  const auto timed = d.CallsOf(ScriptedDialogs::CallKind::TimedMessage);
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].text, "Done");
  EXPECT_EQ(timed[0].ms, 500);
}

TEST(ScriptedDialogs, SeveralFilesChosenOrCancelled) {
  ScriptedDialogs d;
  d.QueueOpenFiles({"/a/x.cfg", "/a/y.mem"});
  d.QueueOpenFiles({});
  std::vector<std::string> p;
  EXPECT_TRUE(d.OpenFiles("Pick", "Any (*.*)|*.*", "/a/", p));
  EXPECT_EQ(p, (std::vector<std::string>{"/a/x.cfg", "/a/y.mem"}));
  EXPECT_FALSE(d.OpenFiles("Pick", "", "/a/", p));
  EXPECT_EQ(p.size(), 2u);  // a Cancel leaves the list alone
  // OpenFiles is recorded under the same kind as OpenFile, and the cancelled request is recorded
  // too.
  ASSERT_EQ(d.CallsOf(ScriptedDialogs::CallKind::OpenFile).size(), 2u);
  EXPECT_EQ(d.Calls()[0].text, "Pick");
  // The starting folder of a file request is kept in inputText.
  EXPECT_EQ(d.Calls()[0].inputText, "/a/");
  EXPECT_EQ(d.PendingAnswers(), 0u);
  EXPECT_FALSE(d.Unexpected());
}

// A request with an empty queue must neither block nor invent consent. A message gets the answer
// DefaultMessageResult would give, for instance Retry for Abort/Retry/Ignore, and the other
// requests count as cancelled and leave the caller's variable as it was.
TEST(ScriptedDialogs, UnscriptedRequestsAreAnsweredSafelyAndFlagged) {
  struct Case {
    const char* what;
    std::function<void(ScriptedDialogs&)> ask;
  };
  const Case cases[] = {
      {"message", [](ScriptedDialogs& d) { EXPECT_EQ(d.Message(Box(mbYesNo, mrNo)), mrNo); }},
      {"message first button",
       [](ScriptedDialogs& d) { EXPECT_EQ(d.Message(Box(mbAbortRetryIgnore)), mrRetry); }},
      {"input",
       [](ScriptedDialogs& d) {
         std::string t = "keep";
         EXPECT_EQ(d.Input({"c", "p", "keep"}, t), mrCancel);
         EXPECT_EQ(t, "keep");
       }},
      {"open file",
       [](ScriptedDialogs& d) {
         std::string p = "old";
         EXPECT_FALSE(d.OpenFile("t", "", "", p));
         EXPECT_EQ(p, "old");
       }},
      {"open files",
       [](ScriptedDialogs& d) {
         std::vector<std::string> p = {"old"};
         EXPECT_FALSE(d.OpenFiles("t", "", "/dir", p));
         EXPECT_EQ(p, std::vector<std::string>{"old"});
       }},
      {"font",
       [](ScriptedDialogs& d) {
         FontSpec f{"Mono", 9};
         EXPECT_FALSE(d.ChooseFont(f));
         EXPECT_EQ(f.family, "Mono");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, because a flag raised by an earlier request would hide a case
    // that fails to raise it.
    ScriptedDialogs d;
    c.ask(d);
    EXPECT_TRUE(d.Unexpected());
  }
  ScriptedDialogs quiet;
  quiet.Beep(0, 0);
  quiet.ShowNote(NoteKind::Wait, "c", "t");
  EXPECT_FALSE(quiet.Unexpected());  // notes and beeps ask nothing
}

TEST(ScriptedDialogs, NotesKeepTheirState) {
  ScriptedDialogs d;
  EXPECT_FALSE(d.NoteShown(NoteKind::Wait));
  d.ShowNote(NoteKind::Wait, "Cap", "one");
  d.UpdateNote(NoteKind::Wait, "two");
  // An update to a note that is not up is dropped; it does not make the note appear.
  d.UpdateNote(NoteKind::Busy, "ignored: not shown");
  EXPECT_TRUE(d.NoteShown(NoteKind::Wait));
  EXPECT_FALSE(d.NoteShown(NoteKind::Busy));
  EXPECT_EQ(d.NoteCaption(NoteKind::Wait), "Cap");
  EXPECT_EQ(d.NoteText(NoteKind::Wait), "two");
  d.HideNote(NoteKind::Wait);
  EXPECT_FALSE(d.NoteShown(NoteKind::Wait));
  EXPECT_EQ(d.NoteText(NoteKind::Wait), "");
}

// Qt separates filters by ";;" and reads the patterns, split by spaces, from the parentheses. A
// description that already carries its pattern is taken as it is, while "Pictures" with
// "*.bmp;*.gif" gets " (*.bmp *.gif)" appended.
TEST(QtDialogs, FileFilterConversion) {
  EXPECT_EQ(QtFileFilter("Text file (*.txt)|*.txt|Any file (*.*)|*.*"),
            QStringLiteral("Text file (*.txt);;Any file (*.*)"));
  EXPECT_EQ(QtFileFilter("Pictures|*.bmp;*.gif"), QStringLiteral("Pictures (*.bmp *.gif)"));
  EXPECT_EQ(QtFileFilter(""), QString());
}

TEST(QtDialogs, HelpButtonShowsHelpAndLeavesTheBoxOpen) {
  RecordingQtDialogs qt;
  IDialogs* previous = SetDialogs(&qt);  // the Help button goes through Dialogs()
  MessageRequest r = Box(mbYesNo | mbHelp);
  r.helpTopic = 1234;
  bool stillOpen = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<TMessageForm*>(w);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->HelpButton(), nullptr);
    box->HelpButton()->click();
    // Looks at the box on a later pass of the event loop, when a close caused by the Help click
    // would have shown. The click on No then ends Message. box is captured by value because it is
    // a local of the outer step, which has returned by then.
    QTimer::singleShot(0, [&, box] {
      stillOpen = box->isVisible();
      box->Button(mrNo)->click();
    });
  });
  EXPECT_EQ(qt.Message(r), mrNo);
  SetDialogs(previous);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(qt.helps, std::vector<int>{1234});
}

TEST(QtDialogs, EscapeAndCustomCaptions) {
  struct Case {
    unsigned buttons;
    int expect;
  };
  const Case cases[] = {{mbYesNoCancel, mrCancel},
                        {mbYesNo, mrNo},
                        {mbYes | mbNo | mbAbort, mrNo},
                        {mbOK | mbAbort, mrOk}};
  RecordingQtDialogs qt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    WhenModal([](QWidget* w) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers at once and does not take ownership, so the event can live on the
      // stack.
      QApplication::sendEvent(w, &esc);
    });
    EXPECT_EQ(qt.Message(Box(c.buttons)), c.expect);
  }

  // Escape does nothing in a box with neither Cancel, No nor OK.
  MessageRequest r = Box(mbRetry | mbIgnore);
  r.buttonCaptions = {{mrRetry, "Try &again"}};
  QString retryCaption;
  bool openAfterEscape = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<TMessageForm*>(w);
    ASSERT_NE(box, nullptr);
    retryCaption = box->Button(mrRetry)->text();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    // Escape must have left the box open, so the step needs the Ignore button to end it; otherwise
    // Message would not return.
    QTimer::singleShot(0, [&, box] {
      openAfterEscape = box->isVisible();
      box->Button(mrIgnore)->click();
    });
  });
  EXPECT_EQ(qt.Message(r), mrIgnore);
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(retryCaption, QStringLiteral("Try &again"));
}

TEST(QtDialogs, InputFormLaysItselfOutAndAnswers) {
  RecordingQtDialogs qt;
  const std::string prompt = "A rather long prompt line that is wider than the edit box itself :";
  bool checked = false;
  WhenModal([&](QWidget* w) {
    auto* f = qobject_cast<TInputForm*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Caption"));
    // The form is a column: prompt, edit box and buttons with 8 pixels between them and below.
    // Sums of top and height are used because QRect::bottom() is one less than that sum.
    const QRect p = f->lbPrompt->geometry(), e = f->edValue->geometry();
    EXPECT_EQ(p.topLeft(), QPoint(12, 8));
    EXPECT_EQ(e.top(), p.top() + p.height() + 8);
    EXPECT_GE(e.width(), p.width());
    EXPECT_EQ(f->bOK->geometry().top(), e.top() + e.height() + 8);
    EXPECT_EQ(f->height(), f->bOK->geometry().top() + f->bOK->height() + 8);
    EXPECT_EQ(f->width(), e.width() + e.left() + 12);
    const int centre = f->width() / 2;
    // The buttons stand 4 pixels either side of the centre. In a form 300 wide, OK ends at 146 and
    // Cancel starts at 154.
    EXPECT_EQ(f->bOK->geometry().left() + f->bOK->width(), centre - 4);
    EXPECT_EQ(f->bCancel->geometry().left(), centre + 4);
    EXPECT_EQ(f->edValue->selectedText(), QStringLiteral("12.5"));
    f->edValue->setText(QStringLiteral("99"));
    // Shows that the step got this far, since a failed ASSERT above would leave the lambda early.
    checked = true;
    f->bOK->click();
  });
  std::string text = "12.5";
  EXPECT_EQ(qt.Input({"Caption", prompt, "12.5"}, text), mrOk);
  EXPECT_TRUE(checked);
  EXPECT_EQ(text, "99");
  EXPECT_EQ(TInputForm::Instance(), nullptr);  // created for the call, freed after it

  WhenModal([](QWidget* w) {
    auto* f = qobject_cast<TInputForm*>(w);
    ASSERT_NE(f, nullptr);
    f->edValue->setText(QStringLiteral("ignored"));
    f->bCancel->click();
  });
  text = "1";
  EXPECT_EQ(qt.Input({"C", "P", "1"}, text), mrCancel);
  // The edit box held "ignored" when Cancel was clicked, and none of it reaches the caller.
  EXPECT_EQ(text, "1");
}

TEST(QtDialogs, WaitNoteIsVisibleAndPaintedWhenShowNoteReturns) {
  RecordingQtDialogs qt;
  qt.ShowNote(NoteKind::Wait, "", "Waiting for the unit");
  TCakaj* note = qt.WaitNote();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(qt.NoteShown(NoteKind::Wait));
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->testAttribute(Qt::WA_Mapped));  // on the screen, not only shown
  // No event loop runs in this test, so the painting must have happened inside ShowNote. The same
  // holds for UpdateNote below.
  EXPECT_GT(note->PaintCount(), 0);
  EXPECT_EQ(note->windowTitle(), QStringLiteral("Wait please..."));
  EXPECT_TRUE(note->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(note->lbSprava->text(), QStringLiteral("Waiting for the unit"));
  // The wider of text and animation sets the width: a label of 200 and an animation of 60 give
  // 208.
  EXPECT_EQ(note->width(), std::max(note->lbSprava->width() + 8, note->Animate->width() + 8));

  const int paints = note->PaintCount();
  qt.UpdateNote(NoteKind::Wait, "line 1\r\nline 2");
  EXPECT_EQ(note->lbSprava->text(), QStringLiteral("line 1\nline 2"));
  EXPECT_GT(note->PaintCount(), paints);

  // With false the line is appended after a CR LF; with true it replaces the whole text. FullMsg
  // keeps CR LF, although the label shows plain LF.
  note->PisSpravu("line 3", false);
  EXPECT_EQ(note->FullMsg, "line 1\r\nline 2\r\nline 3");
  note->PisSpravu("fresh", true);
  EXPECT_EQ(note->FullMsg, "fresh");

  // Hiding frees the form, so note must not be used after this line.
  qt.HideNote(NoteKind::Wait);
  EXPECT_FALSE(qt.NoteShown(NoteKind::Wait));
  EXPECT_EQ(TCakaj::Instance(), nullptr);

  qt.ShowNote(NoteKind::Wait, "Wait (Tout=5 s)...", "x");
  EXPECT_EQ(qt.WaitNote()->windowTitle(), QStringLiteral("Wait (Tout=5 s)..."));
  qt.HideNote(NoteKind::Wait);
}

TEST(QtDialogs, BusyNoteShowsCaptionAndInfo) {
  RecordingQtDialogs qt;
  qt.ShowNote(NoteKind::Busy, "Copying", "");
  TRobimM* note = qt.BusyNote();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_GT(note->PaintCount(), 0);
  EXPECT_EQ(note->windowTitle(), QStringLiteral("Copying"));
  EXPECT_TRUE(note->lbInfo->text().isEmpty());
  qt.UpdateNote(NoteKind::Busy, "file 3 of 9");
  EXPECT_EQ(note->lbInfo->text(), QStringLiteral("file 3 of 9"));
  qt.HideNote(NoteKind::Busy);
  EXPECT_EQ(qt.BusyNote(), nullptr);
  EXPECT_EQ(TRobimM::Instance(), nullptr);
}

// The duration is held between 0 and 10000 ms: 20000 becomes 10000 and -5 becomes 0.
TEST(QtDialogs, TimedMessageIsPaintedLimitedAndFreed) {
  struct Case {
    std::string text;
    int ms;
    int expectSleep;
  };
  const Case cases[] = {
      {"OK", 20000, 10000},
      {"Set Measurement Setup command OK", 1000, 1000},
      {"x", -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingQtDialogs qt;
    bool paintedDuringSleep = false;
    int width = 0, labelWidth = 0, labelTop = 0, labelBottom = 0, height = 0;
    // Sleep is the one moment when the form is up and can be reached. The sizes are copied out
    // because the form is freed before TimedMessage returns.
    qt.onSleep = [&] {
      TMsgForm* f = TMsgForm::Instance();
      ASSERT_NE(f, nullptr);
      paintedDuringSleep = f->isVisible() && f->PaintCount() > 0;
      width = f->width();
      height = f->height();
      labelWidth = f->lbMsg->width();
      labelTop = f->lbMsg->geometry().top();
      labelBottom = labelTop + f->lbMsg->height();
      EXPECT_EQ(f->windowTitle(), QStringLiteral("Wait..."));
      EXPECT_EQ(f->lbMsg->geometry().left(), (width - labelWidth) / 2);
    };
    qt.TimedMessage("Wait...", c.text, c.ms);
    EXPECT_EQ(qt.sleeps, std::vector<int>{c.expectSleep});
    EXPECT_TRUE(paintedDuringSleep);
    EXPECT_EQ(labelTop, 12);
    EXPECT_EQ(height, labelBottom + 12);
    // Labels up to 80 wide share a fixed width of 105, and wider ones get 24 more than the label.
    // The two meet without a jump, as 81 + 24 is also 105.
    EXPECT_EQ(width, labelWidth <= 80 ? 105 : labelWidth + 24);
    EXPECT_EQ(TMsgForm::Instance(), nullptr);
  }
}

TEST(QtDialogs, TimedMessageLeavesAFormThatExistedAlone) {
  RecordingQtDialogs qt;
  // Constructing the form makes it the current Instance(). TimedMessage then borrows it, setting
  // its text and hiding it afterwards, but must not delete it, since it lives on this stack.
  TMsgForm own;
  qt.TimedMessage("Wait...", "Ruvex Stop OK", 500);
  EXPECT_EQ(TMsgForm::Instance(), &own);
  EXPECT_FALSE(own.isVisible());
  EXPECT_EQ(ToQ("Ruvex Stop OK"), own.lbMsg->text());
}

// A box opens over the program's main window, not at the screen's corner
// and never over the main window's menu bar.
TEST(QtDialogs, ABoxOpensOverTheMainWindowBelowItsMenuBar) {
  QMainWindow main;
  main.menuBar()->addMenu("&File");
  main.setGeometry(40, 60, 500, 400);
  main.show();
  RecordingQtDialogs qt;
  std::string tall;
  for (int i = 0; i < 40; ++i) tall += "line\r\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {{"small", "Text"}, {"taller than the main window", tall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRect box;
    WhenModal([&](QWidget* w) {
      // The position is copied before the click, as the box cannot be relied on once Message
      // returns.
      box = w->frameGeometry();
      qobject_cast<TMessageForm*>(w)->Button(mrOk)->click();
    });
    MessageRequest r = Box(mbOK);
    r.text = c.text;
    EXPECT_EQ(qt.Message(r), mrOk);
    const QRect f = main.frameGeometry();
    EXPECT_NEAR(box.center().x(), f.center().x(), 2);
    // The lower edge of the menu bar in screen coordinates, the same system that frameGeometry
    // uses for the box.
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    if (box.height() <= f.height()) {
      EXPECT_NEAR(box.center().y(), f.center().y(), 2);
    } else {
      // A box taller than the window cannot simply be centred: 700 high over a frame from 60 to
      // 460, it would start at -90. Its top is held at or below the menu bar instead.
      EXPECT_GE(box.top(), menuBottom);
    }
  }
}
