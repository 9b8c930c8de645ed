// Emptying a database for handing it on.
#include "records/emptydb.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/partext.h"
#include "core/progress.h"
#include "persist/dbclose.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/services.h"

namespace {

constexpr int32_t kKeptFolderId = 5;  // stays with the main folder

bool markedToStay(const std::string& props) {
    return ParGetNum(props, "debug_save_in_empty") == 1;
}

int32_t usedCount(int32_t count, size_t size) {
    return std::clamp<int32_t>(count, 0, static_cast<int32_t>(size));
}

// True when folder id, or anything below it, must stay: a marked folder,
// folder 3 or 5, or a record (after the records' pass only kept records,
// and those that could not be deleted, are left).
bool holdsSomethingKept(int32_t id, std::unordered_set<int32_t>& seen) {
    if (!seen.insert(id).second) return false;
    if (id == kMainFolderId || id == kKeptFolderId) return true;
    FolderRec folder;
    neLoadFolderRaw(id, folder);
    if (markedToStay(folder.props)) return true;
    if (usedCount(folder.recordCount, folder.recordIds.size()) > 0) return true;
    const int32_t subs = usedCount(folder.subfolderCount, folder.subfolderIds.size());
    for (int32_t i = 0; i < subs; ++i)
        if (holdsSomethingKept(folder.subfolderIds[static_cast<size_t>(i)], seen)) return true;
    return false;
}

// The form of stored record id, read past the access rules (a record the
// user may not see still holds its form's numbers); 0 when unreadable.
int32_t storedFormId(int32_t id) {
    RecordRec record;
    int32_t form = 0;
    if (f2ReadRecBegin(id, 0, 0) == 2) {
        f2SetDirection(kStreamRead);
        f2Do4(ReadTypeWord);
        if (neSerializeRecord(kStreamRead, record, id)) form = record.formId;
    }
    f2ReadElEnd();
    return form;
}

}  // namespace

void adEmptyDatabase() {
    neClearModel();
    const StrovaneApi* api = strovaneApi();
    if (!api) return;
    int32_t next = 0;
    api->ffProGetElN(&next);
    RecordViewsService* views = recordViewsService();
    std::vector<int32_t> folders;

    for (int32_t id = 1; id < next; ++id) {
        if (neIsFolderId(id)) {
            folders.push_back(id);
            FolderRec folder;
            neLoadFolder(id, folder, false, true);
            const std::vector<int32_t> ids(
                folder.recordIds.begin(),
                folder.recordIds.begin() + usedCount(folder.recordCount, folder.recordIds.size()));
            for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
                RecordRec record;
                neLoadAdRec(*it, record, false, false);
                if (!markedToStay(adGetData(record, kFieldDebugOptions)) && views)
                    views->deleteRecords({*it});
            }
            // The deletion saved its own copy of the folder: saving the one
            // read above would bring the deleted ids back.
            neLoadFolder(id, folder, false, true);
            neSaveFolder(id, folder, false);
        }
        mwProgress(static_cast<double>(id) * 100.0 / next, "Deleting...");
    }

    // Deleting a folder takes its subfolders along: they are no folders any
    // more when their turn comes.
    for (int32_t id : folders) {
        if (id == kMainFolderId || id == kKeptFolderId || !neIsFolderId(id)) continue;
        std::unordered_set<int32_t> seen;
        if (holdsSomethingKept(id, seen)) continue;
        adDeleteFolder(id);
    }

    // The records left, by form position: the kept ones, and those the
    // deletion refused or the user could not see, whose numbers must not
    // be handed out again.
    std::vector<int32_t> left(FormsTable.size(), 0);
    for (int32_t id = 1; id < next; ++id) {
        if (neGetElType(id) != kTypeRecord) continue;
        const int32_t fi = frFormIndex(storedFormId(id));
        if (fi >= 0 && static_cast<size_t>(fi) < left.size()) ++left[static_cast<size_t>(fi)];
    }
    const size_t forms =
        std::min(left.size(), static_cast<size_t>(std::max<int32_t>(Head.formCount, 0)) + 1);
    for (size_t fi = 1; fi < forms; ++fi) {
        if (left[fi] != 0) continue;
        FormRec& form = FormsTable[fi];
        const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)),
                                      form.elements.size());
        for (size_t i = 0; i < count; ++i) {
            ElementRec& e = form.elements[i];
            if (e.kind == ekLink && ParGetNum(e.props, "doing") == 5)
                ParSet(e.props, "rec_uid", "0");
        }
    }
    mwProgress(200, "");
}
