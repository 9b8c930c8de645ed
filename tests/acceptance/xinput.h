// Keys and clicks sent through the X server (xdotool), as a user's reach
// the program: through the window manager's focus and the program's own
// event queue, shortcuts and grabs included. Each waits, before sending,
// for a window of the program to be active (the keys would go nowhere
// else) and, after, until the program has received the last release the
// sending made, then for the program to come to rest: on a loaded machine
// the X server may pass the events on long after xdotool has returned.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

namespace acc {

// xdotool key KEYS...: each a key or a chord such as "ctrl+shift+g".
void xKeys(const QStringList& keys);

// A chord the window manager takes for itself, such as "alt+F4": only its
// modifiers reach the program, and they are waited for.
void xWindowManagerKey(const QString& chord);

// xdotool mousemove X Y click BUTTON, at a point of the screen.
void xClickAt(QPoint global, int button);

// A double click of the left button at a point of the screen.
void xDoubleClickAt(QPoint global);

// A double click of the left button at a point of the screen with pauseMs
// between the two clicks, the program running on meanwhile (its timers
// fire between the clicks), as a user's hand makes it.
void xDoubleClickLiveAt(QPoint global, int pauseMs);

// notches turns of the mouse wheel at a point of the screen, towards the
// user (down) or away from the user (up).
void xWheelAt(QPoint global, int notches, bool down);

}  // namespace acc
