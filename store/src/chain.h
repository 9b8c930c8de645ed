// The one check every walk along an element's chain of parts makes (read,
// rewrite, delete, clone, export, maintenance): each part has a layout
// inside the file, is reached from the part its own layout names as
// previous (or is the first part of the walk), and no part is walked twice.
// A chain that fails is damaged: reads fail and nothing is written on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "format.h"

namespace strovane {

class ChainWalk {
public:
    // A walk of the chain that starts at part `first` (an element's head
    // part, or a continuation part whose chain a rewrite cuts off), named in
    // the reasons as part of element `element`.
    explicit ChainWalk(int32_t first, int32_t element = 0);

    // Looks up `part` (the first part, then each part's next) into f and
    // checks it as above. false with the reason in why when the chain is
    // damaged at this part; f is then not to be used.
    bool step(int32_t part, LayoutFields& f, std::string& why);
    // The same check for a part whose layout the caller has just looked up
    // into f (zero fields when it has none), so that a read that needed the
    // head part's layout before its walk does not look it up again.
    bool check(int32_t part, const LayoutFields& f, std::string& why);

private:
    size_t limit();

    int32_t first_;
    int32_t element_;
    int32_t prev_ = 0;
    size_t parts_ = 0;
    // Most parts a chain may have: the layout map's count plus one, worked
    // out when a walk reaches its third part (one- and two-part elements,
    // the common cases, never need it; no walk changes the map).
    size_t limit_ = 0;
    uint64_t fileSize_;
};

}  // namespace strovane
