#pragma once

#include <string>
#include <vector>

// The programs' visual styles by name ("Windows", "Windows10", "Slate
// Classico", "Iceberg Classico"): each is a Qt widget style with a palette of
// its own, applied to the whole application. Widgets that set their own
// colours keep them.

// The names, in the order of the style menu.
const std::vector<std::string>& VisualStyleNames();

// Makes the named style the application's style and palette. False, and
// nothing changed, for a name that is not one of ours (or a Qt style that is
// missing). Needs a QApplication.
bool ApplyVisualStyle(const std::string& name);
