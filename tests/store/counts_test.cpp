// What the write path asks of the system, counted (never timed): writes,
// cuts and syncs of the database and its journal through the file hook,
// size queries and reads through the file layer's counters. A batch writes
// its pages once, in a few large writes, without asking for the file's size;
// a small durable change makes one sync (its frame in the journal's log); a
// batch of
// deletes cuts the file once; inside a batch the disk is read through a
// mapping, not once per element.
#include <functional>
#include <string>
#include <vector>

#include "file.h"
#include "journal.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// Counts the changes and syncs of the database and of its journal.
class CountByFile : public FileHook {
public:
    explicit CountByFile(std::string db) : db_(std::move(db)) {}
    void beforeWrite(StoreFile& f, uint64_t, size_t n) override {
        if (f.path() == db_) {
            ++dbWrites;
            dbBytes += n;
        } else {
            ++journalWrites;
            journalBytes += n;
        }
    }
    void beforeTruncate(StoreFile& f, uint64_t) override {
        ++(f.path() == db_ ? dbCuts : journalCuts);
    }
    void afterSync(StoreFile& f) override { ++(f.path() == db_ ? dbSyncs : journalSyncs); }
    long dbWrites = 0, dbCuts = 0, dbSyncs = 0, journalWrites = 0, journalCuts = 0,
         journalSyncs = 0;
    uint64_t dbBytes = 0, journalBytes = 0;

private:
    std::string db_;
};

class CountsTest : public StoreTest {
protected:
    // A database of n elements of 450 to 550 bytes, open, its journal made
    // by a first change.
    void makeOpen(int n) {
        createDatabase();
        ffBatchBegin();
        for (int i = 0; i < n; ++i) ids_.push_back(createEl(pattern(450 + (i * 37) % 100, i)));
        ffBatchEnd();
    }
    std::vector<int32_t> ids_;
};

TEST_F(CountsTest, ABatchOfCreatesWritesAFewTimesPerMiBAndNeverAsksForTheSize) {
    makeOpen(10);
    CountByFile counts(path_);
    setFileHook(&counts);
    flResetFileCalls();
    ffBatchBegin();
    for (int i = 0; i < 1000; ++i) createEl(pattern(500, 100 + i));
    ffBatchEnd();
    const FileCalls calls = flFileCalls();
    setFileHook(nullptr);
    const double mib = double(counts.dbBytes) / (1 << 20);
    ASSERT_GT(mib, 0.45);
    // The table grows four times on the way: the control block, the grown
    // table and the moved blocks are a few runs, the appended blocks one.
    EXPECT_LE(counts.dbWrites, 8) << mib << " MiB";
    EXPECT_EQ(counts.dbCuts, 0);
    // The batch is too large for the log: the log of the small change before
    // it is emptied first (the database synced, the log's new header synced),
    // then the batch's old bytes go to the journal in one write and sync and
    // the database is synced at its end.
    EXPECT_EQ(counts.journalWrites, 2);
    EXPECT_EQ(counts.journalSyncs, 2);
    EXPECT_EQ(counts.dbSyncs, 2);
    EXPECT_EQ(calls.sizes, 0) << "the size lives in memory";
    EXPECT_LE(calls.reads, 40) << "no read per element";
    EXPECT_EQ(calls.syncs, 4);
    EXPECT_EQ(verify().contents.size(), 1010u) << verify().report();
}

// Its frame written to the journal's log and synced; the database's pages
// written behind it without a sync.
TEST_F(CountsTest, ASmallDurableChangeMakesOneSync) {
    makeOpen(200);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"create", [this] { createEl(pattern(500, 7)); }},
        {"rewrite, same size", [this] { updateEl(ids_[10], pattern(450 + 370 % 100, 8)); }},
        {"rewrite, longer", [this] { updateEl(ids_[11], pattern(900, 9)); }},
        {"rewrite, shorter", [this] { updateEl(ids_[12], pattern(40, 10)); }},
        {"delete", [this] { deleteEl(ids_[13]); }},
        {"clone", [this] { cloneEl(ids_[14]); }},
    };
    for (const Case& c : cases) {
        CountByFile counts(path_);
        setFileHook(&counts);
        flResetFileCalls();
        c.run();
        const FileCalls calls = flFileCalls();
        setFileHook(nullptr);
        EXPECT_EQ(calls.syncs, 1) << c.name;
        EXPECT_EQ(counts.journalSyncs, 1) << c.name;
        EXPECT_EQ(counts.dbSyncs, 0) << c.name;
        EXPECT_EQ(counts.journalWrites, 1) << c.name;
        EXPECT_LE(counts.dbWrites, 4) << c.name;
        EXPECT_LE(counts.dbCuts, 1) << c.name;
        EXPECT_EQ(calls.sizes, 0) << c.name;
        EXPECT_LE(calls.reads, 20) << c.name;
        EXPECT_FALSE(flJournalActive()) << c.name;
    }
    StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
}

TEST_F(CountsTest, TheFirstChangeAfterOpeningAlsoSyncsTheFolder) {
    makeOpen(5);
    ffClose();
    ASSERT_EQ(openDatabase(), 1);
    flResetFileCalls();
    updateEl(ids_[1], pattern(480, 11));
    EXPECT_EQ(flFileCalls().syncs, 2) << "the journal's log and its folder";
    flResetFileCalls();
    updateEl(ids_[2], pattern(480, 12));
    EXPECT_EQ(flFileCalls().syncs, 1);
}

TEST_F(CountsTest, ABatchOfDeletesCutsTheFileOnce) {
    makeOpen(2000);
    CountByFile counts(path_);
    setFileHook(&counts);
    flResetFileCalls();
    ffBatchBegin();
    for (int i = 0; i < 1000; ++i) deleteEl(ids_[size_t(i) * 2]);
    ffBatchEnd();
    const FileCalls calls = flFileCalls();
    setFileHook(nullptr);
    EXPECT_EQ(counts.dbCuts, 1);
    EXPECT_EQ(counts.journalSyncs, 1);
    EXPECT_EQ(counts.dbSyncs, 1);
    EXPECT_EQ(calls.sizes, 0);
    StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(check.contents.size(), 1000u);
}

TEST_F(CountsTest, ReadsInsideABatchSeeItsChanges) {
    makeOpen(50);
    ffBatchBegin();
    const int32_t a = createEl(pattern(9000, 20));
    updateEl(ids_[3], pattern(7000, 21));
    deleteEl(ids_[4]);
    EXPECT_EQ(readEl(a), pattern(9000, 20));
    EXPECT_EQ(readEl(ids_[3]), pattern(7000, 21));
    EXPECT_EQ(readEl(ids_[4]), std::nullopt);
    EXPECT_EQ(readEl(ids_[5]), pattern(450 + (5 * 37) % 100, 5));
    ffBatchEnd();
    EXPECT_EQ(readEl(a), pattern(9000, 20));
    EXPECT_EQ(readEl(ids_[3]), pattern(7000, 21));
    StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
}

TEST_F(CountsTest, BatchesOfRewritesAndDeletesWriteOnceAtTheirEnd) {
    makeOpen(3000);
    int32_t slack = 400;
    ffSetMaxFreeSpaceAfterEl(&slack);
    for (int round = 0; round < 2; ++round) {
        CountByFile counts(path_);
        setFileHook(&counts);
        flResetFileCalls();
        ffBatchBegin();
        for (int i = 0; i < 300; ++i) {
            if (round == 0) updateEl(ids_[size_t(i) * 7], pattern(600 + i % 200, 300 + i));
            else deleteEl(ids_[size_t(i) * 7 + 1]);
        }
        EXPECT_EQ(counts.dbWrites + counts.journalWrites, 0) << round;
        ffBatchEnd();
        const FileCalls calls = flFileCalls();
        setFileHook(nullptr);
        // The journal's records go out in pieces of about 1 MiB, and a
        // sealed header written again when the first piece held it.
        EXPECT_GE(counts.journalWrites, 1) << round;
        EXPECT_LE(counts.journalWrites, 2 + long(counts.journalBytes >> 20)) << round;
        EXPECT_LE(counts.dbWrites, 50) << round;
        EXPECT_LE(counts.dbCuts, 1) << round;
        EXPECT_EQ(calls.sizes, 0) << round;
        EXPECT_EQ(calls.syncs, 2) << round;
        // The disk's bytes inside a batch come from a mapping of the file,
        // not from a read for each changed element.
        EXPECT_LE(calls.reads, 5) << round;
    }
    StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
}

}  // namespace
}  // namespace storetest
