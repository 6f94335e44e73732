/*
 * Shows the program's dialogs as Qt widgets and turns their outcome into plain numbers, strings
 * and flags. Texts are converted by ToQ and FromQ, file paths by the file system's encoding.
 * Message boxes, input boxes and choosers block in a modal loop until answered, and in/out
 * arguments change only when the user accepts. The wait and busy notes instead stay up from
 * ShowNote to HideNote, held in QPointers that become null when the widget is deleted elsewhere.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QColorDialog>
#include <QFontDialog>
#include <QStringList>
#include <chrono>
#include <thread>

#include "platform/QtText.h"
#include "platform/Shell.h"
#include "platform/WindowPlacement.h"

namespace {

QWidget* ParentWindow() { return OwnerWindow(); }

// Paths cross as the file system's own bytes, not as cp1252 text, so that any
// file name the user picks can be opened again.
QString PathToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathFromQ(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString QtFileFilter(const std::string& filter) {
  // "Name (*.a)|*.a|Other (*.*)|*.*": pairs of a description and its patterns.
  const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
  QStringList out;
  // Takes only complete pairs; a last part without a partner is dealt with after the loop.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    // Qt separates patterns by spaces, not semicolons: "Pictures|*.bmp;*.gif" becomes "Pictures
    // (*.bmp *.gif)".
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    // Patterns already in the description are cut off, or they would appear twice. The cut is at
    // the first bracket, so "Data (old) (*.d)" keeps only "Data".
    const qsizetype open = desc.indexOf(QLatin1Char('('));
    if (open >= 0) desc = desc.left(open).trimmed();
    out << QStringLiteral("%1 (%2)").arg(desc, patterns.trimmed());
  }
  // An odd number of parts leaves one description without patterns, which is passed on as it
  // stands. A closing "|" only makes an empty part, and that is dropped.
  if (parts.size() % 2 == 1 && !parts.back().trimmed().isEmpty()) out << parts.back().trimmed();
  return out.join(QStringLiteral(";;"));
}

QtDialogs::~QtDialogs() {
  // The default service outlives the application object; widgets may only be
  // freed while it exists.
  if (!QCoreApplication::instance()) return;
  delete wait_.data();
  delete busy_.data();
}

int QtDialogs::Message(const MessageRequest& request) {
  TMessageForm box(request, ParentWindow());
  // Over the window it belongs to, below that window's menu bar.
  box.adjustSize();
  PlaceCentredOver(&box, box.parentWidget());
  const int r = box.exec();
  // 0 is what a QDialog returns when it is rejected, as by Escape, so it is replaced by the answer
  // that the request gives to Escape.
  return r == 0 ? EscapeMessageResult(request) : r;
}

int QtDialogs::Input(const InputRequest& request, std::string& text) {
  // An input form that already exists is reused and left alive; only one created here is deleted,
  // after its Result has been copied.
  TInputForm* form = TInputForm::Instance();
  const bool created = form == nullptr;
  if (created) form = new TInputForm(ParentWindow());
  form->Prepare(request.caption, request.prompt, request.text);
  const int r = form->exec();
  const bool ok = r == QDialog::Accepted;
  if (ok) text = form->Result;
  if (created) delete form;
  return ok ? mrOk : mrCancel;
}

void QtDialogs::ShowNote(NoteKind kind, const std::string& caption, const std::string& text) {
  if (kind == NoteKind::Wait) {
    // A note that already exists elsewhere is adopted instead of making a second one, and HideNote
    // will then delete it. Calling ShowNote again while the note is up restarts the same widget.
    if (!wait_) wait_ = TCakaj::Instance() ? TCakaj::Instance() : new TCakaj(ParentWindow());
    wait_->Start(caption, text, 8);
    wait_->ShowPainted();
  } else {
    if (!busy_) busy_ = TRobimM::Instance() ? TRobimM::Instance() : new TRobimM(ParentWindow());
    busy_->Start(caption, 22);
    // With an empty text the busy note keeps whatever Start left there.
    if (!text.empty()) busy_->SetBusyInfo(text);
    busy_->ShowPainted();
  }
}

// Without a note of this kind the text is dropped; an update never creates one.
void QtDialogs::UpdateNote(NoteKind kind, const std::string& text) {
  if (kind == NoteKind::Wait) {
    if (wait_) wait_->SetFullMsg(text);
  } else {
    if (busy_) busy_->SetBusyInfo(text);
  }
}

// The note is deleted, not just hidden, because NoteShown looks only at whether the pointer is
// set. Deleting null does nothing, so hiding twice is harmless.
void QtDialogs::HideNote(NoteKind kind) {
  if (kind == NoteKind::Wait) {
    delete wait_.data();
    wait_ = nullptr;
  } else {
    delete busy_.data();
    busy_ = nullptr;
  }
}

bool QtDialogs::NoteShown(NoteKind kind) const {
  return kind == NoteKind::Wait ? !wait_.isNull() : !busy_.isNull();
}

void QtDialogs::TimedMessage(const std::string& caption, const std::string& text,
                             int lifeTimeMs) {
  TMsgForm* form = TMsgForm::Instance();
  const bool created = form == nullptr;
  if (created) form = new TMsgForm(ParentWindow());
  form->Activate(caption, text, lifeTimeMs);
  form->ShowPainted();
  // No event loop runs during this wait, so the form must be painted before it and the calling
  // thread stands still. The time is read back from the form, not taken from the argument.
  Sleep(form->LifeTimeMs);
  form->hide();
  if (created) delete form;
}

// Shared by OpenFile and SaveFile. On entry path is the file to preselect, if not empty; on Cancel
// it stays as it was.
static bool RunFileDialog(QFileDialog::AcceptMode mode, const std::string& title,
                          const std::string& filter, const std::string& defaultExt,
                          std::string& path) {
  QFileDialog dlg(ParentWindow(), ToQ(title));
  dlg.setAcceptMode(mode);
  // Opening needs a file that exists, while saving must accept a new name.
  dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
  if (!filter.empty()) dlg.setNameFilter(QtFileFilter(filter));
  if (!defaultExt.empty()) dlg.setDefaultSuffix(ToQ(defaultExt));
  if (!path.empty()) dlg.selectFile(PathToQ(path));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  path = PathFromQ(dlg.selectedFiles().front());
  return true;
}

bool QtDialogs::OpenFile(const std::string& title, const std::string& filter,
                         const std::string& defaultExt, std::string& path) {
  return RunFileDialog(QFileDialog::AcceptOpen, title, filter, defaultExt, path);
}

bool QtDialogs::SaveFile(const std::string& title, const std::string& filter,
                         const std::string& defaultExt, std::string& path) {
  return RunFileDialog(QFileDialog::AcceptSave, title, filter, defaultExt, path);
}

bool QtDialogs::OpenFiles(const std::string& title, const std::string& filter,
                          const std::string& initial, std::vector<std::string>& paths) {
  QFileDialog dlg(ParentWindow(), ToQ(title));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFiles);
  if (!filter.empty()) dlg.setNameFilter(QtFileFilter(filter));
  // Here initial is a folder to start in, not a file to preselect.
  if (!initial.empty()) dlg.setDirectory(PathToQ(initial));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  // The picked files replace the old contents of paths; they are not added to them.
  paths.clear();
  for (const QString& f : dlg.selectedFiles()) paths.push_back(PathFromQ(f));
  return true;
}

bool QtDialogs::ChooseColor(uint32_t& rgb) {
  // Only the low 24 bits, 0xRRGGBB, are the colour. An invalid QColor is how Qt reports Cancel.
  const QColor chosen = QColorDialog::getColor(QColor::fromRgb(rgb & 0xFFFFFF), ParentWindow());
  if (!chosen.isValid()) return false;
  // QColor::rgb() sets the top byte to the alpha value, which is removed again: 0xFFFF8000 becomes
  // 0xFF8000.
  rgb = chosen.rgb() & 0xFFFFFF;
  return true;
}

bool QtDialogs::ChooseFont(FontSpec& font) {
  // QFont needs a positive size, so an unset one starts the chooser at 10 points.
  QFont initial(ToQ(font.family), font.pointSize > 0 ? font.pointSize : 10);
  initial.setBold(font.bold);
  initial.setItalic(font.italic);
  initial.setUnderline(font.underline);
  initial.setStrikeOut(font.strikeOut);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, ParentWindow());
  if (!ok) return false;
  font.family = FromQ(chosen.family());
  // pointSize() is -1 for a font sized in pixels; the earlier size is kept then.
  font.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : font.pointSize;
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  font.underline = chosen.underline();
  font.strikeOut = chosen.strikeOut();
  return true;
}

// The platform's beep has no pitch or length, so both arguments are ignored.
void QtDialogs::Beep(int, int) { QApplication::beep(); }

void QtDialogs::ShowHelp(int topic) { ShowHelpTopic(topic); }

// The leading :: selects the free function; without it the method would call itself for ever.
void QtDialogs::ShowHelpKeyword(const std::string& keyword) { ::ShowHelpKeyword(keyword); }

void QtDialogs::Sleep(int ms) {
  // Blocks the calling thread; zero and negative times return at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
