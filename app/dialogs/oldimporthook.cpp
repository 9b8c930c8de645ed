// The hook of the version-1 import entry (see oldimporthook.h).
#include "dialogs/oldimporthook.h"

std::function<void()>& oldImportHook() {
    static std::function<void()> hook;
    return hook;
}
