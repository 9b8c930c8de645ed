// The program's side of a request's wait for the server (see netwait.h).
#include "net/netwait.h"

#include <atomic>

#include "core/partext.h"
#include "core/progress.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/nethooks.h"

namespace {

// "The server [*] is working on the request: [*] s" / "Waiting for the
// server [*]: [*] s" / "The server [*] has not answered for [*] s; ...".
constexpr int32_t kWaitTexts = 7758;
// Silence that the text names (the server usually answers within it).
constexpr int32_t kSilenceShownMs = 5000;

// Whether the panel shows a wait now (the hook runs on the requesting
// thread, a worker of long work among them).
std::atomic<bool> gShown{false};

}  // namespace

std::string netRequestWaitText(const std::string& server, int32_t elapsedMs, int32_t silentMs,
                               int32_t workingMs) {
    if (elapsedMs < 1000) return {};
    if (silentMs >= kSilenceShownMs)
        return glMsgArgs(txtGet(kWaitTexts, 2), {server, std::to_string(silentMs / 1000)});
    if (workingMs > 0) return glMsgArgs(txtGet(kWaitTexts, 0), {server, std::to_string(workingMs / 1000)});
    return glMsgArgs(txtGet(kWaitTexts, 1), {server, std::to_string(elapsedMs / 1000)});
}

int32_t netRequestWaitHook(void*, int32_t elapsedMs, int32_t silentMs, int32_t workingMs) {
    if (elapsedMs < 0) {
        if (gShown.exchange(false)) mwEndWaiting();
        return 0;
    }
    const std::string text =
        netRequestWaitText(ParGet(NetConnectionParSS, "address"), elapsedMs, silentMs, workingMs);
    if (text.empty()) return 0;
    // Drawn at once on the window's thread (no event runs while it waits
    // itself); handed to it from any other.
    mwShowWaiting(text);
    gShown = true;
    return 0;
}
