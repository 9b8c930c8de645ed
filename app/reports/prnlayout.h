// The geometry of the print window's preview pane and text-field panel as
// pure functions of their inputs (twips), so that tables of cases test
// them apart from the widgets.
#pragma once

#include <cstdint>

// The scroll range of one axis: the whole number of 500-twip steps by which
// the zoomed page, with 1500 twips of slack, exceeds the pane; 0 when the
// page fits.
int32_t prnScrollMax(int32_t pageSize, int32_t paneSize);
// The page's position on one axis: centred beside the other axis's scroll
// bar (bar twips wide) when the axis has no range, else 500 twips inside the
// pane at value 0 and 500 twips further per step.
int32_t prnPagePos(int32_t scrollMax, int32_t value, int32_t paneSize, int32_t pageSize, int32_t bar);
// The zoomed size of a page side at zoom level 0..4: (level + 1) / 5.
int32_t prnZoomed(int32_t size, int16_t zoom);

// The text-field panel: the rows of fields 0..last (last -1: none) in a
// Frame3 frameHeight high, scrolled by value steps.
struct PrnFieldsPlan {
    bool scrollVisible = false;
    int32_t scrollMax = 0;
    int32_t overflow = 0;
};
PrnFieldsPlan prnPlanFields(int32_t last, int32_t updateHeight, int32_t frameHeight);
// Top of field i's text box and of the Update button below field last.
int32_t prnFieldTop(int32_t i, int32_t scrollValue);
int32_t prnUpdateTop(int32_t last, int32_t scrollValue);
