// Folder elements, the folder cache and RootNow.
#include "folders.h"

FolderRec RootNow;
bool ImportSourceOpen = false;
FolderCacheTable FolderCache;

namespace {
FolderHooks defaultFolderHooks() {
    FolderHooks h;
    h.updateFolderMenu = [] {};
    return h;
}
FolderHooks& folderHooksStore() {
    static FolderHooks hooks = defaultFolderHooks();
    return hooks;
}
}  // namespace

FolderHooks& folderHooks() { return folderHooksStore(); }
void folderHooksReset() { folderHooksStore() = defaultFolderHooks(); }

void neClearFolderCache() {
    FolderCache = FolderCacheTable{};
    RootNow = FolderRec{};
}
void neSerializeFolder(int16_t, FolderRec&, bool) {}
void neLoadFolder(int32_t, FolderRec&, bool, bool) {}
void neSaveFolder(int32_t, const FolderRec&, bool) {}
bool neFolderCachePut(const FolderRec&, bool) { return true; }
bool neFoldersEqual(const FolderRec&, const FolderRec&) { return false; }
void neCreateEmptyEl(int32_t& newId, int32_t) { newId = 0; }
std::string neFolderNotice(const FolderRec&) { return {}; }
