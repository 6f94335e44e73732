#include "charts/Traces.h"

#include <cmath>

#include "charts/ChartWidgets.h"
#include "platform/IniFile.h"
#include "shared/Format.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {
constexpr const char* kCrLf = "\r\n";
}

// ---- TDots ----------------------------------------------------------------------------------

TDots::TDots() { Defaults(); }

void TDots::Defaults() {
  Tvar = 0;
  Visible = false;
  Moving = true;
  Kakaj = false;
  Border = TPen{RGBColor(0, 0, 255), 1, psSolid, pmCopy};
  LineWidth = 1;
  Fill = TBrush{clWhite, bsSolid};
  Dsize = 2;
}

void TDots::Nastav(TTvar tvr, int32_t siz, TColor pcol, TColor bcol, TBrushStyle bstl) {
  Tvar = tvr;
  Dsize = siz;
  Border.Color = pcol;
  Fill.Color = bcol;
  Fill.Style = bstl;
}

int32_t TDots::NextTvar() const { return (Tvar + 1) % 11; }

void TDots::WriteStp(IniFile& Ini, const std::string& Sec) const {
  Ini.WriteInteger(Sec, "Tvar", Tvar);
  Ini.WriteBool(Sec, "DotsVisible", Visible);
  Ini.WriteBool(Sec, "Moving", Moving);
  Ini.WriteBool(Sec, "Kakaj", Kakaj);
  WritePenStp(Border, Ini, "Dot", Sec);
  WriteBrushStp(Fill, Ini, "Dot", Sec);
  Ini.WriteInteger(Sec, "LineWidth", LineWidth);
  Ini.WriteInteger(Sec, "Size", Dsize);
}

void TDots::ReadStp(IniFile& Ini, const std::string& Sec) {
  Tvar = ClampInt(0, Ini.ReadInteger(Sec, "Tvar", Tvar), 10);
  Moving = Ini.ReadBool(Sec, "Moving", Moving);
  Kakaj = Ini.ReadBool(Sec, "Kakaj", Kakaj);
  ReadPenStp(Border, Ini, "Dot", Sec);
  ReadBrushStp(Fill, Ini, "Dot", Sec);
  LineWidth = ClampInt(1, Ini.ReadInteger(Sec, "LineWidth", LineWidth), 100);
  Dsize = ClampInt(1, Ini.ReadInteger(Sec, "Size", Dsize), 11);
  Visible = Ini.ReadBool(Sec, "DotsVisible", Visible);
}

// ---- TDrawAttrib ------------------------------------------------------------------------------

TDrawAttrib::TDrawAttrib() { Defaults(); }

void TDrawAttrib::Defaults() {
  Visible = true;
  LineVisible = true;
  LinePen = TPen{RGBColor(255, 0, 0), 1, psSolid, pmCopy};
  Dots.Defaults();
}

void TDrawAttrib::WriteStp(IniFile& Ini, const std::string& Sec, TTacesInt i_trc) const {
  const std::string s = Sec + " Trace_" + IntToText(i_trc);
  Ini.WriteBool(s, "TraceVisible", Visible);
  Ini.WriteBool(s, "LineVisible", LineVisible);
  WritePenStp(LinePen, Ini, "Line", s);
  Dots.WriteStp(Ini, s);
}

void TDrawAttrib::ReadStp(IniFile& Ini, const std::string& Sec, TTacesInt i_trc) {
  const std::string s = Sec + " Trace_" + IntToText(i_trc);
  ReadPenStp(LinePen, Ini, "Line", s);
  Dots.ReadStp(Ini, s);
  Visible = Ini.ReadBool(s, "TraceVisible", Visible);
  LineVisible = Ini.ReadBool(s, "LineVisible", LineVisible);
}

// ---- Pen, brush and label keys ------------------------------------------------------------------

void WritePenStp(const TPen& Pen, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  Ini.WriteInteger(Sec, Prefix + "PColor", Pen.Color);
  Ini.WriteInteger(Sec, Prefix + "PStyle", Pen.Style);
  Ini.WriteInteger(Sec, Prefix + "PWidth", Pen.Width);
}

void ReadPenStp(TPen& Pen, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  Pen.Color = Ini.ReadInteger(Sec, Prefix + "PColor", Pen.Color);
  Pen.Style = PenStyleFromOrdinal(Ini.ReadInteger(Sec, Prefix + "PStyle", Pen.Style));
  Pen.Width = ClampInt(1, Ini.ReadInteger(Sec, Prefix + "PWidth", Pen.Width), 100);
}

void WriteBrushStp(const TBrush& Brush, IniFile& Ini, const std::string& Prefix,
                   const std::string& Sec) {
  Ini.WriteInteger(Sec, Prefix + "BColor", Brush.Color);
  Ini.WriteInteger(Sec, Prefix + "BStyle", Brush.Style);
}

void ReadBrushStp(TBrush& Brush, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  Brush.Color = Ini.ReadInteger(Sec, Prefix + "BColor", Brush.Color);
  Brush.Style = BrushStyleFromOrdinal(Ini.ReadInteger(Sec, Prefix + "BStyle", Brush.Style));
}

void WriteLabelStp(const TTextLabel& Lbl, IniFile& Ini, const std::string& Prefix,
                   const std::string& Sec, bool WithText) {
  if (WithText) {
    Ini.WriteString(Sec, Prefix + "LCaption", Lbl.Caption());
    Ini.WriteBool(Sec, Prefix + "LVisible", Lbl.Visible());
  }
  const TFont& f = Lbl.Font();
  Ini.WriteBool(Sec, Prefix + "LTransp", Lbl.Transparent());
  Ini.WriteInteger(Sec, Prefix + "LColor", Lbl.Color());
  Ini.WriteString(Sec, Prefix + "LFont", f.Name);
  Ini.WriteInteger(Sec, Prefix + "LFColor", f.Color);
  Ini.WriteInteger(Sec, Prefix + "LFSize", f.Size);
  Ini.WriteBool(Sec, Prefix + "LFBold", (f.Style & fsBold) != 0);
  Ini.WriteBool(Sec, Prefix + "LFItalic", (f.Style & fsItalic) != 0);
  Ini.WriteBool(Sec, Prefix + "LFUnderl", (f.Style & fsUnderline) != 0);
}

void ReadLabelStp(TTextLabel& Lbl, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  Lbl.SetCaption(Ini.ReadString(Sec, Prefix + "LCaption", ""));
  Lbl.SetTransparent(Ini.ReadBool(Sec, Prefix + "LTransp", Lbl.Transparent()));
  Lbl.SetColor(Ini.ReadInteger(Sec, Prefix + "LColor", Lbl.Color()));
  TFont f = Lbl.Font();
  f.Name = Ini.ReadString(Sec, Prefix + "LFont", f.Name);
  f.Color = Ini.ReadInteger(Sec, Prefix + "LFColor", f.Color);
  f.Size = ClampInt(8, Ini.ReadInteger(Sec, Prefix + "LFSize", f.Size), 24);
  auto bit = [&](const char* key, uint8_t mask) {
    if (Ini.ReadBool(Sec, Prefix + key, false))
      f.Style = static_cast<uint8_t>(f.Style | mask);
    else
      f.Style = static_cast<uint8_t>(f.Style & ~mask);
  };
  bit("LFBold", fsBold);
  bit("LFItalic", fsItalic);
  bit("LFUnderl", fsUnderline);
  Lbl.SetFont(f);
  Lbl.SetVisible(Ini.ReadBool(Sec, Prefix + "LVisible", Lbl.Visible()));
}

void CopyLabelLook(const TTextLabel& Src, TTextLabel& Dst, bool WithText) {
  if (WithText) {
    Dst.SetCaption(Src.Caption());
    Dst.SetVisible(Src.Visible());
  }
  Dst.SetTransparent(Src.Transparent());
  Dst.SetColor(Src.Color());
  Dst.SetFont(Src.Font());
}

// ---- TOneTrace ----------------------------------------------------------------------------------

void TOneTrace::AddXY(double xx, double yy) {
  if (fCount > MaxIntervalWin) return;
  fXval.push_back(xx);
  fYval.push_back(yy);
  ++fCount;
}

void TOneTrace::Clear() {
  fCount = 0;
  fXval = TArrD();
  fYval = TArrD();
}

void TOneTrace::Assign(const TOneTrace& Source) {
  if (&Source == this) return;
  Title = Source.Title;
  fXval = Source.fXval;
  fYval = Source.fYval;
  fCount = Source.fCount;
  fAttr.Assign(Source.fAttr);
}

namespace {

void MinMaxOf(const TArrD& v, int32_t count, double& Min, double& Max, int32_t& imin,
              int32_t& imax, bool widen) {
  if (count <= 0) {
    imin = imax = -1;
    return;
  }
  Min = Max = v[0];
  imin = imax = 0;
  for (int32_t i = 1; i < count; ++i) {
    const double x = v[static_cast<size_t>(i)];
    if (x < Min) {
      Min = x;
      imin = i;
    }
    if (x > Max) {
      Max = x;
      imax = i;
    }
  }
  if (widen && Min == Max) {
    if (Max >= 0) {
      Max = Max * 1.5;
      Min = Min * 0.5;
    } else {
      Min = Min * 1.5;
      Max = Max * 0.5;
    }
    if (Min == 0) {
      Min = -1;
      Max = 1;
    }
  }
}

}  // namespace

void TOneTrace::MinMaxX(double& Min, double& Max, int32_t& imin, int32_t& imax) const {
  MinMaxOf(fXval, fCount, Min, Max, imin, imax, true);
}

void TOneTrace::MinMaxY(double& Min, double& Max, int32_t& imin, int32_t& imax) const {
  MinMaxOf(fYval, fCount, Min, Max, imin, imax, true);
}

void TOneTrace::MinMaxR(double& Min, double& Max, int32_t& imin, int32_t& imax) const {
  TArrD r(static_cast<size_t>(fCount));
  for (int32_t i = 0; i < fCount; ++i)
    r[static_cast<size_t>(i)] = std::sqrt(GetX(i) * GetX(i) + GetY(i) * GetY(i));
  MinMaxOf(r, fCount, Min, Max, imin, imax, false);
}

std::string TOneTrace::Show() const {
  std::string s;
  s += kCrLf;
  s += "Title = " + Title;
  s += kCrLf;
  s += "Count = " + IntToText(fCount);
  for (int32_t i = 0; i < fCount; ++i) {
    s += kCrLf;
    s += Fmt("%4d", {i});
    s += ":  " + RealToStr3(GetX(i)) + "   " + RealToStr3(GetY(i));
  }
  return s;
}

// ---- TTraces --------------------------------------------------------------------------------------

bool TTraces::Pridaj(const std::string& s, const TOneTrace* Data, int32_t MaxTraceCount) {
  if (Count() >= MaxTraceCount) return false;
  auto t = std::make_unique<TOneTrace>();
  t->Title = s;
  if (Data) t->Assign(*Data);
  items_.emplace_back(s, std::move(t));
  return true;
}

bool TTraces::Odstran(int32_t i) {
  if (i < 0 || i >= Count()) return false;
  items_.erase(items_.begin() + i);
  return true;
}

void TTraces::Clear() { items_.clear(); }

void TTraces::Vyprazdni() {
  for (auto& it : items_) it.second->Clear();
}

int32_t TTraces::MaxPoints() const {
  int32_t m = -1;
  for (auto& it : items_) m = std::max(m, it.second->Count());
  return m;
}

int32_t TTraces::MaxPtsVisible() const {
  int32_t m = -1;
  for (auto& it : items_)
    if (it.second->Attr().Visible) m = std::max(m, it.second->Count());
  return m;
}

int32_t TTraces::CountVisible() const {
  int32_t n = 0;
  for (auto& it : items_)
    if (it.second->Attr().Visible) ++n;
  return n;
}

namespace {

template <class F>
bool VisibleRange(const std::vector<std::pair<std::string, std::unique_ptr<TOneTrace>>>& items,
                  double& Min, double& Max, F range) {
  bool anyVisible = false;
  for (auto& it : items) anyVisible = anyVisible || it.second->Attr().Visible;
  if (!anyVisible) return false;
  bool found = false;
  double mn = Min, mx = Max;
  for (auto& it : items) {
    const TOneTrace& t = *it.second;
    if (!t.Attr().Visible) continue;
    double a = 0, b = 0;
    int32_t ia = -1, ib = -1;
    range(t, a, b, ia, ib);
    if (ia < 0 || ib < 0) continue;
    if (!found) {
      mn = a;
      mx = b;
      found = true;
    } else {
      if (a < mn) mn = a;
      if (b > mx) mx = b;
    }
  }
  if (found) {
    Min = mn;
    Max = mx;
  }
  return found;
}

}  // namespace

bool TTraces::MinMaxXvisible(double& Min, double& Max) const {
  return VisibleRange(items_, Min, Max, [](const TOneTrace& t, double& a, double& b, int32_t& ia,
                                           int32_t& ib) { t.MinMaxX(a, b, ia, ib); });
}

bool TTraces::MinMaxYvisible(double& Min, double& Max) const {
  return VisibleRange(items_, Min, Max, [](const TOneTrace& t, double& a, double& b, int32_t& ia,
                                           int32_t& ib) { t.MinMaxY(a, b, ia, ib); });
}

bool TTraces::MinMaxRvisible(double& Min, double& Max) const {
  return VisibleRange(items_, Min, Max, [](const TOneTrace& t, double& a, double& b, int32_t& ia,
                                           int32_t& ib) { t.MinMaxR(a, b, ia, ib); });
}

bool TTraces::MinMaxXY(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
  const bool x = MinMaxXvisible(MinX, MaxX);
  const bool y = MinMaxYvisible(MinY, MaxY);
  return x && y;
}

std::string TTraces::Show() const {
  std::string s;
  s += kCrLf;
  s += Info + " - " + IntToText(Count()) + " record";
  if (Count() != 1) s += "s";
  s += kCrLf;
  s += kCrLf;
  for (int32_t i = 0; i < Count(); ++i) {
    s += "Record #" + IntToText(i + 1);
    s += Trace(i).Show();
    s += kCrLf;
    s += kCrLf;
  }
  return s;
}
