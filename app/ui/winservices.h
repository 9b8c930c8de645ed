// Small window services: keeping a window on top, popup menus at a control
// or at a position, and the panel colour of the desktop theme.
#pragma once

#include <QMenu>
#include <QWidget>

#include <cstdint>
#include <string_view>

// Flips the program-wide stay-on-top state (false at start); forceNormal
// makes it false, then forceTopmost makes it true (it wins when both are
// set); applies the state to the window. Returns 1, or 0 without a window.
int32_t sysSetTopmost(QWidget* window, bool forceNormal, bool forceTopmost);
// The program-wide stay-on-top state.
bool sysTopmostState();

// Shows a menu as a popup of host with its top-left corner 5 pixels right of
// and below the control's top-left corner; returns when the menu closes.
void sysPopupAtControl(QWidget* host, QMenu& menu, QWidget* control);
// Shows a menu as a popup of window: at the mouse when the position text has
// no blank after its first character, else at (x, y) twips of the window's
// inside, x and y the tolerant numbers of the text's first two blank-separated
// parts ("100 200"). Returns when the menu closes.
void sysPopupMenu(QWidget* window, QMenu& menu, std::string_view position);

// Whether themed drawing is active: always here (every widget is drawn by
// the style).
bool sysThemeActive();
// The panel colour of the theme: white while themed drawing is active, else
// the button-face system colour 0x8000000F.
int32_t sysThemeBackColor();
