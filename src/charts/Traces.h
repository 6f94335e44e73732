#pragma once

// The data a chart draws: traces of X/Y points with their look, the look of
// the point markers, and the procedures that keep a pen, a brush and a text
// label in a setup file.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/Canvas.h"
#include "shared/Types.h"

class IniFile;
class TTextLabel;

// Highest point index of a trace: a trace holds at most MaxIntervalWin + 1
// points.
inline constexpr int32_t MaxIntervalWin = 20000;

using TTacesInt = int32_t;  // 0..3, a trace within a chart
inline constexpr int32_t kMaxTraces = 4;
using TTvar = int32_t;      // 0..10, the marker shape
using TPostup = int32_t;    // 0..1, the drawing order

// The look of a trace's point markers.
class TDots {
 public:
  TDots();

  TTvar Tvar = 0;       // marker shape 0..10
  bool Visible = false; // a marker at every point
  bool Moving = true;   // one marker follows the newest point of a running sweep
  bool Kakaj = false;   // "Pixels": each new point's pixel in the line colour
  TPen Border;          // outline of the filled shapes
  int32_t LineWidth = 1;  // pen width of the line shapes 6, 7 and 8
  TBrush Fill;          // inside of the filled shapes
  int32_t Dsize = 2;    // half size S of a marker, 1..11

  int32_t Size() const { return Dsize; }
  void SetSize(int32_t s) { Dsize = s; }

  void Defaults();
  void Nastav(TTvar tvr, int32_t siz, TColor pcol, TColor bcol, TBrushStyle bstl);
  // The next shape, (Tvar + 1) mod 11; Tvar itself is not changed.
  int32_t NextTvar() const;
  void Assign(const TDots& Source) { *this = Source; }
  void WriteStp(IniFile& Ini, const std::string& Sec) const;
  void ReadStp(IniFile& Ini, const std::string& Sec);
};

// The look of a trace.
class TDrawAttrib {
 public:
  TDrawAttrib();

  bool Visible = true;
  bool LineVisible = true;
  TPen LinePen;
  TDots Dots;

  void Defaults();
  void Assign(const TDrawAttrib& Source) { *this = Source; }
  // Section Sec + " Trace_" + i_trc.
  void WriteStp(IniFile& Ini, const std::string& Sec, TTacesInt i_trc) const;
  void ReadStp(IniFile& Ini, const std::string& Sec, TTacesInt i_trc);
};

using TTracesAtrib = std::array<TDrawAttrib, kMaxTraces>;
using TTraceTitles = std::array<std::string, kMaxTraces>;

// One trace: X/Y points (at most 20001) and its look.
class TOneTrace {
 public:
  TOneTrace() = default;

  std::string Title;
  int32_t last_x = 0;  // where the moving marker was last drawn
  int32_t last_y = 0;

  const TArrD& Xvalues() const { return fXval; }
  const TArrD& Yvalues() const { return fYval; }
  int32_t Count() const { return fCount; }

  // The owned attributes; SetAttr copies the given ones into them.
  TDrawAttrib& Attr() { return fAttr; }
  const TDrawAttrib& Attr() const { return fAttr; }
  void SetAttr(const TDrawAttrib& a) { fAttr.Assign(a); }

  // Appends a point; nothing when the trace already holds 20001 points.
  void AddXY(double xx, double yy);
  // Removes the points; the title and the look stay.
  void Clear();
  double GetX(int32_t i) const { return fXval[static_cast<size_t>(i)]; }
  double GetY(int32_t i) const { return fYval[static_cast<size_t>(i)]; }
  void Assign(const TOneTrace& Source);

  // Range of the values with the index of the first occurrence of each
  // extreme; an empty trace gives imin = imax = -1 and leaves Min, Max alone.
  // A flat range is widened (x1.5 / x0.5, all zero: -1..+1).
  void MinMaxX(double& Min, double& Max, int32_t& imin, int32_t& imax) const;
  void MinMaxY(double& Min, double& Max, int32_t& imin, int32_t& imax) const;
  // Smallest and largest distance from the origin (no widening).
  void MinMaxR(double& Min, double& Max, int32_t& imin, int32_t& imax) const;

  // Diagnostic text of the points.
  std::string Show() const;

 private:
  TArrD fXval, fYval;
  int32_t fCount = 0;
  TDrawAttrib fAttr;
};

// The traces of a chart, each under the name it was added with.
class TTraces {
 public:
  TTraces() = default;
  ~TTraces() { Clear(); }
  TTraces(const TTraces&) = delete;
  TTraces& operator=(const TTraces&) = delete;

  std::string Info;     // a free description for the diagnostic text
  TPostup Postup = 0;   // 0 trace after trace, 1 point after point

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const std::string& Strings(int32_t i) const { return items_[static_cast<size_t>(i)].first; }
  TOneTrace& Trace(int32_t i) { return *items_[static_cast<size_t>(i)].second; }
  const TOneTrace& Trace(int32_t i) const { return *items_[static_cast<size_t>(i)].second; }
  TOneTrace& operator[](int32_t i) { return Trace(i); }
  const TOneTrace& operator[](int32_t i) const { return Trace(i); }

  // Adds a trace titled s (a copy of Data when given, whose title it then
  // takes); false when the list already holds MaxTraceCount traces.
  bool Pridaj(const std::string& s, const TOneTrace* Data, int32_t MaxTraceCount);
  // Removes trace i; false for an invalid index.
  bool Odstran(int32_t i);
  // Removes every trace. Vyprazdni, by contrast, keeps the traces and
  // empties their points.
  void Clear();
  // Empties the points of every trace, keeping the traces, their titles and
  // their looks. Clear, by contrast, removes the traces.
  void Vyprazdni();
  // Largest point count (-1 for an empty list) / among visible traces (-1
  // when none is visible).
  int32_t MaxPoints() const;
  int32_t MaxPtsVisible() const;
  int32_t CountVisible() const;
  // Overall range over the visible traces that have points; false when none
  // contributes (Min and Max then unchanged).
  bool MinMaxXvisible(double& Min, double& Max) const;
  bool MinMaxYvisible(double& Min, double& Max) const;
  bool MinMaxRvisible(double& Min, double& Max) const;
  // True only when both ranges exist.
  bool MinMaxXY(double& MinX, double& MaxX, double& MinY, double& MaxY) const;

  std::string Show() const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TOneTrace>>> items_;
};

// Pen and brush keys: prefix + "PColor", "PStyle", "PWidth" and prefix +
// "BColor", "BStyle".
void WritePenStp(const TPen& Pen, IniFile& Ini, const std::string& Prefix, const std::string& Sec);
void ReadPenStp(TPen& Pen, IniFile& Ini, const std::string& Prefix, const std::string& Sec);
void WriteBrushStp(const TBrush& Brush, IniFile& Ini, const std::string& Prefix,
                   const std::string& Sec);
void ReadBrushStp(TBrush& Brush, IniFile& Ini, const std::string& Prefix, const std::string& Sec);

// A text label's keys under a prefix (text and visibility only WithText).
void WriteLabelStp(const TTextLabel& Lbl, IniFile& Ini, const std::string& Prefix,
                   const std::string& Sec, bool WithText);
void ReadLabelStp(TTextLabel& Lbl, IniFile& Ini, const std::string& Prefix, const std::string& Sec);
// Copies text and visibility (WithText), transparency, background colour and
// the font from one label to another.
void CopyLabelLook(const TTextLabel& Src, TTextLabel& Dst, bool WithText);
