#pragma once

// What the tuner setup window and the model window ask of the rho chart and
// the tuner picture: requests through their interfaces in the form registry
// (a window that is not there is not asked, and a query answers as if it
// were hidden), notifications through the session's unit events.

class TUnitEvents;

// The rho chart redraws its watermark (realisable or matchable area).
void RhoChartPutWmark(TUnitEvents& Events);
// The watermark is redrawn only when the chart is visible.
void RhoChartPutWmarkIfVisible(TUnitEvents& Events);
// The chart window exists and is visible.
bool RhoChartIsVisible();
// The tuner picture re-reads its stub geometry and redraws all stubs.
void TpicRefreshStubs();
// The tuner picture refreshes as when it is shown.
void TpicRefresh();
// The tuner picture's autotune button down or up.
void TpicSetAutotuneButton(bool Down);
