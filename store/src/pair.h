// The database lock as held by the exports: a scoped hold for single calls
// and the Begin/End pair state of the streaming exports.
#pragma once

#include <exception>

#include "frame.h"
#include "journal.h"
#include "locks.h"
#include "state.h"

namespace strovane {

// Begin of a pair: takes the lock; false when the user gave up waiting, in
// which case the pair is marked refused and its In/Out/End calls do nothing.
bool flBeginPair();
// End of a pair: releases the lock the Begin took.
void flEndPair();
// True between a refused Begin and its End.
bool flPairRefused();

// Holds the database lock for one export's body; `held` is false when the
// user gave up waiting (the body then does nothing).
// Leaving normally commits the call's journaled changes; leaving by an
// exception puts the file back from the journal and forgets the in-memory
// layout and cache. Both happen before the lock is released.
class DbHold {
public:
    DbHold() : held(flLockDb()), pending_(std::uncaught_exceptions()) {}
    ~DbHold() {
        if (held && std::uncaught_exceptions() > pending_) flResetAfterError();
        else if (held) flJournalFinish(false);
        if (held) flUnlockDb();
    }
    DbHold(const DbHold&) = delete;
    DbHold& operator=(const DbHold&) = delete;
    const bool held;

private:
    int pending_;
};

// Ends a pair when the End export's scope is left, also by an exception
// (then after forgetting the in-memory layout and cache).
class PairEnd {
public:
    PairEnd() : pending_(std::uncaught_exceptions()) {}
    ~PairEnd() {
        if (std::uncaught_exceptions() > pending_ && st().pairHeld) flResetAfterError();
        flEndPair();
    }
    PairEnd(const PairEnd&) = delete;
    PairEnd& operator=(const PairEnd&) = delete;

private:
    int pending_;
};


}  // namespace strovane
