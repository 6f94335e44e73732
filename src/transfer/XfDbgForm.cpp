#include "transfer/XfDbgForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/AtomicFile.h"
#include "platform/DialogForms.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "transfer/XfSerial.h"

namespace xf {

int32_t InputIntInRange(const std::string& Prompt, int32_t Default, int32_t Min, int32_t Max) {
  InputRequest r;
  r.caption = "Enter integer value";
  r.prompt = Prompt + " (" + std::to_string(Min) + " to " + std::to_string(Max) + ") :";
  r.text = std::to_string(Default);
  std::string text = r.text;
  for (;;) {
    if (Dialogs().Input(r, text) != mrOk) return Default;
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (!t.empty() && end && *end == '\0' && std::isfinite(v))
      return static_cast<int32_t>(
          std::clamp(std::nearbyint(v), static_cast<double>(Min), static_cast<double>(Max)));
    Dialogs().Beep(0, 0);
    text = r.text;
  }
}

TDbgForm::TDbgForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle("Debug Info");
  setObjectName("DbgForm");
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  ToolBar = new QToolBar(this);
  auto button = [&](const char* caption, const char* hint, void (TDbgForm::*handler)()) {
    auto* b = new QToolButton(ToolBar);
    b->setText(caption);
    b->setToolTip(hint);
    ToolBar->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  sbClipb = button("Clipb", "Copy Memo to Clipboard", &TDbgForm::sbClipbClick);
  bClr = button("Clr", "Clear Memo", &TDbgForm::bClrClick);
  bSave = button("Save", "Save content to file", &TDbgForm::bSaveClick);
  bFont = button("Font", "Proportional/Equispaced", &TDbgForm::bFontClick);
  bFont->setCheckable(true);
  bWrap = button("Wrap", "", &TDbgForm::bWrapClick);
  bWrap->setCheckable(true);
  bLinLen = button("", "Line length for text wrapping; 0=each item new line", &TDbgForm::bLinLenClick);
  bLines = button("", "Max number of shown lines (0=unlimited)", &TDbgForm::bLinesClick);
  lay->addWidget(ToolBar);
  meDbg = new QPlainTextEdit(this);
  meDbg->setReadOnly(true);
  meDbg->setLineWrapMode(QPlainTextEdit::NoWrap);
  meDbg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meDbg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lay->addWidget(meDbg);
  resize(520, 360);
  iniPath_ = XfermatDir() + "DbgFrm.ini";
  RefreshCaptions();
  hide();
}

void TDbgForm::RefreshCaptions() {
  bLinLen->setText(QString("Line Len (%1)").arg(LineLen));
  bLines->setText(QString("Lines (%1)").arg(MxLines));
  meDbg->setMaximumBlockCount(MxLines > 0 ? MxLines : 0);
}

void TDbgForm::Zapis(const std::string& S) {
  QString s = ToQ(S);
  if (LineLen > 0) {
    while (s.size() > LineLen) {
      meDbg->appendPlainText(s.left(LineLen));
      s = s.mid(LineLen);
    }
  }
  meDbg->appendPlainText(s);
}

void TDbgForm::SetMemoText(const std::string& S) { meDbg->setPlainText(NoteText(S)); }
void TDbgForm::ClearMemo() { meDbg->clear(); }

std::string TDbgForm::MemoText() const {
  QString t = meDbg->toPlainText();
  t.replace("\n", "\r\n");
  return FromQ(t);
}

void TDbgForm::SetMaxLines(int32_t N) {
  MxLines = std::clamp(N, 0, kMaxLines);
  RefreshCaptions();
}

void TDbgForm::sbClipbClick() {
  meDbg->selectAll();
  QApplication::clipboard()->setText(meDbg->toPlainText());
}

void TDbgForm::bClrClick() { ClearMemo(); }

void TDbgForm::bSaveClick() {
  std::string path;
  if (!Dialogs().SaveFile("Save Debug Text", "Text file (*.txt)|*.txt|Any file (*.*)|*.*", "txt", path))
    return;
  // Written whole or not at all: a failed write keeps the earlier file.
  if (!WriteFileAtomically(path, MemoText() + "\r\n")) ShowMessage("Cannot write " + path);
}

void TDbgForm::bFontClick() {
  QFont font = bFont->isChecked() ? QFont("Courier New", 10) : QFont("MS Sans Serif");
  if (bFont->isChecked()) font.setStyleHint(QFont::TypeWriter);
  meDbg->setFont(font);
}

void TDbgForm::bWrapClick() {
  const bool wrap = bWrap->isChecked();
  meDbg->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  meDbg->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TDbgForm::bLinLenClick() {
  LineLen = InputIntInRange("Max line length", LineLen, 0, kMaxLineLen);
  RefreshCaptions();
}

void TDbgForm::bLinesClick() {
  SetMaxLines(InputIntInRange("Max lines count", MxLines, 0, kMaxLines));
}

void TDbgForm::closeEvent(QCloseEvent* event) {
  ClearMemo();
  event->accept();
}

}  // namespace xf
