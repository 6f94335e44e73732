// Xfermat: installs server, configuration and memory files on a unit over
// its serial line.
#include <QApplication>

#include "platform/Folders.h"
#include "platform/NumberLocale.h"
#include "platform/VersionInfo.h"
#include "transfer/Dload.h"
#include "transfer/XfHelp.h"
#include "transfer/XfSerial.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseLocaleFreeNumbers();
  QApplication::setApplicationName("Xfermat");
  SetProgramDescription("Ruvex File Transfer/Reinstall");
  SetProgramSettingsSubDir(xf::kXfermatSubDir);
  MakeDirs(xf::XfermatDir());
  xf::InstallHelpHook();
  xf::T232 port;
  xf::LoadSetup(port);
  int rc = 0;
  {
    xf::TDload form(port);
    form.show();
    rc = app.exec();
  }
  xf::Close(port);
  xf::RemoveHelpHook();
  return rc;
}
