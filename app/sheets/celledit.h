// Editing field values in the cells of a record grid: what happens when a
// cell editor is about to open (grBeforeEdit) and when it closes with a
// value (grAfterCellEdit), and the database-wide switch for editing in
// grid cells (tsSetAllSheets).
//
// The record whose row is edited is held in GridEditRow (gridedit.h) from
// the first cell edit in its row until its commit; every cell edit changes
// the held record, and the commit (grCommitEditRow) writes it.
#pragma once

#include <cstdint>
#include <string>

class Grid;
class RecordHost;

// The cell editor of the data row at rowIndex, column col, is about to
// open; trigger above 0 when the user asked for it (a refusal is then
// announced), 0 when code did. Sets cancel to refuse the edit:
//  - a row that is no record row, or the same record's row: nothing to do
//    until the column checks;
//  - another record's row: the held record is committed first (refused:
//    cancel); in the main window's lists the row's record is made current
//    (MainGrid keeping its selection, ReportList not, MReportList keeping
//    it and from any folder; refused: cancel); the multi-relational grids
//    skip that;
//  - a locked column that is no drop-down list: cancel, silently;
//  - the row's record becomes the held record (loaded, registered without
//    a host window) with this grid as its grid;
//  - a special column (key not above 0): the edit goes ahead;
//  - an element the user may not edit in this record: text 4540 naming the
//    element (exclamation, only for a trigger above 0) and cancel;
//  - a password, time or number text: the cell shows the stored text for
//    editing; a date text: the stored date in the short date form.
void grBeforeEdit(Grid& grid, int32_t rowIndex, int col, int trigger, bool& cancel);

// The cell editor of the data row at rowIndex, column col, closed with the
// value now in the cell: for an element column of the held record's row the
// value is brought into the stored form of the element (a date text
// "yyyy-mm-dd", a time "hh:mm:ss", a flag "" for "", "False", "0", "No" and
// "Нет" in code page 1251, else "1"); a changed value is stored in the held
// record (GridCellJustStored set; the views refresh) and the element's
// change events run on host. An unchanged value, and a date or time that
// cannot be read (the stored value stays), show the field's value again
// (a password as asterisks). An empty date or time clears the field.
void grAfterCellEdit(RecordHost* host, Grid& grid, int32_t rowIndex, int col);

// Sets option to value in every parameter string that can hold a table
// sheet, in this order: the sheets of TableSheetList (slots 0 to count - 1),
// the stored queries (0 to queryCount - 1) and every element of every form
// (forms in table order). See tsSetSheetOption.
void tsSetAllSheets(const std::string& option, const std::string& value);

// Only for option "edit_allow" and only when props holds the key
// ts_header: ts_edit_allow becomes value. Anything else changes nothing.
void tsSetSheetOption(std::string& props, const std::string& option, const std::string& value);
