// What the folder and record chooser needs of the windows above it: the
// table sheet of a folder's record list and whether the main window offers
// adding folders. The libraries that own them register the real routines;
// each default is what this layer alone can do.
#pragma once

#include <functional>
#include <string>

#include "persist/model.h"

struct ChooserHooks {
    // The table-sheet text that lists folder's records (the folder views'
    // frRootSheet). Default: the built-in simple-list sheet (id 1001) of
    // TableSheetList, "" when it is missing.
    std::function<std::string(FolderRec& folder)> rootSheet;
    // Whether the main window's add menu is visible (the new-folder button
    // is offered only then). Default: true.
    std::function<bool()> addMenuVisible;
};

// The hooks in use (defaults until replaced) and their reset.
ChooserHooks& chooserHooks();
void chooserHooksReset();

// The built-in simple-list sheet (id 1001) of TableSheetList; "" when the
// table lacks it.
std::string choSimpleListSheet();
