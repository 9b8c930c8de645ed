// Applying the property panel's changes to the model and the canvas, and
// the scaling buttons: edPanelChanged is the common end of the panel's
// change handlers (store, then restyle the one element or rebuild the
// form); a scaling button shows its state in its caption and colour, and
// the three buttons of a direction decode into the element's scaling mode.
#pragma once

#include <cstdint>
#include <string>

// what is "name" for the name box, "" for every other control. Nothing
// while the panel loads.
void edPanelChanged(const std::string& what);
// Stores the panel, rebuilds the form on the canvas and redraws the header
// (after a sheet is added or deleted).
void edApplyAndRebuild();
// Caption (text 182, line = its state) and colour (red for "1", else
// black) of scaling button i (0..5).
void edShowScalingMode(int16_t i);
// The modes decoded from buttons 0..2 and 3..5.
int16_t edHScaleMode();
int16_t edVScaleMode();
// The mode of a direction's three states: the code first + 2 x second +
// 4 x third, taken absolute, through 0, 2, 6, 4, 3, 1, 5 (7 and anything
// outside 0..6: 0).
int16_t edScaleModeOf(int32_t first, int32_t second, int32_t third);
// A click on scaling button i: its tag flips; when no button of its
// direction holds "0" any more, the first other one goes back to "0";
// both are redrawn and the panel is stored (the canvas is not restyled).
void edScaleButtonClick(int16_t i);
