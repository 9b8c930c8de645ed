// Laying out and drawing one report area at an origin on a surface: the
// printer, a preview picture, the area editor's canvas or the results
// window's picture. With the measure-only flag nothing is drawn and the
// call returns how far the items reach after variable-size items have grown
// and anchored items have moved, which is how pagination measures. Also
// the zone clipping the item drawing uses while a record is split over
// page pieces.
//
// The program-wide drawing state (device metrics, the working and designed
// copies of the area being drawn, the group view flag, the area editor's
// view values) lives in one drawing context. DrawArea calls never nest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persist/model.h"

class DrawSurface;

// The measured size of an item (twips).
struct ItemSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Draws (or with measure set, only measures) item index of area at (x, y)
// in a box of width x height twips showing value.
using RepItemDrawer = std::function<ItemSize(DrawSurface& surface, ReportArea& area, int32_t index, int32_t x,
                                             int32_t y, int32_t width, int32_t height, const std::string& value,
                                             bool design, bool measure)>;

struct RepDrawContext {
    // Device metrics of the call under way: the surface's twips per pixel,
    // and the printer's (the surface's in design mode or without a printer).
    double SurfaceTppX = 15, SurfaceTppY = 15;
    double PrinterTppX = 15, PrinterTppY = 15;
    // The area being drawn as laid out (resolved anchors are memoised in it)
    // and as designed.
    ReportArea Working, Designed;
    // Per item index: its ordinal among the value items (1, 2, ...), 0 for
    // other items.
    std::vector<int32_t> Ordinals;
    // The group view: the record area without the items between its two
    // group lines. Kept between runs; the print window's group button
    // inverts it.
    bool ShowGroups = false;
    // The area editor's scroll position and its selection (one flag per
    // item index); 0 and none until the editor fills them.
    int32_t ViewTop = 0;
    std::vector<bool> MultiSelFlags;
    // The item drawing; an empty drawer draws nothing and measures the box.
    RepItemDrawer DrawItem;
    // Set while DrawArea runs.
    bool Busy = false;
};
RepDrawContext& repDrawContext();

// Band modes of DrawArea: 0 every band; otherwise the middle band, the top
// band (above group_line0) with 2 or 6, the bottom band (below group_line1)
// with 4 or 6.
// Lays out and draws area with its origin at (x0, y0); values holds one
// text per value item in item order. Items at negative positions are moved
// to 0 in area itself. Returns the right and bottom extents of the items
// relative to the origin; (0, 0) when the item list is shorter than
// itemCount.
std::pair<int32_t, int32_t> DrawArea(DrawSurface& surface, ReportArea& area, double x0, double y0,
                                     const std::vector<std::string>& values, bool design, bool measure,
                                     int32_t bandMode);

// Item index's position in the area being drawn, its anchors resolved
// (axis "x", "y" or anything else for both). An anchor id naming no item
// resolves against item 0; a chain that comes back to an item being
// resolved leaves that item unanchored.
void repResolveAnchors(int32_t index, const std::string& axis, int32_t& x, int32_t& y);

// The value of item index: entry ordinal - 1 of values, "" for an item
// without an ordinal.
std::string repValueListEntry(const std::vector<std::string>& values, const std::vector<int32_t>& ordinals,
                              int32_t index);

// Clips the span (y, h) of an item whose whole span is (y0, h0) to the
// record zone of the page piece being drawn; with reset the span starts as
// the whole one. False when nothing is left to draw.
bool repClipToZone(double& y, double& h, double y0, double h0, bool reset);
// A y kept inside the zone while a split record is drawn.
double repClampToZone(double y);
