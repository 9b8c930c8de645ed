// Rows of a record grid configured by tsSet: a row is added holding only
// its record id and is filled the first time it comes into view; while its
// cells are computed the row notes which other fields of its record
// ("&" read field ":" column "&") and which other records ("*" record ":"
// column "*") they read, so that a change refreshes exactly the cells that
// show it. Rows are added, refreshed, hidden and removed by record id.
//
// Fill states (column "-100"): 0 not filled yet, 1 filled, 2 hidden (the
// record is unreadable, unavailable or filtered out). Rows are addressed by
// row index (place in the current order, header included) or by row number
// (the row's own number) as each routine says.
#pragma once

#include <cstdint>
#include <string_view>

#include "persist/model.h"
#include "records/ruleeval.h"

class Grid;

// Fill states of a row.
inline constexpr int16_t kRowUnfilled = 0;
inline constexpr int16_t kRowFilled = 1;
inline constexpr int16_t kRowHiddenState = 2;

// The row index grRowOfRecord found last (-1: none), shared by all grids.
extern int32_t GridRowIndexCache;

// The row filter of the record chooser: rows of the grid whose hWnd() is
// RowFilterGridHandle (0: no grid) are filled only for records that match
// RowFilterRules; other records' rows are hidden. Other grids show every
// record.
extern int32_t RowFilterGridHandle;
extern CompiledRuleSet RowFilterRules;

// Fills every unfilled row in view (grFillRowIfNeeded) inside one
// calculation session with drawing off, and again while filling changed
// the last row in view; then, with scrollToTop, scrolls to the first row.
// The redraw setting is restored.
void grRefreshRows(Grid& grid, bool scrollToTop);

// Fills the data row at index when it is unfilled and holds a record id
// above 0: a record the user may not read, one that is unavailable, or one
// the row filter refuses gets its row hidden (grHideRowAt); otherwise
// grFillRecordRow.
void grFillRowIfNeeded(Grid& grid, int32_t index);

// Computes every sheet column of row number for record with dependency
// recording on, then sets the fill state to 1 and the dependency cell to
// what was noted.
void grFillRecordRow(Grid& grid, int32_t number, const RecordRec& record);

// Computes the cell of column col (4 and above) in row number: empty for an
// element column when the record is not of the sheet's form; the stored
// file's bytes for a picture column; the field's value (a number column
// without the element's format, others as shown, passwords as one "*" per
// character). Unless the grid has no colour rules, the column's rules
// colour the cell (grRuleColors on the grid's Tag).
void grFillCell(Grid& grid, const RecordRec& record, int32_t number, int col);

// Appends an unfilled row for the record id; then grUpdateHeaderVisibility.
void grAddRecordRow(Grid& grid, int32_t recordId);

// Refreshes the record's row: elementId -1 refills the whole row; another
// id refills the columns of that element (and the title column -2 when it
// is the form's title element) and the columns noted as reading it. False
// when no row shows the record.
bool grRefreshRecordRow(Grid& grid, const RecordRec& record, int32_t elementId);

// Refills, in every row whose dependency cell notes record recordId, the
// columns noted for it.
void grRefreshLinkedRows(Grid& grid, int32_t recordId);

// The row number of the record's row, 0 when none (or recordId <= 0). Tries
// the row indexes next to the cached one first (p + 1, p, p - 1).
int32_t grRowOfRecord(Grid& grid, int32_t recordId);

// The record id of the data row at index; 0 for no rows, a group row or an
// index outside the rows.
int32_t grRowRecordId(const Grid& grid, int32_t index);

// Removes the record's row (then grUpdateHeaderVisibility); false when it
// has none.
bool grDeleteRecordRow(Grid& grid, int32_t recordId);

// Hides the record's row when it has one (grHideRowAt).
void grHideRecordRow(Grid& grid, int32_t recordId);

// Hides the data row at index (rows at index 0 and 1 are collapsed to
// height 0 instead) and sets its fill state to 2.
void grHideRowAt(Grid& grid, int32_t index);

// With ts_header_hide 1 and ts_header 1 in the grid's sheet: the header row
// is shown exactly while the grid has a data row. Otherwise nothing.
void grUpdateHeaderVisibility(Grid& grid);

// Whether row number / a column with that key exists (never throw).
bool grRowExists(const Grid& grid, int32_t number);
bool grHasColumn(const Grid& grid, std::string_view key);
bool grColumnExists(const Grid& grid, std::string_view key);
