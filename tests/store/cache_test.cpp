// The element cache: ordinary reads admit entries while the total is within
// the cap, engine reads always; rewrites and deletes drop entries.
#include <cstring>
#include <vector>

#include "cache.h"
#include "layout.h"
#include "query/store_source.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

TEST_F(StoreTest, OrdinaryReadsFillTheCache) {
    createDatabase();
    int32_t a = createEl(pattern(100, 1));
    EXPECT_EQ(flCacheCount(), 0u) << "writes do not fill the cache";
    readEl(a);
    readEl(a);
    EXPECT_EQ(flCacheCount(), 1u);
    EXPECT_EQ(flCacheTotal(), 100u);
    updateEl(a, pattern(150, 2));
    EXPECT_FALSE(flCacheHas(a)) << "the rewrite dropped the entry";
    readEl(a);
    uint32_t size = 0;
    ASSERT_TRUE(flCacheHas(a, &size));
    EXPECT_EQ(size, 150u);
    EXPECT_EQ(flCacheRead(a), 150u);
    const std::string expected = pattern(150, 2);
    EXPECT_EQ(std::memcmp(st().buf.data(), expected.data(), 150), 0);
    deleteEl(a);
    EXPECT_FALSE(flCacheHas(a));
    EXPECT_EQ(flCacheTotal(), 0u);
}

// The engine's read in place: the view holds the content, whether the
// element was cached before or is read and cached by the view itself, and
// earlier views stay valid across later reads.
TEST_F(StoreTest, TheEnginesViewIsTheCachedContent) {
    createDatabase();
    const int32_t a = createEl(pattern(120, 1));
    const int32_t b = createEl(pattern(90, 2));
    readEl(a);  // cached by an ordinary read
    ASSERT_TRUE(flCacheHas(a));
    uint32_t sizeA = 0, sizeB = 0, sizeMissing = 7;
    const uint8_t* viewA = flCacheView(a, sizeA);
    ASSERT_FALSE(flCacheHas(b));
    const uint8_t* viewB = flCacheView(b, sizeB);  // read, unscrambled and cached now
    EXPECT_TRUE(flCacheHas(b));
    const std::string expectedA = pattern(120, 1), expectedB = pattern(90, 2);
    ASSERT_EQ(sizeA, 120u);
    ASSERT_EQ(sizeB, 90u);
    EXPECT_EQ(std::memcmp(viewB, expectedB.data(), 90), 0);
    EXPECT_EQ(flCacheView(4242, sizeMissing) != nullptr, true);
    EXPECT_EQ(sizeMissing, 0u) << "unreadable: size 0";
    EXPECT_EQ(std::memcmp(viewA, expectedA.data(), 120), 0) << "the first view outlives the later reads";
    // The same bytes the copying read gives.
    EXPECT_EQ(flCacheRead(a), 120u);
    EXPECT_EQ(std::memcmp(st().buf.data(), viewA, 120), 0);
}

TEST_F(StoreTest, CacheAdmissionAboveTheCap) {
    createDatabase();
    int32_t a = createEl(pattern(100, 1));
    int32_t b = createEl(pattern(100, 2));
    int32_t c = createEl(pattern(100, 3));
    int32_t d = createEl(pattern(100, 4));
    flCacheSetCap(150);
    readEl(a);
    readEl(b);  // total 100 is within the cap: admitted
    EXPECT_EQ(flCacheTotal(), 200u);
    readEl(c);  // total 200 is above: not admitted
    EXPECT_FALSE(flCacheHas(c));
    EXPECT_EQ(flCacheTotal(), 200u);

    // A cached element read again with a shorter content: the total drops
    // by the difference. (A rewrite drops the entry first, so the cache is
    // refreshed directly as a read of a changed element would.)
    flCachePut(a, reinterpret_cast<const uint8_t*>("short"), 5);
    EXPECT_EQ(flCacheTotal(), 105u);
    // Grown while the total is above the cap: the entry goes.
    flCacheSetCap(10);
    const std::string grown = pattern(300, 9);
    flCachePut(b, reinterpret_cast<const uint8_t*>(grown.data()), 300);
    EXPECT_FALSE(flCacheHas(b));
    EXPECT_EQ(flCacheTotal(), 5u);
    // Grown while within the cap: the entry takes the new size.
    flCacheSetCap(1000);
    flCachePut(a, reinterpret_cast<const uint8_t*>(grown.data()), 300);
    EXPECT_EQ(flCacheTotal(), 300u);
    flCachePut(a, reinterpret_cast<const uint8_t*>("short"), 5);
    flCacheSetCap(10);

    // The engine's reads add entries whatever the total.
    EXPECT_EQ(flCacheRead(d), 100u);
    EXPECT_TRUE(flCacheHas(d));
    EXPECT_EQ(flCacheRead(c), 100u);
    EXPECT_EQ(flCacheTotal(), 205u);
    EXPECT_EQ(flCacheRead(4242), 0u) << "unreadable: cached empty";
    EXPECT_TRUE(flCacheHas(4242));

    ffClose();
    EXPECT_EQ(flCacheTotal(), 0u);
    openDatabase();
    EXPECT_EQ(flCacheTotal(), 0u);
    EXPECT_EQ(flCacheCount(), 0u);
}

// The engine's copies beyond the cap go when a run over the store ends (its
// source), without moving the change count (the engine's kept columns stay
// good); within the cap, or inside a batch, they stay. ffReleaseMemory
// empties the cache (a large job's end), but not inside a batch.
TEST_F(StoreTest, TheEnginesCopiesGoBackWithinTheCapAndAtAJobsEnd) {
    createDatabase();
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(createEl(pattern(100, i)));
    flCacheSetCap(250);
    {
        StoreElementSource run;
        for (int32_t id : {ids[0], ids[1]}) flCacheRead(id);
    }
    EXPECT_EQ(flCacheTotal(), 200u) << "within the cap: kept";
    const uint64_t changes = flCacheChangeCount();
    {
        StoreElementSource run;
        for (int32_t id : ids) flCacheRead(id);
        EXPECT_EQ(flCacheTotal(), 600u) << "the engine's reads cache whatever the total";
    }
    EXPECT_EQ(flCacheTotal(), 0u) << "beyond the cap: let go at the run's end";
    EXPECT_EQ(flCacheChangeCount(), changes);

    ffBatchBegin();
    {
        StoreElementSource run;
        for (int32_t id : ids) flCacheRead(id);
    }
    EXPECT_EQ(flCacheTotal(), 600u) << "a batch's copies stay while it is open";
    ffReleaseMemory();
    EXPECT_EQ(flCacheTotal(), 600u);
    ffBatchEnd();

    flCacheSetCap(kCacheCap);
    for (int32_t id : ids) readEl(id);
    ASSERT_GT(flCacheCount(), 0u);
    ffReleaseMemory();
    EXPECT_EQ(flCacheCount(), 0u);
    EXPECT_EQ(flCacheTotal(), 0u);
    // Nothing of the file changed: the elements read as before.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(readEl(ids[static_cast<size_t>(i)]), pattern(100, i));
    ffClose();
    ffReleaseMemory();  // no database open: nothing to do, nothing fails
    EXPECT_EQ(flCacheTotal(), 0u);
}

// The element buffer grows to the largest element read, and the layout's
// table with the elements; a job's end with a database open keeps both,
// with none open (closed) the buffer goes back to its first size and the
// table's memory (kept over the close for the next open) is given back.
TEST_F(StoreTest, TheElementBufferAndLayoutGoBackWhenNoDatabaseIsOpen) {
    createDatabase();
    const std::string big = pattern(300000, 1);
    const int32_t id = createEl(big);
    for (int i = 0; i < 2000; ++i) createEl(pattern(10, i));
    EXPECT_EQ(readEl(id), big);
    ASSERT_GT(st().buf.size(), big.size());
    ASSERT_GT(flLayoutMap().heldBytes(), 0u);
    ffReleaseMemory();
    EXPECT_GT(st().buf.size(), big.size()) << "a database open: the buffer stays";
    EXPECT_GT(flLayoutMap().heldBytes(), 0u) << "a database open: the layout stays";
    ffClose();
    ffReleaseMemory();
    EXPECT_EQ(st().buf.size(), kInitialBufferSize);
    EXPECT_EQ(flLayoutMap().heldBytes(), 0u);
    openDatabase();
    EXPECT_EQ(readEl(id), big) << "the next open reads large elements again";
}

}  // namespace
}  // namespace storetest
