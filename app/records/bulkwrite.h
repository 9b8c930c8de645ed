// Many records written as a few durable changes of the store.
//
// A bulk path (an import, a parser run, a replace over a folder, a restore)
// writes its records through the usual record routines inside one BulkWrite.
// The store's writes then gather in one batch (see OneStoreChange) that is
// committed every `Limits::records` records or `Limits::millis` milliseconds,
// whichever comes first, and at the end. What one commit holds is
// all-or-nothing after a crash. At each commit the run's stop request is asked
// (the progress panel's Cancel): once it says stop, recordWritten() returns
// false and the caller ends its loop; the committed records stay.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "records/onechange.h"

class BulkWrite {
public:
    struct Limits {
        int records = 5000;
        int millis = 1000;
    };

    BulkWrite();
    explicit BulkWrite(Limits limits);
    // Commits what is still open.
    ~BulkWrite();
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

    // Asked at each commit; true ends the run (default: never).
    std::function<bool()> stopRequested;
    // Called after each commit with the number of records committed so far
    // (change notices to clients, the main window's refresh).
    std::function<void(int committed)> afterCommit;

    // Counts one record written; commits when a limit is reached. False once
    // the run was asked to stop (the caller stops writing).
    bool recordWritten();
    // Commits the open batch now (at the end, or before work that must see
    // the records on disk). Does nothing when nothing was written since.
    void commit();

    int written() const { return written_; }
    int committed() const { return committed_; }
    bool stopped() const { return stopped_; }

private:
    Limits limits_;
    std::optional<OneStoreChange> change_;
    std::chrono::steady_clock::time_point batchStart_;
    int written_ = 0;
    int committed_ = 0;
    bool stopped_ = false;
};
