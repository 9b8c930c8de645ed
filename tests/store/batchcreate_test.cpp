// A long batch of creates: its appended pages go out to the file in steps
// while the batch goes on (behind the journal's synced header), the layout
// table grows under it, and every read in and after the batch still sees
// exactly the bytes written, whether they come from held pages, the batch's
// mapping of the file or the pages appended behind that mapping. Counted,
// not timed: a few writes per MiB, no size query, no read per element.
#include <map>
#include <string>

#include "file.h"
#include "journal.h"
#include "layout.h"
#include "pagebuf.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

class BatchCreateTest : public StoreTest {
protected:
    void TearDown() override {
        flSetPageBufferBound(kPageBufferBound);
        StoreTest::TearDown();
    }
    // Reads every element created so far and compares it with what was written.
    void expectAllRead(const char* when) {
        for (const auto& [id, content] : written_) {
            auto got = readEl(id);
            if (!got)
                for (const Message& m : takeMessages()) ADD_FAILURE() << m.text;
            ASSERT_TRUE(got.has_value()) << when << ": element " << id;
            ASSERT_EQ(*got, content) << when << ": element " << id;
        }
    }
    int32_t add(const std::string& content) {
        const int32_t id = createEl(content);
        written_[id] = content;
        return id;
    }
    std::map<int32_t, std::string> written_;
};

// Bounds of the page buffer: the default (appends go out per MiB) and small
// ones (every few pages, and with the whole buffer spilled as well).
TEST_F(BatchCreateTest, ReadsInAndAfterTheBatchSeeEveryElement) {
    for (size_t bound : {kPageBufferBound, size_t(256) << 10, size_t(16) << 10}) {
        SCOPED_TRACE(bound);
        written_.clear();
        flSetPageBufferBound(bound);
        createDatabase();
        for (int i = 0; i < 40; ++i) add(pattern(300 + i * 11, i));
        ffBatchBegin();
        // Sizes from a few bytes to several pages; the table grows many times.
        for (int i = 0; i < 1500; ++i) {
            add(pattern(size_t(i * 97 % 600) + (i % 50 == 0 ? 9000 : 0), 1000 + i));
            if (i % 97 == 0) {
                // An element from before the batch, the latest, one between.
                const int32_t first = written_.begin()->first;
                const int32_t last = written_.rbegin()->first;
                for (int32_t id : {first, last, first + (last - first) / 2}) {
                    if (!written_.count(id)) continue;
                    auto got = readEl(id);
                    ASSERT_TRUE(got.has_value()) << "element " << id << " at create " << i;
                    ASSERT_EQ(*got, written_[id]) << "element " << id << " at create " << i;
                }
            }
        }
        expectAllRead("inside the batch");
        ffBatchEnd();
        EXPECT_TRUE(takeMessages().empty());
        auto check = verify();
        ASSERT_TRUE(check.ok()) << check.report();
        for (const auto& [id, content] : written_) ASSERT_EQ(check.contents.at(id), content);
        ffClose();
        ASSERT_EQ(openDatabase(), 1);
        expectAllRead("after reopening");
        ffClose();
    }
}

// Counts through the file hook and the file layer's counters.
class CountWrites : public FileHook {
public:
    explicit CountWrites(std::string db) : db_(std::move(db)) {}
    void beforeWrite(StoreFile& f, uint64_t, size_t n) override {
        if (f.path() != db_) return;
        ++writes;
        bytes += n;
    }
    void beforeTruncate(StoreFile&, uint64_t) override {}
    long writes = 0;
    uint64_t bytes = 0;

private:
    std::string db_;
};

TEST_F(BatchCreateTest, ALargeBatchWritesAFewTimesPerMiB) {
    createDatabase();
    add("first");
    CountWrites counts(path_);
    setFileHook(&counts);
    flResetFileCalls();
    ffBatchBegin();
    for (int i = 0; i < 30000; ++i) createEl(pattern(500, i));
    ffBatchEnd();
    const FileCalls calls = flFileCalls();
    setFileHook(nullptr);
    const double mib = double(counts.bytes) / (1 << 20);
    ASSERT_GT(mib, 4.5);
    EXPECT_LE(double(counts.writes), 3 * mib + 10) << mib << " MiB";
    EXPECT_EQ(calls.sizes, 0) << "the size lives in memory";
    EXPECT_LE(calls.reads, 300) << "no read per element (one per hundred at most)";
    // The log of the small change before it emptied (the database and the
    // log's new header), the journal before the first pages go out early,
    // then journal and database at the end: as many for any size.
    EXPECT_LE(calls.syncs, 6);
}

}  // namespace
}  // namespace storetest
