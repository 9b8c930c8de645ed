// The main window's attachments and links strip at the left end of the
// record bar: its icon cells painted with the hovered or pressed cell
// highlighted, and a press that pops up the record's attachment menu (the
// first cell while attachments are shown) or link menu below the cell.
// The form runtime sizes the strip (frDrawRecLinks) and paints it through
// the form hooks' linksStripMouse, which the window registers here.
#pragma once

#include <cstdint>

class MainForm;

// The highlight outline of a hovered cell and of a pressed one.
inline constexpr int32_t kLinkCellHover = 120 + 256 * 150 + 65536 * 210;
inline constexpr int32_t kLinkCellPressed = 40 + 256 * 70 + 65536 * 140;

// A mouse event at (x, y) twips on the strip (mode 1 pressed, 0 hover or
// released): finds the cell under the point (-1 outside the strip); when the
// cell or the mode changed, repaints the icons (from RecLinksIconOffset in
// the strip picture Data/reclinks.png) with that cell outlined; a press on a
// cell pops up its menu just below it. Nothing while the main window has
// not registered its strip.
void mwLinksStripMouse(double x, double y, int16_t mode);
// The pointer is elsewhere: the strip shows no cell highlighted.
void mwLinksStripLeave();
// Which cell the strip shows highlighted (-1 none), as last painted.
int mwLinksStripCell();

// Registers the window's strip and the user tool bar's background picture
// with the surface, the strip painter with the form hooks, and follows the
// mouse over the strip.
void mwAttachLinksStrip(MainForm& m);
