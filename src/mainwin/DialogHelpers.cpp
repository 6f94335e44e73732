#include "mainwin/DialogHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>

#include "forms/Forms.h"
#include "platform/IniFile.h"
#include "shared/Numeric.h"

void ReadWindowPlace(QWidget& Window, const IniFile& Ini, std::string_view Section) {
  // Without a stored place the window keeps the one it was given.
  if (!Ini.ValueExists(Section, "Top") && !Ini.ValueExists(Section, "Left")) return;
  QRect scr(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) scr = s->geometry();
  const int maxTop = std::max(0, scr.height() - 50), maxLeft = std::max(0, scr.width() - 50);
  const int top = ClampInt(0, Ini.ReadInteger(Section, "Top", Window.y()), maxTop);
  const int left = ClampInt(0, Ini.ReadInteger(Section, "Left", Window.x()), maxLeft);
  Window.move(left, top);
}

void WriteWindowPlace(const QWidget& Window, IniFile& Ini, std::string_view Section,
                      bool WithVisible) {
  if (WithVisible) Ini.WriteBool(Section, "Visible", Window.isVisible());
  Ini.WriteInteger(Section, "Top", Window.y());
  Ini.WriteInteger(Section, "Left", Window.x());
}

void SetHint(QWidget* Control, const char* Hint) {
  const std::string h = Hint;
  Control->setToolTip(QString::fromLatin1(h.substr(0, h.find('|'))));
}

void PlaceBesideMainWindow(QWidget& Window) {
  QPoint at(60, 90);
  if (const QWidget* main = Forms().Get(TFormId::Form1)) at += main->geometry().topLeft();
  Window.move(at);
}
