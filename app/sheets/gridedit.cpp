// The record edited in grid cells, its commit and the return to a cell.
#include "sheets/gridedit.h"

#include <QMetaObject>

#include <string>

#include "grids/gridview.h"
#include "persist/editedrecs.h"
#include "records/recevents.h"
#include "records/services.h"
#include "sheets/grouprows.h"
#include "sheets/gridhooks.h"
#include "sheets/rowfill.h"

GridEditRowRec GridEditRow;
bool GridCellJustStored = false;

bool grCommitEditRow() {
    GridEditRowRec& row = GridEditRow;
    if (row.record.id <= 0) return true;
    // A value still open in a cell of the record's grid goes into the record
    // first, as Return would put it there: whoever leaves the record (a click
    // on another row, another folder, closing the database, Quit) must not
    // drop what the user typed. The grid's AfterEdit handler stores it.
    if (row.grid && row.grid->EditMode()) row.grid->SetEditMode(false);
    if (row.record.id <= 0) return true;
    // A new row nobody typed into is not kept, as a new record left in the
    // form is not.
    if (frDropUntouchedNewRecord(row.record)) {
        row.record.id = 0;
        return true;
    }
    // The form's confirm script and its mandatory and unique checks, on
    // the main window.
    RecordViewsService* views = recordViewsService();
    RecordHost* mainHost = views ? views->mainHost() : nullptr;
    if (frOnConfirm(row.record, mainHost, "1") == 0) return true;
    if (frValidateRecord(mainHost, row.record) == 0) {
        if (row.grid) grReturnToCell(*row.grid, row.record.id, ValidationElementId);
        return false;
    }
    suReleaseEditedRecord(row.record, false, false);
    row.record.id = 0;
    return true;
}

void grReturnToCell(Grid& grid, int32_t recordId, int32_t elementId) {
    if (recordId <= 0) return;
    GridReturnRecordId = recordId;
    grShowRecordRow(grid, recordId);
    grid.setFocus(Qt::OtherFocusReason);
    // The cell moves and its editor opens after the event that asked for
    // it, as typed keys would arrive.
    QMetaObject::invokeMethod(
        &grid,
        [&grid, recordId, elementId] {
            const int32_t number = grRowOfRecord(grid, recordId);
            const int col = grid.Model().ColumnNumber(std::to_string(elementId));
            if (number <= 0 || col <= 0 || grid.Row() != number) return;
            grid.SetCol(col);
            grid.SetEditMode(true);
        },
        Qt::QueuedConnection);
}

void grClearBurstFlags() {
    GridReturnRecordId = 0;
    GridCellJustStored = false;
}
