// The multi-selection as one piece: moving its members by an offset, the
// overlay msSelPic that shows them over a copy of the canvas, the frame's
// own release (a left release moves the frame to the grid and the members
// by the snapped displacement; a right one opens the Edit menu) and the
// list of members msList, whose items switch members on and off.
#pragma once

#include <cstdint>

// Moves every member's control (a shape's figure with it) by (dx, dy)
// twips, shifts the box, stores the layout and repaints the overlay; a
// move by (0, 0) still stores and repaints.
void edMoveSelection(int32_t& dx, int32_t& dy);
// Paints the overlay from the element records: the canvas under it, then
// per member in element order its fill, outline by border style and name
// line, then the blue frame.
void edDrawSelectionFrame();
// The release of a press on the frame at (x, y) twips in the frame.
void edFrameReleased(int button, double x, double y);
// A click in msList: the flags follow the items' selected state (nothing
// while the panel loads); the box and the frame stay.
void edMsListClick();
