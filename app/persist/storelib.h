// Binding of the program to the record store library.
//
// The program never links libStrovane.so at build time. The first call of
// strovaneApi() opens it with dlopen by absolute path (the program's own
// folder first, then the installation's library folder, lib/kzm_vn beside
// the program's bin folder) and resolves every
// export of STROVANE_EXPORTS once. The store wrappers call the library only
// through this table.
#pragma once

#include <string>
#include <vector>

#include "strovane.h"

// One function pointer per export of the library, named as the export.
struct StrovaneApi {
#define STROVANE_MEMBER_(ret, name, params) ret(*name) params = nullptr;
    STROVANE_EXPORTS(STROVANE_MEMBER_)
#undef STROVANE_MEMBER_
};

// The bound export table once the library is loaded, else nullptr: what
// strovaneApi() answers without a call once loading is done.
extern const StrovaneApi* gStrovaneBound;
// Loads the library and binds its exports (strovaneApi's first call).
const StrovaneApi* strovaneApiLoad();

// The bound export table, loading the library at the first call. When the
// library or one of its exports is missing, the dlerror() text is reported
// once through the message-box service and nullptr is returned (then and on
// every later call). Inline: the store wrappers ask for it on every call.
inline const StrovaneApi* strovaneApi() {
    if (const StrovaneApi* api = gStrovaneBound) return api;
    return strovaneApiLoad();
}

// The file name of the library and the absolute paths tried, in order.
inline constexpr const char* kStrovaneFileName = "libStrovane.so";
std::vector<std::string> strovaneSearchPaths();

// Opens the library file ahead, on any thread, without binding it or
// reporting anything: the library and what it links (the TLS library) are
// loaded and initialised then, and strovaneApi() later finds them loaded.
// Nothing happens when no path loads (strovaneApi() reports that).
void strovanePreload();

// The path the library was loaded from ("" when it is not loaded).
std::string strovaneLoadedPath();

// The message hook the program gives the library (ffSetMessageHook): on
// the window's thread the message-box service; from another thread a
// message is handed to the window's thread, a question answered by its
// default button without waiting.
StrovaneMessageHook strovaneMessageHook();

// Opens the first of paths that loads and resolves every export into api.
// On failure returns false with the dlerror() texts in error.
bool strovaneLoadFrom(const std::vector<std::string>& paths, StrovaneApi& api,
                      std::string& loadedPath, std::string& error);
