/*
 * Stores and restores window places in setup sections and gives the setup dialogs their shared
 * behaviour and widgets. Reading and writing a place run through the same key list in PlaceKeys,
 * called once with a reader and once with a writer, so both directions use the same names and
 * limits. TSetupDialog turns a show into a FormShow call.
 */
#include "mainwin/DialogHelpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/QtText.h"
#include "forms/Forms.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"

namespace {

// The keys of a window's place (platform/IniKeys.h), kept on the screen.
template <class Keys>
void PlaceKeys(Keys& k, bool WithVisible, bool& Shown, int& Top, int& Left) {
  QRect scr(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) scr = s->geometry();
  if (WithVisible) k.Bool("Visible", Shown);
  // On a screen 768 pixels high Top may be 0 .. 718; the max keeps the upper limit from falling
  // below 0.
  k.Int("Top", Top, 0, std::max(0, scr.height() - 50));
  k.Int("Left", Left, 0, std::max(0, scr.width() - 50));
}

}  // namespace

void ReadWindowPlace(QWidget& Window, const IniFile& Ini, std::string_view Section,
                     bool WithVisible) {
  bool shown = Window.isVisible();
  int top = Window.y(), left = Window.x();
  TIniKeyReader r(Ini, std::string(Section));
  PlaceKeys(r, WithVisible, shown, top, left);
  // Without a stored place the window keeps the one it was given.
  if (Ini.ValueExists(Section, "Top") || Ini.ValueExists(Section, "Left")) Window.move(left, top);
  if (WithVisible) Window.setVisible(shown);
}

void WriteWindowPlace(const QWidget& Window, IniFile& Ini, std::string_view Section,
                      bool WithVisible) {
  bool shown = Window.isVisible();
  int top = Window.y(), left = Window.x();
  TIniKeyWriter w(Ini, std::string(Section));
  PlaceKeys(w, WithVisible, shown, top, left);
}

void PlaceBesideMainWindow(QWidget& Window) {
  QPoint at(60, 90);
  if (const QWidget* main = Forms().Get(TFormId::Form1)) at += main->geometry().topLeft();
  Window.move(at);
}

void SetHint(QWidget* Control, const char* Hint) {
  const std::string h = Hint;
  // "Open|Opens a file" gives "Open"; without a "|" find returns npos and the whole text is used.
  Control->setToolTip(QString::fromLatin1(h.substr(0, h.find('|'))));
}

void TSetupDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, as when a minimised window is restored;
  // FormShow would then overwrite the user's edits.
  if (!e->spontaneous()) FormShow();
}

void TSetupDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

QPushButton* DialogButton(QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(ToQ(Caption), Parent);
  b->setObjectName(Name);
  b->setAutoDefault(false);
  return b;
}
