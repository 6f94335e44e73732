#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/DisplaySets.h"
#include "device/RzRecords.h"
#include "forms/Forms.h"
#include "shared/Numeric.h"
#include "shared/Types.h"

// The windows above the device layer that the main form, the unit start-up
// and the measurement loop reach. Each window class implements its interface
// and sits in its slot of the form registry (display windows: as MDI
// children of the main form). A window that does not exist is simply not
// reached: every call through these interfaces is then a no-op.

class QAction;
class QMdiArea;
class QWidget;
class IniFile;
class TOneSweep;
struct THresults;

// A display window (MDI child of the main form).
class IDisplayWindow {
 public:
  virtual ~IDisplayWindow() = default;
  // Clears the traces to draw (ClrLast: also the last one).
  virtual void ResetTraces(bool ClrLast) = 0;
  // Clears the plot panel; with OnlyClearAndGo only when the window's
  // "Clear and Go" is on.
  virtual void ClearRaster(bool OnlyClearAndGo) = 0;
  // Clears / fills the plot panel's XY buffers.
  virtual void ClearGrBuf() = 0;
  virtual void FillGrBuf() = 0;
  // Fills the traces from Sweep.
  virtual void FillTraces(TOneSweep& Sweep) = 0;
  // Adds point i of Sweep and moves the trace section.
  virtual void AddPoint(TOneSweep& Sweep, int i) = 0;
  virtual void EraseMovingDots() = 0;
  // Fills the traces from Sweep and draws them.
  virtual void ShowSweep(TOneSweep& Sweep) = 0;
  // Recomputes the X axis; repaints when it changed.
  virtual void RefreshXaxis() = 0;
  // sbBlank, sbRedraw, sbClearGo, sbPersist and the window's menu items.
  virtual void EnableControls(bool Value) = 0;
  // Its section "DForm_" + N of a setup file (N: its MDI child index from 0).
  virtual void WriteStp(IniFile& Ini, int32_t N) = 0;
  // Paste Picture: the clipboard's picture into the chart.
  virtual void ClipbToBmp() = 0;
};

// The result panel (TRvResForm) and the small results window (TRvSmallFrm).
// A window that keeps its own section of the setup files.
class ISetupWindow {
 public:
  virtual ~ISetupWindow() = default;
  virtual void WriteStp(IniFile& Ini) = 0;
  virtual void ReadStp(IniFile& Ini) = 0;
};

class IResultWindow {
 public:
  virtual ~IResultWindow() = default;
  // Shows one decoded measurement.
  virtual void ShowResults(const THresults& Res) = 0;
};

// The data log window (TLogForm).
class ILogWindow {
 public:
  virtual ~ILogWindow() = default;
  // The log state is Ready (prepared, not yet logging).
  virtual bool LogReady() const = 0;
  // Sets the state Not ready.
  virtual void SetNotReady() = 0;
  // A measurement starts.
  virtual void PoSpusteniMer() = 0;
  // LogEventOn or ContSampling: the next stored measurement is logged.
  virtual bool WantsRecord() const = 0;
  // Logs the current measurement.
  virtual void ZapisData() = 0;
  virtual void SetLogEventOn(bool On) = 0;
  // The groups gbTiming, gbFile and gbProgr.
  virtual void EnableLogGroups(bool Value) = 0;
  // The decimal separator the program's numbers take while this window
  // logs: "," when it logs with Comma chosen, else ".".
  virtual char DecimalSeparator() const { return '.'; }
};

// The autotune parameters the tuner setup window asks and sends.
enum class TAtParam { Target, Toler, Skip, Smooth, WaitRF, Delay, Hyst, Defaults };

// The tuner setup window (TRzTuStpFrm).
class ITunerSetupWindow {
 public:
  virtual ~ITunerSetupWindow() = default;
  // Asks one autotune parameter (or sets the defaults) and sends it.
  virtual void AtSetParam(TAtParam Param) = 0;
  // Takes the autotune parameters of the tuner state.
  virtual void UpdateAtParams() = 0;
  // Its page control.
  virtual void EnablePageControl(bool Value) = 0;
};

// The tuner picture (TTpic). It also hears UnitEvents: the stubs moved, the
// time of a single tune, the step sizes.
class ITunerPicture {
 public:
  virtual ~ITunerPicture() = default;
  // False: stops its timers and disables its controls; true: the reverse.
  virtual void EnableDuringMeasurement(bool Value) = 0;
  // Re-reads the stub drawing geometry from the tuner description and
  // redraws all stubs at their current positions.
  virtual void RefreshStubs() = 0;
  // Refreshes the whole picture (as when it is shown).
  virtual void RefreshPicture() = 0;
  // Sets its autotune button down or up.
  virtual void SetAutotuneButton(bool Down) = 0;
  // Sets its scenario button down or up (the scenario window's visibility).
  virtual void SetScenarioButton(bool Down) { (void)Down; }
  // False while a scenario plays: its controls are disabled and its jog
  // timers stopped; true enables them again.
  virtual void EnableControls(bool Value) { (void)Value; }
  // "All stubs home": the stubs sent home and their positions read back.
  virtual void AllStubsHome() = 0;
  // Reads the tuner status and shows the stubs where they are; false (only
  // the motor state shown) when the reading fails.
  virtual bool ReadShow() = 0;
};

// The rho chart (TRhoChart, simulation build). It also hears UnitEvents:
// the watermark changed.
class IRhoChart {
 public:
  virtual ~IRhoChart() = default;
  // The reflection the user picked on the chart.
  virtual complex MouseRho() const = 0;
  // Shows the chart window.
  virtual void ShowChart() = 0;
};

// The sampling setup dialog (TRvSamplForm).
class ISamplingSetupDialog {
 public:
  virtual ~ISamplingSetupDialog() = default;
  // The values it edits (not owned).
  virtual void AssignPointers(TFixPar* fpar, TVarPar* vpar, TRectif* rect, TPulsed* puls,
                              int* pretrg, QAction* one_shot, uint8_t* trg_meth,
                              bool* opt_puls) = 0;
  virtual void ReadStp(IniFile& Ini) = 0;
};

// The measurement setup window (TMstpForm): takes the device object's
// current values into its fields.
class IMeasSetupWindow {
 public:
  virtual ~IMeasSetupWindow() = default;
  virtual void PrevezmiNapln() = 0;
};

// The main form (TForm1) as the windows see it.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  // The MDI area the display windows are children of.
  virtual QMdiArea* MdiArea() const = 0;
  // The display windows (MDI children that are display windows).
  virtual std::vector<IDisplayWindow*> DisplayWindows() const = 0;
  // The measurement loop runs.
  virtual bool IsSweeping() const = 0;
  // Run/Pause of the measurement loop.
  virtual void RunPause() = 0;
  // A window that drives the unit itself (the scenario window's measured
  // run) holds the measurement loop: while held, Run/Pause is disabled and
  // starts no loop (a running one may still be paused).
  virtual void HoldRun(bool On) { (void)On; }
  // Refreshes the X axes of all display windows.
  virtual void RefreshXaxis() = 0;
  // The display and X-axis kinds offered.
  virtual const TSetOfDisp& OfferedDisplays() const = 0;
  virtual const TSetOsiX& OfferedXaxes() const = 0;
  // The automatic setup file (nullptr before it is opened).
  virtual IniFile* AutoSetup() const = 0;
  // The start-up failed (the program ends).
  virtual bool StartupAborted() const = 0;
  // The user (settings) folder, with trailing "/".
  virtual std::string UserFolder() const = 0;
  // The decimal separator chosen for results text files.
  virtual char ResultsSeparator() const { return '.'; }
};

// Makes display windows for the main form (registered by the display
// windows' layer with TFormRegistry::SetLink).
class IDisplayMaker {
 public:
  virtual ~IDisplayMaker() = default;
  // Creates a display window owned by Main; with Ini it reads Section, else
  // it takes default settings; the window is registered. Returns the window
  // (or nullptr).
  virtual QWidget* CreateDisplay(IMainWindow& Main, IniFile* Ini, const std::string& Section) = 0;
  // Closes and frees every display window of Main now and creates the
  // default trace looks again (before a setup is loaded).
  virtual void CloseAll(IMainWindow& Main) = 0;
};

// Publishes the current measurement over DDE (registered with
// TFormRegistry::SetLink; nothing is published while none is).
class IDdePublisher {
 public:
  virtual ~IDdePublisher() = default;
  // The DDE text of the current measurement.
  virtual std::string BuildDdeText() = 0;
  // Publishes Text as the text of the DDE item.
  virtual void SetDdeItemText(const std::string& Text) = 0;
};

// The form in slot id as interface I, or nullptr.
template <typename I>
I* FormAs(TFormId id) {
  return dynamic_cast<I*>(Forms().Get(id));
}

// The main form as IMainWindow, or nullptr.
inline IMainWindow* MainWindow() { return FormAs<IMainWindow>(TFormId::Form1); }

// The service of interface I set with TFormRegistry::SetLink, or nullptr.
template <typename I>
I* LinkAs() {
  return Forms().Link<I>();
}
