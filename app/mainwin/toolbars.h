// The main window's three strips of user buttons (ubPic 0 the database's
// tool bar, 1 the current folder's, 2 the shown query's): their layout and
// drawing. Each strip is prepared once per change in its hidden back picture
// (ubBackPic), three rows high: row 0 normal, row 1 hovered, row 2 pressed;
// the visible strip shows row 0 and the pointer handling
// (toolbarmouse.h) copies one button's rectangle from row 1 or 2 over it.
// The button face is shared with the record bar (linkstrip.h).
#pragma once

#include <array>
#include <cstdint>

#include "core/toolbar.h"

class PicBox;

// Strip heights: 35 pixels for tool bars 0 and 2, 30 for tool bar 1.
inline constexpr int kToolbarPixels = 35;
inline constexpr int kFolderToolbarPixels = 30;
// A strip stops placing buttons once the last right edge plus the new
// button's right edge passes this (twips).
inline constexpr int32_t kToolbarRightLimit = 70000;

// Where a drawing placed one item of a strip (twips). width 0: not placed
// (skipped by the group test, a menu item, a separator, cut off). hasMenu
// -1 when the button opens a drop-down (the next item is a menu item).
struct ToolbarPlace {
    int32_t left = 0;
    int32_t width = 0;
    int16_t hasMenu = 0;
};

// Height of each strip in twips, set by its drawing.
extern std::array<int32_t, 3> ToolbarHeight;
// The placement of every item of the three strips, set by their drawing.
extern std::array<std::array<ToolbarPlace, kToolbarSlots>, 3> ToolbarButtonPlace;
// Right edge of the last placed button (twips), kept from one drawing to
// the next.
extern int32_t LastButtonRight;

// Sizes and paints strip t (0..2) from UserToolbars[t]: the back picture
// gets the option font "font2", three rows of the strip's height and the
// screen's width, is cleared in the strip's colour (button face + 5, the
// current folder's colour, RGB(240, 240, 240)) and gets every button and
// separator that the current group sees in each row; the strip shows row 0.
// The pending separator spacing restarts with each row, so the three rows
// share their positions; items after the count (and after the 129th) count
// as absent. The strip's height is 0 when the group sees no button. The
// strip's hovered item becomes -1. t outside 0..2 does nothing.
void mwDrawUserToolbar(int16_t t);

// Draws item i of strip t into row s of its back picture at the item's
// placed left edge and sets the placed width: 21 pixels for an icon, the
// caption's width + 5 for a caption, 9 for a drop-down arrow, plus 1. Only
// mwDrawUserToolbar calls it (after setting left and hasMenu).
void mwDrawToolbarButton(int16_t t, int16_t s, int16_t i);

// Draws a button face on picture at (x, y), w x hgt (the picture's units) in
// strip colour k: style 0 nothing; 1 (raised) filled in k + 20 with an
// outline one pixel inside in k - 20; 2 (sunken) filled in k - 20 with the
// inner outline in k. Styles 1 and 2 then set the four corner pixels to k.
void mwDrawButtonFace(PicBox& picture, int32_t k, double x, double y, double w, double hgt, int16_t style);

// Copies item i's rectangle of row state from strip t's back picture onto the
// strip at the item's left edge. Nothing for i = -1 or an item not placed.
void mwShowToolbarButtonState(int16_t t, int16_t i, int16_t state);

// Every placement, height and hover back to the start (tests, a new run).
void mwToolbarsReset();
