#pragma once

// Where top-level windows open. A saved position is kept on the screen; a
// window without one opens centred over the window that owns it, never above
// the bottom of that window's menu bar.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner that keeps a frame of this size on the screen area (a
// frame larger than the screen keeps its top-left corner on it).
QPoint KeptOnScreen(QPoint TopLeft, QSize Frame, const QRect& Screen);
// The top-left corner of a frame centred over the owner's frame, its top not
// above MenuBottom (the owner's menu bar bottom), kept on the screen.
QPoint CentredOver(QSize Frame, const QRect& Owner, int MenuBottom, const QRect& Screen);

// The window that new windows and message boxes belong to: the active modal
// window, else the active window, else the program's visible main window
// (the largest visible one with a menu bar); nullptr when there is none.
QWidget* OwnerWindow();
// The available area of the screen a widget is on (the primary screen's when
// it has none).
QRect ScreenArea(const QWidget* W = nullptr);
// The whole primary screen (1024 x 768 without one): the area saved window
// positions are limited to.
QRect PrimaryScreenRect();
// The frame size the window has or will have when shown.
QSize FrameSize(QWidget* W);
// Moves W centred over Owner (nullptr: OwnerWindow()), below its menu bar;
// with no owner at all, centred on the screen.
void PlaceCentredOver(QWidget* W, QWidget* Owner = nullptr);
// Moves W to a saved top-left corner kept on the screen.
void PlaceSaved(QWidget* W, QPoint TopLeft);

// Hides a shown window, or shows it on top (and, with Activate, gives it the
// focus). Nothing for a null window.
void ToggleWindow(QWidget* W, bool Activate = true);
