// Exports of the store frame: open, create, close, head words, slack limit,
// trace file, message hook.
#include <algorithm>

#include "frame.h"
#include "guard.h"
#include "locks.h"
#include "message.h"
#include "pair.h"
#include "state.h"
#include "sysio.h"
#include "strovane.h"
#include "trace.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffSetMessageHook(StrovaneMessageHook hook, void* ctx) {
    guarded("ffSetMessageHook", [&] { setMessageHook(hook, ctx); });
}

// Takes no lock and runs outside guarded, so asking does not change the answer. The result is for
// the calling place only: 1 when flDbLockHeldHere says so, otherwise 0. A null held is ignored.
STROVANE_API void ffDbLockHeld(int32_t* held) {
    if (held) *held = flDbLockHeldHere() ? 1 : 0;
}

STROVANE_API void ffSetIoFault(int32_t* kind, int32_t* nth, int32_t* error, int32_t* full) {
    guarded("ffSetIoFault", [&] {
        // A null kind counts as 0: both clear the fault, and the other arguments are then not
        // looked at.
        if (!kind || *kind == 0) {
            flClearIoFault();
            return;
        }
        IoFault fault;
        // Only 2 selects a sync fault; any other non-zero kind, such as 1 or 7, selects a write
        // fault. Null arguments fall back to the first call, error 0 and full off.
        fault.kind = *kind == 2 ? IoFault::Kind::sync : IoFault::Kind::write;
        fault.nth = nth ? *nth : 1;
        fault.error = error ? *error : 0;
        fault.full = full && *full != 0;
        flSetIoFault(fault);
    });
}

STROVANE_API void ffIoCounts(int32_t* writes, int32_t* syncs) {
    if (writes) *writes = static_cast<int32_t>(flIoFaultWrites());
    if (syncs) *syncs = static_cast<int32_t>(flIoFaultSyncs());
}

STROVANE_API void ffOpen(const char* path, int32_t* headWord2, int32_t* headWord3, int32_t* mode) {
    guarded("ffOpen", [&] {
        ResetOnThrow reset;
        flOpen(path, headWord2, headWord3, mode);
    });
}

STROVANE_API void ffOpenReadOnly(const char* path, int32_t* headWord2, int32_t* headWord3, int32_t* mode) {
    guarded("ffOpenReadOnly", [&] {
        ResetOnThrow reset;
        // The trailing true is the only difference from ffOpen.
        flOpen(path, headWord2, headWord3, mode, true);
    });
}

STROVANE_API void ffCreate(const char* path) {
    guarded("ffCreate", [&] {
        ResetOnThrow reset;
        flCreate(path);
    });
}

STROVANE_API void ffClose(void) {
    guarded("ffClose", [] { flClose(); });
}

STROVANE_API void ffReadHeadBytes(int32_t* word0, int32_t* word1, int32_t* word2, int32_t* word3) {
    guarded("ffReadHeadBytes", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        // Read into a local array first, so the caller's four words change only after the whole
        // read has succeeded.
        int32_t w[4];
        flReadHeadWords(w);
        *word0 = w[0];
        *word1 = w[1];
        *word2 = w[2];
        *word3 = w[3];
    });
}

STROVANE_API void ffWriteHeadBytes(int32_t* word0, int32_t* word1, int32_t* word2, int32_t* word3) {
    guarded("ffWriteHeadBytes", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        const int32_t w[4] = {*word0, *word1, *word2, *word3};
        flWriteHeadWords(w);
    });
}

STROVANE_API void ffSetMaxFreeSpaceAfterEl(int32_t* n) {
    // A split-off tail needs room for its two ids: the limit is at least 8.
    guarded("ffSetMaxFreeSpaceAfterEl",
            [&] { st().slack = static_cast<uint32_t>(std::max<int32_t>(*n, kMinSlack)); });
}

STROVANE_API void ffLogCreate(const char* path) {
    guarded("ffLogCreate", [&] {
        if (path) flLogCreate(path);
    });
}

STROVANE_API void ffLogClose(void) {
    guarded("ffLogClose", [] { flLogClose(); });
}

STROVANE_API void ffTestSpeed(void) {
    // Takes the database lock and drops it at once, so a call costs one guarded lock round trip
    // and touches no data.
    guarded("ffTestSpeed", [] { DbHold hold; });
}

}  // extern "C"
