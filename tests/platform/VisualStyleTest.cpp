/*
 * Checks that ApplyVisualStyle switches the application's Qt style and palette together, and
 * leaves both alone when it refuses a name. The tests read the result back through
 * QApplication::style() and QApplication::palette(), which are shared by the whole process, so
 * each test holds a KeepVisualStyle while it switches. Legibility is judged by Contrast on pairs
 * of palette roles, and IsDark tells the dark style from the light ones. Widgets are covered from
 * both sides: a new one follows the style, one with its own colours does not.
 */
#include "platform/VisualStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <cmath>
#include <string>

#include "common/KeepVisualStyle.h"

namespace {

// Contrast ratio of two colours as the accessibility guidelines count it
// (1 .. 21).
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the argument order does not matter and the ratio is at
  // least 1. White on black gives 1.05 / 0.05 = 21.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// Dark text on a light window, or light text on a dark one.
bool IsDark(const QColor& c) { return c.lightnessF() < 0.5; }

}  // namespace

TEST(VisualStyle, EachNameSetsItsQtStyleAndAReadablePalette) {
  struct Case {
    std::string name;
    const char* qtStyle;
    bool darkWindow;
  };
  const Case cases[] = {
      {"Windows", "windows", false},
      {"Windows10", "fusion", false},
      {"Slate Classico", "fusion", true},
      {"Iceberg Classico", "fusion", false},
  };
  // An ASSERT, since the loop indexes VisualStyleNames() by the position of each case and a
  // shorter list would be read past its end.
  ASSERT_EQ(VisualStyleNames().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VisualStyleNames()[i], c.name);
    // Declared inside the loop, so it ends with each pass, before the next style is applied.
    KeepVisualStyle keep;
    ASSERT_TRUE(ApplyVisualStyle(c.name));
    EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), c.qtStyle);
    const QPalette p = QApplication::palette();
    EXPECT_EQ(IsDark(p.color(QPalette::Window)), c.darkWindow);
    const auto pair = [&p](QPalette::ColorRole fg, QPalette::ColorRole bg,
                           QPalette::ColorGroup g = QPalette::Active) {
      return Contrast(p.color(g, fg), p.color(g, bg));
    };
    EXPECT_GE(pair(QPalette::WindowText, QPalette::Window), 7.0);
    EXPECT_GE(pair(QPalette::Text, QPalette::Base), 7.0);
    EXPECT_GE(pair(QPalette::ButtonText, QPalette::Button), 4.5);
    EXPECT_GE(pair(QPalette::HighlightedText, QPalette::Highlight), 3.0);
    EXPECT_GE(pair(QPalette::ToolTipText, QPalette::ToolTipBase), 4.5);
    // Disabled text stands back from the enabled text but can still be read.
    const double disabled = pair(QPalette::WindowText, QPalette::Window, QPalette::Disabled);
    EXPECT_GE(disabled, 2.0);
    EXPECT_LT(disabled, pair(QPalette::WindowText, QPalette::Window));
    EXPECT_GE(pair(QPalette::Text, QPalette::Base, QPalette::Disabled), 2.0);
    EXPECT_GE(pair(QPalette::ButtonText, QPalette::Button, QPalette::Disabled), 2.0);
    // A new widget takes the style's colours.
    QLabel label;
    EXPECT_EQ(label.palette().color(QPalette::Window), p.color(QPalette::Window));
  }
}

TEST(VisualStyle, OurOwnPalettesAreKeptBySwitching) {
  KeepVisualStyle keep;
  ASSERT_TRUE(ApplyVisualStyle("Slate Classico"));
  // Kept as a value, because the next switch replaces the application palette.
  const QColor slate = QApplication::palette().color(QPalette::Window);
  ASSERT_TRUE(ApplyVisualStyle("Iceberg Classico"));
  EXPECT_NE(QApplication::palette().color(QPalette::Window), slate);
  // Back to a style with its own standard palette: none of ours stays behind.
  ASSERT_TRUE(ApplyVisualStyle("Windows"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            QApplication::style()->standardPalette().color(QPalette::Window));
  // A widget that chose its own colours keeps them.
  QLabel value;
  // setColor marks just these two roles as the widget's own. Qt goes on filling the other roles
  // from the application palette at a switch.
  QPalette own = value.palette();
  own.setColor(QPalette::Window, Qt::white);
  own.setColor(QPalette::WindowText, Qt::black);
  value.setPalette(own);
  ASSERT_TRUE(ApplyVisualStyle("Slate Classico"));
  EXPECT_EQ(value.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(value.palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(VisualStyle, AnUnknownNameChangesNothing) {
  KeepVisualStyle keep;
  ASSERT_TRUE(ApplyVisualStyle("Iceberg Classico"));
  const QString style = QApplication::style()->name();
  const QColor window = QApplication::palette().color(QPalette::Window);
  // Near misses: the start of a listed name, a Qt style that is not listed under that name, and a
  // listed name with an added space.
  for (const char* name : {"", "Slate", "Fusion", "Windows 10"}) {
    EXPECT_FALSE(ApplyVisualStyle(name)) << name;
    EXPECT_EQ(QApplication::style()->name(), style) << name;
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), window) << name;
  }
}
