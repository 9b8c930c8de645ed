// Sort items of the record sort: the first 24 ordered key bytes of every
// record held as three big-endian words, and their ordering. The bits in
// which the items differ are packed, most significant first, into one
// 64-bit key per item; the keys are ordered by a least-significant-digit
// radix pass over 16-byte pairs (the 32-byte items stay where they are),
// and only items with equal keys are compared in full.
#pragma once

#include <algorithm>
#include <bit>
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

// The packed key of an item and where the item is.
struct KeyPair {
    uint64_t key;     // the item's first 64 varying bits, left-aligned
    uint32_t at;      // the item's position in the items
    uint32_t length;  // the item's length (KeyItem::length)
};

// The bits of the items' words that are not the same in all of
// items[0..n-1] (all zero for fewer than two items).
struct VaryingBits {
    uint64_t m0 = 0, m1 = 0, m2 = 0;
    // How many bits vary in all.
    int count() const;
};
VaryingBits varyingKeyBits(const KeyItem* items, size_t n);

// Writes pairs[i] for items[i], i < n: the bits of w0, w1, w2 that
// `varying` names, in that order and most significant first, the first 64
// of them left-aligned in key (the rest of the key zero). Keys order as the
// items' 24 bytes do where those differ within the first 64 varying bits;
// when varying.count() <= 64 equal keys mean equal bytes.
void packKeyPairs(const KeyItem* items, size_t n, const VaryingBits& varying, KeyPair* pairs);
// The same without the processor's bit extract (packKeyPairs uses it where
// the processor has one); for tests.
void packKeyPairsPlain(const KeyItem* items, size_t n, const VaryingBits& varying, KeyPair* pairs);

// Orders pairs[0..n-1] by key (stably), using the top `bits` bits of the
// keys (the others must be zero). other holds n pairs as scratch; returns
// whichever of pairs and other holds the result.
KeyPair* radixSortPairs(KeyPair* pairs, KeyPair* other, size_t n, int bits);

// Sorts items[0..n-1] by reference (varying is varyingKeyBits of the items,
// or a mask with more bits set): returns n pairs in the order of `less` (the
// pair's `at` names the item), in pairs or in other (both hold n pairs).
// `less` must order items by their 24 key bytes first (byte 0 most
// significant) and may only order items equal in all of them by anything
// else. Items equal under `less` end up next to each other in no defined
// order. whole is set when equal keys mean equal 24 bytes.
template <typename Less>
KeyPair* sortItemPairs(const KeyItem* items, size_t n, const VaryingBits& varying, KeyPair* pairs, KeyPair* other,
                       bool& whole, const Less& less) {
    const int bits = varying.count();
    whole = bits <= 64;
    packKeyPairs(items, n, varying, pairs);
    // The radix pass orders by the keys' first bits only, enough to tell
    // most items apart (16 more than n needs): the few that share those
    // bits are ordered below by comparison, which takes less than the
    // passes over the rest of the bits would.
    const int radixBits = std::min({bits, 64, static_cast<int>(std::bit_width(n)) + 16});
    const uint64_t radixMask = radixBits == 0 ? 0 : ~0ULL << (64 - radixBits);
    KeyPair* sorted = radixSortPairs(pairs, other, n, radixBits);
    // Runs of keys equal in those bits are ordered in full, unless the keys
    // and their bytes are all equal and no item of the run has more bytes
    // than the items hold.
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        bool longer = sorted[begin].length > kItemKeyBytes;
        bool sameKeys = true;
        while (end < n && ((sorted[end].key ^ sorted[begin].key) & radixMask) == 0) {
            longer = longer || sorted[end].length > kItemKeyBytes;
            sameKeys = sameKeys && sorted[end].key == sorted[begin].key;
            ++end;
        }
        if (end - begin > 1 && (!whole || longer || !sameKeys)) {
            std::sort(sorted + begin, sorted + end,
                      [&](const KeyPair& a, const KeyPair& b) { return less(items[a.at], items[b.at]); });
        }
        begin = end;
    }
    return sorted;
}

}  // namespace strovane
