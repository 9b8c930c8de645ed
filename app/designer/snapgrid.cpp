// The snap grid (snapgrid.h).
#include "designer/snapgrid.h"

#include <cmath>

#include "core/colours.h"
#include "designer/designerform.h"
#include "dialogs/options.h"
#include "forms/hostform.h"
#include "ui/geometry.h"

namespace {

constexpr int32_t kFallbackGridStep = 100;
constexpr int32_t kGridProbe = 40;  // twips: where the canvas colour is read

}  // namespace

// A stored step of 0 or less would divide by zero in edSnapped and never end the loops in
// edGridDots; it becomes 100 twips.
int32_t edGridStep(int32_t stored) { return stored < 1 ? kFallbackGridStep : stored; }

double edSnapped(double value, int32_t step) {
    const double s = edGridStep(step);
    // Rounds to the nearest multiple, halves upwards: with a step of 100, 149 gives 100, 150 gives
    // 200 and -50 gives 0. Using floor keeps this direction below zero too.
    return s * std::floor((value + s / 2.0) / s);
}

double edSnappedX(double value) { return ProgramOptions.grid ? edSnapped(value, ProgramOptions.gridx) : value; }
double edSnappedY(double value) { return ProgramOptions.grid ? edSnapped(value, ProgramOptions.gridy) : value; }
void edSnapX(double& value) { value = edSnappedX(value); }
void edSnapY(double& value) { value = edSnappedY(value); }
void edSnapX(int32_t& value) { value = static_cast<int32_t>(edSnappedX(value)); }
void edSnapY(int32_t& value) { value = static_cast<int32_t>(edSnappedY(value)); }

std::vector<GridDot> edGridDots(int32_t width, int32_t height, int32_t stepX, int32_t stepY) {
    const int32_t sx = edGridStep(stepX), sy = edGridStep(stepY);
    std::vector<GridDot> dots;
    if (width < 0 || height < 0) return dots;
    // Dots lie on both edges, hence the + 1: a width of 250 with step 100 has columns 0, 100 and
    // 200, which is 250 / 100 + 1 = 3.
    dots.reserve(static_cast<size_t>(width / sx + 1) * static_cast<size_t>(height / sy + 1));
    for (int32_t x = 0; x <= width; x += sx)
        for (int32_t y = 0; y <= height; y += sy) dots.push_back({x, y});
    return dots;
}

void edDrawGrid(HostForm& host) {
    DesignerForm* form = edDesignerOf(host);
    // The tick is set before the early return, so that it also clears when the grid is switched
    // off.
    if (form) form->mnuGrid->setChecked(ProgramOptions.grid);
    if (!ProgramOptions.grid) return;
    PicBox& canvas = host.MainPic;
    // Read before the first dot is drawn; this single point decides the colour of all dots.
    const int32_t colour = glContrastColor(canvas.Point(kGridProbe, kGridProbe));
    const double tpp = TwipsPerPixel;
    // Each dot on its own whole pixel (halves to the even neighbour).
    for (const GridDot& d : edGridDots(canvas.Width(), canvas.Height(), ProgramOptions.gridx, ProgramOptions.gridy)) {
        // At 15 twips per pixel, a dot at 100 is pixel 6.67, goes to pixel 7 and is drawn at 105.
        const double px = std::nearbyint(d.x / tpp), py = std::nearbyint(d.y / tpp);
        canvas.PSet(px * tpp, py * tpp, colour);
    }
}
