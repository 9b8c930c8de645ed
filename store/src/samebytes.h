// How many bytes at the front or the back of two byte ranges are equal:
// the span a write changes. Compared 64 bytes at a time, then byte by byte
// in the block that differs: a rewrite of a large element changes a few
// bytes at its front and its end, and a page of a small change a few words
// anywhere in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace strovane {

inline constexpr size_t kSameBlock = 64;

// How many of the first n bytes of a and b are equal.
inline size_t sameFront(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    while (i + kSameBlock <= n && std::memcmp(a + i, b + i, kSameBlock) == 0) i += kSameBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// How many of the last n bytes of a and b are equal.
inline size_t sameBack(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t same = 0;
    while (same + kSameBlock <= n &&
           std::memcmp(a + n - same - kSameBlock, b + n - same - kSameBlock, kSameBlock) == 0)
        same += kSameBlock;
    while (same < n && a[n - 1 - same] == b[n - 1 - same]) ++same;
    return same;
}

}  // namespace strovane
