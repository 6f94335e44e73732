/*
 * Reaches the other windows without keeping a pointer to them: watermark requests go out as a
 * signal, and each picture call looks its form up again.
 */
#include "tuner/TunerLinks.h"

#include <QWidget>

#include "device/UnitEvents.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"

void RhoChartPutWmark(TUnitEvents& Events) { emit Events.WatermarkChanged(); }

bool RhoChartIsVisible() {
  const QWidget* chart = Forms().Get(TFormId::RhoChart);
  // The null test comes first, so a chart that is not registered gives false and is never
  // dereferenced.
  return chart && chart->isVisible();
}

void RhoChartPutWmarkIfVisible(TUnitEvents& Events) {
  if (RhoChartIsVisible()) RhoChartPutWmark(Events);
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
