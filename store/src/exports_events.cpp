// Exports of the network event queue: the program's callback and the fetch
// of one event by its sequence number.
#include "guard.h"
#include "locks.h"
#include "strovane.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffnSetCallBack(StrovaneEventCallback fn, void* ctx) {
    guarded("ffnSetCallBack", [&] { flnSetCallBack(fn, ctx); });
}

STROVANE_API void ffnGetCallBackParams(int32_t* seq, int32_t* code, int32_t* value, char* data,
                                       int32_t* length, int32_t* remaining) {
    guarded("ffnGetCallBackParams",
            [&] { flnGetEvent(*seq, code, value, data, length, remaining); });
}

}  // extern "C"
