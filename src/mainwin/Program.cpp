#include "mainwin/Program.h"

#include <QApplication>

#include "mainwin/First.h"
#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "mainwin/SetupDialogs.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/IniFile.h"
#include "platform/NumberLocale.h"
#include "platform/QtText.h"
#include "platform/SingleInstance.h"
#include "shared/DbgForm.h"

int RunControlProgram(int argc, char** argv, TUnitSession& Session) {
  QApplication app(argc, argv);
  UseLocaleFreeNumbers();
  return RunProgramBlock(app, Session);
}

int RunProgramBlock(QApplication& app, TUnitSession& session) {
  const std::string name = ProgramName();

  SingleInstance instance;
  if (AlreadyRunning(instance, name, name)) return 0;

  SetApplicationTitle(name);
  SetApplicationHelpFile("RuvexHelp.chm");
  QApplication::setApplicationName(ToQ(name));
  // The device object sends its setup through the session's link.
  session.Rz.SetCommands(&session.Link());

  TFormRegistry& forms = Forms();
  if (!forms.HasFactory(TFormId::DbgForm))
    forms.SetFactory(TFormId::DbgForm, [] { return new TDbgForm(); });
  InstallSetupDialogs(forms, session);

  auto* main = new TForm1(session, nullptr, TForm1::TStartup::WithUnit);
  forms.Set(TFormId::Form1, main);
  instance.SetActivateHandler([main] { SingleInstance::BringToFront(main); });
  forms.CreateForms();

  int rc = 0;
  if (main->AbortPgm || ApplicationTerminating()) {
    // The start-up failed: the main form closes at once, without questions.
    main->AbortPgm = true;
    main->close();
  } else {
    if (main->AutoIniFile) main->LoadDisplStp(*main->AutoIniFile);
    main->show();
    rc = app.exec();
  }
  forms.FreeAll();
  // The factories this block installed go with its forms, so that a later
  // main form in the same process (tests) creates none of them unasked.
  forms.ClearFactories();
  return rc;
}
