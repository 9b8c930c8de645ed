// Streaming exports: the read and write pairs, the In and Out moves, the
// size of the element being read, and the whole-element read.
#include <cstdint>
#include <optional>

#include "buffer.h"
#include "format.h"
#include "guard.h"
#include "journal.h"
#include "layout.h"
#include "pair.h"
#include "state.h"
#include "strovane.h"
#include "trace.h"

using namespace strovane;

namespace {

// Makes sure of free layout slots before a write pair or delete.
void checkSpace() {
    // Without an open file there is no layout to check, so the call does nothing.
    if (flIsOpen()) CheckLayoutSpace();
}

// The end of a create pair: the streamed content stored as a new element
// and committed; with idOffset, its 4 bytes there (inside the content, or
// nothing is stored) take the new id. newId 0 when nothing was stored.
void endCreate(const char* call, int32_t* newId, std::optional<int32_t> idOffset) {
    guarded(call, [&] {
        *newId = 0;
        // Built before the checks, so that each way out, a refusal or a throw included, also ends
        // the pair.
        PairEnd end;
        if (flPairRefused() || !flIsOpen()) return;
        // With 10 bytes streamed, offset 6 is the last one accepted, as 6 + 4 = 10, and 7 is
        // refused. The sum is made in 64 bits because an offset near INT32_MAX would overflow 32.
        if (idOffset && (*idOffset < 0 || int64_t(*idOffset) + 4 > int64_t(st().cursor))) return;
        // The -1 stands for "no id to write" and cannot clash with a real offset, as negative ones
        // were refused above. If the store or the commit throws, newId keeps its 0.
        const int32_t id = flStoreNew(idOffset.value_or(-1));
        // The id is reported only once the element is safely stored.
        flJournalCommit();
        *newId = id;
    });
}

}  // namespace

extern "C" {

STROVANE_API void ffReadElBegin(int32_t* id, int32_t* ok) {
    guarded("ffReadElBegin", [&] {
        *ok = 0;
        // On success the pair stays open after this call returns, and ffReadElEnd closes it. The
        // In calls between the two take the content piece by piece.
        if (!flBeginPair()) return;
        flResetOnThrow([&] { *ok = flReadElForStream(*id); });
    });
}

STROVANE_API void ffReadRecBegin(int32_t* id, int32_t* ok, int32_t* groupId, int32_t* userId) {
    guarded("ffReadRecBegin", [&] {
        *ok = 0;
        if (!flBeginPair()) return;
        // ok receives the status of the read as it is, not just 0 or 1; ffProGetRecInfo goes on
        // only with a status of 2.
        flResetOnThrow([&] {
            *ok = flReadRecForStream(*id, *groupId, *userId);
        });
    });
}

STROVANE_API void ffReadElEnd(void) {
    guarded("ffReadElEnd", [] { flEndPair(); });
}

STROVANE_API void ffReadElSize(int32_t* size) {
    guarded("ffReadElSize", [&] {
        *size = 0;
        if (flPairRefused()) return;
        // The stored size is unsigned. Above 2,147,483,647 it is reported as INT32_MAX, since a
        // plain cast would give the caller a negative size.
        const uint32_t n = st().readSize;
        *size = n > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
    });
}

STROVANE_API void ffReadRecs(const int32_t* ids, int32_t* count, int32_t* groupId, int32_t* userId,
                             StrovaneRecordVisitor visit, void* ctx) {
    guarded("ffReadRecs", [&] {
        DbHold hold;
        if (!hold.held || !ids || !visit || *count <= 0) return;
        flReadRecs(ids, *count, *groupId, *userId, visit, ctx);
    });
}

STROVANE_API void ffReadElToArr(int32_t* id, void* bytes, int32_t* capacity) {
    guarded("ffReadElToArr", [&] {
        DbHold hold;
        // capacity must be positive, because the cast to size_t would turn a negative one into a
        // huge limit.
        if (!hold.held || *capacity <= 0 || !bytes) return;
        flReadElToArr(*id, bytes, static_cast<size_t>(*capacity));
    });
}

STROVANE_API void ffCreateElBegin(void) {
    guarded("ffCreateElBegin", [] {
        if (!flBeginPair()) return;
        ResetOnThrow reset;
        // The cursor counts the bytes streamed so far, and endCreate checks the id offset against
        // it. Without this reset, content from an earlier pair would count as part of the new
        // element.
        st().cursor = 0;
        checkSpace();
    });
}

STROVANE_API void ffCreateElEnd(int32_t* newId) { endCreate("ffCreateElEnd", newId, std::nullopt); }

STROVANE_API void ffCreateElEndOwnId(int32_t* newId, int32_t* idOffset) {
    // The offset is passed as a set value, so -1 here stores nothing at all; only the nullopt of
    // ffCreateElEnd means that no id is written. It is read before guarded starts, so idOffset
    // must not be null.
    endCreate("ffCreateElEndOwnId", newId, *idOffset);
}

STROVANE_API void ffUpdateElBegin(void) {
    guarded("ffUpdateElBegin", [] {
        if (!flBeginPair()) return;
        ResetOnThrow reset;
        flTrace("ffUpdateElBegin");
        st().cursor = 0;
        checkSpace();
    });
}

STROVANE_API void ffUpdateElEnd(int32_t* id) {
    guarded("ffUpdateElEnd", [&] {
        // Copied before the store, so that the store and the trace line name the same id.
        const int32_t target = *id;
        {
            // The inner block ends the pair before the trace line is written. A refused call
            // returns from the whole lambda, so it leaves no trace line.
            PairEnd end;
            if (flPairRefused() || !flIsOpen()) return;
            flStoreUpdate(target);
        }
        flTrace("ffUpdateElEnd -sync permit: %i", target);
    });
}

STROVANE_API void ffIn2(int16_t* value) {
    guarded("ffIn2", [&] {
        uint8_t b[2];
        flInBytes(b, 2);
        *value = getI16(b);
    });
}

STROVANE_API void ffIn4(int32_t* value) {
    guarded("ffIn4", [&] {
        uint8_t b[4];
        flInBytes(b, 4);
        *value = getI32(b);
    });
}

STROVANE_API void ffInArr(void* bytes, int32_t* n) {
    guarded("ffInArr", [&] {
        // Zero, negative or null input moves nothing; the cast to size_t relies on n being
        // positive.
        if (*n > 0 && bytes) flInBytes(bytes, static_cast<size_t>(*n));
    });
}

STROVANE_API void xffInS(char* text, int32_t* n, int32_t* capacity) {
    guarded("xffInS", [&] { flInText(text, *n, *capacity); });
}

STROVANE_API void ffOut2(int16_t* value) {
    guarded("ffOut2", [&] {
        // Checked before value is read or anything is streamed, so the Out calls that follow a
        // refused begin do nothing.
        if (flPairRefused()) return;
        uint8_t b[2];
        putI16(b, *value);
        flOutValue(b, 2);
    });
}

STROVANE_API void ffOut4(int32_t* value) {
    guarded("ffOut4", [&] {
        if (flPairRefused()) return;
        uint8_t b[4];
        putI32(b, *value);
        flOutValue(b, 4);
    });
}

STROVANE_API void ffOutArr(const void* bytes, int32_t* n) {
    guarded("ffOutArr", [&] {
        if (flPairRefused() || *n <= 0 || !bytes) return;
        flOutBytes(bytes, static_cast<size_t>(*n));
    });
}

STROVANE_API void xffOutS(const char* text, int32_t* n) {
    guarded("xffOutS", [&] {
        if (flPairRefused() || *n <= 0 || !text) return;
        // Exactly n bytes are streamed, with no terminator or length added here, so text may
        // contain zero bytes.
        flOutBytes(text, static_cast<size_t>(*n));
    });
}

}  // extern "C"
