// The database lock as held by the exports: a scoped hold for single calls
// and the Begin/End pair state of the streaming exports.
#pragma once

#include "locks.h"
#include "state.h"

namespace strovane {

// Holds the database lock for one export's body; `held` is false when the
// user gave up waiting (the body then does nothing).
class DbHold {
public:
    DbHold() : held(flLockDb()) {}
    ~DbHold() {
        if (held) flUnlockDb();
    }
    DbHold(const DbHold&) = delete;
    DbHold& operator=(const DbHold&) = delete;
    const bool held;
};

// Begin of a pair: takes the lock; false when the user gave up waiting, in
// which case the pair is marked refused and its In/Out/End calls do nothing.
bool flBeginPair();
// End of a pair: releases the lock the Begin took.
void flEndPair();
// True between a refused Begin and its End.
bool flPairRefused();

}  // namespace strovane
