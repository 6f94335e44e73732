#pragma once

#include <string>

// The running program as every window sees it: its name, its title and help
// file, and its ending.

// The program name of the running build: "RvSim" (device build "Ruvex").
std::string ProgramName();

// The application title (the program name once the program block has set
// it; before that the running build's name) and the help file.
const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);
// Back to the running build's name (tests that ran the program block).
void ResetApplicationTitle();
const std::string& ApplicationHelpFile();
void SetApplicationHelpFile(const std::string& file);

// Ends the application: the message loop stops as soon as it runs.
void TerminateApplication();
bool ApplicationTerminating();
// Takes back what the program block set and an ending asked for, when no
// message loop runs, so that the program block can run once more in this
// process (tests): the title and help file return to their defaults, an
// ending not delivered yet is dropped, and one that a nested loop already
// took no longer stops the loops started from here on.
void ResetApplicationState();
