// The commit rhythm of a bulk run on a real database: how many store batches
// a run makes, that each folder list is written once per batch together with
// its records, that the views hear of each batch once, that a stop request
// ends the run at a commit with the committed records kept, and that the
// run's records stay out of the record cache.
#include "records/bulkwrite.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/services.h"
#include "fake_services.h"
#include "fulldisk.h"
#include "persist/model.h"
#include "persist/storewatch.h"
#include "core/stoprun.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/recwrite.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/folderops.h"
#include "records/onechange.h"
#include "records/recadd.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// The store's table with its batches and element writes counted, put in
// place of the bound one while a test runs.
struct StoreCalls {
    static inline const StrovaneApi* real = nullptr;
    static inline int batches = 0;               // batches that wrote something
    static inline std::vector<int32_t> written;  // element ids written whole or patched, in order
    static inline bool inBatch = false;
    static inline bool batchWrote = false;
    static inline std::vector<int32_t> writtenOutsideBatch;

    static void note(int32_t id) {
        written.push_back(id);
        batchWrote = true;
        if (!inBatch) writtenOutsideBatch.push_back(id);
    }
    static void batchBegin() {
        inBatch = true;
        batchWrote = false;
        real->ffBatchBegin();
    }
    static void batchEnd() {
        if (batchWrote) ++batches;
        inBatch = false;
        real->ffBatchEnd();
    }
    static void updateEnd(int32_t* id) {
        note(*id);
        real->ffUpdateElEnd(id);
    }
    static void createEnd(int32_t* id) {
        real->ffCreateElEnd(id);
        note(*id);
    }
    static void patch(int32_t* id, int32_t* size, int32_t* count, const int32_t* offsets, const int32_t* lengths,
                      const void* bytes, int32_t* ok) {
        note(*id);
        real->ffPatchEl(id, size, count, offsets, lengths, bytes, ok);
    }
    static void reset() {
        batches = 0;
        written.clear();
        writtenOutsideBatch.clear();
        inBatch = false;
        batchWrote = false;
    }
};

// Gives the disk its room back when a full-disk case ends, also when it
// fails half way.
struct RoomAgain {
    RoomAgain() = default;
    RoomAgain(const RoomAgain&) = delete;
    RoomAgain& operator=(const RoomAgain&) = delete;
    ~RoomAgain() { acc::setFullDiskFolder({}); }
};

class BulkWriteTest : public AccessDbTest {
protected:
    void SetUp() override {
        AccessDbTest::SetUp();
        becomeUser(2);
        StoreCalls::real = gStrovaneBound;
        counted_ = *gStrovaneBound;
        counted_.ffBatchBegin = &StoreCalls::batchBegin;
        counted_.ffBatchEnd = &StoreCalls::batchEnd;
        counted_.ffUpdateElEnd = &StoreCalls::updateEnd;
        counted_.ffCreateElEnd = &StoreCalls::createEnd;
        counted_.ffPatchEl = &StoreCalls::patch;
        StoreCalls::reset();
        gStrovaneBound = &counted_;
        views_.calls.clear();
        // The change notices the clients would get.
        netHooks().netToOther = [this](int32_t, const std::string& cmd, const std::string& text) {
            if (cmd == "DBCH" && text.rfind("root_changed", 0) == 0) folderNotices_.push_back(text.substr(13, text.find('\x08', 13) - 13));
        };
    }
    void TearDown() override {
        gStrovaneBound = StoreCalls::real;
        netHooksReset();
        AccessDbTest::TearDown();
    }

    // Makes one record of form 1 named "r<n>" into folder through bulk;
    // its id, and whether the run goes on.
    static std::pair<int32_t, bool> addOne(BulkWrite& bulk, int32_t folder, int n) {
        RecordRec r = adCreateRecordElement(kPerson);
        r.folderId = folder;
        adInitNewRecord(r, kPerson, "", CurrentUserIndex);
        adStoreData(r, 1, "r" + std::to_string(n), -1);
        BulkWrite::writeRecord(r);
        bulk.addToFolder(folder, r.id, kPerson);
        return {r.id, bulk.recordWritten()};
    }

    static std::vector<int32_t> storedList(int32_t id) {
        forgetCaches();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return {f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0)};
    }

    // The folder of the database file, as the full-disk stand-ins name it.
    std::string dbFolder() const {
        return QFileInfo(QFileInfo(QString::fromStdString(path_)).canonicalFilePath()).absolutePath().toStdString();
    }

    static int folderWrites(int32_t id) {
        return static_cast<int>(std::count(StoreCalls::written.begin(), StoreCalls::written.end(), id));
    }
    int notices(int32_t id) const {
        return static_cast<int>(std::count(folderNotices_.begin(), folderNotices_.end(), std::to_string(id)));
    }

    StrovaneApi counted_;
    std::vector<std::string> folderNotices_;
};

TEST_F(BulkWriteTest, CommitsEveryNRecordsWithTheFolderListInTheSameBatch) {
    struct Case {
        int limit;
        int records;
        std::vector<int> commits;  // afterCommit's counts, in order
    };
    const std::vector<Case> cases = {
        {3, 7, {3, 6, 7}},  // a last, partial batch at the end
        {3, 6, {3, 6}},     // no empty batch after the last full one
        {10, 4, {4}},       // fewer than one batch
        {1, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", records " + std::to_string(c.records));
        const std::vector<int32_t> before = storedList(kMain);
        StoreCalls::reset();
        folderNotices_.clear();
        views_.calls.clear();
        std::vector<int> commits;
        std::vector<int32_t> made;
        {
            BulkWrite bulk({c.limit, 3600 * 1000});
            bulk.afterCommit = [&](int n) { commits.push_back(n); };
            for (int i = 0; i < c.records; ++i) made.push_back(addOne(bulk, kMain, i).first);
        }
        EXPECT_EQ(commits, c.commits);
        EXPECT_EQ(StoreCalls::batches, static_cast<int>(c.commits.size()));
        // Every write, the folder's included, was part of a batch; the folder
        // was written once per batch, and the clients heard of it once.
        EXPECT_TRUE(StoreCalls::writtenOutsideBatch.empty());
        EXPECT_EQ(folderWrites(kMain), static_cast<int>(c.commits.size()));
        EXPECT_EQ(notices(kMain), static_cast<int>(c.commits.size()));
        // The views heard of each batch once, with the count it left.
        std::vector<std::string> expected;
        for (int n : c.commits) expected.push_back("folder " + std::to_string(kMain) + " " +
                                                   std::to_string(static_cast<int>(before.size()) + n));
        std::vector<std::string> told;
        for (const std::string& call : views_.calls)
            if (call.rfind("folder ", 0) == 0) told.push_back(call);
        EXPECT_EQ(told, expected);
        // The stored folder lists the old records, then the new ones in order.
        std::vector<int32_t> want = before;
        want.insert(want.end(), made.begin(), made.end());
        EXPECT_EQ(storedList(kMain), want);
        for (size_t i = 0; i < made.size(); ++i) {
            const RecordRec r = load(made[i]);
            EXPECT_EQ(adGetData(r, 1), "r" + std::to_string(i));
            EXPECT_EQ(r.folderId, kMain);
        }
    }
}

TEST_F(BulkWriteTest, AStopRequestEndsTheRunAtTheCommitAndKeepsWhatWasCommitted) {
    const std::vector<int32_t> before = storedList(kMain);
    std::vector<int32_t> made;
    int asked = 0;
    int written = 0;
    {
        BulkWrite bulk({4, 3600 * 1000});
        bulk.stopRequested = [&] { return ++asked == 2; };  // Cancel during the second batch
        for (int i = 0; i < 100; ++i) {
            const auto [id, goOn] = addOne(bulk, kMain, i);
            made.push_back(id);
            if (!goOn) break;
        }
        written = bulk.written();
        EXPECT_TRUE(bulk.stopped());
        EXPECT_EQ(bulk.committed(), 8);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(written, 8);
    std::vector<int32_t> want = before;
    want.insert(want.end(), made.begin(), made.end());
    EXPECT_EQ(storedList(kMain), want);
}

// The progress panel's Cancel (mwAskStop) stops a run that offers Cancel at
// its next commit: whole batches stay. A run that does not offer it goes on,
// and a press kept from an ended run stops no later one.
TEST_F(BulkWriteTest, ThePanelsCancelStopsARunThatOffersItAtTheNextCommit) {
    struct Case {
        const char* name;
        bool offer;
        int pressAfter;  // records written before Cancel is pressed
        int expectWritten;
    };
    const std::vector<Case> cases = {
        {"pressed in the second batch", true, 5, 8},
        {"pressed before the record that fills a batch", true, 3, 4},
        {"not offered: runs to the end", false, 5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> before = storedList(kMain);
        std::vector<int32_t> made;
        {
            BulkWrite bulk({4, 3600 * 1000});
            if (c.offer) bulk.offerCancel();
            EXPECT_EQ(mwStoppableRunGoing(), c.offer);
            for (int i = 0; i < 12; ++i) {
                if (i == c.pressAfter) mwAskStop();
                const auto [id, goOn] = addOne(bulk, kMain, i);
                made.push_back(id);
                if (!goOn) break;
            }
            EXPECT_EQ(bulk.written(), c.expectWritten);
            EXPECT_EQ(bulk.committed(), c.expectWritten);
        }
        EXPECT_FALSE(mwStoppableRunGoing());
        EXPECT_FALSE(mwStopAsked());
        std::vector<int32_t> want = before;
        want.insert(want.end(), made.begin(), made.end());
        EXPECT_EQ(storedList(kMain), want);
    }
    // A press while no run offers Cancel is not kept for the next one.
    mwAskStop();
    BulkWrite later({2, 3600 * 1000});
    later.offerCancel();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(addOne(later, kMain, 100 + i).second) << i;
}

TEST_F(BulkWriteTest, RecordsGoIntoSeveralFoldersAndAnEmptyFolderTakesItsFirstRecords) {
    putFolder(kHidden, kMain, "Hidden", {}, {});
    forgetCaches();
    std::vector<int32_t> toMain, toSub;
    {
        BulkWrite bulk({3, 3600 * 1000});
        for (int i = 0; i < 5; ++i) {
            toMain.push_back(addOne(bulk, kMain, i).first);
            toSub.push_back(addOne(bulk, kHidden, 100 + i).first);
        }
    }
    EXPECT_EQ(storedList(kHidden), toSub);
    const std::vector<int32_t> main = storedList(kMain);
    ASSERT_GE(main.size(), toMain.size());
    EXPECT_EQ(std::vector<int32_t>(main.end() - static_cast<std::ptrdiff_t>(toMain.size()), main.end()), toMain);
    // Four batches (3, 6, 9, 10 records), each writing each folder it adds
    // to once: the last one holds a record for the subfolder alone.
    EXPECT_EQ(StoreCalls::batches, 4);
    EXPECT_EQ(folderWrites(kMain), 3);
    EXPECT_EQ(folderWrites(kHidden), 4);
}

TEST_F(BulkWriteTest, TheRunsRecordsStayOutOfTheRecordCache) {
    const int64_t bytes = RecordCache.bytes;
    std::vector<int32_t> made;
    {
        BulkWrite bulk({50, 3600 * 1000});
        for (int i = 0; i < 120; ++i) made.push_back(addOne(bulk, kMain, i).first);
    }
    EXPECT_EQ(RecordCache.bytes, bytes);
    // A record the cache holds is written through it: the cache and the
    // store agree afterwards.
    RecordRec held = load(made[0]);
    adStoreData(held, 1, "changed", -2);
    BulkWrite::writeRecord(held);
    EXPECT_EQ(adGetData(load(made[0]), 1), "changed");
    forgetCaches();
    EXPECT_EQ(adGetData(load(made[0]), 1), "changed");
}

TEST_F(BulkWriteTest, InsideAnOuterChangeNothingIsCommittedBeforeTheOuterScopeEnds) {
    {
        OneStoreChange outer;
        BulkWrite bulk({2, 3600 * 1000});
        for (int i = 0; i < 5; ++i) addOne(bulk, kMain, i);
        bulk.commit();
        EXPECT_EQ(StoreCalls::batches, 0);
    }
    EXPECT_EQ(StoreCalls::batches, 1);
}

// A disk that fills up during the second batch: its commit is refused, the
// run stops at its last commit, tells once how many records were stored,
// and the store holds exactly the first batch's records in the folder.
TEST_F(BulkWriteTest, ACommitTheDiskRefusesStopsTheRunAtItsLastCommit) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    // A run that tells its own end (core/joboutcome.h) turns the telling
    // off and reads the error instead.
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells ? "told by the run" : "told by the caller");
        const std::vector<int32_t> before = storedList(kMain);
        const std::string folder = dbFolder();
        const RoomAgain room;
        FakeMessageBox box;
        box.answerAllWithDefault();
        std::vector<int32_t> made;
        {
            BulkWrite bulk({4, 3600 * 1000});
            bulk.tellsFailure = tells;
            int commits = 0;
            // The disk is full from the first commit on.
            bulk.stopRequested = [&] {
                if (++commits == 1) acc::setFullDiskFolder(folder);
                return false;
            };
            for (int i = 0; i < 100; ++i) {
                const auto [id, goOn] = addOne(bulk, kMain, i);
                made.push_back(id);
                if (!goOn) break;
            }
            EXPECT_TRUE(bulk.failed());
            EXPECT_TRUE(bulk.stopped());
            EXPECT_EQ(bulk.committed(), 4);
            EXPECT_EQ(made.size(), 8u) << "the run went on after the refused commit";
            EXPECT_TRUE(neIsDiskFullError(bulk.failureError())) << bulk.failureError();
        }
        acc::setFullDiskFolder({});
        const auto told = box.messages();
        ASSERT_EQ(told.size(), tells ? 1u : 0u);
        if (tells) EXPECT_EQ(told[0].text, neRunStoppedText(ENOSPC, Head.dbPath, 4));
        std::vector<int32_t> want = before;
        want.insert(want.end(), made.begin(), made.begin() + 4);
        EXPECT_EQ(storedList(kMain), want);
        for (size_t i = 4; i < made.size(); ++i) {
            RecordRec gone;
            neLoadAdRec(made[i], gone, true, false);
            EXPECT_TRUE(RecordLoadFailed) << "record " << made[i] << " of the refused batch is in the store";
        }
    }
}

// A user's change the disk refuses (a new folder, a new record, a move of
// records) is one batch: it is told once in its own plain sentence, leaves
// nothing of itself in the store, and the same change is made once there
// is room again.
TEST_F(BulkWriteTest, UserChangesTheDiskRefusesAreToldOnceAndLeaveNothing) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    const std::string folder = dbFolder();
    const RoomAgain room;
    FakeMessageBox box;
    box.answerAllWithDefault();
    const auto subfolders = [](int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return std::vector<int32_t>(f.subfolderIds.begin(), f.subfolderIds.begin() + std::max<int32_t>(f.subfolderCount, 0));
    };
    const auto lastTold = [&box]() { return box.messages().empty() ? std::string() : box.messages().back().text; };

    // A new folder.
    const std::vector<int32_t> mainBefore = subfolders(kMain);
    std::string name = "Made on a full disk";
    acc::setFullDiskFolder(folder);
    EXPECT_EQ(adNewFolder(kMain, -1, 0, name, -1, ""), -1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(lastTold(), neChangeFailureText(StoreChangeKind::NewFolder, ENOSPC, Head.dbPath));
    forgetCaches();
    EXPECT_EQ(subfolders(kMain), mainBefore);
    acc::setFullDiskFolder({});
    const int32_t made = adNewFolder(kMain, -1, 0, name, -1, "");
    ASSERT_GT(made, 0);
    EXPECT_EQ(box.messages().size(), 1u) << "a change with room said something";

    // A new record in it.
    acc::setFullDiskFolder(folder);
    EXPECT_EQ(adAddRecord(made, kPerson, CurrentUserIndex, -1, -1, "", 0).id, 0);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(lastTold(), neSaveFailureText(ENOSPC, Head.dbPath));
    EXPECT_TRUE(storedList(made).empty());

    // Records moved into it.
    const std::vector<int32_t> mainRecords = storedList(kMain);
    ASSERT_FALSE(mainRecords.empty());
    int32_t source = -1;
    EXPECT_EQ(adMoveRecords({mainRecords.front()}, made, -1, source), 0);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(lastTold(), neChangeFailureText(StoreChangeKind::MoveRecords, ENOSPC, Head.dbPath));
    EXPECT_EQ(storedList(kMain), mainRecords);
    EXPECT_TRUE(storedList(made).empty());

    // With room again both are made.
    acc::setFullDiskFolder({});
    EXPECT_GT(adAddRecord(made, kPerson, CurrentUserIndex, -1, -1, "", 0).id, 0);
    source = -1;
    EXPECT_EQ(adMoveRecords({mainRecords.front()}, made, -1, source), -1);
    EXPECT_EQ(storedList(made).size(), 2u);
    EXPECT_EQ(box.messages().size(), 3u) << "a change with room said something";
}


// An add the full disk refuses leaves nothing of the record in the file:
// no element of a record beyond those there before (read from the disk
// after the database is closed and opened again), also after a save of an
// edited record was refused first, and the add with room again makes one.
TEST_F(BulkWriteTest, ARefusedAddLeavesNoRecordInTheFile) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    const std::string folder = dbFolder();
    const RoomAgain room;
    FakeMessageBox box;
    box.answerAllWithDefault();
    // The ids of the record elements in the file.
    const auto recordElements = [this] {
        std::vector<int32_t> ids;
        int32_t next = 0;
        api().ffProGetElN(&next);
        for (int32_t id = 1; id < next; ++id) {
            int32_t q = id, type = 0;
            api().ffProGetElType(&q, &type);
            if (type == kTypeRecord) ids.push_back(id);
        }
        return ids;
    };
    std::string name = "Clients";
    const int32_t clients = adNewFolder(kMain, -1, 0, name, -1, "");
    ASSERT_GT(clients, 0);
    std::vector<int32_t> before = recordElements();
    std::vector<int32_t> listed = storedList(clients);

    acc::setFullDiskFolder(folder);
    // A save refused first, then the add.
    RecordRec edited = load(10);
    adStoreData(edited, 1, "Ann on a full disk", -2);
    int32_t writer = -1;
    {
        OneStoreChange change(StoreChangeKind::NewRecord);
        neWriteRecord(edited, writer);
        EXPECT_FALSE(change.stored());
    }
    EXPECT_EQ(adAddRecord(clients, kPerson, CurrentUserIndex, 0, 0, "", 0).id, 0);
    EXPECT_EQ(adAddRecord(clients, kPerson, CurrentUserIndex, -1, -1, "", 0).id, 0);
    acc::setFullDiskFolder({});
    forgetCaches();
    EXPECT_EQ(storedList(clients), listed);
    EXPECT_EQ(recordElements(), before) << "a refused add left a record element";
    // With room one add makes one record.
    const int32_t made = adAddRecord(clients, kPerson, CurrentUserIndex, -1, -1, "", 0).id;
    ASSERT_GT(made, 0);
    EXPECT_EQ(recordElements().size(), before.size() + 1);
    before.push_back(made);
    listed.push_back(made);
    // What reaches the file after the refusal (the store opened again)
    // brings no record back either.
    api().ffClose();
    forgetCaches();
    int32_t w2 = 0, w3 = 0, mode = 0;
    api().ffOpen(path_.c_str(), &w2, &w3, &mode);
    ASSERT_EQ(mode, 1);
    EXPECT_EQ(recordElements(), before) << "a refused add reached the file later";
    EXPECT_EQ(storedList(clients), listed);
}

}  // namespace
}  // namespace kzmtest
