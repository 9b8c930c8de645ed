// The chooser's hooks and their defaults.
#include "forms/chooserhooks.h"

#include "persist/lookups.h"

namespace {

// Keeps the chooser's callbacks in one static object, built on first use; a reset assigns fresh
// defaults into it, so references already handed out stay valid.
constexpr int32_t kSimpleListSheetId = 1001;

ChooserHooks makeDefaults() {
    ChooserHooks h;
    // The folder is ignored: by default all folders share one sheet.
    h.rootSheet = [](FolderRec&) { return choSimpleListSheet(); };
    h.addMenuVisible = [] { return true; };
    return h;
}

}  // namespace

std::string choSimpleListSheet() {
    const int32_t at = grSheetIndexById(TableSheetList, kSimpleListSheetId);
    if (at < 0 || at >= static_cast<int32_t>(TableSheetList.texts.size())) return {};
    return TableSheetList.texts[static_cast<size_t>(at)];
}

ChooserHooks& chooserHooks() {
    static ChooserHooks hooks = makeDefaults();
    return hooks;
}

void chooserHooksReset() { chooserHooks() = makeDefaults(); }
