// The folder views' replaceable routines (see viewhooks.h).
#include "views/viewhooks.h"

namespace {

FolderViewHooks makeDefaults() {
    FolderViewHooks h;
    h.drawInfoPanel = [] {};
    h.setResultMode = [](bool, int16_t) {};
    h.netClientCount = [] { return int32_t{0}; };
    h.netServerReadyText = [] { return std::string(); };
    h.netServerAddress = [] { return std::string(); };
    return h;
}

FolderViewHooks& store() {
    // Built on first use, so it is ready however early a caller asks.
    static FolderViewHooks hooks = makeDefaults();
    return hooks;
}

}  // namespace

FolderViewHooks& folderViewHooks() { return store(); }
void folderViewHooksReset() { store() = makeDefaults(); }
