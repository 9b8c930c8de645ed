// The record being edited in the cells of a record grid (one for the whole
// program), its commit when the user leaves its row or the grid, putting
// the user back into a cell, and the two flags that carry news from one
// grid event to the next within one burst of events.
//
// A grid's row of a record the user edits cell by cell: the record is
// registered in the edited-records table while it is held, every cell edit
// changes its fields there, and the commit runs the form's confirm script
// and checks before the registration is released (which writes it).
#pragma once

#include <QPointer>

#include <cstdint>

#include "persist/model.h"

class Grid;

struct GridEditRowRec {
    // The record being edited; its id is 0 when none is held.
    RecordRec record;
    // The grid that shows its row (null once that grid is gone).
    QPointer<Grid> grid;
};
extern GridEditRowRec GridEditRow;

// Set when a cell edit stored a changed value into the held record; while
// set, the next row change is not refused. Cleared with the burst flags.
extern bool GridCellJustStored;

// Commits the held record; true when the user may leave its row. An editor
// still open in the record's grid is ended first with its value written (the
// grid's AfterEdit stores it in the held record, as Return does), so that
// every way of leaving the record keeps what was typed. Then:
// no record held (id not above 0): true; a new record nobody typed into
// (frDropUntouchedNewRecord) is taken away unsaved: true; the form's confirm script (is_ok
// "1") cancels: true, the record stays held, neither checked nor released;
// the checks fail: the user is put back into the failing element's cell
// (grReturnToCell with ValidationElementId) and the result is false, the
// record stays held; otherwise its registration is released with saving
// and its id becomes 0.
bool grCommitEditRow();

// Puts the cursor into the cell of element elementId in the row of record
// recordId and starts editing it. Nothing for an id not above 0.
// GridReturnRecordId becomes the id (the next row change of the burst
// shows that row again), the record's row becomes current and the grid
// gets the focus at once; moving to the element's column and opening the
// cell editor run after the calling event has returned, on the row of the
// record when it is still current (nothing when the row or the column is
// missing).
void grReturnToCell(Grid& grid, int32_t recordId, int32_t elementId);

// Clears GridReturnRecordId and GridCellJustStored: the main window calls
// it on every tick of its 10 ms timer, so that both live for one burst of
// grid events only.
void grClearBurstFlags();
