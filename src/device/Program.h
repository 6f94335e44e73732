#pragma once

#include <string>

class QApplication;

// The control program's program block: the single-instance check, the
// application title, the forms in their order, the display windows of the
// automatic setup file and the message loop. Returns the exit code.
int RunControlProgram(int argc, char** argv);
// The same with the application object made (tests pass theirs).
int RunProgramBlock(QApplication& app);

// The program name of the running build: "RvSim" (device build "Ruvex").
std::string ProgramName();

// The application title (the program name once the program block has set
// it) and the help file.
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationHelpFile();
void SetApplicationHelpFile(const std::string& file);

// Ends the application: the message loop stops as soon as it runs.
void TerminateApplication();
bool ApplicationTerminating();
