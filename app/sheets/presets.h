// The fixed grid set-ups of the small lists that do not show records
// through a table sheet: the access-rights grid, the check lists and the
// plain one-line lists; the check list's toggling by key and by click; and
// the measuring font the record grids leave behind for these lists.
#pragma once

#include <cstdint>
#include <string>

#include "core/fontrec.h"

class Grid;

// Colours of the lists' "Selection" style.
inline constexpr int32_t kPresetSelBack = 255 * 65536;               // RGB(0,0,255)
inline constexpr int32_t kPresetSelBack2 = 100 * 65536;              // RGB(0,0,100)
inline constexpr int32_t kPresetSelFore = 255 + 255 * 256 + 100 * 65536;  // RGB(255,255,100)
// Row height of the rights grid and the check list, twips.
inline constexpr int kPresetRowHeight = 300;

// The font record grids measure their header with (tsSet sets it to the
// header font); the plain lists take their row height from it. Until a
// record grid set it, the standard font of the options.
FontRec grMeasureFont();
void grSetMeasureFont(const FontRec& font);
// The height of text (one line per line feed) in the measuring font, twips.
int grTextHeightTwips(const std::string& text);
// The same in the given font.
int grFontTextHeightTwips(const FontRec& font, const std::string& text);

// Each preset removes every row, column and grouping level of the grid,
// applies its settings and adds its columns; the caller adds the rows.
// Common: the last column stretches to the grid's width; one row selected
// at a time.
//
// Rights grid: a header row; editing allowed; rows 300 twips; no grid
// lines; "Selection" RGB(0,0,255) with a gradient to RGB(0,0,100); columns
// "read" and "write" (check boxes, 600 twips, editable, captions text 2510
// lines 1 and 2) and "name" (read-only, text 2510 line 3). Scrolled to the
// top.
void grSetupRightsGrid(Grid& grid);

// Check list: no header row; editing allowed; rows 300 twips; no grid
// lines; "Selection" as the rights grid with text colour RGB(255,255,100);
// columns "chec" (check box, 320 twips, editable), "text" (read-only),
// "key" and "index" (hidden). A row is added as the four fields joined by
// Chr(8): check value (0 or 1), caption, key, index. Scrolled to the top.
void grSetupChecklist(Grid& grid);

// Plain list: no header row, no editing, no columns (the caller adds its
// own); rows as high as the text "Aaqwjgdaert" in the measuring font times
// factor. Grid lines and "Selection" stay as they were.
void grSetupPlainList(Grid& grid, float factor);

// Enter (13) or Space (32): the check cell of the current row becomes 1
// minus its value and the result is true (also when the grid refused, e.g.
// no current row). Any other key: false, nothing changes.
bool grChecklistKeyToggle(Grid& grid, int keyAscii);

// After a mouse button was released over a check list: when the column
// under the mouse is "chec", the check cell of the row under the mouse
// becomes 1 minus its value. Errors of the grid are ignored.
void grChecklistClickToggle(Grid& grid);
