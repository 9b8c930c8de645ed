// The share password hooks: see sharepass.h.
#include "persist/sharepass.h"

// Holds the program-wide share password hooks, empty until filled, and the flag for the last noted
// refusal.
SharePassHooks& sharePassHooks() {
    static SharePassHooks hooks;
    return hooks;
}

void sharePassHooksReset() { sharePassHooks() = SharePassHooks{}; }

namespace {
bool gRefused = false;
}  // namespace

bool neSharePasswordRefused() { return gRefused; }
void neNoteSharePasswordRefused(bool refused) { gRefused = refused; }
