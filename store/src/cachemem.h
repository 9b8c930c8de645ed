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

namespace strovane {

// n bytes (at least one) for a copy; std::bad_alloc without memory.
uint8_t* flCacheMemTake(uint32_t n);
// Gives back a block of flCacheMemTake (the same n).
void flCacheMemGive(uint8_t* at, uint32_t n) noexcept;
// True when a block taken for n bytes serves m bytes as well (both small
// and of one size class).
bool flCacheMemSameBlock(uint32_t n, uint32_t m) noexcept;
// Releases the slabs but the first when no block is in use (the cache was
// emptied); the first is handed out again from its start.
void flCacheMemTrim() noexcept;

}  // namespace strovane
