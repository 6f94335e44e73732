/*
 * Registers one creating function for each dialog id; no dialog is built here.
 */
#include "mainwin/SetupDialogs.h"

#include "forms/Forms.h"
#include "mainwin/DlgPcal.h"
#include "mainwin/MstpForm.h"
#include "mainwin/RvAbout.h"
#include "mainwin/RvSamplForm.h"
#include "mainwin/TrgForm.h"
#include "mainwin/TxTimingForm.h"

void InstallSetupDialogs(TFormRegistry& Forms, TUnitSession& Session) {
  // The session is captured by reference, so it must outlive the factories.
  Forms.SetFactory(TFormId::MstpForm, [&Session] { return new TMstpForm(Session); });
  Forms.SetFactory(TFormId::TxTimingForm, [&Session] { return new TTxTimingForm(Session); });
  // This dialog needs no session: it gets its records through AssignPointers.
  Forms.SetFactory(TFormId::RvSamplForm, [] { return new TRvSamplForm(); });
  Forms.SetFactory(TFormId::PowCal, [&Session] { return new TPowCal(Session); });
  Forms.SetFactory(TFormId::RvAbt, [&Session] { return new TRvAbt(Session); });
  Forms.SetFactory(TFormId::TrgForm, [&Session] { return new TTrgForm(Session); });
}
