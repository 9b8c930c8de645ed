// Element buffer streaming.
#include "buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "cache.h"
#include "elements.h"
#include "format.h"
#include "message.h"
#include "pair.h"
#include "recaccess.h"
#include "state.h"
#include "textf.h"
#include "trace.h"

namespace strovane {

int32_t flReadElForStream(int32_t id) {
    auto& s = st();
    s.cursor = 0;
    s.readSize = 0;
    s.readId = id;
    const bool tracing = flTracing();
    if (tracing) flTrace("ffReadElBegin1 0:id=%u", static_cast<uint32_t>(id));
    // Element 0 only keeps the file non-empty; it is never content.
    if ((!flIsOpen() && !s.clientMode) || id == 0) return 0;
    uint32_t size = 0;
    std::string why;
    bool fromImage = false;
    // Unscrambled as it is read, unless the trace wants the stored bytes' sum.
    ReadStatus status = flReadEl(id, size, &why, &fromImage, !tracing);
    if (status == ReadStatus::damaged) {
        flMsgBox(textf("ffReadElBegin(). The element %i is damaged: %s.", id, why.c_str()),
                 "Protection system", kStyleWarning);
        return 0;
    }
    if (status != ReadStatus::ok) return 0;
    s.readSize = size;
    if (tracing) {
        // (The sum is worked out only for the trace.)
        flTrace("ffReadElBegin2 0:sz=%u CheckSum=%i", size,
                static_cast<int32_t>(flByteSum(s.buf.data(), size)));
        flScramble(s.buf.data(), size);
    }
    // An element read from the file's mapping is read again as fast as a
    // cached copy is: copying it into the element cache would only cost an
    // allocation and a copy per element, and the memory. Elements read from
    // the file itself, or with held changes over them, are cached as before.
    if (!fromImage) flCachePut(id, s.buf.data(), size);
    return 1;
}

int32_t flRecordAnswer(int32_t groupId, int32_t userId) {
    const auto& s = st();
    if (s.readSize < 4 || getU32(s.buf.data()) != kTypeRecord) return 0;
    return flRecAccessible(s.buf.data(), s.readSize, userId, groupId) ? 2 : 1;
}

int32_t flReadRecForStream(int32_t id, int32_t groupId, int32_t userId) {
    return flReadElForStream(id) == 1 ? flRecordAnswer(groupId, userId) : 0;
}

void flReadRecs(const int32_t* ids, int32_t count, int32_t groupId, int32_t userId,
                int32_t (*visit)(void* ctx, int32_t index, int32_t answer, const char* content, int32_t size),
                void* ctx) {
    auto& s = st();
    for (int32_t k = 0; k < count; ++k) {
        int32_t answer = flReadRecForStream(ids[k], groupId, userId);
        // A content the size word cannot name is no record to hand over.
        if (answer == 2 && s.readSize > uint32_t(INT32_MAX)) answer = 0;
        const bool shown = answer == 2;
        const int32_t stop = visit(ctx, k, answer, shown ? reinterpret_cast<const char*>(s.buf.data()) : nullptr,
                                   shown ? static_cast<int32_t>(s.readSize) : 0);
        if (stop != 0) break;
    }
    s.cursor = 0;
    s.readSize = 0;
}

size_t flReadElToArr(int32_t id, void* dst, size_t capacity) {
    if ((!flIsOpen() && !st().clientMode) || id == 0) return 0;
    uint32_t size = 0;
    std::string why;
    ReadStatus status = flReadEl(id, size, &why, nullptr, true);
    if (status == ReadStatus::damaged)
        flMsgBox(textf("ffReadElToArr(). The element %i is damaged: %s.", id, why.c_str()),
                 "Protection system", kStyleWarning);
    if (status != ReadStatus::ok || size <= 4) return 0;
    auto& buf = st().buf;
    size_t n = std::min<size_t>(size - 4, capacity);
    if (n > 0) std::memcpy(dst, buf.data() + 4, n);
    return n;
}

void flInBytes(void* dst, size_t n) {
    auto& s = st();
    auto* out = static_cast<uint8_t*>(dst);
    size_t avail = s.cursor < s.readSize ? std::min<size_t>(n, s.readSize - s.cursor) : 0;
    if (flPairRefused()) avail = 0;
    if (avail > 0) std::memcpy(out, s.buf.data() + s.cursor, avail);
    if (n > avail) std::memset(out + avail, 0, n - avail);
    s.cursor += n;
}

void flOutBytes(const void* src, size_t n) {
    auto& s = st();
    flElDataNeedSize(s.cursor + n + 10);
    if (n > 0) std::memcpy(s.buf.data() + s.cursor, src, n);
    s.cursor += n;
}

void flOutValue(const void* src, size_t n) {
    auto& s = st();
    flElDataNeedSize(s.cursor + 10);
    std::memcpy(s.buf.data() + s.cursor, src, n);
    s.cursor += n;
}

void flInText(char* text, int32_t n, int32_t capacity) {
    auto& s = st();
    if (flPairRefused()) {
        if (capacity > 0 && text) text[0] = 0;
        return;
    }
    if (n >= 0 && s.cursor + static_cast<size_t>(n) <= s.readSize) {
        if (capacity > 0 && text) {
            size_t copy = std::min<size_t>(static_cast<size_t>(n), static_cast<size_t>(capacity) - 1);
            if (copy > 0) std::memcpy(text, s.buf.data() + s.cursor, copy);
            text[copy] = 0;
        }
        s.cursor += static_cast<size_t>(n);
        return;
    }
    if (capacity > 0 && text) text[0] = 0;
    flMsgBox(textf("xffInS - required string longer than data. ElID=%u, Req string size=%u",
                   static_cast<uint32_t>(s.readId), static_cast<uint32_t>(n)),
             "Protection system", kStyleWarning);
    // Later In calls read zeros instead of the rest of the content.
    if (s.cursor < s.readSize) std::memset(s.buf.data() + s.cursor, 0, s.readSize - s.cursor);
}

int32_t flStoreNew(int32_t idOffset) {
    auto& s = st();
    flScramble(s.buf.data(), s.cursor);
    return flCreateEl(s.buf.data(), static_cast<uint32_t>(s.cursor), 0, idOffset);
}

void flStoreUpdate(int32_t id) {
    auto& s = st();
    const auto size = static_cast<uint32_t>(s.cursor);
    flScramble(s.buf.data(), size);
    // The sum reads the whole element: only taken when it is traced.
    if (flTracing())
        flTrace("ffUpdateElEnd 0:id=%i sz=%u CheckSum=%i", id, size,
                static_cast<int32_t>(flByteSum(s.buf.data(), size)));
    if (id == 0) {
        flMsgBox("ElToUpdate(). Trying to update empty element. The Element ID is 0. Cancelled.",
                 "Protection system", kStyleWarning);
    } else {
        flUpdateChain(id, s.buf.data(), size);
    }
    flTrace("ffUpdateElEnd -real end: id=%i size=%i", id, static_cast<int32_t>(size));
}

}  // namespace strovane
