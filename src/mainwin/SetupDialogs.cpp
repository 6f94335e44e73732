#include "mainwin/SetupDialogs.h"

#include "forms/Forms.h"
#include "mainwin/MstpForm.h"
#include "mainwin/RvSamplForm.h"
#include "mainwin/TxTimingForm.h"

void InstallSetupDialogs(TFormRegistry& Forms, TUnitSession& Session) {
  Forms.SetFactory(TFormId::MstpForm, [&Session] { return new TMstpForm(Session); });
  Forms.SetFactory(TFormId::TxTimingForm, [&Session] { return new TTxTimingForm(Session); });
  Forms.SetFactory(TFormId::RvSamplForm, [] { return new TRvSamplForm(); });
}
