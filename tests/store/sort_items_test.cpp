// The ordering of sort items by their packed varying bits: against a plain
// comparison sort over item sets shaped like real keys (bytes shared by every
// item, few values per byte, long runs of equal items, keys longer than the
// item's bytes that only the rest of their bytes tell apart, more than 64
// varying bits); the bit packing with and without the processor's bit
// extract; the scratch blocks the sort keeps between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "query/key_items.h"
#include "query/scratch_blocks.h"

using namespace strovane;

// Named, as the test sources of one executable compile together.
namespace sortitems {

struct Shape {
    const char* name;
    int maxCount;       // items: 0..maxCount
    int valuesPerByte;  // 1: every byte shared; 256: any byte
    int sharedBytes;    // leading bytes equal in every item
    int restValues;     // >1: items also differ beyond their 24 bytes
};

const Shape kShapes[] = {
    {"random bytes", 3000, 256, 0, 0},
    {"few values per byte", 3000, 3, 0, 0},
    {"two values, deep runs", 5000, 2, 0, 0},
    {"shared start of 11 bytes", 3000, 10, 11, 0},
    {"all 24 bytes shared, rest decides", 2000, 1, 24, 7},
    {"few values and a rest", 3000, 2, 5, 4},
    {"few varying bits and a rest", 3000, 2, 20, 5},
    {"every item equal", 500, 1, 0, 0},
    {"small sets", 70, 4, 0, 3},
};

}  // namespace sortitems

using namespace sortitems;

TEST(SortItems, RadixOrderMatchesAComparisonSort) {
    std::mt19937 rng(2112);
    for (const Shape& shape : kShapes) {
        for (int round = 0; round < 12; ++round) {
            const int n = round == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(shape.maxCount + 1));
            std::vector<KeyItem> items(static_cast<size_t>(n));
            std::vector<int> rest(static_cast<size_t>(n), 0);  // what orders items equal in 24 bytes
            for (int i = 0; i < n; ++i) {
                unsigned char bytes[24];
                for (int b = 0; b < 24; ++b) {
                    const unsigned v = b < shape.sharedBytes ? 0x41u : rng() % static_cast<unsigned>(shape.valuesPerByte);
                    // Spread the few values over the byte range.
                    bytes[b] = static_cast<unsigned char>(shape.valuesPerByte >= 256 ? v : v * 97u + 3u);
                }
                uint64_t w[3] = {0, 0, 0};
                for (int b = 0; b < 24; ++b) w[b / 8] = (w[b / 8] << 8) | bytes[b];
                const bool longer = shape.restValues > 1;
                items[static_cast<size_t>(i)] = {w[0], w[1], w[2], i, longer ? 30u : 24u};
                rest[static_cast<size_t>(i)] = longer ? static_cast<int>(rng() % static_cast<unsigned>(shape.restValues)) : 0;
            }
            auto key = [&](const KeyItem& a) { return std::make_tuple(a.w0, a.w1, a.w2, rest[static_cast<size_t>(a.index)]); };
            auto less = [&](const KeyItem& a, const KeyItem& b) { return key(a) < key(b); };
            std::vector<KeyItem> expected = items;
            std::sort(expected.begin(), expected.end(), less);
            std::vector<KeyPair> pairs(items.size()), scratch(items.size());
            bool whole = false;
            const KeyPair* sorted = sortItemPairs(items.data(), items.size(), varyingKeyBits(items.data(), items.size()),
                                                  pairs.data(), scratch.data(), whole, less);
            std::vector<int> seen(static_cast<size_t>(n), 0);
            for (size_t k = 0; k < items.size(); ++k) {
                ASSERT_EQ(key(items[sorted[k].at]), key(expected[k])) << shape.name << ", n " << n << ", position " << k;
                ++seen[sorted[k].at];
            }
            // A permutation: every item once.
            EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; })) << shape.name;
        }
    }
}

TEST(SortItems, VaryingBitsNameExactlyTheBitsThatDiffer) {
    std::vector<KeyItem> items(3, KeyItem{0x1122334455667788ULL, 0, 0xFFULL, 0, 24});
    EXPECT_EQ(varyingKeyBits(items.data(), items.size()).count(), 0);
    EXPECT_EQ(varyingKeyBits(items.data(), 0).count(), 0);
    items[1].w0 ^= 0x8100000000000000ULL;  // bits 63 and 56 of word 0
    items[2].w1 ^= 0x00000000000000F0ULL;
    items[2].w2 ^= 0x0000000000010001ULL;
    const VaryingBits v = varyingKeyBits(items.data(), items.size());
    EXPECT_EQ(v.m0, 0x8100000000000000ULL);
    EXPECT_EQ(v.m1, 0xF0ULL);
    EXPECT_EQ(v.m2, 0x10001ULL);
    EXPECT_EQ(v.count(), 8);
    // Packed in word order, most significant bit first, left-aligned:
    // item 0 has 01 | 0000 | 01 there, item 1 10 | 0000 | 01, item 2
    // 01 | 1111 | 10.
    std::vector<KeyPair> pairs(items.size());
    packKeyPairs(items.data(), items.size(), v, pairs.data());
    EXPECT_EQ(pairs[0].key, 0x41ULL << 56);
    EXPECT_EQ(pairs[1].key, 0x81ULL << 56);
    EXPECT_EQ(pairs[2].key, 0x7EULL << 56);
    EXPECT_EQ(pairs[2].at, 2u);
}

TEST(SortItems, PackedKeysOrderAsTheItemsAndAgreeWithThePlainExtract) {
    // Random masks of every density, with the extract of the processor (when
    // it has one) and the plain one: the same keys; and keys never order two
    // items against their bytes.
    std::mt19937_64 rng(77);
    for (int round = 0; round < 200; ++round) {
        const int density = round % 5;  // 0: few varying bits .. 4: all of them
        auto maskOf = [&] {
            uint64_t m = ~0ULL;
            for (int k = density; k < 4; ++k) m &= rng();
            return m;
        };
        const uint64_t m0 = maskOf(), m1 = maskOf(), m2 = maskOf();
        const KeyItem base{rng(), rng(), rng(), 0, 24};
        std::vector<KeyItem> items(50, base);
        for (size_t i = 0; i < items.size(); ++i) {
            items[i].w0 ^= rng() & m0;
            items[i].w1 ^= rng() & m1;
            items[i].w2 ^= rng() & m2;
            items[i].index = static_cast<int32_t>(i);
        }
        const VaryingBits v = varyingKeyBits(items.data(), items.size());
        std::vector<KeyPair> fast(items.size()), plain(items.size());
        packKeyPairs(items.data(), items.size(), v, fast.data());
        packKeyPairsPlain(items.data(), items.size(), v, plain.data());
        for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(fast[i].key, plain[i].key) << "round " << round;
        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = 0; j < items.size(); ++j) {
                const auto a = std::make_tuple(items[i].w0, items[i].w1, items[i].w2);
                const auto b = std::make_tuple(items[j].w0, items[j].w1, items[j].w2);
                if (a < b) {
                    ASSERT_LE(fast[i].key, fast[j].key) << "round " << round;
                }
                if (v.count() <= 64 && fast[i].key == fast[j].key) {
                    ASSERT_EQ(a, b) << "round " << round;
                }
            }
        }
    }
}

TEST(SortItems, RadixPassOrdersKeysStablyOverTheBitsGiven) {
    std::mt19937_64 rng(5);
    const int bitCounts[] = {1, 7, 11, 12, 22, 23, 40, 63, 64};
    for (int bits : bitCounts) {
        std::vector<KeyPair> pairs(3000);
        for (size_t i = 0; i < pairs.size(); ++i) {
            uint64_t k = rng();
            if (i % 3 == 0) k &= 0xF000000000000000ULL;  // many equal keys
            k = bits == 64 ? k : (k >> (64 - bits)) << (64 - bits);
            pairs[i] = {k, static_cast<uint32_t>(i), 24};
        }
        std::vector<KeyPair> expected = pairs, scratch(pairs.size());
        std::stable_sort(expected.begin(), expected.end(),
                         [](const KeyPair& a, const KeyPair& b) { return a.key < b.key; });
        const KeyPair* sorted = radixSortPairs(pairs.data(), scratch.data(), pairs.size(), bits);
        for (size_t k = 0; k < pairs.size(); ++k) {
            ASSERT_EQ(sorted[k].key, expected[k].key) << bits << " bits, position " << k;
            ASSERT_EQ(sorted[k].at, expected[k].at) << bits << " bits, position " << k;
        }
    }
}

TEST(SortItems, ScratchBlocksComeBackAndStayWithinTheirLimit) {
    scratchBlocksDrop();
    const std::byte* first = nullptr;
    {
        ScratchBlock a(100000);
        ASSERT_GE(a.size(), 100000u);
        first = a.as<std::byte>();
    }
    EXPECT_GE(scratchBytesKept(), 100000u);
    {
        // The same size again gets the kept block; a larger one a new block.
        ScratchBlock again(100000);
        EXPECT_EQ(again.as<std::byte>(), first);
        ScratchBlock larger(300000);
        EXPECT_NE(larger.as<std::byte>(), first);
        EXPECT_GE(larger.size(), 300000u);
    }
    // A block above the limit is not kept; many blocks stay within it.
    { ScratchBlock huge(kKeptScratchBytes + 1); }
    EXPECT_LE(scratchBytesKept(), kKeptScratchBytes);
    {
        std::vector<ScratchBlock> many;
        for (int i = 0; i < 20; ++i) many.emplace_back(kKeptScratchBytes / 4);
    }
    EXPECT_LE(scratchBytesKept(), kKeptScratchBytes);
    // A moved block goes back once.
    {
        ScratchBlock b(5000);
        ScratchBlock c(std::move(b));
        EXPECT_EQ(b.size(), 0u);
        b = std::move(c);
    }
    scratchBlocksDrop();
    EXPECT_EQ(scratchBytesKept(), 0u);
}
