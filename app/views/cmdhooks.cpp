// The commands' hooks and their defaults (see cmdhooks.h).
#include "views/cmdhooks.h"

namespace {

// Gives the hooks callable defaults, since callers invoke them without testing and an empty
// std::function would throw.
CommandHooks defaultCommandHooks() {
    // lastRecordGrid already has its default from the member initializer.
    CommandHooks h;
    h.externalInit = [](bool, const std::string&, int32_t) {};
    h.externalShow = [] {};
    h.externalRun = [] {};
    h.externalClose = [] {};
    h.externalCount = [](bool) { return int32_t{0}; };
    h.propertiesShown = [] { return false; };
    h.showProperties = [](int16_t, const std::string&, int16_t, int16_t) {};
    h.unloadProperties = [] {};
    return h;
}

}  // namespace

CommandHooks& commandHooks() {
    static CommandHooks hooks = defaultCommandHooks();
    return hooks;
}

// Assigns in place, so references from commandHooks() stay valid.
void commandHooksReset() { commandHooks() = defaultCommandHooks(); }
