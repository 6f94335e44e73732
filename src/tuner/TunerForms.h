#pragma once

// The tuner windows in the program's form registry.

class TRzTuStpFrm;
class TUnitSession;

// Registers the factories of the tuner windows: the model window (created
// among the main forms in the simulation build) and the tuner setup window
// (created by the unit start-up in both builds), both on Session.
void RegisterTunerForms(TUnitSession& Session);

// Creates the tuner setup window when it does not exist yet and puts it into
// its registry slot; returns it.
TRzTuStpFrm* CreateRzTuStpFrm(TUnitSession& Session);
