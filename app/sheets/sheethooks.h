// What the record grids need of the windows above them: the main window's
// current record and its column-header image list. The main window
// registers them; the defaults answer as when no window is up.
#pragma once

#include <functional>

#include "persist/model.h"

class ImageList;

struct SheetHooks {
    // The main window's current record (combo items of a sheet's combo
    // columns are listed for it). Default: an empty record (id -1).
    std::function<RecordRec()> currentRecord;
    // The image list of column-header pictures ("attach", "link").
    // Default: none (nullptr), the headers then show no picture.
    std::function<const ImageList*()> columnHeaderImages;
};

// The hooks in use (defaults until replaced) and their reset.
SheetHooks& sheetHooks();
void sheetHooksReset();
