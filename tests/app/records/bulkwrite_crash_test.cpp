// Crash safety of a bulk run: a child process writes 20,000 new records into
// a folder through BulkWrite (as an import writes them: a new record element,
// its first values and fields, the record kept out of the cache, the folder's
// list grown at each commit) and dies at the k-th change of any file of the
// store, either simply stopping there or also losing every write not yet
// synced (a power loss). For every k sampled, the database left behind opens,
// passes the store's structural check and its whole-file check without a
// word, and holds a whole number of committed batches: the folder lists the
// first n records of the run in order, n a multiple of the batch size, each
// of them whole with its values, and no record element of the run exists that
// the folder does not list.
//
// The store library is linked in statically here (the program binds the
// shared one at run time through the same table), so that the store's file
// hook sees every change.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "file.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/bulkwrite.h"
#include "records/recadd.h"
#include "records_db.h"
#include "verify.h"

namespace kzmtest {
namespace {

using strovane::FileHook;
using strovane::StoreFile;

constexpr int kRecords = 20000;
constexpr int kBatch = 1000;

// The table of the statically linked library, bound before any test opens
// a database.
const StrovaneApi& linkedApi() {
    static const StrovaneApi api = [] {
        StrovaneApi a;
#define KZM_BIND_(ret, name, params) a.name = &::name;
        STROVANE_EXPORTS(KZM_BIND_)
#undef KZM_BIND_
        return a;
    }();
    return api;
}

// The store's messages ("Protection system" and the like), collected.
std::vector<std::string>& storeMessages() {
    static std::vector<std::string> texts;
    return texts;
}
int32_t collectMessage(void*, const char* text, const char*, int32_t) {
    storeMessages().emplace_back(text ? text : "");
    return 1;
}

// Counts every change of every file.
class CountChanges : public FileHook {
public:
    void beforeWrite(StoreFile&, uint64_t, size_t) override { ++count; }
    void beforeTruncate(StoreFile&, uint64_t) override { ++count; }
    long count = 0;
};

// Ends the process at the k-th change of any file, before it is made; with
// dropUnsynced it first undoes, newest first, every change of a file that no
// sync of that file followed.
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

private:
    struct Undo {
        std::string path;
        uint64_t offset;
        std::string bytes;
        uint64_t size;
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
        if (++count_ != k_) return;
        for (auto it = unsynced_.rbegin(); it != unsynced_.rend(); ++it) {
            const int fd = ::open(it->path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) continue;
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
    long count_ = 0;
    std::vector<Undo> unsynced_;
};

std::string nameOf(int i) { return "row " + std::to_string(i); }
std::string valueOf(int i) { return std::to_string(i * 7); }

class BulkCrashTest : public RecordsDbTest {
protected:
    void SetUp() override {
        // The crash and the writes it loses are played by the file hook:
        // the store's real syncs would only make every run wait for the
        // disk (and for every other program writing to it).
        strovane::setRealSync(false);
        bound_ = gStrovaneBound;
        gStrovaneBound = &linkedApi();
        linkedApi().ffSetMessageHook(&collectMessage, nullptr);
        RecordsDbTest::SetUp();
        kTarget = createEl(Bytes{}.i4(0x60000001).i4(0).b);
        ASSERT_GT(kTarget, 20);
        putFolder(kTarget, kMain, "Target", {}, {});
        putFolder(kMain, -1, "Main", {kHidden, kTarget}, {10, 11, 12, 13, 14});
        forgetCaches();
        api().ffClose();
        // The runs work in memory (/dev/shm where the machine has it): what
        // they prove does not depend on the disk, and a disk other programs
        // keep busy would only make them slow.
        if (QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable()) {
            memory_ = std::make_unique<QTemporaryDir>("/dev/shm/bulkcrash-XXXXXX");
            ASSERT_TRUE(memory_->isValid());
            const std::string moved = (memory_->path() + "/test.db").toStdString();
            std::filesystem::copy_file(path_, moved);
            path_ = moved;
        }
        base_ = path_ + ".base";
        std::filesystem::copy_file(path_, base_, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        strovane::setFileHook(nullptr);
        strovane::setRealSync(true);
        RecordsDbTest::TearDown();
        linkedApi().ffSetMessageHook(nullptr, nullptr);
        gStrovaneBound = bound_;
    }

    bool open() {
        int32_t w2 = 0, w3 = 0, mode = 0;
        api().ffOpen(path_.c_str(), &w2, &w3, &mode);
        forgetCaches();
        return mode == 1;
    }

    // The run: kRecords new records of form 1 into the target folder.
    void run() {
        BulkWrite bulk({kBatch, 3600 * 1000});
        for (int i = 0; i < kRecords; ++i) {
            RecordRec r = adCreateRecordElement(kPerson);
            if (r.id <= 0) return;
            adSetRecordFolderId(r, kTarget);
            adInitNewRecord(r, kPerson, "", -1);
            adStoreData(r, 1, nameOf(i), -2);
            adStoreData(r, 5, valueOf(i), -2);
            BulkWrite::writeRecord(r);
            bulk.addToFolder(kTarget, r.id, kPerson);
            bulk.recordWritten();
        }
    }

    // The run in a child that dies at the k-th change (never: k 0).
    void runChild(long k, bool dropUnsynced) {
        std::filesystem::copy_file(base_, path_, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path_ + "-journal");
        const pid_t pid = fork();
        if (pid == 0) {
            CrashAt hook(k, dropUnsynced);
            if (k > 0) strovane::setFileHook(&hook);
            if (!open()) _exit(4);
            run();
            api().ffClose();
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child failed at change " << k;
    }

    // What the database left behind holds: the number of the run's records,
    // after checking that they are whole batches, whole records and all
    // listed.
    int checkLeftBehind(const std::string& what) {
        SCOPED_TRACE(what);
        // Opening rolls back what a crash left half done.
        if (!open()) {
            ADD_FAILURE() << "the database does not open";
            return -1;
        }
        const strovane::StoreCheck structure = strovane::flVerifyFile(path_);
        EXPECT_TRUE(structure.ok()) << structure.report();
        storeMessages().clear();
        api().ffCheckWholeFile();
        const std::vector<std::string> expected = {"ffCheckWholeFile - Begin", "ffCheckWholeFile - End"};
        EXPECT_EQ(storeMessages(), expected);
        FolderRec folder;
        neLoadFolderRaw(kTarget, folder);
        const int n = folder.recordCount;
        EXPECT_EQ(n % kBatch, 0) << n << " records are not whole batches";
        std::set<int32_t> listed;
        for (int i = 0; i < n; ++i) {
            const int32_t id = folder.recordIds[static_cast<size_t>(i)];
            listed.insert(id);
            RecordLoadFailed = false;
            RecordRec r;
            neLoadAdRec(id, r, true, true);
            if (RecordLoadFailed || adGetData(r, 1) != nameOf(i) || adGetData(r, 5) != valueOf(i) ||
                r.folderId != kTarget) {
                ADD_FAILURE() << "record " << i << " (id " << id << ") is not whole";
                break;
            }
        }
        // Every record element is listed by a folder: the run's by the
        // target, the fixture's own by theirs.
        const std::set<int32_t> own = {10, 11, 12, 13, 14, 20};
        int32_t elements = 0;
        api().ffProGetElN(&elements);
        for (int32_t id = 1; id <= elements + 64; ++id) {
            int32_t type = 0;
            int32_t el = id;
            api().ffProGetElType(&el, &type);
            if (type != kTypeRecord || own.count(id) != 0) continue;
            EXPECT_EQ(listed.count(id), 1u) << "record element " << id << " is in no folder";
        }
        api().ffClose();
        return n;
    }

    int32_t kTarget = 0;  // the run's folder
    std::unique_ptr<QTemporaryDir> memory_;  // the runs' folder in memory
    std::string base_;
    const StrovaneApi* bound_ = nullptr;
};

// The crash points are shared out over four cases (the CTest shards of the
// test run them side by side): with and without the loss of unsynced writes,
// each over every other point.
constexpr int kSlices = 4;

class BulkCrashSliceTest : public BulkCrashTest, public ::testing::WithParamInterface<int> {};

TEST_P(BulkCrashSliceTest, ACrashAnywhereLeavesWholeCommittedBatches) {
    const bool drop = GetParam() >= kSlices / 2;
    const size_t first = static_cast<size_t>(GetParam() % 2);
    // The whole run, counted: every change the run makes to a file.
    CountChanges counter;
    strovane::setFileHook(&counter);
    ASSERT_TRUE(open());
    run();
    api().ffClose();
    strovane::setFileHook(nullptr);
    const long changes = counter.count;
    ASSERT_GT(changes, 20);
    EXPECT_EQ(checkLeftBehind("the whole run"), kRecords);

    // Crash points spread over the run (the first and last changes among
    // them); this case takes every other one.
    std::mt19937 random(20260);
    std::vector<long> points = {1, 2, changes / 2, changes - 1, changes};
    for (int i = 0; i < 8; ++i) points.push_back(1 + static_cast<long>(random() % static_cast<unsigned>(changes)));
    std::set<int> seen;
    for (size_t i = first; i < points.size(); i += 2) {
        const long k = points[i];
        runChild(k, drop);
        const int n = checkLeftBehind("crash at change " + std::to_string(k) + " of " + std::to_string(changes) +
                                      (drop ? ", unsynced writes lost" : ""));
        seen.insert(n);
        if (HasFailure()) return;
    }
    // The sample reached states between the first and the last batch.
    std::string states;
    for (int n : seen) states += " " + std::to_string(n);
    std::printf("records left by the crashes:%s\n", states.c_str());
    EXPECT_GE(seen.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Slices, BulkCrashSliceTest, ::testing::Range(0, kSlices),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param >= kSlices / 2 ? "UnsyncedLost" : "Stopped") +
                                    (info.param % 2 ? "OddPoints" : "EvenPoints");
                         });

}  // namespace
}  // namespace kzmtest
