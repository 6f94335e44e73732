#pragma once

#include <QDialog>
#include <string_view>

class IniFile;
class QPushButton;
class QWidget;

// Small helpers of the setup dialogs.

// The place of a window in its setup section: "Visible" (when WithVisible),
// "Top" and "Left", read back limited to 0 .. the screen's height and width -
// 50, the current state being the default; without either place key the
// window stays where it is. With WithVisible the window is shown or hidden.
void ReadWindowPlace(QWidget& Window, const IniFile& Ini, std::string_view Section,
                     bool WithVisible);
// A first place for a window that has none stored: below the main window's
// menu and tool bars, a little to the right.
void PlaceBesideMainWindow(QWidget& Window);
// "Visible" (when WithVisible), "Top" and "Left".
void WriteWindowPlace(const QWidget& Window, IniFile& Ini, std::string_view Section,
                      bool WithVisible);

// A named push button of a dialog that Enter does not press unless it has
// the focus (the dialogs keep Enter for their edits).
QPushButton* DialogButton(QWidget* Parent, const char* Name, const char* Caption);

// The hint of a control: the text before the first "|" as its tool tip.
void SetHint(QWidget* Control, const char* Hint);

// A modal setup dialog: it takes its values each time it is shown (FormShow),
// and Escape does not throw the edits away (its Cancel button does).
class TSetupDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  virtual void FormShow() = 0;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};
