// What the formula editor needs from the import, which is built above it:
// the id maps an import fills, read when a stored formula is converted with
// the mode "txr_import". Each hook defaults to what this library can do
// alone; the import registers the real maps.
#pragma once

#include <cstdint>
#include <functional>

struct CodeFormHooks {
    // The new id of an imported form, record or folder; -1 when the form or
    // record map holds no entry. Defaults: forms and records -1 (no
    // mapping), folders unchanged.
    std::function<int32_t(int32_t oldFormId)> importFormId;
    std::function<int32_t(int32_t oldRecordId)> importRecordId;
    std::function<int32_t(int32_t oldFolderId)> importFolderId;
};

CodeFormHooks& codeFormHooks();
// Restores the defaults (tests).
void codeFormHooksReset();
