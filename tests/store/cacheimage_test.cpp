// The element cache and the file's read mapping: ordinary reads of elements
// the mapping covers leave no copy in the cache, reads of elements that come
// from the file itself or from a batch's held changes still do, and every
// read, ordinary or the query engine's, gives the element's current bytes in
// and out of batches, after rewrites, deletes and the cut of the file.
#include <map>
#include <random>
#include <string>

#include "cache.h"
#include "file.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

class CacheImageTest : public ModelStoreTest {
protected:
    // The engine's read of id: the cached copy or a fresh read.
    std::string engineRead(int32_t id) {
        const uint32_t n = flCacheRead(id);
        return std::string(reinterpret_cast<const char*>(st().buf.data()), n);
    }
    // Every element through both kinds of read; a copy left in the cache is
    // the current content too.
    void expectCurrent(const char* when) {
        for (const auto& [id, content] : model_) {
            const auto got = readEl(id);
            ASSERT_TRUE(got.has_value()) << when << ": element " << id;
            ASSERT_TRUE(*got == content) << when << ": element " << id;
            ASSERT_TRUE(engineRead(id) == content) << when << ": engine read of " << id;
        }
    }
};

TEST_F(CacheImageTest, ReadsFromTheMappingLeaveNoCopy) {
    createDatabase();
    ffBatchBegin();
    const int32_t a = make(300, 1);
    const int32_t b = make(5000, 2);  // several pages
    // Inside the batch the elements lie in held pages: read and cached.
    ASSERT_EQ(readEl(a), model_[a]);
    EXPECT_TRUE(flCacheHas(a)) << "read over held changes";
    ffBatchEnd();
    // The next batch maps the file as it is now, a and b included.
    ffBatchBegin();
    make(20, 3);
    ffBatchEnd();
    ASSERT_NE(flFile().readImage(), nullptr) << "the batch left its mapping";
    ASSERT_NE(flFile().mappedDisk(0, flFile().size() - 100), nullptr) << "the mapping covers a and b";

    flCacheClear();
    ASSERT_EQ(readEl(a), model_[a]);
    ASSERT_EQ(readEl(b), model_[b]);
    EXPECT_FALSE(flCacheHas(a)) << "served from the mapping";
    EXPECT_FALSE(flCacheHas(b));
    EXPECT_EQ(flCacheTotal(), 0u);
    // The engine still caches what it reads, and finds it current.
    EXPECT_EQ(engineRead(b), model_[b]);
    EXPECT_TRUE(flCacheHas(b));

    // Opened afresh there is no mapping: reads come from the file and are
    // cached as before.
    ffClose();
    openDatabase();
    ASSERT_EQ(flFile().readImage(), nullptr);
    ASSERT_EQ(readEl(a), model_[a]);
    uint32_t size = 0;
    ASSERT_TRUE(flCacheHas(a, &size));
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(engineRead(a), model_[a]);
    ffClose();
}

// A walk of random changes, single calls and batches, with the cache
// filled by both kinds of read at every step: whatever a read finds cached
// or not, it gives the current bytes.
TEST_F(CacheImageTest, ReadsGiveCurrentBytesThroughChanges) {
    createDatabase();
    ffBatchBegin();
    for (int i = 0; i < 120; ++i) make(size_t(40 + i * 37 % 2500), uint32_t(i));
    ffBatchEnd();
    expectCurrent("after the first batch");

    std::mt19937 rng(5);
    bool inBatch = false;
    // Reads that left no copy, and reads that left one with and without a
    // mapping of the file (its copy from an earlier read or the engine).
    int uncached = 0, cached = 0, cachedMapped = 0;
    for (int step = 0; step < 1500; ++step) {
        auto it = model_.begin();
        std::advance(it, static_cast<long>(rng() % model_.size()));
        const int32_t id = it->first;
        switch (rng() % 10) {
        case 0:
            it->second = pattern(rng() % 6000, uint32_t(1000 + step));
            updateEl(id, it->second);
            break;
        case 1:
            if (model_.size() > 20) {
                deleteEl(id);
                EXPECT_FALSE(flCacheHas(id));
                model_.erase(it);
            }
            break;
        case 2:
            make(rng() % 3000, uint32_t(5000 + step));
            break;
        case 3:
            if (inBatch)
                ffBatchEnd();
            else
                ffBatchBegin();
            inBatch = !inBatch;
            break;
        case 4:
            ASSERT_TRUE(engineRead(id) == it->second) << "engine read of " << id << " at step " << step;
            break;
        default: {
            const auto got = readEl(id);
            ASSERT_TRUE(got.has_value());
            ASSERT_TRUE(*got == it->second) << "element " << id << " at step " << step;
            uint32_t size = 0;
            const bool mapped = flFile().readImage() != nullptr;
            if (!flCacheHas(id, &size)) {
                ++uncached;
            } else {
                ++(mapped ? cachedMapped : cached);
                ASSERT_EQ(size, it->second.size());
                ASSERT_TRUE(engineRead(id) == it->second) << "cached copy of " << id << " at step " << step;
            }
        }
        }
    }
    if (inBatch) ffBatchEnd();
    EXPECT_GT(uncached, 10) << "reads served from the mapping";
    EXPECT_GT(cached + cachedMapped, 50) << "reads that found or left a copy";
    expectCurrent("at the end");
    const StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
    ffClose();
}

}  // namespace
}  // namespace storetest
