// The read mapping that a batch makes of the database file is kept from one
// batch to the next while the file only grows (its first reads of each page
// are not paid again), and it must show what was written since: every read
// inside and after each batch, and from single calls between batches, sees
// the file's current content at any page-buffer bound. A cut of the file
// drops the mapping. A write that fails at the end of a batch that began on
// a kept mapping leaves the file as it was, and the reads of the same
// session with it.
#include <fstream>
#include <map>
#include <string>

#include "cache.h"
#include "failhook.h"
#include "file.h"
#include "journal.h"
#include "pagebuf.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

class BatchMapTest : public BatchKnobsTest {
protected:
    void create(int n, uint32_t seed) {
        for (int i = 0; i < n; ++i) {
            std::string content = pattern(200 + (i * 7919 + seed) % 701, seed + uint32_t(i));
            const int32_t id = createEl(content);
            ASSERT_NE(id, 0);
            model_[id] = std::move(content);
        }
    }
    // Rewrites every k-th element: longer ones move to the end of the file.
    void rewrite(int k, uint32_t seed) {
        int i = 0;
        for (auto& [id, content] : model_) {
            if (i++ % k != 0) continue;
            content = i % 2 ? content + pattern(50 + i % 400, seed + uint32_t(i))
                            : pattern(content.size(), seed + uint32_t(i));
            updateEl(id, content);
        }
    }
    void remove(int k) {
        int i = 0;
        for (auto it = model_.begin(); it != model_.end();) {
            if (i++ % k == 0) {
                deleteEl(it->first);
                it = model_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void expectReads(const char* when) {
        for (const auto& [id, content] : model_) {
            const auto got = readEl(id);
            ASSERT_TRUE(got.has_value()) << when << ": element " << id;
            ASSERT_TRUE(*got == content) << when << ": element " << id;
        }
    }
    void expectSound(const char* when) {
        StoreCheck check = verify();
        ASSERT_TRUE(check.ok()) << when << ": " << check.report();
        ASSERT_EQ(check.contents, model_) << when;
    }

    std::map<int32_t, std::string> model_;
};

TEST_F(BatchMapTest, ReadsAcrossBatchesAndCallsSeeTheCurrentContent) {
    for (size_t bound : {kPageBufferBound, size_t(256) << 10, size_t(16) << 10}) {
        SCOPED_TRACE(bound);
        model_.clear();
        createDatabase();
        flSetPageBufferBound(bound);
        ffBatchBegin();
        create(400, 1);
        ffBatchEnd();
        expectReads("after the first batch");

        // A batch that grows the file reads and writes through the mapping
        // of the first one.
        ffBatchBegin();
        rewrite(3, 1000);
        expectReads("inside the growing batch");
        create(100, 2000);
        ffBatchEnd();
        expectReads("after the growing batch");

        // Single calls between batches: in place, appended, moved.
        create(20, 3000);
        rewrite(17, 4000);
        expectReads("after single calls");
        expectSound("after single calls");

        // Again in a batch, over pages the single calls wrote.
        ffBatchBegin();
        rewrite(5, 5000);
        create(50, 6000);
        expectReads("inside the third batch");
        ffBatchEnd();
        expectReads("after the third batch");

        // Deletes cut the file; reads inside and after see the holes filled.
        ffBatchBegin();
        remove(2);
        expectReads("inside the batch of deletes");
        ffBatchEnd();
        expectReads("after the batch of deletes");

        // And grown again past the cut.
        ffBatchBegin();
        create(200, 7000);
        rewrite(4, 8000);
        ffBatchEnd();
        expectReads("after the last batch");
        expectSound("at the end");
        ffClose();
    }
}

TEST_F(BatchMapTest, TheMappingIsKeptWhileTheFileGrowsAndOverACut) {
    createDatabase();
    ffBatchBegin();
    create(300, 1);
    ffBatchEnd();
    const uint8_t* first = flFile().readImage();
    ASSERT_NE(first, nullptr) << "the batch read through a mapping";
    ffBatchBegin();
    rewrite(3, 100);
    create(50, 200);
    ffBatchEnd();
    EXPECT_EQ(flFile().readImage(), first) << "a growing batch keeps the mapping";
    EXPECT_EQ(flFile().readImageSize(), flFile().size()) << "it covers what the batch appended";
    // Every element, the appended ones too, is read through the mapping.
    flCacheClear();
    flResetFileCalls();
    expectReads("after the growing batch");
    EXPECT_EQ(flFileCalls().reads, 0) << "reads after the batch went to the file";
    ffBatchBegin();
    remove(3);
    ffBatchEnd();
    EXPECT_EQ(flFile().readImage(), first) << "a cut keeps the mapping";
    EXPECT_EQ(flFile().readImageSize(), flFile().size()) << "cut to the file's new size";
    expectReads("after the cut");
    expectSound("after the cut");
    // Grown again: the kept mapping follows the file past where it was cut.
    ffBatchBegin();
    create(60, 300);
    ffBatchEnd();
    EXPECT_EQ(flFile().readImageSize(), flFile().size()) << "it covers the file grown again";
    flCacheClear();
    expectReads("grown again after the cut");
    expectSound("grown again after the cut");
}

// A batch that reads few pages through the mapping (one user's change) leaves
// the pages it mapped in place: letting them go at every batch end made the
// next change fault them in again. Once the distinct pages the batches read
// add up to the release bound, the next batch end lets them go.
TEST_F(BatchMapTest, SmallBatchesKeepWhatTheyMappedUntilTheirReadsAddUp) {
    createDatabase();
    ffBatchBegin();
    create(300, 1);
    // Elements of about a page each: the file is larger than the release bound.
    for (uint64_t bytes = 0; bytes < (StoreFile::kReleasePages + 256) * kPageSize; bytes += 4000) {
        std::string content = pattern(4000, uint32_t(bytes));
        const int32_t id = createEl(content);
        ASSERT_NE(id, 0);
        model_[id] = std::move(content);
    }
    ffBatchEnd();
    uint64_t before = flFile().imageReadPages();
    for (int i = 0; i < 20; ++i) {
        ffBatchBegin();
        rewrite(501, 400 + uint32_t(i));
        create(1, 500 + uint32_t(i));
        ffBatchEnd();
        ASSERT_NE(flFile().readImage(), nullptr);
        const uint64_t now = flFile().imageReadPages();
        ASSERT_LT(now, StoreFile::kReleasePages);
        EXPECT_GE(now, before) << "batch " << i << " let its pages go";
        before = now;
    }
    EXPECT_GT(before, 0u) << "the small batches read through the mapping";
    expectReads("after the small batches");
    // One batch that reads every element passes the bound.
    ffBatchBegin();
    flCacheClear();
    expectReads("inside the reading batch");
    EXPECT_GE(flFile().imageReadPages(), StoreFile::kReleasePages);
    create(1, 900);
    ffBatchEnd();
    EXPECT_EQ(flFile().imageReadPages(), 0u) << "the batch end let the mapped pages go";
    flCacheClear();
    expectReads("after the release");
    expectSound("after the release");
}

// Both ways a batch's end is made safe: a small batch as one frame of the
// journal's log, a large one (and every one with the log off) by the old
// bytes of its pages.
TEST_F(BatchMapTest, AFailureAtTheEndOfABatchOnAKeptMappingLeavesTheFileAsBefore) {
    for (bool log : {true, false}) {
        SCOPED_TRACE(log ? "through the log" : "saved by old bytes");
        flJournalSetLogEnabled(log);
        model_.clear();
        flJournalSetPieceBytes(size_t(16) << 10);
        createDatabase();
        ffBatchBegin();
        create(300, 1);
        ffBatchEnd();
        ffClose();
        const std::string start = fileBytes();
        const std::map<int32_t, std::string> before = model_;
        for (long k = 1;; ++k) {
            ASSERT_EQ(openDatabase(), 1);
            // A first batch maps the file; the failing one begins on its mapping.
            ffBatchBegin();
            rewrite(50, 10);
            ffBatchEnd();
            ASSERT_NE(flFile().readImage(), nullptr);
            const std::map<int32_t, std::string> kept = model_;
            const std::string keptBytes = fileBytes();
            const auto [hit, shown] = batchFailingAt(k, [&] {
                rewrite(3, 1000 + uint32_t(k));
                create(40, 2000);
                remove(7);
            });
            if (!hit) {
                ASSERT_TRUE(shown.empty()) << shown.front().text;
                EXPECT_GT(k, log ? 2 : 3) << "the batch's end made several changes";
                expectSound("after the batch");
                break;
            }
            ASSERT_FALSE(shown.empty()) << k;
            model_ = kept;
            expectReads("in the same session after the failed batch");
            ffClose();
            ASSERT_TRUE(fileBytes() == keptBytes) << "a failure at change " << k << " changed the file";
            // Back to the start for the next k.
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << start;
            model_ = before;
        }
    }
    flJournalSetLogEnabled(true);
}

}  // namespace
}  // namespace storetest
