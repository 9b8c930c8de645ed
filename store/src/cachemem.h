// Memory of the element cache's copies. A long run of reads caches every
// element it reads; taking each copy from the heap made the heap grow page
// by page, and on the virtual machines the library runs on the first write
// to each fresh 4 KiB page costs many microseconds. Small copies are carved
// instead from huge-page slabs (hugemem.h) in size classes of 64 bytes and
// reused through a free list per class; large ones come from the heap.
// Under AddressSanitizer every copy comes from the heap, so that overruns
// are still caught. Used under the database lock, as the cache is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

// n bytes (at least one) for a copy; std::bad_alloc without memory.
uint8_t* flCacheMemTake(uint32_t n);
// Gives back a block of flCacheMemTake (the same n).
void flCacheMemGive(uint8_t* at, uint32_t n) noexcept;
// True when a block taken for n bytes serves m bytes as well (both small
// and of one size class).
bool flCacheMemSameBlock(uint32_t n, uint32_t m) noexcept;
// Slab memory kept between jobs beside the first slab: the copies of a
// query's hits over a large folder (tens of megabytes) are taken again by
// the next job from slabs already backed instead of fresh ones.
inline constexpr size_t kCacheMemSpareKeep = size_t(32) << 20;

// When no block is in use (the cache was emptied), releases the slabs but
// the first and whole slabs up to `keep` bytes besides; the kept ones are
// handed out again from the first slab's start.
void flCacheMemTrim(size_t keep) noexcept;

}  // namespace strovane
