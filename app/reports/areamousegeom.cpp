// The area editor's canvas editing rules (see areamousegeom.h).
#include "reports/areamousegeom.h"

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "reports/areaedit.h"
#include "reports/repmodel.h"

// A step of 0 means no grid. The sign is taken off first so that both directions round alike,
// halves away from zero: with a step of 100, 150 gives 200 and -150 gives -200.
double arSnap(double g, double v) {
    if (g == 0 || v == 0) return v;
    const double sign = v < 0 ? -1.0 : 1.0;
    return sign * g * std::floor(std::fabs(v) / g + 0.5);
}

bool arBandTouches(const ReportItem& it, int32_t viewTop, const ArRect& band) {
    const double top = static_cast<double>(it.y) - viewTop;
    // Edges that just meet count as touching, since each test rejects only a real gap.
    if (band.x > static_cast<double>(it.x) + it.width) return false;
    if (band.x + band.w < it.x) return false;
    if (top + it.height < band.y) return false;
    if (band.y + band.h < top) return false;
    return true;
}

ArRect arSelectionBounds(const ReportArea& area, const std::vector<int32_t>& indices) {
    double minX = 100000, minY = 100000, spanX = -100000, spanY = -100000;
    // The second pass repairs spans measured before the smallest x or y was known. Items at 1000
    // (width 500) and 200 (width 300) leave minX 200 and span 500 after the first pass; the second
    // finds the right edge 1500 and sets 1300. With no valid index the start values come back.
    for (int pass = 0; pass < 2; ++pass) {
        for (const int32_t k : indices) {
            if (k < 0 || k >= static_cast<int32_t>(area.items.size())) continue;
            const ReportItem& it = area.items[static_cast<size_t>(k)];
            if (it.x < minX) minX = it.x;
            if (it.y < minY) minY = it.y;
            if (static_cast<double>(it.x) + it.width > minX + spanX) spanX = static_cast<double>(it.x) + it.width - minX;
            if (static_cast<double>(it.y) + it.height > minY + spanY)
                spanY = static_cast<double>(it.y) + it.height - minY;
        }
    }
    return {minX, minY, spanX, spanY};
}

ArRect arHandleDelta(int k, double dx, double dy, const ReportItem& it) {
    // Per handle: which of dx / dy feed left, top, width and height.
    struct Row {
        int x, y, w, h;  // factors of dx (x, w) and dy (y, h)
    };
    // Rows follow the numbering of arHandlePlaces. Handle 0 adds dy to the top and takes it from
    // the height, so the bottom edge stays put.
    static constexpr Row rows[8] = {{0, 1, 0, -1}, {0, 1, 1, -1}, {0, 0, 1, 0},  {0, 0, 1, 1},
                                    {0, 0, 0, 1},  {1, 0, -1, 1}, {1, 0, -1, 0}, {1, 1, -1, -1}};
    if (k < 0 || k > 7) return {};
    const Row& r = rows[k];
    ArRect d{r.x * dx, r.y * dy, r.w * dx, r.h * dy};
    const double w = it.width, h = it.height;
    // The left edge can't pass the right one: at width 400, a pull of 500 on handle 6 gives x +400
    // and width -400.
    d.x = std::min(d.x, w);
    d.y = std::min(d.y, h);
    if (w + d.w < 0) d.w = -w;
    if (h + d.h < 0) d.h = -h;
    if (ParGet(it.props, "vary") == "1") d.y = d.h = 0;
    if (ParGet(it.props, "varx") == "1") d.x = d.w = 0;
    return d;
}

int32_t arCtrlStep(int32_t elNow, int dx, int32_t count) {
    if (count <= 0) return -1;
    int32_t n = elNow + dx;
    // Both ends wrap, and from -1 a step right reaches 0 while a step left reaches count - 1.
    if (n > count - 1) n = 0;
    if (n < 0) n = count - 1;
    return n;
}

void arAlignItem(ReportItem& it, const std::string& tag, const ArRect& frame, int px, int py, int32_t viewTop) {
    const double L = frame.x, T = frame.y, W = frame.w, H = frame.h;
    // The pixel terms undo the margins of a frame as SelectItems builds it: with x 585, width 1245
    // and px 15, ax1 gives 600, and ax2 puts an item of width 300 at 1500.
    if (tag == "ax1") it.x = arRoundEven(L + px);
    else if (tag == "ax2") it.x = arRoundEven(L + W - it.width - 2.0 * px);
    else if (tag == "axc") it.x = arRoundEven(L + W / 2 - it.width / 2.0);
    else if (tag == "ax3") {
        it.x = arRoundEven(L + px);
        it.width = arRoundEven(W - 3.0 * px);
    } else if (tag == "ay1") it.y = arRoundEven(T + py + viewTop);
    else if (tag == "ay2") it.y = arRoundEven(T + H - it.height - 2.0 * py + viewTop);
    else if (tag == "ayc") it.y = arRoundEven(T + H / 2 - it.height / 2.0 + viewTop);
    else if (tag == "ay3") {
        it.y = arRoundEven(T + py + viewTop);
        it.height = arRoundEven(H - 3.0 * py);
    }
}

void arRestack(ReportArea& area, const std::vector<int32_t>& ids, bool toFront) {
    const int32_t n = std::min<int32_t>(area.itemCount, static_cast<int32_t>(area.items.size()));
    if (n <= 0) return;
    const auto first = area.items.begin(), last = area.items.begin() + n;
    for (const int32_t id : ids) {
        // The index is looked up anew for each id because earlier rotations shift the items. The
        // others keep their order: A B C D with A, B to the front becomes C D A B.
        const auto k = repItemIndex(area, id);
        if (!k || *k >= n) continue;
        const auto at = first + *k;
        if (toFront) std::rotate(at, at + 1, last);
        else std::rotate(first, at, at + 1);
    }
}
