#include "tuner/TunerForms.h"

#include "forms/Forms.h"
#include "platform/BuildKind.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/RzTuStpFrm.h"
#include "tuner/MakeSceFrm.h"
#include "tuner/RoChart.h"
#include "tuner/Tpic.h"
#include "tuner/TuSceFrm.h"

void RegisterTunerForms(TUnitSession& Session) {
  TFormRegistry& forms = Forms();
  TUnitSession* s = &Session;
  if (IsSimBuild()) forms.SetFactory(TFormId::RvMdl, [s] { return new TRvMdl(*s); });
  forms.SetFactory(TFormId::RzTuStpFrm, [s] { return new TRzTuStpFrm(*s); });
  if (IsSimBuild()) forms.SetFactory(TFormId::Tpic, [s] { return new TTpic(*s); });
  if (IsSimBuild()) forms.SetFactory(TFormId::RhoChart, [s] { return new TRhoChart(*s); });
  if (IsSimBuild()) forms.SetFactory(TFormId::MakeSceForm, [s] { return new TMakeSceForm(*s); });
  if (IsSimBuild()) forms.SetFactory(TFormId::Scenario, [s] { return new TScenario(*s); });
}

TRzTuStpFrm* CreateRzTuStpFrm(TUnitSession& Session) {
  TFormRegistry& forms = Forms();
  if (auto* f = forms.As<TRzTuStpFrm>(TFormId::RzTuStpFrm)) return f;
  auto* f = new TRzTuStpFrm(Session);
  forms.Set(TFormId::RzTuStpFrm, f);
  return f;
}
