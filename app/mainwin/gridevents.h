// The main window's record list MainGrid: what the window decides itself
// beside the record-grid routines it passes most events to (sheets/
// gridevents.h, gridmouse.h, celledit.h): where the mouse went down, when a
// drag of the selected records starts (MainGridDrag), the double click and
// Return that open a row's record, and keeping the column order and widths
// the user sets in the folder's table sheet.
#pragma once

#include <cstdint>
#include <functional>

class Grid;
class MainForm;

// Where the last mouse button went down on MainGrid (twips, whole).
extern int32_t GridMouseDownX;
extern int32_t GridMouseDownY;
// Not 0 while a drag started from MainGrid is under way: set to
// kGridDragPendingSet when it starts; the deferred work clears it once the
// left button is up, and a finished drag clears it too.
extern int16_t GridDragPending;
inline constexpr int16_t kGridDragPendingSet = 10;
// The operation that lets a user drag records.
inline constexpr int32_t kRightDragRecords = 36;

// Starts the drag of MainGrid's selected records (the real drag: its text
// "txr_records"). Tests replace it.
std::function<void(Grid&)>& mwRecordDragStarter();

// A button went down on MainGrid: the point is kept (GridMouseDownX/Y).
void mwMainGridMouseDown(int x, int y);

// The pointer moved on MainGrid with the buttons given (1 left): with the
// left button held away from the press point, mwMainGridDrag.
void mwMainGridMouseMove(MainForm& m, int button, int x, int y);

// Starts a drag of the selected records from (x, y) (twips in MainGrid) when
// a record is current, the shown folder holds records, the row under the
// point is selected, at least one row is, the folder's root_block_drag is 0
// and the user has right 36. True when the drag started.
bool mwMainGridDrag(MainForm& m, int x, int y);

// Opens the record of MainGrid's current row, unless a cell editor is open
// or the current cell can be edited in place (the grid edits it then): the
// row's record is made current when it is not yet (a refusal ends it);
// with the form area shown the focus goes to the form's element of the
// current cell's field (else the first element), its text not selected;
// with the form area hidden ("list only") the window lets go of the
// record and opens the record window on it. True when the record opened.
bool mwOpenGridRecord(MainForm& m);

// Opens the main window's current record (RecordNow) as mwOpenGridRecord
// does once the row's record is current: the focus to its form (at the
// element of field fieldId, else the first: frFocusFieldEl), or the record
// window in the "list only" layout. False when no record is shown.
bool mwOpenRecordNow(MainForm& m, int32_t fieldId = 0);

// The Record menu's Open: the record window on the main window's current
// record, whether or not the form area shows it. With the form area shown
// the record is saved first as Ctrl+S saves it (a refused save keeps the
// edits and opens nothing), and afterwards the form shows the record as the
// window left it. False when no record is shown or nothing opened.
bool mwOpenRecordWindow(MainForm& m);

// A double click on MainGrid: mwOpenGridRecord.
void mwMainGridDblClick(MainForm& m);

// A key went down on MainGrid: Return opens the row's record
// (mwOpenGridRecord); when it did, keyCode becomes 0, so that the grid does
// nothing more with the key.
void mwMainGridKeyDown(MainForm& m, int& keyCode);

// A click on a column heading of MainGrid: the left button sorts the shown
// folder by that column (elSortByColumn), ascending, or descending when the
// list is sorted ascending by that column already; the heading then shows
// the sort mark. Other buttons do nothing here (the right one opens the
// column menu on release).
void mwMainGridHeaderClick(MainForm& m, int col, int button);
// A left click on a column heading of a query's result list (pane 0 the
// results pane's, 1 result mode's) sorts the list by that column; a second
// click on the sorting column turns the order.
void mwResultListHeaderClick(Grid& grid, int16_t pane, int col, int button);

// The user dropped a column heading at another place: the window moves the
// column itself (cancel set, so the grid does not move it again) and stores
// the grid's columns in the shown sheet. A call while one runs is ignored.
void mwMainGridColumnMoved(MainForm& m, int col, int position, bool& cancel);

// The user changed a column's width: the grid's columns are stored in the
// shown sheet.
void mwMainGridColumnResized(MainForm& m, int col);
