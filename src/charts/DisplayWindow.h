#pragma once

// The display windows as the main form and the measurement loop see them:
// the fill of a window's traces from a sweep, the tie between a new window
// and the device object, the calls the loop makes on every open window, and
// the factory the main form creates windows with.

#include <cstdint>
#include <string>
#include <vector>

#include "charts/Canvas.h"
#include "charts/DisplayKinds.h"
#include "forms/WindowLinks.h"

class IniFile;
class QWidget;
class TGDisplForm;
class TRzWin;
class TUnitSession;
class TOneSweep;
class TDispl;
struct THresults;

// ---- the fill ----------------------------------------------------------------------------

// The values of one decoded measurement for the window's kind (its Y unit
// factor and Show Load state). Returns the number of traces set.
int32_t Convert(TGDisplForm& Frm, const THresults& Res, double& X, TConvRes& Y);
// Every stored record of the sweep into the window's traces (cleared first);
// records without device data are skipped; X is the record's index in the
// sweep unless the kind has its own. The drawing order becomes trace after
// trace. Stored records are decoded without touching the live tuner state.
void FillTracesAll(TGDisplForm& Frm, TOneSweep* Data);
// Record i of the sweep appended to the traces; false when it carries no
// device data.
bool FillTracesOne(TGDisplForm& Frm, TOneSweep& Data, int32_t i);
// Ties a window to the device object Rz: its fill, its decoder, its data (the
// last sweep), one fill, the transform query and its caption.
void RegisterDisplay(TGDisplForm& Frm, TRzWin& Rz);

// ---- every open window ---------------------------------------------------------------------
//
// The measurement loop's calls reach each window through the main form
// (IDisplayWindow); these are the window operations of the main form's
// setup and picture commands.

struct TDisplayWindows {
  // The main form's display windows, in MDI child order.
  static std::vector<TGDisplForm*> All(IMainWindow& Main);
  // Every window's section, N = its MDI child index from 0.
  static void WriteStp(IMainWindow& Main, IniFile& Ini);
  // Paste Picture into the active window.
  static void PastePicture(IMainWindow& Main);
  // Closes and frees every window (each stores its settings for the next new
  // one) and creates the default trace looks again: before a setup is loaded.
  static void CloseAll(IMainWindow& Main);
};

// ---- the main form's side ------------------------------------------------------------------

// Creates a display window as an MDI child of the main form. With Ini it
// reads Section; without, it is a new window: the active window's settings
// are copied into the global depot first and its kind taken (with no window
// open the default trace looks are created again). The window is registered
// with Rz.
QWidget* CreateDisplayWindow(IMainWindow& Main, TRzWin& Rz, IniFile* Ini,
                             const std::string& Section);

// Registers the maker of display windows (IDisplayMaker) in the form
// registry; its windows show Session's device object. Called once at start-up,
// before the main form is created.
void InstallDisplayWindows(TUnitSession& Session);

// ---- dialogs the display window opens -----------------------------------------------------------
//
// Each dialog implements its interface and sits in its slot of the form
// registry; a dialog that is not there is not opened (the command does
// nothing).

// The display scale dialog (slot DlgRvScale).
class IScaleDialog {
 public:
  virtual ~IScaleDialog() = default;
  // The scale dialog on the chart; true on OK.
  virtual bool SetScale(TDispl& D) = 0;
  // The X axis refresh (the span follows the points per sweep); true when
  // the axis changed.
  virtual bool ZmenOsX(TDispl& D) = 0;
};

// The trace attribute dialog (slot DlgAttr).
class ITraceDialog {
 public:
  virtual ~ITraceDialog() = default;
  // The trace attribute dialog on the window; true on OK.
  virtual bool TraceProperties(TGDisplForm& Frm) = 0;
  // The line-properties dialog with the caption on the pen; true on OK.
  virtual bool EditPen(const std::string& Caption, TPen& Pen) = 0;
};
