// The display window: its setup section, the kinds a setup file may select,
// the fill of its traces from a sweep, legend, captions, menus, units,
// autoscale and the picture paste.

#include <gmock/gmock.h>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/SessionAccess.h"
#include "DisplayTestUtil.h"
#include "platform/QtText.h"
#include "shared/Numeric.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class GDisplFormTest : public DisplayTest {};

// ---- setup section --------------------------------------------------------------------------

TEST_F(GDisplFormTest, SetupSectionRoundTripsThroughAFile) {
  // Settings such as Clear and Go, Persist and the time panel are moved off their start-up state
  // here, so that a match in the second window can only come from the file.
  auto w = Window(K::Mag);
  w->setGeometry(30, 40, 500, 400);
  w->SelectKind(K::LogMag);
  w->SetClearAndGo(false);
  w->SetPersist(true);
  w->ShowLoadClick(w->sbGmaL);
  w->TimeClick();
  w->pLegend->move(40, 30);
  // The panel is moved by code, so the end of the drag has to be reported by hand, as a mouse drag
  // would do.
  w->pLegend->OnEndDrag();
  TRaster* g = w->Dspl->Grf;
  g->Capt->Lbl->SetColor(0x123456);
  g->Capt->Lbl->SetTransparent(false);
  TFont f = g->Capt->Lbl->Font();
  f.Size = 12;
  f.Style = fsBold;
  g->Capt->Lbl->SetFont(f);
  w->Dspl->TracesToDraw[0].Attr().LinePen = TPen{0x00AA00, 3, psDash, pmCopy};
  g->Oy.Stp.Data.MinAsk = -30;
  g->Oy.Stp.Data.MaxAsk = -5;
  g->Oy.Stp.Data.UseDflt = false;
  w->Dspl->AutoX = false;
  // The answer must be queued before the click, because LimitValueClick asks for the value while
  // it runs.
  dlg_.QueueInput("-6");
  w->LimitValueClick();

  const std::string path = TempIni("display_roundtrip.ini");
  {
    IniFile ini(path);
    w->WriteStp(ini, 2);
    ASSERT_TRUE(ini.UpdateFile());
  }
  IniFile ini(path);
  // The window's own keys come first, in their order.
  const std::vector<std::string> own = {
      "WindowState", "Top",       "Left",       "Width",     "Height",  "LgndTop",
      "LgndLeft",    "LgndShow",  "pTimeTop",   "pTimeLeft", "pTimeShow", "ClearAndGo",
      "Persist",     "sbGmaL",    "DsplTyp",    "X-axis",    "AutoX"};
  const std::vector<std::string> keys = ini.ReadSection("DForm_2");
  // Further keys may follow the window's own ones. The size has to be asserted first, or begin() +
  // own.size() below could run past the end.
  ASSERT_GE(keys.size(), own.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + own.size()), own);
  EXPECT_EQ(ini.ReadInteger("DForm_2", "WindowState", -1), 0);
  EXPECT_EQ(ini.ReadInteger("DForm_2", "Left", -1), 30);
  EXPECT_EQ(ini.ReadInteger("DForm_2", "Top", -1), 40);
  EXPECT_EQ(ini.ReadInteger("DForm_2", "Width", -1), 500);
  EXPECT_EQ(ini.ReadInteger("DForm_2", "Height", -1), 400);
  // The number of LogMag, the kind selected last, not of Mag, which the window was created with.
  EXPECT_EQ(ini.ReadInteger("DForm_2", "DsplTyp", -1), 1);
  EXPECT_EQ(ini.ReadInteger("DForm_2", "X-axis", -1), 3);
  EXPECT_EQ(ini.ReadString("DForm_2", "sbGmaL", ""), "1");
  EXPECT_EQ(ini.ReadInteger("DForm_2", "CaptLColor", -1), 0x123456);
  EXPECT_FALSE(ini.ValueExists("DForm_2", "CaptLCaption"));
  // Only the written X kinds and the offered kinds get sub-sections.
  EXPECT_TRUE(ini.SectionExists("DForm_2 DepotX_3"));
  EXPECT_TRUE(ini.SectionExists("DForm_2 DepotX_4"));
  EXPECT_FALSE(ini.SectionExists("DForm_2 DepotX_0"));
  // Kind 15 (Freq) is offered though this window never showed it; 12 is not in the offered set.
  EXPECT_TRUE(ini.SectionExists("DForm_2 DepotY_15"));
  EXPECT_FALSE(ini.SectionExists("DForm_2 DepotY_12"));
  EXPECT_EQ(ini.ReadString("DForm_2 DepotY_1", "LimValue", ""), "-6");
  EXPECT_TRUE(ini.SectionExists("DForm_2 Trace_3"));

  // Built as Phase, so LogMag and its X axis have to come from the file.
  auto n = Window(K::Phase);
  n->ReadStp(ini, "DForm_2");
  EXPECT_EQ(n->Dspl->AkeY, K::LogMag);
  // The note about Bi belongs to the input side, so the load caption has none although no Bi
  // callback was assigned.
  EXPECT_EQ(n->Caption(), "LogMag - Load");
  EXPECT_EQ(n->geometry(), QRect(30, 40, 500, 400));
  EXPECT_EQ(n->pLegend->pos(), QPoint(40, 30));
  EXPECT_FALSE(n->pLegend->isHidden());
  EXPECT_FALSE(n->pTime->isHidden());
  // A restored time panel must also start its timer; showing it alone would leave the time
  // standing still.
  EXPECT_TRUE(n->Timer1->isActive());
  EXPECT_FALSE(n->ClearAndGo);
  EXPECT_FALSE(n->sbClearGo->isChecked());
  EXPECT_TRUE(n->Dspl->Grf->Persist);
  EXPECT_TRUE(n->sbPersist->isChecked());
  EXPECT_TRUE(n->ShowLoad());
  EXPECT_TRUE(n->sbGmaL->isChecked());
  const TTextLabel& capt = *n->Dspl->Grf->Capt->Lbl;
  EXPECT_EQ(capt.Color(), 0x123456);
  EXPECT_FALSE(capt.Transparent());
  EXPECT_EQ(capt.Font().Size, 12);
  EXPECT_EQ(capt.Font().Style, fsBold);
  EXPECT_EQ(n->Dspl->TracesToDraw[0].Attr().LinePen, (TPen{0x00AA00, 3, psDash, pmCopy}));
  // One limit in two forms: the line is in the chart's unit, -6 dB, while LimFdrMag holds the
  // reflection magnitude, about 0.501.
  EXPECT_NEAR(n->Dspl->Grf->LimLine.Value, -6, 1e-12);
  EXPECT_NEAR(n->Dspl->LimFdrMag, DbToMag(-6), 1e-12);
  const TOsData& y = n->Dspl->Grf->Oy.Stp.Data;
  EXPECT_DOUBLE_EQ(y.MinAsk, -30);
  EXPECT_DOUBLE_EQ(y.MaxAsk, -5);
  EXPECT_FALSE(y.UseDflt);
  EXPECT_FALSE(n->Dspl->AutoX);
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(GDisplFormTest, SetupSelectsOnlyOfferedKindsWithAChart) {
  // A number that is not offered, whether inside the range (8, 12, 14) or outside it (-5, 99),
  // falls back to the lowest offered kind, Mag. Text that is no number ("x") leaves the window's
  // own kind, Phase, as it was.
  const struct {
    const char* value;
    TDispInterv kind;
  } cases[] = {{"12", K::Mag}, {"99", K::Mag},     {"8", K::Mag},   {"14", K::Mag},
               {"16", K::Mag}, {"-5", K::Mag},     {"x", K::Phase}, {"15", K::Freq},
               {"7", K::Oven}, {"11", K::LogPower}};
  for (const auto& c : cases) {
    IniFile ini(TempIni("kinds.ini"));
    ini.LoadFromText(std::string("[DForm_0]\r\nDsplTyp=") + c.value + "\r\n");
    // Starting from Phase keeps the two fallbacks apart: a kept kind shows as Phase, a replaced
    // one as Mag.
    auto w = Window(K::Phase);
    w->ReadStp(ini, "DForm_0");
    EXPECT_EQ(w->Dspl->AkeY, c.kind) << "DsplTyp=" << c.value;
    EXPECT_EQ(w->Dspl->TypX, XKindOf(c.kind)) << "DsplTyp=" << c.value;
  }
  // With another offered set the lowest offered kind is taken.
  TSetOfDisp offered;
  // 12 is again not offered, and the lowest of 2, 3 and 10 is 2, Vswr. This shows that the
  // fallback follows the set and is not fixed to Mag.
  offered.set(2).set(3).set(10);
  // The sets are shared by all windows, so they are changed before this one is created; the
  // fixture puts the defaults back afterwards.
  SetDisplSets(offered, DefaultSetOsiX());
  IniFile ini(TempIni("kinds.ini"));
  ini.LoadFromText("[DForm_0]\r\nDsplTyp=12\r\n");
  auto w = Window(K::Phase);
  w->ReadStp(ini, "DForm_0");
  EXPECT_EQ(w->Dspl->AkeY, K::Vswr);
}

TEST_F(GDisplFormTest, WindowSizeFromASetupFileStaysOnTheScreen) {
  const QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
  IniFile ini(TempIni("huge.ini"));
  ini.LoadFromText(
      "[DForm_0]\r\nWindowState=0\r\nLeft=-300\r\nTop=99999\r\nWidth=100000\r\n"
      "Height=-5\r\n");
  auto w = Window(K::Mag);
  w->ReadStp(ini, "DForm_0");
  // A left edge off the screen is raised to 0.
  EXPECT_EQ(w->geometry().x(), 0);
  // The top is limited to 50 pixels above the screen height, so a strip of the window stays within
  // reach of the mouse.
  EXPECT_EQ(w->geometry().y(), scr.height() - 50);
  EXPECT_EQ(w->width(), scr.width());
  // As low as the file asks, down to what the tool buttons need.
  EXPECT_EQ(w->height(), std::max(100, w->minimumHeight()));
  // The chart's back buffer is no larger than the window.
  EXPECT_LE(w->Dspl->Grf->Canv.Width(), scr.width());
}

// ---- the fill ----------------------------------------------------------------------------------

TEST_F(GDisplFormTest, FillConvertsTheSweepForEachKind) {
  // Two device records with a tuner record between them. The points keep their index in the sweep
  // as X, so the expected X values are 0 and 2, not 0 and 1.
  TOneSweep sweep;
  sweep.SetNwanted(3);
  sweep.Add(DevRecord(0.3, 0.4, 100, 245000000, -0.1, 0.2));
  sweep.Add(TunerRecord(123, 456, 789));  // no device data: skipped
  sweep.Add(DevRecord(0.0, -0.5, 200, 246000000, 0.25, 0.0, 20));
  // The values as the unit sent them.
  const double reA = ReflToWord(0.3) / 4096.0, imA = ReflToWord(0.4) / 4096.0;
  // ReflToWord rounds to the integer steps of the record, 4096 to a magnitude of 1. The expected
  // values are built from the rounded words, because 0.3 itself would miss the tolerance.
  const double reC = 0, imC = ReflToWord(-0.5) / 4096.0;
  const double magA = std::hypot(reA, imA), magC = std::fabs(imC);
  const double phaA = std::atan2(imA, reA) * 180 / std::numbers::pi, phaC = -90;
  // The first record carries no reflected power, so it is derived as magnitude squared times
  // incident power, about 0.25 * 100 = 25 W. The last one carries 20 W, which must win over the
  // derived 0.25 * 200 = 50 W.
  const double pincA = 100, prflA = magA * magA * 100, pincC = 200, prflC = 20;

  struct Case {
    TDispInterv kind;
    std::vector<double> x;                // X of both points
    std::vector<std::vector<double>> y;   // per trace, Y of both points
  };
  // The Polar and Smith kinds plot the real part as X and the imaginary part as Y; Oven turns this
  // by a quarter, with X = im and Y = -re. The third power trace is incident minus reflected, 200
  // - 20 = 180 W for the last record. Freq converts steps of 10 Hz to MHz, so 245000000 gives
  // 2450.
  const std::vector<Case> cases = {
      {K::Mag, {0, 2}, {{magA, magC}}},
      {K::LogMag, {0, 2}, {{MagToDb(magA), MagToDb(magC)}}},
      {K::Vswr, {0, 2}, {{MagToVswr(magA), MagToVswr(magC)}}},
      {K::Phase, {0, 2}, {{phaA, phaC}}},
      {K::Polar, {reA, reC}, {{imA, imC}}},
      {K::ZSmith, {reA, reC}, {{imA, imC}}},
      {K::YSmith, {reA, reC}, {{imA, imC}}},
      {K::Oven, {imA, imC}, {{-reA, -reC}}},
      {K::Power, {0, 2}, {{pincA, pincC}, {prflA, prflC}, {pincA - prflA, pincC - prflC}}},
      // The default unit of LogPower is its third (factor 1e-6).
      {K::LogPower,
       {0, 2},
       {{WattsToDbm(pincA * 1e-6), WattsToDbm(pincC * 1e-6)},
        {WattsToDbm(prflA * 1e-6), WattsToDbm(prflC * 1e-6)},
        {WattsToDbm((pincA - prflA) * 1e-6), WattsToDbm((pincC - prflC) * 1e-6)}}},
      {K::Freq, {0, 2}, {{2450, 2460}}},
  };
  auto w = Window(K::Mag);
  // The fill, device and sweep are assigned before the loop, because SelectKind refills the traces
  // through them; the loop itself never calls the fill.
  w->AssignConvAllProc(FillTracesAll);
  w->AssignDevice(&RzWinObj());
  w->AssignData(&sweep);
  for (const Case& c : cases) {
    w->SelectKind(c.kind);
    const TTraces& tr = w->Dspl->TracesToDraw;
    ASSERT_EQ(tr.Count(), static_cast<int32_t>(c.y.size())) << "kind " << c.kind;
    EXPECT_EQ(tr.Postup, 0);
    for (int32_t t = 0; t < tr.Count(); ++t) {
      // The count is asserted first, so that GetX and GetY are not asked for a missing point.
      ASSERT_EQ(tr[t].Count(), 2) << "kind " << c.kind << " trace " << t;
      for (int32_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(tr[t].GetX(i), c.x[static_cast<size_t>(i)], 1e-9) << "kind " << c.kind;
        EXPECT_NEAR(tr[t].GetY(i), c.y[static_cast<size_t>(t)][static_cast<size_t>(i)], 1e-9)
            << "kind " << c.kind << " trace " << t << " point " << i;
      }
    }
  }
  // Show Load takes the load-side reflection.
  w->SelectKind(K::Mag);
  w->ShowLoadClick(w->sbGmaL);
  FillTracesAll(*w, &sweep);
  EXPECT_NEAR(w->Dspl->TracesToDraw[0].GetY(0), std::hypot(ReflToWord(-0.1), ReflToWord(0.2)) / 4096.0,
              1e-12);
  // The load side of the last record is 0.25 + 0i, so its magnitude is the real word alone.
  EXPECT_NEAR(w->Dspl->TracesToDraw[0].GetY(1), ReflToWord(0.25) / 4096.0, 1e-12);
  // Refills never move the live tuner state.
  EXPECT_EQ(TunerState().StubPos, (TMotPos{0, 0, 0}));
}

TEST_F(GDisplFormTest, UnitChangeScalesSpanValuesAndLimit) {
  TOneSweep sweep;
  sweep.SetNwanted(1);
  sweep.Add(DevRecord(0.3, 0.4, 100, 245000000));
  const double mag = std::hypot(ReflToWord(0.3), ReflToWord(0.4)) / 4096.0;
  auto w = Window(K::Mag);
  w->AssignConvAllProc(FillTracesAll);
  w->AssignDevice(&RzWinObj());
  w->AssignData(&sweep);
  FillTracesAll(*w, &sweep);

  w->UnitChange(1);  // "%"
  // A reference into the chart, so it shows the state after the unit change. The unit multiplies
  // both span and values by 100: a magnitude near 0.5 becomes about 50 on a span of 0 to 100.
  const TOsData& y = w->Dspl->Grf->Oy.Stp.Data;
  EXPECT_EQ(y.Jedn, "%");
  EXPECT_DOUBLE_EQ(y.MinDflt, 0);
  EXPECT_DOUBLE_EQ(y.MaxDflt, 100);
  EXPECT_NEAR(w->Dspl->TracesToDraw[0].GetY(0), mag * 100, 1e-9);

  // LogPower: dBW lies 30 dB below dBm.
  w->SelectKind(K::LogPower);
  // LogPower starts in its third unit, so the first one, dBm, is chosen explicitly to give the
  // known span of 30 to 70.
  w->UnitChange(0);
  EXPECT_DOUBLE_EQ(w->Dspl->Grf->Oy.Stp.Data.MinDflt, 30);
  EXPECT_DOUBLE_EQ(w->Dspl->Grf->Oy.Stp.Data.MaxDflt, 70);
  w->UnitChange(1);
  EXPECT_EQ(w->Dspl->Grf->Oy.Stp.Data.Jedn, "dBW");
  EXPECT_NEAR(w->Dspl->Grf->Oy.Stp.Data.MinDflt, 0, 1e-9);
  EXPECT_NEAR(w->Dspl->Grf->Oy.Stp.Data.MaxDflt, 40, 1e-9);
  // WattsToDbm works from 1 mW, so a factor of 0.001 makes it give dBW: 100 W becomes
  // WattsToDbm(0.1) = 20, which is 50 dBm less 30.
  EXPECT_NEAR(w->Dspl->TracesToDraw[0].GetY(0), WattsToDbm(100 * 0.001), 1e-9);
  // An index beyond the kind's units takes its last one.
  w->UnitChange(3);
  EXPECT_EQ(w->Dspl->Grf->Oy.Stp.Data.Jedn, "dBkW");
}

// ---- autoscale ----------------------------------------------------------------------------------

TEST_F(GDisplFormTest, AutoscaleChoosesSpansAndZoom) {
  auto w = Window(K::ZSmith);
  // With no visible points Autoscale returns 2 and tells the user; 1 means that it has set a
  // scale.
  EXPECT_EQ(w->Dspl->Autoscale(), 2);
  EXPECT_THAT(dlg_.MessageTexts(),
              ElementsAre("No data to autoscale:\r\nMeasure or make traces visible first"));

  // Each zoom step takes radii up to and including its limit: 0.5 gives step 1, 0.25 step 2, 0.1
  // step 3 and 0.05 step 4. A radius of 0.6 fits none of them and goes back to step 0.
  const struct {
    double radius;
    int32_t zoom;
  } smith[] = {{0.25, 2}, {0.6, 0}, {0.05, 4}, {0.5, 1}, {0.1, 3}};
  for (const auto& c : smith) {
    // Without this the larger radius of an earlier case would still decide the zoom.
    w->Dspl->TracesToDraw[0].Clear();
    w->Dspl->TracesToDraw[0].AddXY(0, c.radius);
    EXPECT_EQ(w->Dspl->Autoscale(), 1);
    EXPECT_EQ(w->Dspl->Grf->iZoom, c.zoom) << "radius " << c.radius;
  }

  w->SelectKind(K::Polar);
  w->Dspl->TracesToDraw[0].AddXY(0.3, -0.4);
  EXPECT_EQ(w->Dspl->Autoscale(), 1);
  // The span comes from the distance to the centre, not from one coordinate: hypot(0.3, 0.4) =
  // 0.5.
  EXPECT_DOUBLE_EQ(w->Dspl->Grf->Oy.Stp.Data.MaxAsk, 0.5);

  // The minimum expected below also shows that the change of kind drops the old points, since the
  // Polar one would bring in -0.4.
  w->SelectKind(K::Mag);
  w->Dspl->TracesToDraw[0].AddXY(0, 0.12345);
  w->Dspl->TracesToDraw[0].AddXY(1, 0.56789);
  EXPECT_EQ(w->Dspl->Autoscale(), 1);
  // The limits are cut to three decimals and still enclose the data: 0.12345 gives 0.123 and
  // 0.56789 gives 0.568.
  EXPECT_DOUBLE_EQ(w->Dspl->Grf->Oy.Stp.Data.MinAsk, 0.123);
  EXPECT_DOUBLE_EQ(w->Dspl->Grf->Oy.Stp.Data.MaxAsk, 0.568);
  // The asked limits count only while UseDflt is off, so Autoscale has to clear it on both axes.
  EXPECT_FALSE(w->Dspl->Grf->Oy.Stp.Data.UseDflt);
  EXPECT_FALSE(w->Dspl->Grf->Ox.Stp.Data.UseDflt);

  // Hidden traces do not count.
  w->Dspl->TracesToDraw[0].Attr().Visible = false;
  // The only trace with points is hidden, so the outcome is the same as with no data.
  EXPECT_EQ(w->Dspl->Autoscale(), 2);
}

// ---- legend -----------------------------------------------------------------------------------------

TEST_F(GDisplFormTest, LegendRowsForVisibleTraces) {
  auto w = Window(K::Power);
  // Three rows at 12, 27 and 42; "Prefl" is the longest name (5 x 6 pixels).
  EXPECT_EQ(w->pLegend->height(), 12 + 30 + 12);
  // 31 pixels up to the name, 30 for the name and 6 after it.
  EXPECT_EQ(w->pLegend->width(), 31 + 30 + 6);
  const QImage img = w->pbLegend->Canvas().Image();
  EXPECT_EQ(PixelColor(img, 0, 0), clBlack);
  EXPECT_EQ(PixelColor(img, img.width() - 1, img.height() - 1), clBlack);
  // Each row's line in its trace's pen, from x = 5 to 25.
  const TColor colors[] = {DfltTraceAttribs()[0].LinePen.Color, DfltTraceAttribs()[1].LinePen.Color,
                           DfltTraceAttribs()[2].LinePen.Color};
  for (int row = 0; row < 3; ++row) {
    const int y = 12 + 15 * row;
    EXPECT_EQ(PixelColor(img, 5, y), colors[row]) << "row " << row;
    EXPECT_EQ(PixelColor(img, 25, y), colors[row]) << "row " << row;
    // One pixel past the line's end must differ, which pins its length as well as its colour.
    EXPECT_NE(PixelColor(img, 26, y), colors[row]) << "row " << row;
  }

  // Writing the attribute does not redraw the legend, so PaintLegend is called by hand.
  w->Dspl->TracesToDraw[1].Attr().Visible = false;
  w->PaintLegend();
  EXPECT_EQ(w->pLegend->height(), 12 + 15 + 12);
  // The third trace moves up into the freed second row, y = 27; no gap stays for the hidden one.
  EXPECT_EQ(PixelColor(w->pbLegend->Canvas().Image(), 10, 27), colors[2]);

  w->SelectKind(K::Mag);
  // A single row leaves only the two margins, 12 + 12.
  EXPECT_EQ(w->pLegend->height(), 24);
}

TEST_F(GDisplFormTest, PanelsKeepTheirPlaceInTheClientOnResize) {
  auto w = Window(K::Mag);
  // At creation: top 1, right-aligned left of the tool panel; the time panel
  // left of it, hidden.
  const int cw = w->pnlClient->width();
  EXPECT_EQ(w->pLegend->y(), 1);
  EXPECT_EQ(w->pLegend->x() + w->pLegend->width(), cw - TGDisplForm::kToolWidth - 2);
  // One free pixel between the two panels.
  EXPECT_EQ(w->pTime->x() + w->pTime->width(), w->pLegend->x() - 1);
  EXPECT_TRUE(w->pTime->isHidden());
  EXPECT_EQ(w->pnlClient->size(), QSize(330, 220));

  w->pLegend->move(100, 100);
  // Ending the drag makes 100, 100 the panel's chosen place, from which the resize works.
  w->pLegend->OnEndDrag();
  w->resize(w->width() * 2, w->height());
  // The place keeps its share of the width: 100 in a window twice as wide becomes 200.
  EXPECT_EQ(w->pLegend->x(), 200);
  // Shrunk, the panel stays inside the client.
  w->resize(200, 230);
  EXPECT_LE(w->pLegend->x() + w->pLegend->width(), w->pnlClient->width() - 2);
  EXPECT_LE(w->pLegend->y() + w->pLegend->height(), w->pnlClient->height() - 2);
  // The client never gets lower than the tool buttons.
  EXPECT_GE(w->pnlClient->height(), w->MinH);

  w->ArrangePanelsClick();
  // Arranging the panels also shows the hidden time panel, and its timer has to run with it.
  EXPECT_FALSE(w->pTime->isHidden());
  EXPECT_TRUE(w->Timer1->isActive());
}

// ---- captions, menus, controls ---------------------------------------------------------------------

TEST_F(GDisplFormTest, CaptionFollowsKindLoadAndTransform) {
  // Unassigned means that no callback is set at all, Off that it returns false and On that it
  // returns true. The caption tells all three apart.
  enum Bi { Unassigned, Off, On };
  // Input or Load is named only for reflection kinds in the simulation build. The Bi note is added
  // for the input side of such kinds; the device build ignores the load choice, so Mag with load
  // set still gets the note.
  const struct {
    BuildKind build;
    TDispInterv kind;
    bool load;
    Bi bi;
    const char* caption;
  } cases[] = {
      {BuildKind::Simulation, K::Mag, false, Unassigned, "Mag - Input (Bi not assigned)"},
      {BuildKind::Simulation, K::Mag, false, Off, "Mag - Input"},
      {BuildKind::Simulation, K::ZSmith, false, On, "Z-Smith - Input (Transformed)"},
      {BuildKind::Simulation, K::Oven, true, On, "Oven - Load"},
      {BuildKind::Simulation, K::Power, false, Unassigned, "Power"},
      {BuildKind::Simulation, K::Freq, true, On, "Freq"},
      {BuildKind::Device, K::Mag, true, Unassigned, "Mag (Bi not assigned)"},
      {BuildKind::Device, K::YSmith, false, On, "Y-Smith (Transformed)"},
      {BuildKind::Device, K::LogMag, true, Off, "LogMag"},
  };
  for (const auto& c : cases) {
    SetBuildKind(c.build);
    auto w = Window(c.kind);
    // The flag is worked out once and captured by value, so the callback holds no reference to the
    // loop's case.
    if (c.bi != Unassigned) w->AssignBilinActive([on = c.bi == On] { return on; });
    if (c.load) w->ShowLoadClick(w->sbGmaL);
    w->SetCaption();
    EXPECT_EQ(w->Caption(), c.caption);
    EXPECT_EQ(FromQ(w->windowTitle()), c.caption);
    // The load controls follow the same rule as the side named in the caption: simulation build
    // and a reflection kind.
    const bool loadControls = c.build == BuildKind::Simulation && IsReflKind(c.kind);
    EXPECT_EQ(w->miShowLoad->isVisible(), loadControls) << c.caption;
    EXPECT_EQ(w->N2->isVisible(), loadControls) << c.caption;
    EXPECT_EQ(w->sbGmaL->isVisibleTo(w.get()), loadControls) << c.caption;
    EXPECT_EQ(w->sbGmaI->isVisibleTo(w.get()), loadControls) << c.caption;
  }
}

TEST_F(GDisplFormTest, MenusCarryTheirItems) {
  auto w = Window(K::Mag);
  std::vector<std::string> top;
  for (QAction* a : w->MainMenu->actions()) top.push_back(FromQ(a->text()));
  EXPECT_THAT(top, ElementsAre("&Display", "&Scale", "&Trace", "&Chart"));

  // The tags are the kind numbers used in setup files. The gaps at 8, 9 and 12 to 14 are kinds
  // that are not offered.
  std::vector<int> kinds;
  std::vector<std::string> captions;
  for (QAction* a : w->KindGroup->actions()) {
    kinds.push_back(a->property("tag").toInt());
    captions.push_back(FromQ(a->text()));
  }
  EXPECT_THAT(kinds, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 15));
  EXPECT_THAT(captions, ElementsAre("&Mag", "&LogMag", "V&SWR", "Ph&ase", "&Polar", "&Z-Smith",
                                    "&Y-Smith", "&Oven", "Po&wer", "LogPow&er", "&Freq"));

  std::vector<std::string> chart;
  for (QAction* a : w->miChart->actions()) chart.push_back(FromQ(a->text()));
  EXPECT_THAT(chart, ElementsAre("Legen&d", "&Limit Line", "&Caption", "L&abels...", "&Time",
                                 "Arrange &Panels", "&Blank", "Cl&ear and Go", "Pe&rsist"));
  EXPECT_EQ(w->miSetScale->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
  EXPECT_EQ(w->miAutoscale->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_EQ(w->miDefault->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_FALSE(w->miCaptTransp->isVisible());
  EXPECT_FALSE(w->miShowHideLabels->isVisible());
  EXPECT_EQ(FromQ(w->sbDflt->text()), "Dflt");
  EXPECT_EQ(FromQ(w->sbRedraw->toolTip()), "Clear screen and redraw traces");

  // The Units submenu as the Display menu opens.
  const struct {
    TDispInterv kind;
    bool enabled;
    std::vector<std::string> units;
    int checked;
  } cases[] = {
      {K::Mag, true, {"None", "%", "mU"}, 0},
      {K::Phase, false, {"Deg"}, 0},
      {K::Power, true, {"uW", "mW", "W", "kW"}, 2},
  };
  for (const auto& c : cases) {
    w->SelectKind(c.kind);
    // The Units submenu is brought up to date when the Display menu opens; no menu opens here, so
    // the handler is called directly.
    w->DisplayMenuPopup();
    EXPECT_EQ(FromQ(w->miUnits->title()), "&Units");
    EXPECT_EQ(w->miUnits->menuAction()->isEnabled(), c.enabled) << "kind " << c.kind;
    std::vector<std::string> shown;
    // Stays -1 if no visible unit is checked, which matches no case.
    int checked = -1;
    for (int u = 0; u < 4; ++u) {
      QAction* a = w->miUnit[static_cast<size_t>(u)];
      // The four actions are shared by all kinds, and those a kind has no unit for are hidden. Mag
      // shows three, and Phase only "Deg", with the submenu disabled because there is nothing to
      // choose.
      if (!a->isVisible()) continue;
      shown.push_back(FromQ(a->text()));
      if (a->isChecked()) checked = u;
    }
    EXPECT_THAT(shown, ElementsAreArray(c.units)) << "kind " << c.kind;
    EXPECT_EQ(checked, c.checked) << "kind " << c.kind;
    for (QAction* a : w->KindGroup->actions())
      EXPECT_EQ(a->isChecked(), a->property("tag").toInt() == KindNumber(c.kind));
  }
}

TEST_F(GDisplFormTest, ChartCommandsAndKeys) {
  auto w = Window(K::Mag);
  // Brings the check marks in line with the window's state, as opening the menu would; it is
  // called again below after the state has changed.
  w->ChartMenuPopup();
  EXPECT_TRUE(w->miLegend->isChecked());
  EXPECT_FALSE(w->miTime->isChecked());
  EXPECT_TRUE(w->miClearGo->isChecked());
  EXPECT_FALSE(w->miPersist->isChecked());

  // Each trigger flips one state: Clear and Go and the legend start on, Persist starts off.
  w->miClearGo->trigger();
  w->miPersist->trigger();
  w->miLegend->trigger();
  EXPECT_FALSE(w->ClearAndGo);
  EXPECT_TRUE(w->Dspl->Grf->Persist);
  EXPECT_TRUE(w->pLegend->isHidden());
  w->ChartMenuPopup();
  EXPECT_FALSE(w->miClearGo->isChecked());
  EXPECT_TRUE(w->miPersist->isChecked());
  EXPECT_FALSE(w->miLegend->isChecked());

  // Caption made visible with no text asks for one.
  dlg_.QueueInput("Return loss");
  w->miCaptVisible->trigger();
  EXPECT_EQ(w->Dspl->Grf->Capt->Lbl->Caption(), "Return loss");
  EXPECT_TRUE(w->Dspl->Grf->Capt->Lbl->Visible());

  // The labels note with its help topic; the time panel beeps when clicked.
  w->LabelsClick();
  // Asserted, because back() on an empty list below would be undefined.
  ASSERT_FALSE(dlg_.CallsOf(ScriptedDialogs::CallKind::Message).empty());
  EXPECT_EQ(dlg_.CallsOf(ScriptedDialogs::CallKind::Message).back().helpTopic, 67);
  w->pTime->OnClick();
  EXPECT_EQ(dlg_.BeepCount(), 1);

  {
    // Takes the main-form slot that the key handler calls into, and frees it at the end of this
    // block, before the display window goes.
    CountingMainWindow main;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // sendEvent delivers at once and does not take ownership, so events on the stack will do and
    // the Escape event can be sent twice.
    QCoreApplication::sendEvent(w.get(), &space);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &esc);  // not sweeping: nothing
    // The one call comes from Space, which works whether or not a sweep is running.
    EXPECT_EQ(main.runPause, 1);
    main.sweeping = true;
    QCoreApplication::sendEvent(w.get(), &esc);  // sweeping: Escape pauses
    EXPECT_EQ(main.runPause, 2);
  }

  // While the loop runs the window's controls are disabled.
  w->EnableControls(false);
  EXPECT_FALSE(w->sbBlank->isEnabled());
  EXPECT_FALSE(w->miAutoscale->isEnabled());
  // The scale button is left out of the lock and stays usable during the loop.
  EXPECT_TRUE(w->sbScale->isEnabled());
  w->EnableControls(true);
  EXPECT_TRUE(w->miAutoscale->isEnabled());
}

TEST_F(GDisplFormTest, PastePictureFramesTheClipboardImage) {
  auto w = Window(K::Mag);
  TCanvas& canv = w->Dspl->Grf->Canv;
  QGuiApplication::clipboard()->clear();
  // A deep copy, since the paste draws into this same canvas and the old pixels are needed for
  // comparison.
  const QImage before = canv.Image().copy();
  w->ClipbToBmp();
  // An empty clipboard must leave the chart untouched.
  EXPECT_EQ(DifferingPixels(before, canv.Image()), 0);

  QImage pic(20, 10, QImage::Format_RGB32);
  pic.fill(QColor(255, 0, 0));
  QGuiApplication::clipboard()->setImage(pic);
  // Some platforms, such as a headless one, may not keep the image; the rest would then test
  // nothing, so it is skipped.
  if (QGuiApplication::clipboard()->image().isNull()) GTEST_SKIP() << "no clipboard here";
  w->ClipbToBmp();
  const QImage& img = canv.Image();
  EXPECT_EQ(PixelColor(img, 5, 5), clRed);
  // The frame lies on the outermost pixels of the 20 x 10 picture, from 0, 0 to 19, 9, and covers
  // its red there.
  EXPECT_EQ(PixelColor(img, 0, 0), ColorToPlain(clBtnFace));
  EXPECT_EQ(PixelColor(img, 19, 9), ColorToPlain(clBtnFace));
  // x = 25 is to the right of the picture, so the chart must be unchanged.
  EXPECT_EQ(PixelColor(img, 25, 5), PixelColor(before, 25, 5));
  // The clipboard outlives the test, so the picture is not left for others.
  QGuiApplication::clipboard()->clear();
}

}  // namespace
