// What the record grids' event routines need of the form runtime and the
// windows above them: making a record current, the form's add script, the element command of a grid cell, the user's rights,
// deleting the selected records, titling the record menu, and the main
// window's state. The form runtime registers the real routines
// (frInstallGridEventHooks); each default is what this layer alone can do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "persist/model.h"

class Grid;
class HostForm;

struct GridEventHooks {
    // Makes record recordId the main window's current record (frSetRecord:
    // keepGridRow -1 the grid already stands on it, noShow -1 the form area
    // is not filled, showHere -1 shown wherever its folder lies); 0 when
    // leaving the current record was refused, else -1. Default: -1,
    // nothing shown.
    std::function<int16_t(int32_t& recordId, int16_t keepGridRow, int16_t noShow, int16_t showHere)>
        setRecord;
    // The form's add script (form at FormsTable position formIndex, its
    // variable type = addType): 0 when it ran, -1 when the caller adds the
    // record itself. Default: frOnAdd.
    std::function<int16_t(int16_t formIndex, const std::string& addType)> onAdd;
    // The element command of an editable grid cell: element elementId of
    // the form at formIndex, for record recordId, started by key (a
    // character code; 0 a cell button with the menu at the mouse, -1 one
    // with the menu below the cell) in grid on host (nullptr: none).
    // Default: nothing.
    std::function<void(HostForm* host, Grid& grid, int16_t key, int32_t recordId, int32_t formIndex,
                       int32_t elementId)>
        elementCommand;
    // Whether the current user may run an operation (suHasRight). Default:
    // false.
    std::function<bool(int32_t operation)> hasRight;
    // Deletes the records selected in the main grid after asking (text 520
    // line 1, Yes/No). Default: nothing.
    std::function<void()> deleteSelectedRecords;
    // Titles the record-operation menu for the main grid's selection.
    // Default: nothing.
    std::function<void()> onlyOneRecSelected;
    // True while the please-wait panel runs a long operation. Default: the
    // views service's busy(), false without one.
    std::function<bool()> busy;
    // True while the main window shows only its record list. Default: the
    // views service's mainListOnly(), false without one.
    std::function<bool()> listOnly;
    // Sounds the system beep. Default: QApplication::beep.
    std::function<void()> beep;

    // ---- Editing in grid cells.
    // -1 when the current user may edit element elementIndex of the form at
    // FormsTable position formIndex in record (the record itself must be
    // editable first), else 0. Default: the record check alone
    // (adCanEditRecord, silent).
    std::function<int16_t(const RecordRec& record, int32_t formIndex, int16_t elementIndex)> canEditElement;
};

// The hooks in use (defaults until replaced) and their reset.
GridEventHooks& gridEventHooks();
void gridEventHooksReset();
