#pragma once

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The small shared forms that the Qt dialogs service shows. Each form
// class keeps its one instance in a global while it exists (Instance()); the
// service creates a form on demand and frees it afterwards when it created
// it, and leaves a form that existed before alone.

// A small animated indicator: a ring of dots, one of them highlighted, that
// steps on while the event loop runs.
class TNoteIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit TNoteIndicator(QWidget* parent = nullptr);
  // Plays frames 1..stopFrame (at least 1) over and over.
  void Play(int stopFrame);
  void Stop();
  int Frame() const { return frame_; }
  int FrameCount() const { return frames_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* timer_;
  int frame_ = 0;
  int frames_ = 8;
};

// A widget that counts its paints, so that callers (and tests) can tell a
// note was really painted before a call returned.
class TPaintedDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  // Longest wait for the window system to map a note just shown.
  static constexpr int kMapWaitMs = 300;

  int PaintCount() const { return paints_; }
  // Shows, raises and paints the form at once, before the caller blocks.
  void ShowPainted();
  // Repaints now (a form just shown once it is mapped).
  void PaintNow();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int paints_ = 0;
};

// The one-line input box.
class TInputForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kEditWidth = 250;

  explicit TInputForm(QWidget* parent = nullptr);
  ~TInputForm() override;
  static TInputForm* Instance();

  // Caption, prompt and edit text for the next showing.
  void Prepare(const std::string& caption, const std::string& prompt, const std::string& text);
  // Lays the controls out: prompt at (12, 8); the edit 8 below it, at least
  // as wide as the prompt; the buttons 8 below the edit; client height 8 below
  // the buttons, width = edit left + edit width + 12; OK ends 4 left of the
  // centre, Cancel starts 4 right of it; the edit's text selected and focused.
  void LayOut();

  QLabel* lbPrompt;
  QLineEdit* edValue;
  QPushButton* bOK;
  QPushButton* bCancel;
  std::string Result;  // the edit's text when OK was clicked

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void bOKClick();
};

// The timed message.
class TMsgForm : public TPaintedDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLifeTimeMs = 10000;

  explicit TMsgForm(QWidget* parent = nullptr);
  ~TMsgForm() override;
  static TMsgForm* Instance();

  // Caption, text and life time (limited to 0..10000 ms), then the layout:
  // label at top 12, client height = label bottom + 12, client width 105 when
  // the label is at most 80 pixels wide, else label width + 24, the label
  // centred.
  void Activate(const std::string& caption, const std::string& text, int lifeTimeMs);

  QLabel* lbMsg;
  int LifeTimeMs = 0;
};

// The "Wait please..." note.
class TCakaj : public TPaintedDialog {
  Q_OBJECT
 public:
  explicit TCakaj(QWidget* parent = nullptr);
  ~TCakaj() override;
  static TCakaj* Instance();

  // Caption (empty: "Wait please..."), message; client width = label width
  // + 8; the indicator plays frames 1..stopFrame below the label, centred.
  void Start(const std::string& caption, const std::string& msg, int stopFrame);
  // Clr empties the message first; Msg is added after a CR LF unless the
  // message is empty; the note is repainted.
  void PisSpravu(const std::string& msg, bool clr);
  // Replaces the whole message.
  void SetFullMsg(const std::string& msg);

  QLabel* lbSprava;
  TNoteIndicator* Animate;
  std::string FullMsg;

 private:
  void LayOut();
};

// The "System Busy" note.
class TRobimM : public TPaintedDialog {
  Q_OBJECT
 public:
  explicit TRobimM(QWidget* parent = nullptr);
  ~TRobimM() override;
  static TRobimM* Instance();

  // Stay on top, caption, empty info line, indicator frames 1..stopFrame.
  void Start(const std::string& caption, int stopFrame);
  void SetBusyInfo(const std::string& text);

  QLabel* lbInfo;
  TNoteIndicator* Animate;

 private:
  void LayOut();
};

// A message box with the Windows buttons and result numbers. The Help button
// shows the request's help topic through the dialogs service and leaves the
// box open; Escape (and the window's close button) answer
// EscapeMessageResult, or do nothing when that is mrNone.
class TMessageForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMessageForm(const MessageRequest& request, QWidget* parent = nullptr);
  QPushButton* Button(int result) const;  // nullptr when the box has none
  QPushButton* HelpButton() const { return help_; }
  QLabel* TextLabel() const { return text_; }

 public slots:
  void reject() override;

 private:
  MessageRequest request_;
  QLabel* text_ = nullptr;
  QPushButton* help_ = nullptr;
  std::vector<std::pair<int, QPushButton*>> buttons_;
};

// The standard caption of a result's button ("OK", "Cancel", "&Yes", "&No",
// "&Abort", "&Retry", "&Ignore").
std::string StandardButtonCaption(int result);
// Text with CR LF / lone CR turned into Qt's line feeds.
QString NoteText(const std::string& text);
