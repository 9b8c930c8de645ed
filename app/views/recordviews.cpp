// The folder views' answers to the records layer (see recordviews.h).
#include "views/recordviews.h"

#include <algorithm>

#include "core/partext.h"
#include "core/progress.h"
#include "core/textable.h"
#include "dialogs/choosers.h"
#include "dialogs/menuicons.h"
#include "dialogs/recwindows.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "forms/recbar.h"
#include "forms/recform.h"
#include "forms/recmenus.h"
#include "forms/shellfiles.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "persist/folders.h"
#include "sheets/gridedit.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "views/captions.h"
#include "views/delcmds.h"
#include "views/foldertree.h"
#include "views/queryview.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

namespace {

// Answers the records layer's requests by passing them to the main window's grids, form, folder
// tree and query result panes. Plain requests go straight to one function elsewhere; the row work
// on the main grid and the result lists is done here. Grids are looked up again on each call, and
// a missing grid turns the request into nothing or a neutral answer such as 0, -1 or false. The
// methods keep no state of their own: they read the shared RootNow (shown folder), RecordNow
// (shown record) and GridEditRow (row being edited). Changes to many rows run with the grid's
// painting off.
Grid* mainGrid() { return mainSurface().MainGrid; }

// Switches a grid's painting off for a scope and puts back what it was.
class RedrawOff {
public:
    // The painting state is read here, before the body switches it off; read later it would be
    // false and the grid would stay unpainted.
    explicit RedrawOff(Grid* grid) : grid_(grid), was_(grid && grid->Redraw()) {
        if (grid_) grid_->SetRedraw(false);
    }
    ~RedrawOff() {
        // Puts back the earlier state, not simply true: inside a scope that already has painting
        // off, it stays off until the outer one ends.
        if (grid_) grid_->SetRedraw(was_);
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    Grid* grid_;
    bool was_;
};

// The row index of a record's row in grid, -1 when it has none.
int32_t rowIndexOf(Grid& grid, int32_t recordId) {
    // A record's row number and its row index are separate counts. The model translates one into
    // the other, and a number of 0 means the record has no row.
    const int32_t number = grRowOfRecord(grid, recordId);
    return number > 0 ? grid.Model().RowIndexOfNumber(number) : -1;
}

void show(int32_t recordId) {
    // frSetRecord gets a variable of its own, so the caller's id stays as it was whatever the call
    // does with it.
    int32_t id = recordId;
    frSetRecord(id, 0, 0, 0);
}

}  // namespace

Grid* frGridByNumber(int32_t grid) {
    MainSurface& s = mainSurface();
    if (grid == kMainGrid) return s.MainGrid;
    // The result lists are numbered in a row: kResultListGrid is pane 0 and the next number pane
    // 1. Any other number gives nullptr, which callers must test for.
    if (grid == kResultListGrid) return s.ReportList;
    if (grid == kResultListGrid + 1) return s.MReportList;
    return nullptr;
}

std::string FolderViewsService::recordTitle(const RecordRec& record) { return frRecordTitle(record); }

std::string FolderViewsService::menuIconIndex(const std::string& iconCode) {
    // The icon has to be in the image list before its index is looked up. An index of 5 gives "5";
    // no list, or an index of 0 or less, gives "1".
    suEnsureMenuIcon(iconCode);
    const ImageList* images = uiMenuImages();
    const int at = images ? images->IndexOf(iconCode) : 0;
    return std::to_string(at > 0 ? at : 1);
}

void FolderViewsService::calcErrorIndicator(bool visible, const std::string& message) {
    Control* sign = mainSurface().ccErrPic;
    if (!sign) return;
    sign->SetVisible(visible);
    // An empty message leaves the Tag alone, so hiding the sign without a text keeps the last
    // message in it.
    if (!message.empty()) sign->Tag = message;
}

// ---- stored queries' results ----

void FolderViewsService::showQueryResults(const QueryResultsShow& show) { frShowQueryResults(show); }
void FolderViewsService::gridDropMissingRecords(int16_t pane) { frGridDropMissingRecords(pane); }
void FolderViewsService::updateResultMenu() { frUpdateResultMenu(); }
void FolderViewsService::printQueryResults(const VarFrame& vars) { frPrintQueryResults(vars); }

// ---- the shown folder and its record grid ----

void FolderViewsService::setRoot(int32_t folderId, int32_t selectRecordId) { frSetRoot(folderId, selectRecordId, 0); }

int32_t FolderViewsService::shownFormId() { return ShownFormID; }

bool FolderViewsService::rootShownWithoutList() { return RootNow.viewFlag != 0; }

// Without progress each id goes through lstAddRec and the method ends there. With progress the
// rows are added directly to the grid and refreshed once after the last.
void FolderViewsService::addRecordRows(const std::vector<int32_t>& ids, bool withProgress) {
    Grid* grid = mainGrid();
    if (!grid) return;
    RedrawOff off(grid);
    if (!withProgress) {
        for (int32_t id : ids) lstAddRec(id);
        return;
    }
    const double n = static_cast<double>(std::max<size_t>(ids.size(), 1));
    for (size_t j = 0; j < ids.size(); ++j) {
        grAddRecordRow(*grid, ids[j]);
        // Adding the rows covers the stretch from 50 to 95 of the panel: with 200 ids, j = 100
        // shows 50 + 0.5 * 45 = 72.5.
        mwProgress(50 + static_cast<double>(j) / n * 45, txtGet(2700, 0));
    }
    grRefreshRows(*grid, false);
}

void FolderViewsService::showRecord(int32_t recordId) { show(recordId); }

bool FolderViewsService::newRecordWindow(int32_t formIndex, int32_t recordId) {
    // Cleared first, since a value left by an earlier window would read as this one being
    // cancelled. True is returned for a cancelled window.
    RecordWindowCancelled = 0;
    suNewRecordWindow(recordId, formIndex);
    return RecordWindowCancelled != 0;
}

void FolderViewsService::deleteRecords(const std::vector<int32_t>& ids) { cmdDeleteRecordIds(ids); }
void FolderViewsService::dropNewRecord(int32_t id) { cmdDropNewRecord(id); }

void FolderViewsService::newRecordShown(int32_t recordId) {
    if (FormAreaHidden != 0) {
        // Without a form the list is the only place the new record shows:
        // its row takes the focus, so that Return opens it in the record
        // window as it opens any row, and typing does not go elsewhere.
        if (Grid* grid = mainGrid()) grid->setFocus();
    } else {
        frFocusFirstEl();
    }
    // Has an effect only when recordId is the record now shown; showRecordAccess checks that.
    showRecordAccess(recordId);
}

void FolderViewsService::selectRecordRows(int32_t firstId, int32_t lastId) {
    Grid* grid = mainGrid();
    if (!grid) return;
    const int32_t first = rowIndexOf(*grid, firstId);
    const int32_t last = rowIndexOf(*grid, lastId);
    // Both ends need a row, otherwise the present selection stays. The ends may come in either
    // order: indices 7 and 3 select 3 to 7.
    if (first >= 0 && last >= 0) {
        RedrawOff off(grid);
        grid->Model().ClearSelection();
        grid->Model().AddSelection(std::min(first, last), std::max(first, last));
    }
    grRefreshRows(*grid, false);
}

void FolderViewsService::folderChanged(const FolderRec& folder) {
    frUpdateRecordCount();
    frResultsFolderChanged(folder);
    PicBox* empty = mainSurface().RootsPic;
    // The counter and the result lists above follow a change of any folder; the panel below
    // belongs to the shown folder alone, and only while its root_content_type is 0.
    if (!empty || folder.id != RootNow.id || ParGetNum(RootNow.props, "root_content_type") != 0) return;
    const bool noRecords = folder.recordCount <= 0;
    empty->SetVisible(noRecords || RootNow.viewFlag != 0);
}

// The query results list the same records whatever the folder's order:
// only the counter follows.
void FolderViewsService::folderOrderChanged(const FolderRec&) { frUpdateRecordCount(); }

void FolderViewsService::recordsChanged(const std::vector<int32_t>& ids) { frResultsRecordsChanged(ids); }

int32_t FolderViewsService::currentRecordId() { return RecordNow.id > 0 ? RecordNow.id : 0; }

int32_t FolderViewsService::gridRowOf(int32_t recordId) {
    Grid* grid = mainGrid();
    return grid ? rowIndexOf(*grid, recordId) : -1;
}

void FolderViewsService::gridPainting(bool on) {
    // Sets the state outright and remembers nothing, so a caller that switches painting off must
    // switch it on again itself.
    if (Grid* grid = mainGrid()) grid->SetRedraw(on);
}

void FolderViewsService::removeRecordRow(int32_t recordId) {
    if (Grid* grid = mainGrid()) grDeleteRecordRow(*grid, recordId);
}

void FolderViewsService::fillRecords(const FolderRec& folder) {
    // The id list and the count may differ, so the smaller one rules: 10 ids with a count of 7
    // list the first 7, and a negative count lists none.
    const size_t n = std::min(folder.recordIds.size(), static_cast<size_t>(std::max(folder.recordCount, 0)));
    fillRecordIds(std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + static_cast<std::ptrdiff_t>(n)));
}

// False means there is no grid or the current record has no row in it, so the caller has to choose
// what to show. The rows are refreshed in the second case too.
bool FolderViewsService::refreshRowsKeepCurrent() {
    Grid* grid = mainGrid();
    if (!grid) return false;
    grRefreshRows(*grid, false);
    if (RecordNow.id <= 0 || grRowOfRecord(*grid, RecordNow.id) == 0) return false;
    grShowRecordRow(*grid, RecordNow.id);
    return true;
}

void FolderViewsService::fillRecordIds(const std::vector<int32_t>& ids) {
    if (Grid* grid = mainGrid()) grFillRecords(*grid, ids, false);
}

// Moves rows in place instead of refilling the grid. RootNow.recordIds must already hold the new
// order, as the result is compared with it. False means the grid could not be brought in line this
// way; some rows may have moved by then.
bool FolderViewsService::moveRecordRows(const std::vector<std::pair<int32_t, int32_t>>& moves) {
    Grid* grid = mainGrid();
    if (!grid) return false;
    GridStore& m = grid->Model();
    const int32_t n = std::min<int32_t>(RootNow.recordCount, static_cast<int32_t>(RootNow.recordIds.size()));
    // Positions in the folder match grid rows only without grouping, with one row for each listed
    // record and with the id column in its usual place.
    if (m.GroupLevels() > 0 || m.DataRows() != n || m.ColumnNumber("-1") != kGridIdCol) return false;
    // All pairs are checked before the first move, so a position out of range leaves the grid
    // untouched.
    for (const auto& [from, to] : moves)
        if (from < 0 || to < 0 || from >= n || to >= n) return false;
    RedrawOff off(grid);
    // Folder positions start at 0 and model rows at 1. The moves run in the given order, each on
    // the rows as the previous one left them.
    for (const auto& [from, to] : moves) m.MoveRow(from + 1, to + 1);
    // Each moved row and its neighbours now list what the folder lists there.
    const auto stands = [&](int32_t at) {
        // Positions past either end count as right, so a move to the first or last place does not
        // fail for want of a neighbour.
        if (at < 0 || at >= n) return true;
        const GridValue id = m.Cell(at + 1, kGridIdCol);
        const int32_t* value = std::get_if<int32_t>(&id);
        return value && *value == RootNow.recordIds[static_cast<size_t>(at)];
    };
    // Checked once all moves are done, against the final order. A move from 0 to 2 looks at
    // positions 1, 2, 3 and 0; rows away from the moves are not compared.
    for (const auto& [from, to] : moves)
        if (!stands(to - 1) || !stands(to) || !stands(to + 1) || !stands(from)) return false;
    return true;
}

// Copies the folder's filter into set; without a filter set keeps what it held.
bool FolderViewsService::folderFilter(int32_t folderId, RuleSet& set) {
    const RuleSet* filter = neFolderFilter(folderId);
    if (!filter) return false;
    set = *filter;
    return true;
}

int32_t FolderViewsService::selectFolder(int32_t startFolderId) {
    return suSelectFolder(startFolderId, std::string(), false, false, std::string());
}

// ---- the folder tree ----

void FolderViewsService::treeEnsureNode(int32_t folderId) { adTreeEnsureNode(folderId); }

bool FolderViewsService::treeRemoveFolderNode(int32_t folderId) { return adTreeRemoveNode(folderId); }

void FolderViewsService::selectRootNode() { adTreeSelectFolder(RootNow.id); }

std::string FolderViewsService::treeSelectedKey() { return adTreeSelectedKey(); }

// ---- the main window's current record ----

RecordHost* FolderViewsService::mainHost() { return frMainHost(); }
RecordRec* FolderViewsService::recordNow() { return &RecordNow; }
bool FolderViewsService::mainListOnly() { return MainListOnly == -1; }

// GridEditRow.grid tells whether a row is being edited; without it the record kept there is not
// used and 0 is returned.
int32_t FolderViewsService::pendingGridRecordId() { return GridEditRow.grid ? GridEditRow.record.id : 0; }
bool FolderViewsService::commitPendingGridRow() { return grCommitEditRow(); }
bool FolderViewsService::pendingGridHasColumn(int32_t elementId) {
    return GridEditRow.grid && grColumnExists(*GridEditRow.grid, std::to_string(elementId));
}

void FolderViewsService::showRecordAccess(int32_t recordId) {
    // The access display is drawn from RecordNow, so another record's id must not get through.
    HostForm* host = frMainHost();
    if (host && RecordNow.id == recordId && recordId > 0) frShowRecAccess(RecordNow, *host);
}

// ---- attachments ----

void FolderViewsService::fileTypeIcon(const std::string& path) { adFileTypeIconKey(path); }

void FolderViewsService::attachmentsChanged(int32_t recordId) {
    HostForm* host = frMainHost();
    if (!host || RecordNow.id != recordId || recordId <= 0) return;
    frFillRecMenus(*host, RecordNow);
    frDrawRecLinks(RecordNow);
}

// ---- record grids by number ----

int32_t FolderViewsService::gridRowCount(int32_t grid) {
    const Grid* g = frGridByNumber(grid);
    return g ? g->Model().RowIndexCount() : 0;
}

int32_t FolderViewsService::gridRowRecordId(int32_t grid, int32_t row) {
    const Grid* g = frGridByNumber(grid);
    return g ? grRowRecordId(*g, row) : 0;
}

std::vector<int32_t> FolderViewsService::selectedRecordIds(int32_t grid) {
    const Grid* g = frGridByNumber(grid);
    return g ? grSelectedRecordIds(*g, false) : std::vector<int32_t>{};
}

void FolderViewsService::removeListRows(int32_t grid, const std::vector<int32_t>& ids) {
    Grid* g = frGridByNumber(grid);
    // The main grid is refused here; its rows go through removeRecordRow.
    if (!g || grid == kMainGrid) return;
    for (int32_t id : ids) grDeleteRecordRow(*g, id);
    // With the list emptied there is no row to go to, and the record on show stays.
    if (g->Model().DataRows() == 0) return;
    int32_t current = grCurrentRecordId(*g);
    // When no current record is left in the list, the first one still listed takes its place.
    if (current <= 0) {
        const std::vector<int32_t> left = grListedRecordIds(*g, false);
        if (left.empty()) return;
        current = left.front();
    }
    grShowRecordRow(*g, current);
    int32_t id = current;
    // The last argument is -1 for the list of result mode (pane 1) and 0 for the results pane.
    frSetRecord(id, 0, 0, grid == kResultListGrid + 1 ? -1 : 0);
}

void FolderViewsService::focusGrid(int32_t grid) {
    if (Grid* g = frGridByNumber(grid)) g->setFocus();
}
