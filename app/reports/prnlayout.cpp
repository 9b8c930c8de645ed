// The print window's pane and field geometry (see prnlayout.h).
#include "prnlayout.h"

#include <algorithm>
#include <cmath>

#include "printerform.h"

int32_t prnScrollMax(int32_t pageSize, int32_t paneSize) {
    // A 12000-twip page in an 8000-twip pane gives 5500 / 500 = 11 steps; even a page 1000 twips
    // shorter than the pane gets one.
    const double steps = (static_cast<double>(pageSize) - paneSize + kPrnScrollSlack) / kPrnScrollStep;
    return static_cast<int32_t>(std::floor(std::max(0.0, steps)));
}

int32_t prnPagePos(int32_t scrollMax, int32_t value, int32_t paneSize, int32_t pageSize, int32_t bar) {
    if (scrollMax == 0) return (paneSize - pageSize - bar) / 2;
    return kPrnScrollStep - value * kPrnScrollStep;
}

int32_t prnZoomed(int32_t size, int16_t zoom) {
    // Multiplied in 64 bits before the division, which drops the fraction.
    return static_cast<int32_t>(static_cast<int64_t>(size) * (zoom + 1) / 5);
}

PrnFieldsPlan prnPlanFields(int32_t last, int32_t updateHeight, int32_t frameHeight) {
    PrnFieldsPlan plan;
    if (last < 0) return plan;
    plan.overflow = last * kPrnFieldPitch + updateHeight + 1100 - frameHeight;
    plan.scrollVisible = plan.overflow > 0;
    // The extra step covers a part row: an overflow of 1900 gives 3 + 1 = 4, as does an exact
    // 1800.
    plan.scrollMax = plan.overflow > 0 ? plan.overflow / kPrnFieldPitch + 1 : 0;
    return plan;
}

int32_t prnFieldTop(int32_t i, int32_t scrollValue) {
    return i * kPrnFieldPitch + 300 - scrollValue * kPrnFieldPitch;
}

int32_t prnUpdateTop(int32_t last, int32_t scrollValue) {
    // Keeps the button 400 twips below the last box's top at any scroll value.
    return (last + 1) * kPrnFieldPitch + 100 - scrollValue * kPrnFieldPitch;
}
