// Many records written as a few durable changes of the store.
//
// A bulk path (an import, a parser run, a replace over a folder, a restore)
// writes its records through the usual record routines inside one BulkWrite.
// The store's writes then gather in one batch (see OneStoreChange) that is
// committed every `Limits::records` records or `Limits::millis` milliseconds,
// whichever comes first, and at the end. A commit has a fixed cost (its
// syncs, the journal's digest, the batch's memory let go), so the count is
// large enough to make it small against the records' own writes; the time
// keeps Cancel and what a crash can lose to about a second. What one commit holds is
// all-or-nothing after a crash. At each commit the run's stop request is asked
// (the progress panel's Cancel): once it says stop, recordWritten() returns
// false and the caller ends its loop; the committed records stay.
//
// A commit (or a write of the batch) that the disk refuses (full, failing)
// undoes the batch in the store: the run stops at its last commit, the user
// is told once how many records were stored (committed()), failed() says
// so, and recordWritten() returns false; the caches are emptied, since they
// may hold what the disk does not.
//
// New records that go into a folder are handed to addToFolder(): the folder's
// list takes them at the next commit, inside the same batch (the folder
// element is written once per commit, not once per record, and a crash never
// leaves a record that no folder lists), and the views are told once per
// commit. writeRecord() writes a new record without keeping it in the record
// cache, so the memory of a long run stays flat.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/stoprun.h"
#include "persist/storewatch.h"
#include "records/onechange.h"

struct RecordRec;

class BulkWrite {
public:
    struct Limits {
        int records = 20000;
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
    // Called at each commit before the batch closes, for writes that belong
    // with the batch's records (default: none).
    std::function<void()> beforeCommit;
    // The user is told when the disk refuses the run (default); a run that
    // ends through its own last message (core/joboutcome.h) turns it off
    // and tells failureError() there.
    bool tellsFailure = true;

    // The progress panel offers Cancel while the run goes, and a press
    // stops it at the next commit. Only for a caller that ends its loop when
    // recordWritten() says so.
    void offerCancel() {
        if (!cancel_) cancel_.emplace();
    }

    // Counts one record written; commits when a limit is reached. False once
    // the run was asked to stop (the caller stops writing).
    bool recordWritten();
    // Commits the open batch now (at the end, or before work that must see
    // the records on disk). Does nothing when nothing was written since.
    void commit();

    // Record recordId (of form formId) joins the end of folder folderId's
    // list at the next commit. A folder that had no records takes a table
    // sheet of the form (adChooseFolderSheet) with its first ones.
    void addToFolder(int32_t folderId, int32_t recordId, int32_t formId);
    // Records handed to addToFolder and not yet committed, over all folders.
    int pendingInFolders() const;

    // Writes a new record of the run: checked and stamped as neWriteRecord
    // does, without entering the record cache (a record the cache already
    // holds is written through neWriteRecord).
    static void writeRecord(RecordRec& record);
    // Stores a new record of the run that has no id yet (adNewRecordInMemory)
    // as writeRecord would write it, taking its id in the same store call:
    // true with record.id set once it is stored.
    static bool createRecord(RecordRec& record);

    int written() const { return written_; }
    int committed() const { return committed_; }
    bool stopped() const { return stopped_; }
    // True once the disk refused a write of the run (the user was told
    // unless tellsFailure was turned off).
    bool failed() const { return failed_; }
    // The system's error number of that refusal (ENOSPC, EIO, ...).
    int failureError() const { return failureError_; }

private:
    struct FolderAdds {
        int32_t folderId = 0;
        int32_t formId = 0;
        std::vector<int32_t> ids;
    };
    void writeFolderLists(std::vector<int32_t>& changed);
    // The commit; reopen false at the end (no new batch begins).
    void commitBatch(bool reopen);
    // The disk refused the open batch: stop, forget, tell.
    void storeFailed();

    Limits limits_;
    std::optional<OneStoreChange> change_;
    std::optional<StoreWriteWatch> watch_;  // the open batch's failures
    int64_t batchStart_ = 0;  // coarseSteadyMillis() at the batch's start
    std::vector<FolderAdds> folders_;
    int written_ = 0;
    int committed_ = 0;
    bool stopped_ = false;
    bool failed_ = false;
    int failureError_ = 0;
    std::optional<StoppableRun> cancel_;
};
