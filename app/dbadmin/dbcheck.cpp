// Integrity check and repair: see dbcheck.h.
#include "dbadmin/dbcheck.h"

#include <cstdint>
#include <string>

#include "core/dblog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/recadd.h"

namespace {

constexpr int32_t kTypeFolderOld1 = 0x40000001;
constexpr int32_t kTypeRecord1 = 0x30000001;
constexpr int32_t kTypeRecord2 = 0x30000002;
constexpr int32_t kAttachmentsField = -10;

void writeBack(RecordRec& record) {
    int32_t user = -1;
    neWriteRecord(record, user);
}

// Mends the record a good list entry names: a negative attachment count
// becomes 0, a record filed under another folder moves to this one.
void mendRecord(RecordRec& record, int32_t folderId) {
    std::string attachments = adGetData(record, kAttachmentsField);
    if (ParGetNum(attachments, "filen") < 0) {
        ParSet(attachments, "filen", "0");
        adStoreData(record, kAttachmentsField, attachments, -2);
        writeBack(record);
        suMsgBox("12Attachemnts <0 fixed for rec " + std::to_string(record.id), vbOKOnly);
    }
    if (record.folderId != folderId) {
        record.folderId = folderId;
        writeBack(record);
        suMsgBox("12Incorrect Root ID for records with ID " + std::to_string(record.id) + ". Fixed.",
                 vbOKOnly);
    }
}

// Walks the folder's record list: bad entries (out of 1..n or naming a record
// that does not load) are dropped and the entries after them move up; good
// ones enter the referenced set and have their record mended.
void walkFolderList(FolderRec& folder, int32_t n, IdMap& referenced) {
    const int32_t c0 = folder.recordCount;
    if (folder.recordIds.size() < static_cast<size_t>(c0)) folder.recordIds.resize(c0);
    int32_t c = c0, removed = 0, i = 0;
    while (i <= c0 - 1) {
        if (removed > 0 && i < c) folder.recordIds[i] = folder.recordIds[i + removed];
        const int32_t e = folder.recordIds[i];
        bool bad = e < 1 || e > n;
        RecordRec record;
        if (!bad) {
            neLoadAdRec(e, record, true, false);
            bad = RecordLoadFailed;
        }
        if (!bad) {
            txtIdMapSet(referenced, e, 1);
            mendRecord(record, folder.id);
        } else {
            ++removed;
            --c;
            --i;
            if (c == 0) break;
            mwProgress(static_cast<double>(i) / (c + 1) * 100.0,
                       "Rec " + std::to_string(i) + "/" + std::to_string(c));
        }
        if (i >= c - 1) break;
        ++i;
    }
    folder.recordCount = c;
    folder.recordIds.resize(static_cast<size_t>(c));
}

double percentOf(int32_t id, int32_t n) { return static_cast<double>(id) * 100.0 / (n + 1); }

}  // namespace

void dpCheckDatabase() {
    if (suMsgBox("Are you sure to check the databaes integrity?", vbYesNoCancel | vbExclamation) != vbYes)
        return;
    const StrovaneApi* api = strovaneApi();
    if (!api) return;
    IdMap referenced;
    txtIdMapClear(referenced);
    api->ffCheckWholeFile();
    suMsgBox("Continue checking DB...", vbOKOnly);
    neClearModel();
    int32_t n = 0;
    api->ffProGetElN(&n);
    txtDbLog("Restore Begin", "debug");
    txtDbLog("El N=" + std::to_string(n), "debug");

    // Folders are read without the user's access filter: a folder hidden
    // from the user still lists its records.
    int32_t unreadable = 0;
    for (int32_t id = 1; id <= n - 1; ++id) {
        if (dpIsFolderType(dpFirstPartType(*api, id))) {
            txtDbLog("Root Found with ID=" + std::to_string(id), "debug");
            FolderRec folder;
            neLoadFolderRaw(id, folder);
            if (folder.hidden != 0) {
                if (unreadable == 0) unreadable = id;
            } else {
                walkFolderList(folder, n, referenced);
                neSaveFolder(id, folder, false);
            }
        }
        mwProgress(percentOf(id, n), "Scanning 1/2...");
    }

    if (unreadable != 0) {
        // The records of a folder that could not be read look unlisted;
        // deleting them would lose data the check cannot see.
        txtDbLog("Folder with id=" + std::to_string(unreadable) +
                     " could not be read: no unlisted record was deleted",
                 "error");
    } else {
        for (int32_t id = 1; id <= n - 1; ++id) {
            int32_t q = id, type = 0;
            api->ffProGetElType(&q, &type);
            if (dpIsRecordType(type) && txtIdMapGet(referenced, id) != 1) {
                RecordRec record;
                neLoadAdRec(id, record, true, false);
                adDeleteRecordFiles(record);
                f2DeleteEl(id);
                txtDbLog("Lost record with id=" + std::to_string(id) + " was deleted", "check");
            }
            mwProgress(percentOf(id, n), "Scanning 2/2...");
        }
    }

    mwProgress(200.0, std::string());
    if (const auto& prepare = dbSessionHooks().prepareWorkMode) prepare(true);
    suMsgBox("Check Done", vbExclamation | vbOKOnly);
}

bool dpIsFolderType(int32_t type) { return type == kTypeFolderOld1 || type == kTypeFolder; }

bool dpIsRecordType(int32_t type) {
    return type == kTypeRecord || type == kTypeRecord1 || type == kTypeRecord2;
}

int32_t dpFirstPartType(const StrovaneApi& api, int32_t id) {
    int32_t q = id, blockSize = 0, freeBytes = 0, parent = 0, next = 0, exists = 0;
    api.ffProGetLayoutEl(&q, &blockSize, &freeBytes, &parent, &next, &exists);
    if (exists == 0 || parent != 0) return 0;
    int32_t type = 0;
    q = id;
    api.ffProGetElType(&q, &type);
    return type;
}
