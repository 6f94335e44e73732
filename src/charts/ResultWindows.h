#pragma once

class TUnitSession;

// Registers the factories of the result panel, the small results window, the
// data log window and the display windows' dialogs (trace properties, chart
// scaling) in the form registry; each works with Session. Called once at
// start-up, before the forms are created.
void InstallResultWindows(TUnitSession& Session);
