// Memory for the library's large in-memory tables and buffers: regions of
// whole 2 MiB huge pages. On the virtual machines the library runs on, the
// first write to each fresh 4 KiB page of memory costs many microseconds
// (the host backs it); a huge page is backed in one step, so a table that
// grows to megabytes pays a few of those steps instead of one per page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace strovane {

inline constexpr size_t kHugePage = size_t(2) << 20;

// Maps `bytes` (rounded up to whole huge pages) of zeroed anonymous memory
// on a huge-page boundary, advised as huge pages (advice only: without them
// the memory is ordinary pages); with `populate` also populated for
// writing. With `huge` false the region is left to ordinary pages, each
// backed when first written, and not populated: the first region of a pool
// or table, which a small database never passes, then costs only the few
// pages it uses (backing a huge page takes 0.5 to 2.5 ms on the machines
// the library runs on, once for each region a program's start touches).
// std::bad_alloc when the system has no memory.
void* flMapHuge(size_t bytes, bool populate, bool huge = true);
// Gives back a region of flMapHuge (the same `bytes`).
void flUnmapHuge(void* at, size_t bytes) noexcept;

// Grows a region of flMapHuge from oldBytes to at least newBytes (rounded
// up to whole huge pages) without copying it (the system moves its pages);
// the added bytes are zero. Returns the region's new address.
// std::bad_alloc when it cannot grow (the old region stays).
void* flGrowHuge(void* at, size_t oldBytes, size_t newBytes);

// A growable array of plain values whose bytes start at zero, in huge pages:
// growing neither copies the values nor touches the added memory (pages
// not yet written cost nothing), so a table indexed by id can grow to any
// id while only the rows written are backed.
template <class T>
class HugeArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    HugeArray() = default;
    ~HugeArray() { flUnmapHuge(data_, capacity_ * sizeof(T)); }
    HugeArray(HugeArray&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)),
          size_(std::exchange(o.size_, 0)),
          capacity_(std::exchange(o.capacity_, 0)) {}
    HugeArray& operator=(HugeArray&& o) noexcept {
        if (this != &o) {
            flUnmapHuge(data_, capacity_ * sizeof(T));
            data_ = std::exchange(o.data_, nullptr);
            size_ = std::exchange(o.size_, 0);
            capacity_ = std::exchange(o.capacity_, 0);
        }
        return *this;
    }
    HugeArray(const HugeArray&) = delete;
    HugeArray& operator=(const HugeArray&) = delete;

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    // Grows (the added values all zero bytes) or shrinks (the values
    // dropped are zeroed, so that growing again finds zeros).
    void resize(size_t n) {
        if (n > capacity_) {
            const size_t want = std::max(n, 2 * capacity_) * sizeof(T);
            // A first region of one huge page is left to ordinary pages
            // (a small table); growing it advises the whole as huge pages.
            void* at = data_ ? flGrowHuge(data_, capacity_ * sizeof(T), want)
                             : flMapHuge(want, false, want > kHugePage);
            data_ = static_cast<T*>(at);
            capacity_ = (want + kHugePage - 1) / kHugePage * kHugePage / sizeof(T);
        } else if (n < size_) {
            std::memset(static_cast<void*>(data_ + n), 0, (size_ - n) * sizeof(T));
        }
        size_ = n;
    }
    // Gives the memory back.
    void clear() { *this = HugeArray(); }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace strovane
