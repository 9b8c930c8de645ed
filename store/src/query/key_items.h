// Sort items of the record sort: the first 24 ordered key bytes of every
// record held as three big-endian words, and their ordering by a radix pass
// over those bytes (most significant byte first) that leaves only small
// groups of items to a comparison sort.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace strovane {

// Key bytes held in a sort item's words.
inline constexpr size_t kItemKeyBytes = 24;

struct KeyItem {
    uint64_t w0, w1, w2;  // key bytes 0..7, 8..15, 16..23 as big-endian integers
    int32_t index;        // the record
    uint32_t length;      // how many key bytes the record has in all
};

// Key byte b (0..23) of an item.
inline unsigned keyByte(const KeyItem& item, int b) {
    const uint64_t w = b < 8 ? item.w0 : (b < 16 ? item.w1 : item.w2);
    return static_cast<unsigned>(w >> (56 - 8 * (b & 7))) & 0xFFu;
}

// A mask of the key bytes in which the items differ: bit b set when byte b
// is not the same in all of items[0..n-1].
inline uint32_t varyingKeyBytes(const KeyItem* items, size_t n) {
    if (n == 0) return 0;
    uint64_t d0 = 0, d1 = 0, d2 = 0;
    for (size_t i = 1; i < n; ++i) {
        d0 |= items[i].w0 ^ items[0].w0;
        d1 |= items[i].w1 ^ items[0].w1;
        d2 |= items[i].w2 ^ items[0].w2;
    }
    uint32_t mask = 0;
    for (int b = 0; b < 8; ++b) {
        const int shift = 56 - 8 * b;
        if ((d0 >> shift) & 0xFF) mask |= 1u << b;
        if ((d1 >> shift) & 0xFF) mask |= 1u << (b + 8);
        if ((d2 >> shift) & 0xFF) mask |= 1u << (b + 16);
    }
    return mask;
}

namespace detail {

// Groups at most this large go to the comparison sort.
inline constexpr size_t kRadixSmallGroup = 64;
inline constexpr int kKeyByteCount = static_cast<int>(kItemKeyBytes);

// Orders data[0..n-1], whose items agree in the key bytes before `byte`.
// other is as long and is scratch at the same positions; the result ends in
// data when dataIsOut, else in other.
template <typename Less>
void radixSortFrom(KeyItem* data, KeyItem* other, bool dataIsOut, size_t n, int byte, uint32_t varying,
                   const Less& less) {
    for (;;) {
        while (byte < kKeyByteCount && !((varying >> byte) & 1u)) ++byte;
        if (n <= kRadixSmallGroup || byte >= kKeyByteCount) {
            std::sort(data, data + n, less);
            if (!dataIsOut) std::copy(data, data + n, other);
            return;
        }
        // end[] first counts the items of every byte value.
        uint32_t end[256] = {};
        for (size_t i = 0; i < n; ++i) ++end[keyByte(data[i], byte)];
        if (end[keyByte(data[0], byte)] == n) {
            ++byte;  // one value here: the next byte decides
            continue;
        }
        // Every item copied into its byte's bucket in other, in one
        // sequential read: next[d] is the next free slot of bucket d.
        uint32_t next[256];
        uint32_t at = 0;
        for (int d = 0; d < 256; ++d) {
            next[d] = at;
            at += end[d];
            end[d] = at;
        }
        for (size_t i = 0; i < n; ++i) other[next[keyByte(data[i], byte)]++] = data[i];
        for (int d = 0; d < 256; ++d) {
            const uint32_t begin = d == 0 ? 0 : end[d - 1];
            if (end[d] > begin)
                radixSortFrom(other + begin, data + begin, !dataIsOut, end[d] - begin, byte + 1, varying, less);
        }
        return;
    }
}

}  // namespace detail

// Sorts items[0..n-1] into the order of `less`, a strict weak order that
// must order items by their 24 key bytes first (byte 0 most significant) and
// may only order items equal in all of them by anything else. `varying` is
// varyingKeyBytes of the items (or a mask with more bits set); scratch holds
// n items, whose contents are lost. Equal items end up next to each other in
// no defined order. Needs two kilobytes of stack per key byte.
template <typename Less>
void radixSortItems(KeyItem* items, KeyItem* scratch, size_t n, uint32_t varying, const Less& less) {
    detail::radixSortFrom(items, scratch, true, n, 0, varying, less);
}

}  // namespace strovane
