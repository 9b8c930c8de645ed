// The main window's record list MainGrid (see gridevents.h).
#include "mainwin/gridevents.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "dialogs/rights.h"
#include "core/vbnum.h"
#include "forms/colmenu.h"
#include "forms/formglobals.h"
#include "forms/pages.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "mainwin/gridcells.h"
#include "mainwin/mainform.h"
#include "mainwin/recmenu.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "sheets/gridevents.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "views/queryview.h"
#include "views/viewstate.h"

int32_t GridMouseDownX = 0;
int32_t GridMouseDownY = 0;
int16_t GridDragPending = 0;

namespace {

// Writes the grid's columns into the sheet the folder shows.
void storeColumns(const Grid& grid) {
    const int32_t slot = grSheetIndexById(TableSheetList, RootNow.tableSheetId);
    if (slot < 0) return;
    grSaveColumnWidths(grid, TableSheetList.texts[static_cast<size_t>(slot)]);
}

}  // namespace

std::function<void(Grid&)>& mwRecordDragStarter() {
    static std::function<void(Grid&)> starter = mwStartRecordDrag;
    return starter;
}

void mwMainGridMouseDown(int x, int y) {
    GridMouseDownX = x;
    GridMouseDownY = y;
}

void mwMainGridMouseMove(MainForm& m, int button, int x, int y) {
    if (button != 1) return;
    if (x == GridMouseDownX && y == GridMouseDownY) return;
    mwMainGridDrag(m, x, y);
}

bool mwMainGridDrag(MainForm& m, int x, int y) {
    Grid& grid = m.MainGrid;
    if (RecordNow.id <= 0 || RootNow.recordCount <= 0) return false;
    const GridHit hit = grid.HitTest(x, y);
    if (hit.rowIndex < 0) return false;
    if (!grid.Model().IsSelected(hit.rowIndex) || grid.Model().Selection().empty()) return false;
    if (grSelectedCount(grid) < 1) return false;
    if (ParGetNum(RootNow.props, "root_block_drag") != 0 || !suHasRight(kRightDragRecords)) return false;
    GridDragPending = kGridDragPendingSet;
    mwRecordDragStarter()(grid);
    // The drag has ended by now (it runs its own loop).
    GridDragPending = 0;
    return true;
}

bool mwOpenGridRecord(MainForm& m) {
    Grid& grid = m.MainGrid;
    if (grid.EditMode() || grid.CurrentCellEditable()) return false;
    int32_t id = grCurrentRecordId(grid);
    if (id <= 0) return false;
    // The row's record is current already after the click or the keys that
    // reached the row; one that is not yet is made current first.
    if (id != RecordNow.id && frSetRecord(id, -1, 0, 0) == 0) return false;
    // The form goes on at the field of the cell's column.
    const int col = grid.Col();
    const std::optional<int32_t> field =
        col >= kGridFirstSheetCol && col <= grid.Model().Cols() ? vbCLngChecked(ccVal(grid.Model().Column(col).key))
                                                                 : std::nullopt;
    return mwOpenRecordNow(m, field.value_or(0));
}

bool mwOpenRecordNow(MainForm& m, int32_t fieldId) {
    if (RecordNow.id <= 0) return false;
    if (FormAreaHidden == 0) {
        // The form area shows the record: the user goes on in its form, at
        // the field asked for, typing after its text.
        frFocusFieldEl(fieldId);
        return true;
    }
    const int32_t shown = RecordNow.id;
    suReleaseEditedRecord(RecordNow, false, false);
    std::string size;
    suEditRecords(&m, {shown}, 1, shown, size);
    return true;
}

bool mwOpenRecordWindow(MainForm& m) {
    if (RecordNow.id <= 0) return false;
    if (FormAreaHidden != 0) return mwOpenRecordNow(m);
    // The form holds the record in edit: its typing is stored first, so the
    // window opens on the values the user sees.
    if (!mwSaveShownRecord()) return false;
    const int32_t shown = RecordNow.id;
    suReleaseEditedRecord(RecordNow, false, false);
    std::string size;
    suEditRecords(&m, {shown}, 1, shown, size);
    // The form shows the record again, as the window stored it (letting
    // the record go above left the form without one).
    int32_t id = shown;
    if (neIsRecordReadable(id)) frSetRecord(id, -1, 0, -1);
    return true;
}

void mwMainGridDblClick(MainForm& m) { mwOpenGridRecord(m); }

void mwMainGridKeyDown(MainForm& m, int& keyCode) {
    if (keyCode != kGridKeyReturn) return;
    if (mwOpenGridRecord(m)) keyCode = 0;
}

void mwMainGridColumnMoved(MainForm& m, int col, int position, bool& cancel) {
    static int16_t guard = 0;
    if (guard != 0) return;
    struct Lower {
        ~Lower() { guard = 0; }
    } lower;
    guard = 1;
    cancel = true;
    m.MainGrid.MoveColumn(col, position);
    storeColumns(m.MainGrid);
}

namespace {

// The sort a left click on heading col asks for: the column's key and the
// direction (a second click on the column that sorts the list turns the
// order); none for another button or a column without a field's key.
struct HeadingSort {
    int32_t columnKey = 0;
    bool descending = false;
};
std::optional<HeadingSort> headingSort(const Grid& grid, int col, int button) {
    if (button != 1 || col < kGridFirstSheetCol || col > grid.Model().Cols()) return std::nullopt;
    const std::string key = grid.Model().Column(col).key;
    const std::optional<int32_t> columnKey = vbCLngChecked(ccVal(key));
    if (!columnKey) return std::nullopt;
    return HeadingSort{*columnKey, grid.SortMarkKey() == key && !grid.SortMarkDescending()};
}

}  // namespace

void mwMainGridHeaderClick(MainForm& m, int col, int button) {
    if (const auto sort = headingSort(m.MainGrid, col, button)) elSortByColumn(sort->columnKey, sort->descending);
}

void mwResultListHeaderClick(Grid& grid, int16_t pane, int col, int button) {
    if (const auto sort = headingSort(grid, col, button)) frSortQueryResults(pane, sort->columnKey, sort->descending);
}

void mwMainGridColumnResized(MainForm& m, int col) {
    (void)col;  // the grid's drop-down lists follow the column's own width
    storeColumns(m.MainGrid);
}
