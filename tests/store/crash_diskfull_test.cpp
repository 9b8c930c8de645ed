// Saves on a disk that fills up or fails. A table of faults of the store's
// write layer (sysio.h: a full disk, a quota, a write error, a short write,
// a failing sync) is set to strike at the n-th write or sync of a series of
// creates, rewrites, a delete and a batch. Each run is a child process that
// notes which saves were acknowledged, which were reported as failed (the
// failure count of ffLastFailure grew, a message was shown), and is then
// killed without closing the database. The file it leaves must open,
// pass the structural check, the integrity walk and the damage check, and
// hold exactly the acknowledged saves: a failed save leaves nothing behind,
// no tail of a short write either.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <tuple>

#include "journal.h"
#include "store_fixture.h"
#include "sysio.h"

namespace storetest {
namespace {

using namespace strovane;
using Contents = std::map<int32_t, std::string>;

struct FaultCase {
    const char* name;
    const char* tag;  // the name as a case's name
    IoFault::Kind kind;
    int error;
    size_t shortBytes;
    bool full;
};

const FaultCase kCases[] = {
    {"full disk", "FullDisk", IoFault::Kind::write, ENOSPC, 0, true},
    {"full disk after a short write", "FullDiskAfterAShortWrite", IoFault::Kind::write, ENOSPC, 700, true},
    {"quota reached", "QuotaReached", IoFault::Kind::write, EDQUOT, 0, true},
    {"write error", "WriteError", IoFault::Kind::write, EIO, 0, false},
    {"short write, then an error", "ShortWriteThenAnError", IoFault::Kind::write, EIO, 300, false},
    {"sync error", "SyncError", IoFault::Kind::sync, EIO, 0, false},
    {"sync on a full disk", "SyncOnAFullDisk", IoFault::Kind::sync, ENOSPC, 0, false},
};

void PrintTo(const FaultCase& fc, std::ostream* out) { *out << fc.name; }

// What a run tells: each save acknowledged or reported as failed, and what
// the acknowledged saves make of the database.
struct RunResult {
    Contents model;
    int acknowledged = 0;
    int failed = 0;
    bool failureUnreported = false;  // a save failed without a message or count
};

void putBytes(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

std::string encode(const RunResult& r) {
    std::string out;
    const int32_t head[4] = {r.acknowledged, r.failed, r.failureUnreported ? 1 : 0,
                             static_cast<int32_t>(r.model.size())};
    putBytes(out, head, sizeof head);
    for (const auto& [id, content] : r.model) {
        const int32_t entry[2] = {id, static_cast<int32_t>(content.size())};
        putBytes(out, entry, sizeof entry);
        out += content;
    }
    return out;
}

bool decode(const std::string& in, RunResult& r) {
    size_t at = 0;
    auto take = [&](void* p, size_t n) {
        if (at + n > in.size()) return false;
        std::memcpy(p, in.data() + at, n);
        at += n;
        return true;
    };
    int32_t head[4];
    if (!take(head, sizeof head)) return false;
    r.acknowledged = head[0];
    r.failed = head[1];
    r.failureUnreported = head[2] != 0;
    for (int32_t i = 0; i < head[3]; ++i) {
        int32_t entry[2];
        if (!take(entry, sizeof entry) || entry[1] < 0 || at + size_t(entry[1]) > in.size()) return false;
        r.model[entry[0]] = in.substr(at, static_cast<size_t>(entry[1]));
        at += static_cast<size_t>(entry[1]);
    }
    return at == in.size();
}

uint32_t failuresNow() {
    int32_t count = 0, error = 0;
    ffLastFailure(&count, &error);
    return static_cast<uint32_t>(count);
}

class DiskFullTest : public StoreTest {
protected:
    DiskFullTest() { inMemory_ = true; }
    void SetUp() override {
        StoreTest::SetUp();
        base_ = dir_ + "/base.zqd";
        createDatabase();
        for (int i = 0; i < 60; ++i) ids_.push_back(createEl(pattern(30 + (i * 53) % 500, i)));
        ffClose();
        std::filesystem::copy_file(path_, base_);
        baseContents_ = flVerifyFile(base_).contents;
    }
    void TearDown() override {
        flClearIoFault();
        StoreTest::TearDown();
    }

    // The series of saves on the open database. Each save is one unit:
    // acknowledged when the failure count stayed and a create gave an id;
    // the model takes only acknowledged units.
    RunResult runSeries() {
        RunResult r;
        r.model = baseContents_;
        auto unit = [&](const std::function<bool(Contents&)>& save) {
            Contents next = r.model;
            const uint32_t before = failuresNow();
            const size_t shownBefore = messages_.size();
            const bool gaveId = save(next);
            const bool counted = failuresNow() != before;
            if (!counted && gaveId) {
                r.model = std::move(next);
                ++r.acknowledged;
            } else {
                ++r.failed;
                if (!counted || messages_.size() == shownBefore) r.failureUnreported = true;
            }
        };
        auto create = [&](Contents& m, const std::string& content) {
            const int32_t id = createEl(content);
            if (id > 0) m[id] = content;
            return id > 0;
        };
        auto update = [&](Contents& m, int32_t id, const std::string& content) {
            updateEl(id, content);
            m[id] = content;
            return true;
        };
        int32_t made = 0;
        unit([&](Contents& m) {
            made = createEl(pattern(36, 500));
            if (made > 0) m[made] = pattern(36, 500);
            return made > 0;
        });
        unit([&](Contents& m) { return made <= 0 || update(m, made, pattern(6000, 501)); });
        unit([&](Contents& m) { return update(m, ids_[3], pattern(1500, 502)); });
        unit([&](Contents& m) { return create(m, pattern(20000, 503)); });
        unit([&](Contents& m) {
            ffBatchBegin();
            bool ok = true;
            for (int i = 0; i < 5; ++i) ok = create(m, pattern(200 + 900 * i, 510 + i)) && ok;
            update(m, ids_[10], pattern(3000, 520));
            update(m, ids_[11], pattern(12, 521));
            deleteEl(ids_[12]);
            m.erase(ids_[12]);
            ffBatchEnd();
            return ok;
        });
        unit([&](Contents& m) { return update(m, ids_[20], pattern(7, 530)); });
        unit([&](Contents& m) {
            deleteEl(ids_[30]);
            m.erase(ids_[30]);
            return true;
        });
        unit([&](Contents& m) { return create(m, pattern(100, 540)); });
        return r;
    }

    // Writes and syncs the fault-free series makes.
    void countCalls(long& writes, long& syncs) {
        std::filesystem::copy_file(base_, path_, std::filesystem::copy_options::overwrite_existing);
        flSetIoFault(IoFault{});
        EXPECT_EQ(openDatabase(), 1);
        const RunResult r = runSeries();
        EXPECT_EQ(r.failed, 0);
        writes = flIoFaultWrites();
        syncs = flIoFaultSyncs();
        flClearIoFault();
        ffClose();
    }

    // Runs the series in a child with the fault set, which is killed at
    // its end without closing the database; what it noted comes back.
    bool runChild(const IoFault& fault, RunResult& out) {
        std::filesystem::copy_file(base_, path_, std::filesystem::copy_options::overwrite_existing);
        const std::string notes = dir_ + "/notes";
        std::filesystem::remove(notes);
        const pid_t pid = fork();
        if (pid == 0) {
            if (openDatabase() != 1) _exit(2);
            flSetIoFault(fault);
            const RunResult r = runSeries();
            flClearIoFault();
            std::ofstream(notes, std::ios::binary) << encode(r);
            ::kill(::getpid(), SIGKILL);
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return false;
        std::ifstream in(notes, std::ios::binary);
        return decode(std::string(std::istreambuf_iterator<char>(in), {}), out);
    }

    // Opens what the killed child left; "" when it is sound and holds
    // exactly the model.
    std::string judge(const Contents& model) {
        if (openDatabase() != 1) {
            std::string all;
            for (const Message& m : takeMessages()) all += m.text + " | ";
            return "does not open: " + all;
        }
        if (std::filesystem::exists(flJournalPath(path_))) return "the journal remains";
        const StoreCheck c = flVerifyFile(path_, false);
        if (!c.ok()) return "damaged: " + c.report();
        takeMessages();
        ffCheckWholeFile();
        const std::vector<Message> walk = takeMessages();
        if (walk.size() != 2) {
            std::string all;
            for (const Message& m : walk) all += m.text + " | ";
            return "the integrity walk reports: " + all;
        }
        std::vector<std::string> damage;
        auto visit = [](void* ctx, int32_t id, const char*, int32_t, const char* problem) -> int32_t {
            if (*problem) static_cast<std::vector<std::string>*>(ctx)->push_back(std::to_string(id) + ": " + problem);
            return 0;
        };
        int32_t elements = 0, result = -1;
        ffCheckFile(path_.c_str(), visit, &damage, nullptr, nullptr, &elements, &result);
        if (result != 0 || !damage.empty())
            return "the damage check reports " + (damage.empty() ? std::to_string(result) : damage.front());
        if (c.contents != model) {
            for (const auto& [id, content] : model) {
                auto it = c.contents.find(id);
                if (it == c.contents.end()) return "lost acknowledged element " + std::to_string(id);
                if (it->second != content) return "element " + std::to_string(id) + " differs from its last acknowledged save";
            }
            return "holds an element no acknowledged save made";
        }
        return "";
    }

    std::string base_;
    std::vector<int32_t> ids_;
    Contents baseContents_;
};

// Both ways a change is made safe: small changes through the journal's log
// (one sync, the database written behind it), and every change by the old
// bytes of its pages (the way large changes always go); each under every
// fault of the table, one case each, so that the shards of the crash runs
// share them out.
class DiskFullRunTest : public DiskFullTest, public ::testing::WithParamInterface<std::tuple<bool, FaultCase>> {
protected:
    void TearDown() override {
        flJournalSetLogEnabled(true);
        DiskFullTest::TearDown();
    }
};

TEST_P(DiskFullRunTest, AFailedSaveIsReportedAndAKillAfterItLeavesEveryAcknowledgedSave) {
    const auto& [log, fc] = GetParam();
    flJournalSetLogEnabled(log);
    long writes = 0, syncs = 0;
    countCalls(writes, syncs);
    ASSERT_GT(writes, 10);
    ASSERT_GT(syncs, log ? 3 : 5);
    std::printf("the series makes %ld writes and %ld syncs\n", writes, syncs);
    const long total = fc.kind == IoFault::Kind::write ? writes : syncs;
    // Every call up to 40, then an even sample, and the last ones.
    std::set<long> points;
    for (long n = 1; n <= total; n += n < 40 ? 1 : total / 20 + 1) points.insert(n);
    for (long n = std::max(1L, total - 3); n <= total; ++n) points.insert(n);
    int hits = 0;
    for (long n : points) {
        IoFault fault;
        fault.kind = fc.kind;
        fault.nth = n;
        fault.error = fc.error;
        fault.shortBytes = fc.shortBytes;
        fault.full = fc.full;
        RunResult r;
        ASSERT_TRUE(runChild(fault, r)) << fc.name << " at call " << n << ": the child did not run to its kill";
        if (r.failed > 0) ++hits;
        EXPECT_FALSE(r.failureUnreported) << fc.name << " at call " << n << ": a failed save was not reported";
        const std::string wrong = judge(r.model);
        EXPECT_EQ(wrong, "") << fc.name << " at call " << n << " (" << r.acknowledged << " saves acknowledged, "
                             << r.failed << " failed)";
        takeMessages();
        ffClose();
        if (!wrong.empty()) break;
    }
    EXPECT_GT(hits, 0) << fc.name << ": no run met the fault";
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFullRunTest, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, FaultCase>>& info) {
                             return std::string(std::get<0>(info.param) ? "Log" : "OldBytes") +
                                    std::get<1>(info.param).tag;
                         });

// The failure a save meets is told with the system's error: a full disk
// as ENOSPC (EDQUOT for a quota), a failing disk as EIO; a short write
// counts as the failure that follows it, and the file keeps no byte of it.
TEST_F(DiskFullTest, TheFailureCarriesTheSystemsErrorAndLeavesNoTail) {
    for (const FaultCase& fc : kCases) {
        SCOPED_TRACE(fc.name);
        std::filesystem::copy_file(base_, path_, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(openDatabase(), 1);
        const uint64_t sizeBefore = fileSize();
        const uint32_t before = failuresNow();
        IoFault fault;
        fault.kind = fc.kind;
        fault.nth = 1;
        fault.error = fc.error;
        fault.shortBytes = fc.shortBytes;
        fault.full = fc.full;
        // The journal of an earlier change is kept at its size: start from
        // none, so that the first write of this save is the journal's and
        // the full disk refuses it.
        flSetIoFault(fault);
        const int32_t id = createEl(pattern(30000, 600));
        flClearIoFault();
        int32_t count = 0, error = 0;
        ffLastFailure(&count, &error);
        EXPECT_EQ(id, 0);
        EXPECT_GT(static_cast<uint32_t>(count), before);
        EXPECT_EQ(error, fc.error);
        const std::vector<Message> shown = takeMessages();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.front().text.find(std::strerror(fc.error)), std::string::npos) << shown.front().text;
        EXPECT_EQ(fileSize(), sizeBefore) << "a failed save leaves no tail";
        EXPECT_TRUE(verify().ok()) << verify().report();
        // The disk has room again: the same save goes through.
        const int32_t again = createEl(pattern(30000, 600));
        EXPECT_GT(again, 0);
        EXPECT_EQ(readEl(again), pattern(30000, 600));
        ffClose();
    }
}

// On a real file system that fills up (a 1 MiB tmpfs, where this process
// may mount one): creates until the disk refuses one, then a kill; the file
// opens cleanly with every acknowledged create.
TEST_F(DiskFullTest, ARealFullDiskKeepsEveryAcknowledgedCreate) {
    const std::string mountPoint = dir_ + "/small";
    std::filesystem::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string db = mountPoint + "/db.zqd";
    std::filesystem::copy_file(base_, db);
    const std::string notes = dir_ + "/notes";
    const pid_t pid = fork();
    if (pid == 0) {
        int32_t w2 = 0, w3 = 0, mode = 0;
        ffOpen(db.c_str(), &w2, &w3, &mode);
        if (mode != 1) _exit(2);
        RunResult r;
        r.model = baseContents_;
        for (int i = 0; i < 200 && r.failed < 2; ++i) {
            const uint32_t before = failuresNow();
            const std::string content = pattern(30000, 700 + i);
            const int32_t id = createEl(content);
            if (id > 0 && failuresNow() == before) {
                r.model[id] = content;
                ++r.acknowledged;
            } else {
                ++r.failed;
            }
        }
        std::ofstream(notes, std::ios::binary) << encode(r);
        ::kill(::getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::ifstream in(notes, std::ios::binary);
    RunResult r;
    ASSERT_TRUE(decode(std::string(std::istreambuf_iterator<char>(in), {}), r));
    EXPECT_GT(r.acknowledged, 5);
    EXPECT_EQ(r.failed, 2) << "the disk filled up";
    takeMessages();
    path_ = db;
    EXPECT_EQ(judge(r.model), "");
    ffClose();
}

}  // namespace
}  // namespace storetest
