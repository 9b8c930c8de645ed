// The element cache's copy memory: blocks of every size hold their bytes
// independently of each other while blocks are taken and given back in any
// order, a block given back is reused, and so are the slabs kept between
// runs; the cache keeps exact contents through a long run of reads,
// rewrites and deletes.
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cache.h"
#include "cachemem.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// One block's bytes, given back when the holder ends.
class CacheBytes {
public:
    CacheBytes() = default;
    explicit CacheBytes(uint32_t n) : at_(strovane::flCacheMemTake(n)), n_(n) {}
    ~CacheBytes() { reset(); }
    CacheBytes(CacheBytes&& o) noexcept
        : at_(std::exchange(o.at_, nullptr)), n_(std::exchange(o.n_, 0)) {}
    CacheBytes& operator=(CacheBytes&& o) noexcept {
        if (this != &o) {
            reset();
            at_ = std::exchange(o.at_, nullptr);
            n_ = std::exchange(o.n_, 0);
        }
        return *this;
    }
    CacheBytes(const CacheBytes&) = delete;
    CacheBytes& operator=(const CacheBytes&) = delete;

    uint8_t* get() const { return at_; }
    void reset() noexcept {
        if (at_) strovane::flCacheMemGive(at_, n_);
        at_ = nullptr;
        n_ = 0;
    }

private:
    uint8_t* at_ = nullptr;
    uint32_t n_ = 0;
};

struct Held {
    CacheBytes bytes;
    uint32_t n = 0;
    uint8_t fill = 0;
};

void fillBlock(Held& h) {
    if (h.n > 0) std::memset(h.bytes.get(), h.fill, h.n);
}

bool intact(const Held& h) {
    for (uint32_t i = 0; i < h.n; ++i)
        if (h.bytes.get()[i] != h.fill) return false;
    return true;
}

TEST(CacheMemTest, BlocksOfEverySizeKeepTheirBytes) {
    std::mt19937 rng(5);
    // Sizes around the class edges, large ones beyond the classes, and
    // enough blocks to fill several slabs.
    const uint32_t sizes[] = {0, 1, 63, 64, 65, 500, 4096, 16383, 16384, 16385, 70000};
    std::vector<Held> held;
    for (int round = 0; round < 6000; ++round) {
        if (!held.empty() && rng() % 3 == 0) {
            const size_t k = rng() % held.size();
            ASSERT_TRUE(intact(held[k])) << "block of " << held[k].n << " bytes overwritten";
            held.erase(held.begin() + static_cast<long>(k));
            continue;
        }
        Held h;
        h.n = sizes[rng() % std::size(sizes)] + (rng() % 2 ? 0 : rng() % 700);
        h.bytes = CacheBytes(h.n);
        ASSERT_NE(h.bytes.get(), nullptr);
        h.fill = static_cast<uint8_t>(round);
        fillBlock(h);
        held.push_back(std::move(h));
    }
    for (const Held& h : held) ASSERT_TRUE(intact(h)) << "block of " << h.n << " bytes overwritten";
    held.clear();
    // After the slabs went back (all but the first and, with a spare bound,
    // the kept ones, all handed out anew), blocks taken from the kept slabs
    // and from fresh ones beyond them keep their bytes.
    for (const size_t keep : {kCacheMemSpareKeep, size_t(0)}) {
        flCacheMemTrim(keep);
        std::vector<Held> again;
        for (size_t k = 0; k < (kCacheMemSpareKeep >> 14) + 400; ++k) {
            Held h;
            h.n = 16000 + static_cast<uint32_t>(k % 300);
            h.bytes = CacheBytes(h.n);
            ASSERT_NE(h.bytes.get(), nullptr);
            h.fill = static_cast<uint8_t>(k * 7 + 1);
            fillBlock(h);
            again.push_back(std::move(h));
        }
        for (const Held& h : again) ASSERT_TRUE(intact(h)) << "block of " << h.n << " bytes overwritten";
    }
    flCacheMemTrim(0);
}

// Through the cache: every element read is cached, rewrites and deletes
// change or drop entries, and what the cache hands back is exact.
TEST_F(StoreTest, TheCacheKeepsExactContentsThroughChanges) {
    createDatabase();
    std::vector<int32_t> ids;
    std::vector<std::string> contents;
    for (int i = 0; i < 400; ++i) {
        contents.push_back(pattern(size_t(i * 53 % 3000), i));
        ids.push_back(createEl(contents.back()));
    }
    std::mt19937 rng(11);
    for (int step = 0; step < 3000; ++step) {
        const size_t k = rng() % ids.size();
        if (ids[k] == 0) continue;
        switch (rng() % 6) {
        case 0:
            contents[k] = pattern(rng() % 20000, step);
            updateEl(ids[k], contents[k]);
            break;
        case 1:
            deleteEl(ids[k]);
            EXPECT_FALSE(flCacheHas(ids[k]));
            ids[k] = 0;
            break;
        default: {
            auto got = readEl(ids[k]);
            ASSERT_TRUE(got.has_value());
            ASSERT_EQ(*got, contents[k]) << "element " << ids[k] << " at step " << step;
            // The copy the read left in the cache, as the query engine gets it.
            ASSERT_TRUE(flCacheHas(ids[k]));
            const uint32_t n = flCacheRead(ids[k]);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(st().buf.data()), n), contents[k])
                << "cached copy of element " << ids[k] << " at step " << step;
        }
        }
    }
    flCacheClear();
    EXPECT_EQ(flCacheCount(), 0u);
    for (size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] != 0) {
            ASSERT_EQ(readEl(ids[k]), contents[k]);
        }
    }
}

}  // namespace
}  // namespace storetest
