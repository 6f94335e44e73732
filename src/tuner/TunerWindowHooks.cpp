/*
 * Keeps one shared set of window callbacks, created on first use, and tests each hook before
 * calling it, because calling an empty std::function throws.
 */
#include "tuner/TunerWindowHooks.h"

TTunerWindowHooks& TunerWindowHooks() {
  static TTunerWindowHooks hooks;
  return hooks;
}

void RhoChartPutWmark() {
  if (TunerWindowHooks().PutWmark) TunerWindowHooks().PutWmark();
}

bool RhoChartIsVisible() {
  return TunerWindowHooks().RhoChartVisible && TunerWindowHooks().RhoChartVisible();
}

void RhoChartPutWmarkIfVisible() {
  if (RhoChartIsVisible()) RhoChartPutWmark();
}

void TpicRefreshStubs() {
  const TTunerWindowHooks& h = TunerWindowHooks();
  // The geometry comes first so that the redraw can use it.
  if (h.GetStubDrawParams) h.GetStubDrawParams();
  if (h.ShowMotPositAll) h.ShowMotPositAll();
}

void TpicSetAutotuneButton(bool Down) {
  if (TunerWindowHooks().SetAutotuneButton) TunerWindowHooks().SetAutotuneButton(Down);
}
