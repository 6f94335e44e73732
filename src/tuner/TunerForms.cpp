#include "tuner/TunerForms.h"

#include "forms/Forms.h"
#include "platform/BuildKind.h"
#include "tuner/RvMdlFrm.h"
#include "tuner/RzTuStpFrm.h"

void RegisterTunerForms() {
  TFormRegistry& forms = Forms();
  if (IsSimBuild()) forms.SetFactory(TFormId::RvMdl, [] { return new TRvMdl(); });
  forms.SetFactory(TFormId::RzTuStpFrm, [] { return new TRzTuStpFrm(); });
}

TRzTuStpFrm* CreateRzTuStpFrm() {
  TFormRegistry& forms = Forms();
  if (auto* f = forms.As<TRzTuStpFrm>(TFormId::RzTuStpFrm)) return f;
  auto* f = new TRzTuStpFrm();
  forms.Set(TFormId::RzTuStpFrm, f);
  return f;
}
