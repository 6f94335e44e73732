#include "charts/RasterDepot.h"

#include "platform/IniFile.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {
constexpr double kMaxLimValue = 1e38;
}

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
    const TRozne& r = Ine[static_cast<size_t>(k)];
    Ini.WriteString(sec, "LimValue", RealToStrE(r.Lim.Va));
    Ini.WriteInteger(sec, "LimStyle", r.Lim.St);
    Ini.WriteInteger(sec, "LimWidth", r.Lim.Wi);
    Ini.WriteInteger(sec, "LimColor", r.Lim.Co);
    Ini.WriteInteger(sec, "Zoom", r.Zoom);
    Ini.WriteString(sec, "CapText", r.CapText);
    Ini.WriteBool(sec, "CapVisible", r.CapVisible);
  }
}

void TRasterDepot::ReadStp(IniFile& Ini, const std::string& Section) {
  for (OxInterv k = 0; k < kXKinds; ++k)
    OsX[static_cast<size_t>(k)].ReadStp(Ini, DepotXSection(Section, k));
  for (TDispKind k : AllDispKinds()) {
    const std::string sec = DepotYSection(Section, k);
    OsY[static_cast<size_t>(k)].ReadStp(Ini, sec);
    TRozne& r = Ine[static_cast<size_t>(k)];
    if (Ini.ValueExists(sec, "LimValue")) {
      int32_t status = 0;
      r.Lim.Va = ReadRealCheckedStr(Ini.ReadString(sec, "LimValue", ""), 0, status, kMaxLimValue,
                                    -kMaxLimValue, r.Lim.Va);
    }
    r.Lim.St = Ini.ReadInteger(sec, "LimStyle", r.Lim.St);
    r.Lim.Wi = ClampInt(1, Ini.ReadInteger(sec, "LimWidth", r.Lim.Wi), 11);
    r.Lim.Co = Ini.ReadInteger(sec, "LimColor", r.Lim.Co);
    r.Zoom = ClampInt(0, Ini.ReadInteger(sec, "Zoom", r.Zoom), 4);
    r.CapText = Ini.ReadString(sec, "CapText", r.CapText);
    r.CapVisible = Ini.ReadBool(sec, "CapVisible", r.CapVisible);
  }
}

void TRasterDepot::SetLimPen(TDispInterv Kind, int32_t Style, int32_t Width, TColor Color) {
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
