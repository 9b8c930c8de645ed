// The form's sheets and the tab order on the property panel: adding,
// deleting, moving and editing sheets, the clicks of the two sheet lists,
// and ordering the tab stops by hand or by position. Elements name their
// sheet by id, so a moved sheet takes its elements along; the form's page
// keys ("sheet_col", "sheet_rule", "sheet_script", ... with a position)
// stay with their position.
#pragma once

#include <cstdint>
#include <string>

struct FormRec;

// Appends a sheet named name to form: the next sheet number becomes its id;
// the first sheet takes every element. False (a beep, nothing added) when
// the form holds the most sheets a 16-bit count allows.
bool edAppendSheet(FormRec& form, const std::string& name);
// Swaps sheets cur and cur + step (-1 or 1); false when either is outside.
bool edSwapSheets(FormRec& form, int32_t cur, int32_t step);
// Removes the sheet record at position s (the ids of the others stay).
void edRemoveSheetRecord(FormRec& form, int32_t s);

// The buttons and lists of the sheets page and the tab-order page.
void edSheetAddClick();
void edSheetDeleteClick();
void edSheetMoveClick(int index);   // 0 up, 1 down
void edSheetPropertiesClick();
void edSheetListClick(int list);    // 0 the form's sheets, 1 the element's sheet
void edTabOrderClick(int index);    // 0 up, 1 down, 2 by columns, 3 by rows
