// The per-user folders that outlast one version (see keptfolders.h).
#include "core/keptfolders.h"

#include "core/services.h"

// Keeps one shared set of folder hooks for the whole program; each folder query calls its hook if
// set and otherwise falls back to its default.
KeptFolderHooks& keptFolderHooks() {
    static KeptFolderHooks hooks;
    return hooks;
}

void keptFolderHooksReset() { keptFolderHooks() = KeptFolderHooks{}; }

QString suLastingDataFolder() {
    const auto& lasting = keptFolderHooks().lasting;
    return lasting ? lasting() : suUserDataFolder();
}

QStringList suEarlierDataFolders() {
    const auto& earlier = keptFolderHooks().earlier;
    return earlier ? earlier() : QStringList{};
}
