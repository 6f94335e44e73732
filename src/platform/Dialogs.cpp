/*
 * Hands out the dialogs service in use and holds the button rules its message boxes share.
 * Dialogs() prefers the service put in by SetDialogs and otherwise falls back to one QtDialogs
 * object. The short forms fill a MessageRequest and pass it to that service, while the two result
 * functions only read the request and show nothing.
 */
#include "platform/Dialogs.h"

#include <memory>

#include "platform/QtDialogs.h"

namespace {

IDialogs* g_installed = nullptr;

IDialogs& DefaultDialogs() {
  // Built on the first call that finds no installed service, then kept until the program ends.
  static std::unique_ptr<QtDialogs> qt = std::make_unique<QtDialogs>();
  return *qt;
}

// The order in which a box shows its buttons.
constexpr int kShownOrder[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore};

}  // namespace

IDialogs& Dialogs() { return g_installed ? *g_installed : DefaultDialogs(); }

IDialogs* SetDialogs(IDialogs* dialogs) {
  IDialogs* previous = g_installed;
  g_installed = dialogs;
  return previous;
}

unsigned ButtonOfResult(int result) {
  switch (result) {
    case mrOk: return mbOK;
    case mrCancel: return mbCancel;
    case mrYes: return mbYes;
    case mrNo: return mbNo;
    case mrAbort: return mbAbort;
    case mrRetry: return mbRetry;
    case mrIgnore: return mbIgnore;
    default: return 0;
  }
}

int DefaultMessageResult(const MessageRequest& request) {
  const unsigned b = request.buttons;
  if (request.defaultResult != mrNone && (b & ButtonOfResult(request.defaultResult)))
    return request.defaultResult;
  if (b & mbOK) return mrOk;
  if (b & mbYes) return mrYes;
  if (b & mbRetry) return mrRetry;
  // Reached only without OK, Yes and Retry: mbNo | mbCancel gives mrNo, mbAbort | mbIgnore gives
  // mrAbort.
  for (int r : kShownOrder)
    if (b & ButtonOfResult(r)) return r;
  return mrOk;  // a box without buttons shows OK
}

int EscapeMessageResult(const MessageRequest& request) {
  // Help gives no answer, so a box with only mbHelp counts as one with OK and Escape returns mrOk.
  unsigned b = request.buttons & ~mbHelp;
  if (b == 0) b = mbOK;
  if (request.escapeResult != mrNone && (b & ButtonOfResult(request.escapeResult)))
    return request.escapeResult;
  if (b & mbCancel) return mrCancel;
  if (b & mbNo) return mrNo;
  if (b & mbOK) return mrOk;
  return mrNone;
}

int MessageBoxText(const std::string& text, const std::string& caption, MsgKind kind,
                   unsigned buttons, int helpTopic) {
  MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.kind = kind;
  r.buttons = buttons;
  r.helpTopic = helpTopic;
  return Dialogs().Message(r);
}

void ShowMessage(const std::string& text) {
  MessageRequest r;
  r.text = text;
  r.kind = MsgKind::Custom;
  r.buttons = mbOK;
  Dialogs().Message(r);
}

void Beep() { Dialogs().Beep(0, 0); }
