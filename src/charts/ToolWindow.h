#pragma once

#include <QRect>
#include <QWidget>
#include <string>

#include "platform/IniKeys.h"
#include "platform/WindowPlacement.h"

// The small stay-on-top windows of the main form (result panel, small
// results window, data log): their place in their setup section.

// A window's place and visibility as a section keeps them: "Visible" (the
// window's current state when missing), "Top" and "Left" limited to
// 0 .. screen size - 50.
struct TWindowPlace {
  int Top = 0, Left = 0;
  bool Visible = false;

  static TWindowPlace Of(const QWidget& w);
  // Shows or hides w; with Saved (the section held a place) moves it there,
  // kept on the screen.
  void ApplyTo(QWidget& w, bool Saved) const;

  template <class Keys>
  void Keys_(Keys& k) {
    const QRect s = PrimaryScreenRect();
    k.Bool("Visible", Visible);
    k.Int("Top", Top, 0, s.height() - 50);
    k.Int("Left", Left, 0, s.width() - 50);
  }
};

// Called when w is shown: a window that has no saved place opens centred
// over the main window, below its menu bar, the first time it is shown.
void PlaceOnFirstShow(QWidget& w);
