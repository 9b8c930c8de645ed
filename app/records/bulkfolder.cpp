// New records of one bulk run filed into one folder, once per commit.
#include "records/bulkfolder.h"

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
#include "persist/recwrite.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/services.h"

BulkFolderFill::BulkFolderFill(int32_t folderId, int32_t formId, int32_t userIndex, BulkWrite::Limits limits)
    : bulk_(limits), formId_(formId), userIndex_(userIndex) {
    bulk_.stopRequested = [this] { return stopRequested && stopRequested(); };
    bulk_.afterCommit = [this](int committed) { committedNow(committed); };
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
    if (!start_) start_.emplace(formId_, userIndex_);
    start_->apply(record);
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
    return listWritten(record);
}

bool BulkFolderFill::refile(RecordRec& record, bool changed) {
    if (record.id <= 0) return !stopped_;
    if (changed) {
        int32_t writer = -1;
        neWriteChangedRecord(record, writer);
    }
    return listWritten(record);
}

bool BulkFolderFill::listWritten(const RecordRec& record) {
    // Asked while it was filled, a new record's element named no folder
    // yet: its readability is asked afresh.
    txtIdMapSet(RecordReadableCache, record.id, -1);
    // The folder's list takes the record in the same commit (BulkWrite).
    bulk_.addToFolder(head_.id, record.id, formId_);
    shownSinceCommit_.push_back(record.id);
    ++head_.recordCount;
    lastId_ = record.id;
    ++written_;
    if (!bulk_.recordWritten()) stopped_ = true;
    return !stopped_;
}

void BulkFolderFill::committedNow(int committed) {
    const std::vector<int32_t> ids = std::move(shownSinceCommit_);
    shownSinceCommit_.clear();
    if (ids.empty()) return;
    // The folder shown gets the commit's new rows at once (its count and
    // picture came with the folder's change).
    RecordViewsService* views = recordViewsService();
    if (views && head_.id == RootNow.id && !views->rootShownWithoutList()) views->addRecordRows(ids, false);
    if (!full_ && recordSlots().checkDiskSpace && !recordSlots().checkDiskSpace(false)) full_ = true;
    if (afterCommit) afterCommit(committed);
}

void BulkFolderFill::commit() {
    if (!ready_) return;
    bulk_.commit();
}
