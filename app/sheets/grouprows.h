// Filling a record grid with a list of records: one unfilled row per record
// (filled when it comes into view) and, when the grid's sheet groups its
// rows, the grouping columns, group header and footer rows with their
// summaries, and the group row styles. Also the record-list routines built
// on it: filling in the records' own order, showing a record's row and
// refilling every row.
#pragma once

#include <cstdint>
#include <vector>

class Grid;

// Most grouping levels a sheet has (ts_group_id0..ts_group_id10).
inline constexpr int kMaxGroupLevels = 11;
// Most summaries per level (ts_grcalc<level>f0..f6).
inline constexpr int kMaxGroupCalcs = 7;
// Default group row colours.
inline constexpr int32_t kGroupHeaderBack = 230 + 230 * 256 + 230 * 65536;
inline constexpr int32_t kGroupFooterBack = 255 + 255 * 256 + 220 * 65536;

// Fills grid (configured by tsSet) with a row per id, in the order order
// gives (indexes into ids; empty or a first entry of -1: the ids' own
// order; indexes outside ids are skipped). With grouping levels in the
// sheet (ts_group_id<level> until the first 0, at most 11) each level's
// column is found by key, or added hidden and captioned with the element's
// name; every record is loaded once to fill its grouping cells; the
// summaries (ts_grcalc<level>f/o/t<k>: sum, average, count, minimum,
// maximum) become group calculations with the caption
// "' ' & ' " label "' & GroupCalc(n)"... in the footer, or in the header
// after "GroupColCaption & ': ' & GroupingValue & ','&" when the level has
// no footer (a quote in a label is doubled); the group styles are the
// sheet's or the defaults; groups start collapsed with ts_collapse 1; grid
// column 4 is widened by 10 pixels per level once per configuration
// (col4_group_resized in the grid's Tag). Then grUpdateHeaderVisibility,
// and with refresh grRefreshRows.
void tsGroupRows(Grid& grid, const std::vector<int32_t>& ids, const std::vector<int32_t>& order,
                 bool refresh);

// tsGroupRows in the ids' own order.
void grFillRecords(Grid& grid, const std::vector<int32_t>& ids, bool refresh);

// Makes the record's row current when the grid has one.
void grShowRecordRow(Grid& grid, int32_t recordId);

// Sets every row's fill state back to 0 (hidden rows are shown again, to be
// tested anew) and fills the rows in view, scrolled to the top.
void grRefillAllRows(Grid& grid);
