// The journal's sums (flCrc32, flAdler32) give zlib's crc32 and adler32 for
// the same bytes, at every length and alignment, from any running sum: the
// vector paths (64 bytes and more) and the bytes left to zlib must join
// seamlessly, or every journal written would fail its checks when read
// back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "checksum.h"

namespace {

uint32_t zlibCrc(uint32_t crc, const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}
uint32_t zlibAdler(uint32_t adler, const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(adler32(adler, p, static_cast<uInt>(n)));
}

TEST(ChecksumTest, TheJournalsSumsAreZlibsAtEveryLengthAndAlignment) {
    std::mt19937 rng(152);
    std::vector<uint8_t> bytes((size_t(1) << 20) + 64);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {size_t(4095), size_t(4096), size_t(4097), size_t(4096 + 16), size_t(65536 + 7), size_t(1) << 20})
        lengths.push_back(n);
    for (size_t n : lengths) {
        for (size_t at : {size_t(0), size_t(1), size_t(7), size_t(16), size_t(33)}) {
            const uint32_t start = n % 3 == 0 ? 0u : static_cast<uint32_t>(rng());
            ASSERT_EQ(strovane::flCrc32(start, bytes.data() + at, n), zlibCrc(start, bytes.data() + at, n))
                << n << " bytes at " << at << " from " << start;
            // An Adler-32 sum's halves are below 65521.
            const uint32_t adlerStart = n % 3 == 0 ? 1u : (start % 65521u) | ((start >> 16) % 65521u) << 16;
            ASSERT_EQ(strovane::flAdler32(adlerStart, bytes.data() + at, n), zlibAdler(adlerStart, bytes.data() + at, n))
                << n << " bytes at " << at << " from " << adlerStart;
        }
    }
    // A sum taken in pieces of any sizes is the sum of the whole.
    uint32_t crcPieces = 0, adlerPieces = 1;
    for (size_t at = 0, k = 1; at < 100000; k = k * 7 % 997 + 1) {
        const size_t n = std::min<size_t>(k * 13, 100000 - at);
        crcPieces = strovane::flCrc32(crcPieces, bytes.data() + at, n);
        adlerPieces = strovane::flAdler32(adlerPieces, bytes.data() + at, n);
        at += n;
    }
    EXPECT_EQ(crcPieces, zlibCrc(0, bytes.data(), 100000));
    EXPECT_EQ(adlerPieces, zlibAdler(1, bytes.data(), 100000));
    // All zeros, and all bytes 255 (the Adler-32's largest sums between
    // reductions), long enough for many reductions.
    for (uint8_t fill : {uint8_t(0), uint8_t(0xFF)}) {
        const std::vector<uint8_t> same(50000, fill);
        EXPECT_EQ(strovane::flCrc32(0, same.data(), same.size()), zlibCrc(0, same.data(), same.size()));
        for (uint32_t start : {1u, 0xFFF0FFF0u})
            EXPECT_EQ(strovane::flAdler32(start, same.data(), same.size()), zlibAdler(start, same.data(), same.size()));
    }
}

}  // namespace
