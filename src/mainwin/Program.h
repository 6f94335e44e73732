#pragma once

#include <string>

#include "device/AppState.h"

class QApplication;
class TUnitSession;

// The control program's program block: the single-instance check, the
// application title, the forms in their order, the display windows of the
// automatic setup file and the message loop. Returns the exit code.
// It works with Session, the one session of the program, which the program's
// main makes before it registers the windows.
int RunControlProgram(int argc, char** argv, TUnitSession& Session);
// The same with the application object made (tests pass theirs).
int RunProgramBlock(QApplication& app, TUnitSession& Session);
