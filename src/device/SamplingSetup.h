#pragma once

#include <cstdint>
#include <string>

#include "device/RzRecords.h"
#include "shared/Numeric.h"

// The logic of the sampling setup dialog without its widgets: working copies
// of the device object's sampling records, the reading of a page with its
// limits and list of corrected inputs, the filling of a page (which fits the
// block timing of the rectified and pulsed kinds to the unit's highest
// sampling rate) and the defaults of each kind.

// Pages, equal to the waveform they set.
enum TSamplPage : int { spCW = 0, spRectified = 1, spPulsed = 2 };

// The dialog's edits, unit lists and boxes; the fields after "shown" on each
// page are read only.
struct TRvSamplView {
  // CW
  std::string NsCW, FsCW, TcntCW;
  std::string TsCW, TsCWUnit, TstepCW, TstepCWUnit;  // shown
  bool TsTooLong = false;                            // "Sampling Time is very long!"
  // Rectified
  std::string Fripple, Nripples, NsRect, AccLvlRect, TcntRect;
  bool SendSmplRect = false;
  std::string TsRect, TsRectUnit, FsRect, TstepRect, TstepRectUnit;  // shown
  // Pulsed; the unit lists hold 0 "us", 1 "ms", 2 "s"
  std::string TsPuls, NsPuls, TmaxPuls, AccLvlPuls, TcntPuls;
  int32_t TsPulsUnit = 0, TmaxPulsUnit = 0;
  bool SendSmplPuls = false;
  std::string FsPuls, TstepPuls, TstepPulsUnit;  // shown
  // Shared by the rectified and pulsed pages
  std::string TrgLvl, PreTrig;
  bool FreeRun = false, CounterOn = false, OneShot = false;
};

// The records the dialog edits, as the device object and the main form hold
// them.
struct TSamplRecords {
  int32_t FmaxSmpl = 200000;  // the unit's highest sampling rate
  TVarPar Var;
  TRectif Rect;
  TPulsed Puls;
  int32_t PreTrg = 0;
  bool OneShot = false;
  uint8_t TrgMethod = 0;
  bool OptPuls = false;  // the unit can sample pulsed waveforms
};

class TRvSamplModel {
 public:
  // Working copies; Apply gives them back.
  TSamplRecords My;
  // Corrected inputs, one " - label (typed text)" line each.
  std::string ErrorList;

  // Takes the records, clears the error list and fills every page.
  void Take(const TSamplRecords& r, TRvSamplView& view);
  // Reads a page and the shared controls into the working copies (the
  // waveform becomes the page's); corrected edits are rewritten and listed.
  void ReadPage(TSamplPage page, TRvSamplView& view);
  // Fills a page from the working copies, fitting its block timing.
  void FillPage(TSamplPage page, TRvSamplView& view);
  // The error box text of the corrected inputs ("" when none); the list is
  // emptied.
  std::string TakeErrorBox();
  // The defaults of one kind; the waveform becomes that kind and the counter
  // is switched on; the rectified and pulsed defaults also reset the trigger.
  void Defaults(TSamplPage page);
};
