// Crash safety: a child process runs a fixed series of changes and dies at
// the k-th change of any file (database or journal), either simply stopping
// there or also losing every write not yet synced. For every k sampled, the
// file left behind opens, passes the structural check and the library's own
// integrity walk (ffCheckWholeFile), and holds exactly the state before or
// after one of the series' calls (the whole batch counting as one), never
// one before a call that had returned when the crash came. With the journal
// switched off the same loop leaves damage.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>

#include "file.h"
#include "journal.h"
#include "layout.h"
#include "pagebuf.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// What a crash can leave: the elements' contents and head words 2 and 3.
struct DbState {
    std::map<int32_t, std::string> contents;
    int32_t w2 = 0, w3 = 0;
    bool operator==(const DbState&) const = default;
};

// Counts every change of every file; at the k-th it ends the process before
// the change. With dropUnsynced it first undoes, newest first, every change
// of a file that was not followed by a sync of that file.
class CrashAt : public FileHook {
public:
    CrashAt(long k, bool dropUnsynced) : k_(k), drop_(dropUnsynced) {}
    void beforeWrite(StoreFile& f, uint64_t offset, size_t n) override {
        tick();
        if (drop_) remember(f, offset, offset + n);
    }
    void beforeTruncate(StoreFile& f, uint64_t newSize) override {
        tick();
        if (drop_) remember(f, newSize, f.size());
    }
    void afterSync(StoreFile& f) override {
        std::erase_if(unsynced_, [&](const Undo& u) { return u.path == f.path(); });
    }
    long count = 0;

private:
    struct Undo {
        std::string path;
        uint64_t offset;
        std::string bytes;  // what [offset, offset + bytes.size()) held
        uint64_t size;      // the file's size before the change
    };
    void remember(StoreFile& f, uint64_t from, uint64_t to) {
        Undo u{f.path(), from, {}, f.size()};
        if (to > u.size) to = u.size;
        if (from < to) {
            u.bytes.resize(to - from);
            u.bytes.resize(f.readSome(from, u.bytes.data(), to - from));
        }
        unsynced_.push_back(std::move(u));
    }
    void tick() {
        if (++count != k_) return;
        for (auto it = unsynced_.rbegin(); it != unsynced_.rend(); ++it) {
            int fd = ::open(it->path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) continue;  // a journal already removed
            if (!it->bytes.empty() &&
                ::pwrite(fd, it->bytes.data(), it->bytes.size(), static_cast<off_t>(it->offset)) < 0)
                _exit(3);
            if (::ftruncate(fd, static_cast<off_t>(it->size)) != 0) _exit(3);
            ::close(fd);
        }
        _exit(0);
    }
    long k_;
    bool drop_;
    std::vector<Undo> unsynced_;
};

// Counts changes without failing.
class CountChanges : public FileHook {
public:
    void beforeWrite(StoreFile&, uint64_t, size_t) override { ++count; }
    void beforeTruncate(StoreFile&, uint64_t) override { ++count; }
    long count = 0;
};

class CrashTest : public StoreTest {
protected:
    CrashTest() { inMemory_ = true; }
    void SetUp() override {
        StoreTest::SetUp();
        base_ = dir_ + "/base.zqd";
        createDatabase();
        // 124 elements: the series' creates then cross a growth of the table.
        for (int i = 0; i < 124; ++i) ids_.push_back(createEl(pattern(20 + (i * 37) % 400, i)));
        ffClose();
        std::filesystem::copy_file(path_, base_);
    }

    // The series: one state per call, the batch as one.
    void runSeries(const std::function<void()>& unitDone) {
        ASSERT_EQ(openDatabase(), 1);
        if (series_) {
            series_(unitDone);
            ffClose();
            return;
        }
        updateEl(ids_[3], pattern(900, 1001));  // longer: a chained part
        unitDone();
        updateEl(ids_[10], pattern(5, 1002));  // much shorter: split, tail filled
        unitDone();
        deleteEl(ids_[0]);  // a hole filled from the end of the file
        unitDone();
        for (int i = 0; i < 4; ++i) {  // the table grows on the way
            createEl(pattern(300, 1003 + i));
            unitDone();
        }
        int32_t w0 = 200, w1 = 101, w2 = 55, w3 = 66;
        ffWriteHeadBytes(&w0, &w1, &w2, &w3);
        unitDone();
        cloneEl(ids_[3]);
        unitDone();
        ffBatchBegin();
        updateEl(ids_[20], pattern(700, 1010));
        deleteEl(ids_[21]);
        createEl(pattern(250, 1011));
        updateEl(ids_[22], pattern(40, 1012));
        deleteEl(ids_[3]);
        ffBatchEnd();
        unitDone();
        deleteEl(ids_[50]);
        unitDone();
        // A larger batch of every kind of change.
        ffBatchBegin();
        std::vector<int32_t> made;
        for (int i = 0; i < 40; ++i) made.push_back(createEl(pattern(100 + 13 * i, 1100 + i)));
        for (int i = 0; i < 10; ++i) updateEl(ids_[60 + i], pattern(10 + 97 * i, 1200 + i));
        for (int i = 0; i < 10; ++i) deleteEl(i % 2 ? made[i * 3] : ids_[80 + i]);
        ffBatchEnd();
        unitDone();
        updateEl(ids_[100], pattern(333, 1300));
        unitDone();
        ffClose();
    }

    DbState stateOf(const StoreCheck& c) {
        DbState s;
        s.contents = c.contents;
        int32_t w0 = 0, w1 = 0;
        ffReadHeadBytes(&w0, &w1, &s.w2, &s.w3);
        return s;
    }

    // Every state the series passes through, starting with the base, and the
    // number of file changes made when each call had returned.
    std::vector<DbState> referenceStates(long& changes) {
        std::filesystem::copy_file(base_, path_, std::filesystem::copy_options::overwrite_existing);
        std::vector<DbState> states;
        EXPECT_EQ(openDatabase(), 1);
        states.push_back(stateOf(flVerifyFile(path_)));
        ffClose();
        CountChanges counter;
        setFileHook(&counter);
        doneAt_.clear();
        runSeries([&] {
            doneAt_.push_back(counter.count);
            setFileHook(nullptr);
            StoreCheck c = flVerifyFile(path_);
            EXPECT_TRUE(c.ok()) << c.report();
            states.push_back(stateOf(c));
            setFileHook(&counter);
        });
        setFileHook(nullptr);
        changes = counter.count;
        if (!series_) {
            EXPECT_GT(flVerifyFile(path_).slotCount, 256u) << "the series grows the table";
        }
        return states;
    }

    // Runs the series in a child that dies at the k-th change.
    void crashChild(long k, bool dropUnsynced, bool journal) {
        std::filesystem::copy_file(base_, path_, std::filesystem::copy_options::overwrite_existing);
        pid_t pid = fork();
        if (pid == 0) {
            flJournalSetEnabled(journal);
            CrashAt hook(k, dropUnsynced);
            setFileHook(&hook);
            runSeries([] {});
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child of k " << k;
    }

    // The integrity walk over the open database: "" when it shows only its
    // Begin and End messages, else the messages it showed.
    std::string wholeFileWalk() {
        takeMessages();
        ffCheckWholeFile();
        const std::vector<Message> shown = takeMessages();
        if (shown.size() == 2 && shown[0].text == "ffCheckWholeFile - Begin" &&
            shown[1].text == "ffCheckWholeFile - End")
            return "";
        std::string all;
        for (const Message& m : shown) all += (all.empty() ? "" : " | ") + m.text;
        return all.empty() ? "no message" : all;
    }

    // Opens what the crash left and tells what is wrong with it ("" if sound).
    // A crash at change k comes after every call that had returned with
    // fewer than k changes made: their states are past.
    std::string judge(const std::vector<DbState>& states, long k = 0) {
        if (openDatabase() != 1) return "does not open";
        if (std::filesystem::exists(flJournalPath(path_))) return "the journal remains";
        readEl(ids_[1]);  // loads the layout map
        takeMessages();
        StoreCheck c = flVerifyFile(path_, true);
        if (!c.ok()) return "damaged: " + c.report();
        const std::string walk = wholeFileWalk();
        if (!walk.empty()) return "the integrity walk reports: " + walk;
        DbState now = stateOf(c);
        size_t i = 0;
        while (i < states.size() && !(states[i] == now)) ++i;
        if (i == states.size()) return "holds a state between calls";
        size_t returned = 0;
        while (k > 0 && returned < doneAt_.size() && doneAt_[returned] < k) ++returned;
        if (i < returned)
            return "lost a call that had returned (state " + std::to_string(i) + " of " +
                   std::to_string(returned) + ")";
        // The file goes on working.
        int32_t id = createEl("after the crash");
        if (readEl(id) != std::string("after the crash")) return "cannot be written on";
        StoreCheck after = flVerifyFile(path_, true);
        if (!after.ok()) return "damaged by the next write: " + after.report();
        const std::string walkAfter = wholeFileWalk();
        if (!walkAfter.empty()) return "after the next write the integrity walk reports: " + walkAfter;
        return "";
    }

    // The k values tried: all of them when the series makes at most 60
    // changes or STORE_CRASH_ALL_K is set; otherwise an even sample of about
    // 20 plus the first and last 6 (the loop stays within seconds under the
    // sanitizers; the offsets move with the series, so any change can land
    // on a sampled k).
    // Always tried: the first two changes after every call returned (a crash
    // right after a call must keep it).
    std::vector<long> sample(long total) const {
        std::set<long> ks;
        const long limit = total + 1;
        const bool all = limit <= 60 || std::getenv("STORE_CRASH_ALL_K") != nullptr;
        const long stride = all ? 1 : limit / 20;
        for (long k = 1; k <= limit; k += stride) ks.insert(k);
        for (long k = 1; k <= std::min(limit, 6L); ++k) ks.insert(k);
        for (long k = std::max(1L, limit - 6); k <= limit; ++k) ks.insert(k);
        for (long done : doneAt_)
            for (long k = done + 1; k <= std::min(limit, done + 2); ++k) ks.insert(k);
        return {ks.begin(), ks.end()};
    }

    std::string base_;
    // Another series in place of the one above (the database is open).
    std::function<void(const std::function<void()>&)> series_;
    std::vector<int32_t> ids_;
    std::vector<long> doneAt_;  // changes made when each call of the series returned

    // Crashes the series at every sampled change, with and without the
    // unsynced writes, and expects each to leave a state before or after a
    // call (the first wrong state of each kind ends that kind's run).
    void crashAtEveryChange(const std::vector<DbState>& states, long total) {
        for (bool drop : {false, true}) {
            for (long k : sample(total)) {
                crashChild(k, drop, true);
                const std::string wrong = judge(states, k);
                EXPECT_EQ(wrong, "") << "crash at change " << k << " of " << total
                                     << (drop ? ", unsynced writes lost" : "");
                ffClose();
                if (!wrong.empty()) break;
            }
        }
    }
};

TEST_F(CrashTest, EveryCrashLeavesTheStateBeforeOrAfterACall) {
    long total = 0;
    const std::vector<DbState> states = referenceStates(total);
    ASSERT_GT(total, 30);
    std::printf("the series makes %ld changes of files\n", total);
    ASSERT_EQ(states.size(), 14u);
    crashAtEveryChange(states, total);
}

// A way a change can reach the disk, set by a knob of the library and put
// back after it.
struct WritingWay {
    const char* tag;  // the case's name
    const char* name;
    void (*set)();
    void (*reset)();
};

void PrintTo(const WritingWay& way, std::ostream* out) { *out << way.name; }

const WritingWay kWritingWays[] = {
    // Calls and batches write their pages in several steps under one
    // journal, which is emptied at their end.
    {"PageBufferOfAFewPages", "a page buffer of a few pages", [] { flSetPageBufferBound(3 * 4096); },
     [] { flSetPageBufferBound(kPageBufferBound); }},
    // The larger batch writes its appended pages early (behind the
    // journal's synced header, without records) while its other changes
    // stay held.
    {"PageBufferOf64KiB", "a page buffer of 64 KiB", [] { flSetPageBufferBound(64 * 1024); },
     [] { flSetPageBufferBound(kPageBufferBound); }},
    // Journal records written in small pieces before the one sync (as a
    // large change writes them), the sealed header written again at the end.
    {"JournalsWrittenInPieces", "journals written in pieces", [] { flJournalSetPieceBytes(4096); },
     [] { flJournalSetPieceBytes(0); }},
    // Every change saved by the old bytes of its pages under two syncs,
    // the way large changes always go, instead of small ones going to
    // the journal's log.
    {"EveryChangeSavedByItsOldBytes", "every change saved by its old bytes",
     [] { flJournalSetLogEnabled(false); }, [] { flJournalSetLogEnabled(true); }},
    // A log of a few frames: the database is synced and the log begun
    // again several times in the series (a crash between the two
    // repeats the old log).
    {"ALogEmptiedOften", "a log emptied often", [] { flJournalSetLogBytes(3000); },
     [] { flJournalSetLogBytes(0); }},
};

// The same series under each way of writing: one case a way, so that the
// shards of the crash runs share them out.
class CrashWayTest : public CrashTest, public ::testing::WithParamInterface<WritingWay> {
protected:
    void TearDown() override {
        GetParam().reset();
        CrashTest::TearDown();
    }
};

TEST_P(CrashWayTest, EveryWayOfWritingAChangeIsAlsoSafe) {
    const WritingWay& way = GetParam();
    way.set();
    long total = 0;
    const std::vector<DbState> states = referenceStates(total);
    std::printf("%s: the series makes %ld changes of files\n", way.name, total);
    crashAtEveryChange(states, total);
}

INSTANTIATE_TEST_SUITE_P(Ways, CrashWayTest, ::testing::ValuesIn(kWritingWays),
                         [](const ::testing::TestParamInfo<WritingWay>& info) { return std::string(info.param.tag); });

// Records made as a small reserve and then rewritten with their content:
// each rewrite grows the file's last block in place (the trailing id moves,
// the file end with it), in single calls and in batches; with a small page
// buffer the batch's appended pages are written early and then grown over.
TEST_F(CrashTest, LastBlocksGrownInPlaceAreAlsoSafe) {
    series_ = [this](const std::function<void()>& unitDone) {
        const int32_t one = createEl(pattern(36, 1400));
        unitDone();
        updateEl(one, pattern(700, 1401));
        unitDone();
        ffBatchBegin();
        for (int i = 0; i < 30; ++i) {
            const int32_t id = createEl(pattern(36, 1410 + i));
            updateEl(id, pattern(200 + 150 * i, 1450 + i));
        }
        updateEl(ids_[5], pattern(900, 1490));  // not the last block: a chained part
        updateEl(one, pattern(40, 1491));       // shorter: split, tail filled
        ffBatchEnd();
        unitDone();
        const int32_t two = createEl(pattern(36, 1500));
        unitDone();
        updateEl(two, pattern(5000, 1501));
        unitDone();
    };
    for (size_t bound : {kPageBufferBound, size_t(64 * 1024)}) {
        SCOPED_TRACE(bound);
        flSetPageBufferBound(bound);
        long total = 0;
        const std::vector<DbState> states = referenceStates(total);
        ASSERT_EQ(states.size(), 6u);
        crashAtEveryChange(states, total);
    }
    flSetPageBufferBound(kPageBufferBound);
}

TEST_F(CrashTest, WithoutTheJournalACrashDamagesTheFile) {
    long total = 0;
    const std::vector<DbState> states = referenceStates(total);
    int damaged = 0;
    for (long k : sample(total)) {
        crashChild(k, false, false);
        if (!judge(states).empty()) ++damaged;
        takeMessages();
        ffClose();
        if (damaged > 0) break;
    }
    EXPECT_GT(damaged, 0) << "the loop must be able to catch a file left half-changed";
}

// Without the journal a call's pages are written when it ends (those of the
// table through the file's mapping): a process that dies right after a call
// returned, before the next call changed anything, leaves exactly the state
// after that call.
TEST_F(CrashTest, WithoutTheJournalACallThatReturnedIsInTheFile) {
    flJournalSetEnabled(false);
    long total = 0;
    const std::vector<DbState> states = referenceStates(total);
    flJournalSetEnabled(true);
    ASSERT_EQ(doneAt_.size() + 1, states.size());
    for (size_t i = 0; i < doneAt_.size(); ++i) {
        const long k = doneAt_[i] + 1;  // the next call's first change
        crashChild(k, false, false);
        ASSERT_EQ(openDatabase(), 1) << "after call " << i;
        readEl(ids_[1]);
        StoreCheck c = flVerifyFile(path_, true);
        EXPECT_TRUE(c.ok()) << "after call " << i << ": " << c.report();
        EXPECT_TRUE(stateOf(c) == states[i + 1]) << "after call " << i;
        takeMessages();
        ffClose();
    }
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// A folder's list as the program stores it, reduced to what the single-
// record actions change: a type word, a count, then the ids.
std::string folderList(const std::vector<int32_t>& ids) {
    std::string out = le32(0x40000002) + le32(static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids) out += le32(static_cast<uint32_t>(id));
    return out;
}

// The program's single-record actions, each one batch: a record added
// (placeholder made, record written, folder's list one id longer), cloned,
// moved between two folders and deleted, twice over, with the folders'
// lists growing past their blocks into chained parts.
class OneChangeCrashTest : public CrashTest {
protected:
    void SetUp() override {
        CrashTest::SetUp();
        ASSERT_EQ(openDatabase(), 1);
        listA_.assign(ids_.begin() + 2, ids_.end());
        folderA_ = createEl(folderList(listA_));
        folderB_ = createEl(folderList({}));
        ffClose();
        std::filesystem::copy_file(path_, base_, std::filesystem::copy_options::overwrite_existing);
        series_ = [this](const std::function<void()>& unitDone) { singleRecordActions(unitDone); };
    }

    void singleRecordActions(const std::function<void()>& unitDone) {
        std::vector<int32_t> a = listA_, b;
        for (int round = 0; round < 2; ++round) {
            ffBatchBegin();  // add
            const int32_t made = createEl(std::string(36, ' '));
            updateEl(made, pattern(180 + 40 * round, 4000 + round));
            a.push_back(made);
            updateEl(folderA_, folderList(a));
            ffBatchEnd();
            unitDone();
            ffBatchBegin();  // clone
            a.push_back(cloneEl(made));
            updateEl(folderA_, folderList(a));
            ffBatchEnd();
            unitDone();
            ffBatchBegin();  // move into the other folder
            const int32_t moved = a[3 + round];
            updateEl(moved, pattern(60 + round, 4100 + round));
            a.erase(a.begin() + 3 + round);
            b.push_back(moved);
            updateEl(folderA_, folderList(a));
            updateEl(folderB_, folderList(b));
            ffBatchEnd();
            unitDone();
            ffBatchBegin();  // delete
            const int32_t gone = a.back();
            deleteEl(gone);
            a.pop_back();
            updateEl(folderA_, folderList(a));
            ffBatchEnd();
            unitDone();
        }
    }

    std::vector<int32_t> listA_;
    int32_t folderA_ = 0, folderB_ = 0;
};

TEST_F(OneChangeCrashTest, EveryCrashInASingleRecordActionLeavesTheStateBeforeOrAfterIt) {
    long total = 0;
    const std::vector<DbState> states = referenceStates(total);
    std::printf("the series makes %ld changes of files\n", total);
    ASSERT_EQ(states.size(), 9u);
    crashAtEveryChange(states, total);
}

// The add as the program makes it with the folder's list patched in place
// (the count word and the new id at the list's end, ffPatchEl) instead of
// rewritten whole.
class PatchedAddCrashTest : public OneChangeCrashTest {
protected:
    void SetUp() override {
        OneChangeCrashTest::SetUp();
        series_ = [this](const std::function<void()>& unitDone) { patchedAdds(unitDone); };
    }

    void patchedAdds(const std::function<void()>& unitDone) {
        std::vector<int32_t> a = listA_;
        for (int round = 0; round < 3; ++round) {
            ffBatchBegin();
            const int32_t made = createEl(std::string(36, ' '));
            updateEl(made, pattern(180 + 40 * round, 4000 + round));
            int32_t oldSize = static_cast<int32_t>(folderList(a).size());
            a.push_back(made);
            const std::string bytes = le32(static_cast<uint32_t>(a.size())) + le32(static_cast<uint32_t>(made));
            int32_t id = folderA_, count = 2, ok = 0;
            const int32_t offsets[2] = {4, oldSize}, lengths[2] = {4, 4};
            ffPatchEl(&id, &oldSize, &count, offsets, lengths, bytes.data(), &ok);
            ffBatchEnd();
            ASSERT_EQ(ok, 1);
            unitDone();
        }
    }
};

TEST_F(PatchedAddCrashTest, EveryCrashInAPatchedAddLeavesTheStateBeforeOrAfterIt) {
    long total = 0;
    const std::vector<DbState> states = referenceStates(total);
    ASSERT_EQ(states.size(), 4u);
    crashAtEveryChange(states, total);
}

}  // namespace
}  // namespace storetest
