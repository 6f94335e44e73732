#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

// A dialogs service for tests: answers come from queues filled by the test,
// every request is recorded. Nothing is shown, nothing sleeps.
//
//   ScopedDialogs dlg;                 // installs itself, restores on exit
//   dlg.QueueInput("abc");             // next input box: OK with "abc"
//   dlg.QueueInputCancel();            // the one after: Cancel
//   dlg.QueueMessage(mrYes);           // next message box: Yes
//   ... code under test ...
//   EXPECT_FALSE(dlg.Unexpected());    // nothing was asked that the test did not script
//
// An unscripted Message returns the request's default result (or that of its
// first button); an unscripted Input returns mrCancel; an unscripted file
// dialog or font chooser is cancelled. Each of those is flagged as unexpected.
class ScriptedDialogs : public IDialogs {
 public:
  enum class CallKind {
    Message,
    Input,
    ShowNote,
    UpdateNote,
    HideNote,
    TimedMessage,
    OpenFile,
    SaveFile,
    ChooseFont,
    ChooseColor,
    Beep,
    Help,
    Sleep,
  };

  // One recorded request. Fields that do not apply to a kind stay empty/0.
  struct Call {
    CallKind kind = CallKind::Message;
    std::string caption;
    std::string text;       // message text, input prompt, note text, file title
    std::string inputText;  // Input: initial edit text; file dialogs: initial path
    MsgKind msgKind = MsgKind::Information;
    unsigned buttons = 0;
    int defaultResult = mrNone;
    int escapeResult = mrNone;  // Message: what Escape would answer
    int helpTopic = 0;      // Message: its help topic; Help: the topic shown (-1: by keyword, in text)
    std::vector<std::pair<int, std::string>> buttonCaptions;
    NoteKind note = NoteKind::Wait;
    int ms = 0;             // TimedMessage: life time; Sleep: duration
    int freqHz = 0;         // Beep
    std::string filter;     // file dialogs
    std::string defaultExt; // file dialogs
    int result = mrNone;    // what was answered (Message / Input; 1/0 for file and font)
    bool unexpected = false;
  };

  // Answer queues, taken in order.
  void QueueMessage(int result);
  void QueueInput(const std::string& text);          // OK with this text
  void QueueInputCancel();                           // Cancel
  void QueueOpenFile(const std::string& path);       // an empty path queues a Cancel
  void QueueSaveFile(const std::string& path);       // an empty path queues a Cancel
  void QueueOpenFiles(const std::vector<std::string>& paths);  // empty: Cancel
  void QueueFont(const FontSpec& font);
  void QueueFontCancel();
  void QueueColor(uint32_t rgb);                     // 0xRRGGBB
  void QueueColorCancel();

  // What happened.
  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<Call> CallsOf(CallKind kind) const;
  std::vector<std::string> MessageTexts() const;
  std::vector<std::string> InputPrompts() const;
  int BeepCount() const;
  std::vector<int> Sleeps() const;       // every Sleep, also those of timed messages
  int TotalSleepMs() const;
  std::vector<int> HelpTopics() const;
  // True when a request came that no queued answer was there for.
  bool Unexpected() const;
  // Answers queued but never asked for.
  size_t PendingAnswers() const;
  // The state of the notes as the code left them.
  std::string NoteCaption(NoteKind kind) const;
  std::string NoteText(NoteKind kind) const;

  void ClearCalls();  // forget the record (queues stay)

  // IDialogs
  int Message(const MessageRequest& request) override;
  int Input(const InputRequest& request, std::string& text) override;
  void ShowNote(NoteKind kind, const std::string& caption, const std::string& text) override;
  void UpdateNote(NoteKind kind, const std::string& text) override;
  void HideNote(NoteKind kind) override;
  bool NoteShown(NoteKind kind) const override;
  // Records the message and a Sleep of lifeTimeMs (as passed) in its place.
  void TimedMessage(const std::string& caption, const std::string& text, int lifeTimeMs) override;
  bool OpenFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                std::string& path) override;
  bool SaveFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                std::string& path) override;
  // Recorded as an OpenFile call (inputText: the initial folder).
  bool OpenFiles(const std::string& title, const std::string& filter, const std::string& initial,
                 std::vector<std::string>& paths) override;
  bool ChooseFont(FontSpec& font) override;
  // Recorded with the preset colour as its ms field.
  bool ChooseColor(uint32_t& rgb) override;
  void Beep(int freqHz, int durationMs) override;
  void ShowHelp(int topic) override;
  void ShowHelpKeyword(const std::string& keyword) override;
  void Sleep(int ms) override;

 private:
  struct InputAnswer {
    bool ok;
    std::string text;
  };
  struct FileAnswer {
    bool ok;
    std::string path;
  };
  struct FontAnswer {
    bool ok;
    FontSpec font;
  };
  struct NoteState {
    bool shown = false;
    std::string caption;
    std::string text;
  };
  NoteState& Note(NoteKind kind) { return notes_[kind == NoteKind::Wait ? 0 : 1]; }
  const NoteState& Note(NoteKind kind) const { return notes_[kind == NoteKind::Wait ? 0 : 1]; }
  bool FileDialog(CallKind kind, std::deque<FileAnswer>& queue, const std::string& title,
                  const std::string& filter, const std::string& defaultExt, std::string& path);

  std::deque<int> messages_;
  std::deque<InputAnswer> inputs_;
  std::deque<FileAnswer> opens_;
  std::deque<FileAnswer> saves_;
  std::deque<std::vector<std::string>> multiOpens_;
  std::deque<FontAnswer> fonts_;
  std::deque<std::pair<bool, uint32_t>> colors_;
  std::vector<Call> calls_;
  NoteState notes_[2];
};

// A ScriptedDialogs that installs itself for its lifetime.
class ScopedDialogs : public ScriptedDialogs {
 public:
  ScopedDialogs() : previous_(SetDialogs(this)) {}
  ~ScopedDialogs() override { SetDialogs(previous_); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  IDialogs* previous_;
};
