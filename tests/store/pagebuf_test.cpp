// The page buffer's lookups by page number when its pages lie far apart:
// the head of the file and pages at the end of a large one (a batch that
// changes the head, the layout table and the file's end). Every operation
// that moves pages between buffers (move, absorb, drop, cut) must leave
// each buffer finding exactly the pages its map lists, whatever their
// numbers; and holding a page far out must not cost memory for the pages
// in front of it (a page at 1 TiB would take 2 GiB of entries if the
// lookup kept one for every page number).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "pagebuf.h"

namespace storetest {
namespace {

using namespace strovane;

// A page 1 TiB into the file.
constexpr uint64_t kFarPage = uint64_t(1) << 28;

// Far apart and near each other, across the lookup's chunk boundaries.
const std::vector<uint64_t> kIndexPages = {0,       1,          511,           512,
                                      513,     70'000,     1'000'000,     kFarPage,
                                      kFarPage + 1};

// Each page number the buffer's map lists is found with the bytes written
// to it, and no other page of kIndexPages is found.
void expectIndexConsistent(const PageBuffer& buf) {
    for (uint64_t page : kIndexPages) {
        const PageBuffer::Page* p = buf.find(page);
        const auto it = buf.pages().find(page);
        if (it == buf.pages().end()) {
            EXPECT_EQ(p, nullptr) << "page " << page;
            continue;
        }
        ASSERT_EQ(p, it->second) << "page " << page;
        EXPECT_EQ((*p)[0], static_cast<uint8_t>(page % 251)) << "page " << page;
    }
}

void fillIndexed(PageBuffer& buf, const std::vector<uint64_t>& pages) {
    for (uint64_t page : pages) {
        bool fresh = false;
        PageBuffer::Page& p = buf.touch(page, fresh);
        EXPECT_TRUE(fresh);
        p.fill(0);
        const uint8_t mark = static_cast<uint8_t>(page % 251);
        buf.put(page * kPageSize, &mark, 1);
    }
}

TEST(PageBufferIndexTest, ScatteredPagesThroughEveryMove) {
    PageBuffer a;
    a.begin(0);
    fillIndexed(a, kIndexPages);
    EXPECT_EQ(a.pages().size(), kIndexPages.size());
    expectIndexConsistent(a);
    bool fresh = true;
    EXPECT_EQ(&a.touch(1'000'000, fresh), a.find(1'000'000));
    EXPECT_FALSE(fresh);

    PageBuffer b;
    b.begin(0);
    fillIndexed(b, {513, 2'000'000});
    a.moveRange(500, 1'000'001, b);  // 511, 512, 513 (replacing b's), 70,000, 1,000,000
    expectIndexConsistent(a);
    expectIndexConsistent(b);
    EXPECT_EQ(a.find(512), nullptr);
    EXPECT_NE(b.find(513), nullptr);
    EXPECT_NE(b.find(2'000'000), nullptr);
    EXPECT_EQ(b.pages().size(), 6u);

    a.dropRange(1, kFarPage);  // 1
    expectIndexConsistent(a);
    EXPECT_EQ(a.pages().size(), 3u);  // 0 and the two far pages

    b.absorb(a);
    expectIndexConsistent(b);
    EXPECT_TRUE(a.pages().empty());
    for (uint64_t page : kIndexPages) EXPECT_EQ(a.find(page), nullptr);
    EXPECT_NE(b.find(kFarPage), nullptr);

    // Cut inside page 1,000,000: the pages behind it go, its tail is zeroed.
    b.put(1'000'000 * uint64_t(kPageSize) + 100, reinterpret_cast<const uint8_t*>("abc"), 3);
    b.cut(1'000'000 * uint64_t(kPageSize) + 101);
    expectIndexConsistent(b);
    EXPECT_EQ(b.find(2'000'000), nullptr);
    EXPECT_EQ(b.find(kFarPage), nullptr);
    ASSERT_NE(b.find(1'000'000), nullptr);
    EXPECT_EQ((*b.find(1'000'000))[100], 'a');
    EXPECT_EQ((*b.find(1'000'000))[101], 0);

    // A buffer begun again holds nothing, and takes pages again.
    b.begin(4096);
    for (uint64_t page : kIndexPages) EXPECT_EQ(b.find(page), nullptr);
    fillIndexed(b, {kFarPage});
    expectIndexConsistent(b);

    PageBuffer moved(std::move(b));
    expectIndexConsistent(moved);
    EXPECT_NE(moved.find(kFarPage), nullptr);
    moved.clear();
    for (uint64_t page : kIndexPages) EXPECT_EQ(moved.find(page), nullptr);
}

// A page far into the file takes no entry for every page in front of it.
TEST(PageBufferIndexTest, FarPageCostsNoEntriesInFront) {
    PageBuffer buf;
    buf.begin(0);
    const uint64_t far = kFarPage;
    fillIndexed(buf, {0, far});
    EXPECT_NE(buf.find(far), nullptr);
    EXPECT_EQ(buf.find(far - 1), nullptr);
    EXPECT_EQ(buf.find(far + 1), nullptr);
    buf.dropFrom(1);
    EXPECT_EQ(buf.find(far), nullptr);
    EXPECT_NE(buf.find(0), nullptr);
}

// The spare pages a trim keeps (whole slabs up to its bound) are handed out
// again each to one page of a buffer; a trim while pages are in use
// releases nothing.
TEST(PageBufferIndexTest, PagesKeptByATrimServeTheNextBuffer) {
    constexpr uint64_t kPages = 1500;  // three slabs of 512 pages
    auto fillAll = [](PageBuffer& buf) {
        buf.begin(0);
        for (uint64_t page = 0; page < kPages; ++page) {
            bool fresh = false;
            buf.touch(page, fresh);
            const uint64_t mark = page * 7919 + 1;
            buf.put(page * kPageSize, reinterpret_cast<const uint8_t*>(&mark), sizeof mark);
        }
    };
    auto expectAll = [](const PageBuffer& buf) {
        for (uint64_t page = 0; page < kPages; ++page) {
            const PageBuffer::Page* p = buf.find(page);
            ASSERT_NE(p, nullptr) << page;
            uint64_t mark = 0;
            std::memcpy(&mark, p->data(), sizeof mark);
            ASSERT_EQ(mark, page * 7919 + 1) << "page " << page << " shares its memory";
        }
    };
    {
        PageBuffer first;
        fillAll(first);
        expectAll(first);
    }
    flTrimSparePages(size_t(4) << 20);  // two slabs stay
    PageBuffer second;
    fillAll(second);
    flTrimSparePages(0);
    expectAll(second);
    second.clear();
    flTrimSparePages(0);
}

}  // namespace
}  // namespace storetest
