// The action engine's window hooks and their headless defaults.
#include "actionhooks.h"

namespace {

ActionHooks& hooksInstance() {
    static ActionHooks hooks;
    return hooks;
}

// The headless clipboard: one text for the run.
std::string& memoryClipboard() {
    static std::string text;
    return text;
}

void setDefaults(ActionHooks& h) {
    h = ActionHooks{};
    memoryClipboard().clear();
    h.clipboardText = [] { return memoryClipboard(); };
    h.setClipboardText = [](const std::string& text) { memoryClipboard() = text; };
}

}  // namespace

ActionHooks& actionHooks() {
    static const bool once = [] {
        setDefaults(hooksInstance());
        return true;
    }();
    (void)once;
    return hooksInstance();
}

void actionHooksReset() {
    setDefaults(hooksInstance());
}
