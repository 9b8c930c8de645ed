// Relation link lists and linking records of two forms on the real store.
#include <gtest/gtest.h>

#include <numeric>

#include "core/partext.h"
#include "persist/editlocks.h"
#include "persist/rellinks.h"
#include "relation_fixture.h"
#include "fake_services.h"

namespace kzmtest {
namespace {

constexpr int32_t kLinkAtoB = -(200000 + 100000 * 1 + 7);  // on form 3's records
constexpr int32_t kLinkBtoA = -(200000 + 100000 * 1 + 3);  // on form 7's records

// ---- Link lists ----------------------------------------------------------

TEST(RelLinks, FieldIdOfSetAndForm) {
    EXPECT_EQ(neRelLinkFieldId(1, 7), -300007);
    EXPECT_EQ(neRelLinkFieldId(2, 4), -400004);
    EXPECT_EQ(neRelLinkFieldId(0, 12), -200012);
    // A set number whose field id would not fit 32 bits has no field.
    EXPECT_EQ(neRelLinkFieldId(30000, 7), 0);
}

TEST(RelLinks, AddLoadRemoveKeepPackedOrder) {
    RecordRec r;
    r.id = 10;
    r.formId = 3;
    int32_t count = -1;
    std::vector<int32_t> ids;

    EXPECT_EQ(neRelLinksLoad(r, 1, 7, count, ids, 7), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids.size(), 1u);  // the spare place only

    EXPECT_TRUE(neRelLinkAdd(r, 7, 1, 7));
    EXPECT_EQ(adGetData(r, kLinkAtoB), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(neRelLinksLoad(r, 1, 7, count, ids, 7), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r.changed, -1);

    EXPECT_FALSE(neRelLinkAdd(r, 7, 1, 7));  // already there
    EXPECT_FALSE(neRelLinkAdd(r, 0, 1, 7));  // no record has id 0
    EXPECT_FALSE(neRelLinkAdd(r, -88, 1, 7));
    EXPECT_EQ(adGetData(r, kLinkAtoB), packed({7}));

    // Removing moves the last id into the freed place.
    neRelLinksStore(r, 1, 7, {3, 4, 5}, 3);
    EXPECT_TRUE(neRelLinkRemove(r, 3, 1, 7));
    EXPECT_EQ(adGetData(r, kLinkAtoB), packed({5, 4}));
    EXPECT_FALSE(neRelLinkRemove(r, 3, 1, 7));
    EXPECT_TRUE(neRelLinkRemove(r, 4, 1, 7));
    EXPECT_TRUE(neRelLinkRemove(r, 5, 1, 7));
    EXPECT_EQ(adGetData(r, kLinkAtoB), "");

    // Index answers: id below 1 is never found; other sets are separate.
    neRelLinksStore(r, 1, 7, {9, 11}, 2);
    EXPECT_EQ(neRelLinksLoad(r, 1, 7, count, ids, 11), 1);
    EXPECT_EQ(neRelLinksLoad(r, 1, 7, count, ids, 0), -1);
    EXPECT_EQ(neRelLinksLoad(r, 2, 7, count, ids, 11), -1);
    EXPECT_EQ(count, 0);
}

TEST(RelLinks, TrailingBytesShortOfAnIdAreIgnored) {
    RecordRec r;
    r.id = 10;
    adStoreData(r, kLinkAtoB, packed({5, 6}) + "\x01\x02", -1);
    int32_t count = 0;
    std::vector<int32_t> ids;
    EXPECT_EQ(neRelLinksLoad(r, 1, 7, count, ids, 6), 1);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(neRelLinkAdd(r, 8, 1, 7));
    EXPECT_EQ(adGetData(r, kLinkAtoB), packed({5, 6, 8}));
}

TEST(RelLinks, RefusedChangeAddsNothing) {
    // A record whose edit has not begun here (tests before may have left
    // record 10 in the list): the gate is asked, and refuses.
    EditLockTable.ownList.clear();
    recValueHooks().beginRecordChange = [](const std::string&) { return false; };
    RecordRec r;
    r.id = 10;
    EXPECT_FALSE(neRelLinkAdd(r, 7, 1, 7));
    EXPECT_EQ(r.fieldCount, 0);
    recValueHooksReset();
}

// ---- Linking records -------------------------------------------------------

class RelationsTest : public RelationDbTest {
protected:
    void SetUp() override {
        RelationDbTest::SetUp();
        putRecord(10, kFormA, {{101, "ten"}});
        putRecord(20, kFormB, {{201, "twenty"}});
        putRecord(21, kFormB, {{201, "twenty-one"}});
    }
};

TEST_F(RelationsTest, LinkingWritesBothSides) {
    RecordRec r = stored(10);
    std::vector<std::string> asked;
    recValueHooks().beginRecordChange = [&](const std::string& ids) {
        asked.push_back(ids);
        neAddIdsToList(EditLockTable.ownList, ids);
        return true;
    };
    EXPECT_TRUE(neRelSetLinks(true, r, 2, {20, 21}, 1, false));
    EXPECT_EQ(asked.front(), "10 20 21");

    EXPECT_EQ(adGetData(stored(10), kLinkAtoB), packed({20, 21}));
    EXPECT_EQ(adGetData(stored(20), kLinkBtoA), packed({10}));
    EXPECT_EQ(adGetData(stored(21), kLinkBtoA), packed({10}));
    // Nothing else of the records changed.
    EXPECT_EQ(adGetData(stored(20), 201), "twenty");
    EXPECT_EQ(adGetData(stored(10), kLinkBtoA), "");

    // Unlinking 20 takes it off both sides.
    r = stored(10);
    EXPECT_TRUE(neRelSetLinks(false, r, 1, {20}, 1, false));
    EXPECT_EQ(adGetData(stored(10), kLinkAtoB), packed({21}));
    EXPECT_EQ(adGetData(stored(20), kLinkBtoA), "");
    EXPECT_EQ(adGetData(stored(21), kLinkBtoA), packed({10}));
}

TEST_F(RelationsTest, OneWayWritesOnlyTheOwnSide) {
    RecordRec r = stored(10);
    std::string asked;
    recValueHooks().beginRecordChange = [&](const std::string& ids) {
        if (asked.empty()) asked = ids;
        neAddIdsToList(EditLockTable.ownList, ids);
        return true;
    };
    EXPECT_TRUE(neRelSetLinks(true, r, 2, {20, 21}, 1, true));
    EXPECT_EQ(asked, "10");
    EXPECT_EQ(adGetData(stored(10), kLinkAtoB), packed({20, 21}));
    EXPECT_EQ(stored(20).fieldCount, 3);  // 201, -252, -253 as written
    EXPECT_EQ(adGetData(stored(20), kLinkBtoA), "");
    EXPECT_EQ(adGetData(stored(21), kLinkBtoA), "");
}

TEST_F(RelationsTest, ElementGivesSetAndDirection) {
    FormRec& form = FormsTable[1];
    form.elementCount = 2;
    form.elements.resize(2);
    form.elements[0].id = 5;
    form.elements[1].id = 6;
    form.elements[1].kind = ekRelGrid;
    ParSet(form.elements[1].props, "rel_rectype", "7");
    ParSet(form.elements[1].props, "link_id", "1");
    ParSet(form.elements[1].props, "rel_oneway", "1");
    EXPECT_EQ(neElRelRecType(1, 1), 7);
    EXPECT_EQ(neElLinkId(1, 1), 1);
    EXPECT_EQ(neElRelRecType(1, 2), 0);
    EXPECT_EQ(neElLinkId(5, 0), 0);

    RecordRec r = stored(10);
    EXPECT_FALSE(neRelLinkRecords(true, r, 1, {20}, 99));  // no such element
    EXPECT_TRUE(neRelLinkRecords(true, r, 1, {20}, 6));
    EXPECT_EQ(adGetData(stored(10), kLinkAtoB), packed({20}));
    EXPECT_EQ(adGetData(stored(20), kLinkBtoA), "");  // one-way
}

TEST_F(RelationsTest, DuplicateChangesNothingRunsNoScriptAndFreesAsClient) {
    ParSet(FormsTable[2].props, "mmr_relset_onchange1", "notify x");
    struct Run { std::string action; int32_t related; bool added; };
    std::vector<Run> runs;
    relationHooks().runChangeScript = [&](const std::string& a, RecordRec& rel, bool added) {
        runs.push_back({a, rel.id, added});
    };
    RecordRec r = stored(10);
    ASSERT_TRUE(neRelSetLinks(true, r, 2, {20, 21}, 1, false));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].action, "notify x");
    EXPECT_EQ(runs[0].related, 20);
    EXPECT_TRUE(runs[0].added);
    const std::string before10 = readEl(10), before20 = readEl(20);

    // Again, as a network client: nothing changes, nothing is written, and
    // each record's change right is given back.
    std::vector<std::string> sent;
    netHooks().netMode = [] { return kNetClient; };
    netHooks().netSendChange = [&](const std::string& t, bool) { sent.push_back(t); };
    runs.clear();
    r = stored(10);
    EXPECT_FALSE(neRelSetLinks(true, r, 2, {20, 21}, 1, false));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(sent, (std::vector<std::string>{"rec_free\x08" "20\x08" "False",
                                              "rec_free\x08" "21\x08" "False"}));
    EXPECT_EQ(readEl(10), before10);
    EXPECT_EQ(readEl(20), before20);

    // Unlinking runs the script with the removal flag.
    netHooksReset();
    r = stored(10);
    EXPECT_TRUE(neRelSetLinks(false, r, 1, {21}, 1, false));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].added);
}

TEST_F(RelationsTest, RefusalsChangeNothing) {
    FakeMessageBox box;
    setText(2595, {"Save the record first"});
    const std::string before = readEl(10);

    RecordRec r = stored(10);
    box.expect("Save the record first", vbOK);
    EXPECT_FALSE(neRelSetLinks(true, r, 2, {20, -88}, 1, false));

    RecordRec unsaved;
    unsaved.id = -88;
    unsaved.formId = kFormA;
    box.expect("Save the record first", vbOK);
    EXPECT_FALSE(neRelSetLinks(true, unsaved, 1, {20}, 1, false));

    recValueHooks().beginRecordChange = [](const std::string&) { return false; };
    EXPECT_FALSE(neRelSetLinks(true, r, 1, {20}, 1, false));
    recValueHooksReset();

    // Ids of missing, hidden or non-record elements are skipped.
    RecordRec hidden;
    hidden.id = 22;
    hidden.formId = kFormB;
    hidden.folderId = 4;
    int32_t user = 1;
    neWriteRecord(hidden, user);
    forgetCaches();
    lookupHooks().folderAccess = [](int32_t folder) { return folder == 4 ? kAccessNone : kAccessFull; };
    r = stored(10);
    EXPECT_FALSE(neRelSetLinks(true, r, 3, {22, 33, 999}, 1, false));
    EXPECT_EQ(stored(22).unavailable, -1);
    lookupHooks().folderAccess = [](int32_t) { return kAccessFull; };
    EXPECT_EQ(adGetData(stored(22), kLinkBtoA), "");

    EXPECT_EQ(readEl(10), before);
    EXPECT_EQ(adGetData(r, kLinkAtoB), "");
    box.verifyAllConsumed();
}

TEST_F(RelationsTest, RecordInEditIsLinkedThroughItsSlot) {
    RecordRec window = stored(20);
    suRegisterEditedRecord(window, nullptr);
    RecordRec r = stored(10);
    ASSERT_TRUE(neRelSetLinks(true, r, 1, {20}, 1, false));
    // The window's copy holds the new link; the store gets it when the
    // window lets go.
    EXPECT_EQ(adGetData(window, kLinkBtoA), packed({10}));
    EXPECT_EQ(adGetData(stored(20), kLinkBtoA), "");
    suReleaseEditedRecord(window, false, false);
    EXPECT_EQ(adGetData(stored(20), kLinkBtoA), packed({10}));
}

// ---- Related ids -------------------------------------------------------------

TEST_F(RelationsTest, RelatedIdsOfOneFormOrAllInFormsOrder) {
    putRecord(30, kFormA);
    RecordRec r;
    r.id = 20;
    r.formId = kFormB;
    // Set 1 holds form 3's ids 10, 30 and form 7's id 21; set 2 is separate.
    adStoreData(r, neRelLinkFieldId(1, kFormB), packed({21}), -1);
    adStoreData(r, neRelLinkFieldId(1, kFormA), packed({10, 30}), -1);
    adStoreData(r, neRelLinkFieldId(2, kFormA), packed({30}), -1);

    int32_t count = 0;
    std::vector<int32_t> ids;
    neGetRelatedIds(r, 0, count, ids, 1, false);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 3), (std::vector<int32_t>{10, 30, 21}));
    EXPECT_EQ(ids.size(), 4u);

    neGetRelatedIds(r, kFormA, count, ids, 2, false);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 30);

    // Unreadable ids are replaced by the last one, unless kept.
    adStoreData(r, neRelLinkFieldId(1, kFormA), packed({999, 10, 35, 30}), -2);
    neGetRelatedIds(r, kFormA, count, ids, 1, false);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 2), (std::vector<int32_t>{30, 10}));
    neGetRelatedIds(r, kFormA, count, ids, 1, true);
    EXPECT_EQ(count, 4);

    // A damaged field (a stray byte) does not shift the next form's ids.
    adStoreData(r, neRelLinkFieldId(1, kFormA), packed({10}) + "x", -2);
    neGetRelatedIds(r, 0, count, ids, 1, false);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 2), (std::vector<int32_t>{10, 21}));

    neGetRelatedIds(r, 5, count, ids, 1, false);  // no links to form 5
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids.size(), 1u);
}

// ---- Sorting ids -----------------------------------------------------------

class SortIdsTest : public RelationDbTest {
protected:
    // Records 2..(1 + n) of form 3 whose field 101 holds names[i].
    std::vector<int32_t> putNamed(const std::vector<std::string>& names) {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < names.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i) + 2;
            putRecord(id, kFormA, {{101, names[i]}});
            ids.push_back(id);
        }
        return ids;
    }
    // Counts the program path's value reads.
    int valueReads = 0;
    void countReads() {
        relationHooks().fieldValue = [this](const RecordRec& r, int32_t f, int16_t, int16_t,
                                            const std::string&) {
            ++valueReads;
            return adGetData(r, f);
        };
    }
    static std::vector<std::string> inOrder(const std::vector<int32_t>& ids,
                                            const std::vector<int32_t>& order, size_t n) {
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(adGetData(stored(ids[static_cast<size_t>(order[i])]), 101));
        return out;
    }
};

TEST_F(SortIdsTest, FewIdsSortInTheProgram) {
    countReads();
    const auto ids = putNamed({"pear", "apple", "fig", "apple"});
    std::vector<int32_t> order;
    EXPECT_EQ(neSortRecordIds(ids, 4, "3;101", order, false), SortOutcome::Sorted);
    EXPECT_EQ(inOrder(ids, order, 4), (std::vector<std::string>{"apple", "apple", "fig", "pear"}));
    EXPECT_EQ(valueReads, 4);
    // Equal keys go by the id's text: record 3 before record 5.
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 3);

    EXPECT_EQ(neSortRecordIds(ids, 4, "3;101z", order, false), SortOutcome::Sorted);
    EXPECT_EQ(inOrder(ids, order, 4), (std::vector<std::string>{"pear", "fig", "apple", "apple"}));
}

TEST_F(SortIdsTest, RecordsOfAnotherFormSortAsDash) {
    const auto ids = putNamed({"b", "+"});
    putRecord(4, kFormB, {{101, "a"}});
    const std::vector<int32_t> all = {2, 3, 4};
    std::vector<int32_t> order;
    EXPECT_EQ(neSortRecordIds(all, 3, "3;101", order, false), SortOutcome::Sorted);
    // "+" < "-" (form 7's record) < "b"
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 3), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(SortIdsTest, ElevenPlainFieldsSortInTheStore) {
    countReads();
    const std::vector<std::string> names = {"k", "c", "a", "j", "e", "i", "b", "h", "d", "g", "f"};
    const auto ids = putNamed(names);
    std::vector<int32_t> order;
    EXPECT_EQ(neSortRecordIds(ids, 11, "3;101", order, false), SortOutcome::Sorted);
    EXPECT_EQ(valueReads, 0);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(inOrder(ids, order, 11), sorted);

    // A negative key field keeps the sort in the program.
    EXPECT_EQ(neSortRecordIds(ids, 11, "3;-250", order, false), SortOutcome::Sorted);
    EXPECT_EQ(valueReads, 11);
}

TEST_F(SortIdsTest, UnsortedCases) {
    countReads();
    const auto ids = putNamed({"b", "a"});
    std::vector<int32_t> order;
    struct Row { const char* sort; int32_t count; SortOutcome outcome; };
    const Row rows[] = {{"99;101", 2, SortOutcome::NoSort},
                        {"3;101", 1, SortOutcome::Sorted}, {"3;101", 0, SortOutcome::Sorted}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sort);
        EXPECT_EQ(neSortRecordIds(ids, row.count, row.sort, order, false), row.outcome);
        std::vector<int32_t> expected(static_cast<size_t>(row.count));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + row.count), expected);
    }
    EXPECT_EQ(valueReads, 0);
}

// The program's sort (keys the store cannot compare) takes at most
// ProgramSortMaxIds ids; a longer list stays in its order, unread, and the
// caller learns why. The store's sort of plain fields has no such bound.
TEST_F(SortIdsTest, OnlyTheProgramsSortIsBounded) {
    countReads();
    const std::vector<std::string> names = {"k", "c", "a", "j", "e", "i", "b", "h", "d", "g", "f", "l"};
    const auto ids = putNamed(names);
    const int32_t n = static_cast<int32_t>(ids.size());
    const int32_t was = ProgramSortMaxIds;
    ProgramSortMaxIds = 5;
    std::vector<int32_t> order;
    EXPECT_EQ(neSortRecordIds(ids, n, "3;-250", order, false), SortOutcome::TooMany);
    EXPECT_EQ(valueReads, 0);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    // Few ids (10 or less) take the program's sort whatever their keys.
    EXPECT_EQ(neSortRecordIds(ids, 6, "3;101", order, false), SortOutcome::TooMany);

    EXPECT_EQ(neSortRecordIds(ids, n, "3;101", order, false), SortOutcome::Sorted);
    EXPECT_EQ(valueReads, 0);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(inOrder(ids, order, static_cast<size_t>(n)), sorted);

    // The sentence names the list's length and the bound, in a box.
    setText(8681, {"The [*] records were not sorted, at most [*]."});
    EXPECT_EQ(neSortBoundText(12), "The 12 records were not sorted, at most 5.");
    FakeMessageBox box;
    box.expect("The 12 records were not sorted, at most 5.", vbOK);
    EXPECT_FALSE(neSortTold(SortOutcome::TooMany, 12, false));
    EXPECT_TRUE(neSortTold(SortOutcome::Sorted, 12, false));
    // A run without a window of its own: a warning of the database log,
    // which the notifications show.
    {
        kzmtest::FakeDbLog log;
        EXPECT_FALSE(neSortTold(SortOutcome::TooMany, 12, true));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "The 12 records were not sorted, at most 5.");
        EXPECT_EQ(log.lines()[0].category, "warning");
    }
    EXPECT_FALSE(neSortTold(SortOutcome::NoSort, 12, false));
    ProgramSortMaxIds = was;
}

// The program's own sort reports every thousandth record it loads, from the
// first (not every other one, which cost a panel call a record).
TEST_F(SortIdsTest, ProgressFollowsTheLoading) {
    FakeProgress progress;
    const auto ids = putNamed({"b", "a", "c"});
    std::vector<int32_t> order;
    EXPECT_EQ(neSortRecordIds(ids, 3, "3;101", order, true), SortOutcome::Sorted);
    ASSERT_EQ(progress.calls().size(), 1u);  // record 0 only
    EXPECT_NEAR(progress.calls()[0].percent, 0.0, 1e-9);
}

TEST_F(SortIdsTest, RelatedIdsSorted) {
    const auto ids = putNamed({"m", "z", "a"});
    RecordRec r;
    r.id = 30;
    adStoreData(r, neRelLinkFieldId(4, kFormA), packed(ids), -1);
    int32_t count = 0;
    std::vector<int32_t> related, order;
    neGetRelatedIdsSorted(r, kFormA, count, related, "3;101", order, 4);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int32_t>(related.begin(), related.begin() + 3), ids);  // stored order
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 3), (std::vector<int32_t>{2, 0, 1}));
}

// ---- Relation-set names ------------------------------------------------------

TEST_F(RelationDbTest, RelationSetNames) {
    Head.formCount = 3;
    FormsTable[3].id = 9;
    FormsTable[1].id = 4;
    setText(1453, {"Set 0", "Set 1", "Set 2"});
    EXPECT_EQ(neRelSetName(9, 4, 2), "Set 2");
    neSetRelSetName(9, 4, 2, "Owners");
    ParGet(FormsTable[1].props, "relset_name9-2");
    EXPECT_TRUE(ParFound);
    EXPECT_EQ(neRelSetName(9, 4, 2), "Owners");
    EXPECT_EQ(neRelSetName(4, 9, 2), "Owners");
    EXPECT_EQ(neRelSetName(4, 9, 1), "Set 1");
    neSetRelSetName(4, 9, 1, "   ");
    EXPECT_EQ(neRelSetName(4, 9, 1), "Set 1");
    // Forms that do not exist take no name.
    neSetRelSetName(50, 60, 1, "x");
    EXPECT_EQ(neRelSetName(50, 60, 1), "Set 1");
}

}  // namespace
}  // namespace kzmtest
