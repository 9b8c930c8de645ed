// A library of the system opened when first needed (see dynlib.h).
#include "core/dynlib.h"

#include <dlfcn.h>

// Tries the candidates in order until one loads, and keeps the failures' reasons in error_ only
// when none did. Later lookups add missing routines to the same text, so an empty error_ means the
// library and the routines looked up so far were found.
DynLib::DynLib(std::initializer_list<const char*> names) {
    std::string reasons;
    for (const char* name : names) tryOpen(name, reasons);
    if (!handle_) error_ = reasons.empty() ? "no library named" : reasons;
}

DynLib::DynLib(const std::vector<std::string>& paths) {
    std::string reasons;
    for (const std::string& path : paths) tryOpen(path.c_str(), reasons);
    if (!handle_) error_ = reasons.empty() ? "no library named" : reasons;
}

void DynLib::tryOpen(const char* name, std::string& reasons) {
    if (handle_) return;
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_) return;
    const char* why = dlerror();
    if (!reasons.empty()) reasons += "\n";
    if (why) {
        reasons += why;
    } else {
        reasons += name;
        reasons += ": cannot be loaded";
    }
}

void* DynLib::symbol(const char* name) {
    // With no library open, error_ already says why, so the lookup adds nothing.
    if (!handle_) return nullptr;
    // Clears an earlier failure, so that the text read after dlsym belongs to this lookup.
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found) {
        const char* why = dlerror();
        if (!error_.empty()) error_ += "\n";
        if (why) {
            error_ += why;
        } else {
            error_ += "missing routine ";
            error_ += name;
        }
    }
    return found;
}
