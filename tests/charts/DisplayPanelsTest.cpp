// The floating panels of a display window (legend, time panel) and its
// caption: after a restore, a resize or a new caption none covers the tool
// buttons or another one, and all stay inside the client area.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "charts/DisplayTestUtil.h"
#include "charts/PanelPlacement.h"

namespace {

// Maps the widget's own origin rather than its pos(), so widgets with different parents come out
// in one coordinate system and can be compared.
QRect In(QWidget* w, QWidget* to) { return QRect(w->mapTo(to, QPoint(0, 0)), w->size()); }

std::string Str(const QRect& r) {
  return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

class DisplayPanelsTest : public DisplayTest {
 protected:
  // Gathers the caption and the panels that are shown as rectangles in client coordinates, then
  // tests each against the client area, the tool buttons, the whole tool panel and the entries
  // after it. A hidden item is left out, since it can cover nothing.
  void ExpectClear(TGDisplForm& w) {
    QWidget* client = w.pnlClient;
    const QRect area(QPoint(0, 0), client->size());
    std::vector<std::pair<const char*, QRect>> shown;
    TTextLabel* cap = w.Dspl->Grf->Capt->Lbl;
    if (cap->isVisibleTo(client)) shown.push_back({"caption", In(cap, client)});
    if (!w.pLegend->isHidden()) shown.push_back({"legend", In(w.pLegend, client)});
    if (!w.pTime->isHidden()) shown.push_back({"time", In(w.pTime, client)});
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& [name, r] = shown[i];
      EXPECT_TRUE(area.contains(r)) << name << Str(r);
      for (QToolButton* b : w.pnlTools->findChildren<QToolButton*>()) {
        if (b->isVisibleTo(client)) {
          EXPECT_FALSE(r.intersects(In(b, client))) << name << " on a button";
        }
      }
      EXPECT_FALSE(r.intersects(In(w.pnlTools, client))) << name << Str(r);
      // Starts after i, so each pair is compared once and an item never meets itself.
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(r.intersects(shown[j].second)) << name << " and " << shown[j].first;
    }
  }
};

TEST_F(DisplayPanelsTest, RestoredPanelsKeepOffTheButtonsAndEachOther) {
  const QSize sizes[] = {{0, 0}, {330, 220}, {1600, 200}, {300, 900}, {1920, 1080}};
  for (TDispInterv kind : {K::Mag, K::ZSmith, K::Oven}) {
    for (const QSize& size : sizes) {
      SCOPED_TRACE(std::to_string(KindNumber(kind)) + " at " + std::to_string(size.width()) +
                   " x " + std::to_string(size.height()));
      auto w = Window(kind);
      const std::string path = TempIni("panels.ini");
      {
        // This inner scope ends the writing object after UpdateFile; the file is then read through
        // a second IniFile, as at a restore.
        IniFile ini(path);
        // Saved where the tool buttons are, over each other and the caption.
        ini.WriteInteger("DForm_0", "LgndLeft", 5000);
        // Left 5000 lies beyond even the widest size tried (1920), and both panels ask for the
        // same spot, so the restore has to pull them in and also part them.
        ini.WriteInteger("DForm_0", "LgndTop", 1);
        ini.WriteBool("DForm_0", "LgndShow", true);
        ini.WriteInteger("DForm_0", "pTimeLeft", 5000);
        ini.WriteInteger("DForm_0", "pTimeTop", 1);
        ini.WriteBool("DForm_0", "pTimeShow", true);
        ini.WriteInteger("DForm_0", "DsplTyp", KindNumber(kind));
        ini.WriteInteger("DForm_0", "X-axis", XKindOf(kind));
        const std::string y = "DForm_0 DepotY_" + std::to_string(KindNumber(kind));
        ini.WriteBool(y, "CapVisible", true);
        ini.WriteString(y, "CapText", "Input match");
        ASSERT_TRUE(ini.UpdateFile());
      }
      IniFile ini(path);
      w->ReadStp(ini, "DForm_0");
      // The size asked (the smallest one the window allows for 0 x 0).
      w->resize(size.width(), w->MainMenu->sizeHint().height() + size.height());
      ExpectClear(*w);
      // A new, longer caption.
      w->Dspl->Grf->Capt->Lbl->SetCaption("Input match of port A after the tuner, 2.45 GHz");
      w->Dspl->Grf->PutCaption();
      ExpectClear(*w);
    }
  }
}

TEST(PanelPlacement, MovesClearOfWhatIsTaken) {
  // QRect counts whole pixels, so this area spans x 1 to 300 and y 1 to 200. A 50 x 20 panel
  // pulled in therefore ends at 251, 181 (251 + 50 - 1 = 300). Beside a taken rectangle two pixels
  // stay free: a caption in rows 1 to 15 puts the panel at 18.
  const QRect area(1, 1, 300, 200);
  struct Case {
    const char* what;
    QRect want;
    std::vector<QRect> taken;
    QRect expect;
  } cases[] = {
      {"free", {10, 10, 50, 20}, {}, {10, 10, 50, 20}},
      {"outside: pulled in", {290, 190, 50, 20}, {}, {251, 181, 50, 20}},
      {"on the caption: below it", {100, 1, 50, 20}, {{80, 1, 100, 15}}, {100, 18, 50, 20}},
      {"on the legend at the right edge: the nearest side, below",
       {250, 1, 50, 20},
       {{251, 1, 50, 30}},
       {250, 33, 50, 20}},
      {"on the caption and the legend under it: below both",
       {200, 1, 80, 20},
       {{150, 1, 100, 15}, {200, 18, 100, 30}},
       {200, 50, 80, 20}},
      {"no room beside: where it was", {1, 1, 300, 200}, {{100, 100, 10, 10}}, {1, 1, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect r = PlaceClear(c.want, c.taken, area);
    EXPECT_EQ(r, c.expect) << Str(r);
    // A result equal to the wish is either free already or the case without room, where the
    // overlap with the taken rectangle is expected; only a moved panel must be clear of
    // everything.
    if (r != c.want) {
      for (const QRect& t : c.taken) EXPECT_FALSE(r.intersects(t));
    }
  }
}

}  // namespace
