#pragma once

#include <string>

class SingleInstance;

// The single-instance check of the control program. True when another copy
// runs: that copy is asked to come to the front, and the user is told
// (programName + " is already running!!!" when it answered, else
// "Application " + programName + " not found"). False when this is the only
// copy; the instance then holds the lock for the life of the process.
bool AlreadyRunning(SingleInstance& instance, const std::string& title,
                    const std::string& programName);
