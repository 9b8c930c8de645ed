// The area editor's rules for new items, as pure routines: where a new item
// lands on the canvas, the keys of a new figure, and the settings and keys a
// new chart item takes from the default chart settings and the chart
// wizard's answer. The window's AddItem (areaadd.cpp) applies them.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// Largest item count of an area.
inline constexpr int32_t kArMaxItems = 4048;

// The top left corner of a new w x h item: centred in the part of the
// canvas the viewport shows (viewLeft and viewTop are the canvas's place in
// the viewport, negative when scrolled), then held inside 0 .. areaHeight
// - h down and 0 .. viewWidth - w across. The lower limit wins over an
// upper limit below it. Whole twips, halves to even.
struct ArPlace {
    int32_t x = 0, y = 0;
};
ArPlace arNewItemPlace(int32_t viewLeft, int32_t viewTop, int32_t viewWidth, int32_t viewHeight,
                       int32_t areaHeight, int32_t w, int32_t h);

// Gives a new chart item its settings and keys: defaults (the chart
// control's default settings) with the wizard's chart type and bar
// orientation, the captions of the four series (the name of the value
// field of form formId, or noFieldName when the form lacks it), the legend
// keys of a pie or of the other kinds, written in the old layout into
// extra; then every key the wizard returned, in its order, into params;
// and the size 6000 x 4000.
void arMakeNewChart(ReportItem& item, const std::string& defaults, const std::string& wizard, int32_t formId,
                    const std::string& noFieldName);

// The keys of a new figure of kind figure.
void arMakeNewFigure(ReportItem& item, int32_t figure);
