// The main window's side of editing in its record grids' cells, of their
// mouse menus and of reordering the folder's records by dragging rows of
// MainGrid: the wiring of the grids' edit, mouse and drag events to the
// record-list routines, the insertion line, and the Folder and Add menu
// controls the folder views set.
#pragma once

class Grid;
class MainForm;

// Wires MainGrid, ReportList and MReportList: BeforeEdit and AfterEdit to
// the cell-edit routines (the window as host), MouseDown and MouseUp to the
// mouse routines; the drags over MainGrid reach the drag-over and drop
// routines, files dropped on it the current record's drop handling
// (adHandleDrop, source "mainlist"); a drag of anything else is refused. Makes the insertion line
// LinePic (hidden; hidden again once no mouse button is held or a drag
// leaves the grid) and fills the main surface's list-view, layout,
// subfolder and Add menu members and LinePic. Called by mwAttachPanes
// after it filled the surface.
void mwAttachGridCells(MainForm& m);

// Runs a drag of grid's selected records (grOnStartDrag, then a drag whose
// text is "txr_records"); returns when it ended. The main window starts it
// from MainGrid's DragStart once its own checks pass (gridevents.h).
void mwStartRecordDrag(Grid& grid);
