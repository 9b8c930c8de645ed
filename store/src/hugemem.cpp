// Huge-page regions for large tables and buffers.
#include "hugemem.h"

#include <sys/mman.h>

#include <cstdint>

// Under the leak checker the regions are roots of its scan: the tables in
// them hold the only pointers to some heap memory (the element cache's
// entries), which would otherwise be reported as leaked at exit.
#if defined(__SANITIZE_ADDRESS__)
#define STROVANE_LEAK_ROOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STROVANE_LEAK_ROOTS 1
#endif
#endif
#ifdef STROVANE_LEAK_ROOTS
#include <sanitizer/lsan_interface.h>
#endif

namespace strovane {
namespace {

size_t wholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

void scanned(const void* at, size_t size) {
#ifdef STROVANE_LEAK_ROOTS
    __lsan_register_root_region(at, size);
#else
    (void)at;
    (void)size;
#endif
}

void unscanned(const void* at, size_t size) {
#ifdef STROVANE_LEAK_ROOTS
    __lsan_unregister_root_region(at, size);
#else
    (void)at;
    (void)size;
#endif
}

}  // namespace

void* flMapHuge(size_t bytes, bool populate, bool huge) {
    const size_t size = wholeHugePages(bytes);
    // Twice the size is mapped and cut down to an aligned region.
    void* m = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto* raw = static_cast<uint8_t*>(m);
    const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
    uint8_t* aligned = raw + ((kHugePage - at % kHugePage) % kHugePage);
    if (aligned > raw) ::munmap(raw, static_cast<size_t>(aligned - raw));
    if (uint8_t* tail = aligned + size; tail < raw + size + kHugePage)
        ::munmap(tail, static_cast<size_t>(raw + size + kHugePage - tail));
    scanned(aligned, size);
    if (!huge) return aligned;
    ::madvise(aligned, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    if (populate) ::madvise(aligned, size, MADV_POPULATE_WRITE);
#else
    (void)populate;
#endif
    return aligned;
}

void* flGrowHuge(void* at, size_t oldBytes, size_t newBytes) {
    const size_t from = wholeHugePages(oldBytes);
    const size_t to = wholeHugePages(newBytes);
    if (to <= from) return at;
    void* m = ::mremap(at, from, to, MREMAP_MAYMOVE);
    if (m == MAP_FAILED) throw std::bad_alloc();
    unscanned(at, from);
    scanned(m, to);
    ::madvise(m, to, MADV_HUGEPAGE);
    return m;
}

void flUnmapHuge(void* at, size_t bytes) noexcept {
    if (!at) return;
    unscanned(at, wholeHugePages(bytes));
    ::munmap(at, wholeHugePages(bytes));
}

}  // namespace strovane
