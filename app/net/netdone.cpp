// A client's handling of action notices (see netdone.h).
#include "net/netdone.h"

#include <algorithm>
#include <vector>

#include "core/idmap.h"
#include "core/txtutil.h"
#include "persist/editedrecs.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/recaccess.h"
#include "records/services.h"
#include "net/netwire.h"

namespace {

// The field that keeps a moved record's previous folder.
constexpr int32_t kFieldPreviousFolder = -27;

// Reads field i as a number from lo up; a missing field, other text or a number out of range gives
// 0. As ids start at 1, callers take 0 as no id.
int32_t num(const std::vector<std::string>& f, size_t i, int32_t lo = 1) {
    return i < f.size() ? netNumberIn(f[i], lo, INT32_MAX).value_or(0) : 0;
}

// Ids from a text that separates them by blanks; pieces that are not numbers from 1 up are
// skipped, so "12 x 7" gives 12 and 7.
std::vector<int32_t> blankIds(const std::string& text) {
    std::vector<int32_t> ids;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (auto n = netNumberIn(std::string_view(text).substr(at, end - at), 1, INT32_MAX)) ids.push_back(*n);
        // After the last piece this lands one past the text's end, which ends the loop.
        at = end + 1;
    }
    return ids;
}

// The folder cache slot of a folder id, -1 when not cached.
int32_t folderSlot(int32_t folderId) {
    // Records and folders share this map: a folder's slot is stored with kFolderSlotTag added, so
    // slot 3 reads as kFolderSlotTag + 3, and a smaller value is no folder's.
    const int32_t v = txtIdMapGet(CacheSlotMap, folderId);
    if (v < kFolderSlotTag) return -1;
    const int32_t slot = v - kFolderSlotTag;
    if (slot < 0 || static_cast<size_t>(slot) >= FolderCache.entries.size()) return -1;
    // The entry's own id decides, as the map may still name a slot that holds another folder.
    return FolderCache.entries[static_cast<size_t>(slot)].id == folderId ? slot : -1;
}

// A record's move in the records in edit and the record cache.
void moveKnownRecord(int32_t id, int32_t source, int32_t target) {
    for (EditedRecordSlot& s : EditedRecords.entries)
        if (s.record.id == id) {
            adStoreData(s.record, kFieldPreviousFolder, std::to_string(source), -2);
            adSetRecordFolderId(s.record, target);
            break;
        }
    const int32_t slot = txtIdMapGet(CacheSlotMap, id);
    // A value from kFolderSlotTag up is a folder's slot and must not index the record cache.
    if (slot < 0 || slot >= kFolderSlotTag || slot >= RecordCache.used) return;
    RecordRec r;
    // The cache holds records in packed form: the change is made on an unpacked copy, which has to
    // be put back to take effect.
    if (!netDataToRecord(RecordCache.entries[static_cast<size_t>(slot)], r) || r.id != id) return;
    adStoreData(r, kFieldPreviousFolder, std::to_string(source), -2);
    adSetRecordFolderId(r, target);
    neRecordCachePut(r, false, -1);
}

void reloadFolder(int32_t id) {
    if (id <= 0) return;
    FolderRec f;
    neLoadFolder(id, f, false, true);
    // RootNow is a copy apart from the cache, so the open folder has to be replaced here too.
    if (id == RootNow.id) RootNow = f;
}

}  // namespace

NetDoneHooks& netDoneHooks() {
    static NetDoneHooks h;
    return h;
}

// Brings the views in line with a folder whose list has already changed; n is how many records
// were just appended to its end. With n 0 the loop adds no rows, but a folder that is now empty,
// or a view without a current record, is still set up anew.
void netRefreshFolderViews(FolderRec& folder, int32_t n) {
    RecordViewsService* views = recordViewsService();
    if (folder.id == RootNow.id && views) {
        if (folder.recordCount == 0 || views->currentRecordId() <= 0) {
            views->setRoot(folder.id, 0);
        } else {
            views->gridPainting(false);
            std::vector<int32_t> add;
            const int32_t last = std::min<int32_t>(folder.recordCount, static_cast<int32_t>(folder.recordIds.size()) - 1);
            for (int32_t k = std::max(1, last - n + 1); k <= last; ++k) {
                const int32_t id = folder.recordIds[static_cast<size_t>(k)];
                // A record that already has a row is left out, so none is shown twice.
                if (views->gridRowOf(id) < 0) add.push_back(id);
            }
            if (!add.empty()) views->addRecordRows(add, false);
            views->gridPainting(true);
        }
    }
    adAfterFolderChange(folder);
}

// Applies one change to the given folder in place and to the views if that folder is open. The
// form of data depends on kind: one id for newrec, ids separated by blanks for the two moves,
// separate fields for root_changed.
void netApplyFolderChangeRec(FolderRec& folder, const std::string& kind, const std::string& data) {
    RecordViewsService* views = recordViewsService();
    const bool open = folder.id == RootNow.id;
    if (kind == "newrec") {
        const auto id = netNumberIn(data, 1, INT32_MAX);
        if (!id) return;
        // Taken before the append, which changes the count: a folder that was empty is set up anew
        // instead of getting a single row.
        const bool had = folder.recordCount > 0;
        adFolderAppendRecords(folder, {*id});
        if (open && views) {
            if (had) {
                views->gridPainting(false);
                views->addRecordRows({*id}, false);
                views->gridPainting(true);
            } else {
                views->setRoot(folder.id, 0);
            }
        }
    } else if (kind == "recsmovefrom") {
        const auto ids = blankIds(data);
        std::vector<int16_t> flags;
        int16_t current = 0;
        adFolderFlagRecords(folder, ids, flags, current);
        adFolderRemoveFlagged(folder, flags);
        if (open && views) {
            views->gridPainting(false);
            for (int32_t id : ids) views->removeRecordRow(id);
            views->gridPainting(true);
        }
        netRefreshFolderViews(folder, 0);
    } else if (kind == "recsmoveto") {
        const auto ids = blankIds(data);
        adFolderAppendRecords(folder, ids);
        netRefreshFolderViews(folder, static_cast<int32_t>(ids.size()));
    } else if (kind == "root_changed") {
        const auto f = netSplitFields(data);
        // Name, colour, icon and encoded properties are fields 2 to 5; a shorter notice changes
        // nothing.
        if (f.size() < 6) return;
        folder.name = f[2];
        // A colour that is not a number leaves the present one.
        folder.backColour = netNumberIn(f[3], INT32_MIN + 1, INT32_MAX).value_or(folder.backColour);
        folder.icon = f[4];
        folder.props = txtDecode(f[5]);
        if (views) views->folderChanged(folder);
        adRefreshFolderAccess(folder.id);
    }
    adAfterFolderChange(folder);
}

// Changes the open folder through RootNow and then copies it over its cache entry, so both agree
// and the views are updated only once. A folder neither open nor cached is left alone.
void netApplyFolderChange(int32_t folderId, const std::string& kind, const std::string& data) {
    const int32_t slot = folderSlot(folderId);
    if (folderId == RootNow.id && RootNow.id > 0) {
        netApplyFolderChangeRec(RootNow, kind, data);
        if (slot >= 0) FolderCache.entries[static_cast<size_t>(slot)] = RootNow;
    } else if (slot >= 0) {
        netApplyFolderChangeRec(FolderCache.entries[static_cast<size_t>(slot)], kind, data);
    }
}

void netOnDone(const std::string& data) {
    const auto f = netSplitFields(data);
    const std::string& kind = f[0];
    RecordViewsService* views = recordViewsService();
    if (kind == "new_root") {
        const int32_t id = num(f, 1);
        if (id <= 0) return;
        FolderRec folder;
        neLoadFolder(id, folder, false, true);
        // The parent is known only from the folder just loaded, so this comes second.
        reloadFolder(folder.parentId);
        if (views) views->treeEnsureNode(id);
        adAfterFolderChange(folder);
    } else if (kind == "move_root") {
        const int32_t a = num(f, 1), b = num(f, 2), c = num(f, 3);
        if (a <= 0) return;
        // The node goes before the reload and is made again after it, so that it is placed by the
        // folder's new data.
        if (views) views->treeRemoveFolderNode(a);
        reloadFolder(a);
        reloadFolder(b);
        if (c != b) reloadFolder(c);
        if (views) {
            views->treeEnsureNode(a);
            views->selectRootNode();
        }
    } else if (kind == "new_record") {
        netApplyFolderChange(num(f, 1), "newrec", f.size() > 2 ? f[2] : std::string());
    } else if (kind == "clone_recs") {
        // For the target a copy is the same as a move into it: ids are appended. No folder loses
        // any.
        netApplyFolderChange(num(f, 1), "recsmoveto", f.size() > 3 ? f[3] : std::string());
    } else if (kind == "move_recs") {
        const int32_t source = num(f, 1), target = num(f, 2);
        std::vector<int32_t> ids;
        for (size_t i = 3; i < f.size(); ++i)
            if (auto n = netNumberIn(f[i], 1, INT32_MAX)) ids.push_back(*n);
        // The current record and its row are noted before the folders change, since afterwards the
        // row may be gone.
        const int32_t current = views ? views->currentRecordId() : 0;
        const int32_t row = views && current > 0 ? views->gridRowOf(current) : -1;
        std::string joined;
        // The ids come as fields of their own, but the folder change takes them separated by
        // blanks: fields 5, 9, 12, 14 after the kind mean source 5, target 9 and the text "12 14".
        for (int32_t id : ids) joined += (joined.empty() ? "" : " ") + std::to_string(id);
        netApplyFolderChange(source, "recsmovefrom", joined);
        netApplyFolderChange(target, "recsmoveto", joined);
        for (int32_t id : ids) moveKnownRecord(id, source, target);
        // Only when the current record lost its row is another one selected, the nearest to where
        // it stood.
        if (views && current > 0 && row >= 0 && views->gridRowOf(current) < 0) adSelectNearestRow(row);
    } else if (kind == "del_recs") {
        // The handler gets the whole notice, kind included; with none registered the notice is
        // dropped.
        if (const auto apply = netDoneHooks().applyDeleteNotice) apply(data);
    }
}
