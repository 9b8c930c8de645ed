// The area editor's size and anchor rules over an area's items (see
// areaedit.h).
#include "reports/areaedit.h"

#include <cmath>
#include <vector>

#include "core/partext.h"
#include "core/vbnum.h"
#include "reports/repmodel.h"

namespace {

// A value of 0 or less means no anchor and comes back as 0, so callers compare the result with ids
// above 0.
int32_t anchorOf(const ReportItem& it, const char* key) {
    const double v = ccVal(ParGet(it.props, key));
    return v > 0 ? static_cast<int32_t>(v) : 0;
}

bool moveItem(ReportArea& area, int32_t index, int axis, double newPos, double newSize,
              std::vector<bool>& moved) {
    ReportItem& it = area.items[static_cast<size_t>(index)];
    int32_t& pos = axis == 0 ? it.x : it.y;
    int32_t& size = axis == 0 ? it.width : it.height;
    // A stored 101 and a new 101.5 count as equal, since floor(101.9999) is 101, although
    // arRoundEven would give 102.
    if (std::floor(newPos + 0.4999) == pos && std::floor(newSize + 0.4999) == size) return false;
    // This item is placed in this call: a cycle through it comes back here
    // and stops.
    moved[static_cast<size_t>(index)] = true;
    const char* key = axis == 0 ? "alignx" : "aligny";
    // The shift is taken from the old values, before they are overwritten below. Going from
    // position 100, size 200 to position 150, size 250 moves the far edge from 300 to 400, so
    // followers shift by 100.
    const double shift = (newPos + newSize) - (static_cast<double>(pos) + size);
    const int32_t id = it.id;
    const int32_t n = std::min<int32_t>(area.itemCount, static_cast<int32_t>(area.items.size()));
    for (int32_t i = 0; i < n; ++i) {
        if (moved[static_cast<size_t>(i)]) continue;
        const ReportItem& f = area.items[static_cast<size_t>(i)];
        if (anchorOf(f, key) != id) continue;
        const double fPos = axis == 0 ? f.x : f.y;
        const double fSize = axis == 0 ? f.width : f.height;
        moveItem(area, i, axis, fPos + shift, fSize, moved);
    }
    // The reference may have moved with the vector untouched: items are
    // only written, never added, so it still holds.
    ReportItem& self = area.items[static_cast<size_t>(index)];
    (axis == 0 ? self.x : self.y) = arRoundEven(newPos);
    (axis == 0 ? self.width : self.height) = arRoundEven(newSize);
    return true;
}

}  // namespace

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
int32_t arRoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool arMoveItem(ReportArea& area, int32_t index, int axis, double newPos, double newSize) {
    const int32_t n = std::min<int32_t>(area.itemCount, static_cast<int32_t>(area.items.size()));
    if (index < 0 || index >= n) return false;
    // The flags start clear in each call, so an item can move again in the next one.
    std::vector<bool> moved(static_cast<size_t>(n), false);
    return moveItem(area, index, axis, newPos, newSize, moved);
}

bool arAnchorLoops(const ReportArea& area, int32_t start, const char* key) {
    const int32_t n = std::min<int32_t>(area.itemCount, static_cast<int32_t>(area.items.size()));
    if (start < 0 || start >= n) return false;
    int32_t x = start;
    // A chain without repeats has at most n items, so a start not met again within n steps is
    // never met.
    for (int32_t step = 0; step < n; ++step) {
        const int32_t v = anchorOf(area.items[static_cast<size_t>(x)], key);
        if (v <= 0) return false;
        const auto next = repItemIndex(area, v);
        if (!next) return false;
        x = *next;
        if (x == start) return true;
    }
    return false;
}
