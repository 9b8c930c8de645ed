// Message boxes of the library, delivered to the program's hook.
#include "message.h"

#include <cstdio>
#include <mutex>

#include "strovane.h"

namespace strovane {
namespace {

struct HookState {
    std::mutex mutex;
    StrovaneMessageHook hook = nullptr;
    void* ctx = nullptr;
};

// Never destroyed: a library thread may still show a message while the
// process exits.
HookState& hookState() {
    static HookState* state = new HookState;
    return *state;
}

}  // namespace

int32_t flMsgBox(const std::string& text, const std::string& title, int32_t style) {
    StrovaneMessageHook hook;
    void* ctx;
    {
        std::lock_guard lock(hookState().mutex);
        hook = hookState().hook;
        ctx = hookState().ctx;
    }
    if (hook) return hook(ctx, text.c_str(), title.c_str(), style);
    std::fprintf(stderr, "[Strovane] %s: %s\n", title.c_str(), text.c_str());
    return strovaneDefaultAnswer(style);
}

void setMessageHook(StrovaneMessageHook hook, void* ctx) {
    std::lock_guard lock(hookState().mutex);
    hookState().hook = hook;
    hookState().ctx = ctx;
}

void flProtection(const std::string& text) { flMsgBox(text, "Protection system", 0x30); }

}  // namespace strovane
