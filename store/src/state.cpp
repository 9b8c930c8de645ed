// Process-wide store state and the element buffer's growth.
#include "state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "errors.h"
#include "message.h"
#include "trace.h"

namespace strovane {

namespace {
// Largest element buffer: contents beyond this cannot be held in memory.
constexpr size_t kMaxBuffer = 0x7FFF0000;
}

void flNoFileOpen() { throw StoreIoError("no database is open"); }

uint64_t flGetFileSize() {
    uint64_t size = flFile().size();
    // The size is traced as its low and high 32-bit halves, matching the two %u.
    flTrace("$ffGetFileSize:  Size:%u, UpSize:%u", static_cast<uint32_t>(size),
            static_cast<uint32_t>(size >> 32));
    return size;
}

void flInit() {
    auto& s = st();
    try {
        // The new buffer is allocated before the swap, so the old one stays in place until the
        // allocation has succeeded.
        std::vector<uint8_t> fresh(kInitialBufferSize);
        s.buf.swap(fresh);
    } catch (const std::bad_alloc&) {
        flMsgBox("flInit:malloc(...)==NULL", "fl*:Critical Error", 0x10);
        std::exit(1);
    }
    s.cursor = 0;
}

void flElDataNeedSize(size_t need) {
    auto& s = st();
    if (s.buf.size() >= need + 100) return;
    // Grows by about a quarter so that slowly rising needs do not reallocate each time: need 1000
    // gives 5503 / 4 = 1375, above the required 1100. 0 marks a need over the limit.
    size_t newSize = need + 100 <= kMaxBuffer ? std::min((need * 5 + 503) / 4, kMaxBuffer) : 0;
    try {
        // Sends an oversized need down the same fatal path as a failed allocation.
        if (newSize == 0) throw std::bad_alloc();
        // Bytes already in the buffer are kept, but the storage may move, so pointers taken from
        // it earlier become invalid.
        s.buf.resize(newSize);
    } catch (const std::bad_alloc&) {
        char text[160];
        std::snprintf(text, sizeof text, "flElDataNeedSize:realloc(...)==NULL,Size=%d,NewSize=%d",
                      static_cast<int>(need), static_cast<int>(newSize));
        flMsgBox(text, "fl*:Critical Error", 0x10);
        std::exit(1);
    }
}

}  // namespace strovane
