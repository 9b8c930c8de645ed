// Drawing (or only measuring) one item of a report area: the frame common
// to every item (zone clipping, colours and colour tags, background colour
// and picture, border) and the content of texts, formulas, special values,
// plain data fields, stored-file pictures, static images, figures and
// charts.
// DrawArea reaches it through the drawing context's item drawer, which
// repInstallHooks sets.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"
#include "repdrawarea.h"

class DrawSurface;

// Draws item index of area at (x, y) in a width x height box showing
// value (the print run's text; "" in design mode). With measure nothing is
// painted. Returns the size the item takes: a text-like item its wrapped
// text plus the border inset, pictures and figures their own box, (0, 0)
// when nothing of the item lies in the record zone.
ItemSize DrawItem(DrawSurface& surface, ReportArea& area, int32_t index, int32_t x, int32_t y, int32_t width,
                  int32_t height, std::string value, bool design, bool measure);

// The text of special value kind (0 .. 14) of item for the page being
// drawn; value is the print run's text (kind 14).
std::string repSpecialValue(int kind, const ReportItem& item, const std::string& value);

// Twips per pixel of the screen (15 without a screen).
double repScreenTwipsPerPixel();
