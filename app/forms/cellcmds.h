// Element commands in grid cells: a key or the cell button in an editable
// cell of an element whose value is not typed in place opens the element's
// own commands, as its control would in a form: the image commands, the
// link field's popup, a menu of the related records of a multi-relational
// element (view, add, new, remove), or the rich-text editor. And the
// registrations of the element menus' routines into the layers below.
#pragma once

#include <cstdint>
#include <string>

class Grid;
class HostForm;

// The popup position for a cell command: "" (at the mouse) for key 0;
// otherwise "x y", twips in the host window, just below the grid's current
// cell (the grid's Left + the cell's left, the grid's Top + the cell's top
// + its height).
std::string elCellPopupPosition(const Grid& grid, int16_t key);

// The element command of element elementId of the form at formIndex for
// record recordId, started by key in grid on host. Image (kind 0) and link
// fields (kind 3): unless the element's event 2 runs a script, the image
// commands or the link popup. Multi-relational (kind 9): the cell menu of
// its related records. Rich text (kind 13): the results window's editor;
// an edited value is stored, its change handling run and the record saved.
// The record is saved after the image, link and relation commands. Nothing
// without a host or for other kinds.
void elGridCellCommand(HostForm* host, Grid& grid, int16_t key, int32_t recordId, int32_t formIndex,
                       int32_t elementId);

// Registers the element routines below: formHooks().elFillMRGrid
// (elMRFillGrid) and gridEventHooks().elementCommand (elGridCellCommand,
// logging what escapes it). The program calls it once at start-up.
void elInstallElementMenus();
