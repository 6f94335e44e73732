#pragma once

class TFormRegistry;
class TUnitSession;

// Gives the registry the factories of the measurement setup, transmission
// timing and sampling setup dialogs, which work with Session.
void InstallSetupDialogs(TFormRegistry& Forms, TUnitSession& Session);
