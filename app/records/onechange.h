// One user action, one durable change of the store.
//
// Adding, cloning, moving or deleting a record writes several elements (the
// record, its folder or folders, sometimes the forms). Made one library call
// at a time, each write would be its own journaled and synced change, and a
// crash between them would leave a record that no folder lists. An
// OneStoreChange scope gathers every store write made while it lives into one
// batch of the library: one journal, synced once, then the file, synced once.
// Scopes nest: only the outermost one begins and commits the batch, so a
// routine that opens its own scope can be called from inside another's.
//
// A scope made for a kind of change also watches the store for a write or
// sync the disk refused (a full disk, a failing disk; persist/storewatch.h):
// the store then puts the file back as it was before the batch and its own
// message goes to the log; the commit tells the user once, in one plain
// sentence, what was not done, and stored() tells the caller. A watching
// scope inside another watching one leaves the watch and the sentence to
// the outer one, so that a change is told once.
#pragma once

#include <optional>

#include "persist/storewatch.h"

class OneStoreChange {
public:
    // A scope that does not watch: the store's own messages are shown.
    OneStoreChange();
    // A scope that watches for a refused write of a change of kind.
    explicit OneStoreChange(StoreChangeKind kind);
    ~OneStoreChange();
    OneStoreChange(const OneStoreChange&) = delete;
    OneStoreChange& operator=(const OneStoreChange&) = delete;

    // Commits the batch now when this is the outermost scope (the writes
    // reach the disk before the windows are updated); later writes of the
    // action are single calls again. Does nothing the second time. A
    // watching scope then checks the store: when a call since the scope
    // began did not reach the disk, the caches are emptied, the shown
    // folder read again and the user told once (neReportChangeFailure);
    // the watch ends with the commit.
    void commit();

    // Commits (as commit()) and tells whether every store call of a
    // watching scope reached the disk; false after a refused one (the user
    // was told), and the caller leaves the action there.
    bool stored();

private:
    void check();

    bool open_ = false;
    bool refused_ = false;
    std::optional<StoreChangeKind> kind_;
    std::optional<StoreWriteWatch> watch_;
};

// How many scopes are open (0 outside any action).
int adStoreChangeDepth();
