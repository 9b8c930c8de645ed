// Depth-first walks over the folder tree.
#include "walks.h"

#include <algorithm>

#include "access.h"
#include "folders.h"
#include "lookups.h"
#include "records.h"

namespace {

WalkHooks defaultWalkHooks() {
    WalkHooks h;
    h.recordAccess = [](int32_t id) { return neIsRecordReadable(id) ? kAccessRead : kAccessNone; };
    return h;
}

WalkHooks& walkHooksStore() {
    static WalkHooks hooks = defaultWalkHooks();
    return hooks;
}

// Whether the walk may go into subfolder id: a valid subfolder id, not yet
// entered in this walk (a folder listed twice or a cycle), and not an
// element of another kind. A missing element is loaded (and reported by the
// folder loader as damaged).
bool mayEnter(int32_t id, const std::unordered_set<int32_t>& entered) {
    if (id <= kMainFolderId || entered.count(id) != 0) return false;
    const int32_t type = neGetElType(id);
    return type == 0 || type == kTypeFolder || type == kTypeFolderOld;
}

// One step of a depth-first walk from the current folder, shared by both
// walks: goes into the next subfolder that may be entered (true), or, when
// the current folder has none left, back up to its parent and on to the
// next sibling (repeated), or returns false at the top of the walk.
// folder, subfolderPos, path and entered are the walker's.
bool stepDown(FolderRec& folder, int16_t& subfolderPos, std::vector<WalkStep>& path,
              std::unordered_set<int32_t>& entered) {
    for (;;) {
        const int32_t count =
            std::min<int32_t>(folder.subfolderCount, static_cast<int32_t>(folder.subfolderIds.size()));
        if (subfolderPos < count) {
            const int32_t id = folder.subfolderIds[static_cast<size_t>(subfolderPos)];
            if (!mayEnter(id, entered)) {
                ++subfolderPos;
                continue;
            }
            path.push_back({folder.id, subfolderPos});
            entered.insert(id);
            neLoadFolder(id, folder, false, false);
            subfolderPos = 0;
            return true;
        }
        if (path.empty()) return false;
        const WalkStep up = path.back();
        path.pop_back();
        neLoadFolder(up.folderId, folder, false, false);
        subfolderPos = static_cast<int16_t>(up.subfolderPos + 1);
    }
}

}  // namespace

WalkHooks& walkHooks() { return walkHooksStore(); }
void walkHooksReset() { walkHooksStore() = defaultWalkHooks(); }

RecordRec glNextRecordWalk(RecordWalker& walker, int32_t startFolderId, bool includeSubfolders) {
    if (startFolderId != 0) {
        walker = RecordWalker{};
        walker.includeSubfolders = includeSubfolders ? -1 : 0;
        walker.rootId = startFolderId;
        walker.entered.insert(startFolderId);
        neLoadFolder(startFolderId, walker.folder, false, false);
        walker.recordPos = walker.folder.recordCount - 1;
        RecordRec empty;
        empty.folderId = 0;
        return empty;
    }
    for (;;) {
        if (walker.recordPos == -1) {
            if (walker.includeSubfolders == 0) {
                walker.recordPos = -3;
            } else {
                walker.subfolderPos = 0;
                walker.recordPos = -3;
                while (stepDown(walker.folder, walker.subfolderPos, walker.path, walker.entered)) {
                    if (neIsFolderVisible(walker.folder) && walker.folder.recordCount > 0) {
                        walker.recordPos = walker.folder.recordCount - 1;
                        break;
                    }
                }
            }
        }
        if (walker.recordPos < 0) {
            // Over (-3), or a position no folder gives: the walk ends.
            walker.recordPos = -3;
            RecordRec over;
            over.id = -1;
            return over;
        }
        const int32_t pos = walker.recordPos--;
        if (pos >= static_cast<int32_t>(walker.folder.recordIds.size())) continue;
        const int32_t id = walker.folder.recordIds[static_cast<size_t>(pos)];
        if (walker.only && walker.only->count(id) == 0) continue;
        if (walkHooks().recordAccess(id) <= 0) continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        return record;
    }
}

void glNextFolderWalk(FolderWalker& walker, int32_t startFolderId) {
    if (startFolderId != 0) {
        walker = FolderWalker{};
        walker.rootId = startFolderId;
        walker.entered.insert(startFolderId);
        neLoadFolder(startFolderId, walker.folder, false, false);
        walker.subfolderPos = 0;
        return;
    }
    if (walker.subfolderPos == -3) {
        walker.folder.id = -1;
        return;
    }
    while (stepDown(walker.folder, walker.subfolderPos, walker.path, walker.entered)) {
        // A folder whose element is missing (reported by the loader) is no
        // folder to hand out.
        if (walker.folder.hidden != 2 && neIsFolderVisible(walker.folder)) return;
    }
    walker.subfolderPos = -3;
    walker.folder.id = -1;
}
