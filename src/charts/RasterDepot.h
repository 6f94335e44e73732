#pragma once

// The stored chart settings of every display kind: one axis setup per X kind,
// one per display kind, and per display kind the limit line, zoom and
// caption. One global depot carries the settings from window to window; every
// display window keeps its own.

#include <array>
#include <string>

#include "charts/Axes.h"
#include "charts/DisplayKinds.h"

class IniFile;

using TOxDepot = std::array<TOsSetup, kXKinds>;
using TOyDepot = std::array<TOsSetup, kDispKinds>;

class TRasterDepot {
 public:
  // Every entry from the default tables.
  TRasterDepot();

  TOxDepot OsX;
  TOyDepot OsY;
  TIneData Ine;
  // False until the first change of kind after creation: that change does not
  // store the chart back.
  bool RewriteEnabled = false;

  // Copies all axis setups and all extras (RewriteEnabled stays).
  void Assign(const TRasterDepot& Source);

  // Sub-sections of Section: Section + " DepotX_" + n for every X kind of
  // XSet, Section + " DepotY_" + n for every display kind of YSet.
  void WriteStp(IniFile& Ini, const std::string& Section, const TSetOsiX& XSet,
                const TSetOfDisp& YSet) const;
  // Reads all 8 X and all 20 Y sub-sections, whatever the sets; values
  // limited to their ranges, missing keys keep the current values.
  void ReadStp(IniFile& Ini, const std::string& Section);

  // The limit-line menu's setters.
  void SetLimPen(TDispInterv Kind, int32_t Style, int32_t Width, TColor Color);
  void SetLimValue(TDispInterv Kind, double Value);
};

// Section names of the sub-sections.
std::string DepotXSection(const std::string& Section, OxInterv Kind);
std::string DepotYSection(const std::string& Section, TDispInterv Kind);
