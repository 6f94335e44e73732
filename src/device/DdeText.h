#pragma once

#include <string>

class TUnitSession;

// The text the control program publishes for other programs: the fields of
// the current measurement, each followed by the delimiter, in this order:
// status byte of the raw record (%d), error byte (%d), frequency in MHz
// (%.3f), measured magnitude (%.3f) and phase in degrees (%.1f), load
// magnitude (%.3f) and phase (%.1f), incident and reflected power (%.5g),
// temperature (%.1f); then, in the simulation build only, the three stub
// positions in mm (%.6f: steps x mm per step) and motor status bytes 1 and 2
// (%d). DecimalSep is the separator of the numbers ("." but while the data
// log logs with a comma).

// The delimiter of index 0..3: CR LF, TAB, space, ";" (another index: CR LF).
void DdeDelimText(int Index, std::string& Text);

// The fields of the running build (15 in the simulation build, 10 in the
// device build).
int DdeFieldCount();

// The text of Session's current measurement with Fields fields (10 or 15).
std::string BuildDdeText(const TUnitSession& Session, int Delim, char DecimalSep, int Fields);
// The same with the running build's fields.
std::string BuildDdeText(const TUnitSession& Session, int Delim, char DecimalSep = '.');
