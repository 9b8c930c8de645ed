// The journal's log of small changes: a small change is one frame synced in
// the journal and the database is synced only when the log is emptied; a
// log left by a crash is written again at the next open, frame by frame up to
// the first one that is not whole; a log beside a file its changes cannot
// have left is kept and the database not opened; a close whose sync of the
// database fails keeps the log.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "file.h"
#include "journal.h"
#include "store_fixture.h"
#include "sysio.h"
#include "verify.h"

namespace storetest {
namespace {

using namespace strovane;
namespace fs = std::filesystem;
using Contents = std::map<int32_t, std::string>;

// Counts the syncs of the database and of its journal, keeps the journal's
// bytes as each of its syncs left them, and its largest size.
class WatchSyncs : public FileHook {
public:
    explicit WatchSyncs(std::string db) : db_(std::move(db)) {}
    void beforeWrite(StoreFile&, uint64_t, size_t) override {}
    void beforeTruncate(StoreFile&, uint64_t) override {}
    void afterSync(StoreFile& f) override {
        if (f.path() == db_) {
            ++dbSyncs;
            return;
        }
        ++journalSyncs;
        journalAtSync.push_back(readAll(f.path()));
        largestJournal = std::max(largestJournal, journalAtSync.back().size());
    }
    long dbSyncs = 0, journalSyncs = 0;
    size_t largestJournal = 0;
    std::vector<std::string> journalAtSync;

private:
    std::string db_;
};

class LogTest : public SmallBaseTest {
protected:
    void TearDown() override {
        setFileHook(nullptr);
        flClearIoFault();
        flJournalSetLogBytes(0);
        StoreTest::TearDown();
    }
    std::string journal() const { return flJournalPath(path_); }

    // The i-th small change of a series: rewrites longer and shorter, a
    // create, a delete (which moves the last blocks and cuts the file).
    void change(int i) {
        switch (i % 4) {
            case 0: updateEl(ids_[size_t(i) % ids_.size()], pattern(200 + 37 * i, 100 + i)); break;
            case 1: ids_.push_back(createEl(pattern(60 + 11 * i, 200 + i))); break;
            case 2: updateEl(ids_[size_t(i * 3) % ids_.size()], pattern(9, 300 + i)); break;
            default: {
                const size_t at = size_t(i * 5) % ids_.size();
                deleteEl(ids_[at]);
                ids_.erase(ids_.begin() + static_cast<long>(at));
            }
        }
    }

    // Opens what a crash left (the database's bytes and the journal's) and
    // returns its contents; "" in *wrong when it opens, the journal is gone
    // and the file is sound.
    Contents reopen(const std::string& db, const std::string& log, std::string* wrong) {
        writeAll(path_, db);
        writeAll(journal(), log);
        Contents out;
        if (openDatabase() != 1) {
            *wrong = "does not open";
            return out;
        }
        StoreCheck c = flVerifyFile(path_, true);
        *wrong = fs::exists(journal()) ? "the journal remains" : c.ok() ? "" : c.report();
        out = c.contents;
        ffClose();
        return out;
    }

};

TEST_F(LogTest, ASmallChangeIsOneFrameAndTheDatabaseIsSyncedWhenTheLogIsEmptied) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    flJournalSetLogBytes(16384);
    WatchSyncs watch(path_);
    setFileHook(&watch);
    const int calls = 60;
    for (int i = 0; i < calls; ++i) change(i);
    setFileHook(nullptr);
    // Each call's frame is synced; each emptying of the log syncs the
    // database and the log's new header.
    EXPECT_GT(watch.dbSyncs, 2) << "the log was emptied on the way";
    EXPECT_LT(watch.dbSyncs, calls / 4);
    EXPECT_EQ(watch.journalSyncs, calls + watch.dbSyncs) << "a frame a call, a header an emptying";
    // Written over in place: the journal never passes the bound.
    EXPECT_LE(watch.largestJournal, 16384u);
    const Contents now = flVerifyFile(path_, true).contents;
    ffClose();
    EXPECT_FALSE(fs::exists(journal())) << "a close syncs the database and removes the log";
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(flVerifyFile(path_, true).contents, now);
    EXPECT_TRUE(takeMessages().empty());
}

// The database as it was when the log began (no page written since reached
// the disk) and the journal as each call's sync left it: opening gives the
// state after that call. A journal cut inside its last frame, or with a byte
// of a frame changed, gives the state before that frame; a database whose
// pages did reach the disk gives the same state (the frames are written
// again over them).
TEST_F(LogTest, OpenWritesAgainEveryWholeFrameOfALogLeftByACrash) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    std::vector<Contents> states{flVerifyFile(path_, true).contents};
    WatchSyncs watch(path_);
    setFileHook(&watch);
    const int calls = 12;
    for (int i = 0; i < calls; ++i) {
        change(i);
        setFileHook(nullptr);
        states.push_back(flVerifyFile(path_, true).contents);
        setFileHook(&watch);
    }
    setFileHook(nullptr);
    ASSERT_EQ(watch.dbSyncs, 0) << "the log was never emptied";
    ASSERT_EQ(watch.journalAtSync.size(), size_t(calls)) << "a sync a call";
    const std::string written = fileBytes();
    ffClose();
    auto journalAfter = [&](int call) { return watch.journalAtSync[size_t(call) - 1]; };
    std::string wrong;
    for (int k = 1; k <= calls; ++k) {
        EXPECT_EQ(reopen(baseBytes_, journalAfter(k), &wrong), states[size_t(k)]) << "after call " << k;
        EXPECT_EQ(wrong, "") << "after call " << k;
    }
    struct Damage {
        const char* name;
        std::string db, log;
        size_t state;
    };
    const std::string last = journalAfter(calls);
    const std::string before = journalAfter(calls - 1);
    std::string flipped = last;
    flipped[before.size() + (last.size() - before.size()) / 2] ^= 0x20;
    std::string early = journalAfter(4);
    early[journalAfter(2).size() + 20] ^= 0x01;  // inside the third frame
    const Damage cases[] = {
        {"the last frame cut short", baseBytes_, last.substr(0, last.size() - 7), size_t(calls - 1)},
        {"a byte of the last frame changed", baseBytes_, flipped, size_t(calls - 1)},
        {"a byte of the third frame changed", baseBytes_, early, 2},
        {"the header alone", baseBytes_, last.substr(0, 64), 0},
        {"the database written whole before the crash", written, last, size_t(calls)},
    };
    for (const Damage& d : cases) {
        EXPECT_EQ(reopen(d.db, d.log, &wrong), states[d.state]) << d.name;
        EXPECT_EQ(wrong, "") << d.name;
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LogTest, ALogBesideAFileOfAnotherSizeIsKeptAndTheDatabaseNotOpened) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    WatchSyncs watch(path_);
    setFileHook(&watch);
    for (int i = 0; i < 6; ++i) change(i);
    setFileHook(nullptr);
    const std::string log = watch.journalAtSync.back();
    ffClose();
    // A copy put in the database's place: much larger than any size the
    // log's changes pass through.
    writeAll(path_, baseBytes_ + std::string(200000, '\0'));
    writeAll(journal(), log);
    EXPECT_NE(openDatabase(), 1);
    const std::vector<Message> shown = takeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(journal()), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("another copy"), std::string::npos) << shown[0].text;
    EXPECT_EQ(readAll(journal()), log) << "kept as it was";
    EXPECT_EQ(fileSize(), baseBytes_.size() + 200000) << "the file is not touched";
}

// When the database cannot be synced at its close, its changes may not be on
// the disk: the log stays, and the next open writes them again.
TEST_F(LogTest, ACloseWhoseSyncFailsKeepsTheLog) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    for (int i = 0; i < 5; ++i) change(i);
    const Contents now = flVerifyFile(path_, true).contents;
    IoFault fault;
    fault.kind = IoFault::Kind::sync;
    fault.nth = 1;
    fault.error = EIO;
    flSetIoFault(fault);
    ffClose();
    flClearIoFault();
    ASSERT_TRUE(fs::exists(journal()));
    // As if none of the database's writes had reached the disk.
    std::string wrong;
    EXPECT_EQ(reopen(baseBytes_, readAll(journal()), &wrong), now);
    EXPECT_EQ(wrong, "");
    EXPECT_TRUE(takeMessages().empty());
}

}  // namespace
}  // namespace storetest
