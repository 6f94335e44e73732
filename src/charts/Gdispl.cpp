// Unit state of the display windows and the chart of one window (TDispl).

#include "charts/Gdispl.h"

#include <QCoreApplication>

#include <algorithm>

#include "charts/CircRaster.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

// ---- unit state --------------------------------------------------------------------------

namespace {

struct TUnitState {
  TTracesAtrib Attribs;
  TRasterDepot Depot;
  // Only the initial value. VytvorNovyRaster overwrites it with AkeY each time a chart is built.
  TDispInterv LastKind = TDispKind::Polar;
  TSetOfDisp DispSet = DefaultDispSet();
  TSetOsiX XSet = DefaultSetOsiX();
  TUnitState() { CreateAttribs(Attribs); }
  // Resets the whole array before setting slots 1 to 3, so calling it again on edited looks leaves
  // nothing of them behind. Colours have blue in the high byte: 0xFF0000 is blue, not red.
  static void CreateAttribs(TTracesAtrib& a) {
    for (TDrawAttrib& d : a) d = TDrawAttrib();
    a[1].LinePen.Color = 0xFF0000;
    a[1].Dots.Tvar = 1;
    a[2].LinePen.Color = 0x008000;
    a[2].Dots.Tvar = 9;
    a[2].Dots.Dsize = 3;
    a[3].LinePen.Color = 0;
    a[3].Dots.Tvar = 2;
    a[3].Dots.Dsize = 3;
  }
};

// The state is built on the first call, so code that runs during static initialization of another
// unit can already use it.
TUnitState& Unit() {
  static TUnitState s;
  return s;
}

// The global caption style: a label without a parent (a style buffer only),
// freed with the application object.
TTextLabel* g_captLabel = nullptr;

// Runs as a post routine of the application object. Clearing the pointer means a later
// GlobalCaptLabel call would build a new label instead of returning a dangling one.
void FreeCaptLabel() {
  delete g_captLabel;
  g_captLabel = nullptr;
}

}  // namespace

TTracesAtrib& DfltTraceAttribs() { return Unit().Attribs; }

void CreateDfltTraceAttribs() { TUnitState::CreateAttribs(Unit().Attribs); }

TRasterDepot& GlobalDepot() { return Unit().Depot; }

TTextLabel& GlobalCaptLabel() {
  if (!g_captLabel) {
    // Without a parent no Qt object tree deletes this label, hence the post routine registered
    // below. It is registered only in this branch, once for each label created. A widget must not
    // outlive the application object.
    g_captLabel = new TTextLabel(nullptr);
    // The look the plot panel gives a new chart caption.
    g_captLabel->SetTransparent(true);
    TFont f = g_captLabel->Font();
    f.Size = 8;
    f.Color = clRed;
    g_captLabel->SetFont(f);
    g_captLabel->SetVisible(false);
    qAddPostRoutine(FreeCaptLabel);
  }
  return *g_captLabel;
}

TDispInterv& LastDisplKind() { return Unit().LastKind; }

void SetDisplSets(const TSetOfDisp& DispSet, const TSetOsiX& SetOsiX) {
  Unit().DispSet = DispSet;
  Unit().XSet = SetOsiX;
}

const TSetOfDisp& OfferedDispSet() { return Unit().DispSet; }

const TSetOsiX& WrittenXSet() { return Unit().XSet; }

// ---- TDispl ----------------------------------------------------------------------------------

namespace {

// Chart radii of the Smith and VSWR zoom levels 0..4.
constexpr std::array<double, 5> kZoomRadius = {1, 0.5, 0.3, 0.1, 0.05};

// A value through its text with at most 3 decimals and back, as the user
// would have typed it.
double ThroughText(double v, double lo, double hi, double def) {
  // The status is read by nobody; the bounds and the default go in with the text. Note the
  // argument order, upper bound before lower. Example: 0.12345 comes back as 0.123.
  int32_t status = 0;
  return ReadRealCheckedStr(RealToStr3(v), 0, status, hi, lo, def);
}

void ErrorBox(const std::string& text) { MessageBoxText(text, "", MsgKind::Error, mbOK); }

// A stored unit index may exceed the unit list of the axis it is applied to. With Pocet = 3 the
// valid indices are 0 to 2, so 5 becomes 2.
TUnitInterv UnitIndex(TUnitInterv n, const TUnits& u) { return ClampInt(0, n, u.Pocet - 1); }

}  // namespace

// The round trip through the kind number brings the value into the known kinds before HasPanel
// sees it. A kind that has a panel but is not offered passes here; ReadStp is stricter and tests
// the offered set too.
TDispInterv TDispl::UsableKind(TDispInterv Kind) {
  Kind = KindOfNumber(KindNumber(Kind));
  return HasPanel(Kind) ? Kind : LowestOffered(OfferedDispSet());
}

TDispl::TDispl(TGDisplForm* Owner, TDispInterv Kind) : ParentForm(Owner) {
  Depot = Owner->FormDepot.get();
  // Makes the first SetTypXY after construction skip its store step; that call then switches
  // storing on for the later ones.
  Depot->RewriteEnabled = false;
  // The kinds must be set before the build: VytvorNovyRaster takes panel type, traces and units
  // from AkeY and TypX, not from its arguments.
  AkeY = UsableKind(Kind);
  TypX = XKindOf(AkeY);
  VytvorNovyRaster(Owner->ChartParent(), Depot->OsX[static_cast<size_t>(TypX)],
                   Depot->Ine[static_cast<size_t>(AkeY)], Depot->OsY[static_cast<size_t>(AkeY)]);
  Owner->setWindowTitle(ToQ(DispKindInfo(AkeY).Caption));
  AutoX = true;
}

// The panel holds a pointer to TracesToDraw. Deleting it in the body keeps that pointer valid to
// the end, because members are destroyed after the body.
TDispl::~TDispl() {
  delete Grf;
  Grf = nullptr;
}

void TDispl::SetTypXY(OxInterv /*TX*/, TDispInterv TY) {
  // Storing comes before AkeY and TypX change, since DajDoSkladu files the present panel's
  // settings under the kinds held in these fields.
  if (Depot->RewriteEnabled)
    DajDoSkladu();
  else
    Depot->RewriteEnabled = true;
  AkeY = UsableKind(TY);
  // The shared limits as stored; kinds with their own limit leave them alone.
  switch (LimGroup(AkeY)) {
    case TLimGroup::Refl: LimFdrMag = Depot->Ine[0].Lim.Va; break;
    // Slot 16 keeps the TDR limit times 1000: a stored 250 gives a shared magnitude of 0.25.
    // DajDoSkladuY multiplies it back.
    case TLimGroup::Tdr: LimTdrMag = Depot->Ine[16].Lim.Va / 1000; break;
    case TLimGroup::Own: break;
  }
  RederiveLimits();
  TypX = XKindOf(AkeY);
  VytvorNovyRaster(ParentForm->ChartParent(), Depot->OsX[static_cast<size_t>(TypX)],
                   Depot->Ine[static_cast<size_t>(AkeY)], Depot->OsY[static_cast<size_t>(AkeY)]);
}

void TDispl::ResetTracesToDraw(bool ClrLast) {
  for (int32_t i = 0; i < TracesToDraw.Count(); ++i) {
    TOneTrace& t = TracesToDraw[i];
    t.Clear();
    if (ClrLast) t.last_x = t.last_y = -1;
  }
}

void TDispl::VytvorNovyRaster(QWidget* Owner, const TOsSetup& StpX, const TRozne& StpIne,
                              const TOsSetup& StpY) {
  // The old panel goes first, and with it any setting not yet stored by DajDoSkladu. Grf is null
  // until the new panel exists, which the null checks in the limit methods rely on.
  delete Grf;
  Grf = nullptr;
  const TDispKindInfo& info = DispKindInfo(AkeY);
  switch (info.Panel) {
    case TPanelKind::Polar:
      Grf = NewRaster<TCircRaster>(Owner, StpX.Data, StpY.Data, StpIne);
      break;
    case TPanelKind::ZSmith:
      Grf = NewRaster<TSmithRaster>(Owner, StpX.Data, StpY.Data, StpIne, ZSmith);
      break;
    case TPanelKind::YSmith:
      Grf = NewRaster<TSmithRaster>(Owner, StpX.Data, StpY.Data, StpIne, YSmith);
      break;
    case TPanelKind::Oven:
      Grf = NewRaster<TOvenRaster>(Owner, StpX.Data, StpY.Data, StpIne);
      break;
    default:
      Grf = NewRaster<TRaster>(Owner, StpX.Data, StpY.Data, StpIne);
      break;
  }
  const TUnits& ux = UnitsX(TypX);
  const TUnits& uy = UnitsY(AkeY);
  // Units are applied before ModifDefaultY and LimToLine, because both work with the Y factor
  // Nasob.
  Grf->Ox.TreatUnit(UnitIndex(Grf->Ox.Stp.Data.Nunit, ux), ux);
  Grf->Oy.TreatUnit(UnitIndex(Grf->Oy.Stp.Data.Nunit, uy), uy);
  ModifDefaultY();

  // The panel gets the address of TracesToDraw, not a copy, so later fills of the list are what it
  // draws. The list is rebuilt for the new kind before it is assigned.
  TracesToDraw.Clear();
  for (int32_t i = 0; i < info.TraceCount; ++i)
    TracesToDraw.Pridaj(info.Traces[static_cast<size_t>(i)], nullptr, kMaxTraces);
  Grf->AssignTraces(&TracesToDraw);

  // The depot is the source here: shared limits changed in the fields but not stored before the
  // rebuild are replaced by the stored ones.
  LimFdrMag = Depot->Ine[0].Lim.Va;
  LimTdrMag = Depot->Ine[16].Lim.Va / 1000;
  // The line shows the shared limit in the new chart's unit.
  LimToLine();
  RederiveLimits();
  LastDisplKind() = AkeY;
  if (ParentForm) ParentForm->AttachRaster(Grf);
}

void TDispl::DajDoSkladu() {
  DajDoSkladuX(TypX);
  DajDoSkladuY(AkeY);
}

void TDispl::DajDoSkladuX(OxInterv Kind) {
  if (!Grf || Kind < 0 || Kind >= kXKinds) return;
  Depot->OsX[static_cast<size_t>(Kind)].Data = Grf->Ox.Stp.Data;
}

// Files the panel's Y axis, limit line, zoom and caption under Kind. For shared limits the value
// comes from LimFdrMag or LimTdrMag, not from the line, so a line the user moved must first pass
// through LimFromLine.
void TDispl::DajDoSkladuY(TDispInterv Kind) {
  if (!Grf || !IsDispKind(Kind)) return;
  Depot->OsY[static_cast<size_t>(Kind)].Data = Grf->Oy.Stp.Data;
  TRozne& r = Depot->Ine[static_cast<size_t>(Kind)];
  r.Lim.St = Grf->LimLine.Pen.Style;
  r.Lim.Wi = Grf->LimLine.Pen.Width;
  r.Lim.Co = Grf->LimLine.Pen.Color;
  r.Zoom = Grf->iZoom;
  r.CapText = Grf->Capt->Lbl->Caption();
  r.CapVisible = Grf->Capt->Lbl->Visible();
  // A shared limit is stored as its magnitude, never in a chart's unit.
  switch (LimGroup(Kind)) {
    case TLimGroup::Refl:
      // Factor 1 leaves the chart's unit out. The base slot is written last: if Kind is itself
      // slot 0, both statements hit the same element and the plain magnitude stays.
      r.Lim.Va = SharedToLimLine(Kind, LimFdrMag, 1, r.Lim.Va);
      Depot->Ine[0].Lim.Va = LimFdrMag;
      break;
    case TLimGroup::Tdr:
      r.Lim.Va = SharedToLimLine(Kind, LimTdrMag, 1, r.Lim.Va);
      Depot->Ine[16].Lim.Va = LimTdrMag * 1000;
      break;
    case TLimGroup::Own:
      // A kind with its own limit stores the line value exactly as the chart holds it.
      r.Lim.Va = Grf->LimLine.Value;
      break;
  }
}

// Picks the scale by panel: outer radius for Polar, a zoom level for the Smith and Oven panels, a
// minimum and maximum for the rest. The failing paths return before anything is written, so the
// old scale survives.
int32_t TDispl::Autoscale() {
  TTraces& tr = TracesToDraw;
  if (tr.MaxPtsVisible() <= 0) {
    ErrorBox("No data to autoscale:\r\nMeasure or make traces visible first");
    return 2;
  }
  TOsData& y = Grf->Oy.Stp.Data;
  double mn = 0, mx = 0;
  if (AkeY == TDispKind::Polar) {
    if (!tr.MinMaxRvisible(mn, mx)) {
      ErrorBox("Invalid data");
      return 2;
    }
    y.MaxAsk = ThroughText(mx, 0.000001, 1000000, 1);
  } else if (AkeY == TDispKind::ZSmith || AkeY == TDispKind::YSmith || AkeY == TDispKind::Oven) {
    if (!tr.MinMaxRvisible(mn, mx)) {
      ErrorBox("Invalid data");
      return 2;
    }
    int32_t zoom = 0;
    // Searches from the smallest radius up and takes the first that still holds the largest point.
    // For mx = 0.25 the radii 0.05 and 0.1 fail and 0.3 fits, giving zoom 2. If none fits, as for
    // 0.7 or 1.4, zoom stays 0.
    for (int32_t n = 4; n >= 1; --n) {
      if (kZoomRadius[static_cast<size_t>(n)] >= mx) {
        zoom = n;
        break;
      }
    }
    Grf->iZoom = zoom;
  } else {
    if (!tr.MinMaxYvisible(mn, mx)) {
      ErrorBox("Invalid data");
      return 2;
    }
    y.MinAsk = ThroughText(mn, -1e38, 1e38, 1);
    y.MaxAsk = ThroughText(mx, -1e38, 1e38, 10);
  }
  // Both axes leave their default spans here, also when only the Y limits or the zoom were
  // computed.
  Grf->Ox.Stp.Data.UseDflt = false;
  y.UseDflt = false;
  return 1;
}

// Only Y returns to its default span; X is switched off its default, as in Autoscale.
int32_t TDispl::DefaultY() {
  Grf->Ox.Stp.Data.UseDflt = false;
  Grf->Oy.Stp.Data.UseDflt = true;
  return 1;
}

void TDispl::ModifDefaultY() {
  TOsData& y = Grf->Oy.Stp.Data;
  // MinDflt and MaxDflt are the outputs. They depend on the kind and on Nasob, so this has to run
  // again after a unit change.
  DefaultYSpan(AkeY, y.Nasob, y.MinDflt, y.MaxDflt);
}

namespace {

// The chart's keys (platform/IniKeys.h): its Y kind by number, its X kind
// and the automatic X range.
template <class Keys, class Flag>
void DisplKeys(Keys& k, int32_t& KindNo, int32_t& XKind, Flag& Auto) {
  // One key list serves reader and writer, so names and ranges cannot drift apart. Flag is a
  // template parameter because WriteStp is const and passes a const bool.
  k.Int("DsplTyp", KindNo);
  k.Int("X-axis", XKind, 0, kXKinds - 1);
  k.Bool("AutoX", Auto);
}

}  // namespace

void TDispl::WriteStp(IniFile& Ini, const std::string& Section) const {
  int32_t kind = KindNumber(AkeY);
  int32_t x = TypX;
  TIniKeyWriter w(Ini, Section);
  DisplKeys(w, kind, x, AutoX);
}

// Leaves AkeY and TypX alone and returns the kinds read through TY and TX for the caller to apply;
// AutoX alone takes effect at once. The locals start from the present kinds.
void TDispl::ReadStp(IniFile& Ini, const std::string& Section, TDispInterv& TY, OxInterv& TX) {
  int32_t kind = KindNumber(AkeY);
  int32_t x = TypX;
  TIniKeyReader r(Ini, Section);
  DisplKeys(r, kind, x, AutoX);
  TX = x;
  TY = KindOfNumber(kind);
  if (!OfferedDispSet().test(static_cast<size_t>(TY)) || !HasPanel(TY))
    TY = LowestOffered(OfferedDispSet());
}

double TDispl::YNasob() const { return Grf ? Grf->Oy.Stp.Data.Nasob : 1.0; }

// Converts the shared magnitude into the chart's unit through YNasob. Kinds with their own limit,
// or a chart without a panel, give the present line value or 0.
double TDispl::SharedLimitOnChart() const {
  const double line = Grf ? Grf->LimLine.Value : 0.0;
  switch (LimGroup(AkeY)) {
    case TLimGroup::Refl: return SharedToLimLine(AkeY, LimFdrMag, YNasob(), line);
    case TLimGroup::Tdr: return SharedToLimLine(AkeY, LimTdrMag, YNasob(), line);
    default: return line;
  }
}

void TDispl::LimToLine() {
  if (Grf) Grf->LimLine.Value = SharedLimitOnChart();
}

// Counterpart of LimToLine. It changes only the shared field; the depot follows when
// RederiveLimits or DajDoSkladuY runs.
void TDispl::LimFromLine() {
  if (!Grf) return;
  const double v = Grf->LimLine.Value;
  switch (LimGroup(AkeY)) {
    case TLimGroup::Refl: LimFdrMag = LimLineToShared(AkeY, v, YNasob(), LimFdrMag); break;
    case TLimGroup::Tdr: LimTdrMag = LimLineToShared(AkeY, v, YNasob(), LimTdrMag); break;
    case TLimGroup::Own: break;
  }
}

// Brings the stored limits of both shared groups in line with the two fields, without a unit
// factor. The visible line is not touched, and kinds with their own limit are skipped.
void TDispl::RederiveLimits() {
  for (TDispKind k : AllDispKinds()) {
    double& va = Depot->Ine[static_cast<size_t>(k)].Lim.Va;
    switch (LimGroup(k)) {
      case TLimGroup::Refl: va = SharedToLimLine(k, LimFdrMag, 1, va); break;
      case TLimGroup::Tdr: va = SharedToLimLine(k, LimTdrMag, 1, va); break;
      case TLimGroup::Own: break;
    }
  }
}
