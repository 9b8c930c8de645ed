// Resizing with the eight handles SelPic(0..7) around the selected
// element's control (or around the canvas when the form itself is
// selected): a press notes the pointer's screen place and the control's
// geometry and which edges the handle moves; each move resizes the control
// live, edge by edge, with the snap grid, the minimum sizes and the guide
// lines; the release stores the layout and refreshes what depends on the
// size. The pointer's screen place comes from each event's global place.
#pragma once

#include <QPoint>

// The flags of handle i: {changes width, changes height, right edge moves,
// bottom edge moves}; -1 leaves the flag as it is.
struct HandleFlags {
    int sizeX, sizeY, right, bottom;
};
HandleFlags edHandleFlags(int handle);

// Handle pressed, moved over, released; global: the pointer on the screen
// (pixels).
void edHandlePress(int handle, QPoint global);
void edHandleMove(int handle, QPoint global);
void edHandleRelease(int handle);
// The pointer shape of handle i.
Qt::CursorShape edHandleCursor(int handle);
