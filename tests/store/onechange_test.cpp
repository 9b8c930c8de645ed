// One record added, moved or deleted by a user action is one batch of the
// store: the record's elements and the folders' lists it changes, one frame
// of the journal's log synced once. Counted (never timed): what such a batch
// asks of the system in a folder of 1,000 and of 100,000 records must be the
// same small number of calls, one sync, whatever the size of the folder's
// list.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "file.h"
#include "journal.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// A folder's list as the program stores it, reduced to what the actions
// change: a type word, a count, then the ids.
std::string folderList(const std::vector<int32_t>& ids) {
    std::string out = le32(0x40000002) + le32(static_cast<uint32_t>(ids.size()));
    out.reserve(out.size() + 4 * ids.size());
    for (int32_t id : ids) out += le32(static_cast<uint32_t>(id));
    return out;
}

class OneChangeTest : public StoreTest {
protected:
    // A database whose folder A lists n records of 60 to 100 bytes and
    // whose folder B is empty, made in one batch; then one add outside the
    // count loads the layout and makes the journal.
    void makeOpen(int n) {
        createDatabase();
        ffBatchBegin();
        a_.clear();
        b_.clear();
        for (int i = 0; i < n; ++i) a_.push_back(createEl(pattern(60 + (i * 13) % 40, i)));
        folderA_ = createEl(folderList(a_));
        folderB_ = createEl(folderList(b_));
        ffBatchEnd();
        add(0);
    }
    // The program's add: a placeholder element, the record written into it,
    // the folder's list one id longer.
    void add(int i) {
        ffBatchBegin();
        const int32_t made = createEl(std::string(36, ' '));
        updateEl(made, pattern(220, 7000 + i));
        a_.push_back(made);
        updateEl(folderA_, folderList(a_));
        ffBatchEnd();
    }
    // The last record of A into B: the record names its new folder.
    void move(int i) {
        ffBatchBegin();
        const int32_t id = a_.back();
        updateEl(id, pattern(220, 8000 + i));
        a_.pop_back();
        b_.push_back(id);
        updateEl(folderA_, folderList(a_));
        updateEl(folderB_, folderList(b_));
        ffBatchEnd();
    }
    // The last record of A deleted.
    void remove() {
        ffBatchBegin();
        deleteEl(a_.back());
        a_.pop_back();
        updateEl(folderA_, folderList(a_));
        ffBatchEnd();
    }
    // A copy of the last record of A at the end of A.
    void clone() {
        ffBatchBegin();
        a_.push_back(cloneEl(a_.back()));
        updateEl(folderA_, folderList(a_));
        ffBatchEnd();
    }

    struct Counted {
        FileCalls most;  // the most calls of each kind over the repeats
        long leastSyncs = 1 << 30;
    };
    // Runs action `repeats` times, counting each run's calls.
    static Counted count(const std::function<void(int)>& action, int repeats) {
        Counted c;
        for (int i = 0; i < repeats; ++i) {
            flResetFileCalls();
            action(i);
            const FileCalls f = flFileCalls();
            c.most.reads = std::max(c.most.reads, f.reads);
            c.most.writes = std::max(c.most.writes, f.writes);
            c.most.sizes = std::max(c.most.sizes, f.sizes);
            c.most.syncs = std::max(c.most.syncs, f.syncs);
            c.most.truncates = std::max(c.most.truncates, f.truncates);
            c.leastSyncs = std::min(c.leastSyncs, f.syncs);
        }
        return c;
    }

    std::vector<int32_t> a_, b_;
    int32_t folderA_ = 0, folderB_ = 0;
};

TEST_F(OneChangeTest, ASingleRecordActionCostsTheSameInASmallAndALargeFolder) {
    struct Figures {
        Counted add, move, remove, clone;
    };
    std::vector<Figures> bySize;
    for (int n : {1000, 100000}) {
        makeOpen(n);
        Figures f;
        f.add = count([this](int i) { add(i + 1); }, 12);
        f.clone = count([this](int) { clone(); }, 12);
        f.move = count([this](int i) { move(i); }, 12);
        f.remove = count([this](int) { remove(); }, 12);
        // The actions did what they say.
        ASSERT_EQ(a_.size(), size_t(n) + 1 + 12 + 12 - 12 - 12);
        EXPECT_EQ(readEl(folderA_), folderList(a_));
        EXPECT_EQ(readEl(folderB_), folderList(b_));
        EXPECT_EQ(readEl(b_.back()), pattern(220, 8000 + 11));
        StoreCheck check = verify();
        EXPECT_TRUE(check.ok()) << check.report();
        EXPECT_TRUE(takeMessages().empty());
        ffClose();
        bySize.push_back(f);
    }
    const auto expectSmall = [](const char* what, const Counted& small, const Counted& large) {
        // One sync of the journal's log, every time.
        EXPECT_EQ(large.most.syncs, 1) << what;
        EXPECT_EQ(large.leastSyncs, 1) << what;
        // The folder's list is compared with what the file holds, not read
        // with system calls, and only its changed pages are written.
        EXPECT_LE(large.most.reads, 8) << what;
        EXPECT_LE(large.most.writes, 12) << what;
        // The same bounds at both sizes: a write run per touched page (the
        // control block, the slots of the touched elements, which lie on
        // separate pages of a large table, the blocks) and the journal.
        EXPECT_LE(small.most.reads, 8) << what;
        EXPECT_LE(small.most.writes, 12) << what;
        EXPECT_EQ(large.most.sizes, 0) << what;
    };
    expectSmall("add", bySize[0].add, bySize[1].add);
    expectSmall("clone", bySize[0].clone, bySize[1].clone);
    expectSmall("move", bySize[0].move, bySize[1].move);
    expectSmall("delete", bySize[0].remove, bySize[1].remove);
    for (const char* what : {"add", "clone", "move", "delete"}) {
        const Figures& f = bySize[1];
        const Counted& c = what[0] == 'a' ? f.add : what[0] == 'c' ? f.clone : what[0] == 'm' ? f.move : f.remove;
        std::printf("%s at 100,000: at most %ld reads, %ld writes, %ld syncs, %ld cuts\n", what, c.most.reads,
                    c.most.writes, c.most.syncs, c.most.truncates);
    }
}

}  // namespace
}  // namespace storetest
