// The rollback journal within one process: its life around calls and
// batches, what it saves, rollback of a journal left behind (whole, torn or
// damaged), a failed change undone, and a journal that cannot be written.
// Small changes go to the journal's log by default (journallog_test.cpp):
// here every change is saved by its old bytes, as large changes always are.
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "errors.h"
#include "failhook.h"
#include "file.h"
#include "format.h"
#include "journal.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;
namespace fs = std::filesystem;

// Copies the database and its journal as a crash would leave them: at
// every change of the database that reaches the disk (the last copy shows
// all but the last one), and after its sync.
class CopyAtChanges : public FileHook {
public:
    CopyAtChanges(std::string db, std::string journal) : db_(std::move(db)), j_(std::move(journal)) {}
    void beforeWrite(StoreFile& f, uint64_t, size_t) override { copy(f, beforeLast); }
    void beforeTruncate(StoreFile& f, uint64_t) override { copy(f, beforeLast); }
    void afterSync(StoreFile& f) override { copy(f, synced); }
    struct Files {
        std::string db, journal;
    };
    Files beforeLast, synced;
    int dbChanges = 0;

private:
    void copy(StoreFile& f, Files& into) {
        if (f.path() != db_) return;
        if (&into == &beforeLast) ++dbChanges;
        into.db = readAll(db_);
        into.journal = readAll(j_);
    }
    std::string db_, j_;
};

class JournalTest : public SmallBaseTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        flJournalSetLogEnabled(false);
    }
    void TearDown() override {
        flJournalSetLogEnabled(true);
        StoreTest::TearDown();
    }
    std::string journal() const { return flJournalPath(path_); }

    // Opens the database, makes changes inside a batch and copies the file
    // and its journal as a crash would leave them: with only the first page
    // of the batch's writes on disk, and once the file is synced; closes
    // again.
    void crashMidBatch(std::string& dbBytes, std::string& journalBytes,
                       CopyAtChanges::Files* synced = nullptr) {
        EXPECT_EQ(openDatabase(), 1);
        ffBatchBegin();
        updateEl(ids_[2], pattern(3000, 77));
        deleteEl(ids_[5]);
        updateEl(ids_[8], pattern(10, 78));
        createEl(pattern(500, 79));
        EXPECT_TRUE(fileBytes() == baseBytes_) << "a batch holds its changes in memory";
        CopyAtChanges copies(path_, journal());
        setFileHook(&copies);
        ffBatchEnd();
        setFileHook(nullptr);
        EXPECT_GE(copies.dbChanges, 1);
        dbBytes = copies.synced.db.substr(0, 4096) + baseBytes_.substr(4096);
        journalBytes = copies.beforeLast.journal;
        if (synced) *synced = copies.synced;
        ffClose();
    }

};

TEST_F(JournalTest, LivesBesideTheOpenDatabaseAndIsNeverLeftHot) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_FALSE(fs::exists(journal())) << "made by the first change only";
    createEl("one");
    ASSERT_TRUE(fs::exists(journal())) << "kept open between calls";
    // The journal left after a call describes the change as complete: the
    // file and the journal as they are now open as the new state.
    const std::string after = fileBytes();
    const std::string left = readAll(journal());
    ffBatchBegin();
    int32_t a = createEl("two");
    updateEl(a, pattern(2000, 3));
    deleteEl(ids_[1]);
    EXPECT_TRUE(fileBytes() == after) << "nothing is written inside the batch";
    ffBatchBegin();  // nothing inside a batch
    ffBatchEnd();
    EXPECT_FALSE(fileBytes() == after);
    ffBatchBegin();
    createEl("three");
    ffClose();  // ends the batch
    EXPECT_FALSE(fs::exists(journal())) << "removed at close";
    EXPECT_EQ(openDatabase(), 1);
    EXPECT_EQ(flVerifyFile(path_).contents.size(), baseContents_.size() + 2);
    ffBatchEnd();  // without a batch: nothing
    ffClose();
    writeAll(path_, after);
    writeAll(journal(), left);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(fileBytes() == after) << "a completed change stays";
}

// The journal's size whenever the database is about to change.
class JournalSizes : public FileHook {
public:
    JournalSizes(std::string db, std::string journal) : db_(std::move(db)), j_(std::move(journal)) {}
    void beforeWrite(StoreFile& f, uint64_t, size_t) override { look(f); }
    void beforeTruncate(StoreFile& f, uint64_t) override { look(f); }
    void afterSync(StoreFile& f) override { ++(f.path() == db_ ? dbSyncs : journalSyncs); }
    uintmax_t largest = 0;
    int dbSyncs = 0, journalSyncs = 0;

private:
    void look(StoreFile& f) {
        std::error_code ec;
        if (f.path() == db_) largest = std::max(largest, fs::file_size(j_, ec) == uintmax_t(-1) ? 0 : fs::file_size(j_, ec));
    }
    std::string db_, j_;
};

TEST_F(JournalTest, SavesOnlyPagesOfTheOldExtent) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    // A large new element: only its slot and the control block's next id
    // lie in the old extent (two pages); the appended block needs nothing,
    // not even where it shares the old last page.
    JournalSizes sizes(path_, journal());
    setFileHook(&sizes);
    createEl(pattern(100000, 5));
    setFileHook(nullptr);
    EXPECT_GT(sizes.largest, 0u);
    EXPECT_LE(sizes.largest, 64u + 2 * (16 + 4096));
}

TEST_F(JournalTest, ABatchSavesEachChangedPageOnceWithOneSync) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    const uint64_t old = fileSize();
    JournalSizes sizes(path_, journal());
    setFileHook(&sizes);
    ffBatchBegin();
    updateEl(ids_[11], pattern(30 + 90 * 11, 6));
    updateEl(ids_[11], pattern(30 + 90 * 11, 7));
    deleteEl(ids_[2]);
    createEl(pattern(3000, 8));
    EXPECT_FALSE(fs::exists(journal())) << "nothing is saved before the batch ends";
    ffBatchEnd();
    setFileHook(nullptr);
    EXPECT_EQ(sizes.journalSyncs, 1);
    EXPECT_EQ(sizes.dbSyncs, 1);
    // Every page of the old extent changed at most once: at most one record each.
    const uint64_t pages = (old + 4095) / 4096;
    EXPECT_LE(fs::file_size(journal()), 64 + pages * 16 + old);
    EXPECT_GT(fs::file_size(journal()), 64u);
}

TEST_F(JournalTest, OpenRollsBackAJournalLeftByACrash) {
    makeBase();
    std::string changed, hot;
    crashMidBatch(changed, hot);
    ASSERT_NE(changed, baseBytes_);
    writeAll(path_, changed);
    writeAll(journal(), hot);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(fileBytes() == baseBytes_) << "the file is exactly as before the batch";
    readEl(ids_[0]);
    StoreCheck c = verify();
    EXPECT_TRUE(c.ok()) << c.report();
}

TEST_F(JournalTest, OpenKeepsACompletedChangeAndRollsBackAnUnfinishedOne) {
    makeBase();
    std::string changed, hot;
    CopyAtChanges::Files synced;
    crashMidBatch(changed, hot, &synced);
    ASSERT_FALSE(synced.journal.empty());
    // The database was synced: the sealed journal describes what it holds.
    writeAll(path_, synced.db);
    writeAll(journal(), synced.journal);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(fileBytes() == synced.db) << "the completed batch stays";
    ffClose();
    // A file that differs from the described state in one byte (the id
    // counter, changed by the batch) was not completed: it is rolled back.
    std::string partial = synced.db;
    partial[144 + 8] ^= 1;
    writeAll(path_, partial);
    writeAll(journal(), synced.journal);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_TRUE(fileBytes() == baseBytes_);
    ffClose();
    // So is one whose size differs, cut between the old and the new size
    // (the batch grew the file; a file outside those sizes was not left by
    // the change, see ASealedJournalBesideACopyOfAnotherSize...).
    ASSERT_GT(synced.db.size(), baseBytes_.size() + 1);
    writeAll(path_, synced.db.substr(0, (baseBytes_.size() + synced.db.size()) / 2));
    writeAll(journal(), synced.journal);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_TRUE(fileBytes() == baseBytes_);
    ffClose();
    // A completed change whose journal the next change's journal began to
    // overwrite (a record no longer valid) is not rolled back either.
    std::string overwritten = synced.journal;
    overwritten[64 + 16 + 100] ^= 1;
    writeAll(path_, synced.db);
    writeAll(journal(), overwritten);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(fileBytes() == synced.db);
}

TEST_F(JournalTest, ATornOrDamagedJournalIsNotHot) {
    makeBase();
    std::string changed, hot;
    crashMidBatch(changed, hot);
    ASSERT_GT(hot.size(), 64u + 3 * 16);
    const size_t firstRecordEnd = 64 + 16 + 4096;
    struct Case {
        const char* name;
        std::string journal;
    };
    std::string badHeader = hot;
    badHeader[9] ^= 1;  // old size, under the header's checksum
    std::string badNewState = hot;
    badNewState[40] ^= 1;  // the part describing the new state
    std::string badRecord = hot;
    badRecord[firstRecordEnd + 16 + 100] ^= 1;
    const Case cases[] = {
        {"empty", ""},
        {"header cut", hot.substr(0, 20)},
        {"header checksum", badHeader},
        {"new state checksum", badNewState},
        {"not a journal", std::string(200, 'x')},
        {"record cut in its head", hot.substr(0, firstRecordEnd + 9)},
        {"record cut in its bytes", hot.substr(0, firstRecordEnd + 16 + 1000)},
        {"record checksum", badRecord},
    };
    // The crash came before the database was touched (a page changes only
    // after its record is synced): the untouched file stays as it was.
    for (const auto& c : cases) {
        writeAll(path_, baseBytes_);
        writeAll(journal(), c.journal);
        ASSERT_EQ(openDatabase(), 1) << c.name;
        EXPECT_FALSE(fs::exists(journal())) << c.name;
        EXPECT_TRUE(fileBytes() == baseBytes_) << c.name;
        EXPECT_EQ(flVerifyFile(path_).contents, baseContents_) << c.name;
        ffClose();
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(JournalTest, AJournalThatCannotBeReadKeepsTheDatabaseClosed) {
    makeBase();
    fs::create_directory(journal());
    EXPECT_EQ(openDatabase(), 2);
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].text.find("cannot be undone"), std::string::npos) << msgs[0].text;
    EXPECT_FALSE(flIsOpen());
    EXPECT_TRUE(fileBytes() == baseBytes_);
    fs::remove(journal());
}

// A journal header that is whole and valid, without records.
std::string journalHeader(uint64_t oldSize) {
    std::string h(32, '\0');
    auto* p = reinterpret_cast<uint8_t*>(h.data());
    std::memcpy(p, "SVJOURN1", 8);
    putU32(p + 8, static_cast<uint32_t>(oldSize));
    putU32(p + 12, static_cast<uint32_t>(oldSize >> 32));
    putU32(p + 16, 0x12345678u);
    putU32(p + 24, 4096);
    putU32(p + 28, static_cast<uint32_t>(crc32(0, p, 28)));
    return h;
}

TEST_F(JournalTest, AJournalWhoseOldSizeCannotBeRightIsKeptAndTheDatabaseNotOpened) {
    makeBase();
    const struct {
        const char* name;
        uint64_t oldSize;
        const char* reason;
    } cases[] = {
        {"beyond the format", (uint64_t(1) << 32) + 5, "beyond what the format can address"},
        {"far beyond the file", baseBytes_.size() + (uint64_t(10) << 20), "larger than the file"},
        {"one page beyond the file", baseBytes_.size() + 4096, "larger than the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string hot = journalHeader(c.oldSize);
        writeAll(journal(), hot);
        EXPECT_EQ(openDatabase(), 2);
        auto msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].title, "Protection system");
        EXPECT_NE(msgs[0].text.find(c.reason), std::string::npos) << msgs[0].text;
        EXPECT_NE(msgs[0].text.find("the journal is kept"), std::string::npos) << msgs[0].text;
        EXPECT_NE(msgs[0].text.find(journal()), std::string::npos) << msgs[0].text;
        EXPECT_FALSE(flIsOpen());
        EXPECT_TRUE(fileBytes() == baseBytes_) << "the database is untouched";
        EXPECT_EQ(readAll(journal()), hot) << "the journal is kept as it was";
    }
    // Once the journal is moved away the database opens as it was.
    fs::remove(journal());
    EXPECT_EQ(openDatabase(), 1);
    EXPECT_EQ(flVerifyFile(path_).contents, baseContents_);
}

// A change that cut the file saved every page it cut: its journal passes the
// bounds and puts the file back whole. The journal stays beside the open
// database after the batch; the cut file is then damaged in its first page
// (which the journal saved), so the journal no longer describes the file's
// state and is applied.
TEST_F(JournalTest, AJournalOfAChangeThatCutTheFileRollsBack) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    ffBatchBegin();
    for (size_t i = 6; i < ids_.size(); ++i) deleteEl(ids_[i]);
    ffBatchEnd();
    std::string cut = fileBytes();
    const std::string hot = readAll(journal());
    ffClose();
    ASSERT_FALSE(hot.empty());
    ASSERT_LT(cut.size() + 4096, baseBytes_.size());
    cut[100] = static_cast<char>(cut[100] ^ 0x5A);
    writeAll(path_, cut);
    writeAll(journal(), hot);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_TRUE(fileBytes() == baseBytes_);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenFailsTheChangeCleanly) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    fs::create_directory(journal());
    EXPECT_EQ(createEl("new"), 0);
    updateEl(ids_[3], pattern(900, 9));
    deleteEl(ids_[4]);
    int32_t w0 = 200, w1 = 101, w2 = 1, w3 = 2;
    ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 4u);
    for (const auto& m : msgs)
        EXPECT_NE(m.text.find("cannot create the journal"), std::string::npos) << m.text;
    EXPECT_TRUE(fileBytes() == baseBytes_) << "nothing was written to the database";
    fs::remove(journal());
    int32_t id = createEl("new");
    EXPECT_NE(id, 0);
    EXPECT_EQ(readEl(ids_[3]), pattern(30 + 90 * 3, 3));
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(JournalTest, AFailedChangeIsUndoneAtOnce) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    // A rewrite that splits its block and fills the tail from the end of
    // the file, failing at every change in turn.
    long changes = 0;
    for (long k = 1;; ++k) {
        const std::string before = fileBytes();
        FailKth hook(k);
        setFileHook(&hook);
        updateEl(ids_[9], pattern(7, 10));
        setFileHook(nullptr);
        changes = hook.count;
        if (hook.count < k) break;  // the rewrite went through
        auto msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 1u) << k;
        EXPECT_NE(msgs[0].text.find("injected failure"), std::string::npos) << k;
        EXPECT_TRUE(fileBytes() == before) << "change " << k << " left the file changed";
        EXPECT_FALSE(flJournalActive()) << k;
        EXPECT_EQ(readEl(ids_[9]), pattern(30 + 90 * 9, 9)) << k;
        EXPECT_TRUE(verify().ok()) << k << verify().report();
    }
    EXPECT_GE(changes, 3) << "the journal, the file's pages, its cut";
    EXPECT_EQ(readEl(ids_[9]), pattern(7, 10));
}

TEST_F(JournalTest, AFailedChangeInsideABatchUndoesTheBatch) {
    makeBase();
    // The batch's changes reach the files at its end: a failure at any of
    // those writes undoes the whole batch.
    for (long k = 1;; ++k) {
        ASSERT_EQ(openDatabase(), 1);
        ffBatchBegin();
        createEl("kept only with the batch");
        updateEl(ids_[1], pattern(2000, 11));
        deleteEl(ids_[6]);
        FailKth hook(k);
        setFileHook(&hook);
        ffBatchEnd();
        setFileHook(nullptr);
        if (hook.count < k) {
            EXPECT_GE(k, 3) << "the journal and the file's pages";
            EXPECT_TRUE(takeMessages().empty());
            ffClose();
            break;
        }
        auto msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 2u) << k;
        EXPECT_NE(msgs[0].text.find("batch began were undone"), std::string::npos) << msgs[0].text;
        EXPECT_NE(msgs[1].text.find("injected failure"), std::string::npos) << msgs[1].text;
        EXPECT_FALSE(flJournalInBatch()) << "the batch has ended";
        ffClose();
        EXPECT_TRUE(fileBytes() == baseBytes_) << k;
    }
}

// Keeps the process's current folder for the scope and puts it back.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() : saved_(fs::current_path()) {}
    ~KeepCurrentFolder() { fs::current_path(saved_); }
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

private:
    fs::path saved_;
};

// A database opened by a relative name while the process later changes its
// current folder (the program's closing sequence does so before it closes
// the database): the journal is made beside the database, and the close
// removes it from there, so that a copy put in the database's place after
// the close opens as it is.
TEST_F(JournalTest, ARelativeNameKeepsTheJournalBesideTheDatabaseAfterAChangeOfFolder) {
    makeBase();
    const std::string elsewhere = dir_ + "/elsewhere";
    fs::create_directory(elsewhere);
    const std::string name = fs::path(path_).filename().string();
    {
        KeepCurrentFolder keep;
        fs::current_path(dir_);
        int32_t w2 = 0, w3 = 0, mode = 0;
        ffOpen(name.c_str(), &w2, &w3, &mode);
        ASSERT_EQ(mode, 1);
        fs::current_path(elsewhere);
        const int32_t id = createEl("made after the change of folder");
        EXPECT_TRUE(fs::exists(journal())) << "beside the database";
        EXPECT_FALSE(fs::exists(elsewhere + "/" + name + "-journal"));
        updateEl(id, pattern(6000, 4));
        ffClose();
        EXPECT_FALSE(fs::exists(journal())) << "removed at close";
        EXPECT_FALSE(fs::exists(elsewhere + "/" + name + "-journal"));

        // The same with the journal made before the change of folder.
        fs::current_path(dir_);
        ffOpen(name.c_str(), &w2, &w3, &mode);
        ASSERT_EQ(mode, 1);
        createEl("made before");
        ASSERT_TRUE(fs::exists(journal()));
        fs::current_path(elsewhere);
        ffClose();
        EXPECT_FALSE(fs::exists(journal())) << "removed at close";
    }
    // The earlier copy put back in the database's place opens as it is.
    writeAll(path_, baseBytes_);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(flVerifyFile(path_).contents, baseContents_);
    EXPECT_EQ(readEl(ids_[3]), pattern(30 + 90 * 3, 3));
}

// A crash after a complete change leaves its sealed journal; a copy put in
// the database's place afterwards, of a size that change could not leave
// (larger than its new size, or smaller than its old one), is never rolled
// back from it: the database is not opened, both files stay as they are,
// and the message names the journal and says how to set it aside. Once it
// is moved away, the copy opens as it is.
TEST_F(JournalTest, ASealedJournalBesideACopyOfAnotherSizeIsKeptAndNamedInTheMessage) {
    makeBase();
    // A larger copy: the database with more elements.
    ASSERT_EQ(openDatabase(), 1);
    for (int i = 0; i < 6; ++i) createEl(pattern(5000, 40 + i));
    ffClose();
    const std::string larger = fileBytes();
    const auto largerContents = flVerifyFile(path_).contents;
    // A smaller copy: a database of one element.
    createDatabase();
    createEl("small");
    ffClose();
    const std::string smaller = fileBytes();
    const auto smallerContents = flVerifyFile(path_).contents;

    writeAll(path_, baseBytes_);
    std::string changed, hot;
    CopyAtChanges::Files synced;
    crashMidBatch(changed, hot, &synced);
    ASSERT_GT(larger.size(), synced.db.size());
    ASSERT_LT(smaller.size(), baseBytes_.size());

    const struct {
        const char* name;
        const std::string& copy;
        const std::map<int32_t, std::string>& contents;
    } cases[] = {{"larger copy", larger, largerContents}, {"smaller copy", smaller, smallerContents}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path_, c.copy);
        writeAll(journal(), synced.journal);
        EXPECT_EQ(openDatabase(), 2);
        auto msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_NE(msgs[0].text.find("the journal is kept"), std::string::npos) << msgs[0].text;
        EXPECT_NE(msgs[0].text.find("replaced by a copy"), std::string::npos) << msgs[0].text;
        EXPECT_NE(msgs[0].text.find("move the journal \"" + journal() + "\""), std::string::npos)
            << msgs[0].text;
        EXPECT_FALSE(flIsOpen());
        EXPECT_TRUE(fileBytes() == c.copy) << "the copy is untouched";
        EXPECT_TRUE(readAll(journal()) == synced.journal) << "the journal is kept as it was";
        fs::remove(journal());
        ASSERT_EQ(openDatabase(), 1);
        EXPECT_TRUE(takeMessages().empty());
        EXPECT_EQ(flVerifyFile(path_).contents, c.contents);
        ffClose();
    }
}

TEST_F(JournalTest, CreateRemovesAStaleJournal) {
    makeBase();
    std::string changed, hot;
    crashMidBatch(changed, hot);
    writeAll(journal(), hot);
    createDatabase();
    ffClose();
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(openDatabase(), 1);
    EXPECT_EQ(fileSize(), 11441u);
}

TEST_F(JournalTest, WorksWithRealSyncs) {
    setRealSync(true);
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    updateEl(ids_[0], pattern(5000, 12));
    EXPECT_EQ(readEl(ids_[0]), pattern(5000, 12));
    ffClose();
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(JournalTest, SwitchedOffWritesNoJournal) {
    makeBase();
    ASSERT_EQ(openDatabase(), 1);
    flJournalSetEnabled(false);
    ffBatchBegin();
    int32_t id = createEl("unjournaled");
    deleteEl(ids_[2]);
    EXPECT_FALSE(fs::exists(journal()));
    ffBatchEnd();
    EXPECT_EQ(readEl(id), std::string("unjournaled"));
    EXPECT_TRUE(verify().ok()) << verify().report();
}

}  // namespace
}  // namespace storetest
