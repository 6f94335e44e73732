#pragma once

class TFormRegistry;
class TUnitSession;

// Gives the registry the factories of the main form's dialogs and small
// windows that work with Session: the measurement setup, transmission timing
// and sampling setup dialogs, the power calibration dialog, the about box and
// the single-shot commands window.
void InstallSetupDialogs(TFormRegistry& Forms, TUnitSession& Session);
