// The record bar above the main window's form area: the band that names the
// current record and, at its left end, a strip of one or two icon cells
// telling whether the record has attached files (first) and linked records.
// frDrawRecLinks sizes the strip and repaints both whenever the record is
// shown or its attachments, links or title change; the main window paints
// the cells (and handles clicks on them) through the form hooks'
// linksStripMouse, the band through paintStrip.
#pragma once

#include <cstdint>

#include "persist/model.h"
#include "ui/geometry.h"

// Height of the record bar and of the strip (22 pixels), and width of one
// icon cell (40 pixels), twips.
inline constexpr int32_t RecordBarHeight = 22 * TwipsPerPixelY;
inline constexpr int32_t RecLinksCellWidth = 40 * TwipsPerPixelY;

// Which icon the strip's first cell shows: 0 the attachments icon (then the
// links icon), RecLinksCellWidth the links icon only. Read by the strip's
// painter and click handler.
extern int16_t RecLinksIconOffset;

// Rebuilds the strip and the record bar. The counts come from the main
// window's current record (RecordNow): the "filen" key of its attachment
// parameters (field -10; 0 for a user without right 2) and the ids in its
// link list (field -20). With either above 0 the strip is cleared, sized to
// one cell per kind shown at (0, 0) and painted through linksStripMouse
// at (50, 50) then (-500, 50), mode 0 (so it ends with no cell
// highlighted), then shown; otherwise hidden. The bar is made as wide as
// the screen and painted with paintStrip in the colour of the pixel (0, 5
// pixels) of the user tool bar's background picture, with the icon of
// RecordNow's form and record's title up to its first line break, after the
// strip (style "recbar"). Controls the main window did not register are left
// alone. Returns 0.
int32_t frDrawRecLinks(const RecordRec& record);

// Registers frDrawRecLinks as the form hooks' drawRecLinks (for the main
// window; other hosts have no record bar).
void frInstallRecBarHooks();
