// Size-class blocks from huge-page slabs for the element cache's copies.
#include "cachemem.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <vector>

#include "hugemem.h"

#if defined(__SANITIZE_ADDRESS__)
#define STROVANE_CACHE_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STROVANE_CACHE_ON_HEAP 1
#endif
#endif

namespace strovane {
namespace {

constexpr size_t kClassBytes = 64;
constexpr size_t kClasses = 256;  // blocks up to 16 KiB
constexpr size_t kSlabBytes = kHugePage;

struct CacheArena {
    std::vector<uint8_t*> slabs;
    size_t carved = 0;  // slabs handed out from; the rest are kept spare
    uint8_t* next = nullptr;  // the unused rest of the newest slab
    size_t left = 0;
    std::array<std::vector<uint8_t*>, kClasses> free;
    size_t inUse = 0;
};

CacheArena& arena() {
    static auto* a = new CacheArena;
    return *a;
}

// The class of a small block (0 for 1..64 bytes), kClasses for a large one.
size_t classOf(uint32_t n) {
    const size_t c = (std::max<size_t>(n, 1) + kClassBytes - 1) / kClassBytes - 1;
    return std::min(c, kClasses);
}

bool onHeap(size_t c) {
#ifdef STROVANE_CACHE_ON_HEAP
    (void)c;
    return true;
#else
    return c >= kClasses;
#endif
}

}  // namespace

uint8_t* flCacheMemTake(uint32_t n) {
    const size_t c = classOf(n);
    if (onHeap(c)) return static_cast<uint8_t*>(::operator new(std::max<size_t>(n, 1)));
    CacheArena& a = arena();
    uint8_t* at = nullptr;
    if (!a.free[c].empty()) {
        at = a.free[c].back();
        a.free[c].pop_back();
    } else {
        const size_t bytes = (c + 1) * kClassBytes;
        if (a.left < bytes) {
            // The rest of the old slab is too small for this class: it is
            // handed out later to the smaller classes that fit it.
            while (a.left >= kClassBytes) {
                const size_t k = std::min(a.left / kClassBytes, kClasses) - 1;
                a.free[k].push_back(a.next);
                a.next += (k + 1) * kClassBytes;
                a.left -= (k + 1) * kClassBytes;
            }
            if (a.carved < a.slabs.size()) {
                // A slab kept from an earlier run: already backed.
                a.next = a.slabs[a.carved++];
            } else {
                a.slabs.reserve(a.slabs.size() + 1);
                // The first slab in ordinary pages: a small database's
                // whole cache fits it (see flMapHuge).
                a.next = static_cast<uint8_t*>(flMapHuge(kSlabBytes, true, !a.slabs.empty()));
                a.slabs.push_back(a.next);
                a.carved = a.slabs.size();
            }
            a.left = kSlabBytes;
        }
        at = a.next;
        a.next += bytes;
        a.left -= bytes;
    }
    ++a.inUse;
    return at;
}

void flCacheMemGive(uint8_t* at, uint32_t n) noexcept {
    const size_t c = classOf(n);
    if (onHeap(c)) {
        ::operator delete(at);
        return;
    }
    CacheArena& a = arena();
    try {
        a.free[c].push_back(at);
    } catch (...) {
        // Without memory for the list the block stays unused until the
        // slabs are released.
    }
    --a.inUse;
}

bool flCacheMemSameBlock(uint32_t n, uint32_t m) noexcept {
    const size_t c = classOf(n);
    return c == classOf(m) && !onHeap(c);
}

void flCacheMemTrim(size_t keep) noexcept {
    CacheArena& a = arena();
    if (a.inUse != 0) return;
    // The first slab stays, whole, for the next copies (the cache of the
    // next database opened, often this one again), and whole slabs up to
    // `keep` bytes besides: on the machines the library runs on, a fresh
    // slab (mapped and backed anew) costs far more than a reused one.
    const size_t kept = std::min(a.slabs.size(), 1 + keep / kSlabBytes);
    for (size_t k = kept; k < a.slabs.size(); ++k) flUnmapHuge(a.slabs[k], kSlabBytes);
    a.slabs.resize(kept);
    // Swapped with empty lists: `= {}` would keep their memory.
    for (auto& list : a.free) std::vector<uint8_t*>().swap(list);
    a.carved = a.slabs.empty() ? 0 : 1;
    a.next = a.slabs.empty() ? nullptr : a.slabs.front();
    a.left = a.slabs.empty() ? 0 : kSlabBytes;
}

}  // namespace strovane
