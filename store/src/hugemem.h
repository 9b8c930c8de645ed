// Memory for the library's large in-memory tables and buffers: regions of
// whole 2 MiB huge pages. On the virtual machines the library runs on, the
// first write to each fresh 4 KiB page of memory costs many microseconds
// (the host backs it); a huge page is backed in one step, so a table that
// grows to megabytes pays a few of those steps instead of one per page.
#pragma once

#include <cstddef>
#include <new>

namespace strovane {

inline constexpr size_t kHugePage = size_t(2) << 20;

// Maps `bytes` (rounded up to whole huge pages) of zeroed anonymous memory
// on a huge-page boundary, advised as huge pages (advice only: without them
// the memory is ordinary pages); with `populate` also populated for
// writing. std::bad_alloc when the system has no memory.
void* flMapHuge(size_t bytes, bool populate);
// Gives back a region of flMapHuge (the same `bytes`).
void flUnmapHuge(void* at, size_t bytes) noexcept;

// An allocator for containers that grow large: blocks of at least 1 MiB
// come from flMapHuge, smaller ones from the heap.
template <class T>
struct HugeAllocator {
    using value_type = T;
    static constexpr size_t kHugeFrom = size_t(1) << 20;

    HugeAllocator() = default;
    template <class U>
    HugeAllocator(const HugeAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kHugeFrom) return static_cast<T*>(flMapHuge(bytes, false));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kHugeFrom) flUnmapHuge(p, bytes);
        else ::operator delete(p);
    }
    template <class U>
    bool operator==(const HugeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace strovane
