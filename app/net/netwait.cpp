// The program's side of a request's wait for the server (see netwait.h).
#include "net/netwait.h"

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

bool gShown = false;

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
    ProgressService* panel = progressService();
    if (!panel) return 0;
    if (elapsedMs < 0) {
        if (gShown) panel->endWaiting();
        gShown = false;
        return 0;
    }
    const std::string text =
        netRequestWaitText(ParGet(NetConnectionParSS, "address"), elapsedMs, silentMs, workingMs);
    if (text.empty()) return 0;
    panel->showWaiting(text);
    gShown = true;
    return 0;
}
