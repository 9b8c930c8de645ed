// What the area editor's canvas shows over items in design mode: the
// picture symbol and name of image fields, the "*w*" and "*h*" tags of
// variable sizes, connectors to anchor items, the fixed page position of
// absolutely placed items, corner signs coloured by item type and the red
// frame of the multi-selection. Greys (and no corner signs) while the
// areas around the one in edit are painted.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class DrawSurface;

// The picture symbol of an image field in the box (two boxes and an
// ellipse).
void repDrawImageSymbol(DrawSurface& surface, double x, double y, double w, double h);
// The field name of an image field centred in the box with a shadow.
void repDrawImageFieldName(DrawSurface& surface, double x, double y, double w, double h, const std::string& name);
// The overlay block of item index of area drawn in the box.
void repDrawDesignOverlays(DrawSurface& surface, const ReportArea& area, int32_t index, double x, double y,
                           double w, double h);
