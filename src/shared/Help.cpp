// Help by topic number, kept apart so that code which never shows help does
// not pull in the dialogs service.
#include <QApplication>
#include <QWidget>

#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "shared/Numeric.h"

void ShowHelpContext(int32_t Context, bool Minimize) {
  if (Minimize) MinimizeApplication();
  Dialogs().ShowHelp(Context);
}
