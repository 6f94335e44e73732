/*
 * Keeps one program-wide pointer to the command layer; the returned previous pointer lets a caller
 * restore it.
 */
#include "device/RzCommands.h"

namespace {
IRzCommands* g_commands = nullptr;
}

IRzCommands* RzCommands() { return g_commands; }

IRzCommands* SetRzCommands(IRzCommands* commands) {
  IRzCommands* previous = g_commands;
  g_commands = commands;
  return previous;
}
