#pragma once

#include <string>

class QWidget;

// A window of our own that shows a local help page, for desktops that have
// no viewer for HTML files: links between the pages are followed in it,
// links to the web go to the desktop. One window serves every page; Escape
// closes it. Opened from a modal dialog it belongs to that dialog, so that it
// can be used while the dialog waits.

// Shows the page at path. False when it cannot be read.
bool ShowHelpPage(const std::string& path);

// The window while it is open, else null.
QWidget* HelpPageWindow();
