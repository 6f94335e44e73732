#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Every message box, question, input box, timed note, wait and busy window,
// beep and help request of the programs goes through one service. The Qt
// implementation shows real windows; tests install a scripted one.

// Modal results with the Windows numbers that callers compare.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};

// Buttons of a message box (combine with |).
enum MsgButton : unsigned {
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbYes = 1u << 2,
  mbNo = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbHelp = 1u << 7,
};
constexpr unsigned mbOKCancel = mbOK | mbCancel;
constexpr unsigned mbYesNo = mbYes | mbNo;
constexpr unsigned mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr unsigned mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

enum class MsgKind { Warning, Error, Information, Confirmation, Custom };

struct MessageRequest {
  std::string text;
  std::string caption;  // empty: the kind's name ("Warning", "Confirm"...)
  MsgKind kind = MsgKind::Information;
  unsigned buttons = mbOK;
  int defaultResult = mrNone;  // mrNone: the first button
  int helpTopic = 0;           // shown by the Help button; the box stays open
  // What Escape answers in a box whose text gives Escape a meaning of its
  // own (one of its buttons); mrNone: the usual rule.
  int escapeResult = mrNone;
  // Optional captions for buttons: result number -> caption.
  std::vector<std::pair<int, std::string>> buttonCaptions;
};

struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string text;  // initial text of the edit
};

// A font as the font chooser edits it (family, size in points, style).
struct FontSpec {
  std::string family;
  int pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontSpec&) const = default;
};

// Kinds of non-modal notes.
enum class NoteKind { Wait, Busy };

class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // Modal message box; returns the modal result of the button pressed
  // (Escape answers as EscapeMessageResult says).
  virtual int Message(const MessageRequest& request) = 0;

  // Modal one-line input box. Returns mrOk (text holds the edit's text) or
  // mrCancel (text unchanged).
  virtual int Input(const InputRequest& request, std::string& text) = 0;

  // A note shown without a message loop of its own; Update changes its text;
  // both paint the note before they return, so that it is on the screen
  // when the caller blocks afterwards.
  virtual void ShowNote(NoteKind kind, const std::string& caption, const std::string& text) = 0;
  virtual void UpdateNote(NoteKind kind, const std::string& text) = 0;
  virtual void HideNote(NoteKind kind) = 0;
  virtual bool NoteShown(NoteKind kind) const = 0;

  // A message shown for a while, the caller blocking meanwhile.
  virtual void TimedMessage(const std::string& caption, const std::string& text, int lifeTimeMs) = 0;

  // File dialogs: filter in the "Text file (*.txt)|*.txt|Any file (*.*)|*.*"
  // form; path in and out holds the file system's own bytes (not cp1252
  // text), so that it can be opened as it is. Return false on Cancel.
  virtual bool OpenFile(const std::string& title, const std::string& filter,
                        const std::string& defaultExt, std::string& path) = 0;
  virtual bool SaveFile(const std::string& title, const std::string& filter,
                        const std::string& defaultExt, std::string& path) = 0;

  // Open dialog that lets the user pick several existing files; initial is
  // the folder it opens in; paths gets the files chosen (file system bytes).
  // False on Cancel. Without an implementation of its own it asks OpenFile
  // for one file.
  virtual bool OpenFiles(const std::string& title, const std::string& filter,
                         const std::string& initial, std::vector<std::string>& paths) {
    std::string path = initial;
    if (!OpenFile(title, filter, "", path)) return false;
    paths = {path};
    return true;
  }

  // Font chooser preset with font; returns false on Cancel (font unchanged).
  virtual bool ChooseFont(FontSpec& font) {
    (void)font;
    return false;
  }

  // Colour chooser preset with rgb (0xRRGGBB); false on Cancel (rgb
  // unchanged).
  virtual bool ChooseColor(uint32_t& rgb) {
    (void)rgb;
    return false;
  }

  virtual void Beep(int freqHz, int durationMs) = 0;
  virtual void ShowHelp(int topic) = 0;
  // Help for a window that has a keyword instead of a topic (Shell.h).
  virtual void ShowHelpKeyword(const std::string& keyword) = 0;
  // Blocks the calling thread (keeps painted notes on the screen).
  virtual void Sleep(int ms) = 0;
};

// The service in use. Until one is installed a Qt implementation is created
// on first use.
IDialogs& Dialogs();
// Installs a service (not owned) and returns the previous one; nullptr goes
// back to the default Qt implementation.
IDialogs* SetDialogs(IDialogs* dialogs);

// The default button of a message box (also what an unscripted test box
// answers): the request's default result when it names one of its buttons,
// else OK, else Yes, else Retry when present, else the first button in the
// order the box shows them (Yes, No, OK, Cancel, Abort, Retry, Ignore).
int DefaultMessageResult(const MessageRequest& request);
// What Escape answers: the request's escapeResult when it names a button of
// the box, else Cancel, else No, else OK; mrNone (Escape does nothing) in a
// box with none of them, so that Escape never picks Abort, Retry, Ignore or
// Yes by itself.
int EscapeMessageResult(const MessageRequest& request);
// The button bit of a modal result (0 for none).
unsigned ButtonOfResult(int result);

// Short forms.
int MessageBoxText(const std::string& text, const std::string& caption, MsgKind kind,
                   unsigned buttons, int helpTopic = 0);
void ShowMessage(const std::string& text);  // information box with OK
void Beep();                                  // the default beep
