/*
 * Registers one factory per window id in the form registry. Four of the five capture a pointer to
 * Session, so Session must live as long as the registry may still call them.
 */
#include "charts/ResultWindows.h"

#include "charts/DlgAtr.h"
#include "charts/DlgRvScl.h"
#include "charts/LogFrm.h"
#include "charts/RvResFrm.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"

void InstallResultWindows(TUnitSession& Session) {
  TFormRegistry& forms = Forms();
  TUnitSession* s = &Session;
  forms.SetFactory(TFormId::RvResForm, [s] { return new TRvResForm(*s); });
  forms.SetFactory(TFormId::RvSmallFrm, [s] { return new TRvSmallFrm(*s); });
  forms.SetFactory(TFormId::LogForm, [s] { return new TLogForm(*s); });
  forms.SetFactory(TFormId::DlgAttr, [] { return new TDlgAttr(); });
  forms.SetFactory(TFormId::DlgRvScale, [s] { return new TDlgRvScale(s->Rz); });
}
