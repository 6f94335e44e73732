#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace xf {

// The transfer tool's "Debug Info" window: a stay-on-top text window for
// diagnostic lines, created hidden. Items longer than the line length are
// wrapped onto further lines (0: each item one line); the line count caps
// the memo, oldest lines first (0: unlimited). Its ini file "DbgFrm.ini"
// lies in the tool's folder; nothing is written back to it.
class TDbgForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int32_t kMaxLines = 100000;
  static constexpr int32_t kMaxLineLen = 1000;

  explicit TDbgForm(QWidget* parent = nullptr);

  void Zapis(const std::string& S);
  void SetMemoText(const std::string& S);
  void ClearMemo();
  std::string MemoText() const;  // lines joined by CR LF
  int32_t LineLength() const { return LineLen; }
  void SetMaxLines(int32_t N);
  int32_t MaxLines() const { return MxLines; }
  const std::string& IniPath() const { return iniPath_; }

  void sbClipbClick();
  void bClrClick();
  void bSaveClick();
  void bFontClick();  // "Courier New" 10 when down, "MS Sans Serif" when up
  void bWrapClick();
  void bLinLenClick();
  void bLinesClick();

  QPlainTextEdit* meDbg = nullptr;
  QToolBar* ToolBar = nullptr;
  QToolButton* sbClipb = nullptr;
  QToolButton* bClr = nullptr;
  QToolButton* bSave = nullptr;
  QToolButton* bFont = nullptr;
  QToolButton* bWrap = nullptr;
  QToolButton* bLinLen = nullptr;
  QToolButton* bLines = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RefreshCaptions();

  int32_t LineLen = 80;
  int32_t MxLines = 0;
  std::string iniPath_;
};

// "Prompt (Min to Max) :" asked until the answer is a number (a bad one
// beeps), limited to the range; Cancel keeps Default.
int32_t InputIntInRange(const std::string& Prompt, int32_t Default, int32_t Min, int32_t Max);

}  // namespace xf
