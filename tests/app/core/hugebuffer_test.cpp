// The huge-page byte buffer: bytes appended in pieces of every size read
// back whole across its growths (each a remapping of its pages), through
// moves and clears, and in buffers made one after another in the memory the
// last one let go.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/hugebuffer.h"

namespace {

// n bytes of a pattern that differs from piece to piece and from zero.
std::string piece(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(1 + (i * 31 + static_cast<size_t>(seed) * 7) % 251);
    return s;
}

}  // namespace

TEST(HugeBufferTest, AppendedPiecesReadBackAcrossGrowths) {
    // Small pieces through several growths, a piece larger than the buffer
    // has grown to, an empty one, and a piece that ends exactly on a huge
    // page.
    const std::vector<size_t> sizes{1, 143, 0, 4096, (size_t(2) << 20) - 4240, 3, size_t(70) << 20, 200000};
    HugeBuffer buffer;
    std::vector<std::pair<size_t, std::string>> kept;
    for (int round = 0; round < 40; ++round) {
        for (size_t k = 0; k < sizes.size(); ++k) {
            if (round > 0 && sizes[k] > (size_t(1) << 20)) continue;
            kept.emplace_back(buffer.size(), piece(sizes[k], round * 10 + static_cast<int>(k)));
            buffer.append(kept.back().second);
        }
    }
    size_t total = 0;
    for (const auto& [offset, bytes] : kept) {
        ASSERT_EQ(offset, total);
        ASSERT_EQ(buffer.view(offset, bytes.size()), bytes) << offset;
        total += bytes.size();
    }
    EXPECT_EQ(buffer.size(), total);

    // A moved buffer holds the bytes; the one it left is empty and usable.
    HugeBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(moved.view(kept[1].first, kept[1].second.size()), kept[1].second);
    buffer.append("again");
    EXPECT_EQ(buffer.view(0, 5), "again");
    buffer = std::move(moved);
    EXPECT_EQ(buffer.size(), total);
    EXPECT_EQ(buffer.view(kept.back().first, kept.back().second.size()), kept.back().second);

    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
    buffer.append("after clear");
    EXPECT_EQ(buffer.view(0, 11), "after clear");
}

TEST(HugeBufferTest, BuffersOneAfterAnotherHoldTheirOwnBytes) {
    for (const size_t total : {size_t(5) << 20, size_t(1) << 20, size_t(9) << 20, size_t(100), size_t(3) << 20}) {
        HugeBuffer buffer;
        const std::string bytes = piece(total, static_cast<int>(total % 97));
        for (size_t at = 0; at < total; at += 4000) buffer.append(std::string_view(bytes).substr(at, 4000));
        ASSERT_EQ(buffer.size(), total);
        EXPECT_EQ(buffer.view(0, total), bytes) << total;
    }
}
