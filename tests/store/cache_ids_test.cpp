// The element cache by id: entries of ids near the element count sit in a
// table by id, others (far beyond it, or negative) in a hash table, and the
// table's growth takes over entries the hash table held. Whichever holds an
// entry, a lookup, a drop, the count and the byte total agree.
#include <algorithm>
#include <vector>

#include "cache.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

void put(int32_t id, const std::string& content) {
    flCachePut(id, reinterpret_cast<const uint8_t*>(content.data()), uint32_t(content.size()));
}

TEST_F(StoreTest, CacheEntriesOfAnyIdAreFoundDroppedAndCounted) {
    createDatabase();
    const int32_t far = 200000;
    put(3, "three");
    put(far, "far away");  // beyond the table: the hash table
    EXPECT_EQ(flCacheRead(-7), 0u) << "unreadable: cached empty";
    EXPECT_EQ(flCacheCount(), 3u);
    EXPECT_EQ(flCacheTotal(), 13u);

    // Enough entries for the table to grow over the far id.
    const int32_t many = far / 2 + 10;
    for (int32_t id = 10; id < many; ++id) put(id, "x");
    put(far - 1, "near the far one");
    uint32_t size = 0;
    ASSERT_TRUE(flCacheHas(far, &size));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(flCacheRead(far), 8u);
    EXPECT_EQ(std::memcmp(st().buf.data(), "far away", 8), 0);
    EXPECT_TRUE(flCacheHas(-7));
    EXPECT_EQ(flCacheCount(), size_t(3 + (many - 10) + 1));
    EXPECT_EQ(flCacheTotal(), uint64_t(13 + (many - 10) + 16));

    // Drops from both places; a second drop and a drop of an unknown id do nothing.
    for (int32_t id : {far, -7, 3, 3, 4})
        flCacheDrop(id);
    EXPECT_FALSE(flCacheHas(far));
    EXPECT_FALSE(flCacheHas(-7));
    EXPECT_FALSE(flCacheHas(3));
    EXPECT_EQ(flCacheCount(), size_t((many - 10) + 1));
    EXPECT_EQ(flCacheTotal(), uint64_t((many - 10) + 16));
    // An entry put again after its drop.
    put(far, "back");
    ASSERT_TRUE(flCacheHas(far, &size));
    EXPECT_EQ(size, 4u);

    flCacheClear();
    EXPECT_EQ(flCacheCount(), 0u);
    EXPECT_EQ(flCacheTotal(), 0u);
    EXPECT_FALSE(flCacheHas(far));
    EXPECT_FALSE(flCacheHas(10));
    ffClose();
}

}  // namespace
}  // namespace storetest
