// Deleting records and folders (see delcmds.h).
#include "views/delcmds.h"

#include <algorithm>
#include <charconv>

#include "core/idmap.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/propagate.h"
#include "grids/gridstore.h"
#include "persist/editedrecs.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/onechange.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/services.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/gridlists.h"
#include "views/captions.h"
#include "views/cmdhooks.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace {

constexpr char kDeleteSep = '\x08';
constexpr const char* kDeleteAction = "del_recs";
// The same request for a new record its maker drops.
constexpr const char* kDropNewAction = "del_new";
constexpr int32_t kMaxDeleteCount = 2000000;
// The group may not change the folders (operation right 21, or the group's
// folder structure locked).
constexpr int16_t kGroupMayNotChangeFoldersText = 9866;

// The three record grids of the main window that exist.
std::vector<Grid*> mainRecordGrids() {
    const MainSurface& s = mainSurface();
    std::vector<Grid*> grids;
    for (Grid* g : {s.MainGrid, s.ReportList, s.MReportList})
        if (g) grids.push_back(g);
    return grids;
}

// The EditedRecords slot holding record id, -1 when nobody edits it.
int32_t editedSlotOf(int32_t id) {
    const int32_t n = std::min<int32_t>(EditedRecords.count, static_cast<int32_t>(EditedRecords.entries.size()));
    for (int32_t s = 0; s < n; ++s) {
        const EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(s)];
        if (slot.inUse != 0 && slot.record.id == id) return s;
    }
    return -1;
}

// Releases the edit of slot without saving it (the record is about to go):
// through RecordNow when that is the main window's handle of the slot, so
// that no handle is left pointing at a freed slot.
void releaseWithoutSaving(int32_t slot) {
    if (RecordNow.editSlot == slot) {
        suReleaseEditedRecord(RecordNow, false, true);
        return;
    }
    RecordRec handle;
    handle.id = EditedRecords.entries[static_cast<size_t>(slot)].record.id;
    handle.editSlot = slot;
    suReleaseEditedRecord(handle, false, true);
}

// Ends whatever edits record id; true when it was the main window's.
bool endEdits(int32_t id) {
    const int32_t slot = editedSlotOf(id);
    if (slot < 0) return false;
    const EditedRecordSlot& entry = EditedRecords.entries[static_cast<size_t>(slot)];
    HostForm* host = entry.host;
    if (host != nullptr && frIsMainHost(host)) {
        releaseWithoutSaving(slot);
        return true;
    }
    if (entry.liveHost != 0 && host != nullptr) {
        host->CloseWindow();
        return false;
    }
    releaseWithoutSaving(slot);
    return false;
}

// The rows of grid that show record id through a relation are refreshed,
// and its own row is removed; true when it had one. A grid not laid out
// for records (no sheet yet) is left alone.
bool forgetRow(Grid& grid, int32_t id) {
    try {
        grRefreshLinkedRows(grid, id);
        return grDeleteRecordRow(grid, id);
    } catch (const GridError&) {
        return false;
    }
}

// The record's row leaves the main window's grids and the record grids of
// every window that edits a record, after their rows showing it refreshed.
void dropRows(int32_t id) {
    for (Grid* g : mainRecordGrids()) forgetRow(*g, id);
    for (int32_t slot = 0; slot < EditedRecords.count && static_cast<size_t>(slot) < EditedRecords.entries.size();
         ++slot) {
        const EditedRecordSlot& entry = EditedRecords.entries[static_cast<size_t>(slot)];
        if (entry.inUse == 0 || entry.liveHost == 0 || entry.host == nullptr) continue;
        HostForm* host = entry.host;
        const int32_t formIndex = host->FormFormI;
        if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) continue;
        const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
        for (const RelationElement& r : propagationHooks().relationElements(form)) {
            if (r.elementIndex < 0 || static_cast<size_t>(r.elementIndex) >= form.elements.size()) continue;
            const ElementRec& e = form.elements[static_cast<size_t>(r.elementIndex)];
            if (e.kind != kElGrid) continue;
            Grid* grid = host->SomeMR2.find(frCtlIndex(formIndex, kElGrid, r.elementIndex));
            if (grid == nullptr) continue;
            if (forgetRow(*grid, id)) {
                const RecordRec edited = EditedRecords.entries[static_cast<size_t>(slot)].record;
                frFieldChanged(edited, e.id, 0);
            }
        }
    }
}

// Takes id out of the folder that holds it when that is not folder (the
// record may be listed by a result grid of another folder).
void leaveOwnFolder(int32_t id, int32_t ownFolderId, const FolderRec& folder, bool appliedNotice) {
    if (ownFolderId == folder.id || !neIsFolderId(ownFolderId)) return;
    FolderRec own;
    neLoadFolderRaw(ownFolderId, own);
    RecordRec r;
    r.id = id;
    const int32_t before = own.recordCount;
    adRemoveRecordFromFolder(own, r);
    if (own.recordCount == before) return;
    if (appliedNotice) {
        neFolderCachePut(own, false);
        if (RootNow.id == own.id) RootNow = own;
    } else {
        neSaveFolder(own.id, own, true);
    }
}

// The records a move into the Recycle Bin takes, as adMoveSelectedRecords
// takes them: RecordNow in onlyone mode, else the last grid's selection.
std::vector<int32_t> recordsToMove() {
    RecordViewsService* views = recordViewsService();
    if (!views) return {};
    if (views->recordMenuOnlyOne()) return {views->currentRecordId()};
    return views->selectedRecordIds(cmdLastRecordGridNumber());
}

bool readDecimal(const std::string& s, int32_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

Grid* cmdLastRecordGrid() {
    if (Grid* g = commandHooks().lastRecordGrid()) return g;
    return mainSurface().MainGrid;
}

int32_t cmdLastRecordGridNumber() {
    const Grid* g = cmdLastRecordGrid();
    const MainSurface& s = mainSurface();
    if (g != nullptr && g == s.ReportList) return 1;
    if (g != nullptr && g == s.MReportList) return 2;
    return kMainGrid;
}

bool cmdOnlyOneMode() {
    RecordViewsService* views = recordViewsService();
    return views != nullptr && views->recordMenuOnlyOne();
}

bool cmdConfirmDelete(const std::vector<int32_t>& ids, bool forGood) {
    if (ids.empty()) return false;
    const int16_t line = static_cast<int16_t>((forGood ? 2 : 0) + (ids.size() > 1 ? 1 : 0));
    const std::string what = ids.size() > 1 ? std::to_string(ids.size()) : frRecordTitleById(ids.front());
    const int32_t icon = forGood ? vbExclamation : vbQuestion;
    return suMsgBox(glMsgArg(txtGet(kDeleteQuestionText, line), what), vbYesNo + icon) == vbYes;
}

bool cmdDeleteSelectedRecords(bool noAsk) {
    // A folder the user may only read: the refusal is told (text 2530),
    // whether the Delete key or a menu asked.
    if (RootNow.id > 0 && adFolderAccessLevel(RootNow, -1, kAccessChange) < kAccessChange) return false;
    const int32_t bin = Head.recycleBinId;
    if (adFolderIsWithin(RootNow.id, bin) == 0) {
        // Into the Recycle Bin, after the user said yes: a Delete key
        // pressed by mistake must not take records out of their folder.
        if (!noAsk && !cmdConfirmDelete(recordsToMove(), false)) return false;
        return adMoveSelectedRecords(cmdLastRecordGridNumber(), bin) != 0;
    }

    if (!netLocalOnly(false)) return false;
    std::vector<int32_t> ids;
    if (cmdOnlyOneMode()) {
        ids.push_back(RecordNow.id);
    } else if (const Grid* grid = cmdLastRecordGrid()) {
        ids = grSelectedRecordIds(*grid, false);
    }
    if (!noAsk && !cmdConfirmDelete(ids, true)) return false;
    mwProgress(1, std::string());
    // Records the selection shows from outside the bin go into it instead.
    std::vector<int32_t> inBin, outside;
    for (int32_t id : ids) {
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        const int32_t folderId = adRecordFolderId(r);
        (folderId == RootNow.id || adFolderIsWithin(folderId, bin) != 0 ? inBin : outside).push_back(id);
    }
    if (!outside.empty()) {
        int32_t source = -1;
        const int32_t grid = cmdLastRecordGridNumber();
        RecordViewsService* views = recordViewsService();
        if (adMoveRecords(outside, bin, -1, source) != 0 && grid != kMainGrid && views)
            views->removeListRows(grid, outside);
    }
    cmdDeleteRecords(RootNow, inBin, -1, false, false);
    return true;
}

bool cmdDeleteRecords(FolderRec& folder,
                      const std::vector<int32_t>& ids, int32_t userIndex, bool appliedNotice,
                      bool editorsClosed, bool ownNew) {
    if (!editorsClosed && adCloseRecordEditors(ids) == 0) return false;

    RecordViewsService* views = recordViewsService();
    const int32_t currentRow = RecordNow.id > 0 && views ? views->gridRowOf(RecordNow.id) : -1;

    if (!appliedNotice) {
        for (int32_t id : ids) {
            const bool visible = userIndex < 0 ? neIsRecordReadable(id)
                                               : adRecordAccessById(id, 0, userIndex) > 0;
            if (!visible) {
                mwProgress(200, std::string());
                return false;
            }
            if (adRecordAccessById(id, 0, userIndex) < kAccessFull && !(ownNew && adIsOwnNewRecord(id, userIndex))) {
                if (userIndex < 0)
                    suMsgBox(glMsgArg(txtGet(4370, 0), frRecordTitleById(id)), vbOKOnly + vbExclamation);
                mwProgress(200, std::string());
                return false;
            }
        }
    }

    const std::string notice = cmdDeleteRequestText(folder.id, ids);
    if (!appliedNotice && neNetMode() == kNetClient) {
        mwProgress(200, std::string());
        return netHooks().requestDbAction(cmdDeleteRequestText(folder.id, ids, ownNew));
    }

    const int32_t count = static_cast<int32_t>(ids.size());
    const bool small = count < kDeleteRowByRowLimit;
    bool mainRecordDeleted = false;
    // The records, their files and the folders' lists: one change (one the
    // disk refused is told and deletes nothing; the folder is shown again
    // as the store holds it).
    OneStoreChange change(StoreChangeKind::DeleteRecords);
    for (int32_t i = count - 1; i >= 0; --i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        RecordRec record;
        const int32_t slot = editedSlotOf(id);
        if (slot >= 0) {
            record = EditedRecords.entries[static_cast<size_t>(slot)].record;
        } else if (!appliedNotice) {
            neLoadAdRec(id, record, false, true);
        }
        record.id = id;
        record.editSlot = -1;
        record.ownSlot = -1;
        const int32_t ownFolder = slot >= 0 || !appliedNotice ? record.folderId : folder.id;
        if (slot >= 0 && endEdits(id)) mainRecordDeleted = true;

        adRemoveRecordFromFolder(folder, record);
        leaveOwnFolder(id, ownFolder, folder, appliedNotice);
        if (appliedNotice) {
            txtIdMapSet(CacheSlotMap, id, -1);
            txtIdMapSet(ElementTypeCache, id, -1);
            txtIdMapSet(RecordReadableCache, id, 0);
        } else {
            adDeleteRecordFiles(record);
            f2DeleteEl(id);
        }
        if (small) dropRows(id);
        mwProgress(static_cast<double>((count - i) * 95 / count), txtGet(2700, 1));
    }

    if (appliedNotice) {
        neFolderCachePut(folder, false);
        if (RootNow.id == folder.id) RootNow = folder;
    } else {
        neSaveFolder(folder.id, folder, true);
    }
    if (!change.stored()) {
        frSetRoot(RootNow.id, 0, 0);
        mwProgress(200, std::string());
        return false;
    }
    adAfterFolderChange(folder);

    if (mainRecordDeleted) {
        if (small && folder.recordCount > 0)
            adSelectNearestRow(currentRow);
        else
            frSetRoot(RootNow.id, 0, 0);
    }
    if (!small) {
        const MainSurface& s = mainSurface();
        for (Grid* g : {s.ReportList, s.MReportList})
            if (g) grRefillAllRows(*g);
    }
    if (neNetMode() == kNetServer) netHooks().netToOther(0, "DONE", notice);
    mwProgress(200, std::string());
    return true;
}

namespace {

// Deletes ids for good, each run of records of one folder at once.
bool deleteRecordRuns(const std::vector<int32_t>& ids, bool ownNew) {
    bool all = true;
    size_t start = 0;
    while (start < ids.size()) {
        RecordRec first;
        neLoadAdRec(ids[start], first, false, false);
        const int32_t folderId = adRecordFolderId(first);
        size_t end = start + 1;
        while (end < ids.size()) {
            RecordRec r;
            neLoadAdRec(ids[end], r, false, false);
            if (adRecordFolderId(r) != folderId) break;
            ++end;
        }
        const std::vector<int32_t> run(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                       ids.begin() + static_cast<std::ptrdiff_t>(end));
        if (folderId == RootNow.id) {
            all = cmdDeleteRecords(RootNow, run, -1, false, false, ownNew) && all;
        } else {
            FolderRec folder;
            neLoadFolderRaw(folderId, folder);
            all = cmdDeleteRecords(folder, run, -1, false, false, ownNew) && all;
        }
        start = end;
    }
    return all;
}

}  // namespace

bool cmdDeleteRecordIds(const std::vector<int32_t>& ids) { return deleteRecordRuns(ids, false); }

bool cmdDropNewRecord(int32_t id) { return deleteRecordRuns({id}, true); }

std::string cmdDeleteRequestText(int32_t folderId, const std::vector<int32_t>& ids, bool ownNew) {
    std::string text = ownNew ? kDropNewAction : kDeleteAction;
    text += kDeleteSep + std::to_string(folderId) + kDeleteSep + std::to_string(ids.size());
    for (int32_t id : ids) text += kDeleteSep + std::to_string(id);
    return text;
}

bool cmdParseDeleteRequest(const std::string& text, int32_t& folderId, std::vector<int32_t>& ids, bool* ownNew) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(kDeleteSep, at);
        fields.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + 1;
    }
    int32_t folder = 0, count = 0;
    const bool dropNew = !fields.empty() && fields[0] == kDropNewAction;
    if (fields.size() < 3 || (fields[0] != kDeleteAction && !dropNew) || !readDecimal(fields[1], folder) ||
        !readDecimal(fields[2], count) || count < 1 || count > kMaxDeleteCount ||
        fields.size() != static_cast<size_t>(count) + 3)
        return false;
    std::vector<int32_t> read;
    read.reserve(static_cast<size_t>(count));
    for (size_t i = 3; i < fields.size(); ++i) {
        int32_t id = 0;
        if (!readDecimal(fields[i], id) || id <= 0) return false;
        read.push_back(id);
    }
    folderId = folder;
    ids = std::move(read);
    if (ownNew) *ownNew = dropNew;
    return true;
}

bool cmdServeDeleteRequest(const std::string& text, int32_t userIndex) {
    int32_t folderId = 0;
    std::vector<int32_t> ids;
    bool ownNew = false;
    if (!cmdParseDeleteRequest(text, folderId, ids, &ownNew) || !neIsFolderId(folderId) || !adUserExists(userIndex))
        return false;
    if (folderId == RootNow.id) return cmdDeleteRecords(RootNow, ids, userIndex, false, false, ownNew);
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    return cmdDeleteRecords(folder, ids, userIndex, false, false, ownNew);
}

bool cmdApplyDeleteNotice(const std::string& text) {
    int32_t folderId = 0;
    std::vector<int32_t> ids;
    if (!cmdParseDeleteRequest(text, folderId, ids) || !neIsFolderId(folderId)) return false;
    if (folderId == RootNow.id) return cmdDeleteRecords(RootNow, ids, -1, true, true);
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    return cmdDeleteRecords(folder, ids, -1, true, true);
}

int64_t cmdRecordsWithinFolder(int32_t folderId) {
    int64_t count = 0;
    std::vector<int32_t> todo{folderId};
    std::vector<int32_t> seen;
    // A damaged tree may list a folder twice or under itself: each folder
    // counts once.
    while (!todo.empty()) {
        const int32_t id = todo.back();
        todo.pop_back();
        if (id <= 0 || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        FolderRec folder;
        neLoadFolderHeadRaw(id, folder);
        count += std::max<int32_t>(folder.recordCount, 0);
        const size_t subs = std::min(static_cast<size_t>(std::max<int32_t>(folder.subfolderCount, 0)),
                                     folder.subfolderIds.size());
        for (size_t i = 0; i < subs; ++i) todo.push_back(folder.subfolderIds[i]);
    }
    return count;
}

std::optional<bool> cmdDeleteFolder(bool* refusedRemote) {
    // The operation that changes the folder structure.
    constexpr int32_t kRightEditFolders = 21;
    const int32_t bin = Head.recycleBinId;
    if (RootNow.id == bin) {
        suMsgBox(txtGet(520, 0), vbOKOnly + vbInformation);
        return std::nullopt;
    }
    if (adFolderIsWithin(RootNow.id, bin) != 0) {
        if (!netLocalOnly()) {
            if (refusedRemote) *refusedRemote = true;
            return std::nullopt;
        }
        if (suMsgBox(glMsgArg(txtGet(520, 2), RootNow.name), vbYesNo + vbExclamation) != vbYes) return std::nullopt;
        return adDeleteCurrentFolder() != 0;
    }
    if (!suHasRight(kRightEditFolders) || GroupMayEditFolders == 0) {
        // Reached by a script, a tool bar button or a key: the group hears why.
        suMsgBox(txtGet(kGroupMayNotChangeFoldersText, 0), vbOKOnly + vbExclamation);
        return std::nullopt;
    }
    // A folder that holds records goes to the bin only when the user says so.
    if (const int64_t held = cmdRecordsWithinFolder(RootNow.id); held > 0) {
        const std::string question = held == 1 ? glMsgArg(txtGet(kMoveFolderWithRecordsText, 1), RootNow.name)
                                               : glMsgArgs(txtGet(kMoveFolderWithRecordsText, 0),
                                                           {RootNow.name, std::to_string(held)});
        if (suMsgBox(question, vbYesNo + vbQuestion) != vbYes) return std::nullopt;
    }
    return adMoveFolder(RootNow.id, bin, -1, -1) != 0;
}
