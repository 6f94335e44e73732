/*
 * Shows diagnostic text in a stay-on-top window with a tool bar. Zapis cuts each item into lines
 * and passes them to AddLine, which appends them to the memo; the memo's own block limit then
 * drops the oldest ones. The limits LineLen and MxLines are shared by the setters, the captions
 * and WriteStp, so changes go through SetLineLength and SetMaxLines, which keep the three in step.
 * The constructor has to build the controls before FormCreate runs, and the first window built
 * becomes the one DbgForm() hands out.
 */
#include "shared/DbgForm.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"

namespace {

// Not an owner: the constructor fills it and the destructor of that same window clears it.
TDbgForm* g_dbgForm = nullptr;

constexpr const char* kSection = "DbgForm";

QToolButton* MakeButton(QToolBar* bar, const char* caption, const char* hint, bool toggle) {
  auto* b = new QToolButton(bar);
  b->setText(QString::fromLatin1(caption));
  if (hint) b->setToolTip(QString::fromLatin1(hint));
  b->setCheckable(toggle);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}

// Keeps the closing slash: "/a/b.ini" gives "/a/", while "b.ini" gives an empty string, which
// WriteStp takes as no folder to create.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

TDbgForm* DbgForm() { return g_dbgForm; }

TDbgForm::TDbgForm(QWidget* parent, const std::string& iniPath)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), iniPath_(iniPath) {
  if (iniPath_.empty()) {
    const std::string dir = ProgramSettingsDir();
    iniPath_ = FindFileNoCase(dir, "DbgFrm.ini");
  }
  setWindowTitle(QStringLiteral("Debug Info"));
  resize(520, 360);

  ToolBar = new QToolBar(this);
  sbClipb = MakeButton(ToolBar, "Clipb", "Copy Memo to Clipboard", false);
  bClr = MakeButton(ToolBar, "Clr", "Clear Memo", false);
  bSave = MakeButton(ToolBar, "Save", "Save content to file", false);
  bFont = MakeButton(ToolBar, "Font", "Proportional/Equispaced", true);
  bWrap = MakeButton(ToolBar, "Wrap", nullptr, true);
  bLinLen = MakeButton(ToolBar, "Line Len (1000)", "Line length for text wrapping; 0=each item new line",
                       false);
  bLines = MakeButton(ToolBar, "Lines (10000)", "Max number of shown lines (0=unlimited)", false);

  meDbg = new QPlainTextEdit(this);
  meDbg->setLineWrapMode(QPlainTextEdit::NoWrap);
  meDbg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meDbg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar);
  layout->addWidget(meDbg, 1);

  connect(sbClipb, &QToolButton::clicked, this, [this] { sbClipbClick(); });
  connect(bClr, &QToolButton::clicked, this, [this] { bClrClick(); });
  connect(bSave, &QToolButton::clicked, this, [this] { bSaveClick(); });
  connect(bFont, &QToolButton::clicked, this, [this] { bFontClick(); });
  connect(bWrap, &QToolButton::clicked, this, [this] { bWrapClick(); });
  connect(bLinLen, &QToolButton::clicked, this, [this] { bLinLenClick(); });
  connect(bLines, &QToolButton::clicked, this, [this] { bLinesClick(); });

  // Must follow the creation of the controls, because FormCreate uses meDbg, bLinLen and bLines
  // without checking them.
  FormCreate();
  // A second window does not replace the first one here.
  if (!g_dbgForm) g_dbgForm = this;
}

TDbgForm::~TDbgForm() {
  // The comparison keeps the end of a second window from clearing the pointer to the first.
  if (g_dbgForm == this) g_dbgForm = nullptr;
}

// Starts with both limits at 0, so nothing is cut and nothing dropped, and the numbers in the
// initial button texts are replaced at once.
void TDbgForm::FormCreate() {
  LineLen = 0;
  MxLines = 0;
  meDbg->setMaximumBlockCount(0);
  RefreshCaptions();
  IniFile_ = std::make_unique<IniFile>(iniPath_);
  hide();
}

void TDbgForm::RefreshCaptions() {
  bLinLen->setText(ToQ(Fmt("Line Len (%d)", {LineLen})));
  bLines->setText(ToQ(Fmt("Lines (%d)", {MxLines})));
}

void TDbgForm::AddLine(const QString& line) { meDbg->appendPlainText(line); }

// CR, LF and the pair CR LF each end a line. An empty S adds one empty line, and a break at the
// end of S adds an empty line after it. With LineLen 4, "abcdefghij" becomes "abcd", "efgh" and
// "ij".
void TDbgForm::Zapis(const std::string& S) {
  // Each line of the item is one memo line, broken at LineLen characters.
  size_t start = 0;
  for (;;) {
    size_t end = S.find_first_of("\r\n", start);
    const std::string line = S.substr(start, end == std::string::npos ? std::string::npos
                                                                      : end - start);
    // The test for LineLen > 0 also protects the loop below, whose step would otherwise be 0 and
    // never advance.
    if (LineLen > 0 && line.size() > static_cast<size_t>(LineLen)) {
      for (size_t i = 0; i < line.size(); i += static_cast<size_t>(LineLen))
        AddLine(ToQ(line.substr(i, static_cast<size_t>(LineLen))));
    } else {
      AddLine(ToQ(line));
    }
    if (end == std::string::npos) break;
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (S[end] == '\r' && end + 1 < S.size() && S[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

// Unlike Zapis, this does not cut lines at LineLen.
void TDbgForm::SetMemoText(const std::string& S) {
  QString text = ToQ(S);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  meDbg->setPlainText(text);
}

void TDbgForm::ClearMemo() { meDbg->clear(); }

std::string TDbgForm::MemoText() const {
  QString text = meDbg->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return FromQ(text);
}

// An empty Qt document still has one block, so the block count alone would report 1 for a cleared
// memo.
int TDbgForm::LineCount() const {
  return meDbg->document()->isEmpty() ? 0 : meDbg->document()->blockCount();
}

// Applies to items added later; lines already in the memo stay as they are. A value of 1500
// becomes 1000.
void TDbgForm::SetLineLength(int32_t N) {
  LineLen = ClampInt(0, N, kMaxLineLen);
  RefreshCaptions();
}

// Qt applies the new limit at once, so lowering it removes the oldest lines already shown.
void TDbgForm::SetMaxLines(int32_t N) {
  MxLines = ClampInt(0, N, kMaxLines);
  meDbg->setMaximumBlockCount(MxLines);
  RefreshCaptions();
}

// The IniFile object is released at the end, so a further call builds a new one from iniPath_.
void TDbgForm::WriteStp() {
  if (!IniFile_) IniFile_ = std::make_unique<IniFile>(iniPath_);
  IniFile& ini = *IniFile_;
  ini.Clear();
  ini.WriteBool(kSection, "Visible", isVisible());
  // In Qt x() and y() include the window frame, while width() and height() do not.
  ini.WriteInteger(kSection, "Top", y());
  ini.WriteInteger(kSection, "Left", x());
  ini.WriteInteger(kSection, "Width", width());
  ini.WriteInteger(kSection, "Height", height());
  ini.WriteInteger(kSection, "LineLen", LineLen);
  ini.WriteInteger(kSection, "MxLines", MxLines);
  ini.WriteBool(kSection, "bFont.Down", bFont->isChecked());
  const std::string dir = FolderOf(iniPath_);
  if (!dir.empty()) MakeDirs(dir);
  ini.UpdateFile();
  IniFile_.reset();
}

// copy() takes only the selection, so everything is selected first and stays selected afterwards.
void TDbgForm::sbClipbClick() {
  meDbg->selectAll();
  meDbg->copy();
}

void TDbgForm::bClrClick() { ClearMemo(); }

void TDbgForm::bSaveClick() {
  std::string path;
  if (!Dialogs().SaveFile("Save Debug Text", "Text file (*.txt)|*.txt|Any file (*.*)|*.*", "txt",
                          path))
    return;
  std::string text = MemoText();
  // MemoText puts breaks only between lines, so the last line gets its own here; an empty memo
  // gives an empty file.
  if (!text.empty()) text += "\r\n";
  if (!WriteFileAtomically(path, text)) MessageBoxText("Cannot create file " + path, "", MsgKind::Error, mbOK);
}

void TDbgForm::bFontClick() {
  const QFont f = meDbg->font();
  FontSpec font;
  font.family = FromQ(f.family());
  // pointSize() is -1 for a font sized in pixels; the dialog then starts from 10.
  font.pointSize = f.pointSize() > 0 ? f.pointSize() : 10;
  font.bold = f.bold();
  font.italic = f.italic();
  font.underline = f.underline();
  font.strikeOut = f.strikeOut();
  if (!Dialogs().ChooseFont(font)) return;
  QFont chosen(ToQ(font.family), font.pointSize);
  chosen.setBold(font.bold);
  chosen.setItalic(font.italic);
  chosen.setUnderline(font.underline);
  chosen.setStrikeOut(font.strikeOut);
  meDbg->setFont(chosen);
}

// Wraps on screen only and adds no line breaks to the text, independently of LineLen. Qt toggles
// the button before it emits clicked, so isChecked() is already the new state.
void TDbgForm::bWrapClick() {
  const bool wrap = bWrap->isChecked();
  meDbg->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  meDbg->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TDbgForm::bLinLenClick() {
  SetLineLength(InputIntInRange("Max line length", LineLen, 0, kMaxLineLen));
}

void TDbgForm::bLinesClick() {
  SetMaxLines(InputIntInRange("Max lines count", MxLines, 0, kMaxLines));
}

// Closing empties the memo but leaves LineLen and MxLines alone, so they still apply when the
// window is shown again.
void TDbgForm::closeEvent(QCloseEvent* event) {
  ClearMemo();
  QWidget::closeEvent(event);
}
