// Records of one bulk run filed into one folder (the new records of a parser
// run, the records a restore refiles): each record is written once, and the folder's list grows once
// per commit, inside the same commit as the records it lists, so a crash
// never leaves a committed record that its folder does not list.
//
// The folder is checked once, as adAddRecord checks it (change access, the
// folder's limits, a form it is reserved for); the free disk space is asked
// at the start and after each commit. The views hear of the folder once per
// commit (its count, the new rows of the folder shown). No window is left
// or shown per record and no per-record notice goes to the clients: the
// folder's own notice tells them.
//
// The commits follow the limits of a BulkWrite: `records` records or
// `millis` milliseconds, whichever comes first, and at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "persist/model.h"
#include "records/bulkwrite.h"
#include "records/recadd.h"

class BulkFolderFill {
public:
    // folderId must be a folder (else ready() is false); formId the form of
    // the new records, or 0 for a run that only files records it did not
    // make (no form is checked then, and make() makes none).
    BulkFolderFill(int32_t folderId, int32_t formId, int32_t userIndex, BulkWrite::Limits limits = BulkWrite::Limits());
    // Files what is pending and commits.
    ~BulkFolderFill();
    BulkFolderFill(const BulkFolderFill&) = delete;
    BulkFolderFill& operator=(const BulkFolderFill&) = delete;

    // Asked after each commit; true ends the run (default: never).
    std::function<bool()> stopRequested;
    // Called after each commit with the number of records committed so far.
    std::function<void(int committed)> afterCommit;

    // The progress panel's Cancel stops the run at the next commit
    // (BulkWrite::offerCancel); write() then returns false.
    void offerCancel() { bulk_.offerCancel(); }

    // Whether the folder and form passed their checks (a refusal was said).
    bool ready() const { return ready_; }
    // A new record element of the run's form in the run's folder with its
    // initial values; id 0 when none can be made (the folder is full, no
    // disk space, the store made no element: the run ends).
    RecordRec make();
    // Writes a record made by make() with its values (or a record whose
    // folder id the caller set to the run's folder); commits (the folder's
    // list first) when a limit is reached. False once the run was asked to
    // stop: the caller ends its loop.
    bool write(RecordRec& record);
    // Writes a record the run read (neLoadRecordOnce) and refiled into the
    // run's folder (the caller set its folder id): when changed, written as
    // a changed record (neWriteChangedRecord: stamped, no compare with a
    // cached copy, no new cache entry); otherwise left as stored. Listed in
    // the folder and committed as write() does; false once the run was asked
    // to stop.
    bool refile(RecordRec& record, bool changed);
    // Files the pending records into the folder and commits now.
    void commit();

    int written() const { return written_; }
    int committed() const { return bulk_.committed(); }
    bool stopped() const { return stopped_; }
    // The disk refused a commit: the run stopped at its last commit (the
    // user was told how many records were stored, committed()).
    bool failed() const { return bulk_.failed(); }
    // What the run stored: every record written, or those of its commits
    // when the disk refused one.
    int stored() const { return failed() ? committed() : written(); }
    // The disk's refusal is told by the run's own last message
    // (core/joboutcome.h), not at once (BulkWrite::tellsFailure).
    void leaveFailureToCaller() { bulk_.tellsFailure = false; }
    // The system's error number of that refusal (ENOSPC, EIO, ...).
    int failureError() const { return bulk_.failureError(); }
    // The id of the last record written (0 before the first).
    int32_t lastId() const { return lastId_; }

private:
    // Lists a written record in the folder and counts it (write, refile).
    bool listWritten(const RecordRec& record);
    // After each commit of bulk_: the views, the disk space, afterCommit.
    void committedNow(int committed);

    // The commit rhythm and the folder's list, written in each commit.
    BulkWrite bulk_;
    FolderRec head_;
    int32_t formId_;
    int32_t userIndex_;
    // The starting values of the run's new records, worked out at the first.
    std::optional<NewRecordStart> start_;
    bool ready_ = false;
    bool full_ = false;
    bool stopped_ = false;
    int written_ = 0;
    int32_t lastId_ = 0;
    // Records written since the last commit (the views' new rows).
    std::vector<int32_t> shownSinceCommit_;
};
