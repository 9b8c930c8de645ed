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

    // True when a store call failed since the watch began, or the server
    // did not store a change this client sent (neNoteServerRefusal).
    bool failed() const;
    // The system's error number of that failure (ENOSPC, EDQUOT, EIO, ...),
    // 0 when none failed or the failure had another cause.
    int error() const;
    // True when the failure is the server's: then file() names the server's
    // database file ("" when the server refused the change for another
    // reason than its disk: nothing is told of it but the log line).
    bool refusedByServer() const;
    std::string file() const;

private:
    int32_t count_ = 0;
    int32_t serverCount_ = 0;
};

// As a network client: the server did not store a change the client sent
// and waited for. error and file: the server's system error and database
// file when its disk refused it; 0 and "" when it refused the change for
// another reason or did not answer. The watches that live see it as a
// failed call (the scope of the user's change tells it once).
void neNoteServerRefusal(int error, const std::string& file);

// How many store calls have failed so far (the store's count): a caller
// that compares it before and after a call knows whether that call reached
// the disk, without holding the store's own messages as a watch does.
int32_t neStoreFailureCount();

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
// user is told once (neChangeFailureText, the open database's file, or
// file when one is given: the server's).
void neReportChangeFailure(StoreChangeKind kind, int error, const std::string& file = {});

// The caches emptied and RootNow read again, as neReportChangeFailure does,
// without telling anyone (a bulk run tells its own sentence).
void neForgetUnstoredChanges();
