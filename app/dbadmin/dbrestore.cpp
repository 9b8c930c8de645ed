// Record restore: see dbrestore.h.
#include "dbadmin/dbrestore.h"

#include "dbadmin/dbcheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/services.h"
#include "core/joboutcome.h"
#include "core/safewrite.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/storelib.h"
#include "persist/storewatch.h"
#include "records/bulkfolder.h"
#include "records/onechange.h"
#include "records/services.h"

namespace {

constexpr int32_t kRestoreMainFolder = 3;
constexpr int32_t kRestoreFolder = 5;
// The restore's last message: the records restored into the new folder,
// that the program ends now, the records that could not be read.
constexpr int16_t kRestoreEndTexts = 8701;
// Texts of our own: line 2 what the question about a record adds.
constexpr int16_t kCopyNameTexts = 8176;
constexpr int16_t kRestoreAboutLine = 2;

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

// The ids 1..n-1 that are the first parts of record elements, in id order.
// The layout and type word of every id come from one store call; the
// records' rewrites during the run neither make nor remove a record's first
// part, so the list holds for the whole run. Where the store cannot walk
// (result not 0), each id is asked on its own.
std::vector<int32_t> restoreRecordIds(const StrovaneApi& api, int32_t n) {
    struct Walk {
        int32_t n;
        std::vector<int32_t> ids;
    } walk{n, {}};
    int32_t result = 1;
    api.ffProWalkLayout(
        [](void* ctx, int32_t id, int32_t exists, int32_t parent, int32_t, int32_t type) -> int32_t {
            auto& w = *static_cast<Walk*>(ctx);
            if (id >= 1 && id < w.n && exists != 0 && parent == 0 && dpIsRecordType(type)) w.ids.push_back(id);
            return 0;
        },
        &walk, &result);
    if (result == 0) return std::move(walk.ids);
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= n - 1; ++id)
        if (dpIsRecordType(dpFirstPartType(api, id))) ids.push_back(id);
    return ids;
}

// Refiles the record, read fresh for its question (loaded false when it did
// not load), into the restore folder (written in the run's batch); false
// when it did not load (left as it is) or when the run was asked to stop
// (the panel's Cancel) at the commit it made. The record is read once: it
// does not enter the record cache, and is written only when refiling
// changed it. The debug log lines are made only while the log is open.
// record is the run's one record, read into again for each id (its arrays
// keep their room).
bool refile(int32_t id, RecordRec& record, bool loaded, BulkFolderFill& restore) {
    const bool logged = txtDebugLogIsOpen();
    if (logged) txtDebugLog("Restoring Record with ID=" + std::to_string(id));
    if (!loaded) {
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

// The names of the folders the records were filed in before the restore,
// read from the store as each is first asked for: a folder element that is
// no longer there, or is no folder, has none. Folder 5, which the restore
// writes anew, keeps the name it had before.
class OldFolderNames {
public:
    OldFolderNames(const StrovaneApi& api, std::string restoreFolderName)
        : api_(api) {
        names_[kRestoreFolder] = std::move(restoreFolderName);
    }
    const std::string& name(int32_t id) {
        auto found = names_.find(id);
        if (found != names_.end()) return found->second;
        std::string& name = names_[id];
        if (id > 0 && dpIsFolderType(dpFirstPartType(api_, id))) {
            FolderRec folder;
            neLoadFolderHeadRaw(id, folder);
            name = folder.name;
        }
        return name;
    }

private:
    const StrovaneApi& api_;
    std::map<int32_t, std::string> names_;
};

// The question about one record: the fixed start with the id, then, for a
// record that loaded, its title and the folder it was in (text 8176/2,
// "[*]" the title, then the folder's name; 8176/3 for a record without a
// title; a folder without a name by its id), so that the user knows which
// record is meant.
std::string restoreQuestion(int32_t id, const RecordRec* record, OldFolderNames& folders) {
    std::string question = "Do you want to restore record with ID=" + std::to_string(id);
    if (record) {
        const std::string& name = folders.name(record->folderId);
        const std::string folder = name.empty() ? std::to_string(record->folderId) : name;
        const std::string title = viewsRecordTitle(*record);
        question += ' ';
        if (title.empty())
            question += glMsgArg(txtGetOr(kCopyNameTexts, kRestoreAboutLine + 1, "(in the folder \"[*]\")"), folder);
        else
            question += glMsgArgs(txtGetOr(kCopyNameTexts, kRestoreAboutLine, "(\"[*]\" in the folder \"[*]\")"),
                                  {title, folder});
    }
    return question + "?";
}

// The folders the restore took out of the tree still list the records it
// refiled into the restore folder: each refiled record is taken out of
// their lists, so that one folder lists it, the one it is filed under, and
// a check finds nothing to mend. Records not refiled stay where they were.
void dropFromOldFolders(const StrovaneApi& api, int32_t n, std::vector<int32_t> refiled) {
    if (refiled.empty()) return;
    std::sort(refiled.begin(), refiled.end());
    OneStoreChange change;
    for (int32_t id = 1; id <= n - 1; ++id) {
        if (id == kRestoreMainFolder || id == kRestoreFolder || !dpIsFolderType(dpFirstPartType(api, id))) continue;
        FolderRec folder;
        neLoadFolderRaw(id, folder);
        if (folder.hidden != 0) continue;
        const auto end = folder.recordIds.begin() +
                         std::clamp<int32_t>(folder.recordCount, 0, static_cast<int32_t>(folder.recordIds.size()));
        const auto kept = std::remove_if(folder.recordIds.begin(), end, [&refiled](int32_t r) {
            return std::binary_search(refiled.begin(), refiled.end(), r);
        });
        if (kept == end) continue;
        folder.recordCount = static_cast<int32_t>(kept - folder.recordIds.begin());
        folder.recordIds.resize(static_cast<size_t>(folder.recordCount));
        neSaveFolder(id, folder, false);
    }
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
    // Records that do not load are left as they are and the run says so.
    DamagedReadsQuiet quietReads;
    const StrovaneApi* api = strovaneApi();
    if (!api) return;
    neClearModel();

    // The name of folder 5 before it is written anew, for the questions.
    std::string oldRestoreFolderName;
    if (dpIsFolderType(dpFirstPartType(*api, kRestoreFolder))) {
        FolderRec old;
        neLoadFolderHeadRaw(kRestoreFolder, old);
        oldRestoreFolderName = old.name;
    }
    OldFolderNames folderNames(*api, oldRestoreFolderName);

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
    {
        // Both folders in one durable change (one commit of the store
        // instead of one each).
        OneStoreChange change;
        neSaveFolder(kRestoreFolder, restore, false);
        neSaveFolder(kRestoreMainFolder, main, false);
    }

    int32_t n = 0;
    api->ffProGetElN(&n);
    txtDebugLog("Restore Begin");
    txtDebugLog("El N=" + std::to_string(n));
    int32_t restored = 0, unread = 0;
    JobOutcome outcome;
    outcome.name = jobName(JobName::Restore);
    outcome.wrote = glPathText(DbPath);
    {
        // The refiled records and the folder's list that names them go to
        // the store together, in batches.
        BulkFolderFill run(kRestoreFolder, 0, CurrentUserIndex);
        run.offerCancel();
        run.leaveFailureToCaller();
        // A No asks how many ids after this one to pass over; ids up to
        // skipTo are passed over (the count is a whole number).
        double skipTo = 0;
        RecordRec record;
        std::vector<int32_t> refiled;  // in the order the folder lists them
        for (const int32_t id : restoreRecordIds(*api, n)) {
            if (id <= skipTo) continue;
            // The record is read for its question, and refiled as read.
            neLoadRecordOnce(id, record, true);
            const bool loaded = !RecordLoadFailed;
            if (suMsgBox(restoreQuestion(id, loaded ? &record : nullptr, folderNames), vbYesNo | vbQuestion) ==
                vbYes) {
                if (loaded) refiled.push_back(id);
                else ++unread;
                if (!refile(id, record, loaded, run) && run.stopped()) break;
            } else
                skipTo = id + restoreSkipCount(suInputBox("How many records, after this you want to skip?", "0"));
        }
        txtDebugLog("Complete. Saving NewRoot...");
        run.commit();
        // Only what the store holds is counted: after a refused commit,
        // the records of the earlier commits.
        restored = run.stored();
        if (run.failed()) {
            outcome.end = neIsDiskFullError(run.failureError()) ? JobEnd::DiskFull : JobEnd::Failed;
            outcome.error = suFileFailureReason(DbPath, run.failureError());
        } else if (run.stopped()) {
            outcome.end = JobEnd::Cancelled;
        }
        // What the store holds of the run: every refiled record, or those
        // of its commits when the disk refused one.
        refiled.resize(std::min(refiled.size(), static_cast<size_t>(std::max(run.stored(), 0))));
        dropFromOldFolders(*api, n, std::move(refiled));
    }
    // The end through the one routine for a job's last message.
    outcome.counts.push_back({txtGetOr(kRestoreEndTexts, 0, "Records restored into a new folder: [*]."), restored});
    if (unread > 0) outcome.counts.push_back({txtGetOr(kRestoreEndTexts, 2, "Records that could not be read (left where they were): [*]."), unread, true});
    outcome.lines.push_back(txtGetOr(kRestoreEndTexts, 1, "The program ends now: open the database again to work with them."));
    jobTellOutcome(outcome);
    f2CloseDB();
    restoreHooks().endProgram();
}
