// Folder elements on the real store: the stored layout, the corrections of
// damaged counts, the folder cache, access, change notices and RootNow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/txtutil.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist_fixture.h"
#include "fake_services.h"

namespace {

using kzmtest::Bytes;
using kzmtest::FakeMessageBox;

struct StoredFolder {
    int32_t type = kTypeFolder;
    std::string props = "!o=1";
    int32_t back = 0xF0F0F0;
    std::string icon = "<ico>root";
    int32_t id = 0;
    std::string name = "Projects";
    int32_t sequence = 7;
    int32_t recordCount = 0;
    int32_t subfolderCount = 0;
    int32_t parent = 3;
    int32_t sheet = -2;
    std::vector<int32_t> subIds, recIds;

    // The element's bytes, field by field in stored order.
    std::string bytes() const {
        Bytes b;
        b.i4(type);
        if (type != kTypeFolderOld) b.str(props);
        b.i4(back).str(icon).i4(id).str(name).i4(sequence).i4(recordCount).i4(subfolderCount).i4(parent).i4(sheet);
        for (int32_t s : subIds) b.i4(s);
        for (int32_t r : recIds) b.i4(r);
        return b.b;
    }
};

FolderRec makeFolder(int32_t id, std::vector<int32_t> subs, std::vector<int32_t> recs) {
    FolderRec f;
    f.id = id;
    f.sequence = 7;
    f.backColour = 0xF0F0F0;
    f.parentId = 3;
    f.name = "Projects";
    f.icon = "<ico>root";
    f.props = "!o=1";
    f.subfolderCount = static_cast<int32_t>(subs.size());
    std::copy(subs.begin(), subs.end(), f.subfolderIds.begin());
    f.recordCount = static_cast<int32_t>(recs.size());
    f.recordIds = recs;
    return f;
}

struct NetLog {
    std::vector<std::string> toServer;
    std::vector<std::string> toClients;
};

class FolderTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        NetHooks& n = netHooks();
        n.netSendChange = [this](const std::string& t, bool) { net_.toServer.push_back(t); };
        n.netToOther = [this](int32_t source, const std::string& cmd, const std::string& t) {
            EXPECT_EQ(source, 0);
            net_.toClients.push_back(cmd + "|" + t);
        };
    }
    // Stores a folder element and returns its id (the id field is set to it).
    int32_t store(StoredFolder f) {
        const int32_t id = createEl("x");
        f.id = id;
        writeEl(id, f.bytes());
        return id;
    }

    NetLog net_;
};

const std::string kSentinel = std::string("\x02\x00\x00\x40", 4) + "sentinel";

}  // namespace

TEST_F(FolderTest, NewElementIsReservedWithThirtyTwoBlanks) {
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeFolder);
    ASSERT_GT(id, 1);
    EXPECT_EQ(readEl(id), Bytes{}.i4(kTypeFolder).str(std::string(32, ' ')).b);
}

TEST_F(FolderTest, SavedFolderHasTheStoredLayoutAndLoadsBack) {
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeFolder);
    FolderRec f = makeFolder(id, {10, 11}, {20, 21, 22});
    neSaveFolder(id, f, false);

    StoredFolder expected;
    expected.id = id;
    expected.recordCount = 3;
    expected.subfolderCount = 2;
    expected.subIds = {10, 11};
    expected.recIds = {20, 21, 22};
    EXPECT_EQ(readEl(id), expected.bytes());

    neClearFolderCache();
    FolderRec back;
    neLoadFolder(id, back, false, false);
    EXPECT_TRUE(neFoldersEqual(back, f));
    EXPECT_EQ(back.hidden, 0);
    EXPECT_EQ(back.recordIds.size(), 3u + 6u);
    EXPECT_EQ(FolderCache.count, 1);
}

TEST_F(FolderTest, OlderFolderTypeLoadsWithEmptyProperties) {
    StoredFolder old;
    old.type = kTypeFolderOld;
    old.recordCount = 1;
    old.recIds = {30};
    const int32_t id = store(old);
    FolderRec f;
    f.props = "stale";
    neLoadFolder(id, f, false, false);
    EXPECT_EQ(f.props, "");
    EXPECT_EQ(f.name, "Projects");
    EXPECT_EQ(f.icon, "<ico>root");
    EXPECT_EQ(f.sequence, 7);
    ASSERT_EQ(f.recordCount, 1);
    EXPECT_EQ(f.recordIds[0], 30);
}

TEST_F(FolderTest, CountsOutOfRangeLoadAsZeroWithAMessage) {
    struct Case {
        int32_t records, subfolders;
        const char* message;
    } cases[] = {
        {0, 513, "is damaged: the list of subfolders of folder "},
        {0, -1, "is damaged: the list of subfolders of folder "},
        {2000001, 0, "is damaged: the list of records of folder "},
        {-5, 0, "is damaged: the list of records of folder "},
    };
    for (const Case& c : cases) {
        StoredFolder s;
        s.recordCount = c.records;
        s.subfolderCount = c.subfolders;
        const int32_t id = store(s);  // as this system writes it: no ids after a bad count
        FakeMessageBox box;
        box.expect(c.message + std::to_string(id), vbOK);
        FolderRec f;
        neLoadFolder(id, f, false, false);
        box.verifyAllConsumed();
        EXPECT_EQ(f.recordCount, 0);
        EXPECT_EQ(f.subfolderCount, 0);
        EXPECT_EQ(f.hidden, 0);
        EXPECT_EQ(f.name, "Projects");
    }
    // The subfolder message is one plain sentence naming the folder and
    // where the check is; the counts go to the debug log.
    StoredFolder s;
    s.recordCount = 0;
    s.subfolderCount = 600;
    s.parent = 4;
    const int32_t id = store(s);
    FakeMessageBox box;
    box.expect("subfolders of folder " + std::to_string(id) +
                   " cannot be read, and nothing was written over it. Check and Rescue are under File > "
                   "Security and backup...",
               vbOK);
    FolderRec f;
    neLoadFolder(id, f, false, false);
    box.verifyAllConsumed();
}

// A client whose connection to its server has ended reads nothing from it
// (before the program has heard of the end): that is no damage of the
// database, and no message says so; the connection's loss is told by
// itself. Locally, the same folder is told as damaged (above).
TEST_F(FolderTest, AsAClientWhoseConnectionEndedAnUnreadFolderIsNoDamage) {
    StoredFolder s;
    s.recordCount = 1000;  // unreadable, as a read the connection's end cut off
    const int32_t id = store(s);
    struct Mode {
        decltype(netHooks().netMode) kept = netHooks().netMode;
        ~Mode() { netHooks().netMode = kept; }
    } mode;
    netHooks().netMode = [] { return kNetClient; };
    FakeMessageBox box;  // no message expected
    FolderRec f;
    neLoadFolder(id, f, false, false);
    box.verifyAllConsumed();
    EXPECT_EQ(f.hidden, 2) << "still not shown as a folder";
}

TEST_F(FolderTest, SubfolderListIsCutAtTheFirstInvalidIdKeepingTheValidOnes) {
    StoredFolder s;
    s.subfolderCount = 3;
    s.subIds = {10, 3, 12};
    const int32_t id = store(s);
    FakeMessageBox box;
    box.expect("SubRoot has incorret ID: 3", vbOK);
    FolderRec f;
    neLoadFolder(id, f, false, false);
    box.verifyAllConsumed();
    ASSERT_EQ(f.subfolderCount, 1);
    EXPECT_EQ(f.subfolderIds[0], 10);
}

TEST_F(FolderTest, CountsTheElementCannotHoldAreDamage) {
    StoredFolder s;
    s.recordCount = 1000;   // in range, but no ids follow
    const int32_t id = store(s);
    FakeMessageBox box;
    box.expect("is damaged: folder " + std::to_string(id) + " cannot be read", vbOK);
    FolderRec f;
    neLoadFolder(id, f, false, false);
    box.verifyAllConsumed();
    EXPECT_EQ(f.hidden, 2);
    EXPECT_EQ(f.recordCount, 0);
    EXPECT_EQ(FolderCache.count, 0);
}

TEST_F(FolderTest, MissingOrForeignElementsGiveAPlaceholderFolder) {
    Head.nextFolderNumber = 40;
    {
        FolderRec f;
        neLoadFolder(0, f, false, false);   // no message for ids of 0 or less
        EXPECT_EQ(f.hidden, 2);
        EXPECT_EQ(f.id, 0);
        EXPECT_EQ(f.icon, "<ico>root");
    }
    const int32_t recordId = createEl(Bytes{}.i4(kTypeRecord).i4(0).i4(1).i4(3).i2(0).b);
    for (int32_t id : {999, recordId}) {
        FakeMessageBox box;
        box.expect("is damaged: folder " + std::to_string(id) + " cannot be read", vbOK);
        FolderRec f;
        neLoadFolder(id, f, false, false);
        box.verifyAllConsumed();
        EXPECT_EQ(f.hidden, 2);
        EXPECT_EQ(f.id, id);
    }
    EXPECT_EQ(FolderCache.count, 0);
    EXPECT_EQ(Head.nextFolderNumber, 40);  // placeholders use up no folder number
    // A placeholder is never written back.
    FakeMessageBox box;
    box.expect("is damaged", vbOK);
    FolderRec f;
    neLoadFolder(recordId, f, false, false);
    neSaveFolder(recordId, f, false);
    EXPECT_EQ(readEl(recordId).substr(0, 4), Bytes{}.i4(kTypeRecord).b);
}

TEST_F(FolderTest, MainFolderAlwaysHasParentMinusOne) {
    StoredFolder s;
    s.parent = -2;
    // Element 2 stands in for the forms; make 3 the main folder.
    ASSERT_EQ(createEl("f"), 2);
    const int32_t id = store(s);
    ASSERT_EQ(id, 3);
    FolderRec f;
    neLoadFolder(3, f, false, false);
    EXPECT_EQ(f.parentId, -1);
    neLoadFolder(3, f, false, false);   // from the cache too
    EXPECT_EQ(f.parentId, -1);
}

TEST_F(FolderTest, UnchangedFolderIsWrittenAndAnnouncedOnce) {
    int32_t id = 0;
    neCreateEmptyEl(id, kTypeFolder);
    FolderRec f = makeFolder(id, {}, {20});
    f.props = "a=1\r\nb=\"2\"";
    neSaveFolder(id, f, false);
    ASSERT_EQ(net_.toClients.size(), 1u);
    EXPECT_EQ(net_.toClients[0], "DBCH|root_changed\x08" + std::to_string(id) + "\x08Projects\x08" +
                                     std::to_string(0xF0F0F0) + "\x08<ico>root\x08" + txtEncode(f.props));

    writeEl(id, kSentinel);      // any further write would replace this
    neSaveFolder(id, f, false);
    EXPECT_EQ(readEl(id), kSentinel);
    EXPECT_EQ(net_.toClients.size(), 1u);

    f.recordIds.push_back(21);
    f.recordCount = 2;
    neSaveFolder(id, f, true);   // changed: written; no relay
    EXPECT_NE(readEl(id), kSentinel);
    EXPECT_EQ(net_.toClients.size(), 1u);
    EXPECT_TRUE(net_.toServer.empty());
}

TEST_F(FolderTest, ClientAnnouncesAChangeAndWritesNothing) {
    netHooks().netMode = [] { return kNetClient; };
    const int32_t id = store(StoredFolder{});
    FolderRec f;
    neLoadFolder(id, f, false, false);
    writeEl(id, kSentinel);
    f.name = "Renamed";
    neSaveFolder(id, f, false);
    EXPECT_EQ(readEl(id), kSentinel);
    ASSERT_EQ(net_.toServer.size(), 1u);
    EXPECT_EQ(net_.toServer[0].substr(0, 13), "root_changed\x08");
    EXPECT_NE(net_.toServer[0].find("\x08Renamed\x08"), std::string::npos);
    EXPECT_TRUE(net_.toClients.empty());
    // The client's cache already holds its change.
    FolderRec again;
    neLoadFolder(id, again, false, false);
    EXPECT_EQ(again.name, "Renamed");
}

TEST_F(FolderTest, UserWithoutAccessGetsAnEmptiedFolderThatIsNeverSaved) {
    StoredFolder s;
    s.recordCount = 2;
    s.recIds = {20, 21};
    const int32_t id = store(s);
    lookupHooks().folderAccess = [id](int32_t folder) { return folder == id ? kAccessNone : kAccessFull; };
    for (int pass = 0; pass < 2; ++pass) {  // a store read, then a cache hit
        FolderRec f;
        neLoadFolder(id, f, false, false);
        EXPECT_EQ(f.hidden, 1) << pass;
        EXPECT_EQ(f.recordCount, 0) << pass;
        EXPECT_EQ(f.subfolderCount, 0) << pass;
        writeEl(id, kSentinel);
        neSaveFolder(id, f, false);
        EXPECT_EQ(readEl(id), kSentinel) << pass;
        writeEl(id, s.bytes());
    }
    // The cache keeps the full folder.
    ASSERT_EQ(FolderCache.count, 1);
    EXPECT_EQ(FolderCache.entries[0].recordCount, 2);
}

TEST_F(FolderTest, HeaderOnlyLoadLeavesTheCacheAndIdListsAlone) {
    StoredFolder s;
    s.recordCount = 1;
    s.recIds = {20};
    const int32_t id = store(s);
    FolderRec f;
    f.recordIds = {99, 98};
    neLoadFolder(id, f, true, false);
    EXPECT_EQ(f.name, "Projects");
    EXPECT_EQ(f.recordCount, 1);
    EXPECT_EQ(f.recordIds, (std::vector<int32_t>{99, 98}));
    EXPECT_EQ(FolderCache.count, 0);
}

TEST_F(FolderTest, FolderBeyondCapacityIsRefusedBeforeWriting) {
    const int32_t id = store(StoredFolder{});
    writeEl(id, kSentinel);
    FolderRec big = makeFolder(id, {}, {});
    big.subfolderCount = 513;
    FolderRec shortList = makeFolder(id, {}, {20});
    shortList.recordCount = 5;   // more than the ids it holds
    FakeMessageBox box;
    box.expect("is damaged: the list of subfolders of folder ", vbOK);
    box.expect("is damaged: the list of records of folder ", vbOK);
    neSaveFolder(id, big, false);
    neSaveFolder(id, shortList, false);
    box.verifyAllConsumed();
    EXPECT_EQ(readEl(id), kSentinel);
    EXPECT_EQ(FolderCache.count, 0);
    EXPECT_TRUE(net_.toClients.empty());
}

TEST_F(FolderTest, RootNowFollowsReloadsAndSaves) {
    const int32_t id = store(StoredFolder{});
    int menuRefreshes = 0;
    folderHooks().updateFolderMenu = [&] { ++menuRefreshes; };
    neLoadFolder(id, RootNow, false, false);
    RootNow.name = "Shown";   // a load without reload answers RootNow itself
    FolderRec f;
    neLoadFolder(id, f, false, false);
    EXPECT_EQ(f.name, "Shown");
    neLoadFolder(id, f, false, true);   // a reload reads the store and replaces RootNow
    EXPECT_EQ(f.name, "Projects");
    EXPECT_EQ(RootNow.name, "Projects");
    f.name = "Saved";
    neSaveFolder(id, f, false);
    EXPECT_EQ(RootNow.name, "Saved");
    EXPECT_EQ(menuRefreshes, 1);
}

// The open folder's view (viewFlag -1: its content panel, as an empty
// folder shows "no records"; 0: its record list) is run-time state: a
// reload or a save of the folder keeps it while the folder stays empty or
// stays filled, and a folder whose filling changed gets the list view.
TEST_F(FolderTest, TheOpenFolderKeepsItsViewAcrossReloadsAndSaves) {
    struct Case {
        const char* name;
        int32_t shownCount;      // records RootNow held when it opened
        int16_t shownView;       // the view it opened with
        int32_t storedCount;     // records the store or the save holds
        bool save;               // saved instead of reloaded
        int16_t view;            // the view afterwards
    } cases[] = {
        {"empty, reloaded", 0, -1, 0, false, -1},
        {"empty, saved", 0, -1, 0, true, -1},
        {"content panel over records, reloaded", 1, -1, 1, false, -1},
        {"list, reloaded", 1, 0, 1, false, 0},
        {"first record arrived", 0, -1, 1, false, 0},
        {"first record saved", 0, -1, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredFolder stored;
        stored.recordCount = c.storedCount;
        stored.recIds = std::vector<int32_t>(static_cast<size_t>(c.storedCount), 40);
        const int32_t id = store(stored);
        neLoadFolder(id, RootNow, false, false);
        RootNow.recordCount = c.shownCount;
        RootNow.recordIds.assign(static_cast<size_t>(c.shownCount), 40);
        RootNow.viewFlag = c.shownView;
        FolderRec f;
        if (c.save) {
            f = makeFolder(id, {}, std::vector<int32_t>(static_cast<size_t>(c.storedCount), 40));
            f.name = "Renamed";   // a change: the save is written
            neSaveFolder(id, f, true);
            EXPECT_EQ(RootNow.name, "Renamed");
        } else {
            neLoadFolder(id, f, false, true);
        }
        EXPECT_EQ(RootNow.recordCount, c.storedCount);
        EXPECT_EQ(RootNow.viewFlag, c.view);
        RootNow = FolderRec{};
    }
}

TEST_F(FolderTest, ImportSourceLeavesCacheAndRootNowAlone) {
    const int32_t id = store(StoredFolder{});
    RootNow.id = id;
    RootNow.name = "Current";
    ImportSourceOpen = true;
    EXPECT_TRUE(lookupHooks().importSwitched());   // the element lookups skip their caches too
    FolderRec f;
    neLoadFolder(id, f, false, true);
    EXPECT_EQ(f.name, "Projects");
    EXPECT_EQ(RootNow.name, "Current");
    EXPECT_EQ(FolderCache.count, 0);
}

TEST_F(FolderTest, RecordPositionsAreTakenFromTheFrontAsAMoveTakesThem) {
    FolderRec f = makeFolder(20, {}, {5, 7, 5, 9});
    struct Case {
        std::vector<int32_t> ids, positions;
    };
    const Case cases[] = {{{5}, {0}},         {{5, 5}, {0, 2}}, {{9, 7}, {1, 3}},
                          {{7, 8}, {1}},      {{8}, {}},        {{}, {}}};
    for (const Case& c : cases) EXPECT_EQ(neFolderRecordPositions(f, c.ids), c.positions);
    f.recordCount = 2;   // only the listed part counts
    EXPECT_TRUE(neFolderRecordPositions(f, {9}).empty());
    // A long list is searched in blocks: every place of a block and the tail.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 1000; ++i) ids.push_back(10000 + i);
    const FolderRec longList = makeFolder(20, {}, ids);
    for (int32_t at : {0, 1, 15, 16, 17, 511, 991, 992, 999})
        EXPECT_EQ(neFolderRecordPositions(longList, {10000 + at}), std::vector<int32_t>{at}) << at;
    EXPECT_TRUE(neFolderRecordPositions(longList, {11000}).empty());
}

TEST_F(FolderTest, RemovingRecordsShrinksTheHeldListInPlace) {
    const std::vector<int32_t> start = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    struct Removal {
        const char* name;
        std::vector<int32_t> ids, left;   // left empty: nothing changes
    };
    const Removal removals[] = {
        {"first", {20}, {21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"middle", {24}, {20, 21, 22, 23, 25, 26, 27, 28, 29}},
        {"last", {29}, {20, 21, 22, 23, 24, 25, 26, 27, 28}},
        {"several", {29, 21, 25}, {20, 22, 23, 24, 26, 27, 28}},
        {"not listed", {99}, {}},
        {"one of two not listed", {21, 99}, {}},
    };
    struct Held {
        const char* name;
        bool shown, cached, staleCache;
    };
    const Held helds[] = {{"shown and cached", true, true, false},
                          {"shown, cache stale", true, true, true},
                          {"shown, not cached", true, false, false},
                          {"cached only", false, true, false},
                          {"read from the file", false, false, false}};
    StoredFolder s;
    s.recordCount = static_cast<int32_t>(start.size());
    s.recIds = start;
    const int32_t id = store(s);
    s.id = id;
    int menuRefreshes = 0;
    folderHooks().updateFolderMenu = [&] { ++menuRefreshes; };
    for (const Held& h : helds) {
        for (const Removal& r : removals) {
            SCOPED_TRACE(std::string(h.name) + ", " + r.name);
            writeEl(id, s.bytes());
            neClearFolderCache();
            net_.toClients.clear();
            menuRefreshes = 0;
            if (h.shown || h.cached) {
                FolderRec f;
                neLoadFolderRaw(id, f);
                if (h.shown) RootNow = f;
                if (!h.cached) {
                    neClearFolderCache();
                    RootNow = f;
                }
                if (h.staleCache) {
                    FolderRec stale = f;
                    stale.recordIds[3] = 77;
                    neFolderCachePut(stale, false);
                }
            }
            const FolderRec* before = neFolderHeld(id);
            const int32_t* heldIds = before && !h.staleCache ? before->recordIds.data() : nullptr;

            const FolderRec* held = neRemoveFolderRecords(id, r.ids, false);
            if (r.left.empty()) {
                EXPECT_EQ(held, nullptr);
                EXPECT_EQ(readEl(id), s.bytes());
                EXPECT_TRUE(net_.toClients.empty());
                if (before) {
                    EXPECT_EQ(neFolderHeld(id)->recordCount, 10);
                }
                continue;
            }
            StoredFolder expected = s;
            expected.recordCount = static_cast<int32_t>(r.left.size());
            expected.recIds = r.left;
            EXPECT_EQ(readEl(id), expected.bytes()) << "the element as a save of the whole folder writes it";
            ASSERT_EQ(net_.toClients.size(), 1u);
            EXPECT_EQ(net_.toClients[0].substr(0, 18), "DBCH|root_changed\x08");
            EXPECT_EQ(menuRefreshes, h.shown ? 1 : 0);

            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held, neFolderHeld(id));
            EXPECT_EQ(std::vector<int32_t>(held->recordIds.begin(), held->recordIds.begin() + held->recordCount),
                      r.left);
            if (heldIds) {
                EXPECT_EQ(held->recordIds.data(), heldIds) << "the list was copied";
            }
            const FolderRec after = *held;
            if (h.shown) {
                EXPECT_EQ(held, &RootNow);
                RootNow = FolderRec{};
            }
            FolderRec cached;   // the cache's copy, RootNow out of the way
            neLoadFolderRaw(id, cached);
            EXPECT_TRUE(neFoldersEqual(cached, after)) << "the cache follows RootNow";
            neClearFolderCache();
            FolderRec stored;
            neLoadFolderRaw(id, stored);
            EXPECT_TRUE(neFoldersEqual(stored, cached)) << "memory and file alike";
        }
    }
}

TEST_F(FolderTest, RemovingRecordsWithoutTheCachesSavesAPlainCopy) {
    StoredFolder s;
    s.recordCount = 3;
    s.recIds = {20, 21, 22};
    const int32_t id = store(s);
    RootNow.id = id;
    RootNow.name = "Current";
    ImportSourceOpen = true;
    EXPECT_EQ(neRemoveFolderRecords(id, {21}, false), nullptr);
    ImportSourceOpen = false;
    s.id = id;
    s.recordCount = 2;
    s.recIds = {20, 22};
    EXPECT_EQ(readEl(id), s.bytes());
    EXPECT_EQ(RootNow.name, "Current");
    EXPECT_EQ(FolderCache.count, 0);
}

// A folder read into the cache or out of it keeps room in its list, so the
// adds that follow append in place instead of copying the whole list (at a
// million records, 4 MB and its page faults on the first add).
TEST_F(FolderTest, AHeldListHasRoomForTheAddsThatFollow) {
    StoredFolder s;
    for (int32_t i = 0; i < 800; ++i) s.recIds.push_back(1000 + i);
    s.recordCount = static_cast<int32_t>(s.recIds.size());
    const int32_t id = store(s);
    s.id = id;
    neClearFolderCache();
    FolderRec loaded, again;
    neLoadFolderRaw(id, loaded);  // read from the store into the cache
    neLoadFolderRaw(id, again);
    EXPECT_GE(again.recordIds.capacity(), 900u) << "a copy out of the cache";
    const FolderRec* held = neFolderHeld(id);
    ASSERT_NE(held, nullptr);
    EXPECT_GE(held->recordIds.capacity(), 900u) << "the cache's own copy";
    const int32_t* before = held->recordIds.data();
    for (int32_t k = 0; k < 100; ++k) ASSERT_NE(neAppendFolderRecords(id, {5000 + k}, false), nullptr);
    EXPECT_EQ(neFolderHeld(id)->recordIds.data(), before) << "an add copied the list";
    for (int32_t k = 0; k < 100; ++k) s.recIds.push_back(5000 + k);
    s.recordCount = static_cast<int32_t>(s.recIds.size());
    EXPECT_EQ(readEl(id), s.bytes()) << "the element holds every id appended";
}
