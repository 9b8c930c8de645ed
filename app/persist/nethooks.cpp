// Defaults of the network hooks: a local session.
#include "nethooks.h"

std::string NetConnectionParSS;

namespace {

NetHooks defaultNetHooks() {
    NetHooks h;
    h.netMode = [] { return kNetLocal; };
    h.netSendChange = [](const std::string&, bool) {};
    h.netToOther = [](int32_t, const std::string&, const std::string&) {};
    h.requestDbAction = [](const std::string&) { return false; };
    h.updateClientsList = [] {};
    h.logTextRefresh = [] {};
    h.share = [](int32_t) {};
    return h;
}

}  // namespace

NetHooks& netHooks() {
    static NetHooks hooks = defaultNetHooks();
    return hooks;
}

void netHooksReset() { netHooks() = defaultNetHooks(); }

int neNetMode() { return netHooks().netMode(); }
