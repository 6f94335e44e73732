/*
 * Turns a style name into a Qt widget style and a palette for the whole application. One table
 * drives both public functions: the name list is read from it, and applying a style looks its row
 * up, creates the Qt style and either builds a palette from the row's colour scheme or takes the
 * Qt style's own. The application is touched only after the lookup and the creation have
 * succeeded.
 */
#include "platform/VisualStyle.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The colours of a palette of our own; the 3-D shades follow the button.
struct TScheme {
  const char *window, *windowText, *base, *alternateBase, *text, *button, *buttonText;
  const char *highlight, *highlightedText, *disabledText, *link, *toolTipBase, *toolTipText;
};

QPalette MakePalette(const TScheme& s) {
  // Also the source of the five shades from Light to Shadow: with kWin10 the button's 0xe1 = 225
  // gives a Mid of about 225 / 1.3 = 173.
  const QColor button(s.button);
  QPalette p(button, QColor(s.window));
  // Without a colour group, setColor writes the role for all groups, disabled included. The
  // disabled overrides below must therefore come after these calls.
  const auto set = [&p](QPalette::ColorRole role, const QColor& c) { p.setColor(role, c); };
  set(QPalette::WindowText, QColor(s.windowText));
  set(QPalette::Base, QColor(s.base));
  set(QPalette::AlternateBase, QColor(s.alternateBase));
  set(QPalette::Text, QColor(s.text));
  set(QPalette::ButtonText, QColor(s.buttonText));
  set(QPalette::BrightText, Qt::white);
  set(QPalette::Highlight, QColor(s.highlight));
  set(QPalette::HighlightedText, QColor(s.highlightedText));
  set(QPalette::Link, QColor(s.link));
  set(QPalette::LinkVisited, QColor(s.link).darker(115));
  set(QPalette::ToolTipBase, QColor(s.toolTipBase));
  set(QPalette::ToolTipText, QColor(s.toolTipText));
  // Placeholder text is the normal text colour at about half opacity (128 of 255), so it follows
  // the scheme without an entry of its own.
  QColor placeholder(s.text);
  placeholder.setAlpha(128);
  set(QPalette::PlaceholderText, placeholder);
  set(QPalette::Light, button.lighter(150));
  set(QPalette::Midlight, button.lighter(125));
  set(QPalette::Mid, button.darker(130));
  set(QPalette::Dark, button.darker(160));
  set(QPalette::Shadow, button.darker(300));
  const QColor disabled(s.disabledText);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(s.highlight).darker(130));
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabled);
  // Disabled input fields take the window colour, so they blend into the background instead of
  // looking editable.
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(s.window));
  return p;
}

// Light grey with a blue selection; disabled text darker than the Qt
// style's own, so that it can still be read.
constexpr TScheme kWin10 = {"#f0f0f0", "#000000", "#ffffff", "#f5f5f5", "#000000", "#e1e1e1",
                            "#000000", "#0078d7", "#ffffff", "#6d6d6d", "#0066cc", "#ffffe1",
                            "#000000"};
// Slate grey, light text.
constexpr TScheme kSlate = {"#3b444d", "#e9edf0", "#2a3036", "#333b42", "#e9edf0", "#4a545e",
                            "#e9edf0", "#4a78a6", "#ffffff", "#9aa4ad", "#9cc9f5", "#f4f1d8",
                            "#1e1e1e"};
// Light blue-grey, dark text.
constexpr TScheme kIceberg = {"#dde5ec", "#17222d", "#f7fafc", "#e9eff4", "#17222d", "#cbd6e0",
                              "#17222d", "#3f6f9e", "#ffffff", "#6f7e8c", "#1f5a96", "#fdfbe6",
                              "#17222d"};

struct TStyle {
  const char* name;
  const char* qtKey;
  const TScheme* scheme;  // null: the Qt style's own palette
};

// The row order is the order of the names handed out. Three rows share the Fusion style and differ
// only in their palettes.
constexpr TStyle kStyles[] = {
    {"Windows", "Windows", nullptr},
    {"Windows10", "Fusion", &kWin10},
    {"Slate Classico", "Fusion", &kSlate},
    {"Iceberg Classico", "Fusion", &kIceberg},
};

}  // namespace

const std::vector<std::string>& VisualStyleNames() {
  // Built once, on the first call; later calls return a reference to the same list.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TStyle& s : kStyles) n.emplace_back(s.name);
    return n;
  }();
  return names;
}

bool ApplyVisualStyle(const std::string& name) {
  for (const TStyle& s : kStyles) {
    // The comparison is exact, so case and spaces count.
    if (name != s.name) continue;
    QStyle* style = QStyleFactory::create(QString::fromLatin1(s.qtKey));
    if (!style) return false;
    // Fetched while the style is still held here, before ownership passes on.
    const QPalette palette = s.scheme ? MakePalette(*s.scheme) : style->standardPalette();
    QApplication::setStyle(style);  // the application owns it from here on
    QApplication::setPalette(palette);
    return true;
  }
  return false;
}
