// Record grids spoken of as records rather than rows: the current row's
// record, the selected and listed record ids, the selection count, the
// user's column layout written back into a sheet; and two routines over
// sheet texts: the first sheet of a form and copying one sheet's keys into
// another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

class Grid;

// The record id of the current row (its cell in column "-1"); 0 when the
// grid has no data rows, no current row, or the current row is a group row.
int32_t grCurrentRecordId(const Grid& grid);

// The ids of the selected data rows: ranges in the order they were made,
// rows ascending within a range (a row in two ranges is listed twice).
// Group rows, rows past the end and ids not above 0 are skipped; with
// accessFilter, so are records the current user may not see
// (adRecordAccessById level 0).
std::vector<int32_t> grSelectedRecordIds(const Grid& grid, bool accessFilter);

// The ids of every data row in row-index order, filtered as above.
std::vector<int32_t> grListedRecordIds(const Grid& grid, bool accessFilter);

// The number of selected rows: the sum of (last - first + 1) over the
// ranges; group rows count.
int32_t grSelectedCount(const Grid& grid);

// Writes the grid's sheet columns (from column 4; hidden columns, such as
// the grouping columns, are not sheet columns) into sheet: ts_col_id<k> in
// grid order, ts_col_width<id> the column's width in twips but at least
// 120, ts_col_n their number. Other keys stay.
void grSaveColumnWidths(const Grid& grid, std::string& sheet);

// The position of the first sheet of list (positions 0..256; an empty
// text ends the search) whose ts_form_id equals formId; 0 when none does.
int32_t grSheetIndexByForm(const TextList& list, int32_t formId);

// Sets every "ts_" and "cr_" pair of source into dest in source order
// (ParSet); with keepIdentity, ts_id and ts_form_id are not copied. Other
// pairs of source are ignored; pairs of dest that source lacks stay.
void grCopySheet(std::string& dest, const std::string& source, bool keepIdentity);

// ---- General grid routines, by row key (the grid's "key" column) and
// position.
// The key of the current row; "" when there is none.
std::string grCurrentRowKey(const Grid& grid);
// The current row's index as decimal text; "" when there is none.
std::string grCurrentRowPos(const Grid& grid);
// The index of the top visible row; -1 when the grid shows no rows.
int32_t grTopRow(const Grid& grid);
// Scrolls so that the row at index is the top visible row (as far as the
// scroll range allows); an index outside the rows changes nothing.
void grSetTopRow(Grid& grid, int32_t index);
// Makes the first row (from the top) whose key equals key current; false
// when no row has it.
bool grSelectRowByKey(Grid& grid, const std::string& key);
// direction 1: the row above becomes current; 2: the row below; other
// values nothing. False when there is no such row.
bool grStepRow(Grid& grid, int16_t direction);
