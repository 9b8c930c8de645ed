// A character typed into, or the button of, a record grid's cell that is
// not being edited as text: type-ahead to the next record whose title
// starts with the character in a read-only cell, the element's own command
// in an editable one.
#pragma once

#include <cstdint>

class Grid;
class HostForm;

// Nothing unless the current row holds a record (id above 0). The form is
// the one the grid's sheet names (ts_form_id).
// Read-only current cell (the grid allows no editing, or its column or the
// cell is locked): for a key above 0 other than "/" and "\", in the first
// column (by number) whose key reads as the form's title element id or
// -2, the next row whose text there starts with the character (any case)
// becomes current: searched from the row after the current one (from the
// current one on the last row), then from the top. Errors of the grid are
// ignored. Keys 0 and -1 (cell buttons) do nothing here.
// Editable current cell whose column key k is above 0: the element command
// (gridEventHooks().elementCommand) of element k runs with host, grid, key,
// the record id and the form's position.
// key: a character code, 0 for a cell button with its menu at the mouse,
// -1 for one with its menu below the cell.
void grCellAction(HostForm* host, Grid& grid, int16_t key);
