#pragma once

#include <QPointer>

#include "platform/DialogForms.h"
#include "platform/Dialogs.h"

// The dialogs service on Qt widgets: message boxes with the Windows result
// numbers, the input box TInputForm, the timed message TMsgForm, the wait
// note TCakaj and the busy note TRobimM.
class QtDialogs : public IDialogs {
 public:
  QtDialogs() = default;
  ~QtDialogs() override;

  int Message(const MessageRequest& request) override;
  int Input(const InputRequest& request, std::string& text) override;
  void ShowNote(NoteKind kind, const std::string& caption, const std::string& text) override;
  void UpdateNote(NoteKind kind, const std::string& text) override;
  void HideNote(NoteKind kind) override;
  bool NoteShown(NoteKind kind) const override;
  void TimedMessage(const std::string& caption, const std::string& text, int lifeTimeMs) override;
  bool OpenFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                std::string& path) override;
  bool SaveFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                std::string& path) override;
  bool OpenFiles(const std::string& title, const std::string& filter, const std::string& initial,
                 std::vector<std::string>& paths) override;
  bool ChooseFont(FontSpec& font) override;
  bool ChooseColor(uint32_t& rgb) override;
  void Beep(int freqHz, int durationMs) override;
  void ShowHelp(int topic) override;
  void ShowHelpKeyword(const std::string& keyword) override;
  void Sleep(int ms) override;

  // The notes while shown (nullptr otherwise).
  TCakaj* WaitNote() const { return wait_; }
  TRobimM* BusyNote() const { return busy_; }

 private:
  QPointer<TCakaj> wait_;
  QPointer<TRobimM> busy_;
};

// "Text file (*.txt)|*.txt|Any file (*.*)|*.*" as a Qt file dialog filter
// ("Text file (*.txt);;Any file (*.*)"): the pattern halves become the
// patterns in brackets.
QString QtFileFilter(const std::string& filter);
