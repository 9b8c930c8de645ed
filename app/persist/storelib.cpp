// Loads libStrovane.so by absolute path at first use and resolves its exports.
#include "persist/storelib.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/boxgate.h"
#include "core/services.h"
#include "core/dblog.h"
#include "core/dynlib.h"
#include "core/uithread.h"
#include "persist/dbdamage.h"
#include "persist/nethooks.h"
#include "persist/storewatch.h"

// The installation's private library folder, relative to the program's
// folder (bin/ of the installation prefix); the build sets it.
#ifndef KZM_LIBDIR_FROM_BINDIR
#define KZM_LIBDIR_FROM_BINDIR "../lib/kzm_vn"
#endif

namespace {

enum class LoadState { NotTried, Loaded, Failed };

LoadState gState = LoadState::NotTried;
StrovaneApi gApi;
std::string gLoadedPath;
std::thread::id gProgramThread;

std::string programFolder() {
    std::array<char, 4096> buf{};
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string path(buf.data(), static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

// The library's own message boxes. On the window's thread they go to the
// message-box service. A library thread, or a worker of long work that made
// the store call, must not block: a message is handed to the window's
// thread and shown there by this same hook, a question is answered by its
// default button (suMsgBox's rule for other threads).
int32_t libraryMessage(void*, const char* text, const char* title, int32_t style) {
    std::string t = text ? text : "";
    std::string c = title ? title : "";
    if (!uiOnWindowThread()) {
        if ((style & 7) == 0) {
            uiHandToWindow([t, c, style] { libraryMessage(nullptr, t.c_str(), c.c_str(), style); });
            return strovaneDefaultAnswer(style);
        }
        return suMsgBox(t, style, c, true);
    }
    if (!QCoreApplication::instance() && std::this_thread::get_id() != gProgramThread) {
        // Without an application (no windows), another thread than the
        // program's writes the text and takes the default button.
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        return strovaneDefaultAnswer(style);
    }
    // While a database opens, its damage is told in one plain window.
    if (neHoldStoreMessage(t, c)) return strovaneDefaultAnswer(style);
    // A save that watches for failures tells the user itself, in one plain
    // sentence; the store's own text goes to the log.
    if (c == "Protection system" && neStoreMessagesHeld()) {
        txtDbLog(c + ": " + t, "error", true);
        return strovaneDefaultAnswer(style);
    }
    // A sharing server shows no box in front of its clients' work: what the
    // store tells while a client is served goes to the notification list
    // and the log.
    if (neNetMode() == kNetServer && boxGateServing() && (style & 7) == 0) {
        txtDbLog(c + ": " + t, "error");
        return strovaneDefaultAnswer(style);
    }
    // Anything else passes the gate of boxes (a store question asked while
    // a client is served is answered by its default button there).
    return suMsgBox(t, style, c, true);
}

// The gate's probe: does the program's thread hold the database lock?
bool storeLockHeld() {
    if (gState != LoadState::Loaded || std::this_thread::get_id() != gProgramThread) return false;
    int32_t held = 0;
    gApi.ffDbLockHeld(&held);
    return held != 0;
}

}  // namespace

std::vector<std::string> strovaneSearchPaths() {
    std::vector<std::string> paths;
    std::string own = programFolder();
    if (own.empty()) return paths;
    // Beside the program (the build folder), then the installation's library
    // folder found from the program's own place, so that an installed tree
    // works wherever it was put and no build path is compiled in.
    paths.push_back(own + "/" + kStrovaneFileName);
    const std::filesystem::path installed =
        std::filesystem::path(own) / KZM_LIBDIR_FROM_BINDIR / kStrovaneFileName;
    paths.push_back(installed.lexically_normal().string());
    return paths;
}

void strovanePreload() {
    // Opened for the run (the loader keeps it); the reasons of a failure are
    // left to strovaneApi().
    const DynLib opened(strovaneSearchPaths());
}

std::string strovaneLoadedPath() { return gLoadedPath; }

StrovaneMessageHook strovaneMessageHook() { return &libraryMessage; }

bool strovaneLoadFrom(const std::vector<std::string>& paths, StrovaneApi& api,
                      std::string& loadedPath, std::string& error) {
    error.clear();
    for (const auto& candidate : paths) {
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* e = dlerror();
            if (!error.empty()) error += "\n";
            error += e ? std::string(e) : candidate + ": cannot be loaded";
            continue;
        }
        StrovaneApi bound;
#define STROVANE_BIND_(ret, name, params)                                       \
        dlerror();                                                              \
        bound.name = reinterpret_cast<ret(*) params>(dlsym(handle, #name));     \
        if (!bound.name) {                                                      \
            const char* e = dlerror();                                          \
            if (!error.empty()) error += "\n";                                 \
            error += e ? std::string(e) : candidate + ": missing export " #name; \
            continue;                                                           \
        }
        STROVANE_EXPORTS(STROVANE_BIND_)
#undef STROVANE_BIND_
        api = bound;
        loadedPath = candidate;
        return true;
    }
    return false;
}

const StrovaneApi* gStrovaneBound = nullptr;

const StrovaneApi* strovaneApiLoad() {
    if (gState == LoadState::Loaded) return &gApi;
    if (gState == LoadState::Failed) return nullptr;
    gState = LoadState::Failed;
    gProgramThread = std::this_thread::get_id();

    std::string error;
    if (strovaneLoadFrom(strovaneSearchPaths(), gApi, gLoadedPath, error)) {
        gState = LoadState::Loaded;
        gApi.ffSetMessageHook(&libraryMessage, nullptr);
        boxGateSetLockProbe(&storeLockHeld);
        // Set only now: the hook is in place before any other call.
        gStrovaneBound = &gApi;
        return &gApi;
    }
    suMsgBox("The record store library could not be loaded:\n" + error, vbCritical);
    return nullptr;
}
