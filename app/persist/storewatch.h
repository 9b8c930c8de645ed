// Saves that must know whether they reached the disk. The store reports a
// failed write or sync (a full disk, a quota, a failing disk) by a message
// and a failure count (ffLastFailure), since a write pair's End and the end
// of a batch return nothing. A StoreWriteWatch notes the count when it
// begins; failed() tells whether a store call failed since, error() with
// which system error. While a watch lives the store's own "Protection
// system" boxes are not shown but written to the database log: the caller
// tells the user once, in a plain sentence (neSaveFailureText).
#pragma once

#include <cstdint>
#include <string>

class StoreWriteWatch {
public:
    StoreWriteWatch();
    ~StoreWriteWatch();
    StoreWriteWatch(const StoreWriteWatch&) = delete;
    StoreWriteWatch& operator=(const StoreWriteWatch&) = delete;

    // True when a store call failed since the watch began.
    bool failed() const;
    // The system's error number of that failure (ENOSPC, EDQUOT, EIO, ...),
    // 0 when none failed or the failure had another cause.
    int error() const;

private:
    int32_t count_ = 0;
};

// True while a watch lives: the store's error boxes are logged instead.
bool neStoreMessagesHeld();

// True for the errors of a disk without room (ENOSPC, EDQUOT).
bool neIsDiskFullError(int error);

// What the user is told when a record save failed with error: for a full
// disk "The disk holding <file> is full: the record was not saved. Free
// some space and save again.", for another failure a plain sentence
// naming the file. file is the database file (stored bytes).
std::string neSaveFailureText(int error, const std::string& file);

// The same for a bulk run (an import, a parser run) that stopped at its
// last commit with stored records stored.
std::string neRunStoppedText(int error, const std::string& file, int64_t stored);

// Tells the user once (the message service) that a record save failed.
void neReportSaveFailure(int error);

// A user's change of the store other than a save of a record, for the
// sentence that tells that the disk refused it.
enum class StoreChangeKind {
    NewRecord,      // "... the record was not saved ..." (as a save)
    DeleteRecords,  // "... the records were not deleted ..."
    MoveRecords,    // "... the records were not moved ..."
    NewFolder,      // "... the folder was not made ..."
    CopyRecords,    // "... the records were not copied ..."
    ChangeFolder,   // "... the folder's changes were not saved ..." (name, properties)
    SaveForms,      // "... the form's changes were not saved ..."
    SaveHead,       // "... the database's properties were not saved ..."
    RestoreRecords, // "... the records were not restored ..." (from the Recycle Bin)
};

// What the user is told when a change of that kind failed with error: a
// full disk (ENOSPC, EDQUOT) and any other failure each in one plain
// sentence naming the file (stored bytes).
std::string neChangeFailureText(StoreChangeKind kind, int error, const std::string& file);

// After a change the disk refused (the store put the file back as it was):
// the record and folder caches are emptied, since they may hold what the
// disk does not, and the shown folder (RootNow) is read again; then the
// user is told once (neChangeFailureText, the open database's file).
void neReportChangeFailure(StoreChangeKind kind, int error);

// The caches emptied and RootNow read again, as neReportChangeFailure does,
// without telling anyone (a bulk run tells its own sentence).
void neForgetUnstoredChanges();
