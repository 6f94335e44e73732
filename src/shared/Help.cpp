// Help by topic number, kept apart so that code which never shows help does
// not pull in the dialogs service.
#include <QApplication>
#include <QWidget>

#include "platform/Dialogs.h"
#include "shared/Numeric.h"

void ShowHelpContext(int32_t Context, bool Minimize) {
  if (Minimize) {
    if (QWidget* w = QApplication::activeWindow()) w->showMinimized();
  }
  Dialogs().ShowHelp(Context);
}
