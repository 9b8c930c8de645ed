// Table items: a data item whose field is a multi-relational grid drawn as
// a table, one column per configured column of the related form (the
// item's ts_ keys), an optional header row and one row per related record
// from the item's value text. Laid out twice: a measuring pass fixes each
// row's height from the wrapped height of its cells, a drawing pass paints
// the cell backgrounds, the grid and the cell texts. A step of the item
// drawing (DrawItem).
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"
#include "repdrawarea.h"

class DrawSurface;

// Lays out (and unless skip is set, draws) the table of item index of area
// at (x, y) with the item's width, from the table value text value (fields
// separated by Chr(8); the rows start at a field "table_data" at index 1 or
// later). gridPixel is the twips of one grid pixel (the printer's pixel
// width of the item drawing). In design mode one row of element names is
// shown. Returns the size of the grid; (0, 0) for a table without rows
// whose ts_header_hide is 1, width 0 when no row is laid out.
ItemSize repDrawTableItem(DrawSurface& surface, const ReportArea& area, int32_t index, int32_t x, int32_t y,
                          int32_t width, const std::string& value, bool design, bool skip, double gridPixel);
