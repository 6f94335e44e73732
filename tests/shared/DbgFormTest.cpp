/*
 * Drives the debug text window through its buttons and methods and checks the memo, the captions,
 * the dialogs and the files it writes. Text enters by Zapis, which splits it into lines and drops
 * the oldest ones beyond the cap, or by SetMemoText, which replaces everything. Dialog answers are
 * queued in ScopedDialogs before the click that needs them, because click() runs the handler
 * before it returns. Settings go to an ini file through WriteStp, while the Save button writes the
 * memo to a file chosen by the user.
 */
#include "shared/DbgForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

#include "common/TempHome.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "platform/ScriptedDialogs.h"

namespace {

std::vector<std::string> Lines(const TDbgForm& f) {
  std::vector<std::string> out;
  const QTextDocument* doc = f.meDbg->document();
  // An empty QTextDocument still has one block, so without this check a cleared memo would be
  // listed as one empty line.
  if (doc->isEmpty()) return out;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out.push_back(FromQ(b.text()));
  return out;
}

}  // namespace

class DbgFormTest : public TempHomeTest {};

TEST_F(DbgFormTest, CaptionsHintsAndStartState) {
  // DbgForm() gives the form that exists at the moment. The inner block ends the form's life, so
  // that the last line can check that the pointer is null again and does not dangle.
  ASSERT_EQ(DbgForm(), nullptr);
  {
    TDbgForm f;
    EXPECT_EQ(DbgForm(), &f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Debug Info"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f.meDbg->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(f.IniPath(), ProgramSettingsDir() + "DbgFrm.ini");
    struct Case {
      QToolButton* button;
      const char* caption;
      const char* hint;
      bool toggle;
    };
    const Case cases[] = {
        {f.sbClipb, "Clipb", "Copy Memo to Clipboard", false},
        {f.bClr, "Clr", "Clear Memo", false},
        {f.bSave, "Save", "Save content to file", false},
        {f.bFont, "Font", "Proportional/Equispaced", true},
        {f.bWrap, "Wrap", "", true},
        {f.bLinLen, "Line Len (0)", "Line length for text wrapping; 0=each item new line", false},
        {f.bLines, "Lines (0)", "Max number of shown lines (0=unlimited)", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.caption);
      EXPECT_EQ(c.button->text(), QString::fromLatin1(c.caption));
      EXPECT_EQ(c.button->toolTip(), QString::fromLatin1(c.hint));
      EXPECT_EQ(c.button->isCheckable(), c.toggle);
    }
    EXPECT_EQ(f.LineLength(), 0);
    EXPECT_EQ(f.MaxLines(), 0);
  }
  EXPECT_EQ(DbgForm(), nullptr);
}

// Line breaks in the item split it first, then each piece is cut at the line length: with 4,
// "ab\r\ncdefgh" gives "ab", "cdef", "gh". An item that fits exactly leaves no empty line behind:
// ten characters at length 5 make two lines. Length 0 turns the cutting off, but line breaks still
// count.
TEST_F(DbgFormTest, ZapisWrapsAtTheLineLength) {
  struct Case {
    int32_t lineLen;
    std::string item;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, "abcdefghij", {"abcdefghij"}},
      {4, "abcdefghij", {"abcd", "efgh", "ij"}},
      {5, "abcdefghij", {"abcde", "fghij"}},
      {20, "abcdefghij", {"abcdefghij"}},
      {4, "ab\r\ncdefgh", {"ab", "cdef", "gh"}},
      {0, "one\ntwo", {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TDbgForm f;
    f.SetLineLength(c.lineLen);
    f.Zapis(c.item);
    EXPECT_EQ(Lines(f), c.lines);
  }
}

TEST_F(DbgFormTest, LineCountCapsTheMemoOldestFirst) {
  TDbgForm f;
  f.SetMaxLines(3);
  // Five lines against a cap of three: "1" and "2" are dropped from the top.
  for (const char* s : {"1", "2", "3", "4", "5"}) f.Zapis(s);
  EXPECT_EQ(Lines(f), (std::vector<std::string>{"3", "4", "5"}));
  EXPECT_EQ(f.bLines->text(), QStringLiteral("Lines (3)"));

  f.SetMaxLines(0);  // unlimited again
  for (int i = 0; i < 10; ++i) f.Zapis("x");
  // Lifting the cap does not bring dropped lines back: the 3 that were kept plus 10 new ones make
  // 13.
  EXPECT_EQ(f.LineCount(), 13);

  struct Case {
    int32_t asked;
    int32_t kept;
  };
  // Values outside 0 to 100000 are moved to the nearer end, so -1 becomes 0, which means
  // unlimited.
  for (const Case& c : {Case{200000, 100000}, Case{-1, 0}, Case{100000, 100000}}) {
    f.SetMaxLines(c.asked);
    EXPECT_EQ(f.MaxLines(), c.kept);
  }
}

TEST_F(DbgFormTest, TextReplaceClearAndCloseClears) {
  TDbgForm f;
  f.Zapis("old");
  // Replaces "old" instead of adding to it. The text is read back with CR LF between lines and
  // none after the last.
  f.SetMemoText("a\r\nb");
  EXPECT_EQ(f.MemoText(), "a\r\nb");
  f.bClr->click();
  EXPECT_EQ(f.LineCount(), 0);
  // Shown first, so that isVisible() turning false is the work of close(), which must also empty
  // the memo.
  f.show();
  f.Zapis("visible");
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.LineCount(), 0);
}

TEST_F(DbgFormTest, LineLengthAndLinesButtonsAskWithRanges) {
  ScopedDialogs dlg;
  TDbgForm f;
  dlg.QueueInput("500");
  f.bLinLen->click();
  EXPECT_EQ(f.LineLength(), 500);
  EXPECT_EQ(f.bLinLen->text(), QStringLiteral("Line Len (500)"));
  // Above the limit the answer is cut to 1000, not refused.
  dlg.QueueInput("5000");
  f.bLinLen->click();
  EXPECT_EQ(f.LineLength(), 1000);
  dlg.QueueInput("200000");
  f.bLines->click();
  EXPECT_EQ(f.MaxLines(), 100000);
  EXPECT_EQ(f.bLines->text(), QStringLiteral("Lines (100000)"));
  // Cancelling keeps the current cap and does not fall back to 0, which would mean unlimited.
  dlg.QueueInputCancel();
  f.bLines->click();
  EXPECT_EQ(f.MaxLines(), 100000);
  EXPECT_EQ(dlg.InputPrompts(), (std::vector<std::string>{
                                    "Max line length (0 to 1000) :",
                                    "Max line length (0 to 1000) :",
                                    "Max lines count (0 to 100000) :",
                                    "Max lines count (0 to 100000) :"}));
  const auto in = dlg.CallsOf(ScriptedDialogs::CallKind::Input);
  EXPECT_EQ(in[1].inputText, "500");  // the current value is offered
  EXPECT_FALSE(dlg.Unexpected());
}

TEST_F(DbgFormTest, WriteStpReplacesTheWholeFile) {
  const std::string path = ProgramSettingsDir() + "DbgFrm.ini";
  // Holds a foreign section and an outdated key in the form's own section. Both must be gone
  // afterwards, so merging new values into the existing file would fail here.
  ASSERT_TRUE(WriteFile(path, "[Old]\r\nx=1\r\n[DbgForm]\r\nStale=1\r\n"));
  TDbgForm f;
  f.SetLineLength(80);
  f.SetMaxLines(2000);
  // setChecked() changes the state without emitting clicked(). A real click on this button asks
  // for a font, as FontWrapAndClipboard shows.
  f.bFont->setChecked(true);
  f.WriteStp();

  IniFile ini(path);
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"DbgForm"});
  // The comparison includes the order of the keys, so a key added to WriteStp or moved there has
  // to be changed here as well.
  EXPECT_EQ(ini.ReadSection("DbgForm"),
            (std::vector<std::string>{"Visible", "Top", "Left", "Width", "Height", "LineLen",
                                      "MxLines", "bFont.Down"}));
  EXPECT_EQ(ini.ReadString("DbgForm", "Visible", "?"), "0");
  EXPECT_EQ(ini.ReadInteger("DbgForm", "LineLen", -1), 80);
  EXPECT_EQ(ini.ReadInteger("DbgForm", "MxLines", -1), 2000);
  EXPECT_EQ(ini.ReadString("DbgForm", "bFont.Down", "?"), "1");
  EXPECT_EQ(ini.ReadInteger("DbgForm", "Width", -1), f.width());

  // A second call (the program calls it once) writes again instead of failing.
  f.SetLineLength(7);
  f.WriteStp();
  IniFile again(path);
  EXPECT_EQ(again.ReadInteger("DbgForm", "LineLen", -1), 7);
}

TEST_F(DbgFormTest, WriteStpCreatesAMissingSettingsFolder) {
  // Two folder levels are missing, and WriteStp has to create both. The path given to the
  // constructor takes the place of the default one in the settings folder.
  const std::string path = home_.Config() + "new/folder/DbgFrm.ini";
  TDbgForm f(nullptr, path);
  f.WriteStp();
  EXPECT_NE(ReadFile(path).find("[DbgForm]"), std::string::npos);
}

TEST_F(DbgFormTest, SaveWritesTheLinesToTheChosenFile) {
  ScopedDialogs dlg;
  TDbgForm f;
  f.Zapis("first");
  f.Zapis("second");
  const std::string path = home_.Home() + "dbg.txt";
  dlg.QueueSaveFile(path);
  f.bSave->click();
  // The saved file ends each line with CR LF, the last one included, unlike MemoText().
  EXPECT_EQ(ReadFile(path), "first\r\nsecond\r\n");
  const auto save = dlg.CallsOf(ScriptedDialogs::CallKind::SaveFile);
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].text, "Save Debug Text");
  EXPECT_EQ(save[0].filter, "Text file (*.txt)|*.txt|Any file (*.*)|*.*");
  EXPECT_EQ(save[0].defaultExt, "txt");

  dlg.QueueSaveFile("");  // Cancel
  // The memo now differs from the file, so the unchanged content below proves that nothing was
  // written. The same holds for the interrupted write further down.
  f.Zapis("third");
  f.bSave->click();
  EXPECT_EQ(ReadFile(path), "first\r\nsecond\r\n");

  // The folder is not created for the user, in contrast to WriteStp: one message appears, and it
  // names the path.
  dlg.QueueSaveFile(home_.Home() + "no/such/folder/dbg.txt");
  f.bSave->click();
  ASSERT_EQ(dlg.MessageTexts().size(), 1u);
  EXPECT_NE(dlg.MessageTexts()[0].find("no/such/folder/dbg.txt"), std::string::npos);

  // A write that breaks off leaves the earlier file whole and says so.
  {
    // Lives in its own block, so the interruption is over before the file is read back.
    ScopedWriteInterruption stop(4);
    dlg.QueueSaveFile(path);
    f.bSave->click();
  }
  EXPECT_EQ(ReadFile(path), "first\r\nsecond\r\n");
  // The messages add up over the test, so this one is the second, after the one about the missing
  // folder.
  ASSERT_EQ(dlg.MessageTexts().size(), 2u);
  EXPECT_EQ(dlg.MessageTexts()[1], "Cannot create file " + path);
}

TEST_F(DbgFormTest, FontWrapAndClipboard) {
  ScopedDialogs dlg;
  TDbgForm f;
  FontSpec chosen{"Monospace", 13};
  dlg.QueueFont(chosen);
  f.bFont->click();
  EXPECT_EQ(f.meDbg->font().family(), QStringLiteral("Monospace"));
  EXPECT_EQ(f.meDbg->font().pointSize(), 13);
  const auto ask = dlg.CallsOf(ScriptedDialogs::CallKind::ChooseFont);
  ASSERT_EQ(ask.size(), 1u);
  // Cancelling leaves the font as it was. This second request carries "Monospace", so the dialog
  // is offered the font in use.
  dlg.QueueFontCancel();
  f.bFont->click();
  EXPECT_EQ(f.meDbg->font().pointSize(), 13);
  EXPECT_EQ(dlg.CallsOf(ScriptedDialogs::CallKind::ChooseFont)[1].text, "Monospace");

  // With wrapping on, lines fit the widget and the horizontal scroll bar is switched off. The
  // second click must restore both settings, or long lines could not be reached.
  f.bWrap->click();
  EXPECT_EQ(f.meDbg->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(f.meDbg->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  f.bWrap->click();
  EXPECT_EQ(f.meDbg->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(f.meDbg->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  f.Zapis("copied");
  f.sbClipb->click();
  // The copied text has no line end after its last line.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied"));
  EXPECT_FALSE(dlg.Unexpected());
}
