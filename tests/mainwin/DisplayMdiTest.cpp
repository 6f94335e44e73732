// Display windows as MDI children of the main form: restored from a setup
// file, opened by "New Display", filled by the measurement loop's calls and
// written back.

#include <gmock/gmock.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <iterator>
#include <vector>

#include "common/SessionAccess.h"
#include "charts/DisplayTestUtil.h"
#include "common/TempHome.h"
#include "device/UnitSession.h"
#include "mainwin/MainForm.h"
#include "shared/Numeric.h"

namespace {

using ::testing::ElementsAre;

class DisplayMdiTest : public DisplayTest {
 protected:
  DisplayMdiTest() { InstallDisplayWindows(CurrentSession()); }
  ~DisplayMdiTest() override { Forms().SetLink<IDisplayMaker>(nullptr); }

  static std::vector<TDispInterv> Kinds(TForm1& f) {
    std::vector<TDispInterv> k;
    for (TGDisplForm* w : TDisplayWindows::All(f)) k.push_back(w->Dspl->AkeY);
    return k;
  }

  TempHome home_;
};

TEST_F(DisplayMdiTest, RestoredFilledByTheLoopAndWrittenBack) {
  TForm1 f(CurrentSession());
  f.show();
  IniFile ini(TempIni("mdi.ini"));
  ini.LoadFromText(
      "[DForm_0]\r\nDsplTyp=1\r\n"
      "[DForm_0 DepotY_0]\r\nLimValue=0.1\r\n"
      "[DForm_12]\r\nDsplTyp=5\r\nWidth=600\r\nHeight=500\r\nLgndLeft=5000\r\n"
      "[DForm_123]\r\nDsplTyp=2\r\n");
  f.LoadDisplStp(ini);
  ASSERT_THAT(Kinds(f), ElementsAre(K::LogMag, K::ZSmith));
  TGDisplForm* logMag = TDisplayWindows::All(f)[0];
  TGDisplForm* smith = TDisplayWindows::All(f)[1];
  EXPECT_EQ(logMag->Caption(), "LogMag - Input");
  EXPECT_EQ(logMag->SrcData, &RzWinObj().LastSwp());
  // The reflection kinds share the magnitude stored for Mag.
  EXPECT_NEAR(logMag->Dspl->Grf->LimLine.Value, -20, 1e-12);
  // The sub-window takes the size; the client and the legend follow at once.
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(smith->parentWidget()));
  EXPECT_EQ(smith->FrameWidget()->size(), QSize(600, 500));
  EXPECT_GT(smith->pnlClient->width(), 500);
  // A legend saved beyond the right edge stops left of the tool buttons.
  EXPECT_EQ(smith->pLegend->x() + smith->pLegend->width(),
            smith->pnlClient->width() - TGDisplForm::kToolWidth - 2);

  // The loop's calls: a sweep restarted, two points added.
  TOneSweep& swp = RzWinObj().LastSwp();
  swp.SetNwanted(4);
  swp.Init(0);
  f.ResetTraces(true);
  f.ClearGrBufs();
  f.ClearRasters(true);
  swp.Add(DevRecord(0.3, 0.4, 100, 245000000));
  f.AddPointToDisplays(swp, swp.Indx());
  swp.Add(DevRecord(0.0, -0.5, 100, 245000000));
  f.AddPointToDisplays(swp, swp.Indx());
  const double re = ReflToWord(0.3) / 4096.0, im = ReflToWord(0.4) / 4096.0;
  const TOneTrace& db = logMag->Dspl->TracesToDraw[0];
  ASSERT_EQ(db.Count(), 2);
  EXPECT_NEAR(db.GetY(0), MagToDb(std::hypot(re, im)), 1e-9);
  EXPECT_DOUBLE_EQ(db.GetX(1), 1);
  const TOneTrace& rho = smith->Dspl->TracesToDraw[0];
  ASSERT_EQ(rho.Count(), 2);
  EXPECT_NEAR(rho.GetX(0), re, 1e-12);
  EXPECT_NEAR(rho.GetY(1), ReflToWord(-0.5) / 4096.0, 1e-12);
  // The moving marker follows the newest point.
  EXPECT_EQ(rho.last_x, smith->Dspl->Grf->Ox.ValueToPixel(0.0));

  f.EraseMovingDots();
  f.FillAllDisplays(swp);
  EXPECT_EQ(db.Count(), 2);

  // New Display takes the active window's kind and settings.
  f.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(smith->parentWidget()));
  smith->Dspl->Grf->iZoom = 4;
  smith->Dspl->Grf->Oy.Stp.Data.UseDflt = false;
  ASSERT_TRUE(LinkAs<IDisplayMaker>()->CreateDisplay(f, nullptr, ""));
  ASSERT_THAT(Kinds(f), ElementsAre(K::LogMag, K::ZSmith, K::ZSmith));
  EXPECT_EQ(TDisplayWindows::All(f)[2]->Dspl->Grf->iZoom, 4);

  IniFile out(TempIni("mdi_out.ini"));
  TDisplayWindows::WriteStp(f, out);
  EXPECT_EQ(out.ReadInteger("DForm_0", "DsplTyp", -1), 1);
  EXPECT_EQ(out.ReadInteger("DForm_1", "DsplTyp", -1), 5);
  EXPECT_EQ(out.ReadInteger("DForm_2 DepotY_5", "Zoom", -1), 4);

  TDisplayWindows::CloseAll(f);
  EXPECT_TRUE(TDisplayWindows::All(f).empty());
  EXPECT_TRUE(f.MdiArea()->subWindowList().isEmpty());
  // The last window closed left its settings for the next one.
  EXPECT_EQ(GlobalDepot().Ine[5].Zoom, 4);
}

// New Display opens a window of the active window's kind, whichever window
// is active; with no window open, the kind of the last chart built (the
// first window of a start is a Mag chart).
TEST_F(DisplayMdiTest, NewDisplayTakesTheActiveWindowsKind) {
  TForm1 f(CurrentSession());
  f.show();
  IniFile ini(TempIni("kinds.ini"));
  f.LoadDisplStp(ini);
  ASSERT_THAT(Kinds(f), ElementsAre(K::Mag));
  auto activate = [&](TGDisplForm* w) {
    f.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  };
  TGDisplForm* first = TDisplayWindows::All(f)[0];
  const TDispInterv kinds[] = {K::Mag,    K::LogMag, K::Vswr,     K::Phase, K::Polar, K::ZSmith,
                               K::YSmith, K::Oven,   K::Power,    K::LogPower, K::Freq};
  for (TDispInterv kind : kinds) {
    SCOPED_TRACE(KindNumber(kind));
    // The first window, changed to the kind, is the active one; the last
    // window opened (another kind) is not.
    activate(first);
    first->RecreateDisplay(XKindOf(kind), kind);
    f.miNewDispClick();
    const std::vector<TDispInterv> now = Kinds(f);
    EXPECT_EQ(now.back(), kind);
    EXPECT_EQ(TDisplayWindows::All(f).back()->Caption().rfind(DispKindInfo(kind).Caption, 0), 0u);
  }
  EXPECT_EQ(Kinds(f).size(), 1 + std::size(kinds));

  // An active window other than the newest gives its kind.
  activate(TDisplayWindows::All(f)[2]);  // the LogMag one
  f.miNewDispClick();
  EXPECT_EQ(Kinds(f).back(), K::LogMag);

  // No window open: the kind of the last chart built.
  TGDisplForm* last = TDisplayWindows::All(f).back();
  last->RecreateDisplay(XKindOf(K::ZSmith), K::ZSmith);
  TDisplayWindows::CloseAll(f);
  ASSERT_TRUE(TDisplayWindows::All(f).empty());
  f.miNewDispClick();
  EXPECT_THAT(Kinds(f), ElementsAre(K::ZSmith));
}

TEST_F(DisplayMdiTest, OneDefaultWindowWithoutSections) {
  TForm1 f(CurrentSession());
  IniFile ini(TempIni("empty.ini"));
  f.LoadDisplStp(ini);
  ASSERT_THAT(Kinds(f), ElementsAre(K::Mag));
  TGDisplForm* w = TDisplayWindows::All(f)[0];
  EXPECT_EQ(w->Caption(), "Mag - Input");
  EXPECT_EQ(w->pnlClient->size(), QSize(330, 220));
}

}  // namespace
