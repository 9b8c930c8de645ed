// The mouse, the context menus and drag reordering on the main window's
// record lists (see gridmouse.h).
#include "sheets/gridmouse.h"

#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "core/partext.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/folders.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/queries.h"
#include "records/recaccess.h"
#include "sheets/gridhooks.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "sheets/sheethooks.h"
#include "ui/geometry.h"
#include "ui/picbox.h"

int32_t DragStartRow = -1;
int32_t DragTargetIndex = 0;
int32_t DragGridHandle = 0;
bool MainGridCancelSelChangeWas = false;

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
// The insertion line: 200 twips by 3 pixels, red.
constexpr int kLineWidthTwips = 200;
constexpr int kLinePixels = 3;
constexpr int32_t kLineColour = 255;

bool mouseGridNamed(const Grid& grid, const char* name) { return grid.objectName() == QLatin1String(name); }

bool isDataRow(const Grid& grid, int32_t index) {
    const GridStore& m = grid.Model();
    return index >= 0 && index < m.RowIndexCount() && m.RowKind(index) == grkData;
}

bool isRecordDrag(const std::string& data) { return data.rfind(kRecordDragText, 0) == 0; }

// The position of recordId in RootNow's record list; nullopt when absent.
std::optional<int32_t> listPosition(int32_t recordId) {
    if (recordId <= 0) return std::nullopt;
    const int32_t count = std::clamp<int32_t>(RootNow.recordCount, 0, static_cast<int32_t>(RootNow.recordIds.size()));
    for (int32_t i = 0; i < count; ++i)
        if (RootNow.recordIds[static_cast<size_t>(i)] == recordId) return i;
    return std::nullopt;
}

// The current folder takes reordering by dragging: not blocked, and the
// user may change it.
bool rootMayReorder() {
    return ParGetNum(RootNow.props, "root_block_reorder") != 1 && RootNow.id > 0 &&
           adFolderAccessLevel(RootNow, -1, 0) >= 2;
}

void popUp(QMenu& menu) {
    MainSurface& s = mainSurface();
    if (s.popupMenu) s.popupMenu(menu);
    else menu.exec(QCursor::pos());
}

// The right button outside the selected records.
void contextMenuOutsideRecords(Grid& grid, const GridHit& hit) {
    MainSurface& s = mainSurface();
    if (mouseGridNamed(grid, "MainGrid")) {
        if (hit.area == garHeading && hit.col > 0) {
            const int32_t elementId = vbCLngChecked(ccVal(grid.Model().Column(hit.col).key)).value_or(0);
            if (s.elementSortMenu) s.elementSortMenu(elementId);
            return;
        }
        if (s.mnuListView1) popUp(*s.mnuListView1);
        if (folderHooks().updateFolderMenu) folderHooks().updateFolderMenu();
        return;
    }
    const size_t list = mouseGridNamed(grid, "ReportList") ? 0 : 1;
    const int32_t queryId = QueryShownIds[list];
    if (queryId == 0 || adQueryIndexById(queryId, true) < 0) return;
    const int chosen = s.queryPopupMenu ? s.queryPopupMenu() : -1;
    if (chosen != 0) return;
    VarFrame frame;
    adRunQueryEx(queryId, sheetHooks().currentRecord(), frame, false);
}

// The grid's rows again in the folder's new order: the records it listed,
// in the order of RootNow's list.
void refillInFolderOrder(Grid& grid) {
    const std::vector<int32_t> listed = grListedRecordIds(grid, false);
    const std::unordered_set<int32_t> shown(listed.begin(), listed.end());
    std::vector<int32_t> ids;
    ids.reserve(listed.size());
    for (int32_t i = 0; i < RootNow.recordCount; ++i) {
        const int32_t id = RootNow.recordIds[static_cast<size_t>(i)];
        if (shown.count(id) != 0) ids.push_back(id);
    }
    grid.SetRedraw(false);
    // The user's own order now: no column sorts the list, nor will when the
    // folder shows again.
    grid.SetSortMark("", false);
    ParSet(RootNow.props, kFolderSortedBy, "");
    grFillRecords(grid, ids, false);
    grid.SetRedraw(true);
    grRefreshRows(grid, true);
}

}  // namespace

void grOnMouseDown(Grid& grid, int button, int shift, int x, int y) {
    const GridHit hit = grid.HitTest(x, y);
    // The right button on a record row that is not selected makes that row
    // the selection, as the left button does, so that the menu on release is
    // the record menu for the row under the mouse. Inside the selection, and
    // outside the record rows, it keeps the selection: the menu is for the
    // rows selected before.
    const bool rightOnNewRow =
        button == kRightButton && isDataRow(grid, hit.rowIndex) && !grid.Model().IsSelected(hit.rowIndex);
    if (button == kRightButton && !rightOnNewRow) grid.KeepSelectionOnPress();
    // Several rows selected: the press keeps them for a drag, the release
    // selects the row (a plain click without a drag).
    if (mouseGridNamed(grid, "MainGrid") && button == kLeftButton && (shift & (kShiftMask | kCtrlMask)) == 0 &&
        isDataRow(grid, hit.rowIndex) && grSelectedCount(grid) > 1) {
        MainGridCancelSelChangeWas = true;
        grid.KeepSelectionOnPress();
    }
    if ((button != kLeftButton && !rightOnNewRow) || !isDataRow(grid, hit.rowIndex) ||
        grid.Model().IsSelected(hit.rowIndex))
        return;
    int32_t id = grRowRecordId(grid, hit.rowIndex);
    if (id <= 0) return;
    // Shift and Ctrl both add to the selection, which the record change
    // then keeps.
    const int16_t keep = button == kLeftButton && (shift & (kShiftMask | kCtrlMask)) != 0 ? -1 : 0;
    const int16_t anyFolder = mouseGridNamed(grid, "MReportList") ? -1 : 0;
    gridEventHooks().setRecord(id, keep, 0, anyFolder);
}

void grOnMouseUp(Grid& grid, int button, int shift, int x, int y) {
    (void)shift;
    grid.unsetCursor();
    const GridHit hit = grid.HitTest(x, y);
    const bool onRecord = isDataRow(grid, hit.rowIndex) && grid.Model().IsSelected(hit.rowIndex);
    if (button == kLeftButton && mouseGridNamed(grid, "MainGrid") && MainGridCancelSelChangeWas) {
        MainGridCancelSelChangeWas = false;
        if (isDataRow(grid, hit.rowIndex) && grid.SetRowIndex(hit.rowIndex)) {
            // The click without a drag makes its record current, as a click
            // on an unselected row does.
            int32_t id = grRowRecordId(grid, hit.rowIndex);
            if (id > 0 && id != sheetHooks().currentRecord().id) gridEventHooks().setRecord(id, -1, 0, 0);
        }
    }
    if (button != kRightButton) return;
    if (!onRecord) {
        contextMenuOutsideRecords(grid, hit);
        return;
    }
    MainSurface& s = mainSurface();
    if (s.PopUpRecordMenu) s.PopUpRecordMenu(false, false);
}

void grOnStartDrag(Grid& grid, const std::string& dragData) {
    (void)dragData;
    const int32_t index = grid.MouseRow();
    DragStartRow = isDataRow(grid, index) ? listPosition(grRowRecordId(grid, index)).value_or(-1) : -1;
}

void grOnDragOver(Grid& grid, const std::string& dragData, int x, int y) {
    DragGridHandle = 0;
    if (!isRecordDrag(dragData)) return;
    const GridHit hit = grid.HitTest(x, y);
    if (!isDataRow(grid, hit.rowIndex)) return;
    const std::optional<int32_t> position = listPosition(grRowRecordId(grid, hit.rowIndex));
    if (!position || !rootMayReorder()) return;
    DragGridHandle = grid.hWnd();
    // The row's top and height in the first sheet column (or the column
    // under the pointer when that one is not in view).
    int col = kGridFirstSheetCol;
    if (grid.CellRect(hit.rowIndex, col).isEmpty()) col = hit.col;
    const int top = grid.CellTop(hit.rowIndex, col);
    const int height = grid.CellHeight(hit.rowIndex, col);
    int32_t target = *position;
    int lineY = top - TwipsPerPixelY;
    if (y - top > height / 2) {
        lineY = top + height;
        ++target;
    }
    DragTargetIndex = target;
    PicBox* line = mainSurface().LinePic;
    if (!line) return;
    const QPoint global = grid.viewport()->mapToGlobal(QPoint(0, uiTwipsToPx(lineY)));
    const QPoint local = line->parentWidget() ? line->parentWidget()->mapFromGlobal(global) : global;
    line->SetBackColor(kLineColour);
    line->setGeometry(local.x(), local.y(), uiTwipsToPx(kLineWidthTwips), kLinePixels);
    line->setVisible(true);
    line->raise();
}

void grReorderOnDrop(Grid& grid, const std::string& dragData) {
    if (!isRecordDrag(dragData)) return;
    if (DragGridHandle == 0 || grid.hWnd() != DragGridHandle || DragStartRow == DragTargetIndex) return;
    if (!rootMayReorder()) return;
    // The selected readable records, each once, in selection order.
    std::vector<int32_t> moved;
    std::unordered_set<int32_t> seen;
    for (int32_t id : grSelectedRecordIds(grid, true))
        if (seen.insert(id).second) moved.push_back(id);
    if (moved.empty()) return;
    std::vector<int16_t> flags;
    int16_t currentIncluded = 0;
    if (adFolderFlagRecords(RootNow, moved, flags, currentIncluded) == 0) return;
    const int32_t before = std::clamp<int32_t>(DragTargetIndex, 0, RootNow.recordCount);
    int32_t target = before;
    for (int32_t i = 0; i < before; ++i)
        if (flags[static_cast<size_t>(i)] != 0) --target;
    adFolderRemoveFlagged(RootNow, flags);
    target = std::clamp<int32_t>(target, 0, RootNow.recordCount);
    RootNow.recordIds.insert(RootNow.recordIds.begin() + target, moved.begin(), moved.end());
    RootNow.recordCount = static_cast<int32_t>(RootNow.recordIds.size());

    refillInFolderOrder(grid);
    RecordRec now = sheetHooks().currentRecord();
    grShowRecordRow(grid, now.id);
    GridStore& m = grid.Model();
    for (int32_t id : moved) {
        if (id == now.id) continue;
        const int32_t number = grRowOfRecord(grid, id);
        const int32_t index = number > 0 ? m.RowIndexOfNumber(number) : -1;
        if (index >= 0) m.AddSelection(index, index);
    }
    if (ccVal(ParGet(RootNow.props, "root_script_reorder")) == 1)
        bbRunActionLine(ParGet(RootNow.props, "root_script_reorder_sc"), now, actionHooks().mainHost(), 0);
}
