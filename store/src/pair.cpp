// Begin/End pair state of the streaming exports.
#include "pair.h"

#include "journal.h"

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
        // The pair's changes are committed while the lock is still held.
        flJournalFinish(false);
        st().pairHeld = false;
        flUnlockDb();
    }
    gRefused = false;
}

bool flPairRefused() { return gRefused; }

}  // namespace strovane
