// Exports of the store frame that need no open database.
#include "guard.h"
#include "message.h"
#include "strovane.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffSetMessageHook(StrovaneMessageHook hook, void* ctx) {
    guarded("ffSetMessageHook", [&] { setMessageHook(hook, ctx); });
}

STROVANE_API void ffTestSpeed(void) {
    guarded("ffTestSpeed", [] {});
}

}  // extern "C"
