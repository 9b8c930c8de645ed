// The area editor's geometry (areageom.h).
#include "reports/areageom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/vbnum.h"

// Bars run in steps of 500 twips. The first branch also keeps the result positive: just above the
// limit, the span is about 1000 short of back, giving -2 + 3 = 1.
int arStackScrollMax(double span, double back) {
    if (span <= back - 1000) return 0;
    return static_cast<int>(vbRound((span - back) / 500.0 + 3));
}

int arViewScrollMax(int32_t height, double viewMax) {
    // floor, not a plain cast, is needed below zero: for an area 1 twip lower than viewMax,
    // floor(-0.002) + 1 is 0, where truncation would give 1.
    return std::max(0, static_cast<int>(std::floor((height - viewMax) / 500.0)) + 1);
}

std::array<ArPoint, 8> arHandlePlaces(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t s) {
    const int32_t midX = x0 + w / 2 - s / 2;
    const int32_t midY = y0 + h / 2 - s / 2;
    return {{{midX, y0 - s},
             {x0 + w, y0 - s},
             {x0 + w, midY},
             {x0 + w, y0 + h},
             {midX, y0 + h},
             {x0 - s, y0 + h},
             {x0 - s, midY},
             {x0 - s, y0 - s}}};
}

int arVRulerWidthPx(int32_t rulerHeight, int32_t viewTop, int u) {
    // u must be positive. With u = 100, height 9750 and viewTop 0, the largest label is 10000 /
    // 100 = 100, so three digits and 25 pixels.
    const int64_t largest = static_cast<int64_t>(std::floor((rulerHeight + 250.0 + viewTop) / u));
    const int digits = static_cast<int>(std::to_string(largest).size());
    return digits <= 2 ? 18 : 18 + 7 * (digits - 2);
}

int32_t arGroupLineLimit(int i, int32_t t, int32_t otherTop) {
    if (t < 80) t = 80;
    if (i == 0 && t + 80 > otherTop) t = otherTop - 80;
    if (i == 1 && t - 80 < otherTop) t = otherTop + 80;
    return t;
}

int32_t arItemAt(const ReportArea& area, int32_t viewTop, double x, double y) {
    const int32_t n = std::min<int32_t>(area.itemCount, static_cast<int32_t>(area.items.size()));
    for (int32_t i = n - 1; i >= 0; --i) {
        const ReportItem& it = area.items[static_cast<size_t>(i)];
        double w = it.width, h = it.height, left = it.x, top = static_cast<double>(it.y) - viewTop;
        // A vertical line of width 0 at x 1000 can thus be hit from 950 to 1050.
        if (std::abs(w) < 100) {
            w = 100;
            left -= 50;
        }
        if (std::abs(h) < 100) {
            h = 100;
            top -= 50;
        }
        if (left <= x && x <= left + w && top <= y && y <= top + h) return i;
    }
    return -1;
}
