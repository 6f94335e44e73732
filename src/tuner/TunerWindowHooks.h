#pragma once

// What the tuner setup window and the model window ask of the rho chart and
// the tuner picture. Those windows register these when they exist; an empty
// hook does nothing (and a query answers as if the window were not there).

#include <cstdint>
#include <functional>

#include "shared/Types.h"

struct TTunerWindowHooks {
  // ---- rho chart ----
  // Redraws the chart's watermark (realisable or matchable area).
  std::function<void()> PutWmark;
  // The chart window is visible.
  std::function<bool()> RhoChartVisible;
  // Shows the chart window.
  std::function<void()> ShowRhoChart;
  // The reflection the user picked on the chart.
  std::function<complex()> MouseRho;

  // ---- tuner picture ----
  // Re-reads the stub drawing geometry from the tuner description.
  std::function<void()> GetStubDrawParams;
  // Redraws all stubs at their current positions.
  std::function<void()> ShowMotPositAll;
  // Refreshes the whole picture (as when it is shown).
  std::function<void()> FormShow;
  // Sets the picture's autotune button down or up.
  std::function<void(bool Down)> SetAutotuneButton;
  // A single tune from the picture took this long (seconds): the picture
  // keeps it and shows it in whole milliseconds.
  std::function<void(double Seconds)> ShowTuneTime;
};

TTunerWindowHooks& TunerWindowHooks();

// Shorthands that do nothing when the hook is not set.
void RhoChartPutWmark();
// The watermark is redrawn only when the chart is visible.
void RhoChartPutWmarkIfVisible();
bool RhoChartIsVisible();
void TpicRefreshStubs();  // stub geometry and all motor positions
void TpicSetAutotuneButton(bool Down);
