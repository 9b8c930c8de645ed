// The area editor's geometry as pure functions of its inputs: the scroll
// ranges of the canvas, the places of the selection handles, the width of
// the vertical ruler, the limits of the group lines and the hit box of an
// item. The window's routines (areacanvas.cpp, arearulers.cpp) place their
// controls with these; the tests check them with tables.
#pragma once

#include <array>
#include <cstdint>

#include "persist/model.h"

// The maximum of a stack bar (VScroll1, HScroll1): for a span of the
// canvas (and its bands) wider than the viewport less 1000 twips,
// (span - back) / 500 + 3 rounded to the nearest whole number, halves to
// even; otherwise 0.
int arStackScrollMax(double span, double back);
// The maximum of the area's own bar: Int((height - viewMax) / 500) + 1, at
// least 0.
int arViewScrollMax(int32_t height, double viewMax);

// The left and top of the eight handles around an item whose top-left is
// (x0, y0) in the viewport, w x h twips, with handles of side s: 0 top
// middle, then clockwise to 7 top left; they touch the item from outside.
struct ArPoint {
    int32_t x = 0;
    int32_t y = 0;
};
std::array<ArPoint, 8> arHandlePlaces(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t s);

// The vertical ruler's width in pixels for a ruler rulerHeight twips high
// at the scroll offset viewTop with u twips per unit: 18 up to two digits of
// its largest label, 7 more for each further digit.
int arVRulerWidthPx(int32_t rulerHeight, int32_t viewTop, int u);
// Where the vertical ruler's labels start (pixels): right of its blue left
// edge, which is 3 pixels wide.
inline constexpr int kArVLabelLeftPx = 3;

// A group line's new top while it is dragged to t: at least 80 twips, and
// 80 twips clear of the other line (header i = 0 above the footer, footer
// i = 1 below the header).
int32_t arGroupLineLimit(int i, int32_t t, int32_t otherTop);

// The topmost item (highest index first) whose hit box holds the canvas
// point (x, y), with the canvas scrolled to viewTop; boxes thinner than 100
// twips grow to 100 around their middle. -1 when none.
int32_t arItemAt(const ReportArea& area, int32_t viewTop, double x, double y);
