#include "tuner/TunerLinks.h"

#include <QWidget>

#include "device/UnitEvents.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"

void RhoChartPutWmark() { emit UnitEvents().WatermarkChanged(); }

bool RhoChartIsVisible() {
  const QWidget* chart = Forms().Get(TFormId::RhoChart);
  return chart && chart->isVisible();
}

void RhoChartPutWmarkIfVisible() {
  if (RhoChartIsVisible()) RhoChartPutWmark();
}

void TpicRefreshStubs() {
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->RefreshStubs();
}

void TpicRefresh() {
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->RefreshPicture();
}

void TpicSetAutotuneButton(bool Down) {
  if (ITunerPicture* p = FormAs<ITunerPicture>(TFormId::Tpic)) p->SetAutotuneButton(Down);
}
