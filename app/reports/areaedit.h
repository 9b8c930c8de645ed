// The area editor's size and anchor rules over an area's items, as pure
// routines: moving an item horizontally or vertically with every item
// anchored to its right (bottom) edge following, and the walk along an
// anchor chain that finds a loop back to the item it starts from. The
// window's MoveElX, MoveElY, AutoSizeEl and CheckAnchorLoop
// (areapropedit.cpp) call them on its working copy.
//
// Stored data can hold anchors that name no item or that form cycles
// (older files, pasted items): every walk here ends. A move visits each
// item at most once per call, and a chain walk stops after as many steps
// as the area has items.
#pragma once

#include <cstdint>

#include "persist/model.h"

// The whole twips a fitted or moved length is stored as: the nearest whole
// number, a fraction of exactly one half going to the even neighbour.
int32_t arRoundEven(double v);

// Sets item index's x and width (axis 0) or y and height (axis 1) to
// newPos and newSize (rounded half to even). A value with
// floor(v + 0.4999) equal to the stored one counts as unchanged; when both
// are unchanged nothing is written. Otherwise every item anchored to it
// (alignx / aligny holds its id), in index order, moves first by the
// change of the right (bottom) edge, keeping its own size, and those
// anchored to them follow in turn. Returns whether anything was written.
bool arMoveItem(ReportArea& area, int32_t index, int axis, double newPos, double newSize);

// True when the chain of key ("alignx" or "aligny") anchors starting at
// item start comes back to start. An id naming no item, or one not above
// 0, ends the chain; so does a cycle that does not pass through start.
bool arAnchorLoops(const ReportArea& area, int32_t start, const char* key);
