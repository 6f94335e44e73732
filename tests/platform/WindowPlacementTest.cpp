#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include "platform/WindowPlacement.h"

namespace {

TEST(WindowPlacement, SavedPlacesStayOnTheScreen) {
  const QRect screen(0, 0, 1280, 1024);
  struct Case {
    QPoint saved;
    QSize frame;
    QPoint expect;
  } cases[] = {
      {{100, 200}, {300, 200}, {100, 200}},     // inside: kept
      {{1230, 974}, {300, 200}, {980, 824}},   // the screen's edge minus 50: pulled in whole
      {{-40, -10}, {300, 200}, {0, 0}},
      {{500, 500}, {1600, 1200}, {0, 0}},       // larger than the screen: its corner on it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.x());
    EXPECT_EQ(KeptOnScreen(c.saved, c.frame, screen), c.expect);
  }
  // A screen that does not start at 0.
  EXPECT_EQ(KeptOnScreen({0, 0}, {100, 100}, QRect(1280, 24, 1024, 768)), QPoint(1280, 24));
}

TEST(WindowPlacement, CentredOverTheOwnerBelowItsMenuBar) {
  const QRect screen(0, 0, 1280, 1024);
  struct Case {
    const char* what;
    QSize frame;
    QRect owner;
    int menuBottom;
    QPoint expect;
  } cases[] = {
      {"centred", {200, 100}, {0, 0, 1280, 1000}, 50, {540, 450}},
      {"taller than the owner", {300, 900}, {100, 100, 600, 400}, 140, {250, 124}},
      {"owner near the edge", {400, 300}, {1100, 900, 300, 200}, 930, {880, 724}},
      {"menu bar low", {200, 600}, {0, 0, 800, 700}, 80, {300, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CentredOver(c.frame, c.owner, c.menuBottom, screen), c.expect);
  }
}

TEST(WindowPlacement, AWindowOpensOverTheMainWindowNotOverItsMenuBar) {
  QMainWindow main;
  main.menuBar()->addMenu("&File");
  main.setGeometry(50, 50, 500, 400);
  main.show();
  QWidget tool(nullptr, Qt::Dialog);
  tool.resize(200, 100);
  PlaceCentredOver(&tool, nullptr);  // the owner found: the main window
  const QRect f = main.frameGeometry();
  EXPECT_NEAR(tool.x() + 100, f.center().x(), 2);
  EXPECT_NEAR(tool.y() + 50, f.center().y(), 2);
  // Taller than the main window: it starts below the menu bar.
  QWidget tall(nullptr, Qt::Dialog);
  tall.resize(300, 1000);
  PlaceCentredOver(&tall, &main);
  const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
  EXPECT_GE(tall.y(), std::min(menuBottom, ScreenArea(&main).bottom() - 1000));
}

}  // namespace
