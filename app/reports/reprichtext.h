// Rich-text fields in report items: the field's RTF laid out by the run's
// own rich-text box (made on first use, never shown), measured at the
// item's width and drawn page piece by page piece: a field that runs past
// the record zone's bottom continues on the next column page at the
// character where the piece before it stopped (RichTextStops). A step of the
// item drawing (DrawItem).
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"
#include "repdrawarea.h"

class DrawSurface;
class PicBox;
class RichTextBox;

// The run's rich-text box and the picture it measures on.
RichTextBox& repRichTextBox();
PicBox& repRichTextPic();

// The key of RichTextStops under which the field of item index drawn on
// columnPage keeps the first character it did not draw.
std::string repRichTextStopKey(int32_t columnPage, int32_t index);

// Measures (and unless skip is set, draws) the rich-text field of item
// index of area at (x, y), width x height twips, showing the RTF value.
// With vary "1" the height is the text's, grown by 300 twips for every
// column page's worth of text. Inside the record zone a piece ends 300
// twips above the zone's bottom and a piece starting above the zone goes
// on where the column page before stopped; outside the zone (page header,
// footer, title) the field is drawn in its own box from its first
// character. In design mode the field's name is shown, 300 twips high
// (inset: the border's inset).
ItemSize repDrawRichTextItem(DrawSurface& surface, const ReportArea& area, int32_t index, int32_t x, int32_t y,
                             int32_t width, int32_t height, const std::string& value, bool design, bool skip,
                             double inset);
