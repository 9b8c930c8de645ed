// Begin/End pair state of the streaming exports.
#include "pair.h"

namespace strovane {

namespace {
bool gRefused = false;  // guarded by the pair protocol: one pair at a time
}

bool flBeginPair() {
    if (!flLockDb()) {
        gRefused = true;
        return false;
    }
    st().pairHeld = true;
    gRefused = false;
    return true;
}

void flEndPair() {
    if (st().pairHeld) {
        st().pairHeld = false;
        flUnlockDb();
    }
    gRefused = false;
}

bool flPairRefused() { return gRefused; }

}  // namespace strovane
