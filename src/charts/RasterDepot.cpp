/*
 * Fills, copies, edits and stores the chart settings, held in OsX by X kind and in OsY and Ine by
 * display kind. Saving and loading run the same key list, ExtrasKeys, with a writer or a reader,
 * so both directions agree on key names and limits. Each kind has an ini section of its own, and a
 * display kind's section holds its axis keys and its extras together. Saving covers just the kinds
 * in the given sets, while loading goes through all of them.
 */
#include "charts/RasterDepot.h"

#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "shared/Numeric.h"
#include "shared/SetupKeys.h"
#include "shared/TextFormat.h"

namespace {
constexpr double kMaxLimValue = 1e38;
}

// The kind number is part of the stored name: Section "Main" with kind 3 gives "Main DepotX_3".
// Renumbering the kinds would therefore load old settings into the wrong kind.
std::string DepotXSection(const std::string& Section, OxInterv Kind) {
  return Section + " DepotX_" + IntToText(Kind);
}

std::string DepotYSection(const std::string& Section, TDispInterv Kind) {
  return Section + " DepotY_" + IntToText(KindNumber(Kind));
}

TRasterDepot::TRasterDepot() {
  for (OxInterv k = 0; k < kXKinds; ++k) OsX[static_cast<size_t>(k)].Data = DefaultOsX(k);
  for (TDispKind k : AllDispKinds()) {
    OsY[static_cast<size_t>(k)].Data = DefaultOsY(k);
    Ine[static_cast<size_t>(k)] = DefaultRozne(k);
  }
}

void TRasterDepot::Assign(const TRasterDepot& Source) {
  if (&Source == this) return;
  OsX = Source.OsX;
  OsY = Source.OsY;
  Ine = Source.Ine;
}

namespace {

// The keys of a Y kind's extras, after its axis keys in the same section
// (platform/IniKeys.h); Extras is TRozne or const TRozne.
template <class Keys, class Extras>
void ExtrasKeys(Keys& k, Extras& r) {
  k.Str("LimValue", RealTextKey(r.Lim.Va, kMaxLimValue));
  k.Int("LimStyle", r.Lim.St);
  k.Int("LimWidth", r.Lim.Wi, 1, 11);
  k.Int("LimColor", r.Lim.Co);
  k.Int("Zoom", r.Zoom, 0, 4);
  k.Str("CapText", r.CapText);
  k.Bool("CapVisible", r.CapVisible);
}

}  // namespace

void TRasterDepot::WriteStp(IniFile& Ini, const std::string& Section, const TSetOsiX& XSet,
                            const TSetOfDisp& YSet) const {
  for (OxInterv k = 0; k < kXKinds; ++k) {
    if (!XSet.test(static_cast<size_t>(k))) continue;
    OsX[static_cast<size_t>(k)].WriteStp(Ini, DepotXSection(Section, k));
  }
  for (TDispKind k : AllDispKinds()) {
    if (!YSet.test(static_cast<size_t>(k))) continue;
    const std::string sec = DepotYSection(Section, k);
    OsY[static_cast<size_t>(k)].WriteStp(Ini, sec);
    TIniKeyWriter w(Ini, sec);
    ExtrasKeys(w, Ine[static_cast<size_t>(k)]);
  }
}

void TRasterDepot::ReadStp(IniFile& Ini, const std::string& Section) {
  for (OxInterv k = 0; k < kXKinds; ++k)
    OsX[static_cast<size_t>(k)].ReadStp(Ini, DepotXSection(Section, k));
  for (TDispKind k : AllDispKinds()) {
    const std::string sec = DepotYSection(Section, k);
    OsY[static_cast<size_t>(k)].ReadStp(Ini, sec);
    TIniKeyReader r(Ini, sec);
    ExtrasKeys(r, Ine[static_cast<size_t>(k)]);
  }
}

void TRasterDepot::SetLimPen(TDispInterv Kind, int32_t Style, int32_t Width, TColor Color) {
  // Kind becomes an array index below, so a number that is no display kind is dropped first and
  // changes nothing.
  if (!IsDispKind(Kind)) return;
  TLimData& l = Ine[static_cast<size_t>(Kind)].Lim;
  l.St = Style;
  l.Wi = Width;
  l.Co = Color;
}

void TRasterDepot::SetLimValue(TDispInterv Kind, double Value) {
  if (!IsDispKind(Kind)) return;
  Ine[static_cast<size_t>(Kind)].Lim.Va = Value;
}
