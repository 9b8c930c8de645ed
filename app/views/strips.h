// Title strips, the corner groove below a strip's icon, and moving a
// control to a rectangle of the pane layout. The folder strip, the result
// panes' strips, the record bar and the main window's bars are all painted
// by frPaintStrip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "views/panestate.h"

class PicBox;
class QWidget;

// Paints a title strip on pic: the box takes back colour and is cleared; an
// outline in the back colour darkened by 50 from (left, yOffset) to
// (width - 1 pixel, yOffset + height - 1 pixel), left being 0, or -100
// (hidden beyond the box) for the styles "recbar" and "statusbar"; the
// menu image of icon (more than one character; made sure of first) drawn
// transparently at (6, 3) pixels plus the offsets; the bar font (options
// font4) unless the style is "statusbar"; the title's shadow (back colour
// darkened by 50) at x 25 pixels + xOffset, its middle 12.49 pixels down,
// and the title at 24 pixels + xOffset, its middle 11 pixels down, in
// titleColour or, for -1, the back colour's contrast colour (which stays
// the box's fore colour). The title is cut between letters with an
// ellipsis where it does not fit the box (up to the first control shown on
// it to the right); the box's Tag becomes the whole title and its
// accessible name the title as drawn. height, width and the offsets are
// twips.
void frPaintStrip(PicBox& pic, int32_t height, int32_t width, int32_t backColour,
                  const std::string& title, const std::string& icon, int16_t xOffset,
                  std::string_view style, int32_t titleColour, int32_t yOffset);

// The left edge (twips) of the first control shown on pic to the right of
// x, where a title drawn from x stops; -1 when there is none.
double frStripControlsLeft(const PicBox& pic, double x);

// Engraves the corner groove at the left of a strip: two one-pixel lines
// down from (14, 21) and (15, 21) to y 34 and two to the right ending at
// x 20, dark (base darkened by 30) and light (lightened by 30) in turn.
void frDraw3DBox(PicBox& pic, int32_t baseColour);

// Moves and sizes control to the rectangle (widths and heights below 0 as
// 0) and, unless keepVisibility, shows or hides it by the rectangle's
// Visible. A missing control (nullptr) is left alone without a message.
void frMoveToRect(QWidget* control, const PaneRect& rect, bool keepVisibility);
