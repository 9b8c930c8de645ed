// Exports of the backup stream. The head-block calls touch only the
// stream; the element calls hold the database lock while they read or
// create an element.
#include "backup.h"
#include "format.h"
#include "guard.h"
#include "pair.h"
#include "strovane.h"

using namespace strovane;

extern "C" {

STROVANE_API void bfOpenWrite(const char* path, int32_t* error) {
    guarded("bfOpenWrite", [&] {
        *error = 0;
        // A null path sets the error to 1 without reaching bfOpen, the same result as a failed
        // open; error itself must point to writable memory.
        if (!path || !bfOpen(path, true)) *error = 1;
    });
}

STROVANE_API void bfOpenRead(const char* path, int32_t* error) {
    guarded("bfOpenRead", [&] {
        *error = 0;
        if (!path || !bfOpen(path, false)) *error = 1;
    });
}

STROVANE_API void bfClose(void) {
    guarded("bfClose", [] { bfCloseStream(); });
}

STROVANE_API void bfStartHeadW(void) {
    guarded("bfStartHeadW", [] { bfHeadStartWrite(); });
}

STROVANE_API void bfWrite4(int32_t* value) {
    guarded("bfWrite4", [&] {
        uint8_t b[4];
        // The value passes to the head as the 4 bytes putI32 lays out, which bfRead4 turns back
        // with getI32.
        putI32(b, *value);
        bfHeadPut(b, 4);
    });
}

STROVANE_API void bfWrite2(int16_t* value) {
    guarded("bfWrite2", [&] {
        uint8_t b[2];
        putI16(b, *value);
        bfHeadPut(b, 2);
    });
}

STROVANE_API void bfStopHeadW(void) {
    guarded("bfStopHeadW", [] { bfHeadStop(); });
}

STROVANE_API void bfStartHeadR(void) {
    guarded("bfStartHeadR", [] { bfHeadStartRead(); });
}

STROVANE_API void bfRead4(int32_t* value) {
    guarded("bfRead4", [&] {
        uint8_t b[4];
        // The caller's value is assigned only after bfHeadGet returns, so an exception from it
        // leaves the value as it was.
        bfHeadGet(b, 4);
        *value = getI32(b);
    });
}

STROVANE_API void bfRead2(int16_t* value) {
    guarded("bfRead2", [&] {
        uint8_t b[2];
        bfHeadGet(b, 2);
        *value = getI16(b);
    });
}

STROVANE_API void bfWriteEl(int32_t* id) {
    guarded("bfWriteEl", [&] {
        DbHold hold;
        if (!hold.held) return;
        // Declared after hold, so it is destroyed first, while hold still exists.
        ResetOnThrow reset;
        bfWriteElement(*id);
    });
}

STROVANE_API void bfReadEl(int32_t* newId, int32_t* oldId) {
    guarded("bfReadEl", [&] {
        *newId = 0;
        DbHold hold;
        // Without the hold nothing is read: newId keeps the 0 set above and oldId stays untouched,
        // so callers must not rely on oldId then.
        if (!hold.held) return;
        ResetOnThrow reset;
        bfReadElement(*newId, *oldId);
    });
}

}  // extern "C"
