// Many records written as a few durable changes: the commit rhythm of a bulk
// run, the folder lists written once per commit and the run's records kept
// out of the record cache.
#include "records/bulkwrite.h"

#include <algorithm>

#include "core/coarseclock.h"
#include "core/workpace.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/storewatch.h"
#include "core/services.h"
#include "records/folderops.h"
#include "records/recadd.h"

BulkWrite::BulkWrite() : BulkWrite(Limits{}) {}

BulkWrite::BulkWrite(Limits limits) : limits_(limits) {
    change_.emplace();
    watch_.emplace();
    batchStart_ = coarseSteadyMillis();
}

BulkWrite::~BulkWrite() { commitBatch(false); }

bool BulkWrite::recordWritten() {
    ++written_;
    // A write the disk refused undid the batch: the run stops here.
    if (!stopped_ && watch_ && watch_->failed()) {
        storeFailed();
        return false;
    }
    if (written_ - committed_ >= limits_.records || coarseSteadyMillis() - batchStart_ >= limits_.millis) {
        commit();
        if (!stopped_ && ((stopRequested && stopRequested()) || (cancel_ && mwStopAsked()))) stopped_ = true;
    }
    return !stopped_;
}

void BulkWrite::addToFolder(int32_t folderId, int32_t recordId, int32_t formId) {
    if (folderId <= 0 || recordId <= 0) return;
    auto it = std::find_if(folders_.begin(), folders_.end(),
                           [folderId](const FolderAdds& f) { return f.folderId == folderId; });
    if (it == folders_.end()) {
        folders_.push_back({folderId, formId, {}});
        it = folders_.end() - 1;
    }
    it->ids.push_back(recordId);
}

int BulkWrite::pendingInFolders() const {
    size_t n = 0;
    for (const FolderAdds& f : folders_) n += f.ids.size();
    return static_cast<int>(n);
}

void BulkWrite::writeFolderLists(std::vector<int32_t>& changed) {
    for (FolderAdds& adds : folders_) {
        if (adds.ids.empty()) continue;
        FolderRec head;
        neLoadFolderHeadRaw(adds.folderId, head);
        if (head.id != adds.folderId) continue;
        if (head.recordCount == 0 && adds.formId != 0) {
            // The first records: the whole (empty) folder, with its sheet.
            FolderRec folder;
            neLoadFolderRaw(adds.folderId, folder);
            adChooseFolderSheet(folder, adds.formId);
            folder.recordIds.resize(static_cast<size_t>(std::max(folder.recordCount, 0)));
            folder.recordIds.insert(folder.recordIds.end(), adds.ids.begin(), adds.ids.end());
            folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
            neSaveFolder(folder.id, folder, false);
        } else {
            neAppendFolderRecords(adds.folderId, adds.ids, false);
        }
        adds.ids.clear();
        changed.push_back(adds.folderId);
    }
}

void BulkWrite::commit() { commitBatch(true); }

void BulkWrite::commitBatch(bool reopen) {
    if (written_ == committed_ && pendingInFolders() == 0) {
        if (!reopen) change_.reset();
        return;
    }
    if (failed_) return;
    // A commit is a step point of the run (core/workpace.h).
    workPaceStep();
    if (beforeCommit) beforeCommit();
    std::vector<int32_t> changed;
    writeFolderLists(changed);
    change_.reset();
    if (watch_ && watch_->failed()) {
        storeFailed();
        return;
    }
    committed_ = written_;
    // The views learn of the folders' new records once per commit.
    for (int32_t id : changed) {
        if (const FolderRec* held = neFolderHeld(id)) {
            adAfterFolderChange(*held);
        } else {
            FolderRec head;
            neLoadFolderHeadRaw(id, head);
            adAfterFolderChange(head);
        }
    }
    if (afterCommit) afterCommit(committed_);
    if (!reopen) {
        watch_.reset();
        return;
    }
    change_.emplace();
    watch_.emplace();
    batchStart_ = coarseSteadyMillis();
}

void BulkWrite::storeFailed() {
    const int error = watch_->error();
    failed_ = true;
    failureError_ = error;
    stopped_ = true;
    // The store put the file back to the last commit: what this program
    // holds of the records and folder lists since is not on the disk.
    change_.reset();
    watch_.reset();
    folders_.clear();
    neForgetUnstoredChanges();
    if (tellsFailure) suMsgBox(neRunStoppedText(error, Head.dbPath, committed_), vbExclamation);
}

void BulkWrite::writeRecord(RecordRec& record) {
    int32_t user = -1;
    neWriteRecordUncached(record, user);
}

bool BulkWrite::createRecord(RecordRec& record) {
    int32_t user = -1;
    return neCreateRecordUncached(record, user);
}

