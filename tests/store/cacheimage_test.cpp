// The element cache and the file's read mapping: ordinary reads of elements
// the mapping covers leave no copy in the cache, reads of elements that come
// from the file itself or from a batch's held changes still do, and every
// read, ordinary or the query engine's, gives the element's current bytes in
// and out of batches, after rewrites, deletes and the cut of the file.
#include <map>
#include <random>
#include <vector>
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

// A batch that reads back every element it writes (as a bulk import does)
// keeps copies of at most kBatchCacheBytes of them, and forgets those at its
// end; copies made before the batch stay, and every read, inside the batch
// and after it (through the mapping, whose pages the batch's end let go),
// gives the element's bytes.
TEST_F(CacheImageTest, ABatchKeepsBoundedCopiesUntilItsEnd) {
    createDatabase();
    const int32_t before = make(700, 1);
    ASSERT_EQ(readEl(before), model_[before]);
    ASSERT_TRUE(flCacheHas(before)) << "read from the file outside a batch: cached";
    const uint64_t totalBefore = flCacheTotal();

    const size_t n = 6000;  // 6 MB of contents, more than the bound
    ffBatchBegin();
    std::vector<int32_t> ids;
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = make(1000 + i % 50, uint32_t(10 + i));
        ids.push_back(id);
        ASSERT_EQ(readEl(id), model_[id]) << "read back inside the batch, element " << i;
        ASSERT_LE(flCacheTotal() - totalBefore, kBatchCacheBytes) << "after element " << i;
    }
    EXPECT_TRUE(flCacheHas(ids.front())) << "the first reads were kept";
    EXPECT_FALSE(flCacheHas(ids.back())) << "reads past the bound were not";
    EXPECT_GT(flCacheTotal() - totalBefore, kBatchCacheBytes / 2);
    // A rewrite inside the batch drops the copy; read again, it is current.
    model_[ids[3]] = pattern(1500, 77);
    updateEl(ids[3], model_[ids[3]]);
    ASSERT_EQ(readEl(ids[3]), model_[ids[3]]);
    ffBatchEnd();

    EXPECT_EQ(flCacheTotal(), totalBefore) << "the batch's copies are forgotten at its end";
    EXPECT_TRUE(flCacheHas(before));
    ASSERT_NE(flFile().readImage(), nullptr);
    expectCurrent("after the batch");
    // A second batch starts with a whole budget again. (The engine's reads
    // above cached everything: the cache starts empty.)
    flCacheClear();
    ffBatchBegin();
    make(10, 99);
    for (size_t i = 0; i < 10; ++i) ASSERT_EQ(readEl(ids[i]), model_[ids[i]]);
    EXPECT_TRUE(flCacheHas(ids[9]));
    ffBatchEnd();
    EXPECT_FALSE(flCacheHas(ids[9]));
    const StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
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
