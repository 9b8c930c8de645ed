// Folder operations over the stored folders, the views service and the
// network hooks.
#include "records/folderops.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/dblog.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/partext.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/fieldvalues.h"
#include "records/gridops.h"
#include "records/onechange.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/services.h"

namespace {

constexpr char kFolderOpSep = '\x08';
// Up to this many moved records leave the shown grid row by row; more
// refill it.
constexpr size_t kRowByRowLimit = 101;

bool isCurrentUser(int32_t userIndex) { return userIndex == -1 || userIndex == CurrentUserIndex; }

std::string joined(const std::vector<int32_t>& ids) {
    std::string s;
    for (int32_t id : ids) s += kFolderOpSep + std::to_string(id);
    return s;
}

void hideProgress() { mwProgress(200, ""); }

int32_t subfolderCount(const FolderRec& f) {
    return std::clamp<int32_t>(f.subfolderCount, 0, static_cast<int32_t>(f.subfolderIds.size()));
}

int32_t recordCount(const FolderRec& f) {
    return std::clamp<int32_t>(f.recordCount, 0, static_cast<int32_t>(f.recordIds.size()));
}

int32_t subfolderIndex(const FolderRec& parent, int32_t id) {
    for (int32_t i = 0; i < subfolderCount(parent); ++i)
        if (parent.subfolderIds[static_cast<size_t>(i)] == id) return i;
    return -1;
}

bool isRecycleBin(int32_t id) { return id == Head.recycleBinId; }

// True when the folder's record list holds recordId (the list held in
// memory when there is one, else the stored one, without access filter).
bool listsRecord(int32_t folderId, int32_t recordId) {
    if (!neIsFolderId(folderId)) return false;
    if (const FolderRec* held = neFolderHeld(folderId)) return !neFolderRecordPositions(*held, {recordId}).empty();
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    return folder.hidden == 0 && !neFolderRecordPositions(folder, {recordId}).empty();
}

void logBrokenChain(int32_t folderId, int32_t parentId) {
    txtDbLog("The folder " + std::to_string(folderId) + " has no valid parent folder (" +
                 std::to_string(parentId) + ").",
             "warning");
}

// Full access on every folder and record of the subtree (messages for the
// current user); false at the first refusal.
bool mayDeleteTree(int32_t folderId, std::unordered_set<int32_t>& seen) {
    if (!seen.insert(folderId).second) return true;
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    if (adFolderAccessLevel(folder, -1, kAccessFull) < kAccessFull) return false;
    for (int32_t i = 0; i < recordCount(folder); ++i) {
        if (adRecordAccessById(folder.recordIds[static_cast<size_t>(i)], -1, -1) < kAccessFull) {
            suMsgBox(txtGet(3980, 1), vbExclamation);
            return false;
        }
    }
    for (int32_t i = 0; i < subfolderCount(folder); ++i)
        if (!mayDeleteTree(folder.subfolderIds[static_cast<size_t>(i)], seen)) return false;
    return true;
}

// Deletes the subtree deepest first; the main folder and the Recycle Bin
// are only emptied. False when something could not be deleted.
bool deleteTree(int32_t folderId, std::unordered_set<int32_t>& seen) {
    if (!seen.insert(folderId).second) return true;
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    const std::vector<int32_t> subs(folder.subfolderIds.begin(),
                                    folder.subfolderIds.begin() + subfolderCount(folder));
    for (int32_t sub : subs)
        if (!deleteTree(sub, seen)) return false;
    neLoadFolderRaw(folderId, folder);
    if (recordCount(folder) > 0) {
        const std::vector<int32_t> ids(folder.recordIds.begin(), folder.recordIds.begin() + recordCount(folder));
        if (RecordViewsService* views = recordViewsService()) views->deleteRecords(ids);
        neLoadFolderRaw(folderId, folder);
        if (recordCount(folder) > 0) return false;
    }
    if (folderId == kMainFolderId || isRecycleBin(folderId)) return true;
    adDetachFolder(folderId);
    adTreeRemoveFolderNode(folderId);
    f2DeleteEl(folderId);
    adDropFolderAccess(folderId);
    return true;
}

}  // namespace

int16_t adFolderFlagRecords(const FolderRec& folder, const std::vector<int32_t>& ids,
                            std::vector<int16_t>& flags, int16_t& currentIncluded) {
    const int32_t count = recordCount(folder);
    flags.assign(static_cast<size_t>(count), 0);
    const std::unordered_set<int32_t> wanted(ids.begin(), ids.end());
    RecordViewsService* views = recordViewsService();
    const int32_t current = views ? views->currentRecordId() : 0;
    currentIncluded = current > 0 && wanted.count(current) != 0 ? -1 : 0;
    size_t flagged = 0;
    for (int32_t i = 0; i < count && flagged < ids.size(); ++i) {
        if (wanted.count(folder.recordIds[static_cast<size_t>(i)]) == 0) continue;
        flags[static_cast<size_t>(i)] = -1;
        ++flagged;
    }
    return flagged == ids.size() ? -1 : 0;
}

void adFolderAppendRecords(FolderRec& folder, const std::vector<int32_t>& ids) {
    folder.recordIds.resize(static_cast<size_t>(recordCount(folder)));
    folder.recordIds.insert(folder.recordIds.end(), ids.begin(), ids.end());
    folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
}

void adFolderRemoveFlagged(FolderRec& folder, const std::vector<int16_t>& flags) {
    std::vector<int32_t> kept;
    const int32_t count = recordCount(folder);
    kept.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<size_t>(i) >= flags.size() || flags[static_cast<size_t>(i)] == 0)
            kept.push_back(folder.recordIds[static_cast<size_t>(i)]);
    folder.recordIds = std::move(kept);
    folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
}

namespace {

// Up to this many arrivals are put in their places one by one; more sort
// the whole list again.
constexpr size_t kPlaceOneByOneMax = 200;

// Puts the record at place at of the first n ids of list where sortText puts
// it among the others, taken as sorted: a binary search that compares it
// with one listed record at a time (some twenty comparisons for a million
// records), then the records between its old and its new place move by
// one. The move made is added to moves (none when it stands in its place).
// False when the sort cannot compare the two (nothing moved).
bool placeOne(std::vector<int32_t>& list, int32_t n, int32_t at, const std::string& sortText,
              std::vector<std::pair<int32_t, int32_t>>& moves) {
    const int32_t id = list[static_cast<size_t>(at)];
    // The others, without the record itself.
    const auto other = [&](int32_t j) { return list[static_cast<size_t>(j < at ? j : j + 1)]; };
    int32_t lo = 0, hi = n - 1;
    std::vector<int32_t> order;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (neSortRecordIds({other(mid), id}, 2, sortText, order, false) != SortOutcome::Sorted || order.size() < 2)
            return false;
        if (order[0] == 1)
            hi = mid;
        else
            lo = mid + 1;
    }
    const auto first = list.begin();
    if (lo < at)
        std::rotate(first + lo, first + at, first + at + 1);
    else if (lo > at)
        std::rotate(first + at, first + at + 1, first + lo + 1);
    if (lo != at) moves.emplace_back(at, lo);
    return true;
}

}  // namespace

bool adKeepFolderSorted(int32_t folderId, const std::vector<int32_t>& arrived,
                        std::vector<std::pair<int32_t, int32_t>>* moves) {
    if (moves) moves->clear();
    if (!neIsFolderId(folderId)) return false;
    const FolderRec* held = neFolderHeld(folderId);
    FolderRec read;
    if (!held) {
        neLoadFolderRaw(folderId, read);
        held = neFolderHeld(folderId);
        if (!held) held = &read;
    }
    const std::string sortText = ParGet(held->props, kFolderSortedBy);
    const int32_t n = std::min<int32_t>(recordCount(*held), static_cast<int32_t>(held->recordIds.size()));
    if (sortText.empty() || n < 2 || held->hidden != 0) return false;
    // The list as it is, to work on: the folder keeps its own until saved.
    std::vector<int32_t> list(held->recordIds.begin(), held->recordIds.begin() + n);
    // A few arrivals go to their places in the sorted rest, one by one, and
    // only the part of the list they moved over is written; otherwise (or
    // when the sort cannot compare them one by one) the whole list sorts.
    std::vector<std::pair<int32_t, int32_t>> made;
    bool placed = !arrived.empty() && arrived.size() <= kPlaceOneByOneMax;
    if (placed) {
        for (int32_t id : arrived) {
            const auto at = std::find(list.begin(), list.end(), id);
            if (at == list.end()) continue;
            if (!placeOne(list, n, static_cast<int32_t>(at - list.begin()), sortText, made)) {
                // The whole list sorts instead (the list worked on holds the
                // same records).
                made.clear();
                placed = false;
                break;
            }
        }
        if (placed) {
            if (made.empty() || !neMoveFolderRecords(folderId, made, false)) return false;
            if (moves) *moves = std::move(made);
            return true;
        }
    }
    // The folder as it stands before the sort, which may let the windows
    // run meanwhile.
    FolderRec folder = *held;
    std::vector<int32_t> order;
    if (!neSortTold(neSortRecordIds(list, n, sortText, order, false), n, true)) return false;
    bool changed = false;
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < order.size(); ++i) {
        const int32_t id = list[static_cast<size_t>(order[static_cast<size_t>(i)])];
        if (folder.recordIds[static_cast<size_t>(i)] != id) changed = true;
        folder.recordIds[static_cast<size_t>(i)] = id;
    }
    if (!changed) return false;
    neSaveFolder(folder.id, folder, false);
    // The shown folder's list in memory follows.
    if (folder.id == RootNow.id && RootNow.recordIds.size() >= static_cast<size_t>(n))
        std::copy(folder.recordIds.begin(), folder.recordIds.begin() + n, RootNow.recordIds.begin());
    return true;
}

int16_t adMoveRecords(const std::vector<int32_t>& ids, int32_t targetId, int32_t userIndex,
                      int32_t& sourceId) {
    if (adCloseRecordEditors(ids) == 0) return 0;
    const bool current = isCurrentUser(userIndex);
    if (sourceId == -1) {
        for (size_t i = 0; i < ids.size(); ++i) {
            RecordRec r;
            neLoadAdRec(ids[i], r, false, false);
            const int32_t folder = adRecordFolderId(r);
            if (i == 0) {
                sourceId = folder;
            } else if (folder != sourceId) {
                const std::vector<int32_t> head(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i));
                const std::vector<int32_t> rest(ids.begin() + static_cast<std::ptrdiff_t>(i), ids.end());
                int16_t result = adMoveRecords(head, targetId, userIndex, sourceId);
                if (result != 0) {
                    int32_t restSource = -1;
                    result = adMoveRecords(rest, targetId, userIndex, restSource);
                    sourceId = restSource;
                }
                return result;
            }
        }
    }
    if (targetId == sourceId || ids.empty()) return 0;
    if (!neIsFolderId(targetId) || !neIsFolderId(sourceId)) return 0;
    // The heads only: the lists (400 KB at 100,000 records) change in place.
    FolderRec target, source;
    neLoadFolderHeadRaw(targetId, target);
    neLoadFolderHeadRaw(sourceId, source);
    if (adFolderAccessLevel(target, userIndex, kAccessChange) < kAccessChange ||
        adFolderAccessLevel(source, userIndex, kAccessChange) < kAccessChange) {
        AccessRefused = -1;
        hideProgress();
        return 0;
    }
    const int32_t n = static_cast<int32_t>(ids.size());
    // Little free disk space is asked about as for a new record: refused
    // quietly, a Delete or a move did nothing without a word.
    if (!recordSlots().checkDiskSpace(false)) {
        hideProgress();
        return 0;
    }
    if (adCheckFolderRecordLimit(target, n, -1, -1) == 0) return 0;
    const int32_t only = ParGetNum(target.props, "root_rectype");
    if (only > 0) {
        for (int32_t id : ids) {
            RecordRec r;
            neLoadAdRec(id, r, false, false);
            if (r.formId == only) continue;
            suMsgBox(glMsgArg(txtGet(3065, 0), viewsRecordTitle(r)), vbExclamation);
            return 0;
        }
    }
    for (int32_t id : ids) {
        if (adRecordAccessById(id, current ? -1 : 0, userIndex) < kAccessChange) {
            AccessRefused = -1;
            hideProgress();
            return 0;
        }
    }
    // Every id must be in the source's list, as held in memory (a head read
    // from the store, where no cache holds it, came with its list).
    {
        const FolderRec* held = neFolderHeld(sourceId);
        if (neFolderRecordPositions(held ? *held : source, ids).size() != ids.size()) {
            hideProgress();
            return 0;
        }
    }
    if (neNetMode() == kNetClient) {
        const bool ran = netHooks().requestDbAction("move_recs" + std::string(1, kFolderOpSep) + std::to_string(n) +
                                                    kFolderOpSep + std::to_string(sourceId) + kFolderOpSep +
                                                    std::to_string(targetId) + joined(ids));
        hideProgress();
        return ran ? -1 : 0;
    }

    const std::string movedText = txtGet(2700, 2);
    // The records and both folders' lists: one change (one the disk refused
    // is told and moves nothing).
    OneStoreChange change(StoreChangeKind::MoveRecords);
    for (int32_t i = 0; i < n; ++i) {
        RecordRec r;
        neLoadAdRec(ids[static_cast<size_t>(i)], r, false, false);
        adStoreData(adResolve(r), kFieldPreviousFolder, std::to_string(sourceId), -2);
        adSetRecordFolderId(r, targetId);
        int32_t writer = -1;
        neWriteRecord(r, writer);
        mwProgress(20 + 40.0 * i / n, movedText);
    }
    const int32_t sourceCountBefore = source.recordCount;
    neAppendFolderRecords(targetId, ids, false);
    const bool targetReordered = adKeepFolderSorted(targetId, ids);
    neRemoveFolderRecords(sourceId, ids, false);
    if (!change.stored()) {
        hideProgress();
        return 0;
    }
    // The views take the folders with their lists as held in memory (read
    // again where no cache holds them), each taken just before its use.
    FolderRec sourceCopy, targetCopy;
    const auto after = [](int32_t id, FolderRec& copy) -> const FolderRec& {
        if (const FolderRec* held = neFolderHeld(id)) return *held;
        neLoadFolderRaw(id, copy);
        return copy;
    };
    netHooks().netToOther(0, "DONE", "move_recs" + std::string(1, kFolderOpSep) + std::to_string(sourceId) + kFolderOpSep +
                                         std::to_string(targetId) + joined(ids));

    RecordViewsService* views = recordViewsService();
    bool rowsRemoved = false, currentStayed = false;
    int32_t position = -1;
    if (views && sourceId == RootNow.id) {
        if (recordCount(after(sourceId, sourceCopy)) > 0) {
            position = views->gridRowOf(ids.front());
            if (ids.size() < kRowByRowLimit) {
                views->gridPainting(false);
                for (int32_t i = 0; i < n; ++i) {
                    views->removeRecordRow(ids[static_cast<size_t>(i)]);
                    mwProgress(40 + 20.0 * i / (sourceCountBefore + 1), movedText);
                }
                views->gridPainting(true);
            } else {
                views->fillRecords(after(sourceId, sourceCopy));
            }
            rowsRemoved = true;
            currentStayed = views->refreshRowsKeepCurrent();
        } else {
            viewsSetRoot(sourceId, 0);
        }
    }
    if (views && targetId == RootNow.id) {
        if (views->currentRecordId() <= 0) {
            viewsSetRoot(targetId, 0);
        } else if (targetReordered) {
            // The list in its sorted order, the moved records in their places.
            views->fillRecords(after(targetId, targetCopy));
            views->refreshRowsKeepCurrent();
        } else {
            views->gridPainting(false);
            views->addRecordRows(ids, false);
            views->gridPainting(true);
            views->refreshRowsKeepCurrent();
        }
    }
    hideProgress();
    if (views && rowsRemoved && !currentStayed) adSelectNearestRow(position);
    adAfterFolderChange(after(sourceId, sourceCopy));
    adAfterFolderChange(after(targetId, targetCopy));
    // A move between two folders (not into the Recycle Bin, not back out of
    // it) can change what a query that selects by folder finds.
    if (views && sourceId != Head.recycleBinId && targetId != Head.recycleBinId) views->recordsChanged(ids);
    return -1;
}

int32_t adFolderListingRecord(int32_t recordId, int32_t namedId) {
    if (listsRecord(namedId, recordId)) return namedId;
    if (RootNow.id != namedId && listsRecord(RootNow.id, recordId)) return RootNow.id;
    // Down the tree, level by level; a folder met twice (a damaged tree) is
    // looked at once, and the two asked above are not asked again.
    std::vector<int32_t> level{kMainFolderId};
    std::unordered_set<int32_t> visited;
    while (!level.empty()) {
        std::vector<int32_t> next;
        for (const int32_t id : level) {
            if (!visited.insert(id).second || !neIsFolderId(id)) continue;
            FolderRec folder;
            neLoadFolderRaw(id, folder);
            if (folder.hidden != 0) continue;
            if (id != namedId && id != RootNow.id && !neFolderRecordPositions(folder, {recordId}).empty()) return id;
            for (int32_t i = 0; i < subfolderCount(folder); ++i) {
                const int32_t sub = folder.subfolderIds[static_cast<size_t>(i)];
                if (sub > kMainFolderId) next.push_back(sub);
            }
        }
        level = std::move(next);
    }
    return 0;
}

bool adFolderInRecycleBin(int32_t folderId) {
    const int32_t bin = Head.recycleBinId;
    return neIsFolderId(bin) && (folderId == bin || adFolderIsWithin(folderId, bin) != 0);
}

int32_t adNewFolder(int32_t parentId, int32_t userIndex, int32_t templateId, std::string& name,
                    int16_t noOpen, const std::string& icon) {
    if (templateId > 0 && adFolderInRecycleBin(templateId)) return -1;
    if (!neIsFolderId(parentId)) parentId = kMainFolderId;
    if (name == "N-N-M") name = txtGet(12, 0);
    FolderRec parent;
    neLoadFolderRaw(parentId, parent);
    if (adCheckFolderSubfolderLimit(parent, 1, 0) == 0) return -1;
    if (adFolderAccessLevel(parent, userIndex, kAccessChange) < kAccessChange) {
        AccessRefused = -1;
        return -1;
    }
    if (neNetMode() == kNetClient) {
        netHooks().requestDbAction("new_root" + std::string(1, kFolderOpSep) + std::to_string(parentId) + kFolderOpSep +
                                   std::to_string(templateId) + kFolderOpSep + name);
        return 0;
    }
    const int32_t user = userIndex == -1 ? CurrentUserIndex : userIndex;
    FolderRec folder;
    neInitNewFolder(folder, std::to_string(user));
    // The folder's element and its parent's list: one change (one the disk
    // refused is told and makes no folder).
    OneStoreChange change(StoreChangeKind::NewFolder);
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeFolder);
    if (id <= 0) return -1;  // a refusal of the disk is told as the scope ends
    folder.id = id;
    folder.parentId = parentId;
    folder.icon = icon;
    // A folder made under another lists its records as its parent does (a
    // subfolder of the clients shows the clients' columns, not the default
    // sheet's title alone); a template's sheet, when it has one, wins.
    if (parentId != kMainFolderId && parentId != Head.recycleBinId && parent.tableSheetId > 0)
        folder.tableSheetId = parent.tableSheetId;
    if (templateId > 0 && neIsFolderId(templateId)) {
        FolderRec model;
        neLoadFolderRaw(templateId, model);
        folder.backColour = model.backColour;
        folder.icon = model.icon;
        if (model.tableSheetId > 0) folder.tableSheetId = model.tableSheetId;
        ParMerge(model.props, folder.props);
    }
    folder.name = name;
    neSaveFolder(id, folder, false);
    const int32_t at = subfolderCount(parent);
    if (static_cast<size_t>(at) >= parent.subfolderIds.size()) parent.subfolderIds.resize(static_cast<size_t>(at) + 1);
    // A new folder goes last, but above a Recycle Bin that is last (the
    // bin stays below the folders of the work).
    const bool binLast = at > 0 && Head.recycleBinId > 0 && parent.subfolderIds[static_cast<size_t>(at) - 1] == Head.recycleBinId;
    if (binLast) {
        parent.subfolderIds[static_cast<size_t>(at)] = Head.recycleBinId;
        parent.subfolderIds[static_cast<size_t>(at) - 1] = id;
    } else {
        parent.subfolderIds[static_cast<size_t>(at)] = id;
    }
    parent.subfolderCount = at + 1;
    neSaveFolder(parentId, parent, false);
    if (!change.stored()) return -1;
    RecordViewsService* views = recordViewsService();
    if (views) views->treeEnsureNode(id);
    if (noOpen == 0) viewsSetRoot(id, 0);
    adAfterFolderChange(parent);
    netHooks().netToOther(0, "DONE", "new_root" + std::string(1, kFolderOpSep) + std::to_string(id));
    return id;
}

int16_t adPromptNewFolder(int32_t parentId, int16_t noOpen) {
    if (!neIsFolderId(parentId)) parentId = RootNow.parentId;
    if (!neIsFolderId(parentId)) parentId = kMainFolderId;
    std::string name = suInputBox(txtGet(495, 0), txtGet(2630, 0));
    while (LastDialogCancel != "1" && adRefuseEmptyFolderName(name)) name = suInputBox(txtGet(495, 0), txtGet(2630, 0));
    int32_t id = 0;
    if (LastDialogCancel != "1") id = adNewFolder(parentId, -1, 0, name, noOpen, "<ico>root");
    if (RecordViewsService* views = recordViewsService()) views->statusMessage(4);
    return id > 0 ? -1 : 0;
}

bool adRefuseEmptyFolderName(const std::string& name) {
    if (!txtTrimBlanks(name).empty()) return false;
    suMsgBox(txtGet(kFolderNameMissingText, 0), vbExclamation);
    return true;
}

void adDetachFolder(int32_t folderId) {
    FolderRec folder, parent;
    neLoadFolderRaw(folderId, folder);
    if (!neIsFolderId(folder.parentId)) return;
    neLoadFolderRaw(folder.parentId, parent);
    const int32_t at = subfolderIndex(parent, folderId);
    if (at >= 0) {
        parent.subfolderIds.erase(parent.subfolderIds.begin() + at);
        parent.subfolderIds.push_back(0);
        --parent.subfolderCount;
    }
    neSaveFolder(parent.id, parent, false);
    adAfterFolderChange(parent);
}

int16_t adDeleteFolder(int32_t folderId) {
    if (!neIsFolderId(folderId)) return 0;
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    RecordViewsService* views = recordViewsService();
    if (adFolderAccessLevel(folder, -1, kAccessFull) < kAccessFull) {
        if (views) views->selectRootNode();
        return 0;
    }
    std::unordered_set<int32_t> checked, deleted;
    if (!mayDeleteTree(folderId, checked)) return 0;
    if (!deleteTree(folderId, deleted)) return 0;
    return folderId == kMainFolderId || isRecycleBin(folderId) ? 0 : -1;
}

int16_t adDeleteCurrentFolder() {
    const int16_t result = adDeleteFolder(RootNow.id);
    RootNow.id = -1;
    adOpenTreeSelection();
    return result;
}

int16_t adFolderIsWithin(int32_t folderId, int32_t ancestorId) {
    std::unordered_set<int32_t> seen;
    int32_t at = folderId;
    for (;;) {
        if (at == ancestorId) return -1;
        if (!seen.insert(at).second || !neIsFolderId(at)) {
            logBrokenChain(folderId, at);
            return 0;
        }
        FolderRec folder;
        neLoadFolderRaw(at, folder);
        if (folder.parentId < kMainFolderId || folder.parentId == kMainFolderId) return 0;
        at = folder.parentId;
    }
}

int16_t adMoveFolder(int32_t folderId, int32_t newParentId, int16_t position, int32_t userIndex) {
    if (folderId == newParentId) return 0;
    if (!neIsFolderId(folderId) || !neIsFolderId(newParentId)) return 0;
    const bool current = isCurrentUser(userIndex);
    RecordViewsService* views = recordViewsService();
    FolderRec folder, parent;
    neLoadFolderRaw(folderId, folder);
    neLoadFolderRaw(newParentId, parent);
    const int32_t oldParentId = folder.parentId;
    const auto refuse = [&](bool tell) -> int16_t {
        if (tell && current) suMsgBox(txtGet(610, 0), vbExclamation);
        return 0;
    };
    // The main folder has no parent, and the Recycle Bin stays where it is.
    if (folderId == kMainFolderId || (isRecycleBin(folderId) && newParentId != oldParentId))
        return refuse(true);
    if (newParentId == oldParentId && position == -1) {
        if (current && views) views->selectRootNode();
        return 0;
    }
    if (adFolderAccessLevel(parent, userIndex, kAccessChange) < kAccessChange ||
        adFolderAccessLevel(folder, userIndex, kAccessChange) < kAccessChange) {
        AccessRefused = -1;
        if (current && views) views->selectRootNode();
        return 0;
    }
    if (adFolderIsWithin(newParentId, folderId) != 0) return refuse(true);
    if (neNetMode() == kNetClient) {
        netHooks().requestDbAction("move_root" + std::string(1, kFolderOpSep) + std::to_string(folderId) + kFolderOpSep +
                                   std::to_string(newParentId) + kFolderOpSep + std::to_string(position));
        return 0;
    }
    const auto refreshTree = [&] {
        if (!views) return;
        views->treeRemoveFolderNode(folderId);
        views->treeEnsureNode(folderId);
        views->selectRootNode();
    };
    if (newParentId != oldParentId) {
        if (adCheckFolderSubfolderLimit(parent, 1, -1) == 0) return 0;
        adDetachFolder(folderId);
        folder.parentId = newParentId;
        neSaveFolder(folderId, folder, false);
        neLoadFolderRaw(newParentId, parent);
        const int32_t at = subfolderCount(parent);
        if (static_cast<size_t>(at) >= parent.subfolderIds.size())
            parent.subfolderIds.resize(static_cast<size_t>(at) + 1);
        parent.subfolderIds[static_cast<size_t>(at)] = folderId;
        parent.subfolderCount = at + 1;
        neSaveFolder(newParentId, parent, false);
        adDropFolderAccess(folderId);
        refreshTree();
    }
    const int32_t k = subfolderIndex(parent, folderId);
    if (k >= 0 && position != -1) {
        if (position > k) {
            for (int32_t i = 0; i < position - k - 1; ++i) adSubfolderDown(parent, folderId);
        } else {
            for (int32_t i = 0; i < k - position; ++i) adSubfolderUp(parent, folderId);
        }
        neSaveFolder(newParentId, parent, false);
        refreshTree();
    }
    adAfterFolderChange(parent);
    netHooks().netToOther(0, "DONE", "move_root" + std::string(1, kFolderOpSep) + std::to_string(folderId) + kFolderOpSep +
                                         std::to_string(newParentId) + kFolderOpSep + std::to_string(oldParentId));
    return -1;
}

void adSubfolderUp(FolderRec& parent, int32_t folderId) {
    const int32_t at = subfolderIndex(parent, folderId);
    if (at > 0) std::swap(parent.subfolderIds[static_cast<size_t>(at)], parent.subfolderIds[static_cast<size_t>(at - 1)]);
}

void adSubfolderDown(FolderRec& parent, int32_t folderId) {
    const int32_t at = subfolderIndex(parent, folderId);
    if (at >= 0 && at + 1 < subfolderCount(parent))
        std::swap(parent.subfolderIds[static_cast<size_t>(at)], parent.subfolderIds[static_cast<size_t>(at + 1)]);
}

std::string adFolderPath(int32_t folderId, int16_t noCheck) {
    if (noCheck == 0 && !neIsFolderId(folderId)) return {};
    if (folderId == kMainFolderId) return "Root";
    std::string path;
    std::unordered_set<int32_t> seen;
    for (int32_t at = folderId; at != kMainFolderId;) {
        if (!seen.insert(at).second || !neIsFolderId(at)) {
            logBrokenChain(folderId, at);
            return path;
        }
        FolderRec folder;
        neLoadFolderRaw(at, folder);
        path = folder.name + "\\" + path;
        if (folder.parentId < kMainFolderId) break;
        at = folder.parentId;
    }
    return path;
}

std::string adShownFolderPath(int32_t folderId) {
    if (!neIsFolderId(folderId)) return {};
    if (folderId == kMainFolderId) return adFolderPath(folderId, 0);
    std::vector<std::string> names;
    std::unordered_set<int32_t> seen;
    for (int32_t at = folderId; at != kMainFolderId && neIsFolderId(at) && seen.insert(at).second;) {
        FolderRec folder;
        neLoadFolderHeadRaw(at, folder);
        names.push_back(folder.name);
        if (folder.parentId < kMainFolderId) break;
        at = folder.parentId;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : " / ") + *it;
    return path;
}

void adAfterFolderChange(const FolderRec& folder) {
    if (RecordViewsService* views = recordViewsService()) views->folderChanged(folder);
}

bool adTreeRemoveFolderNode(int32_t folderId) {
    RecordViewsService* views = recordViewsService();
    return views && views->treeRemoveFolderNode(folderId);
}
