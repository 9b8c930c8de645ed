// The record menu of the main window: what it needs of the folder-view
// commands (replaceable, so the menu is tested and runs before those
// commands are registered).
#pragma once

#include <functional>

class HostForm;

struct RecordMenuHooks {
    // Titles the record operations for the current record (forOneRec) or the
    // grid selection; true when two or more rows of the focused grid are
    // selected. Default: false.
    std::function<bool(bool forOneRec)> onlyOneRecSelected;
    // Loads the user operations of the current record's form into the
    // record menu. Default: item 0 hidden.
    std::function<void(HostForm& host)> setUserOpMenu;
    // True when the focused record grid is the main window's MainGrid.
    // Default: the record grid that had the focus last is MainGrid, or none
    // had it yet (mwLastGridIsMain).
    std::function<bool()> focusedGridIsMain;
};
RecordMenuHooks& recordMenuHooks();
void recordMenuHooksReset();
// Registers the folder views' frSetUserOpMenu (the main window's items,
// the current record) as setUserOpMenu and their record-operation titles
// (OnlyOneRecSelected) as onlyOneRecSelected. The program calls it at
// start-up.
void mwInstallFolderViewHooks();
