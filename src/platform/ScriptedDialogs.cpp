/*
 * Answers dialog requests from queues and keeps a record of them, without showing anything. A
 * request that needs an answer takes the front of the queue for its kind, or falls back to a
 * default and marks its record as unexpected; the record is then appended to calls_. Each kind has
 * its own queue, so answers keep their order within a kind but not between kinds. The query
 * methods work from calls_, except for the note state and the pending answers, which ClearCalls
 * leaves alone.
 */
#include "platform/ScriptedDialogs.h"

void ScriptedDialogs::QueueMessage(int result) { messages_.push_back(result); }
// An empty text is still an OK answer, unlike an empty path in the file queues below, which means
// Cancel.
void ScriptedDialogs::QueueInput(const std::string& text) { inputs_.push_back({true, text}); }
void ScriptedDialogs::QueueInputCancel() { inputs_.push_back({false, {}}); }
void ScriptedDialogs::QueueOpenFile(const std::string& path) {
  opens_.push_back({!path.empty(), path});
}
void ScriptedDialogs::QueueSaveFile(const std::string& path) {
  saves_.push_back({!path.empty(), path});
}
// No separate flag is kept: an empty list is itself the Cancel.
void ScriptedDialogs::QueueOpenFiles(const std::vector<std::string>& paths) {
  multiOpens_.push_back(paths);
}
void ScriptedDialogs::QueueFont(const FontSpec& font) { fonts_.push_back({true, font}); }
void ScriptedDialogs::QueueFontCancel() { fonts_.push_back({false, {}}); }
void ScriptedDialogs::QueueColor(uint32_t rgb) { colors_.push_back({true, rgb}); }
void ScriptedDialogs::QueueColorCancel() { colors_.push_back({false, 0}); }

// Returns copies in call order, so the result stays valid after ClearCalls or further requests.
std::vector<ScriptedDialogs::Call> ScriptedDialogs::CallsOf(CallKind kind) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

// Only message boxes count; texts of timed messages are recorded under their own kind.
std::vector<std::string> ScriptedDialogs::MessageTexts() const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Message) out.push_back(c.text);
  return out;
}

std::vector<std::string> ScriptedDialogs::InputPrompts() const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Input) out.push_back(c.text);
  return out;
}

int ScriptedDialogs::BeepCount() const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const Call& c : calls_) n += c.kind == CallKind::Beep;
  return n;
}

std::vector<int> ScriptedDialogs::Sleeps() const {
  std::vector<int> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Sleep) out.push_back(c.ms);
  return out;
}

// Timed messages count too, through the Sleep they record: a Sleep of 100 and a timed message of
// 2000 give 2100.
int ScriptedDialogs::TotalSleepMs() const {
  int total = 0;
  for (int ms : Sleeps()) total += ms;
  return total;
}

// Help asked for by keyword appears here as -1.
std::vector<int> ScriptedDialogs::HelpTopics() const {
  std::vector<int> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Help) out.push_back(c.helpTopic);
  return out;
}

// The flag lives in the records, so ClearCalls also forgets earlier unexpected requests.
bool ScriptedDialogs::Unexpected() const {
  for (const Call& c : calls_)
    if (c.unexpected) return true;
  return false;
}

// Zero at the end of a test means that every scripted answer was used. Calls that were never
// answered from a queue do not show here but in Unexpected.
size_t ScriptedDialogs::PendingAnswers() const {
  return messages_.size() + inputs_.size() + opens_.size() + saves_.size() + fonts_.size() + colors_.size() +
         multiOpens_.size();
}

// Both texts are empty before the first ShowNote and again after HideNote; to see what a hidden
// note said, look in the recorded calls.
std::string ScriptedDialogs::NoteCaption(NoteKind kind) const { return Note(kind).caption; }
std::string ScriptedDialogs::NoteText(NoteKind kind) const { return Note(kind).text; }

void ScriptedDialogs::ClearCalls() { calls_.clear(); }

int ScriptedDialogs::Message(const MessageRequest& request) {
  Call c;
  c.kind = CallKind::Message;
  c.caption = request.caption;
  c.text = request.text;
  c.msgKind = request.kind;
  c.buttons = request.buttons;
  c.defaultResult = request.defaultResult;
  // Recorded for the test to check; it plays no part in choosing the answer.
  c.escapeResult = EscapeMessageResult(request);
  c.helpTopic = request.helpTopic;
  c.buttonCaptions = request.buttonCaptions;
  if (messages_.empty()) {
    c.result = DefaultMessageResult(request);
    c.unexpected = true;
  } else {
    // The queued number is returned unchecked, even if the request has no button for it.
    c.result = messages_.front();
    messages_.pop_front();
  }
  calls_.push_back(c);
  return c.result;
}

int ScriptedDialogs::Input(const InputRequest& request, std::string& text) {
  Call c;
  c.kind = CallKind::Input;
  c.caption = request.caption;
  c.text = request.prompt;
  c.inputText = request.text;
  if (inputs_.empty()) {
    c.result = mrCancel;
    c.unexpected = true;
  } else {
    InputAnswer a = inputs_.front();
    inputs_.pop_front();
    c.result = a.ok ? mrOk : mrCancel;
    // On Cancel the caller's text stays untouched, as with the real input box.
    if (a.ok) text = a.text;
  }
  calls_.push_back(c);
  return c.result;
}

void ScriptedDialogs::ShowNote(NoteKind kind, const std::string& caption,
                               const std::string& text) {
  Call c;
  c.kind = CallKind::ShowNote;
  c.note = kind;
  c.caption = caption;
  c.text = text;
  calls_.push_back(c);
  // Showing a note again replaces its caption and text.
  Note(kind) = {true, caption, text};
}

void ScriptedDialogs::UpdateNote(NoteKind kind, const std::string& text) {
  Call c;
  c.kind = CallKind::UpdateNote;
  c.note = kind;
  c.text = text;
  calls_.push_back(c);
  // An update without a shown note is recorded but does not change the state, so NoteText stays
  // empty.
  if (Note(kind).shown) Note(kind).text = text;
}

void ScriptedDialogs::HideNote(NoteKind kind) {
  Call c;
  c.kind = CallKind::HideNote;
  c.note = kind;
  calls_.push_back(c);
  Note(kind) = {};
}

bool ScriptedDialogs::NoteShown(NoteKind kind) const { return Note(kind).shown; }

void ScriptedDialogs::TimedMessage(const std::string& caption, const std::string& text,
                                   int lifeTimeMs) {
  Call c;
  c.kind = CallKind::TimedMessage;
  c.caption = caption;
  c.text = text;
  c.ms = lifeTimeMs;
  calls_.push_back(c);
  // Goes through this class's own Sleep, so one timed message leaves two records, TimedMessage and
  // then Sleep, and takes no time.
  Sleep(lifeTimeMs);
}

// Shared by OpenFile and SaveFile, which differ only in the recorded kind and in the queue passed
// by reference, from which the answer is removed.
bool ScriptedDialogs::FileDialog(CallKind kind, std::deque<FileAnswer>& queue,
                                 const std::string& title, const std::string& filter,
                                 const std::string& defaultExt, std::string& path) {
  Call c;
  c.kind = kind;
  c.text = title;
  c.filter = filter;
  c.defaultExt = defaultExt;
  // Must be copied before an answer overwrites path, or the initial path would be lost.
  c.inputText = path;
  bool ok = false;
  if (queue.empty()) {
    c.unexpected = true;
  } else {
    FileAnswer a = queue.front();
    queue.pop_front();
    ok = a.ok;
    // Cancel, scripted or for lack of an answer, leaves path alone.
    if (ok) path = a.path;
  }
  c.result = ok ? 1 : 0;
  calls_.push_back(c);
  return ok;
}

bool ScriptedDialogs::OpenFile(const std::string& title, const std::string& filter,
                               const std::string& defaultExt, std::string& path) {
  return FileDialog(CallKind::OpenFile, opens_, title, filter, defaultExt, path);
}

bool ScriptedDialogs::SaveFile(const std::string& title, const std::string& filter,
                               const std::string& defaultExt, std::string& path) {
  return FileDialog(CallKind::SaveFile, saves_, title, filter, defaultExt, path);
}

bool ScriptedDialogs::OpenFiles(const std::string& title, const std::string& filter,
                                const std::string& initial, std::vector<std::string>& paths) {
  Call c;
  // Although recorded as OpenFile, this request is answered from multiOpens_ only; an answer from
  // QueueOpenFile does not serve it.
  c.kind = CallKind::OpenFile;
  c.text = title;
  c.filter = filter;
  c.inputText = initial;
  bool ok = false;
  if (multiOpens_.empty()) {
    c.unexpected = true;
  } else {
    // A queued empty list is a scripted Cancel: it is used up and not marked unexpected. The list
    // is copied before pop_front destroys it.
    ok = !multiOpens_.front().empty();
    if (ok) paths = multiOpens_.front();
    multiOpens_.pop_front();
  }
  c.result = ok ? 1 : 0;
  calls_.push_back(c);
  return ok;
}

bool ScriptedDialogs::ChooseFont(FontSpec& font) {
  Call c;
  c.kind = CallKind::ChooseFont;
  // Of the preset font only the family is recorded.
  c.text = font.family;
  bool ok = false;
  if (fonts_.empty()) {
    c.unexpected = true;
  } else {
    FontAnswer a = fonts_.front();
    fonts_.pop_front();
    ok = a.ok;
    if (ok) font = a.font;
  }
  c.result = ok ? 1 : 0;
  calls_.push_back(c);
  return ok;
}

bool ScriptedDialogs::ChooseColor(uint32_t& rgb) {
  Call c;
  c.kind = CallKind::ChooseColor;
  // The preset is saved before an answer can replace it.
  c.ms = static_cast<int>(rgb);
  bool ok = false;
  if (colors_.empty()) {
    c.unexpected = true;
  } else {
    const auto a = colors_.front();
    colors_.pop_front();
    // first tells whether a colour was chosen, second is the colour; on Cancel rgb keeps its
    // preset.
    ok = a.first;
    if (ok) rgb = a.second;
  }
  c.result = ok ? 1 : 0;
  calls_.push_back(c);
  return ok;
}

void ScriptedDialogs::Beep(int freqHz, int durationMs) {
  Call c;
  c.kind = CallKind::Beep;
  c.freqHz = freqHz;
  c.ms = durationMs;
  calls_.push_back(c);
}

void ScriptedDialogs::ShowHelp(int topic) {
  Call c;
  c.kind = CallKind::Help;
  c.helpTopic = topic;
  calls_.push_back(c);
}

void ScriptedDialogs::ShowHelpKeyword(const std::string& keyword) {
  Call c;
  c.kind = CallKind::Help;
  // Marks help by keyword, so that it can be told from a numbered topic.
  c.helpTopic = -1;
  c.text = keyword;
  calls_.push_back(c);
}

// Records the time as passed, zero and negative values included, and returns at once.
void ScriptedDialogs::Sleep(int ms) {
  Call c;
  c.kind = CallKind::Sleep;
  c.ms = ms;
  calls_.push_back(c);
}
