// The area editor's canvas editing rules as pure routines: snapping to the
// grid, whether an item touches the rubber band, the bounding box of a
// multi-selection, the change a resize handle makes to an item and the
// Ctrl+arrow step through the items. The window's mouse and key handlers
// (areamouse.cpp) call them; the tests check them with tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

// v on a grid of step g: sign(v) * g * Int(|v| / g + 0.5), the nearest
// multiple of g with halves away from zero; v itself when g or v is 0.
double arSnap(double g, double v);

// A rectangle in twips (left, top, width, height).
struct ArRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// True when item it (area coordinates, the canvas scrolled to viewTop)
// touches the band (canvas coordinates): only an item lying wholly to one
// side is left out; edges that meet count as touching.
bool arBandTouches(const ReportItem& it, int32_t viewTop, const ArRect& band);

// The bounding box of the items at the given indices of area, as left, top
// and spans, searched in two passes from 100000 / -100000 (the second pass
// corrects spans measured before a later item lowered the left or top).
ArRect arSelectionBounds(const ReportArea& area, const std::vector<int32_t>& indices);

// The changes of left, top, width and height (x, y, w, h of the result) that
// dragging handle k (0 top middle, clockwise to 7 top left) by (dx, dy)
// makes to item it: no left or top beyond the item's own size, no negative
// size, and an item with varx (vary) "1" keeps its left and width (top and
// height).
ArRect arHandleDelta(int k, double dx, double dy, const ReportItem& it);

// The item Ctrl+Left (dx -1) or Ctrl+Right (dx 1) selects from elNow among
// count items, wrapping round at both ends; -1 in an empty area.
int32_t arCtrlStep(int32_t elNow, int dx, int32_t count);

// Item it lined up by the alignment of tag ("ax1" left edges, "ax2" right
// edges, "axc" centres across, "ax3" left and width, "ay1", "ay2", "ayc",
// "ay3" the same down) inside the multi-selection frame (L, T, W, H in
// canvas twips, as the frame stands), px and py one pixel in twips; new
// values rounded half to even. An unknown tag leaves it as it is.
void arAlignItem(ReportItem& it, const std::string& tag, const ArRect& frame, int px, int py, int32_t viewTop);

// Moves the items with the given ids, taken in that order, each to the end
// (toFront) or to the start of the area's items; ids naming no item are
// passed over.
void arRestack(ReportArea& area, const std::vector<int32_t>& ids, bool toFront);
