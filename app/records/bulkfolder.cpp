// New records of one bulk run filed into one folder, once per commit.
#include "records/bulkfolder.h"

#include <climits>

#include "core/idmap.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/services.h"

BulkFolderFill::BulkFolderFill(int32_t folderId, int32_t formId, int32_t userIndex, BulkWrite::Limits limits)
    : limits_(limits), bulk_(BulkWrite::Limits{INT_MAX, INT_MAX}), formId_(formId), userIndex_(userIndex) {
    batchStart_ = std::chrono::steady_clock::now();
    if (!neIsFolderId(folderId) || (formId != 0 && frFormIndex(formId) < 1)) return;
    neLoadFolderHeadRaw(folderId, head_);
    if (adFolderAccessLevel(head_, userIndex, kAccessChange) < kAccessChange) {
        AccessRefused = -1;
        return;
    }
    if (adCheckFolderRecordLimit(head_, 1, 0, 0) == 0) return;
    const int32_t only = ParGetNum(head_.props, "root_rectype");
    if (only > 0 && formId != 0 && only != formId) {
        const int32_t oi = frFormIndex(only);
        suMsgBox(glMsgArg(txtGet(3065, 1), oi >= 1 ? FormsTable[static_cast<size_t>(oi)].name : std::string{}),
                 vbExclamation);
        return;
    }
    ready_ = true;
}

BulkFolderFill::~BulkFolderFill() { commit(); }

RecordRec BulkFolderFill::make() {
    if (!ready_ || full_ || stopped_ || formId_ == 0) return RecordRec{};
    // The count of the folder with the pending records: its limits hold for
    // every record of the run (the disk space is asked once per commit).
    if (adCheckFolderRecordLimit(head_, 1, 0, -1) == 0) {
        full_ = true;
        return RecordRec{};
    }
    RecordRec record = adCreateRecordElement(formId_);
    if (record.id <= 0) {
        full_ = true;
        return RecordRec{};
    }
    adSetRecordFolderId(record, head_.id);
    adInitNewRecord(record, formId_, "", userIndex_);
    return record;
}

bool BulkFolderFill::write(RecordRec& record) {
    if (record.id <= 0) return !stopped_;
    if (neIsRecordEditedHere(record.id)) {
        // Setting its values took the record's edit: the save ends it (the
        // lock, the edit list) and writes the record. The clients hear of
        // the new records through the folder's notice.
        record.changed = -1;
        neSaveRecord(record, true, true);
    } else {
        int32_t writer = -1;
        neWriteRecord(record, writer);
    }
    // Asked while it was filled, a new record's element named no folder
    // yet: its readability is asked afresh.
    txtIdMapSet(RecordReadableCache, record.id, -1);
    pending_.push_back(record.id);
    ++head_.recordCount;
    lastId_ = record.id;
    ++written_;
    bulk_.recordWritten();
    const auto elapsed = std::chrono::steady_clock::now() - batchStart_;
    if (static_cast<int>(pending_.size()) >= limits_.records || elapsed >= std::chrono::milliseconds(limits_.millis)) {
        commit();
        if (!stopped_ && stopRequested && stopRequested()) stopped_ = true;
        if (!full_ && recordSlots().checkDiskSpace && !recordSlots().checkDiskSpace(false)) full_ = true;
    }
    return !stopped_;
}

void BulkFolderFill::fileInFolder() {
    if (pending_.empty()) return;
    const int32_t stored = head_.recordCount - static_cast<int32_t>(pending_.size());
    if (stored == 0) {
        // The folder's first records may choose its table sheet, a change of
        // its head: the empty folder is saved whole.
        FolderRec folder;
        neLoadFolderRaw(head_.id, folder);
        if (formId_ != 0) adChooseFolderSheet(folder, formId_);
        folder.recordIds.resize(static_cast<size_t>(std::max(folder.recordCount, 0)));
        folder.recordIds.insert(folder.recordIds.end(), pending_.begin(), pending_.end());
        folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
        neSaveFolder(folder.id, folder, false);
        head_.tableSheetId = folder.tableSheetId;
    } else {
        neAppendFolderRecords(head_.id, pending_, false);
    }
}

void BulkFolderFill::commit() {
    if (!ready_) return;
    fileInFolder();
    const std::vector<int32_t> ids = std::move(pending_);
    pending_.clear();
    bulk_.commit();
    batchStart_ = std::chrono::steady_clock::now();
    if (ids.empty()) return;
    // The views once per commit: the new rows of the folder shown, its count.
    RecordViewsService* views = recordViewsService();
    if (views && head_.id == RootNow.id && !views->rootShownWithoutList()) views->addRecordRows(ids, false);
    const FolderRec* held = neFolderHeld(head_.id);
    adAfterFolderChange(held ? *held : head_);
    if (afterCommit) afterCommit(bulk_.committed());
}
