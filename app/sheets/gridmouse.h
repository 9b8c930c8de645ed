// The mouse on the main window's record lists (MainGrid, the folder's
// records; ReportList and MReportList, query results): making the clicked
// record current, the context menus, and reordering the current folder's
// records by dragging selected rows of MainGrid inside it.
//
// The main window passes its events on unchanged: button (1 left, 2 right),
// shift state (1 Shift, 2 Ctrl) and the point in twips relative to the grid
// for the mouse; the drag's text and the point for the drags (so that the
// drag routines run without a real drag).
//
//   MouseDown -> grOnMouseDown, MouseUp -> grOnMouseUp (the three lists)
//   MainGrid DragStart -> grOnStartDrag, then a drag carrying
//     kRecordDragText; drag-move over MainGrid -> grOnDragOver; a drop on
//     MainGrid -> grReorderOnDrop, then the file drop of the records layer
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Grid;

// The text a drag of records out of MainGrid carries.
inline constexpr std::string_view kRecordDragText = "txr_records";

// Drag state, valid from one drag event to the next: the position in
// RootNow's record list of the record whose row the drag started from (-1
// none), the position the last drag-over would insert at, and the handle
// (hWnd) of the grid of the last valid drag-over (0: the last drag-over
// was no record drag that may reorder).
extern int32_t DragStartRow;
extern int32_t DragTargetIndex;
extern int32_t DragGridHandle;
// Set by a left press on MainGrid with several rows selected and neither
// Shift nor Ctrl: the press keeps the selection (for a drag) and the next
// left release on MainGrid selects the row released on.
extern bool MainGridCancelSelChangeWas;

// A button went down on one of the three lists: on MainGrid the deferred
// selection above is armed; a left press on a data row not yet selected
// makes its record current (frSetRecord through the grid hooks: keeping the
// selection with Shift or Ctrl, from any folder in MReportList). A right
// press on such a row does the same without keeping the selection, so the
// record menu of the release is for that row; a right press inside the
// selection or outside the record rows keeps the selection.
void grOnMouseDown(Grid& grid, int button, int shift, int x, int y);

// A button came up on one of the three lists: the pointer goes back to the
// default; a pending deferred selection of MainGrid selects the data row
// released on; the right button on a selected row opens the record menu
// (PopUpRecordMenu of the main surface); elsewhere on MainGrid the element
// menu of a column heading in sort mode, or the list-view submenu followed
// by the Folder menu's update; elsewhere on a result list the query menu of
// the query the list shows (when that query still exists), whose refresh
// item runs the query again for the current record.
void grOnMouseUp(Grid& grid, int button, int shift, int x, int y);

// A drag starts from MainGrid: DragStartRow becomes the list position of
// the pressed row's record (-1 when it is none of RootNow's records).
void grOnStartDrag(Grid& grid, const std::string& dragData);

// A drag moves over MainGrid at (x, y): only a record drag (its text begins
// with kRecordDragText) over a row of a record of RootNow, in a folder whose
// root_block_reorder is not 1 and on which the user has change access
// (level 2), sets DragGridHandle and DragTargetIndex (the record's position,
// plus one in the row's lower half) and shows the insertion line LinePic
// (200 twips by 3 pixels, red) at the row's bottom, or one pixel above its
// top. Otherwise DragGridHandle stays 0 and no line shows.
void grOnDragOver(Grid& grid, const std::string& dragData, int x, int y);

// A drop on MainGrid: for a record drag whose last drag-over was valid over
// this grid and whose target differs from its start, the selected records
// (readable ones, in selection order) move together to DragTargetIndex in
// RootNow's record list; nothing changes unless every one of them is in the
// list. The grid is refilled in the new order (keeping the rows it listed),
// the current record's row made current and the other moved rows selected;
// then, with root_script_reorder 1, root_script_reorder_sc runs for the
// current record. The folder is written when it is next saved.
void grReorderOnDrop(Grid& grid, const std::string& dragData);
