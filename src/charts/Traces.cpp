/*
 * Holds a chart's traces in memory and keeps their look in setup sections. Points enter through
 * AddXY; the list then asks its traces for ranges, merging those of the visible ones, or for
 * diagnostic text. The setup half describes each look once, as a key list that takes either a
 * writer or a reader, so saved and loaded names cannot drift apart. Pens, brushes and markers are
 * read straight into their fields, while a label goes through a copy, since it is reached by
 * getters and setters.
 */
#include "charts/Traces.h"

#include <cmath>

#include "charts/ChartWidgets.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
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

// Visibility, the moving marker, the outline's width and style, and LineWidth keep their values.
// No limits are applied here; DotsKeys has them.
void TDots::Nastav(TTvar tvr, int32_t siz, TColor pcol, TColor bcol, TBrushStyle bstl) {
  Tvar = tvr;
  Dsize = siz;
  Border.Color = pcol;
  Fill.Color = bcol;
  Fill.Style = bstl;
}

int32_t TDots::NextTvar() const { return (Tvar + 1) % 11; }

namespace {

// The key lists (platform/IniKeys.h); Pen, Brush, Dots and Attr may be const
// for writing.
template <class Keys, class Pen>
void PenKeys(Keys& k, const std::string& Prefix, Pen& P) {
  k.Int(Prefix + "PColor", P.Color);
  // The style is kept as its ordinal. The setter takes auto so that its body is compiled only if
  // called, which lets this list accept a const pen when writing.
  k.Int(Prefix + "PStyle",
        Prop([&] { return P.Style; }, [&](auto v) { P.Style = PenStyleFromOrdinal(v); }));
  k.Int(Prefix + "PWidth", P.Width, 1, 100);
}

template <class Keys, class Brush>
void BrushKeys(Keys& k, const std::string& Prefix, Brush& B) {
  k.Int(Prefix + "BColor", B.Color);
  k.Int(Prefix + "BStyle",
        Prop([&] { return B.Style; }, [&](auto v) { B.Style = BrushStyleFromOrdinal(v); }));
}

template <class Keys, class Dots>
void DotsKeys(Keys& k, Dots& D) {
  k.Int("Tvar", D.Tvar, 0, 10);
  k.Bool("DotsVisible", D.Visible);
  k.Bool("Moving", D.Moving);
  k.Bool("Kakaj", D.Kakaj);
  // The prefixes keep the marker's outline apart from the trace's line in one section: DotPColor
  // here, LinePColor from AttrKeys.
  PenKeys(k, "Dot", D.Border);
  BrushKeys(k, "Dot", D.Fill);
  k.Int("LineWidth", D.LineWidth, 1, 100);
  k.Int("Size", D.Dsize, 1, 11);
}

template <class Keys, class Attr>
void AttrKeys(Keys& k, Attr& A) {
  k.Bool("TraceVisible", A.Visible);
  k.Bool("LineVisible", A.LineVisible);
  PenKeys(k, "Line", A.LinePen);
  DotsKeys(k, A.Dots);
}

// A label's look as its keys hold it.
struct TLabelLook {
  // Starts from the label's present look, so a field that reading does not set goes back to the
  // label unchanged.
  explicit TLabelLook(const TTextLabel& L)
      : Caption(L.Caption()),
        Visible(L.Visible()),
        Transparent(L.Transparent()),
        Color(L.Color()),
        Font(L.Font()) {}
  std::string Caption;
  bool Visible;
  bool Transparent;
  TColor Color;
  TFont Font;
};

// The text and visibility are written only WithText, and always read: a
// file without them gives an empty, hidden-as-before label.
template <class Keys>
void LabelKeys(Keys& k, const std::string& Prefix, TLabelLook& L, bool WithText) {
  if (k.When(WithText || k.Reads())) {
    k.Str(Prefix + "LCaption", L.Caption, Missing(""));
    k.Bool(Prefix + "LVisible", L.Visible);
  }
  k.Bool(Prefix + "LTransp", L.Transparent);
  k.Int(Prefix + "LColor", L.Color);
  k.Str(Prefix + "LFont", L.Font.Name);
  k.Int(Prefix + "LFColor", L.Font.Color);
  k.Int(Prefix + "LFSize", L.Font.Size, 8, 24);
  // Presents one bit of the font style as a yes/no key. The setter leaves the other bits alone:
  // with mask 2, style 1 becomes 3 when on and 1 again when off.
  auto bit = [&](uint8_t mask) {
    return Prop([&L, mask] { return (L.Font.Style & mask) != 0; },
                [&L, mask](bool on) {
                  L.Font.Style = static_cast<uint8_t>(on ? L.Font.Style | mask : L.Font.Style & ~mask);
                });
  };
  k.Bool(Prefix + "LFBold", bit(fsBold), Missing(false));
  k.Bool(Prefix + "LFItalic", bit(fsItalic), Missing(false));
  k.Bool(Prefix + "LFUnderl", bit(fsUnderline), Missing(false));
}

}  // namespace

void TDots::WriteStp(IniFile& Ini, const std::string& Sec) const {
  TIniKeyWriter w(Ini, Sec);
  DotsKeys(w, *this);
}

void TDots::ReadStp(IniFile& Ini, const std::string& Sec) {
  TIniKeyReader r(Ini, Sec);
  DotsKeys(r, *this);
}

// ---- TDrawAttrib ------------------------------------------------------------------------------

TDrawAttrib::TDrawAttrib() { Defaults(); }

void TDrawAttrib::Defaults() {
  Visible = true;
  LineVisible = true;
  LinePen = TPen{RGBColor(255, 0, 0), 1, psSolid, pmCopy};
  Dots.Defaults();
}

// Each trace has its own section, so that keys without a prefix, such as Size, do not collide: Sec
// "Chart" with i_trc 2 gives "Chart Trace_2".
void TDrawAttrib::WriteStp(IniFile& Ini, const std::string& Sec, TTacesInt i_trc) const {
  TIniKeyWriter w(Ini, Sec + " Trace_" + IntToText(i_trc));
  AttrKeys(w, *this);
}

void TDrawAttrib::ReadStp(IniFile& Ini, const std::string& Sec, TTacesInt i_trc) {
  TIniKeyReader r(Ini, Sec + " Trace_" + IntToText(i_trc));
  AttrKeys(r, *this);
}

// ---- Pen, brush and label keys ------------------------------------------------------------------

void WritePenStp(const TPen& Pen, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  TIniKeyWriter w(Ini, Sec);
  PenKeys(w, Prefix, Pen);
}

void ReadPenStp(TPen& Pen, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  TIniKeyReader r(Ini, Sec);
  PenKeys(r, Prefix, Pen);
}

void WriteBrushStp(const TBrush& Brush, IniFile& Ini, const std::string& Prefix,
                   const std::string& Sec) {
  TIniKeyWriter w(Ini, Sec);
  BrushKeys(w, Prefix, Brush);
}

void ReadBrushStp(TBrush& Brush, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  TIniKeyReader r(Ini, Sec);
  BrushKeys(r, Prefix, Brush);
}

void WriteLabelStp(const TTextLabel& Lbl, IniFile& Ini, const std::string& Prefix,
                   const std::string& Sec, bool WithText) {
  TLabelLook look(Lbl);
  TIniKeyWriter w(Ini, Sec);
  LabelKeys(w, Prefix, look, WithText);
}

void ReadLabelStp(TTextLabel& Lbl, IniFile& Ini, const std::string& Prefix, const std::string& Sec) {
  TLabelLook look(Lbl);
  TIniKeyReader r(Ini, Sec);
  LabelKeys(r, Prefix, look, true);
  Lbl.SetCaption(look.Caption);
  Lbl.SetTransparent(look.Transparent);
  Lbl.SetColor(look.Color);
  Lbl.SetFont(look.Font);
  Lbl.SetVisible(look.Visible);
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
  // A count of 20000 still passes and stores the last point, index 20000; at 20001 further points
  // are dropped without notice.
  if (fCount > MaxIntervalWin) return;
  fXval.push_back(xx);
  fYval.push_back(yy);
  // fCount must equal the length of both arrays, as the range methods and Show index by it.
  ++fCount;
}

void TOneTrace::Clear() {
  fCount = 0;
  fXval = TArrD();
  fYval = TArrD();
}

// Leaves out last_x and last_y, so the target keeps its own marker position.
void TOneTrace::Assign(const TOneTrace& Source) {
  if (&Source == this) return;
  Title = Source.Title;
  fXval = Source.fXval;
  fYval = Source.fYval;
  fCount = Source.fCount;
  fAttr.Assign(Source.fAttr);
}

namespace {

// Scans the first count values. Strict comparisons keep the earliest index of equal extremes. The
// indices double as the empty signal: -1 means Min and Max were not written.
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
  // Gives a flat trace a span: all 4 becomes 2..6. For negatives the factors swap to keep Min
  // below Max, so all -4 becomes -6..-2. Zero cannot be scaled apart and gets -1..1.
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

// Distances are put in point order, so the indices found are also point indices; the point (3, 4)
// counts as 5.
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
  // Assign replaces the title just set, but the list entry below is still named s, so Strings(i)
  // and the trace's Title can differ.
  if (Data) t->Assign(*Data);
  // Traces are held by pointer, so a reference from Trace(i) survives the list growing, until that
  // trace is removed.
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
  // Starting at -1 tells an empty list from one whose traces have no points, which gives 0.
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
    // Skips empty traces, whose a and b are still 0; merged, they would pull a range of 5..9 down
    // to 0..9.
    if (ia < 0 || ib < 0) continue;
    // The first trace with points starts the range, so the values passed in have no effect on it:
    // 2..6 and 4..9 give 2..9.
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

// Flat traces are widened before merging: one flat at 4 counts as 2..6, so together with 3..5 the
// result is 2..6.
bool TTraces::MinMaxXvisible(double& Min, double& Max) const {
  return VisibleRange(items_, Min, Max, [](const TOneTrace& t, double& a, double& b, int32_t& ia,
                                           int32_t& ib) { t.MinMaxX(a, b, ia, ib); });
}

bool TTraces::MinMaxYvisible(double& Min, double& Max) const {
  return VisibleRange(items_, Min, Max, [](const TOneTrace& t, double& a, double& b, int32_t& ia,
                                           int32_t& ib) { t.MinMaxY(a, b, ia, ib); });
}

// Not widened, so Min can equal Max; a caller dividing by the span must allow for zero.
bool TTraces::MinMaxRvisible(double& Min, double& Max) const {
  return VisibleRange(items_, Min, Max, [](const TOneTrace& t, double& a, double& b, int32_t& ia,
                                           int32_t& ib) { t.MinMaxR(a, b, ia, ib); });
}

bool TTraces::MinMaxXY(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
  // Visibility and point count decide both results alike, so either all four values are written or
  // none.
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
    // The trace's text begins with a line break, which ends the record heading.
    s += Trace(i).Show();
    s += kCrLf;
    s += kCrLf;
  }
  return s;
}
