#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class QPlainTextEdit;
class QToolBar;
class QToolButton;
class IniFile;

// The "Debug Info" window: a stay-on-top text window into which the programs
// write diagnostic lines. It is created hidden at start-up and shown from a
// development menu item; its settings go to "DbgFrm.ini" in the settings
// folder of the running program.
//
// The line length wraps items longer than that many characters onto further
// lines (0: each item stays one line, however long); the line count caps the
// memo, the oldest lines going first (0: unlimited).
class TDbgForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int32_t kMaxLines = 100000;
  static constexpr int32_t kMaxLineLen = 1000;

  // iniPath: the settings file; empty takes "DbgFrm.ini" in the running
  // program's settings folder.
  explicit TDbgForm(QWidget* parent = nullptr, const std::string& iniPath = {});
  ~TDbgForm() override;

  // Adds S as a new line (wrapped at LineLen characters when LineLen > 0).
  void Zapis(const std::string& S);
  // Replaces the whole text.
  void SetMemoText(const std::string& S);
  void ClearMemo();
  // The memo's text, lines joined by CR LF.
  std::string MemoText() const;
  int LineCount() const;

  int32_t LineLength() const { return LineLen; }
  void SetLineLength(int32_t N);  // limited to 0..1000, caption refreshed
  int32_t MaxLines() const { return MxLines; }
  void SetMaxLines(int32_t N);    // limited to 0..100000, caption refreshed

  // Erases every section of the settings file, writes section "DbgForm" and
  // writes the file.
  void WriteStp();
  const std::string& IniPath() const { return iniPath_; }

  // Tool bar actions.
  void sbClipbClick();
  void bClrClick();
  void bSaveClick();
  void bFontClick();
  void bWrapClick();
  void bLinLenClick();
  void bLinesClick();

  // Controls (for the form's users and tests).
  QPlainTextEdit* meDbg = nullptr;
  QToolBar* ToolBar = nullptr;
  QToolButton* sbClipb = nullptr;
  QToolButton* bClr = nullptr;
  QToolButton* bSave = nullptr;
  QToolButton* bFont = nullptr;
  QToolButton* bWrap = nullptr;
  QToolButton* bLinLen = nullptr;
  QToolButton* bLines = nullptr;

  std::string DbgSprava;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void RefreshCaptions();
  void AddLine(const QString& line);

  int32_t LineLen = 0;
  int32_t MxLines = 0;
  std::string iniPath_;
  std::unique_ptr<IniFile> IniFile_;
};

// The debug window when it has been created, else nullptr.
TDbgForm* DbgForm();
