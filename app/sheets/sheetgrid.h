// A record grid configured from a table sheet: the hidden key columns, one
// column per sheet column with the cell type its element needs, and the
// sheet's widths, fonts, colours, alignment, edit rights, header, grid
// lines, selection colours, background and row height. The grid keeps the
// repaired sheet in its Tag; the row routines read it from there.
//
// Grid layout: columns 1..3 are hidden: "-1" the record id (gtInt32),
// "-100" the row's fill state (gtInt16), "-200" its dependency list
// (gtText); the sheet's columns follow from column 4, keyed by the column
// id in decimal. A grid that never got a sheet (a result list before its
// first query, the list of a folder showing its content panel) has no key
// columns and lists no records: the row routines find nothing in it rather
// than fail.
#pragma once

#include <cstdint>
#include <string>

#include "core/fontrec.h"
#include "core/idmap.h"

class Grid;
struct GridStyle;

// Key columns of a record grid.
inline constexpr int kGridIdCol = 1;
inline constexpr int kGridFillCol = 2;
inline constexpr int kGridDepCol = 3;
inline constexpr int kGridFirstSheetCol = 4;

// Per grid (by hWnd): the sheet's form id, and 1 when no sheet column has
// colour rules (0 when one has).
extern IdMap GridFormIds;
extern IdMap GridNoRules;
// The back colour of record grids as the first configured grid had it (0
// until then); grids whose sheet has no own back colour use it.
extern int32_t GridDefaultBackColor;

// The style's font becomes font (the character set is the code page's).
void grSetStyleFont(GridStyle& style, const FontRec& font);

// Configures grid from sheet (copied; the caller's text is not changed):
// checks the form (a fault report, logged with the user notified, when
// ts_form_id is not -1 and names no form, then goes on), repairs the copy (tsCheckColumns,
// tsEnsureColDefaults) into the grid's Tag, rebuilds the columns (a
// repeated column id is a fault report naming the existing column's
// number and the column count, and is skipped), applies the styles and leaves the
// grid without rows and drawing on. The header font becomes the measuring
// font (grMeasureFont). A failing grid call ends the configuration: drawing
// goes back on and the error is written to the database log.
void tsSet(Grid& grid, const std::string& sheet);
