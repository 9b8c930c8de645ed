// Memory of the element cache's copies. A long run of reads caches every
// element it reads; taking each copy from the heap made the heap grow page
// by page, and on the virtual machines the library runs on the first write
// to each fresh 4 KiB page costs many microseconds. Small copies are carved
// instead from huge-page slabs (hugemem.h) in size classes of 64 bytes and
// reused through a free list per class; large ones come from the heap.
// Under AddressSanitizer every copy comes from the heap, so that overruns
// are still caught. Used under the database lock, as the cache is.
#pragma once

#include <cstdint>
#include <utility>

namespace strovane {

// n bytes (at least one) for a copy; std::bad_alloc without memory.
uint8_t* flCacheMemTake(uint32_t n);
// Gives back a block of flCacheMemTake (the same n).
void flCacheMemGive(uint8_t* at, uint32_t n) noexcept;
// True when a block taken for n bytes serves m bytes as well (both small
// and of one size class).
bool flCacheMemSameBlock(uint32_t n, uint32_t m) noexcept;
// Releases the slabs when no block is in use (the cache was emptied).
void flCacheMemTrim() noexcept;

// One copy's bytes, given back when it ends.
class CacheBytes {
public:
    CacheBytes() = default;
    explicit CacheBytes(uint32_t n) : at_(flCacheMemTake(n)), n_(n) {}
    ~CacheBytes() { reset(); }
    CacheBytes(CacheBytes&& o) noexcept
        : at_(std::exchange(o.at_, nullptr)), n_(std::exchange(o.n_, 0)) {}
    CacheBytes& operator=(CacheBytes&& o) noexcept {
        if (this != &o) {
            reset();
            at_ = std::exchange(o.at_, nullptr);
            n_ = std::exchange(o.n_, 0);
        }
        return *this;
    }
    CacheBytes(const CacheBytes&) = delete;
    CacheBytes& operator=(const CacheBytes&) = delete;

    uint8_t* get() const { return at_; }
    void reset() noexcept {
        if (at_) flCacheMemGive(at_, n_);
        at_ = nullptr;
        n_ = 0;
    }

private:
    uint8_t* at_ = nullptr;
    uint32_t n_ = 0;
};

}  // namespace strovane
