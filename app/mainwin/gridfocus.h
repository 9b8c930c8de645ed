// The record grid of the main window the user worked in last (MainGrid,
// ReportList or MReportList): the record commands take their selection
// from it and the record menu asks whether it is the main grid. The record
// sets of the actions, the print window and the export ("selected rows",
// "the last query's results", the two result lists) are read from the
// window's grids here too.
#pragma once

class Grid;
class MainForm;

// The record grid of m that had the focus last (the grid itself or a
// control inside it, such as a cell editor); nullptr before any had it or
// once that grid is gone.
Grid* mwLastRecordGrid();
// True when no record grid had the focus yet or the last one is MainGrid.
bool mwLastGridIsMain();

// Follows the focus over m's three record grids and registers
// commandHooks().lastRecordGrid (the record menu's focusedGridIsMain asks
// mwLastGridIsMain), and the record sets read from m's grids:
//   - actionHooks().focusedGridSelection: the selected records of the grid
//     used last (MainGrid before any had the focus);
//   - actionHooks().resultListIds: the records listed in ReportList (0) or
//     MReportList (1), in row order;
//   - pickListHooks().recordGrids: the grids' rows and visibility, which of
//     them shows the last query's results (QueryPaneKind);
//   - pickListHooks().recordSetDescription: the record-set description of
//     the parameter texts (kind 120).
// Records the current user may not see are left out of every set.
void mwAttachGridFocus(MainForm& m);
// Forgets the grids and puts back the headless defaults of the hooks above
// (the window's end); the two record-set hooks stay and give no records
// while no window is attached.
void mwDetachGridFocus();
// Registers the two record-set hooks above from the program's start on
// (before the window exists they give no records).
void mwInstallGridFocusHooks();
