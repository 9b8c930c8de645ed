// The designer's snap grid: while it is on (ProgramOptions.grid), positions
// and sizes set by dragging go to the nearest grid line, and the grid's
// points are drawn as single dots on the canvas. The steps are
// ProgramOptions.gridx and gridy, in twips.
#pragma once

#include <cstdint>
#include <vector>

class HostForm;

// The step used for a stored step: a step below 1 (only an edited options
// file gives one) is taken as 100.
int32_t edGridStep(int32_t stored);
// value snapped to step: step x Int((value + step / 2) / step), with a real
// half step and Int the largest whole number not above.
double edSnapped(double value, int32_t step);

// The value snapped to the horizontal / vertical step when the grid is on,
// else the value itself.
double edSnappedX(double value);
double edSnappedY(double value);
// The same in place.
void edSnapX(double& value);
void edSnapY(double& value);
void edSnapX(int32_t& value);
void edSnapY(int32_t& value);

// One dot of the grid: twips on the canvas.
struct GridDot {
    int32_t x = 0;
    int32_t y = 0;
};
// The dots of a canvas of width x height twips: x = 0, stepX, ... up to and
// including the width, and for each x the same down the height.
std::vector<GridDot> edGridDots(int32_t width, int32_t height, int32_t stepX, int32_t stepY);

// Draws the dots on the designer's canvas in the contrast colour of the
// canvas at (40, 40) twips and ticks the Grid menu item; with the grid off
// only unticks it. The dots are never erased here (a repaint of the
// background does that).
void edDrawGrid(HostForm& host);
