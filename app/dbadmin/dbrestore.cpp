// Record restore: see dbrestore.h.
#include "dbadmin/dbrestore.h"

#include "dbadmin/dbcheck.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/dblog.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/dbclose.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/storelib.h"
#include "records/bulkfolder.h"

namespace {

constexpr int32_t kRestoreMainFolder = 3;
constexpr int32_t kRestoreFolder = 5;
// "Records restored into a new folder: [*]. The program ends now: open the
// database again to work with them."
constexpr int16_t kRestoreDoneText = 8173;

RestoreHooks restoreDefaultHooks() {
    RestoreHooks h;
    h.endProgram = [] { std::_Exit(0); };
    return h;
}


// The answer to the skip question as a count of ids: the nearest whole
// number (halves to even), 0 for no number or a negative one.
double restoreSkipCount(const std::string& answer) {
    const double n = vbRound(ccVal(answer));
    return n > 0 ? n : 0;
}

// Loads the record fresh and refiles it into the restore folder (written in
// the run's batch); false when it does not load (left as it is) or when the
// run was asked to stop (the panel's Cancel) at the commit it made. The
// record is read once: it does not enter the record cache, and is written
// only when refiling changed it. The debug log lines are made only while the
// log is open.
bool refile(int32_t id, BulkFolderFill& restore) {
    const bool logged = txtDebugLogIsOpen();
    if (logged) txtDebugLog("Restoring Record with ID=" + std::to_string(id));
    RecordRec record;
    neLoadRecordOnce(id, record, true);
    if (RecordLoadFailed) {
        if (logged) txtDebugLog("Record with ID=" + std::to_string(id) + " could not be loaded: left as it is");
        return false;
    }
    if (logged) txtDebugLog("Load Complete. Old Root ID=" + std::to_string(record.folderId));
    bool changed = record.folderId != kRestoreFolder;
    if (!neFormExists(record.formId)) {
        const std::string text = "Unknown Form: " + std::to_string(record.formId);
        suMsgBox(text, vbOKOnly);
        txtDebugLog(text);
        if (FormsTable.size() > 1 && record.formId != FormsTable[1].id) {
            record.formId = FormsTable[1].id;
            changed = true;
        }
    }
    record.folderId = kRestoreFolder;
    const bool goOn = restore.refile(record, changed);
    if (logged) txtDebugLog("Save Complete. Record I: " + std::to_string(restore.written() - 1));
    return goOn;
}

}  // namespace

RestoreHooks& restoreHooks() {
    static RestoreHooks hooks = restoreDefaultHooks();
    return hooks;
}

void restoreHooksReset() { restoreHooks() = restoreDefaultHooks(); }

void dpRestoreRecords() {
    if (suMsgBox("Are you sure to try to restore your database? This operation will destroy all folders and "
                 "restore only records. Continue?",
                 vbYesNo | vbQuestion) != vbYes)
        return;
    const StrovaneApi* api = strovaneApi();
    if (!api) return;
    neClearModel();

    FolderRec main;
    neLoadFolderRaw(kRestoreMainFolder, main);
    main.id = kRestoreMainFolder;
    main.hidden = 0;
    main.subfolderCount = 1;
    main.recordCount = 0;
    main.recordIds.clear();
    FolderRec restore;
    neInitNewFolder(restore, std::to_string(CurrentUserIndex));
    restore.id = kRestoreFolder;
    restore.parentId = kRestoreMainFolder;
    if (main.subfolderIds.empty()) main.subfolderIds.resize(kSubfolderSlots);
    main.subfolderIds[0] = kRestoreFolder;
    neSaveFolder(kRestoreFolder, restore, false);
    neSaveFolder(kRestoreMainFolder, main, false);

    int32_t n = 0;
    api->ffProGetElN(&n);
    txtDebugLog("Restore Begin");
    txtDebugLog("El N=" + std::to_string(n));
    int32_t restored = 0;
    {
        // The refiled records and the folder's list that names them go to
        // the store together, in batches.
        BulkFolderFill run(kRestoreFolder, 0, CurrentUserIndex);
        run.offerCancel();
        double skip = 0;
        for (int32_t id = 1; id <= n - 1; ++id) {
            if (skip > 0) {
                --skip;
                continue;
            }
            if (!dpIsRecordType(dpFirstPartType(*api, id))) continue;
            if (suMsgBox("Do you want to restore record with ID=" + std::to_string(id), vbYesNo | vbQuestion) == vbYes) {
                if (!refile(id, run) && run.stopped()) break;
            } else
                skip = restoreSkipCount(suInputBox("How many records, after this you want to skip?", "0"));
        }
        txtDebugLog("Complete. Saving NewRoot...");
        run.commit();
        restored = run.written();
    }
    suMsgBox(glMsgArg(txtGet(kRestoreDoneText, 0), restored), vbInformation);
    f2CloseDB();
    restoreHooks().endProgram();
}
