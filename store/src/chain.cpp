// Chain walks: the back-link, loop and bounds check of every part.
#include "chain.h"

#include "file.h"
#include "layout.h"
#include "state.h"
#include "textf.h"

namespace strovane {

ChainWalk::ChainWalk(int32_t first, int32_t element)
    : first_(first), element_(element == 0 ? first : element), fileSize_(flFile().size()) {}

size_t ChainWalk::limit() {
    if (limit_ == 0) {
        // The bound counts the parts of the map: it must be loaded first.
        if (!flLayoutLoaded()) flLoadLayoutMap();
        limit_ = flLayoutMap().size() + 1;
    }
    return limit_;
}

bool ChainWalk::step(int32_t part, LayoutFields& f, std::string& why) {
    flGetLayout(part, f);
    return check(part, f, why);
}

bool ChainWalk::check(int32_t part, const LayoutFields& f, std::string& why) {
    // (A part without a layout has zero fields.)
    if (f.address == 0) {
        why = textf("part %i of element %i has no layout", part, element_);
        return false;
    }
    if (f.address < kLayoutStart || f.end() > fileSize_ || f.freeBytes > f.blockSize) {
        why = textf("part %i of element %i lies outside the file", part, element_);
        return false;
    }
    // A part reached from any other part than the one its layout names as
    // previous belongs to another chain (or to this one, further back):
    // following it would read, and rewrites would overwrite, foreign data.
    if (parts_ > 0 && f.parent != prev_) {
        why = textf("part %i of element %i is reached from part %i but names part %i as its "
                    "previous (cross-linked chains)",
                    part, element_, prev_, f.parent);
        return false;
    }
    // With every back link checked only a return to the first part can
    // repeat a part; the count bounds the walk whatever the links say.
    // (The first two parts are within any bound: the first part's layout
    // came from the map, so the bound, the map's count plus one, is at least
    // two. It is worked out only for a walk that reaches a third part.)
    if ((parts_ > 0 && part == first_) || (++parts_ > 2 && parts_ > limit())) {
        why = textf("the chain of element %i loops: part %i is reached twice", element_, part);
        return false;
    }
    prev_ = part;
    return true;
}

}  // namespace strovane
