// The record grid of the main window the user worked in last (MainGrid,
// ReportList or MReportList): the record commands take their selection
// from it and the record menu asks whether it is the main grid.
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
// mwLastGridIsMain).
void mwAttachGridFocus(MainForm& m);
// Forgets the grid and clears commandHooks().lastRecordGrid (the window's
// end).
void mwDetachGridFocus();
