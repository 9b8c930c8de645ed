// The main window's record list MainGrid (see gridevents.h).
#include "mainwin/gridevents.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/gridcells.h"
#include "mainwin/mainform.h"
#include "persist/editedrecs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "sheets/gridlists.h"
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

void mwMainGridDblClick(MainForm& m) {
    Grid& grid = m.MainGrid;
    if (grid.CurrentCellEditable() || RecordNow.id <= 0 || FormAreaHidden == 0) return;
    const int32_t id = RecordNow.id;
    suReleaseEditedRecord(RecordNow, false, false);
    std::string size;
    suEditRecords(&m, {id}, 1, id, size);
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

void mwMainGridColumnResized(MainForm& m, int col) {
    (void)col;  // the grid's drop-down lists follow the column's own width
    storeColumns(m.MainGrid);
}
