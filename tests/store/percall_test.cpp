// One call outside a batch, counted (never timed): what a create, rewrite or
// delete asks of the system at the journal-off and the durable level.
// Without the journal the pages of the head, control block and layout table
// go to the file through its shared mapping; a durable call writes them
// with system calls (its sync would make the next copy into the mapping
// fault). The last pages of the file are kept in memory after they were
// written, and a page whose id a write checks is read whole, so a create
// reads nothing and makes one write call for its block at the end of the
// file, and a rewrite or delete reads the page or two of its block.
// Whatever a call wrote is in the file when it returns, as another reader
// of the file sees it.
#include <functional>
#include <string>
#include <vector>

#include "file.h"
#include "journal.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

class PerCallTest : public StoreTest {
protected:
    void TearDown() override {
        flJournalSetEnabled(true);
        StoreTest::TearDown();
    }
    // A database of n elements of 450 to 550 bytes, open; a first change
    // has loaded the layout and made the journal.
    void makeOpen(int n) {
        createDatabase();
        ffBatchBegin();
        for (int i = 0; i < n; ++i) ids_.push_back(createEl(pattern(450 + (i * 37) % 100, i)));
        ffBatchEnd();
        updateEl(ids_[0], pattern(450, 0));
    }
    struct Case {
        const char* name;
        std::function<void()> run;
        long writes;  // most write calls
        long reads;   // most read calls (a block may lie across two pages)
        long cuts;    // cuts
    };
    // Runs every case once, counting its system calls; the table's pages go
    // through the mapping exactly when nothing is synced.
    void expectCounts(const std::vector<Case>& cases, long syncs) {
        for (const Case& c : cases) {
            flResetFileCalls();
            c.run();
            const FileCalls calls = flFileCalls();
            EXPECT_LE(calls.writes, c.writes) << c.name;
            EXPECT_LE(calls.reads, c.reads) << c.name;
            EXPECT_EQ(calls.truncates, c.cuts) << c.name;
            EXPECT_EQ(calls.sizes, 0) << c.name;
            EXPECT_EQ(calls.syncs, syncs) << c.name;
            if (syncs == 0) {
                EXPECT_GE(calls.mapped, 1) << c.name << ": the table's pages through the mapping";
            } else {
                EXPECT_EQ(calls.mapped, 0) << c.name << ": a synced call writes through the mapping";
            }
            EXPECT_TRUE(takeMessages().empty()) << c.name;
        }
        StoreCheck check = verify();
        EXPECT_TRUE(check.ok()) << check.report();
    }
    // The content size of the i-th element made by makeOpen.
    static size_t sizeOf(int i) { return size_t(450 + (i * 37) % 100); }
    std::vector<int32_t> ids_;
};

TEST_F(PerCallTest, WithoutTheJournalACallWritesItsBlocksOnlyAndReadsLittle) {
    makeOpen(400);
    flJournalSetEnabled(false);
    std::vector<Case> cases;
    for (int i = 0; i < 5; ++i)
        cases.push_back({"create", [this, i] { createEl(pattern(500, 1000 + i)); }, 1, 0, 0});
    for (int i = 0; i < 5; ++i)
        cases.push_back({"rewrite in place", [this, i] { updateEl(ids_[50 + i], pattern(sizeOf(50 + i), 2000 + i)); },
                         1, 2, 0});
    for (int i = 0; i < 5; ++i)
        cases.push_back({"rewrite, longer", [this, i] { updateEl(ids_[100 + i], pattern(800, 3000 + i)); },
                         2, 2, 0});
    for (int i = 0; i < 5; ++i)
        cases.push_back({"delete", [this, i] { deleteEl(ids_[200 + i * 7]); }, 2, 2, 1});
    expectCounts(cases, 0);
}

// A small durable call goes to the journal's log: its frame is the one write
// and the one sync of the journal, then the database's block runs and the
// runs of the head, control block and layout table are written unsynced.
TEST_F(PerCallTest, ADurableCallWritesItsJournalOnceAndSyncsOnce) {
    makeOpen(400);
    std::vector<Case> cases;
    for (int i = 0; i < 5; ++i)
        cases.push_back({"create", [this, i] { createEl(pattern(500, 1000 + i)); }, 4, 0, 0});
    for (int i = 0; i < 5; ++i)
        cases.push_back({"rewrite in place", [this, i] { updateEl(ids_[50 + i], pattern(sizeOf(50 + i), 2000 + i)); },
                         3, 3, 0});
    for (int i = 0; i < 5; ++i)
        cases.push_back({"delete", [this, i] { deleteEl(ids_[200 + i * 7]); }, 4, 3, 1});
    expectCounts(cases, 1);
}

// Every change of a call is in the file when the call returns: a reader of
// the file (its own descriptor) finds the created elements, rewrites and
// deletes, also after the table grew, and the library's own reads agree.
TEST_F(PerCallTest, WhatACallWroteIsInTheFileWhenItReturns) {
    for (bool journal : {false, true}) {
        ids_.clear();
        makeOpen(100);
        flJournalSetEnabled(journal);
        std::map<int32_t, std::string> expected = verify().contents;
        for (int i = 0; i < 300; ++i) {
            const std::string content = pattern(20 + (i * 53) % 900, 5000 + i);
            switch (i % 4) {
                case 0:
                case 1: {
                    const int32_t id = createEl(content);
                    expected[id] = content;
                    ids_.push_back(id);
                    break;
                }
                case 2: {
                    const int32_t id = ids_[size_t(i * 7) % ids_.size()];
                    updateEl(id, content);
                    expected[id] = content;
                    break;
                }
                default: {
                    const size_t at = size_t(i * 11) % ids_.size();
                    deleteEl(ids_[at]);
                    expected.erase(ids_[at]);
                    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(at));
                }
            }
            if (i % 50 != 49) continue;
            StoreCheck onDisk = flVerifyFile(path_);
            ASSERT_TRUE(onDisk.ok()) << i << (journal ? " durable " : " no journal ") << onDisk.report();
            ASSERT_TRUE(onDisk.contents == expected) << i << (journal ? " durable" : " no journal");
        }
        for (const auto& [id, content] : expected)
            EXPECT_EQ(readEl(id), content) << id;
        EXPECT_GT(flVerifyFile(path_).slotCount, 256u) << "the table grew on the way";
        ffClose();
    }
}

}  // namespace
}  // namespace storetest
