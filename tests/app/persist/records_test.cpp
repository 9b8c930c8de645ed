// Record elements on the real store: the stored layout, binary texts, the
// change stamp, the record cache (access, replacement, its separation from
// the folder cache), records in edit and the change notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/idlist.h"
#include "core/idmap.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "persist_fixture.h"
#include "fake_services.h"

namespace {

using kzmtest::Bytes;
using kzmtest::FakeMessageBox;
using kzmtest::makeRecord;

const char kSep = '\x08';
const std::string kRecordSentinel = std::string("\x03\x00\x00\x30", 4) + "sentinel";

// The element bytes of a record, built field by field from the layout.
std::string recordBytes(const RecordRec& r) {
    Bytes b;
    b.i4(kTypeRecord).i4(r.id).i4(r.formId).i4(r.folderId).i2(r.fieldCount);
    for (int k = 0; k < r.fieldCount; ++k) b.i4(r.fieldIds[k]);
    int32_t end = 0;
    for (int k = 0; k < r.fieldCount; ++k) b.i4(end += static_cast<int32_t>(r.texts[k].size()));
    for (int k = 0; k < r.fieldCount; ++k) b.b += r.texts[k];
    return b.b;
}

// The id at the front of a packed record.
int32_t leGet4Packed(std::string_view packed) {
    int32_t v = 0;
    if (packed.size() >= 4) std::memcpy(&v, packed.data(), 4);
    return v;
}

std::string field(const RecordRec& r, int32_t id) {
    for (int k = 0; k < r.fieldCount; ++k)
        if (r.fieldIds[k] == id) return r.texts[k];
    return "<absent>";
}

class RecordTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        ASSERT_EQ(createEl("forms"), 2);   // records take ids from 3 on
        NetHooks& n = netHooks();
        n.netSendChange = [this](const std::string& t, bool wait) {
            EXPECT_FALSE(wait);
            toServer_.push_back(t);
        };
        n.netToOther = [this](int32_t, const std::string& cmd, const std::string& t) {
            toClients_.push_back(cmd + "|" + t);
        };
        recordHooks().recordChanged = [this](const RecordRec& r, bool reload) {
            refreshed_.push_back(reload ? -r.id : r.id);
        };
    }
    // Reserves an element and stores r under its id (r.id is set).
    int32_t store(RecordRec& r) {
        r.id = createEl("x");
        writeEl(r.id, recordBytes(r));
        return r.id;
    }
    // Writes r through the serializer only (no cache, no stamp).
    void serializeTo(int32_t id, RecordRec r) {
        api().ffUpdateElBegin();
        f2SetDirection(kStreamWrite);
        int32_t type = kTypeRecord;
        f2Do4(type);
        EXPECT_TRUE(neSerializeRecord(kStreamWrite, r, 0));
        api().ffUpdateElEnd(&id);
    }

    std::vector<std::string> toServer_, toClients_;
    std::vector<int32_t> refreshed_;
};

}  // namespace

TEST_F(RecordTest, ElementLayoutMatchesTheTable) {
    const int32_t id = createEl("x");
    serializeTo(id, makeRecord(id, 4, 2, {}));
    EXPECT_EQ(readEl(id), Bytes{}.i4(kTypeRecord).i4(id).i4(2).i4(4).i2(0).b);
    EXPECT_EQ(readEl(id).size(), 18u);

    serializeTo(id, makeRecord(id, 4, 2, {{5, "a"}, {6, ""}, {9, "bcd"}}));
    EXPECT_EQ(readEl(id), Bytes{}
                              .i4(kTypeRecord).i4(id).i4(2).i4(4).i2(3)
                              .i4(5).i4(6).i4(9)
                              .i4(1).i4(1).i4(4)
                              .raw("abcd", 4)
                              .b);

    RecordRec back;
    neLoadAdRec(id, back, false, false);
    EXPECT_FALSE(RecordLoadFailed);
    ASSERT_EQ(back.fieldCount, 3);
    EXPECT_EQ(back.texts[0], "a");
    EXPECT_EQ(back.texts[1], "");
    EXPECT_EQ(back.texts[2], "bcd");
    EXPECT_EQ(back.formId, 2);
    EXPECT_EQ(back.folderId, 4);
    EXPECT_GE(back.fieldIds.size(), 3u + 3u);
}

TEST_F(RecordTest, EveryByteValueAndBinaryLinkListsRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string links;
    for (int32_t linked : {20, 0, 256, 0x0A0D0008}) links.append(reinterpret_cast<const char*>(&linked), 4);
    RecordRec r = makeRecord(0, 3, 1, {{-200102, links}, {1, all}, {2, std::string(3, '\0')}});
    r.id = createEl("x");
    int32_t user = 5;
    neWriteRecord(r, user);

    for (bool fromCache : {true, false}) {
        if (!fromCache) neClearRecordCache();
        RecordRec back;
        neLoadAdRec(r.id, back, false, false);
        EXPECT_EQ(field(back, -200102), links) << fromCache;
        EXPECT_EQ(field(back, 1), all) << fromCache;
        EXPECT_EQ(field(back, 2), std::string(3, '\0')) << fromCache;
    }
}

TEST_F(RecordTest, UnchangedRecordIsNotWrittenOrStampedAgain) {
    RecordRec r = makeRecord(0, 3, 1, {{-253, "1"}, {-252, "2000-01-01 00:00:00"}, {4, "x"}});
    store(r);
    RecordRec loaded;
    neLoadAdRec(r.id, loaded, false, false);
    EXPECT_EQ(field(loaded, -252), "2000-01-01 00:00:00");  // a read puts it into the cache unstamped

    writeEl(r.id, kRecordSentinel);
    int32_t user = 7;
    neWriteRecord(loaded, user);
    EXPECT_EQ(readEl(r.id), kRecordSentinel);
    EXPECT_EQ(field(loaded, -252), "2000-01-01 00:00:00");
    EXPECT_EQ(field(loaded, -253), "1");

    loaded.texts[2] = "changed";
    user = -1;   // the current user (0 in a single-user session)
    neWriteRecord(loaded, user);
    EXPECT_EQ(user, 0);
    EXPECT_NE(readEl(r.id), kRecordSentinel);
    EXPECT_NE(field(loaded, -252), "2000-01-01 00:00:00");
    EXPECT_EQ(field(loaded, -252).size(), 19u);
    EXPECT_EQ(field(loaded, -253), "0");

    neClearRecordCache();
    RecordRec back;
    neLoadAdRec(r.id, back, false, false);
    EXPECT_TRUE(neRecordsEqual(back, loaded));
}

TEST_F(RecordTest, StampOfANewRecordKeepsFieldIdsAscending) {
    RecordRec r = makeRecord(0, 3, 1, {{-300, "p"}, {-1, "q"}, {5, "r"}});
    r.id = createEl("x");
    int32_t user = 9;
    neWriteRecord(r, user);
    ASSERT_EQ(r.fieldCount, 5);
    EXPECT_EQ(std::vector<int32_t>(r.fieldIds.begin(), r.fieldIds.begin() + 5),
              (std::vector<int32_t>{-300, -253, -252, -1, 5}));
    EXPECT_EQ(field(r, -253), "9");
    const std::string stamp = field(r, -252);
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[13], ':');
}

// Every way a new record is saved (kept out of the cache, through the cache,
// by the end of its edit) writes the bytes the layout gives for the record
// as stamped, and a cached copy packs the same record.
TEST_F(RecordTest, NewRecordsSavedEveryWayWriteTheLayoutsBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::vector<std::pair<int32_t, std::string>> many;
    for (int32_t k = 1; k <= 300; ++k) many.emplace_back(k, std::string(static_cast<size_t>(k % 7), 'a'));
    const std::vector<std::vector<std::pair<int32_t, std::string>>> contents = {
        {},
        {{5, "a"}, {6, ""}, {9, "bcd"}},
        {{-300000, "4"}, {-253, "0"}, {-252, "1999-12-31 23:59:59"}, {1, all}, {2, std::string(3, '\0')}},
        many,
    };
    enum class Way { Uncached, Cached, EditEnded };
    for (const Way way : {Way::Uncached, Way::Cached, Way::EditEnded}) {
        for (size_t c = 0; c < contents.size(); ++c) {
            RecordRec r = makeRecord(0, 3, 1, {contents[c].begin(), contents[c].end()});
            r.id = createEl("x");
            int32_t user = 7;
            if (way == Way::Uncached) {
                neWriteRecordUncached(r, user);
            } else if (way == Way::Cached) {
                neWriteRecord(r, user);
            } else {
                bbIdListAdd(EditLockTable.ownList, r.id);
                neLockRecord(0, r.id);
                r.changed = -1;
                neSaveRecord(r, false, true);
                EXPECT_FALSE(neIsRecordEditedHere(r.id));
                EXPECT_EQ(neRecordLockUser(r.id), -1);
                EXPECT_EQ(r.changed, 0);
            }
            const auto where = "way " + std::to_string(static_cast<int>(way)) + ", record " + std::to_string(c);
            EXPECT_EQ(readEl(r.id), recordBytes(r)) << where;
            EXPECT_EQ(field(r, -253), way == Way::EditEnded ? "0" : "7") << where;
            EXPECT_EQ(field(r, -252).size(), 19u) << where;
            // The end of the edit empties the edit user (only the third record
            // has one).
            if (way == Way::EditEnded) EXPECT_EQ(field(r, -300000), c == 2 ? "" : "<absent>") << where;
            const int32_t slot = txtIdMapGet(CacheSlotMap, r.id);
            if (way == Way::Uncached) {
                EXPECT_LT(slot, 0) << where;
            } else {
                ASSERT_GE(slot, 0) << where;
                EXPECT_EQ(std::string(RecordCache.entries[static_cast<size_t>(slot)]), netRecordToData(r)) << where;
            }
            neClearRecordCache();
            RecordRec back;
            neLoadAdRec(r.id, back, false, false);
            EXPECT_TRUE(neRecordsEqual(back, r)) << where;
        }
    }
}

TEST_F(RecordTest, UserWithoutFolderAccessGetsTheHiddenAnswerFromCacheHitsAndMisses) {
    RecordRec r = makeRecord(0, 50, 1, {{4, "secret"}});
    store(r);
    lookupHooks().folderAccess = [](int32_t folder) { return folder == 50 ? kAccessNone : kAccessFull; };
    for (bool cached : {false, true}) {
        if (cached) {
            RecordRec full = r;
            neRecordCachePut(full, false, -1);
        }
        RecordRec out;
        neLoadAdRec(r.id, out, false, false);
        EXPECT_EQ(out.unavailable, -1) << cached;
        EXPECT_EQ(out.id, r.id) << cached;
        EXPECT_EQ(out.formId, 0) << cached;
        EXPECT_EQ(out.fieldCount, 0) << cached;
        EXPECT_FALSE(RecordLoadFailed) << cached;
        // The hidden copy is never cached or written back.
        writeEl(r.id, kRecordSentinel);
        int32_t user = -1;
        neWriteRecord(out, user);
        EXPECT_EQ(readEl(r.id), kRecordSentinel) << cached;
        writeEl(r.id, recordBytes(r));
    }
}

TEST_F(RecordTest, StoreRecordFilterHidesFromUsersWithoutFullRightsOnHitsAndMisses) {
    // Custom rights (-201), owned by user 3 (-200), group 5 without a grant.
    RecordRec r = makeRecord(0, 3, 1, {{-100005, "0"}, {-201, "1"}, {-200, "3"}, {4, "secret"}});
    store(r);
    LookupHooks& h = lookupHooks();
    h.databaseReady = [] { return true; };
    h.userGroupAccess = [] { return kAccessChange; };
    h.userGroupId = [] { return int32_t{5}; };
    h.userId = [] { return int32_t{8}; };
    for (bool cached : {false, true}) {
        if (cached) {
            RecordRec copy = r;   // as a change from the network puts it there
            ASSERT_TRUE(neRecordCachePut(copy, false, -1));
        }
        RecordRec out;
        neLoadAdRec(r.id, out, false, false);
        EXPECT_EQ(out.unavailable, -1) << cached;
        EXPECT_EQ(out.fieldCount, 0) << cached;
        EXPECT_EQ(out.id, r.id) << cached;
        EXPECT_FALSE(RecordLoadFailed) << cached;
        EXPECT_EQ(RecordCache.used, cached ? 1 : 0);   // a hidden read is not cached
    }
    // The owner reads it.
    h.userId = [] { return int32_t{3}; };
    txtIdMapClear(RecordReadableCache);
    RecordRec out;
    neLoadAdRec(r.id, out, false, false);
    EXPECT_EQ(out.unavailable, 0);
    EXPECT_EQ(field(out, 4), "secret");
}

TEST_F(RecordTest, MissingAndDamagedRecordsFailAndStayOutOfTheCache) {
    RecordRec ok = makeRecord(0, 3, 1, {{1, "ab"}});
    store(ok);
    const std::string good = recordBytes(ok);
    // Byte offsets: header 18, ids from 18, end offsets from 22, texts from 26.
    std::string decreasing = good;
    const int32_t minusOne = -1;
    decreasing.replace(22, 4, reinterpret_cast<const char*>(&minusOne), 4);
    std::string pastEnd = good;
    const int32_t big = 5000;
    pastEnd.replace(22, 4, reinterpret_cast<const char*>(&big), 4);
    std::string tooMany = good;
    const int16_t n = 10001;
    tooMany.replace(16, 2, reinterpret_cast<const char*>(&n), 2);
    const std::string cases[] = {decreasing, pastEnd, tooMany, good.substr(0, 24)};
    for (const std::string& bytes : cases) {
        writeEl(ok.id, bytes);
        RecordRec out;
        neLoadAdRec(ok.id, out, true, false);
        EXPECT_TRUE(RecordLoadFailed);
        EXPECT_EQ(out.id, ok.id);
        EXPECT_EQ(out.fieldCount, 0);
        EXPECT_EQ(out.formId, 0);
    }
    RecordRec out;
    neLoadAdRec(9999, out, false, false);   // missing
    EXPECT_TRUE(RecordLoadFailed);
    EXPECT_EQ(out.id, 9999);
    EXPECT_EQ(RecordCache.used, 0);
    writeEl(ok.id, good);
    neLoadAdRec(ok.id, out, false, false);
    EXPECT_FALSE(RecordLoadFailed);
    EXPECT_EQ(RecordCache.used, 1);
}

TEST_F(RecordTest, RecordWithTooManyFieldsIsRefusedBeforeWriting) {
    RecordRec r = makeRecord(0, 3, 1, {});
    r.id = createEl("x");
    writeEl(r.id, kRecordSentinel);
    r.fieldCount = 10001;
    r.fieldIds.assign(10001, 1);
    r.texts.assign(10001, "");
    RecordRec shortArrays = makeRecord(r.id, 3, 1, {{1, "a"}});
    shortArrays.fieldCount = 4;
    FakeMessageBox box;
    box.expect("The record " + std::to_string(r.id) + " was not saved: it is too large or damaged", vbOK);
    box.expect("The record " + std::to_string(shortArrays.id) + " was not saved", vbOK);
    int32_t user = -1;
    neWriteRecord(r, user);
    neWriteRecord(shortArrays, user);
    box.verifyAllConsumed();
    EXPECT_EQ(readEl(r.id), kRecordSentinel);
    EXPECT_EQ(RecordCache.used, 0);
}

TEST_F(RecordTest, FolderAndRecordCachesNeverAnswerForEachOther) {
    // A folder in the folder cache, a record in the record cache.
    int32_t folderId = 0;
    neCreateEmptyEl(folderId, kTypeFolder);
    FolderRec f;
    f.id = folderId;
    f.name = "Folder bytes";
    neSaveFolder(folderId, f, false);
    RecordRec r = makeRecord(0, 3, 1, {{1, "record"}});
    store(r);
    RecordRec loaded;
    neLoadAdRec(r.id, loaded, false, false);
    ASSERT_EQ(FolderCache.count, 1);
    ASSERT_EQ(RecordCache.used, 1);

    RecordRec asRecord;
    neLoadAdRec(folderId, asRecord, false, false);
    EXPECT_TRUE(RecordLoadFailed);   // read from the store: not a record
    EXPECT_EQ(asRecord.fieldCount, 0);

    FakeMessageBox box;
    box.expect("is damaged: folder " + std::to_string(r.id) + " cannot be read", vbOK);
    FolderRec asFolder;
    neLoadFolder(r.id, asFolder, false, false);
    box.verifyAllConsumed();
    EXPECT_EQ(asFolder.hidden, 2);
    EXPECT_NE(asFolder.name, "Folder bytes");
}

TEST_F(RecordTest, FullCacheReplacesSlotsInCyclicOrder) {
    std::vector<RecordRec> first;
    for (int i = 0; i < 3; ++i) {
        RecordRec r = makeRecord(100 + i, 3, 1, {{1, "v"}});
        ASSERT_TRUE(neRecordCachePut(r, false, -1));
        first.push_back(r);
    }
    RecordCache.bytes = kRecordCacheBytes;   // as if the cache were full
    const int32_t expectedSlots[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        RecordRec r = makeRecord(200 + i, 3, 1, {{1, "w"}});
        ASSERT_TRUE(neRecordCachePut(r, false, -1));
        EXPECT_EQ(txtIdMapGet(CacheSlotMap, 200 + i), expectedSlots[i]) << i;
    }
    EXPECT_EQ(RecordCache.used, 3);
    EXPECT_EQ(RecordCache.bytes, kRecordCacheBytes);
    // Replaced ids left the map; slot 0 still maps 200 + 2 until replaced.
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, 101), -1);
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, 200), -1);
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, 202), 0);
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, 203), 1);
}

// The cache keeps its packed records in shared blocks: whatever the shapes
// and however often records are replaced (each in its own slot, or slots
// taken over once the cache is full), every slot holds exactly the packing
// of its record and reads back as it, the bytes of replaced records are
// given back once they make up half of the blocks, and clearing empties it.
TEST_F(RecordTest, CachedRecordsStayExactThroughReplacementsAndClearing) {
    // A record of shape s in its round: no fields, one, many, empty texts,
    // short texts, texts too long to share a block, and every byte value.
    const auto shaped = [](int32_t id, int s, int round) {
        const std::string tag = std::to_string(round);
        switch (s % 7) {
        case 0: return makeRecord(id, 3, 1, {});
        case 1: return makeRecord(id, 3, 1, {{1, "one " + tag}});
        case 2: {
            std::vector<std::pair<int32_t, std::string>> f;
            for (int32_t k = 1; k <= 300 + round; ++k) f.emplace_back(k, k % 4 == 0 ? "" : "v" + tag);
            return makeRecord(id, 3, 1, f);
        }
        case 3: return makeRecord(id, 3, 1, {{1, ""}, {2, ""}, {3, ""}});
        case 4: return makeRecord(id, 4, 2, {{-252, "2026-01-01 10:00:00"}, {5, std::string(200 + round * 7, 'c')}});
        case 5: return makeRecord(id, 3, 1, {{1, std::string(40000 + round * 5000, 'x')}, {2, tag}});
        default: {
            std::string all;
            for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
            return makeRecord(id, 3, 1, {{1, all + tag}, {2, std::string(8, '\0')}});
        }
        }
    };
    constexpr int kRecords = 28;
    std::vector<RecordRec> expected;
    for (int i = 0; i < kRecords; ++i) {
        expected.push_back(shaped(100 + i, i, 0));
        ASSERT_TRUE(neRecordCachePut(expected.back(), false, -1));
    }
    const auto expectExact = [&](const std::string& when) {
        ASSERT_EQ(RecordCache.used, kRecords) << when;
        for (const RecordRec& r : expected) {
            const int32_t slot = txtIdMapGet(CacheSlotMap, r.id);
            ASSERT_GE(slot, 0) << when << " id " << r.id;
            EXPECT_EQ(RecordCache.entries[static_cast<size_t>(slot)], netRecordToData(r)) << when << " id " << r.id;
            RecordRec back;
            neLoadAdRec(r.id, back, false, false);
            EXPECT_FALSE(RecordLoadFailed) << when;
            EXPECT_TRUE(neRecordsEqual(back, r)) << when << " id " << r.id;
        }
    };
    expectExact("first puts");
    const int64_t bytes = RecordCache.bytes;

    // Each record replaced in its own slot, growing and shrinking by turns.
    int64_t largest = RecordCache.arena.held;
    bool gaveBack = false;
    for (int round = 1; round <= 12; ++round) {
        for (int i = 0; i < kRecords; ++i) {
            const int s = round % 2 == 0 ? i : i + round;
            RecordRec r = shaped(100 + i, s, round);
            ASSERT_TRUE(neRecordCachePut(r, false, -1)) << round << " " << i;
            expected[static_cast<size_t>(i)] = r;
            gaveBack = gaveBack || RecordCache.arena.held < largest;
            largest = std::max(largest, RecordCache.arena.held);
        }
        expectExact("round " + std::to_string(round));
        // Replacements leave the byte total of new slots as it was.
        EXPECT_EQ(RecordCache.bytes, bytes);
    }
    EXPECT_TRUE(gaveBack);
    int64_t live = 0;
    for (const RecordRec& r : expected) live += static_cast<int64_t>(netRecordToData(r).size());
    EXPECT_LE(RecordCache.arena.held, 2 * live + (int64_t(1) << 20));

    // A full cache: new records take over the slots in cyclic order.
    RecordCache.bytes = kRecordCacheBytes;
    for (int i = 0; i < 2 * kRecords; ++i) {
        const size_t slot = static_cast<size_t>((RecordCache.cursor + 1) % RecordCache.used);
        const int32_t oldId = leGet4Packed(RecordCache.entries[slot]);
        RecordRec r = shaped(1000 + i, i * 3, i);
        ASSERT_TRUE(neRecordCachePut(r, false, -1));
        EXPECT_EQ(txtIdMapGet(CacheSlotMap, r.id), static_cast<int32_t>(slot)) << i;
        EXPECT_EQ(txtIdMapGet(CacheSlotMap, oldId), -1) << i;
        for (RecordRec& e : expected)
            if (e.id == oldId) e = r;
    }
    expectExact("taken over");

    neClearRecordCache();
    EXPECT_EQ(RecordCache.used, 0);
    EXPECT_EQ(RecordCache.bytes, 0);
    EXPECT_EQ(RecordCache.arena.held, 0);
    EXPECT_TRUE(RecordCache.arena.blocks.empty());
    RecordRec again = shaped(100, 5, 0);
    ASSERT_TRUE(neRecordCachePut(again, false, -1));
    EXPECT_EQ(RecordCache.entries[0], netRecordToData(again));
}

TEST_F(RecordTest, RecordInEditIsReturnedAsAProxyAndWrittenThroughItsSlot) {
    RecordRec r = makeRecord(0, 3, 1, {{1, "stored"}});
    store(r);
    RecordRec edited = r;
    suRegisterEditedRecord(edited, nullptr);
    ASSERT_GE(edited.editSlot, 0);
    const int32_t slot = edited.editSlot;
    EditedRecords.entries[static_cast<size_t>(slot)].record.texts[0] = "in edit";

    RecordRec proxy;
    neLoadAdRec(r.id, proxy, false, false);
    EXPECT_EQ(proxy.editSlot, slot);
    EXPECT_EQ(proxy.id, r.id);
    EXPECT_EQ(adGetData(proxy, 1), "in edit");

    RecordRec copy;
    neLoadAdRec(r.id, copy, false, true);
    EXPECT_EQ(copy.editSlot, -1);
    EXPECT_EQ(copy.ownSlot, slot);
    EXPECT_EQ(field(copy, 1), "in edit");

    RecordRec direct;
    neLoadAdRec(r.id, direct, true, false);   // bypass: the stored record
    EXPECT_EQ(field(direct, 1), "stored");

    int32_t user = 3;
    neWriteRecord(proxy, user);
    neClearRecordCache();
    neLoadAdRec(r.id, direct, true, false);
    EXPECT_EQ(field(direct, 1), "in edit");
    EXPECT_EQ(field(direct, -253), "0");   // the slot's copy is stamped for the current user
}

TEST_F(RecordTest, SavingEndsTheEditWritesAChangedRecordAndAnnouncesIt) {
    RecordRec r = makeRecord(0, 3, 1, {{-300000, "4"}, {1, "old"}});
    store(r);
    RecordRec rec;
    neLoadAdRec(r.id, rec, false, false);
    bbIdListAdd(EditLockTable.ownList, rec.id);
    neLockRecord(4, rec.id);
    netHooks().netMode = [] { return kNetServer; };
    adStoreData(rec, 1, "new", -2);
    rec.changed = -1;

    neSaveRecord(rec, false, false);
    EXPECT_FALSE(neIsRecordEditedHere(rec.id));
    EXPECT_EQ(neRecordLockUser(rec.id), -1);
    EXPECT_EQ(rec.changed, 0);
    EXPECT_EQ(field(rec, -300000), "");
    ASSERT_EQ(toClients_.size(), 1u);
    // The notice carries the record as it was before the stamp.
    RecordRec unstamped = makeRecord(rec.id, 3, 1, {{-300000, ""}, {1, "new"}});
    EXPECT_EQ(toClients_[0], "DBCH|rec_changed" + std::string(1, kSep) + std::to_string(rec.id) + kSep +
                                 "False" + kSep + netRecordToData(unstamped));
    EXPECT_EQ(refreshed_, std::vector<int32_t>{rec.id});
    neClearRecordCache();
    RecordRec back;
    neLoadAdRec(rec.id, back, false, false);
    EXPECT_EQ(field(back, 1), "new");
    EXPECT_EQ(field(back, -253), "0");

    // A record not opened for editing here is not saved.
    writeEl(rec.id, kRecordSentinel);
    back.changed = -1;
    adStoreData(back, 1, "again", -2);
    neSaveRecord(back, false, false);
    EXPECT_EQ(readEl(rec.id), kRecordSentinel);
}

TEST_F(RecordTest, ClientAnnouncesChangesAndFreesUnchangedRecordsWithoutWriting) {
    netHooks().netMode = [] { return kNetClient; };
    RecordRec r = makeRecord(0, 3, 1, {{1, "old"}});
    store(r);
    RecordRec rec;
    neLoadAdRec(r.id, rec, false, false);
    writeEl(r.id, kRecordSentinel);
    const std::string id = std::to_string(r.id);

    bbIdListAdd(EditLockTable.ownList, r.id);
    neSaveRecord(rec, false, true);
    ASSERT_EQ(toServer_.size(), 1u);
    EXPECT_EQ(toServer_[0], "rec_free" + std::string(1, kSep) + id + kSep + "False");

    bbIdListAdd(EditLockTable.ownList, r.id);
    adStoreData(rec, 1, "new", -2);
    rec.changed = -1;
    neSaveRecord(rec, false, true);
    ASSERT_EQ(toServer_.size(), 2u);
    EXPECT_EQ(toServer_[1].substr(0, 12 + id.size() + 7), "rec_changed" + std::string(1, kSep) + id + kSep + "False" + kSep);
    EXPECT_EQ(readEl(r.id), kRecordSentinel);
    EXPECT_TRUE(toClients_.empty());
    EXPECT_TRUE(refreshed_.empty());   // no-refresh
    // The client's cache holds the change, stamped.
    RecordRec cached;
    neLoadAdRec(r.id, cached, false, false);
    EXPECT_EQ(field(cached, 1), "new");
    EXPECT_EQ(field(cached, -253), "0");
}

TEST_F(RecordTest, ChangeFromTheNetworkUpdatesEveryCopyInEdit) {
    RecordRec r = makeRecord(0, 3, 1, {{1, "old"}});
    store(r);
    RecordRec edited = r;
    suRegisterEditedRecord(edited, nullptr);
    const int32_t slot = edited.editSlot;
    RecordRec incoming = makeRecord(r.id, 3, 1, {{1, "from network"}});
    neRecordsInEditUpdate(incoming);
    EXPECT_EQ(incoming.editSlot, slot);
    const RecordRec& copy = EditedRecords.entries[static_cast<size_t>(slot)].record;
    EXPECT_EQ(field(copy, 1), "from network");
    EXPECT_EQ(copy.editSlot, -1);
    EXPECT_EQ(copy.ownSlot, slot);
    EXPECT_EQ(refreshed_, std::vector<int32_t>{-r.id});
}

// Records read one after another in id order (as a grid lists a folder) come
// from the cache exactly as they stand after each change: a record changed
// in the cache, one the cache forgot (deleted), a slot taken over by a new
// record when the cache is full, and the cache emptied.
TEST_F(RecordTest, RecordsReadInIdOrderFollowChangesOfTheCache) {
    for (int32_t id = 100; id < 105; ++id) {
        RecordRec r = makeRecord(id, 3, 1, {{1, "v" + std::to_string(id)}});
        ASSERT_TRUE(neRecordCachePut(r, false, -1));
    }
    const auto readAll = [](int32_t from, int32_t to) {
        std::vector<std::string> seen;
        for (int32_t id = from; id < to; ++id) {
            RecordRec r;
            neLoadAdRec(id, r, false, false);
            seen.push_back(RecordLoadFailed ? "failed" : field(r, 1));
        }
        return seen;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(readAll(100, 105), (Texts{"v100", "v101", "v102", "v103", "v104"}));

    RecordRec changed = makeRecord(102, 3, 1, {{1, "changed"}});
    ASSERT_TRUE(neRecordCachePut(changed, true, -1));
    txtIdMapSet(CacheSlotMap, 103, -1);   // forgotten, as deleting a record does
    EXPECT_EQ(readAll(100, 105), (Texts{"v100", "v101", "changed", "failed", "v104"}));

    RecordCache.bytes = kRecordCacheBytes;   // full: new records take over slots
    RecordRec late = makeRecord(200, 3, 1, {{1, "late"}});
    ASSERT_TRUE(neRecordCachePut(late, false, -1));
    const int32_t taken = txtIdMapGet(CacheSlotMap, 200);
    ASSERT_GE(taken, 0);
    Texts expected{"v100", "v101", "changed", "failed", "v104"};
    expected[static_cast<size_t>(taken)] = "failed";
    EXPECT_EQ(readAll(100, 105), expected);
    EXPECT_EQ(readAll(200, 201), (Texts{"late"}));

    neClearRecordCache();
    EXPECT_EQ(readAll(100, 105), (Texts(5, "failed")));
}

// A bulk run's new record stored with its id in the same store call, from a
// record or copied from a record element, writes what saving the same
// record field by field writes: the layout's bytes, stamped, its own id in
// the element, nothing in the cache. The element copy takes the fields as
// they are, the new form and folder, and the stamps put in or renewed as
// the record's own stamping does (one stamp alone, or none at all, goes
// through the record).
TEST_F(RecordTest, NewRecordsStoredWithTheirIdWriteWhatTheRecordPathWrites) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::vector<std::pair<int32_t, std::string>> many;
    for (int32_t k = -400; k <= 300; k += 7) many.emplace_back(k, std::string(static_cast<size_t>((k + 400) % 5), 'a'));
    const std::vector<std::vector<std::pair<int32_t, std::string>>> contents = {
        {},
        {{5, "a"}, {6, ""}, {9, "bcd"}},
        {{-300000, "4"}, {-253, "0"}, {-252, "1999-12-31 23:59:59"}, {1, all}, {2, std::string(3, '\0')}},
        {{-253, "5"}, {7, "only the user stamp"}},
        {{-252, "2001-01-01 00:00:00"}},
        {{-254, "x"}, {-251, "y"}},
        // Both stamps, of other lengths than the new ones.
        {{-253, "12345"}, {-252, "then"}, {3, "after"}},
        many,
    };
    for (const int32_t user : {7, -1}) {
        lookupHooks().userId = [user] { return user == -1 ? -1 : 0; };
        for (size_t c = 0; c < contents.size(); ++c) {
            const auto where = "user " + std::to_string(user) + ", record " + std::to_string(c);
            // From a record.
            RecordRec r = makeRecord(0, 3, 1, {contents[c].begin(), contents[c].end()});
            int32_t u = user;
            ASSERT_TRUE(neCreateRecordUncached(r, u)) << where;
            ASSERT_GT(r.id, 2) << where;
            EXPECT_EQ(readEl(r.id), recordBytes(r)) << where;
            EXPECT_LT(txtIdMapGet(CacheSlotMap, r.id), 0) << where;

            // From the element of a source record (another id, form and
            // folder), into form 8 and folder 2.
            RecordRec source = makeRecord(0, 50, 4, {contents[c].begin(), contents[c].end()});
            source.id = 9999;
            RecordRec expected = source;
            expected.id = 0;
            expected.formId = 8;
            expected.folderId = 2;
            int32_t ue = user;
            ASSERT_TRUE(neCreateRecordUncached(expected, ue)) << where;
            u = user;
            const int32_t id = neCreateRecordFromElement(recordBytes(source), 8, 2, u);
            ASSERT_EQ(id, expected.id + 1) << where;
            EXPECT_EQ(u, ue) << where;
            EXPECT_LT(txtIdMapGet(CacheSlotMap, id), 0) << where;
            // The same bytes but for the id and, should the clock have
            // passed a second between the two, the time stamp's text.
            RecordRec back;
            neLoadAdRec(id, back, true, true);
            expected.id = id;
            if (user != -1) {
                ASSERT_EQ(field(back, -252).size(), 19u) << where;
                const int16_t at = adFieldIndex(expected, -252);
                ASSERT_GE(at, 0) << where;
                expected.texts[static_cast<size_t>(at)] = field(back, -252);
            }
            EXPECT_EQ(readEl(id), recordBytes(expected)) << where;
        }
    }
    // An element that is no sound record makes nothing.
    int32_t u = 7;
    std::string cut = recordBytes(makeRecord(5, 3, 1, {{1, "abc"}}));
    cut.resize(cut.size() - 1);
    EXPECT_EQ(neCreateRecordFromElement(cut, 8, 2, u), 0);
    EXPECT_EQ(neCreateRecordFromElement("", 8, 2, u), 0);
}

// The element reads of an import's source give, in order, the stored bytes
// of the records the user may see, and nothing for a record in a folder
// closed to the user, a missing id or an element that is no record. Each
// folder's right is asked once, however the records of the folders mix.
TEST_F(RecordTest, RecordElementsAreReadWithTheAccessTests) {
    RecordRec open = makeRecord(0, 3, 1, {{4, "seen"}, {5, std::string(2, '\0')}});
    RecordRec closed = makeRecord(0, 50, 1, {{4, "secret"}});
    RecordRec alsoOpen = makeRecord(0, 4, 1, {{4, "also seen"}});
    store(open);
    store(closed);
    store(alsoOpen);
    const int32_t other = createEl("not a record");
    std::map<int32_t, int> asked;
    lookupHooks().folderAccess = [&asked](int32_t folder) {
        ++asked[folder];
        return folder == 50 ? kAccessNone : kAccessFull;
    };
    const std::vector<int32_t> ids{open.id, closed.id, other, alsoOpen.id, other + 100, closed.id, open.id, alsoOpen.id};
    std::vector<std::pair<int32_t, std::string>> taken;
    neReadRecordElements(ids, [&taken](int32_t k, std::string_view element, const RecordElementView&) { taken.emplace_back(k, element); });
    const std::vector<std::pair<int32_t, std::string>> expected{
        {0, recordBytes(open)}, {3, recordBytes(alsoOpen)}, {6, recordBytes(open)}, {7, recordBytes(alsoOpen)}};
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(asked, (std::map<int32_t, int>{{3, 1}, {4, 1}, {50, 1}}));
    EXPECT_LT(txtIdMapGet(CacheSlotMap, open.id), 0);
    // Nothing to read, and nothing the user may see.
    taken.clear();
    neReadRecordElements({}, [&taken](int32_t k, std::string_view element, const RecordElementView&) { taken.emplace_back(k, element); });
    const std::vector<int32_t> hidden{closed.id, other};
    neReadRecordElements(hidden, [&taken](int32_t k, std::string_view element, const RecordElementView&) { taken.emplace_back(k, element); });
    EXPECT_TRUE(taken.empty());
    // What the taker throws ends the reads and comes out as it was thrown;
    // the store reads on afterwards.
    EXPECT_THROW(neReadRecordElements(ids,
                                      [](int32_t k, std::string_view, const RecordElementView&) {
                                          if (k == 3) throw std::length_error("no room");
                                      }),
                 std::length_error);
    neReadRecordElements(ids, [&taken](int32_t k, std::string_view element, const RecordElementView&) { taken.emplace_back(k, element); });
    EXPECT_EQ(taken, expected);
}
