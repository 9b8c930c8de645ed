// Operations on the main window's grids, tree and shown folder.
#include "records/gridops.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/longwork.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/relations.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/selection.h"
#include "records/services.h"

int16_t adMoveSelectedRecords(int32_t grid, int32_t targetId) {
    RecordViewsService* views = recordViewsService();
    if (!views) return 0;
    if (!neIsFolderId(targetId) || targetId == kMainFolderId) targetId = views->selectFolder(RootNow.id);
    if (!neIsFolderId(targetId) || targetId == RootNow.id) return 0;
    std::vector<int32_t> ids = views->selectedRecordIds(grid);
    if (views->recordMenuOnlyOne()) ids = {views->currentRecordId()};
    if (ids.empty()) return 0;
    FolderRec target;
    neLoadFolderRaw(targetId, target);
    if (adCheckFolderRecordLimit(target, static_cast<int32_t>(ids.size()), 0, -1) == 0) return 0;
    int16_t result = 0;
    if (grid == kMainGrid) {
        int32_t source = RootNow.id;
        result = adMoveRecords(ids, targetId, -1, source);
    } else {
        int32_t source = -1;
        result = adMoveRecords(ids, targetId, -1, source);
        if (result != 0) views->removeListRows(grid, ids);
    }
    views->selectRootNode();
    views->focusGrid(grid);
    return result;
}

void adEmptyRecycleBin() {
    if (neNetMode() != kNetLocal) return;
    if (!neIsAdmin(true)) return;
    if (suMsgBox(txtGet(551, 0), vbYesNoCancel + vbQuestion) != vbYes) return;
    const int32_t bin = Head.recycleBinId;
    if (!neIsFolderId(bin)) return;
    FolderRec folder;
    neLoadFolderRaw(bin, folder);
    for (int32_t i = folder.subfolderCount - 1; i >= 0; --i)
        if (static_cast<size_t>(i) < folder.subfolderIds.size()) adDeleteFolder(folder.subfolderIds[static_cast<size_t>(i)]);
    neLoadFolderRaw(bin, folder);
    RecordViewsService* views = recordViewsService();
    if (folder.recordCount > 0 && views)
        views->deleteRecords(std::vector<int32_t>(folder.recordIds.begin(),
                                                  folder.recordIds.begin() + std::min<int32_t>(folder.recordCount, static_cast<int32_t>(folder.recordIds.size()))));
    if (RootNow.id == bin) viewsSetRoot(bin, 0);
}

bool adSortCurrentFolder(const std::string& sortText, int16_t progress) {
    RecordViewsService* views = recordViewsService();
    if (views && views->busy() && !LongWork::going()) {
        // Another job holds the window: the sort waits for the user to ask
        // again, and says so.
        suMsgBox(txtGet(kLongWorkText, kLongWorkBusyLine), vbInformation);
        return false;
    }
    if (RootNow.recordCount < 2) return true;
    const int32_t folderId = RootNow.id;
    const int32_t n = std::min<int32_t>(RootNow.recordCount, static_cast<int32_t>(RootNow.recordIds.size()));
    // A long list: the panel at once, the window painting, Cancel heard.
    std::optional<LongWork> work;
    if (n >= kLongWorkFrom) work.emplace(txtGet(kLongWorkText, kLongWorkSortLine));
    const std::vector<int32_t> old(RootNow.recordIds.begin(), RootNow.recordIds.begin() + n);
    std::vector<int32_t> order;
    const SortOutcome outcome = neSortRecordIds(old, n, sortText, order, progress == -1);
    // The sort's own progress (a short list, without the long-work runner)
    // ends here: a panel left started would lock the window at the next
    // operation's first report.
    if (!work && progress == -1) mwProgress(200, {});
    if (outcome != SortOutcome::Sorted) {
        // The list keeps its order and is not saved again (a cancelled sort
        // says nothing: the user asked for it).
        return neSortTold(outcome, n, false);
    }
    // The windows ran while the sort did: a list another window changed
    // meanwhile (a record added or deleted) is left as it now stands, not
    // overwritten by the sorted copy of what it was.
    const int32_t nNow = std::min<int32_t>(RootNow.recordCount, static_cast<int32_t>(RootNow.recordIds.size()));
    if (work && (RootNow.id != folderId || nNow != n || !std::equal(old.begin(), old.end(), RootNow.recordIds.begin())))
        return false;
    // Past this point the new order is kept: Cancel no longer applies.
    FolderRec folder = RootNow;
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < order.size(); ++i)
        folder.recordIds[static_cast<size_t>(i)] = old[static_cast<size_t>(order[static_cast<size_t>(i)])];
    // The new order is kept whether or not the view is filtered, with the
    // sort that made it (the heading's mark when the folder shows again).
    ParSet(folder.props, kFolderSortedBy, sortText);
    neSaveFolder(folder.id, folder, false);
    RootNow = folder;
    if (work) work->step(90);
    adShowFolderOrder();
    coReleaseJobMemory();
    return true;
}

void adShowFolderOrder() {
    const FolderRec& folder = RootNow;
    if (RecordViewsService* views = recordViewsService()) {
        RuleSet filter;
        if (views->folderFilter(folder.id, filter)) {
            // The folder's records that pass the view's filter, in the new order.
            const RecordRec* now = views->recordNow();
            int32_t count = 0;
            std::vector<int32_t> ids;
            adSelectRecords(folder.id, false, filter, now ? *now : RecordRec{}, count, ids, VarFrame{}, 0);
            ids.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()))));
            views->fillRecordIds(ids);
        } else {
            views->fillRecords(folder);
        }
        views->refreshRowsKeepCurrent();
    }
    // The current record now stands elsewhere in the list: the counter
    // names its new place.
    adAfterFolderChange(folder);
}

void adShowFolderMoves(const std::vector<std::pair<int32_t, int32_t>>& moves) {
    RecordViewsService* views = recordViewsService();
    RuleSet filter;
    if (moves.empty() || !views || views->folderFilter(RootNow.id, filter) || !views->moveRecordRows(moves)) {
        adShowFolderOrder();
        return;
    }
    views->refreshRowsKeepCurrent();
    // The records are the same: the counter names the current one's place.
    views->folderOrderChanged(RootNow);
}

void adOpenTreeSelection() {
    RecordViewsService* views = recordViewsService();
    if (!views) return;
    const std::string key = views->treeSelectedKey();
    if (key.size() <= 4 || key.compare(0, 4, "root") != 0) return;
    const std::string rest = key.substr(4);
    if (rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 9) return;
    viewsSetRoot(std::stoi(rest), 0);
}

void adSelectNearestRow(int32_t row) {
    RecordViewsService* views = recordViewsService();
    if (!views) return;
    const int32_t rows = views->gridRowCount(kMainGrid);
    const auto counts = [&](int32_t r) {
        if (r < 0 || r >= rows) return 0;
        const int32_t id = views->gridRowRecordId(kMainGrid, r);
        return id > 0 && adRecordAccessById(id, 0, -1) > kAccessNone ? id : 0;
    };
    int32_t id = counts(row);
    for (int32_t r = std::min(row, rows) - 1; id == 0 && r >= 0; --r) id = counts(r);
    for (int32_t r = std::max(row, -1) + 1; id == 0 && r < rows; ++r) id = counts(r);
    if (id > 0)
        views->showRecord(id);
    else
        viewsSetRoot(RootNow.id, 0);
}
