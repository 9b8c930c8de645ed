// The radix ordering of sort items: against a plain comparison sort over item
// sets shaped like real keys (bytes shared by every item, few values per
// byte, long runs of equal items, keys longer than the item's bytes that only
// the rest of their bytes tell apart); the scratch blocks the sort keeps
// between runs.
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
            std::vector<KeyItem> scratch(items.size());
            radixSortItems(items.data(), scratch.data(), items.size(), varyingKeyBytes(items.data(), items.size()), less);
            ASSERT_EQ(items.size(), expected.size());
            std::vector<int> seen(static_cast<size_t>(n), 0);
            for (size_t k = 0; k < items.size(); ++k) {
                ASSERT_EQ(key(items[k]), key(expected[k])) << shape.name << ", n " << n << ", position " << k;
                ++seen[static_cast<size_t>(items[k].index)];
            }
            // A permutation: every item once.
            EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; })) << shape.name;
        }
    }
}

TEST(SortItems, VaryingBytesNamesExactlyTheBytesThatDiffer) {
    std::vector<KeyItem> items(3, KeyItem{0x1122334455667788ULL, 0, 0xFFULL, 0, 24});
    EXPECT_EQ(varyingKeyBytes(items.data(), items.size()), 0u);
    EXPECT_EQ(varyingKeyBytes(items.data(), 0), 0u);
    items[1].w0 ^= 0x0100000000000000ULL;  // byte 0
    items[2].w1 ^= 0x00000000000000F0ULL;  // byte 15
    items[2].w2 ^= 0x0000000000010000ULL;  // byte 21
    EXPECT_EQ(varyingKeyBytes(items.data(), items.size()), (1u << 0) | (1u << 15) | (1u << 21));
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
