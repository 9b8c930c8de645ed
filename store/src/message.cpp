// Message boxes of the library, delivered to the program's hook.
#include "message.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "locks.h"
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

struct HeldMessage {
    std::string text;
    std::string title;
    int32_t style = 0;
};

// The messages this thread raised while it held the database lock.
thread_local std::vector<HeldMessage> tHeld;

int32_t deliver(const std::string& text, const std::string& title, int32_t style) {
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

}  // namespace

int32_t flMsgBox(const std::string& text, const std::string& title, int32_t style) {
    if ((style & 7) == 0 && flDbLockHeldHere()) {
        tHeld.push_back({text, title, style});
        return kAnswerOk;
    }
    return deliver(text, title, style);
}

void flDeliverHeldMessages() {
    // Taken first: a message told now may lead to more store calls.
    std::vector<HeldMessage> held;
    held.swap(tHeld);
    for (const HeldMessage& m : held) deliver(m.text, m.title, m.style);
}

void setMessageHook(StrovaneMessageHook hook, void* ctx) {
    std::lock_guard lock(hookState().mutex);
    hookState().hook = hook;
    hookState().ctx = ctx;
}

void flProtection(const std::string& text) { flMsgBox(text, "Protection system", 0x30); }

}  // namespace strovane
