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
#pragma once

class OneStoreChange {
public:
    OneStoreChange();
    ~OneStoreChange();
    OneStoreChange(const OneStoreChange&) = delete;
    OneStoreChange& operator=(const OneStoreChange&) = delete;

    // Commits the batch now when this is the outermost scope (the writes
    // reach the disk before the windows are updated); later writes of the
    // action are single calls again. Does nothing the second time.
    void commit();

private:
    bool open_ = false;
};

// How many scopes are open (0 outside any action).
int adStoreChangeDepth();
