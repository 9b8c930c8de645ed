// Stored field values of records and their records-in-edit handles.
#include <gtest/gtest.h>

#include "core/idlist.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

class RecValuesTest : public ::testing::Test {
protected:
    void SetUp() override { resetPersistModel(); }
    void TearDown() override { resetPersistModel(); }

    static RecordRec withFields(int32_t id, const std::vector<std::pair<int32_t, std::string>>& f) {
        RecordRec r;
        r.id = id;
        for (const auto& [field, text] : f) adStoreData(r, field, text, -1);
        r.changed = 0;
        return r;
    }
    static std::vector<int32_t> ids(const RecordRec& r) {
        return {r.fieldIds.begin(), r.fieldIds.begin() + r.fieldCount};
    }
};

TEST_F(RecValuesTest, StoreKeepsIdsAscendingAndEmptyRules) {
    RecordRec r;
    r.id = 5;
    adStoreData(r, 5, "five", -1);
    adStoreData(r, 1, "one", -1);
    adStoreData(r, 3, "three", -1);
    adStoreData(r, -252, "stamp", -2);
    EXPECT_EQ(ids(r), (std::vector<int32_t>{-252, 1, 3, 5}));
    EXPECT_EQ(adGetData(r, 3), "three");
    EXPECT_EQ(adFieldIndex(r, 5), 3);
    EXPECT_EQ(adFieldIndex(r, 4), -1);

    adStoreData(r, 9, "", -1);  // an empty value is not added
    EXPECT_EQ(r.fieldCount, 4);
    adStoreData(r, 3, "", -2);  // a present field stays, emptied
    EXPECT_EQ(r.fieldCount, 4);
    EXPECT_EQ(adFieldIndex(r, 3), 2);
    EXPECT_EQ(adGetData(r, 3), "");
    adStoreData(r, 1, "uno", 1);  // by index
    EXPECT_EQ(adGetData(r, 1), "uno");

    EXPECT_EQ(adRemoveData(r, 1), -1);
    EXPECT_EQ(adRemoveData(r, 1), 0);
    EXPECT_EQ(ids(r), (std::vector<int32_t>{-252, 3, 5}));
    EXPECT_EQ(adGetData(r, 5), "five");

    // Spare array places beyond the count are not fields.
    RecordRec spare = withFields(6, {{2, "b"}});
    spare.fieldIds.resize(5, 0);
    spare.texts.resize(5);
    EXPECT_EQ(adFieldIndex(spare, 0), -1);
    adStoreData(spare, 1, "a", -2);
    EXPECT_EQ(ids(spare), (std::vector<int32_t>{1, 2}));
}

TEST_F(RecValuesTest, TextsAreBytes) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    RecordRec r;
    r.id = 4;
    ASSERT_EQ(adSetData(r, 7, all), -1);
    EXPECT_EQ(adGetData(r, 7), all);
}

TEST_F(RecValuesTest, NoRecordAndUnavailableReadEmpty) {
    RecordRec r = withFields(-1, {{1, "x"}});
    EXPECT_EQ(adGetData(r, 1), "");
    r.id = 8;
    r.unavailable = -1;
    EXPECT_EQ(adGetData(r, 1), "");
    r.unavailable = 0;
    EXPECT_EQ(adGetData(r, 1), "x");
}

TEST_F(RecValuesTest, SetAsksOnlyForRealChanges) {
    std::vector<std::string> asked;
    std::vector<std::pair<int32_t, int16_t>> propagated;
    bool allow = true;
    recValueHooks().beginRecordChange = [&](const std::string& ids) {
        asked.push_back(ids);
        return allow;
    };
    recValueHooks().fieldChanged = [&](RecordRec&, int32_t f, int16_t flag) {
        propagated.push_back({f, flag});
    };
    RecordRec r = withFields(12, {{1, "a"}});

    EXPECT_EQ(adSetData(r, 1, "a"), -1);  // equal: nothing asked, not changed
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(r.changed, 0);

    EXPECT_EQ(adSetData(r, 1, "A", 0, -1), -1);  // letter case is a change
    EXPECT_EQ(asked, (std::vector<std::string>{"12"}));
    EXPECT_EQ(r.changed, -1);
    EXPECT_EQ(propagated, (std::vector<std::pair<int32_t, int16_t>>{{1, -1}}));

    EXPECT_EQ(adSetData(r, 2, "b", -1, 0), -1);  // no refresh
    EXPECT_EQ(propagated.size(), 1u);
    EXPECT_EQ(adGetData(r, 2), "b");

    allow = false;
    const RecordRec before = r;
    EXPECT_EQ(adSetData(r, 3, "c"), 0);
    EXPECT_EQ(r, before);
}

// The gate is asked when a record's edit begins, not again for every value
// while the record is held for editing here (a bulk run sets many values of
// each record); a record whose edit ended is asked again.
TEST_F(RecValuesTest, GateAskedOnceWhileTheRecordIsEditedHere) {
    std::vector<std::string> asked;
    recValueHooks().beginRecordChange = [&](const std::string& ids) {
        asked.push_back(ids);
        neAddIdsToList(EditLockTable.ownList, ids);
        return true;
    };
    RecordRec r = withFields(14, {{1, "a"}});
    EXPECT_EQ(adSetData(r, 1, "b"), -1);
    EXPECT_EQ(adSetData(r, 2, "c"), -1);
    EXPECT_EQ(adSetData(r, 3, "d"), -1);
    EXPECT_EQ(asked, (std::vector<std::string>{"14"}));
    EXPECT_EQ(adGetData(r, 1) + adGetData(r, 2) + adGetData(r, 3), "bcd");
    EXPECT_EQ(r.changed, -1);

    // Another record is asked for; once the edit ended, so is this one.
    RecordRec other = withFields(15, {});
    EXPECT_EQ(adSetData(other, 1, "x"), -1);
    bbIdListRemove(EditLockTable.ownList, 14);
    EXPECT_EQ(adSetData(r, 1, "e"), -1);
    EXPECT_EQ(asked, (std::vector<std::string>{"14", "15", "14"}));

    // A refused gate still leaves a record that is not edited here untouched.
    recValueHooks().beginRecordChange = [](const std::string&) { return false; };
    RecordRec closed = withFields(16, {{1, "k"}});
    EXPECT_EQ(adSetData(closed, 1, "z"), 0);
    EXPECT_EQ(adGetData(closed, 1), "k");
    EditLockTable.ownList.clear();
}

TEST_F(RecValuesTest, FullRecordTakesNoNewField) {
    RecordRec r;
    r.id = 3;
    r.fieldCount = 10000;
    r.fieldIds.resize(10000);
    r.texts.assign(10000, "v");
    for (int32_t i = 0; i < 10000; ++i) r.fieldIds[static_cast<size_t>(i)] = i + 1;
    adStoreData(r, 20000, "new", -1);
    EXPECT_EQ(r.fieldCount, 10000);
    EXPECT_EQ(adSetData(r, 20000, "new"), 0);
    EXPECT_EQ(r.fieldCount, 10000);
    EXPECT_EQ(adSetData(r, 5, "changed"), -1);  // present fields still change
    EXPECT_EQ(adGetData(r, 5), "changed");
}

TEST_F(RecValuesTest, HandlesShareTheSlotCopy) {
    RecordRec first = withFields(30, {{1, "one"}});
    first.folderId = 4;
    suRegisterEditedRecord(first, nullptr);
    ASSERT_EQ(first.editSlot, 0);
    RecordRec second;
    second.id = 30;
    second.editSlot = 0;  // a handle, as the record loader gives it

    EXPECT_EQ(adGetData(second, 1), "one");
    EXPECT_EQ(adSetData(second, 2, "two"), -1);
    EXPECT_EQ(adGetData(first, 2), "two");
    EXPECT_EQ(second.fieldCount, 0);  // the handle itself holds nothing
    EXPECT_EQ(adRecordIsModified(first), -1);
    EXPECT_EQ(adRecordFolderId(second), 4);
    adSetRecordFolderId(second, 9);
    EXPECT_EQ(adRecordFolderId(first), 9);
    adRemoveData(first, 1);
    EXPECT_EQ(adGetData(second, 1), "");

    const RecordRec copy = adRecordCopy(second);
    EXPECT_EQ(copy.editSlot, -1);
    EXPECT_EQ(copy.ownSlot, 0);
    EXPECT_EQ(adGetData(copy, 2), "two");
}

TEST_F(RecValuesTest, StaleHandleKeepsToItsOwnData) {
    RecordRec a = withFields(40, {{1, "forty"}});
    suRegisterEditedRecord(a, nullptr);
    RecordRec stale;
    stale.id = 40;
    stale.editSlot = a.editSlot;
    EXPECT_EQ(adGetData(stale, 1), "forty");
    suReleaseEditedRecord(a, false, true);
    RecordRec b = withFields(41, {{1, "forty-one"}});
    suRegisterEditedRecord(b, nullptr);
    ASSERT_EQ(b.editSlot, stale.editSlot);  // the slot went to another record
    // The stale handle never reaches record 41's data.
    EXPECT_EQ(adGetData(stale, 1), "");
    EXPECT_EQ(adSetData(stale, 1, "mine"), -1);
    EXPECT_EQ(adGetData(stale, 1), "mine");
    EXPECT_EQ(adGetData(b, 1), "forty-one");
}

TEST_F(RecValuesTest, DependencyTraceNotesEachReadOnce) {
    RecordRec own = withFields(60, {{1, "a"}, {2, "b"}});
    RecordRec other = withFields(61, {{1, "c"}});
    adGetData(own, 1);  // not tracing
    EXPECT_EQ(DependencyTrace.text, "");
    DependencyTrace.on = -1;
    DependencyTrace.recordId = 60;
    DependencyTrace.fieldId = 2;
    adGetData(own, 1);
    adGetData(own, 2);  // the traced field itself
    adGetData(other, 1);
    adGetData(other, 5);
    adGetData(own, 1);
    EXPECT_EQ(DependencyTrace.text, "&1:2&*61:2*");
}

// A read with the field's place known finds what the read by id finds and
// notes the same dependencies, for present and absent fields, a record of
// no id and an unavailable one.
TEST_F(RecValuesTest, ReadAtKnownPlaceIsTheReadById) {
    RecordRec own = withFields(60, {{1, "a"}, {2, "b"}, {9, "c"}});
    RecordRec other = withFields(61, {{1, "d"}});
    RecordRec none = withFields(-1, {{1, "x"}});
    RecordRec gone = withFields(62, {{1, "y"}});
    gone.unavailable = -1;
    RecordRec shortArrays = withFields(63, {{1, "e"}, {2, "f"}});
    shortArrays.texts.resize(1);  // a count beyond the texts
    struct Case {
        const RecordRec* record;
        int32_t field;
    };
    const Case cases[] = {{&own, 1}, {&own, 2}, {&own, 9}, {&own, 5}, {&other, 1}, {&other, 2},
                          {&none, 1}, {&gone, 1}, {&shortArrays, 1}, {&shortArrays, 2}};
    DependencyTrace.on = -1;
    DependencyTrace.recordId = 60;
    DependencyTrace.fieldId = 2;
    std::string byId;
    for (const Case& c : cases) {
        DependencyTrace.text.clear();
        const std::string* text = adStoredText(*c.record, c.field);
        byId = DependencyTrace.text;
        DependencyTrace.text.clear();
        EXPECT_EQ(adStoredTextAt(*c.record, c.field, adFieldIndex(*c.record, c.field)), text)
            << "record " << c.record->id << " field " << c.field;
        EXPECT_EQ(DependencyTrace.text, byId) << "record " << c.record->id << " field " << c.field;
    }
    DependencyTrace = DependencyTraceState{};
}

}  // namespace
}  // namespace kzmtest
