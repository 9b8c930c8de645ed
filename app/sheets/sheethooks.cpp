// The record grids' hooks and their defaults.
#include "sheets/sheethooks.h"

namespace {

SheetHooks makeDefaults() {
    SheetHooks h;
    h.currentRecord = [] {
        RecordRec r;
        r.id = -1;
        return r;
    };
    h.columnHeaderImages = []() -> const ImageList* { return nullptr; };
    return h;
}

}  // namespace

SheetHooks& sheetHooks() {
    static SheetHooks hooks = makeDefaults();
    return hooks;
}

// Assigns into the one static object, so references taken earlier from sheetHooks() stay valid and
// see the defaults after the reset.
void sheetHooksReset() { sheetHooks() = makeDefaults(); }
